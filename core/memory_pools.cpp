// The record pools: chunks of 2 MiB, one size class per chunk, for the
// model's small records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "core/memory.h"
#include "core/memory_internal.h"

using namespace memory_internal;

// Small blocks (every model record: vertices, surfaces, corners, list cells)
// come from chunks of 2 MiB, one size class per chunk, instead of one system
// block each: a model of a million triangles is a few hundred chunks rather
// than millions of blocks with a header each. A chunk is aligned to its size,
// so the chunk of a block is its address rounded down; a bit map of chunk
// numbers tells whether a block is one of ours.
//
// A chunk whose last block is freed is kept for the next chunk any class
// needs, as long as the chunks kept are no more than those in use (or 16
// MiB, whichever is more); past that it goes back to the system. Fresh
// pages cost the kernel's zeroing (and on a virtual machine the host's
// fault), so an operation that frees much and then makes as much again
// (the read of a model that replaces the last one, an edit that drops its
// records for new ones) reuses what it freed. Once the operation is done
// (memory_pools_settle) the kept chunks fall to a reserve of a sixteenth
// of those in use, or the 16 MiB: the undo of a large edit does not leave
// the process holding twice what the model needs.
//
// Under AddressSanitizer the pools are off unless ZORV_POOLS=1: every record
// is then its own block, so leaks and use after free are found per record.
// With them on, a freed slot is poisoned until it is handed out again and a
// slot freed twice stops the program.

constexpr int CHUNK_HEADER = 64;

namespace memory_internal {

struct pool_chunk {
    pool_chunk *prev, *next;  // in the class's list of chunks with room
    void *free_slots;          // freed slots, each holding the next
    char *bump;                // first slot never handed out
    char *end;
    char *touched;             // pages below are resident (populated ahead of bump)
    long live;
    int slot_size;
    bool has_room;
};
static_assert(sizeof(pool_chunk) <= CHUNK_HEADER, "the chunk header fits before the first slot");

}  // namespace memory_internal

namespace {

constexpr int POOL_CLASSES = POOL_MAX_SIZE / 8;

struct pool_class {
    pool_chunk *room = nullptr;  // chunks with a free slot; blocks come from the first
    long chunks = 0;             // chunks of this class in use
};

pool_class pool_classes[POOL_CLASSES + 1];

// Empty chunks kept for reuse, linked through `next`, with their count, and
// the chunks of every class in use.
pool_chunk *kept_chunks = nullptr;
long kept_count = 0;
long chunks_in_use = 0;
long fresh_chunks = 0;  // taken from the system, ever
long keep_floor = 8;  // chunks (16 MiB) kept whatever is in use

// A class's chunks after its first ask for huge pages: a class that filled
// a chunk is a big one, and each further chunk is spared 512 page faults
// (on a virtual machine, as many of the host's too). A huge page is all
// resident from its first touch; memory_pools_release_tails gives back
// what a class's last chunk does not use yet.
constexpr long HUGE_PAGES_FROM = 1;

// Small pages are made resident a window at a time ahead of the slots
// handed out, in one call instead of a fault per page; the window bounds
// what a partly filled chunk holds that no record uses.
constexpr uintptr_t POPULATE_WINDOW = 256 * 1024;
bool populate_works = true;  // false once the kernel refused it

// One bit per chunk number (address / CHUNK_SIZE) of the 47-bit user space,
// in leaves made when a chunk first lands in their range.
constexpr int CHUNK_BITS = 47 - 21;
constexpr int LEAF_BITS = 14;
constexpr int LEAVES = 1 << (CHUNK_BITS - LEAF_BITS);
uint64_t *chunk_leaves[LEAVES];

int pools_state = -1;  // -1: not decided yet

bool chunk_registered(uintptr_t number)
{
    const uint64_t *leaf = chunk_leaves[number >> LEAF_BITS];
    if (!leaf)
        return false;
    uintptr_t bit = number & ((1u << LEAF_BITS) - 1);
    return (leaf[bit >> 6] >> (bit & 63)) & 1;
}

bool chunk_register(uintptr_t number, bool on)
{
    uint64_t *&leaf = chunk_leaves[number >> LEAF_BITS];
    if (!leaf) {
        leaf = static_cast<uint64_t *>(calloc((1u << LEAF_BITS) / 64, sizeof(uint64_t)));
        if (!leaf)
            return false;
    }
    uintptr_t bit = number & ((1u << LEAF_BITS) - 1);
    if (on)
        leaf[bit >> 6] |= (uint64_t)1 << (bit & 63);
    else
        leaf[bit >> 6] &= ~((uint64_t)1 << (bit & 63));
    return true;
}

void room_unlink(pool_class &pc, pool_chunk *c)
{
    if (!c->has_room)
        return;
    if (c->prev)
        c->prev->next = c->next;
    else
        pc.room = c->next;
    if (c->next)
        c->next->prev = c->prev;
    c->prev = c->next = nullptr;
    c->has_room = false;
}

void room_push(pool_class &pc, pool_chunk *c)
{
    if (c->has_room)
        return;
    c->prev = nullptr;
    c->next = pc.room;
    if (pc.room)
        pc.room->prev = c;
    pc.room = c;
    c->has_room = true;
}

}  // namespace

