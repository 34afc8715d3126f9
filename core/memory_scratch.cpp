// Scratch blocks for the tables and arrays of an operation over a whole
// model.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#include "core/memory.h"
#include "core/memory_internal.h"

using namespace memory_internal;

namespace {

constexpr size_t OWN_MAPPING_FROM = (size_t)32 << 20;

size_t mapped_size(size_t bytes) { return (bytes + CHUNK_SIZE - 1) & ~(size_t)(CHUNK_SIZE - 1); }

// Under AddressSanitizer every block comes from the system allocator, so
// that reads past a table's end are caught.
bool maps_own(size_t bytes) { return !ZV_ASAN && bytes >= OWN_MAPPING_FROM && bytes <= SIZE_MAX - 2 * CHUNK_SIZE; }

// Bytes of the live blocks that are mappings of their own; threads side by
// side make scratch.
std::atomic<long long> scratch_mapped{0};

}  // namespace

void *scratch_block_new(size_t bytes, bool zeroed)
{
    if (!maps_own(bytes)) {
        void *p = zeroed ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void *p = map_huge_aligned(mapped_size(bytes));
    if (!p)
        throw std::bad_alloc();
    madvise(p, mapped_size(bytes), MADV_HUGEPAGE);
    scratch_mapped.fetch_add((long long)mapped_size(bytes));
    return p;
}

void scratch_block_free(void *block, size_t bytes)
{
    if (!block)
        return;
    if (maps_own(bytes)) {
        munmap(block, mapped_size(bytes));
        scratch_mapped.fetch_sub((long long)mapped_size(bytes));
    } else
        free(block);
}

long long memory_scratch_mapped_bytes() { return scratch_mapped.load(); }
