// What the files of the counting allocator share among themselves (the
// allocator, the record pools, the helpers that make chunks ready ahead, the
// scratch blocks); the rest of the program uses core/memory.h.
#pragma once

#include <cstddef>
#include <cstdint>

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

namespace memory_internal {

constexpr uintptr_t CHUNK_SIZE = (uintptr_t)2 << 20;
constexpr int POOL_MAX_SIZE = 128;  // larger blocks come from the system

// A fresh zeroed mapping of `size` bytes (a multiple of 2 MiB) that starts
// on a 2 MiB boundary, so that it can be made of huge pages; null when the
// system has no memory for it.
void *map_huge_aligned(size_t size);

// The record pools, for the allocator.
struct pool_chunk;
bool pools_on();
// The chunk a block is a slot of, or null when it is not one of the pools'.
pool_chunk *pool_chunk_of(const void *block);
// A slot of the class (size / 8), or null when the system has no chunk for it.
void *pool_alloc(int cls);
void pool_free(pool_chunk *c, void *slot);

// Chunks made ready ahead by helper threads, for the pools.
// A resident chunk the helpers made ahead, or null; asks them for the next.
void *ready_take();
// Gives back the chunks made ahead (and those being made).
void ready_release();
// Gives back the rest of the address space the helpers mapped for chunks
// still to make.
void ready_release_ranges();
// Gives back every empty chunk kept for reuse.
void pools_release_kept();

// The reserve (memory_reserve.cpp). report_room_take_first keeps a little
// memory aside for reporting a failure, from the first allocation on;
// reserve_give_back gives that and the reserve back when an allocation
// fails, before the failure is reported.
void report_room_take_first();
void reserve_give_back();
// Whether the test hook of memory_fail_from fails this allocation.
bool test_hook_fails();

}  // namespace memory_internal
