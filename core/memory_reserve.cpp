// The memory reserve: under a limit on address space, room held aside for
// the GL driver, which ends the program where the program itself would say
// "out of memory".
#include <cstdlib>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/memory_internal.h"
#include "core/system_heap.h"

using namespace memory_internal;

// Under a limit on address space (ulimit -v) the program's allocations fail
// and it goes on, but the software GL driver's (its code generator, its
// binning) end it. So between frames the program keeps the reserve's room
// out of its own reach, as a mapping that holds no memory: every allocation
// of the program, whatever allocator it comes from, finds the room without
// it. A frame draws with it: the reserve is given back when the frame starts
// and taken again when it ends.
//
// Its size is what the driver took over the frames of the four views after
// an edit made a grid of 180,000 triangles into 720,000 surfaces (about 350
// MiB, most of it kept for the next frames). The driver takes most of it
// from the system allocator in small blocks, which stay in its heap once
// freed, ready for the next frame but for nothing else: so what the heap
// holds free counts towards the reserve, and only the rest is held as a
// mapping. It is never taken so far that less than SLACK_BYTES are left
// beside it: a query, a name or the interface needs a little room after the
// model has taken the rest, and a reserve that left them none would do worse
// than no reserve. Where the room is short it is taken as far as it goes,
// and further after each command that frees memory.
//
// Without a limit the address space is ample and nothing is held.
//
// Beside it a little memory is kept for the report where the system runs
// short of memory rather than of address space.
namespace {

constexpr long long MIB = 1 << 20;
constexpr long long RESERVE_BYTES = 384 * MIB;
constexpr long long SLACK_BYTES = 64 * MIB;
// A frame builds what it sends to GL only while this much room is left for
// the driver's drawing of it; the copies GL keeps of the arrays are in the
// build's own estimate.
constexpr long long DRAW_ROOM_BYTES = 128 * MIB;
// Sizes move by steps of this much: a mapping made again for a few pages is
// not worth its calls.
constexpr long long STEP_BYTES = 8 * MIB;
// Room that comes back by this much or more is worth another try of what
// found none.
constexpr long long ROOM_BACK_BYTES = 16 * MIB;
constexpr size_t REPORT_BYTES = 256 * 1024;

void *reserve = nullptr;  // a mapping that holds no memory, only address space
long long held = 0;       // its size
bool started = false;     // the views' GL contexts exist: from now on it is kept
void *report_block = nullptr;
int lends = 0;            // frames drawing (a frame may draw another)

// The frame's builds: the room they may still take before the driver's is
// reached (measured when they outgrow it), the process's limit, and whether
// anything was built since the room was last measured.
long long frame_limit = -1;
long long build_room = 0;
bool build_room_measured = false;
bool built_since_measured = false;

// The room and the heap's free bytes after what the program held unused was
// last given back (-1: never).
long long room_made = -1;
long long heap_free_made = -1;

// The room after the last refill (reserve included), the times it came back,
// and whether the views have objects waiting for it.
long long last_room = -1;
unsigned room_generation = 1;
bool undrawn_waiting = false;

// The process's limit on address space in bytes, or -1 for none.
long long address_space_limit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return (long long)limit.rlim_cur;
}

// Bytes of address space the process has mapped, read without allocating.
long long mapped_bytes()
{
    char text[64] = {};
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    return n > 0 ? (long long)strtoull(text, nullptr, 10) * sysconf(_SC_PAGESIZE) : 0;
}

// Gives back what the program holds and no one uses: chunks the pools made
// ready or keep for reuse, and what the system allocator keeps freed.
void make_room()
{
    ready_release();
    ready_release_ranges();
    pools_release_kept();
    malloc_trim(0);
}

void give_back()
{
    if (reserve)
        munmap(reserve, (size_t)held);
    reserve = nullptr;
    held = 0;
}

