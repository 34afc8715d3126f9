// The system allocator's policy: what the program frees is kept while it
// works and given back once it is at rest.
#pragma once

// The system allocator keeps what a frame or an edit frees for the next
// one: the software GL takes and frees large blocks at every frame of a big
// model, and memory fresh from the system costs more to touch again (about a
// millisecond a megabyte on a virtual machine) than the work it holds. Up to
// 256 MiB freed at the top of the heap stay; blocks of up to 32 MiB come
// from the heap instead of a mapping of their own. Under a limit on
// address space, where room counts more than time, big blocks are mappings
// given back when freed and the threads share two arenas rather than one
// each. Called first thing by the program, and by the benchmarks that draw,
// so that they draw as it does.
void keep_freed_memory();

// Once the views have been idle a while: when the system allocator holds
// free more than a sixteenth of what it has in use (or 16 MiB, whichever is
// more), it gives the pages of its free blocks back to the system, keeping
// that reserve at the top of its heap for the next edit. Answers whether it
// gave back.
bool system_heap_rest();
// The reserve a rest keeps: a sixteenth of the bytes in use, at least 16 MiB.
long long system_heap_reserve_bytes();
// Bytes the system allocator holds free, given back or not, and in use.
long long system_heap_free_bytes();
long long system_heap_used_bytes();
