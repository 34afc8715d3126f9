// The memory reserve: under a limit on address space, room held aside for
// the GL driver once the views exist, lent to each frame, given back when an
// allocation fails and taken back after each command as far as the room
// allows, never so far that the small steps a user takes next find none.
// Every case under a real limit runs in a child process, whose limit leaves
// the tests alone.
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

#include "core/hooks_headless.h"
#include "core/memory.h"
#include "core/system_heap.h"
#include "core/types.h"
#include "support/sanitizers.h"

namespace {

const size_t MIB = (size_t)1 << 20;

// Under a sanitizer the system allocator is the sanitizer's.
constexpr bool glibc_allocator = !ZORV_SANITIZER_OWNS_MALLOC;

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

// The reserve is kept whole: held, or free in the heap, where the driver's
// next frame finds it first.
bool kept_whole()
{
    const long long step = 8 << 20;
    return (long long)memory_reserve_held_bytes() + system_heap_free_bytes() > (long long)memory_reserve_bytes() - step;
}

// Address space the process may still map, the reserve's included.
size_t room_left()
{
    struct rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    return limit.rlim_cur - mapped_bytes() + memory_reserve_held_bytes();
}

// From now on the process may map `room` bytes more, no more.
bool limit_address_space(size_t room)
{
    const rlim_t to = mapped_bytes() + room;
    struct rlimit limit = {to, to};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Address space that holds no memory: the model, or what the user frees.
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

// Runs `body` in a child process, with the reserve started unless said
// otherwise; what it found wrong, one line a check, comes back through a
// pipe.
void in_child(const std::function<void(std::string &wrong)> &body, bool started = true)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string wrong;
        if (started)
            memory_reserve_start();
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

// Without a limit the address space is ample: nothing is held, and a frame
// builds whatever it needs.
TEST(MemoryReserve, WithoutALimitNothingIsHeld)
{
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    if (limit.rlim_cur != RLIM_INFINITY)
        GTEST_SKIP() << "the tests run under a limit on address space";
    memory_reserve_start();
    EXPECT_FALSE(memory_reserve_held());
    memory_reserve_lend();
    EXPECT_TRUE(memory_reserve_lets_build((long long)64 << 30));
    memory_reserve_lend_end();
    EXPECT_FALSE(memory_reserve_held());
}

// Nothing is held before the views' contexts are made, which needs the
// room; from then on the reserve is lent to each frame and taken back when
// the outermost one ends (a long frame's busy line lets the other views
// draw inside it).
TEST(MemoryReserve, IsTakenOnceStartedAndLentToEachFrame)
{
    in_child(
        [](std::string &wrong) {
            expect(wrong, limit_address_space(2 * memory_reserve_bytes()), "the limit set");
            myfree(myalloc(8));
            memory_reserve_refill();
            expect(wrong, !memory_reserve_held(), "held before the views exist");
            memory_reserve_start();
            expect(wrong, kept_whole(), "not held whole once started");
            memory_reserve_lend();
            expect(wrong, !memory_reserve_held(), "held while a frame draws");
            memory_reserve_lend();
            memory_reserve_lend_end();
            expect(wrong, !memory_reserve_held(), "taken back while the outer frame still draws");
            memory_reserve_lend_end();
            expect(wrong, kept_whole(), "not taken back after the frame");
        },
        false);
}

TEST(MemoryReserve, AFailedAllocationGivesItBackUntilTheFailureIsReported)
{
    in_child([](std::string &wrong) {
        hook_off off;
        expect(wrong, limit_address_space(2 * memory_reserve_bytes()), "the limit set");
        memory_reserve_refill();
        expect(wrong, memory_reserve_held(), "not held under the limit");
        memory_fail_from(1);
        bool thrown = false;
        try {
            myalloc(16);
        } catch (const std::bad_alloc &) {
            thrown = true;
        }
        memory_fail_from(0);
        expect(wrong, thrown, "the failure not thrown");
        expect(wrong, !memory_reserve_held(), "kept while the failure is reported");
        out_of_memory_report("a test");
        expect(wrong, memory_reserve_held(), "not taken back once the failure was reported");
    });
}

// Where the model has left less room than the reserve and its slack, the
// reserve takes what it can and leaves the slack: a query's answer, a name
// or records over several fresh chunks are still had, while a big block of
// any allocator is not (the model's growth). Once the user frees room, the
// next command takes the reserve back whole, and what the views left
// undrawn is drawn again.
TEST(MemoryReserve, LeavesTheSmallStepsRoomAndComesBackWhenRoomIsFreed)
{
    in_child([](std::string &wrong) {
        memory_pools_set(true);
        const size_t reserve = memory_reserve_bytes();
        const size_t slack = memory_reserve_slack_bytes();
        expect(wrong, limit_address_space(reserve + slack + 400 * MIB), "the limit set");
        // The pools' helpers are running, as they are once a model was read
        // (past the chunks kept for reuse, fresh ones are made by them); the
        // model leaves less room than the reserve and its slack.
        records_fail((int)memory_pool_kept_chunks() + 3);
        memory_reserve_refill();
        const size_t model_size = room_left() - (reserve + slack - 100 * MIB);
        memory_reserve_lend();
        void *model = room_taken(model_size);
        expect(wrong, model != nullptr, "room for the model");
        memory_reserve_lend_end();
        expect(wrong, memory_reserve_held(), "nothing taken where some room was left");
        expect(wrong, memory_reserve_held_bytes() < reserve, "taken whole with no room for it");

        // More fresh chunks than the pools had while the reserve could not
        // be had back, with those the pools' helpers make ready ahead.
        expect(wrong, !records_fail(12), "records over 12 fresh chunks refused");
        expect(wrong, !allocation_fails(64), "a query's block refused");
        if (glibc_allocator) {
            const size_t big = slack + 32 * MIB;
            void *heap_block = malloc(big);
            expect(wrong, heap_block == nullptr, "a big block of the system allocator given");
            free(heap_block);
            bool scratch_refused = false;
            try {
                scratch_block_free(scratch_block_new(big, false), big);
            } catch (const std::bad_alloc &) {
                scratch_refused = true;
            }
            expect(wrong, scratch_refused, "a big scratch block given");
            expect(wrong, allocation_fails((int)big), "a big record block given");
        }

        // The views left an object undrawn; the user frees the model.
        headless_clear();
        const unsigned generation = memory_room_generation();
        memory_reserve_note_undrawn(true);
        munmap(model, model_size);
        memory_reserve_refill();
        expect(wrong, kept_whole(), "not taken back whole once room was freed");
        expect(wrong, memory_room_generation() != generation, "the room's coming back not told");
        expect(wrong, headless_calls_named("redraw_all").size() == 1, "the views not drawn again");
    });
}

// The driver takes its frames' room from the system allocator in small
// blocks, which stay in the heap once freed: the room the heap holds free is
// the driver's next frame's, and only the rest of the reserve is held apart,
// so that the model may still have the address space beside it.
TEST(MemoryReserve, WhatTheHeapHoldsFreeCountsTowardsIt)
{
    if (!glibc_allocator)
        GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
    in_child([](std::string &wrong) {
        const size_t reserve = memory_reserve_bytes();
        expect(wrong, limit_address_space(2 * reserve), "the limit set");
        std::vector<void *> frame_blocks((200 * MIB) / 4096);
        for (void *&b : frame_blocks)
            b = malloc(4000);
        // The last block, at the heap's top, stays: the heap cannot shrink.
        void *kept_on_top = frame_blocks.back();
        frame_blocks.pop_back();
        for (void *b : frame_blocks)
            free(b);
        memory_reserve_refill();
        expect(wrong, system_heap_free_bytes() >= (long long)(150 * MIB), "the frame's blocks not free in the heap");
        expect(wrong, memory_reserve_held_bytes() + 150 * MIB <= reserve, "held whole beside the heap's free room");
        expect(wrong, kept_whole(), "not kept whole");
        free(kept_on_top);
    });
}

// A frame builds what it sends to GL only while that leaves the driver
// room to draw it; the next frame, after the user freed room, builds again.
TEST(MemoryReserve, AFrameBuildsOnlyWhatLeavesTheDriverRoomToDraw)
{
    in_child([](std::string &wrong) {
        const size_t reserve = memory_reserve_bytes();
        expect(wrong, limit_address_space(reserve + 64 * MIB), "the limit set");
        memory_reserve_refill();
        memory_reserve_lend();
        expect(wrong, memory_reserve_lets_build(16 * MIB), "a small build refused");
        expect(wrong, !memory_reserve_lets_build((long long)reserve), "a build of all the room let through");
        memory_reserve_lend_end();

        // A frame's driver took most of the room, and what the heap held
        // free.
        std::vector<void *> heap_taken;
        while (system_heap_free_bytes() > (long long)(4 * MIB))
            heap_taken.push_back(malloc(32 * 1024));
        const size_t model_size = reserve - 36 * MIB;
        memory_reserve_lend();
        void *model = room_taken(model_size);
        expect(wrong, model != nullptr, "room for the model");
        memory_reserve_lend_end();
        memory_reserve_lend();
        expect(wrong, !memory_reserve_lets_build(16 * MIB), "a build let through with no room to draw");
        memory_reserve_lend_end();
        munmap(model, model_size);
        memory_reserve_refill();
        memory_reserve_lend();
        expect(wrong, memory_reserve_lets_build(16 * MIB), "the room freed not built with");
        memory_reserve_lend_end();
    });
}

// Empty chunks the pools keep for reuse are address space no one uses: when
// the reserve finds too little room, they go back to the system first.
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
        expect(wrong, kept_whole(), "not taken back whole");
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