namespace memory_internal {

pool_chunk *pool_chunk_of(const void *block)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (a >> 47)
        return nullptr;
    return chunk_registered(a / CHUNK_SIZE) ? reinterpret_cast<pool_chunk *>(a & ~(CHUNK_SIZE - 1)) : nullptr;
}

// A fresh zeroed mapping of `size` bytes (a multiple of 2 MiB) that starts
// on a 2 MiB boundary, so that it can be made of huge pages; null when the
// system has no memory for it.
void *map_huge_aligned(size_t size)
{
    void *raw = mmap(nullptr, size + CHUNK_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + CHUNK_SIZE - 1) & ~(CHUNK_SIZE - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    munmap(reinterpret_cast<void *>(aligned + size), start + CHUNK_SIZE - aligned);
    return reinterpret_cast<void *>(aligned);
}

}  // namespace memory_internal

namespace {

// A fresh mapping for a chunk of the class, aligned to its size; null when
// the system has no memory for it.
pool_chunk *chunk_new(int cls)
{
    const bool big_class = pool_classes[cls].chunks >= HUGE_PAGES_FROM;
    void *made = big_class ? ready_take() : nullptr;
    const bool resident = made != nullptr;
    uintptr_t aligned = reinterpret_cast<uintptr_t>(resident ? made : map_huge_aligned(CHUNK_SIZE));
    if (!aligned)
        return nullptr;
    if ((aligned >> 47) || !chunk_register(aligned / CHUNK_SIZE, true)) {
        munmap(reinterpret_cast<void *>(aligned), CHUNK_SIZE);
        return nullptr;
    }
    // Asked before the first write: a page touched before would hold the
    // range to small pages.
    pool_chunk *c = reinterpret_cast<pool_chunk *>(aligned);
    bool huge = resident || (big_class && madvise(c, CHUNK_SIZE, MADV_HUGEPAGE) == 0);
    c->touched = reinterpret_cast<char *>(aligned) + (huge ? CHUNK_SIZE : 0);
    return c;
}

// Makes the next window of the chunk resident. A kernel without the call
// leaves it to the page faults.
void populate_ahead(pool_chunk *c)
{
    char *limit = reinterpret_cast<char *>(c) + CHUNK_SIZE;
#ifdef MADV_POPULATE_WRITE
    if (populate_works) {
        size_t n = (size_t)(limit - c->touched) < POPULATE_WINDOW ? (size_t)(limit - c->touched) : POPULATE_WINDOW;
        if (madvise(c->touched, n, MADV_POPULATE_WRITE) == 0) {
            c->touched += n;
            return;
        }
        populate_works = false;
    }
#endif
    c->touched = limit;
}

// An empty chunk (kept or fresh) set up for the class.
pool_chunk *chunk_start(int cls, pool_chunk *c)
{
    c->prev = c->next = nullptr;
    c->free_slots = nullptr;
    c->bump = reinterpret_cast<char *>(c) + CHUNK_HEADER;
    c->slot_size = cls * 8;
    c->end = reinterpret_cast<char *>(c) + CHUNK_HEADER +
             (CHUNK_SIZE - CHUNK_HEADER) / (size_t)c->slot_size * (size_t)c->slot_size;
    c->live = 0;
    c->has_room = false;
    pool_classes[cls].chunks++;
    chunks_in_use++;
    ZV_POISON(c->bump, (size_t)(c->end - c->bump));
    ZV_LSAN_ROOT(c, CHUNK_SIZE);
    return c;
}

void chunk_unmap(pool_chunk *c)
{
    ZV_UNPOISON(c, CHUNK_SIZE);
    chunk_register(reinterpret_cast<uintptr_t>(c) / CHUNK_SIZE, false);
    munmap(c, CHUNK_SIZE);
}

long keep_limit() { return chunks_in_use > keep_floor ? chunks_in_use : keep_floor; }

// What stays kept once an operation is done.
constexpr long RESERVE_FRACTION = 16;
long reserve_limit() { return chunks_in_use / RESERVE_FRACTION > keep_floor ? chunks_in_use / RESERVE_FRACTION : keep_floor; }

void trim_kept_to(long limit)
{
    while (kept_count > limit) {
        pool_chunk *k = kept_chunks;
        kept_chunks = k->next;
        kept_count--;
        chunk_unmap(k);
    }
}

void trim_kept() { trim_kept_to(keep_limit()); }

// An emptied chunk leaves its class: kept while the kept ones are within
// the limit, else unmapped. The limit falls as the model is freed, so
// chunks kept earlier go then too.
void chunk_retire(pool_class &pc, pool_chunk *c)
{
    room_unlink(pc, c);
    pc.chunks--;
    chunks_in_use--;
    ZV_LSAN_UNROOT(c, CHUNK_SIZE);
    if (kept_count < keep_limit()) {
        ZV_POISON(reinterpret_cast<char *>(c) + CHUNK_HEADER, CHUNK_SIZE - CHUNK_HEADER);
        c->next = kept_chunks;
        kept_chunks = c;
        kept_count++;
    } else {
        chunk_unmap(c);
    }
    trim_kept();
}

// A kept chunk, else a fresh one; null when the system has none.
pool_chunk *chunk_take(int cls)
{
    pool_chunk *c = kept_chunks;
    if (c) {
        kept_chunks = c->next;
        kept_count--;
    } else if (!(c = chunk_new(cls))) {
        return nullptr;
    } else {
        fresh_chunks++;
    }
    return chunk_start(cls, c);
}

}  // namespace

