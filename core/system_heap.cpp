// The system allocator's settings while the program works, and the give-back
// once it rests.
#include "core/system_heap.h"

#include <malloc.h>

#include <algorithm>

void keep_freed_memory()
{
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
