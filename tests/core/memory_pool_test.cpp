// The pools behind the counting allocator: record-sized blocks are usable
// and distinct, freeing them gives their chunks back, switching the pools
// off or on never strands a live block, and under AddressSanitizer a freed
// slot stays poisoned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/types.h"

namespace {

// Runs a test with the pools on (under AddressSanitizer they are off by
// default) and puts the setting back.
struct pools_on {
    bool was = memory_pools_on();
    pools_on() { memory_pools_set(true); }
    ~pools_on() { memory_pools_set(was); }
};

TEST(MemoryPool, RecordSizedBlocksAreDistinctAlignedAndKeepTheirBytes)
{
    pools_on on;
    const int sizes[] = {1, 8, (int)sizeof(listitem), 20, (int)sizeof(svertex_t), (int)sizeof(vertex_t),
                         (int)sizeof(surface_t), 127, 128};
    std::vector<std::pair<unsigned char *, int>> blocks;
    int start = get_total_allocations();
    for (int round = 0; round < 50; round++)
        for (int size : sizes) {
            unsigned char *p = static_cast<unsigned char *>(myalloc(size));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
            memset(p, (int)(blocks.size() & 0xff), (size_t)size);
            blocks.push_back({p, size});
        }
    EXPECT_EQ(get_total_allocations(), start + (int)blocks.size());
    for (size_t i = 0; i < blocks.size(); i++)
        for (int k = 0; k < blocks[i].second; k++)
            ASSERT_EQ(blocks[i].first[k], (unsigned char)(i & 0xff)) << "block " << i << " byte " << k;
    for (auto &b : blocks)
        EXPECT_EQ(myfree(b.first), 1);
    EXPECT_EQ(get_total_allocations(), start);
}

TEST(MemoryPool, FreeingEveryBlockGivesTheChunksBack)
{
    pools_on on;
    const long before = memory_pool_chunks();
    std::vector<void *> blocks;
    for (int i = 0; i < 300000; i++)  // several chunks of surface-sized blocks
        blocks.push_back(myalloc((int)sizeof(surface_t)));
    const long held = memory_pool_chunks();
    EXPECT_GE(held, before + 5);
    // Freed out of order, as a model's records are.
    for (size_t i = 0; i < blocks.size(); i += 2)
        myfree(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2)
        myfree(blocks[i]);
    // One empty chunk per size is kept for the next records.
    EXPECT_LE(memory_pool_chunks(), before + 1);
    // And the memory is used again.
    for (void *&b : blocks)
        b = myalloc((int)sizeof(surface_t));
    EXPECT_LE(memory_pool_chunks(), held);
    for (void *b : blocks)
        myfree(b);
}

TEST(MemoryPool, BlocksGoBackWhereTheyCameFromWhateverTheSetting)
{
    bool was = memory_pools_on();
    memory_pools_set(true);
    void *pooled = myalloc(24);
    memory_pools_set(false);
    void *system = myalloc(24);
    EXPECT_EQ(myfree(pooled), 1);
    memory_pools_set(true);
    EXPECT_EQ(myfree(system), 1);
    memory_pools_set(was);
}

TEST(MemoryPool, LargeBlocksComeFromTheSystem)
{
    pools_on on;
    const long before = memory_pool_chunks();
    std::vector<void *> blocks;
    for (int i = 0; i < 100; i++)
        blocks.push_back(myalloc(129));
    EXPECT_EQ(memory_pool_chunks(), before);
    for (void *b : blocks)
        myfree(b);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(MemoryPoolDeathTest, ReadingAFreedSlotIsCaught)
{
    pools_on on;
    EXPECT_DEATH(
        {
            int *p = static_cast<int *>(myalloc((int)sizeof(vertex_t)));
            myfree(p);
            volatile int x = *p;
            (void)x;
        },
        "use-after-poison");
}

TEST(MemoryPoolDeathTest, FreeingASlotTwiceIsCaught)
{
    pools_on on;
    EXPECT_DEATH(
        {
            void *p = myalloc((int)sizeof(surface_t));
            myfree(p);
            myfree(p);
        },
        "freed twice");
}
#endif

}  // namespace