void hold(long long bytes)
{
    give_back();
    if (bytes <= 0)
        return;
    void *p = mmap(nullptr, (size_t)bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
        reserve = p;
        held = bytes;
    }
}

// What the reserve should hold when the reserve and the program together
// have `room` to map and the heap holds `heap_free`.
long long size_for(long long room, long long heap_free)
{
    long long want = room - SLACK_BYTES;
    if (want > RESERVE_BYTES - heap_free)
        want = RESERVE_BYTES - heap_free;
    return want < STEP_BYTES ? 0 : want / STEP_BYTES * STEP_BYTES;
}

// Room that comes back moves the generation on, and objects the views left
// undrawn for want of it are drawn again.
void note_room(long long room)
{
    const bool back = last_room >= 0 && room >= last_room + ROOM_BACK_BYTES;
    if (last_room < 0 || back || room < last_room)
        last_room = room;
    if (!back)
        return;
    room_generation++;
    if (undrawn_waiting) {
        undrawn_waiting = false;
        redraw_all();
    }
}

}  // namespace

namespace memory_internal {

void report_room_take_first()
{
    if (!report_block)
        report_block = malloc(REPORT_BYTES);
}

void reserve_give_back()
{
    give_back();
    free(report_block);
    report_block = nullptr;
}

}  // namespace memory_internal

void memory_reserve_start()
{
    started = true;
    memory_reserve_refill();
}

void memory_reserve_stop()
{
    give_back();
    started = false;
    lends = 0;
    frame_limit = -1;
    build_room = 0;
    build_room_measured = built_since_measured = false;
    room_made = heap_free_made = -1;
    last_room = -1;
    undrawn_waiting = false;
}

void memory_reserve_refill()
{
    report_room_take_first();
    if (!started || lends > 0)
        return;
    const long long limit = address_space_limit();
    if (limit < 0) {
        give_back();
        return;
    }
    long long room = limit - mapped_bytes() + held;
    long long heap_free = system_heap_free_bytes();
    // Short of room, what the program holds unused is given back first;
    // not again while nothing was taken or freed since (the interface asks
    // many small questions in a row).
    const bool changed = room_made < 0 || llabs(room - room_made) >= STEP_BYTES ||
                         llabs(heap_free - heap_free_made) >= STEP_BYTES;
    if (room - SLACK_BYTES < RESERVE_BYTES - heap_free && changed) {
        make_room();
        room_made = room = limit - mapped_bytes() + held;
        heap_free_made = heap_free = system_heap_free_bytes();
    }
    note_room(room + heap_free);
    const long long want = size_for(room, heap_free);
    if (want != held)
        hold(want);
}

void memory_reserve_lend()
{
    if (lends++ > 0)
        return;
    give_back();
    frame_limit = started ? address_space_limit() : -1;
    build_room_measured = false;
    build_room = 0;
}

void memory_reserve_lend_end()
{
    if (--lends == 0)
        memory_reserve_refill();
}

bool memory_reserve_lets_build(long long bytes)
{
    if (test_hook_fails())
        return false;
    // Outside a frame the reserve itself keeps the room back.
    if (lends == 0 || frame_limit < 0)
        return true;
    if (bytes > build_room && !(build_room_measured && !built_since_measured)) {
        build_room = frame_limit - mapped_bytes() + system_heap_free_bytes() - DRAW_ROOM_BYTES;
        build_room_measured = true;
        built_since_measured = false;
    }
    if (bytes > build_room)
        return false;
    build_room -= bytes;
    built_since_measured = true;
    return true;
}

void memory_reserve_note_undrawn(bool waiting) { undrawn_waiting = waiting; }

unsigned memory_room_generation() { return room_generation; }

bool memory_reserve_held() { return reserve != nullptr; }

size_t memory_reserve_held_bytes() { return (size_t)held; }

size_t memory_reserve_bytes() { return (size_t)RESERVE_BYTES; }

size_t memory_reserve_slack_bytes() { return (size_t)SLACK_BYTES; }
