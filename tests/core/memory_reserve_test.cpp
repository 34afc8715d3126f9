// The memory reserve: address space held aside for the GL driver, lent to
// each frame, given back when an allocation fails and taken back when the
// system has room again; while it cannot be taken back, the model takes no
// more. The cases under a real limit on address space run in a child
// process, whose limit leaves the tests alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/types.h"

namespace {

// Bytes of address space the process has mapped (/proc/self/statm, read
// without allocating).
size_t mapped_bytes()
{
    char text[64] = {};
    int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    return n > 0 ? strtoull(text, nullptr, 10) * (size_t)sysconf(_SC_PAGESIZE) : 0;
}

// From now on the process may map `room` bytes more, no more.
bool limit_address_space(size_t room)
{
    const rlim_t to = mapped_bytes() + room;
    struct rlimit limit = {to, to};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Address space that holds no memory: what the user frees in a case below.
void *room_taken(size_t bytes)
{
    void *p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool allocation_fails(int size)
{
    try {
        myfree(myalloc(size));
        return false;
    } catch (const std::bad_alloc &) {
        return true;
    }
}

void expect(std::string &wrong, bool holds, const char *what)
{
    if (!holds)
        wrong += std::string(what) + "\n";
}

// Runs `body` in a child process; what it found wrong, one line a check,
// comes back through a pipe.
void in_child(const std::function<void(std::string &wrong)> &body)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string wrong;
        memory_reserve_refill();
        expect(wrong, memory_reserve_held(), "the child's reserve held from the start");
        body(wrong);
        if (write(fds[1], wrong.data(), wrong.size()) != (ssize_t)wrong.size())
            _exit(2);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    close(fds[1]);
    std::string wrong;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        wrong.append(buffer, (size_t)n);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    EXPECT_EQ(wrong, "");
}

// Records of 128 bytes for `chunks` chunks: whether one of them failed.
bool records_fail(int chunks)
{
    const int per_chunk = (2 << 20) / 128;
    std::vector<void *> blocks;
    blocks.reserve((size_t)chunks * per_chunk);
    bool failed = false;
    try {
        for (int i = 0; i < chunks * per_chunk; i++)
            blocks.push_back(myalloc(128));
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    for (void *b : blocks)
        myfree(b);
    return failed;
}

// The hook is switched off whatever a test left behind.
struct hook_off {
    ~hook_off() { memory_fail_from(0); }
};

}  // namespace

TEST(MemoryReserve, IsLentToEachFrameUntilTheOutermostOneEnds)
{
    myfree(myalloc(8));
    ASSERT_TRUE(memory_reserve_held()) << "taken at the first allocation";
    memory_reserve_lend();
    EXPECT_FALSE(memory_reserve_held());
    // A frame drawn inside another: a long frame's busy line lets the other
    // views draw.
    memory_reserve_lend();
    memory_reserve_lend_end();
    EXPECT_FALSE(memory_reserve_held()) << "taken back while the outer frame still draws";
    memory_reserve_lend_end();
    EXPECT_TRUE(memory_reserve_held());
}

// What a frame builds for GL comes out of the room the reserve leaves; the
// driver's drawing after it has the reserve's room again.
TEST(MemoryReserve, IsHeldWhileAFrameBuildsAndLentAgainAfter)
{
    memory_reserve_lend();
    ASSERT_FALSE(memory_reserve_held());
    EXPECT_TRUE(memory_reserve_hold());
    EXPECT_TRUE(memory_reserve_held());
    memory_reserve_hold_end();
    EXPECT_FALSE(memory_reserve_held());
    memory_reserve_lend_end();
    EXPECT_TRUE(memory_reserve_held());
    // Outside a frame there is nothing to give back after building.
    EXPECT_TRUE(memory_reserve_hold());
    memory_reserve_hold_end();
    EXPECT_TRUE(memory_reserve_held());
}

TEST(MemoryReserve, AFailedAllocationGivesItBackUntilTheFailureIsReported)
{
    hook_off off;
    testing::internal::CaptureStdout();
    memory_fail_from(1);
    EXPECT_THROW(myalloc(16), std::bad_alloc);
    memory_fail_from(0);
    EXPECT_FALSE(memory_reserve_held()) << "kept while the failure is reported";
    out_of_memory_report("a test");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("a test ran out of memory\n"), std::string::npos) << printed;
    EXPECT_TRUE(memory_reserve_held());

    // With room, the next allocation that takes room takes it back first.
    testing::internal::CaptureStdout();
    memory_fail_from(1);
    EXPECT_THROW(myalloc(16), std::bad_alloc);
    memory_fail_from(0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(allocation_fails(64 * 1024));
    EXPECT_TRUE(memory_reserve_held());
}

// A frame has used the room and the system has no more: the reserve cannot
// be taken back, so the model takes no more address space (records for many
// fresh chunks, a big block), though a small block still comes from what
// the program holds, and records from a few fresh chunks, again once those
// are freed; a frame builds nothing; and the room the user frees is taken
// back first.
TEST(MemoryReserve, UnderALimitTheModelTakesNoRoomWhileItCannotBeTakenBack)
{
    in_child([](std::string &wrong) {
        memory_pools_set(true);
        const size_t reserve = memory_reserve_bytes();
        void *model = room_taken(2 * reserve);
        expect(wrong, model != nullptr, "room for the model");
        memory_reserve_lend();
        expect(wrong, limit_address_space(reserve / 2), "the limit set");
        memory_reserve_lend_end();
        expect(wrong, !memory_reserve_held(), "taken back with no room for it");
        expect(wrong, !records_fail(1), "records refused a first fresh chunk");
        expect(wrong, records_fail(16), "records given 16 fresh chunks");
        // A frame makes room: the emptied chunks go back to the system.
        memory_reserve_lend();
        memory_reserve_lend_end();
        expect(wrong, memory_pool_kept_chunks() == 0, "emptied chunks kept");
        expect(wrong, !records_fail(1), "the chunks of records freed not had again");
        expect(wrong, allocation_fails(64 * 1024), "a block of 64 KiB given");
        expect(wrong, !allocation_fails(1000), "a small block refused");
        memory_reserve_lend();
        expect(wrong, !memory_reserve_hold(), "a frame builds without the reserve");
        memory_reserve_hold_end();
        memory_reserve_lend_end();

        munmap(model, 2 * reserve);
        expect(wrong, !allocation_fails(64 * 1024), "a block refused once the room is back");
        expect(wrong, memory_reserve_held(), "not taken back by the allocation");
        expect(wrong, !records_fail(16), "records refused once the room is back");
    });
}

// Empty chunks the pools keep for reuse are address space no one uses: when
// the reserve finds no room, they go back to the system first.
TEST(MemoryReserve, WhatThePoolsKeepUnusedIsGivenBackToTakeItAgain)
{
    in_child([](std::string &wrong) {
        memory_pools_set(true);
        const size_t reserve = memory_reserve_bytes();
        const long chunks = (long)(reserve >> 21) + 4;
        memory_pool_set_keep_floor(2 * chunks);
        const int per_chunk = (2 << 20) / 128;
        std::vector<void *> blocks;
        for (long i = 0; i < chunks * per_chunk; i++)
            blocks.push_back(myalloc(128));
        for (void *b : blocks)
            myfree(b);
        std::vector<void *>().swap(blocks);
        memory_pools_settle();
        expect(wrong, memory_pool_kept_chunks() >= chunks - 1, "the emptied chunks kept");

        memory_reserve_lend();
        expect(wrong, limit_address_space(reserve / 2), "the limit set");
        memory_reserve_lend_end();
        expect(wrong, memory_reserve_held(), "not taken back");
        expect(wrong, memory_pool_kept_chunks() == 0, "kept chunks left");
    });
}

// Under a limit the pools' helpers map a few chunks ahead, not hundreds:
// the rest of a big mapping would be room neither the model nor the driver
// could have.
TEST(MemoryReserve, UnderALimitThePoolsMapOnlyAFewChunksAhead)
{
    in_child([](std::string &wrong) {
        memory_pools_set(true);
        const int per_chunk = (2 << 20) / (int)sizeof(surface_t);
        std::vector<void *> blocks;
        blocks.reserve((size_t)6 * per_chunk);
        expect(wrong, limit_address_space((size_t)8 << 30), "the limit set");
        const size_t before = mapped_bytes();
        for (int i = 0; i < 6 * per_chunk; i++)
            blocks.push_back(myalloc((int)sizeof(surface_t)));
        memory_pool_wait_helpers_idle();
        // Six chunks, those made ready ahead and the helpers' stacks.
        expect(wrong, mapped_bytes() - before < ((size_t)256 << 20), "hundreds of chunks mapped ahead");
        for (void *b : blocks)
            myfree(b);
    });
}