namespace memory_internal {

bool pools_on()
{
    if (pools_state < 0) {
        const char *env = getenv("ZORV_POOLS");
#if ZV_ASAN
        pools_state = env && strcmp(env, "1") == 0;
#else
        pools_state = !(env && strcmp(env, "0") == 0);
#endif
    }
    return pools_state;
}

// A slot of the class, or null when the system has no chunk for it.
void *pool_alloc(int cls)
{
    pool_class &pc = pool_classes[cls];
    pool_chunk *c = pc.room;
    if (!c) {
        if (!(c = chunk_take(cls)))
            return nullptr;
        room_push(pc, c);
    }
    void *slot;
    if (c->free_slots) {
        slot = c->free_slots;
        ZV_UNPOISON(slot, (size_t)c->slot_size);
        c->free_slots = *static_cast<void **>(slot);
    } else {
        slot = c->bump;
        c->bump += c->slot_size;
        if (c->bump > c->touched)
            populate_ahead(c);
        ZV_UNPOISON(slot, (size_t)c->slot_size);
    }
    c->live++;
    if (!c->free_slots && c->bump == c->end)
        room_unlink(pc, c);
    return slot;
}

void pool_free(pool_chunk *c, void *slot)
{
#if ZV_ASAN
    if (__asan_address_is_poisoned(slot)) {
        fprintf(stderr, "myfree: block %p freed twice (or never handed out)\n", slot);
        abort();
    }
#endif
    int cls = c->slot_size / 8;
    pool_class &pc = pool_classes[cls];
    *static_cast<void **>(slot) = c->free_slots;
    c->free_slots = slot;
    ZV_POISON(slot, (size_t)c->slot_size);
    if (--c->live > 0) {
        room_push(pc, c);
        return;
    }
    chunk_retire(pc, c);
}

void pools_release_kept() { trim_kept_to(0); }

}  // namespace memory_internal

void memory_pools_release_tails()
{
    ready_release();
    const uintptr_t page = 4096;
    for (pool_class &pc : pool_classes)
        for (pool_chunk *c = pc.room; c; c = c->next) {
            char *from = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(c->bump) + page - 1) & ~(page - 1));
            if (from >= c->touched)
                continue;
            // A huge page is split for it; the kernel takes the rest of it
            // when it needs memory.
            madvise(from, (size_t)(c->touched - from), MADV_DONTNEED);
            c->touched = from;
        }
}

void memory_pools_settle() { trim_kept_to(reserve_limit()); }

void memory_pools_set(bool on) { pools_state = on; }

bool memory_pools_on() { return pools_on(); }

long memory_pool_chunks() { return chunks_in_use; }

long memory_pool_kept_chunks() { return kept_count; }

long memory_pool_fresh_chunks() { return fresh_chunks; }

void memory_pool_set_keep_floor(long chunks)
{
    keep_floor = chunks < 0 ? 0 : chunks;
    trim_kept();
}

long memory_pool_keep_floor() { return keep_floor; }

long long memory_block_bytes(long long size)
{
    // glibc's header of each block it hands out.
    const long long system_header = 16;
    if (size > 0 && size <= POOL_MAX_SIZE && pools_on() && !debugmem)
        return (size + 7) / 8 * 8;
    return size + system_header;
}
