// The counting allocator for model records and their strings, with the
// -debugmem checks (core/memory.cpp); the record pools it takes small blocks
// from (memory_pools.cpp, with chunks made ready ahead in memory_ready.cpp);
// the reserve kept for the GL driver (memory_reserve.cpp); scratch blocks
// (memory_scratch.cpp); small string and point helpers (memory_helpers.cpp).
#pragma once

#include <cstddef>
#include <new>

struct point3_t;

extern int debugmem;  // set once by -debugmem, before the first record is made

// A new block of size bytes. When the system has no memory for it (or the
// size is negative, a count that overflowed) it throws std::bad_alloc: the
// command under way ends with "out of memory" and the program goes on. It
// never answers null, except for size 0 under -debugmem.
void *myalloc(int size);
int myfree(void *block);
int get_total_mem();
int get_total_allocations();
void report_mem();

// Reports an allocation failure caught outside a command (an event handler,
// a timer, the start-up): prints "<where> ran out of memory", tells the
// views the model may have changed, puts "out of memory" on the status line
// and takes back the reserve.
void out_of_memory_report(const char *where);

// The reserve: under a limit on address space (ulimit -v, prlimit --as)
// only, room held aside for the software GL driver, a mapping that holds no
// memory. Under such a limit an allocation of the program fails with "out
// of memory" and the program goes on, but one of the driver ends it. The
// reserve is held between frames, so that every allocation of the program
// finds the room without it, and lent to each frame; what the system
// allocator's heap holds free, which the driver's next frame takes first,
// counts towards it. It is taken once the
// views' GL contexts exist (making them needs the room), and never so far
// that less than a small slack is left beside it for what the user does
// next. An allocation that fails gives it back, so that the failure can be
// reported; each command, and each frame, takes it back as far as the room
// allows. Without a limit nothing is held and every call here costs next to
// nothing.
//
// The views' contexts exist: from now on the reserve is kept.
void memory_reserve_start();
// Given back and no longer kept (the tests, which start without views).
void memory_reserve_stop();
// Taken back as far as the room allows, after giving back what the program
// holds unused; called once a command is over and once a failure has been
// reported.
void memory_reserve_refill();
// A frame begins and ends: the driver draws with the reserve's room, which
// is taken back when the outermost frame ends.
void memory_reserve_lend();
void memory_reserve_lend_end();
// Inside a frame, whether what it is about to build for GL (arrays, and
// the copies GL keeps of them), about `bytes`, leaves the driver room to
// draw; false: nothing is to be built. The room is measured once and then
// counted down, measured again only when a build outgrows what is left.
// The test hook of memory_fail_from counts it as an allocation.
bool memory_reserve_lets_build(long long bytes);
// The views have objects they left undrawn for want of room (true) or none
// (false): when room comes back they are all drawn again.
void memory_reserve_note_undrawn(bool waiting);
// Moves on each time room comes back (after a command or a frame that
// finds more than before), so that what was refused for want of it is tried
// again.
unsigned memory_room_generation();
bool memory_reserve_held();
size_t memory_reserve_held_bytes();
size_t memory_reserve_bytes();
size_t memory_reserve_slack_bytes();

// A function the platform calls (a Tk event handler, a timer, a Tcl
// command) made safe to hand it: out_of_memory_guard<fn>::call runs fn and
// reports an allocation failure instead of letting it unwind into C code;
// it then answers the result type's zero (TCL_OK for a Tcl command).
template <auto Fn>
struct out_of_memory_guard;
template <class R, class... A, R (*Fn)(A...)>
struct out_of_memory_guard<Fn> {
    static R call(A... args)
    {
        try {
            return Fn(args...);
        } catch (const std::bad_alloc &) {
            out_of_memory_report("an event handler");
            return R();
        }
    }
};

// Test hook: the n-th allocation from now (1: the next) and the count - 1
// after it fail as if the system had no memory; n = 0 switches it off.
// memory_failures answers how many have failed since the hook was set.
void memory_fail_from(long n, long count = 1);
long memory_failures();

// Blocks of up to 128 bytes (the model's records) come from pools of
// chunks, one size class per chunk. A chunk emptied by freeing its last
// block is kept for reuse while the kept chunks are no more than those in
// use, or than a floor of 16 MiB; past that it goes back to the system.
// On by default (off under AddressSanitizer unless ZORV_POOLS=1;
// ZORV_POOLS=0 turns them off). Blocks are freed where they came from
// whatever the setting is when they go.
// memory_pools_settle, once an operation is done (the model's settling
// points call it), gives back the kept chunks past a reserve of a sixteenth
// of those in use, or the floor, whichever is more.
void memory_pools_settle();
void memory_pools_set(bool on);
bool memory_pools_on();
// Gives back the pages of the pools' partly filled chunks that no block has
// used yet (a huge page is resident whole from its first touch), and the
// chunks made ready ahead: for the end of a large read, whose last chunks
// would otherwise hold up to 2 MiB unused each.
void memory_pools_release_tails();
// Chunks holding blocks, empty chunks kept, and fresh chunks made ready
// ahead by the pools' helper thread (for tests and benchmarks).
long memory_pool_chunks();
long memory_pool_kept_chunks();
long memory_pool_ready_chunks();
// Waits until the pools' helper threads have no chunk asked of them and none
// in the making, so that memory_pool_ready_chunks stands still until the next
// chunk is taken (for tests). Returns at once in a process without helpers.
void memory_pool_wait_helpers_idle();
// Chunks the pools have taken from the system since the process began
// (made ready ahead or mapped on the spot), not counting kept ones reused:
// the fresh memory an operation asked for, which costs the kernel's zeroing
// and, on a virtual machine, the host's backing of every page.
long memory_pool_fresh_chunks();
// The floor, in chunks of 2 MiB, kept whatever is in use (tests).
void memory_pool_set_keep_floor(long chunks);
long memory_pool_keep_floor();
// What a block of `size` bytes takes: a pool's slot, or a system block with
// its header.
long long memory_block_bytes(long long size);

// Blocks for the scratch tables and arrays of an operation over a whole
// model (a hash table, a number per vertex or per corner). From 32 MiB on a
// block is a mapping of its own in huge pages: the system allocator maps a
// block that big afresh every time, in small pages that each cost a fault
// on first touch (on a virtual machine 10 microseconds and more), where
// huge pages cost one per 2 MiB. Smaller blocks come from the system
// allocator, which gives a long-running program back pages it has touched
// already: mappings of their own for the arrays that each frame drawn
// builds made the running program slower, though a fresh process's first
// edit gained from them.
// `zeroed`: every byte is zero. Throws std::bad_alloc when the system has no
// memory; a block goes back through scratch_block_free with its size.
void *scratch_block_new(size_t bytes, bool zeroed);
void scratch_block_free(void *block, size_t bytes);
// Bytes of the scratch blocks live now that are mappings of their own (for
// benchmarks: the rest is in the system allocator's count).
long long memory_scratch_mapped_bytes();

char *string_set_value(char **slot, const char *value);
char *string_append_string(char **slot, const char *tail);
char *string_get_suffix(char *name);

void printp(const point3_t *p);
void calc_size(const point3_t *a, const point3_t *b, point3_t *out);
point3_t *calc_centre(const point3_t *a, const point3_t *b, point3_t *out);
