// The counting allocator. In debug mode every block has a header in front of
// it and a side table records which blocks are live, so a double free or a
// foreign block is reported without reading memory that is no longer ours.
#include "core/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/types.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_ASAN 1
#endif
#endif
#ifndef ZV_ASAN
#define ZV_ASAN 0
#endif

#if ZV_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define ZV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// Records in a chunk point at blocks of the system (long names, arrays).
#define ZV_LSAN_ROOT(p, n) __lsan_register_root_region(p, n)
#define ZV_LSAN_UNROOT(p, n) __lsan_unregister_root_region(p, n)
#else
#define ZV_POISON(p, n) ((void)(p), (void)(n))
#define ZV_UNPOISON(p, n) ((void)(p), (void)(n))
#define ZV_LSAN_ROOT(p, n) ((void)(p), (void)(n))
#define ZV_LSAN_UNROOT(p, n) ((void)(p), (void)(n))
#endif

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

const size_t RESERVE_SIZE = 256 * 1024;
void *reserve = nullptr;
bool reserve_taken = false;  // once, at the first allocation; later only by a refill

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

// False when the test hook says this allocation fails.
bool allocation_allowed()
{
    if (!reserve_taken) {
        reserve_taken = true;
        memory_reserve_refill();
    }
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
    // What reports the failure needs some memory of its own.
    free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
}

}  // namespace

void memory_reserve_refill()
{
    if (!reserve)
        reserve = malloc(RESERVE_SIZE);
}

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

// ---- record pools ----
//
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

namespace {

constexpr uintptr_t CHUNK_SIZE = (uintptr_t)2 << 20;
constexpr int POOL_MAX_SIZE = 128;  // larger blocks come from the system
constexpr int POOL_CLASSES = POOL_MAX_SIZE / 8;
constexpr int CHUNK_HEADER = 64;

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

pool_chunk *pool_chunk_of(const void *block)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (a >> 47)
        return nullptr;
    return chunk_registered(a / CHUNK_SIZE) ? reinterpret_cast<pool_chunk *>(a & ~(CHUNK_SIZE - 1)) : nullptr;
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

// ---- chunks made ready ahead ----
//
// The kernel's zeroing of a fresh chunk (and on a virtual machine the host's
// fault under it) is much of what the first writes of a large edit or read
// cost. While an operation takes chunk after chunk, helper threads map, and
// make resident in huge pages, the next few ahead of it, so that the zeroing
// runs beside the operation instead of in it. Memory the host has not backed
// yet (or took back after it was freed) costs about a millisecond a
// megabyte to make resident, more than one thread keeps up with: when a
// take finds nothing ready while the helpers are at work, twice as many are
// kept ready, made side by side, up to READY_AHEAD. The helpers make chunks
// only when a take asks for them: a program that stopped growing holds at
// most READY_AHEAD, and memory_pools_release_tails gives those back and
// starts again from READY_AHEAD_FIRST.

constexpr int READY_AHEAD = 16;
constexpr int READY_AHEAD_FIRST = 2;
constexpr unsigned READY_HELPERS = 7;
// Chunks the helpers map in one call. Mapping, and asking for huge pages,
// take the process's map lock to write, which waits for every chunk being
// made resident and holds up every one after it; making a chunk resident
// takes it only to read. So the helpers share mappings of 256 chunks (512
// MiB of address space, no memory until a chunk is made resident), four
// calls to write for a large model's growth instead of one every few
// chunks; where the system refuses so much address space (a limit on it),
// 8 at a time.
constexpr int READY_MAPPED_AT_ONCE = 256;
constexpr int READY_MAPPED_AT_LEAST = 8;

// The helpers' chunk ranges, mapped and asked for huge pages many at a
// time, none resident yet. The rest of a mapping stays reserved (no memory)
// until a helper needs it.
struct chunk_ranges {
    std::mutex lock;
    char *next = nullptr;
    int left = 0;

