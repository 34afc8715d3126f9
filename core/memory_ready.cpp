// Chunks made ready ahead for the record pools by helper threads.
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <semaphore.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/memory.h"
#include "core/memory_internal.h"

using namespace memory_internal;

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

namespace {

constexpr int READY_AHEAD = 16;
constexpr int READY_AHEAD_FIRST = 2;
constexpr unsigned READY_HELPERS = 7;
// Chunks the helpers map in one call. Mapping, and asking for huge pages,
// take the process's map lock to write, which waits for every chunk being
// made resident and holds up every one after it; making a chunk resident
// takes it only to read. So the helpers share mappings of 256 chunks (512
// MiB of address space, no memory until a chunk is made resident), four
// calls to write for a large model's growth instead of one every few
// chunks; under a limit on address space (ulimit -v), 8 at a time: the rest
// of a big mapping would be room that neither the model nor the GL driver
// could have.
constexpr int READY_MAPPED_AT_ONCE = 256;
constexpr int READY_MAPPED_AT_LEAST = 8;

bool address_space_limited()
{
    struct rlimit limit;
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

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
                if (chunks == READY_MAPPED_AT_ONCE && address_space_limited())
                    continue;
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

    void release()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (left > 0)
            munmap(next, CHUNK_SIZE * (size_t)left);
        next = nullptr;
        left = 0;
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
    std::condition_variable idle;   // the helpers have nothing asked and nothing in the making
    int idle_waiters = 0;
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
        if (q->idle_waiters > 0 && q->making == 0 && q->asked == 0)
            q->idle.notify_all();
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

}  // namespace

namespace memory_internal {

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

void ready_release_ranges()
{
    if (ready_queue *q = ready_here())
        q->ranges.release();
}

}  // namespace memory_internal

void memory_pool_wait_helpers_idle()
{
    ready_queue *q = ready_here();
    if (!q)
        return;
    std::unique_lock<std::mutex> hold(q->lock);
    q->idle_waiters++;
    q->idle.wait(hold, [q] { return q->making == 0 && q->asked == 0; });
    q->idle_waiters--;
}

long memory_pool_ready_chunks()
{
    ready_queue *q = ready_here();
    if (!q)
        return 0;
    std::lock_guard<std::mutex> hold(q->lock);
    return q->count;
}
