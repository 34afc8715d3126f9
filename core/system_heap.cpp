// The system allocator's settings while the program works, and the give-back
// once it rests.
#include "core/system_heap.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

void keep_freed_memory()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // Under a limit on address space it is the room that runs short,
        // not the time to touch fresh pages: freed memory that stays in the
        // heap still counts against the limit, and only the heap could use
        // it again, not the record pools, the scratch tables or the GL
        // driver's own mappings. So a block of 1 MiB or more is a mapping
        // of its own, given back when it is freed, and the heap keeps little
        // of what is freed at its top. And each thread that allocates would
        // get an arena of its own, 64 MiB of address space each (the GL
        // driver's threads alone took over a GiB of it): the threads share
        // two.
        mallopt(M_TRIM_THRESHOLD, 8 << 20);
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_ARENA_MAX, 2);
        return;
    }
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

long long system_heap_free_bytes() { return (long long)mallinfo2().fordblks; }

long long system_heap_used_bytes()
{
    struct mallinfo2 mi = mallinfo2();
    return (long long)(mi.uordblks + mi.hblkhd);
}

long long system_heap_reserve_bytes() { return std::max(16LL << 20, system_heap_used_bytes() / 16); }

bool system_heap_rest()
{
    // The free bytes count blocks already given back too, so a rest after
    // a rest may give back again: the pages it finds are gone already, and
    // the call costs a walk of the free lists.
    const long long reserve = system_heap_reserve_bytes();
    if (system_heap_free_bytes() <= reserve)
        return false;
    malloc_trim((size_t)reserve);
    return true;
}
