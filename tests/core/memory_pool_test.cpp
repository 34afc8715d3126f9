// The pools behind the counting allocator: record-sized blocks are usable
// and distinct, emptied chunks are kept for reuse within a cap and go back
// to the system past it (and, once an operation is done, past a reserve),
// switching the pools off or on never strands a live block, and under
// AddressSanitizer a freed slot stays poisoned.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Surface-sized blocks filling about `chunks` chunks.
std::vector<void *> fill_chunks(int chunks)
{
    const int per_chunk = (2 << 20) / (int)sizeof(surface_t);
    std::vector<void *> blocks;
    for (int i = 0; i < chunks * per_chunk; i++)
        blocks.push_back(myalloc((int)sizeof(surface_t)));
    return blocks;
}

// Freed out of order, as a model's records are.
void free_blocks(std::vector<void *> &blocks)
{
    for (size_t i = 0; i < blocks.size(); i += 2)
        myfree(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2)
        myfree(blocks[i]);
    blocks.clear();
}

// Sets the floor of kept chunks and puts the usual one back.
struct keep_floor {
    explicit keep_floor(long chunks) { memory_pool_set_keep_floor(chunks); }
    ~keep_floor() { memory_pool_set_keep_floor(8); }
};

long chunks_held() { return memory_pool_chunks() + memory_pool_kept_chunks(); }

// The fresh chunks counted are those the pools hold beyond what they held
// before, as long as nothing went back to the system meanwhile.
TEST(MemoryPool, ChunksFreedBesideALiveModelServeTheNextRecords)
{
    pools_on on;
    keep_floor floor(0);
    const long held_before = chunks_held();
    const long fresh_before = memory_pool_fresh_chunks();
    std::vector<void *> model = fill_chunks(6);
    std::vector<void *> edit = fill_chunks(5);
    const long held = chunks_held();
    EXPECT_EQ(memory_pool_fresh_chunks() - fresh_before, held - held_before);
    free_blocks(edit);
    EXPECT_GE(memory_pool_kept_chunks(), 4);
    // The same records again take the kept chunks: nothing new is mapped.
    const long fresh = memory_pool_fresh_chunks();
    edit = fill_chunks(5);
    EXPECT_LE(chunks_held(), held);
    EXPECT_EQ(memory_pool_fresh_chunks(), fresh);
    free_blocks(edit);
    free_blocks(model);
}

// What stays kept after freeing `freed` chunks' worth beside `live` chunks'
// worth still in use: never more than is in use, or than the floor.
TEST(MemoryPool, KeptChunksAreCappedByWhatIsInUseOrTheFloor)
{
    pools_on on;
    struct {
        long floor;
        int live, freed;
    } cases[] = {
        {0, 0, 6},  // the whole model freed: everything goes back
        {0, 2, 8},  // more freed than stays: only as much as stays is kept
        {3, 0, 6},  // the floor is kept with nothing in use
        {3, 6, 4},  // less freed than stays: all of it is kept
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor << ", live " << c.live << ", freed " << c.freed);
        keep_floor nothing_from_before(0);
        memory_pool_set_keep_floor(c.floor);
        std::vector<void *> live = fill_chunks(c.live);
        std::vector<void *> freed = fill_chunks(c.freed);
        free_blocks(freed);
        const long limit = std::max(c.floor, memory_pool_chunks());
        EXPECT_LE(memory_pool_kept_chunks(), limit);
        EXPECT_GE(memory_pool_kept_chunks(), std::min<long>(limit, c.freed) - 1);
        free_blocks(live);
        EXPECT_LE(memory_pool_kept_chunks(), std::max(c.floor, memory_pool_chunks()));
    }
}

// Whether the helpers, once done with what they were asked, made a chunk
// ahead.
bool made_ready()
{
    memory_pool_wait_helpers_idle();
    return memory_pool_ready_chunks() > 0;
}

// Each block of `blocks` filled with a byte of its own.
void mark(const std::vector<void *> &blocks)
{
    for (size_t i = 0; i < blocks.size(); i++)
        memset(blocks[i], (int)(i & 0xff), sizeof(surface_t));
}

bool marked(const std::vector<void *> &blocks)
{
    for (size_t i = 0; i < blocks.size(); i++)
        for (size_t k = 0; k < sizeof(surface_t); k++)
            if (static_cast<unsigned char *>(blocks[i])[k] != (unsigned char)(i & 0xff))
                return false;
    return true;
}