    // The next range, or null when the system has no address space left.
    void *take()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (left == 0) {
            for (int chunks : {READY_MAPPED_AT_ONCE, READY_MAPPED_AT_LEAST}) {
                const size_t size = CHUNK_SIZE * (size_t)chunks;
                if (void *m = map_huge_aligned(size)) {
                    madvise(m, size, MADV_HUGEPAGE);
                    next = static_cast<char *>(m);
                    left = chunks;
                    break;
                }
            }
            if (left == 0)
                return nullptr;
        }
        left--;
        char *c = next;
        next += CHUNK_SIZE;
        return c;
    }
};

struct ready_queue {
    std::mutex lock;
    sem_t work;                    // a helper takes one for each chunk to make
    std::condition_variable made;  // a take waits for a chunk being made
    void *chunks[READY_AHEAD] = {};
    int count = 0;
    int asked = 0;       // chunks asked of the helpers, not yet begun
    int making = 0;      // chunks the helpers are making now
    int ahead = READY_AHEAD_FIRST;  // chunks kept ready: more while takes find none
    bool taker_waits = false;       // a take waits for a chunk being made
    long given_back = 0; // times the chunks were given back; one made before is not kept
    chunk_ranges ranges;
};

// Made once per process and never freed: its threads live to the exit.
ready_queue *ready = nullptr;
pid_t ready_pid = 0;  // the process whose threads fill `ready`
bool ready_off = false;  // no thread could be started

