// The tests' system heap hook fails every way of taking memory from the
// system heap, on every thread, and only while it lives: a free path that
// took a malloc'd scratch array would otherwise pass the tests that say
// freeing needs no memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "support/system_heap_hook.h"

namespace {

// Called through pointers the compiler cannot see through, so that no
// allocation is folded away.
void *(*volatile c_malloc)(size_t) = malloc;
void *(*volatile c_calloc)(size_t, size_t) = calloc;
void *(*volatile c_realloc)(void *, size_t) = realloc;
void *(*volatile c_aligned_alloc)(size_t, size_t) = aligned_alloc;
int (*volatile c_posix_memalign)(void **, size_t, size_t) = posix_memalign;
char *(*volatile c_strdup)(const char *) = strdup;
void *(*volatile cxx_new)(size_t) = ::operator new;
void *(*volatile cxx_new_nothrow)(size_t, const std::nothrow_t &) noexcept = ::operator new;

struct way {
    const char *name;
    bool c_library;          // left to a sanitizer's allocator where there is one
    void *(*take)();         // a block, or null
    void (*give_back)(void *);
};

void c_free(void *p) { free(p); }
void cxx_delete(void *p) { ::operator delete(p); }

const way ways[] = {
    {"malloc", true, [] { return c_malloc(64); }, c_free},
    {"calloc", true, [] { return c_calloc(8, 8); }, c_free},
    {"realloc of no block", true, [] { return c_realloc(nullptr, 64); }, c_free},
    {"aligned_alloc", true, [] { return c_aligned_alloc(64, 128); }, c_free},
    {"posix_memalign", true,
     [] {
         void *p = nullptr;
         return c_posix_memalign(&p, 64, 128) == 0 ? p : nullptr;
     },
     c_free},
    {"strdup, within the C library", true, [] { return static_cast<void *>(c_strdup("a scratch name")); }, c_free},
    {"operator new", false,
     []() -> void * {
         try {
             return cxx_new(64);
         } catch (const std::bad_alloc &) {
             return nullptr;
         }
     },
     cxx_delete},
    {"operator new, nothrow", false, [] { return cxx_new_nothrow(64, std::nothrow); }, cxx_delete},
};
constexpr size_t WAYS = sizeof ways / sizeof ways[0];

bool hooked(const way &w) { return system_heap_hook_sees_malloc || !w.c_library; }

// Each way once; what it gave goes back at once. Allocates nothing else.
void take_each(bool given[WAYS])
{
    for (size_t i = 0; i < WAYS; i++) {
        void *p = ways[i].take();
        given[i] = p != nullptr;
        if (p)
            ways[i].give_back(p);
    }
}

}  // namespace

TEST(SystemHeapHook, EveryWayOfTakingMemoryFailsOnEveryThreadWhileTheHeapRunsOut)
{
    bool here[WAYS], beside[WAYS], after[WAYS];
    // Started before the heap runs out: starting a thread takes memory.
    std::atomic<bool> go{false};
    std::thread other([&] {
        while (!go.load())
            std::this_thread::yield();
        take_each(beside);
    });
    // A block that cannot grow stays as it was.
    char *block = static_cast<char *>(malloc(16));
    ASSERT_NE(block, nullptr);
    strcpy(block, "kept");
    void *grown;
    {
        system_heap_runs_out nothing_left(true);
        take_each(here);
        go = true;
        other.join();
        grown = c_realloc(block, 1 << 20);
    }
    take_each(after);
    for (size_t i = 0; i < WAYS; i++) {
        SCOPED_TRACE(ways[i].name);
        EXPECT_TRUE(after[i]);
        if (!hooked(ways[i]))
            continue;
        EXPECT_FALSE(here[i]);
        EXPECT_FALSE(beside[i]) << "on another thread";
    }
    if (system_heap_hook_sees_malloc) {
        EXPECT_EQ(grown, nullptr);
        EXPECT_STREQ(block, "kept");
        free(block);
    } else {
        free(grown ? grown : block);
    }
}
