// The system allocator keeps what the program frees while it works, and
// gives it back once the program rests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/system_heap.h"

namespace {

long long resident_bytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return (long long)resident * sysconf(_SC_PAGESIZE);
}

bool under_sanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace

// Blocks of several sizes below the size that gets a mapping of its own,
// touched and freed with one block kept after them (so they are not at the
// top of the heap): they stay resident, then a rest gives most back.
TEST(SystemHeap, freed_blocks_stay_while_working_and_go_back_at_rest)
{
    if (under_sanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own freed blocks";
    keep_freed_memory();
    const struct {
        size_t block, count;
    } cases[] = {{1 << 20, 40}, {256 << 10, 160}, {8 << 20, 5}};
    for (const auto &c : cases) {
        std::vector<char *> blocks;
        for (size_t i = 0; i < c.count; i++) {
            blocks.push_back(static_cast<char *>(malloc(c.block)));
            memset(blocks.back(), 1, c.block);
        }
        char *after = static_cast<char *>(malloc(4096));
        memset(after, 1, 4096);
        const long long freed = (long long)(c.block * c.count);
        for (char *b : blocks)
            free(b);
        const long long held = resident_bytes();
        EXPECT_GE(system_heap_free_bytes(), freed) << c.block;
        EXPECT_TRUE(system_heap_rest()) << c.block;
        EXPECT_GE(held - resident_bytes(), freed * 3 / 4) << c.block;
        free(after);
    }
}