// Makes a chunk's range resident, in huge pages where the system gives them.
void make_resident(void *c)
{
#ifdef MADV_POPULATE_WRITE
    if (madvise(c, CHUNK_SIZE, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    for (uintptr_t at = 0; at < CHUNK_SIZE; at += 4096)
        static_cast<volatile char *>(c)[at] = 0;
}

void ready_fill(ready_queue *q)
{
    for (;;) {
        if (sem_wait(&q->work) != 0)
            continue;  // interrupted
        std::unique_lock<std::mutex> hold(q->lock);
        if (q->asked == 0)
            continue;  // asked before the chunks were given back
        q->asked--;
        q->making++;
        const long round = q->given_back;
        hold.unlock();
        void *c = q->ranges.take();
        if (c)
            make_resident(c);
        hold.lock();
        q->making--;
        if (q->taker_waits)
            q->made.notify_one();
        if (c && q->given_back == round) {
            q->chunks[q->count++] = c;
            continue;
        }
        // The chunks were given back meanwhile (or the system had no
        // address space: the next take asks again).
        if (c) {
            hold.unlock();
            munmap(c, CHUNK_SIZE);
        }
    }
}

// The queue this process's threads fill, or null when it has none yet.
ready_queue *ready_here() { return ready && ready_pid == getpid() ? ready : nullptr; }

// The queue of this process, its threads started on first use; null when no
// thread can be had. A child made by fork has no threads: it starts its own
// (the parent's chunks it inherited stay mapped, unused).
ready_queue *ready_queue_of_process()
{
    if (ready_off)
        return nullptr;
    if (ready_queue *q = ready_here())
        return q;
    ready_queue *q = new (std::nothrow) ready_queue;
    if (q && sem_init(&q->work, 0, 0) != 0) {
        delete q;
        q = nullptr;
    }
    if (!q) {
        ready_off = true;
        return nullptr;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned helpers = cores > READY_HELPERS ? READY_HELPERS : cores > 1 ? cores - 1 : 1;
    unsigned started = 0;
    for (; started < helpers; started++) {
        try {
            std::thread(ready_fill, q).detach();
        } catch (const std::system_error &) {
            break;
        }
    }
    if (started == 0) {
        sem_destroy(&q->work);
        delete q;
        ready_off = true;
        return nullptr;
    }
    ready = q;
    ready_pid = getpid();
    return q;
}

// Asks the helpers for as many chunks as the queue has room for. A helper
// waits on a semaphore: waking one never makes the caller wait, as a
// condition variable's signal can while earlier wakers are still waking.
void ask_helpers(ready_queue *q)
{
    for (int room = q->ahead - q->count - q->making - q->asked; room > 0; room--) {
        q->asked++;
        sem_post(&q->work);
    }
}

// A resident chunk the helpers made ahead, or null; asks them for the next.
// While none is ready but some are being made, the take waits for one: it
// comes sooner than a chunk mapped and faulted in here, which would also
// wait for the map lock behind the helpers' work.
void *ready_take()
{
    ready_queue *q = ready_queue_of_process();
    if (!q)
        return nullptr;
    std::unique_lock<std::mutex> hold(q->lock);
    if (q->count == 0) {
        // Found none while the helpers were at work: the operation takes
        // chunks faster than they are made, so more are made side by side.
        if (q->making + q->asked > 0 && q->ahead < READY_AHEAD)
            q->ahead *= 2;
        ask_helpers(q);
        q->taker_waits = true;
        q->made.wait(hold, [q] { return q->count > 0 || q->making == 0; });
        q->taker_waits = false;
    }
    void *c = q->count > 0 ? q->chunks[--q->count] : nullptr;
    ask_helpers(q);
    return c;
}

// Gives back the chunks made ahead (and those being made); the helpers wait
// for the next take.
void ready_release()
{
    ready_queue *q = ready_here();
    if (!q)
        return;
    void *chunks[READY_AHEAD];
    int n;
    {
        std::lock_guard<std::mutex> hold(q->lock);
        n = q->count;
        for (int i = 0; i < n; i++)
            chunks[i] = q->chunks[i];
        q->count = 0;
        q->asked = 0;
        q->given_back++;
        q->ahead = READY_AHEAD_FIRST;
    }
    for (int i = 0; i < n; i++)
        munmap(chunks[i], CHUNK_SIZE);
}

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

}  // namespace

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

long memory_pool_ready_chunks()
{
    ready_queue *q = ready_here();
    if (!q)
        return 0;
    std::lock_guard<std::mutex> hold(q->lock);
    return q->count;
}

void memory_pool_set_keep_floor(long chunks)
{
    keep_floor = chunks < 0 ? 0 : chunks;
    trim_kept();
}

long long memory_block_bytes(long long size)
{
    // glibc's header of each block it hands out.
    const long long system_header = 16;
    if (size > 0 && size <= POOL_MAX_SIZE && pools_on() && !debugmem)
        return (size + 7) / 8 * 8;
    return size + system_header;
}

// ---- scratch tables ----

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

char *string_set_value(char **slot, const char *value)
{
    // The copy is made before the old text goes, so that a failure leaves
    // the slot as it was.
    char *copy = nullptr;
    if (value) {
        size_t len = strlen(value);
        copy = static_cast<char *>(myalloc((int)len + 1));
        if (copy)
            memcpy(copy, value, len + 1);
    }
    if (*slot)
        myfree(*slot);
    *slot = copy;
    return copy;
}

char *string_append_string(char **slot, const char *tail)
{
    if (!*slot)
        return string_set_value(slot, tail);
    size_t old_len = strlen(*slot);
    size_t tail_len = strlen(tail);
    char *joined = static_cast<char *>(myalloc((int)(old_len + tail_len + 1)));
    if (!joined)
        return *slot;
    memcpy(joined, *slot, old_len);
    memcpy(joined + old_len, tail, tail_len + 1);
    myfree(*slot);
    *slot = joined;
    return joined;
}

char *string_get_suffix(char *name)
{
    int last = (int)strlen(name) - 1;
    if (last <= 0)
        return nullptr;
    for (int i = last; i >= 0; i--)
        if (name[i] == '.')
            return name + i;
    return nullptr;
}

void printp(const point3_t *p) { printf("point %f %f %f\n", p->x, p->y, p->z); }

void calc_size(const point3_t *a, const point3_t *b, point3_t *out)
{
    out->x = fabsf(b->x - a->x);
    out->y = fabsf(b->y - a->y);
    out->z = fabsf(b->z - a->z);
}

point3_t *calc_centre(const point3_t *a, const point3_t *b, point3_t *out)
{
    out->x = (a->x + b->x) / 2;
    out->y = (a->y + b->y) / 2;
    out->z = (a->z + b->z) / 2;
    return out;
}
