// The counting allocator. In debug mode every block has a header in front of
// it and a side table records which blocks are live, so a double free or a
// foreign block is reported without reading memory that is no longer ours.
#include "core/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_map>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/memory_internal.h"

using namespace memory_internal;

int debugmem = 0;

static int total_allocations = 0;
static int total_allocated = 0;

namespace {

enum : uint32_t { GUARD_LIVE = 0xB17E, GUARD_FREED = 0xDEAD };

// The header keeps the caller's block 16-byte aligned.
constexpr int HEADER_SIZE = 16;

struct block_header {
    uint32_t guard;
    uint32_t size;
};

struct block_record {
    uint32_t guard;
    int size;
};

// Caller pointer -> state of the block. A freed block stays in the table as
// freed until the system hands its address out again.
std::unordered_map<void *, block_record> &debug_blocks()
{
    static std::unordered_map<void *, block_record> blocks;
    return blocks;
}

}  // namespace

// ---- running out ----

namespace {

long fail_from = 0;    // allocations until the hook's first failure; 0: off
long fail_count = 0;   // failures the hook still has to make
long failures_made = 0;

bool hook_fails()
{
    if (fail_from <= 0 || fail_count <= 0)
        return false;
    if (--fail_from > 0)
        return false;
    fail_from = 1;  // the following ones fail too while the count lasts
    if (--fail_count == 0)
        fail_from = 0;
    failures_made++;
    return true;
}

}  // namespace

// The test hook, for what else counts as an allocation (a frame's build).
bool memory_internal::test_hook_fails() { return hook_fails(); }

namespace {

// False when the test hook says this allocation fails.
bool allocation_allowed()
{
    report_room_take_first();
    return !hook_fails();
}

// The system's block, or null when it has none (or the hook says so).
void *system_block(size_t bytes)
{
    if (!allocation_allowed())
        return nullptr;
    return malloc(bytes);
}

[[noreturn]] void out_of_memory(int size)
{
    total_allocations--;  // no block was handed out
    printf("myalloc %d failed!!!\n", size);
    // What reports the failure, and the frames after it, need room.
    reserve_give_back();
    throw std::bad_alloc();
}

}  // namespace

void memory_fail_from(long n, long count)
{
    fail_from = n > 0 && count > 0 ? n : 0;
    fail_count = fail_from ? count : 0;
    failures_made = 0;
}

long memory_failures() { return failures_made; }

void out_of_memory_report(const char *where)
{
    printf("%s ran out of memory\n", where);
    // Telling the views and the status line needs a little memory too;
    // without it the printed line has to do.
    try {
        model_geometry_changed();
        model_changes_settle();
        display_message("out of memory");
    } catch (const std::bad_alloc &) {
    }
    memory_reserve_refill();
}

// ---- the allocator ----

void *myalloc(int size)
{
    total_allocations++;
    if (size < 0)
        out_of_memory(size);
    if (!debugmem) {
        if (size == 0)
            printf("Warning - malloc called with size 0\n");
        if (size > 0 && size <= POOL_MAX_SIZE && pools_on()) {
            void *slot = allocation_allowed() ? pool_alloc((size + 7) / 8) : nullptr;
            if (!slot)
                out_of_memory(size);
            return slot;
        }
        void *p = system_block((size_t)size);
        if (!p && size != 0)
            out_of_memory(size);
        return p;
    }
    if (size == 0) {
        printf("allocating size ZERO!!!!!!!!!!!%c\n", 7);
        return nullptr;
    }
    char *raw = static_cast<char *>(system_block((size_t)size + HEADER_SIZE));
    if (!raw)
        out_of_memory(size);
    block_header *h = reinterpret_cast<block_header *>(raw + HEADER_SIZE - sizeof(block_header));
    h->guard = GUARD_LIVE;
    h->size = (uint32_t)size;
    void *user = raw + HEADER_SIZE;
    try {
        debug_blocks()[user] = {GUARD_LIVE, size};
    } catch (const std::bad_alloc &) {
        free(raw);
        out_of_memory(size);
    }
    total_allocated += size;
    printf(" allocated %d bytes (loc = %p, total bytes allocated %d in %d chunks )\n", size, user,
           total_allocated, total_allocations);
    return user;
}

int myfree(void *block)
{
    total_allocations--;
    if (pool_chunk *c = pool_chunk_of(block)) {
        pool_free(c, block);
        return 1;
    }
    if (!debugmem) {
        free(block);
        return 1;
    }
    auto &blocks = debug_blocks();
    auto it = blocks.find(block);
    if (it == blocks.end()) {
        printf("%cERROR!\ttrying free non-allocated or corrupted space %d (addr %p)\n", 7, 0,
               static_cast<void *>(static_cast<char *>(block) - HEADER_SIZE));
        return 0;
    }
    if (it->second.guard == GUARD_FREED) {
        printf("%cERROR!\ttrying to free already freed space size=%d (addr %p)\n", 7, it->second.size,
               block);
        return 0;
    }
    int size = it->second.size;
    total_allocated -= size;
    it->second.guard = GUARD_FREED;
    char *raw = static_cast<char *>(block) - HEADER_SIZE;
    reinterpret_cast<block_header *>(raw + HEADER_SIZE - sizeof(block_header))->guard = GUARD_FREED;
    printf(" freeing %d (addr %p, total allocated %d in %d blocks)\n", size, block, total_allocated,
           total_allocations);
    free(raw);
    return 1;
}

int get_total_mem() { return total_allocated; }

int get_total_allocations() { return total_allocations; }

void report_mem() { printf("total allocated %d \ttotal allocations %d\n", total_allocated, total_allocations); }