// Once an operation is done, what it freed goes back but for a reserve: a
// sixteenth of the chunks in use, or the floor, whichever is more. The
// chunks given back are unmapped, not just counted out: the next records
// take fresh ones and every live block keeps its bytes.
TEST(MemoryPool, SettlingGivesBackAllButABoundedReserve)
{
    pools_on on;
    struct {
        long floor;
        int live, freed;
        long reserve;  // at most this many kept once settled
    } cases[] = {
        {0, 0, 6, 0},    // nothing in use: nothing kept
        {0, 2, 8, 0},    // a small model after a large edit's undo
        {3, 2, 8, 3},    // the floor stays
        {0, 40, 12, 2},  // a large model keeps a sixteenth of it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor << ", live " << c.live << ", freed " << c.freed);
        keep_floor nothing_from_before(0);
        memory_pool_set_keep_floor(c.floor);
        std::vector<void *> live = fill_chunks(c.live);
        mark(live);
        std::vector<void *> freed = fill_chunks(c.freed);
        free_blocks(freed);
        const long kept_before = memory_pool_kept_chunks();
        memory_pools_settle();
        EXPECT_LE(memory_pool_kept_chunks(), c.reserve);
        EXPECT_GE(memory_pool_kept_chunks(), std::min(kept_before, c.reserve));
        // Settling again with nothing freed changes nothing.
        const long kept = memory_pool_kept_chunks();
        memory_pools_settle();
        EXPECT_EQ(memory_pool_kept_chunks(), kept);
        std::vector<void *> again = fill_chunks(c.freed);
        mark(again);
        EXPECT_TRUE(marked(live));
        free_blocks(again);
        free_blocks(live);
    }
    memory_pools_settle();
}

// Records filling chunk after chunk get the next chunks made ready ahead;
// the blocks they hand out are whole, giving back the tails gives the ready
// ones back, and a child made by fork (no helper thread of its own yet)
// makes its own instead of waiting on its parent's.
TEST(MemoryPool, ChunksAreMadeReadyAheadAndGivenBack)
{
    pools_on on;
    keep_floor floor(0);
    memory_pools_release_tails();
    EXPECT_EQ(memory_pool_ready_chunks(), 0);
    std::vector<void *> model = fill_chunks(3);
    EXPECT_TRUE(made_ready());
    std::vector<void *> more = fill_chunks(6);
    model.insert(model.end(), more.begin(), more.end());
    mark(model);
    EXPECT_TRUE(marked(model));
    memory_pools_release_tails();
    EXPECT_EQ(memory_pool_ready_chunks(), 0);

    const pid_t child = fork();
    if (child == 0) {
        std::vector<void *> own = fill_chunks(6);
        mark(own);
        const bool whole = marked(own) && marked(model) && made_ready();
        _exit(whole ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(marked(model));
    free_blocks(model);
    memory_pools_release_tails();
}

// Records growing fast keep the helpers making chunks side by side. Giving
// the chunks back while some are still being made keeps none of those:
// nothing is ready until the records grow again. Every block handed out,
// before and after, is whole and its own.
TEST(MemoryPool, ChunksBeingMadeWhenGivenBackAreNotKept)
{
    pools_on on;
    keep_floor floor(0);
    for (int round = 0; round < 16; round++) {
        std::vector<void *> model = fill_chunks(6);
        memory_pools_release_tails();
        EXPECT_EQ(memory_pool_ready_chunks(), 0);
        memory_pool_wait_helpers_idle();
        EXPECT_EQ(memory_pool_ready_chunks(), 0) << "round " << round;
        mark(model);
        EXPECT_TRUE(marked(model));
        free_blocks(model);
    }
    memory_pools_release_tails();
}

// Giving back the unused pages of partly filled chunks leaves every live
// block as it was, and the blocks handed out after it are whole.
TEST(MemoryPool, ReleasingTheUnusedTailsKeepsEveryBlock)
{
    pools_on on;
    std::vector<unsigned char *> blocks;
    auto fill = [&](int count) {
        for (int i = 0; i < count; i++) {
            auto *p = static_cast<unsigned char *>(myalloc((int)sizeof(svertex_t)));
            memset(p, (int)(blocks.size() & 0xff), sizeof(svertex_t));
            blocks.push_back(p);
        }
    };
    // A chunk and a half: the second is partly filled, with a huge page
    // where the system gives one.
    fill(3 * (1 << 20) / (int)sizeof(svertex_t));
    memory_pools_release_tails();
    fill(100000);
    memory_pools_release_tails();
    memory_pools_release_tails();
    fill(1000);
    for (size_t i = 0; i < blocks.size(); i++)
        for (size_t k = 0; k < sizeof(svertex_t); k++)
            ASSERT_EQ(blocks[i][k], (unsigned char)(i & 0xff)) << "block " << i << " byte " << k;
    for (unsigned char *p : blocks)
        myfree(p);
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
