// The memory reserve: address space held aside for the GL driver, which
// ends the program where the program itself would say "out of memory".
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>

#include "core/memory.h"
#include "core/memory_internal.h"

using namespace memory_internal;

// Under a limit on address space (ulimit -v) the program's allocations fail
// and it goes on, but the software GL driver's (its code generator, its
// binning) end it. So the program keeps the reserve's room out of its own
// reach: a frame draws with it, a failure is reported with it, and it is
// taken back as soon as the system has the room; while it cannot be, the
// model takes no more address space.
//
// Its size is what the driver took over the frames of the four views after
// an edit made a grid of 180,000 triangles into 720,000 surfaces (about 350
// MiB, most of it kept for the next frames); half as much was not enough.
// Beside it a little memory is kept for the report where the system runs
// short of memory rather than of address space.
namespace {

constexpr size_t RESERVE_BYTES = (size_t)384 << 20;
constexpr size_t REPORT_BYTES = 256 * 1024;

void *reserve = nullptr;  // a mapping that holds no memory, only address space
void *report_block = nullptr;
bool taken_once = false;
bool given_back = false;  // by a failure, or found no room when taken back
int lends = 0;            // frames drawing (a frame may draw another)
int holds = 0;            // frames building what they send to GL

// While the reserve cannot be had back the pools may still hold a few
// chunks more than they did then: a query's answer or a name needs a block
// of some size whose chunks may all be full, where a model grows by many
// chunks.
constexpr long CHUNKS_WITHOUT_RESERVE = 8;
long chunks_without_reserve_from = -1;  // chunks in use then; -1: held

// Gives back what the program holds and no one uses: chunks the pools made
// ready or keep for reuse, and what the system allocator keeps freed.
void make_room()
{
    ready_release();
    ready_release_ranges();
    pools_release_kept();
    malloc_trim(0);
}

bool map_reserve()
{
    void *p = mmap(nullptr, RESERVE_BYTES, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    reserve = p == MAP_FAILED ? nullptr : p;
    given_back = !reserve;
    if (reserve)
        chunks_without_reserve_from = -1;
    return reserve != nullptr;
}

bool take(bool making_room)
{
    if (!report_block)
        report_block = malloc(REPORT_BYTES);
    return reserve || map_reserve() || (making_room && (make_room(), map_reserve()));
}

void give_back()
{
    if (reserve)
        munmap(reserve, RESERVE_BYTES);
    reserve = nullptr;
}

}  // namespace

namespace memory_internal {

void reserve_take_first()
{
    if (!taken_once) {
        taken_once = true;
        take(false);
    }
}

bool reserve_lets_grow() { return reserve || lends > 0 || !given_back || take(false); }

bool reserve_lets_add_chunk(long chunks_in_use)
{
    if (reserve_lets_grow())
        return true;
    if (chunks_without_reserve_from < 0)
        chunks_without_reserve_from = chunks_in_use;
    return chunks_in_use < chunks_without_reserve_from + CHUNKS_WITHOUT_RESERVE;
}

void reserve_give_back()
{
    give_back();
    free(report_block);
    report_block = nullptr;
    given_back = true;
}

}  // namespace memory_internal

void memory_reserve_refill()
{
    if (lends == 0)
        take(true);
}

void memory_reserve_lend()
{
    if (lends++ > 0)
        return;
    // A frame the reserve cannot be lent to gets what the program holds
    // unused.
    if (!reserve)
        make_room();
    give_back();
}

void memory_reserve_lend_end()
{
    if (--lends == 0)
        take(true);
}

bool memory_reserve_hold()
{
    holds++;
    return lends == 0 ? reserve_lets_grow() : take(true);
}

void memory_reserve_hold_end()
{
    if (--holds == 0 && lends > 0)
        give_back();
}

bool memory_reserve_held() { return reserve != nullptr; }

size_t memory_reserve_bytes() { return RESERVE_BYTES; }
