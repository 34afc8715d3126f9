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

// Blocks of several sizes below the size that gets a mapping of its own, the
// reserve and 32 MiB of them, touched and freed with one block kept after
// them: the allocator holds them, then a rest gives back all but the reserve.
TEST(SystemHeap, freed_blocks_stay_while_working_and_go_back_at_rest)
{
    if (under_sanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own freed blocks";
    keep_freed_memory();
    const size_t blocks_of[] = {1 << 20, 256 << 10, 8 << 20};
    for (size_t block : blocks_of) {
        const long long over = 32LL << 20;
        const size_t count = (size_t)((system_heap_reserve_bytes() + over) / (long long)block + 1);
        std::vector<char *> blocks;
        for (size_t i = 0; i < count; i++) {
            blocks.push_back(static_cast<char *>(malloc(block)));
            memset(blocks.back(), 1, block);
        }
        char *after = static_cast<char *>(malloc(4096));
        memset(after, 1, 4096);
        const long long freed = (long long)(block * count);
        for (char *b : blocks)
            free(b);
        const long long held = resident_bytes();
        EXPECT_GE(system_heap_free_bytes(), freed) << block;
        EXPECT_TRUE(system_heap_rest()) << block;
        EXPECT_GE(held - resident_bytes(), over * 3 / 4) << block;
        free(after);
    }
}
