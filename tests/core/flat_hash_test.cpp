// The flat hash table against a plain map doing the same inserts and
// erasures, with keys that spread and keys that pile up at the table's end,
// and the exact-position key's rule for -0.0 and NaN.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <random>
#include <vector>

#include "core/flat_hash.h"
#include "core/scratch_vector.h"

namespace {

// Keys numbered from 1; 0 is the empty slot.
struct spread_key {
    uint32_t id;
    bool empty() const { return id == 0; }
    bool operator==(const spread_key &o) const { return id == o.id; }
    size_t hash() const { return (size_t)(id * 0x9E3779B97F4A7C15ull >> 17); }
};
// Every key's home is one of the four last or four first slots, so probe
// runs are long and wrap around from the last slot to the first, across
// homes on both sides.
struct piled_key {
    uint32_t id;
    bool empty() const { return id == 0; }
    bool operator==(const piled_key &o) const { return id == o.id; }
    size_t hash() const { return (size_t)(id % 8) - 4; }
};

template <class Key>
void check_against_map(uint32_t ids, int steps, unsigned seed)
{
    std::mt19937 rng(seed);
    flat_hash<Key, int> table;
    std::map<uint32_t, int> expected;
    for (int step = 0; step < steps; step++) {
        const uint32_t id = 1 + rng() % ids;
        if (rng() % 3) {
            bool added = false;
            int *at = table.insert(Key{id}, step, &added);
            EXPECT_EQ(added, expected.emplace(id, step).second);
            EXPECT_EQ(*at, expected[id]) << "an entry already in keeps its value";
        } else {
            table.erase(Key{id});
            expected.erase(id);
        }
    }
    ASSERT_EQ(table.size(), expected.size());
    for (uint32_t id = 1; id <= ids; id++) {
        auto want = expected.find(id);
        const int *got = table.find(Key{id});
        if (want == expected.end()) {
            EXPECT_EQ(got, nullptr) << id;
        } else {
            ASSERT_NE(got, nullptr) << id;
            EXPECT_EQ(*got, want->second) << id;
        }
    }
}

}  // namespace

TEST(FlatHash, InsertsAndErasuresMatchAPlainMap)
{
    // Few ids: the table stays small and erasures hit full runs; many ids:
    // it grows through several doublings with entries in it.
    check_against_map<spread_key>(50, 5000, 1);
    check_against_map<spread_key>(40000, 100000, 2);
    check_against_map<piled_key>(50, 5000, 3);
    check_against_map<piled_key>(600, 5000, 4);
}

// From 32 MiB on a table's block is a mapping of its own: growing from the
// system allocator's block into one and from one into a larger one keeps
// every entry. Wide values reach that size with few entries.
TEST(FlatHash, ATableGrowingIntoMappingsOfItsOwnKeepsItsEntries)
{
    struct wide {
        uint32_t id, rest[31];
    };
    flat_hash<spread_key, wide> table;
    const uint32_t n = 300000;  // 2^20 slots of 132 bytes at the end
    for (uint32_t id = 1; id <= n; id++) {
        bool added = false;
        wide w{};
        w.id = id;
        w.rest[30] = ~id;
        table.insert(spread_key{id}, w, &added);
        ASSERT_TRUE(added) << id;
    }
    for (uint32_t id = 1; id <= n; id += 2)
        table.erase(spread_key{id});
    EXPECT_EQ(table.size(), (size_t)n / 2);
    size_t wrong = 0;
    for (uint32_t id = 1; id <= n; id++) {
        const wide *w = table.find(spread_key{id});
        wrong += id % 2 ? w != nullptr : (!w || w->id != id || w->rest[30] != ~id);
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(FlatHash, ReservedRoomTakesTheEntriesWithoutMovingThem)
{
    flat_hash<spread_key, int> table(1000);
    bool added = false;
    const int *first = table.insert(spread_key{1}, 7, &added);
    for (uint32_t id = 2; id <= 1000; id++)
        table.insert(spread_key{id}, 0, &added);
    EXPECT_EQ(table.find(spread_key{1}), first);
    EXPECT_EQ(*first, 7);
}

TEST(FlatHash, ClearedOrMovedFromTablesAreEmptyAndFillAgain)
{
    flat_hash<spread_key, int> table;
    EXPECT_EQ(table.find(spread_key{1}), nullptr) << "a table that never had an entry";
    table.erase(spread_key{1});
    bool added = false;
    for (uint32_t id = 1; id <= 100; id++)
        table.insert(spread_key{id}, (int)id, &added);

    flat_hash<spread_key, int> moved(std::move(table));
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(*moved.find(spread_key{100}), 100);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(spread_key{100}), nullptr);
    table.insert(spread_key{5}, 50, &added);
    EXPECT_EQ(*table.find(spread_key{5}), 50);

    // Filled again past its first size, so that it grows within the block
    // it kept.
    moved.clear();
    EXPECT_EQ(moved.size(), 0u);
    for (uint32_t id = 1; id <= 100; id++)
        EXPECT_EQ(moved.find(spread_key{id}), nullptr) << id;
    for (uint32_t id = 51; id <= 150; id++) {
        moved.insert(spread_key{id}, -(int)id, &added);
        EXPECT_TRUE(added) << id;
    }
    EXPECT_EQ(moved.size(), 100u);
    for (uint32_t id = 1; id <= 150; id++) {
        const int *got = moved.find(spread_key{id});
        if (id <= 50)
            EXPECT_EQ(got, nullptr) << id;
        else if (got)
            EXPECT_EQ(*got, -(int)id) << id;
        else
            ADD_FAILURE() << id << " lost";
    }
}

TEST(PositionKey, NegativeZeroIsZeroAndNaNIsNoKey)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct point {
        float x, y, z;
    };
    struct {
        point a, b;
        bool same;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, true},
        {{1.0f, 0.0f, 2.0f}, {1.0f, -0.0f, 2.0f}, true},
        {{1.0f, 2.0f, -0.0f}, {1.0f, 2.0f, 0.0f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, std::nextafter(3.0f, 4.0f)}, false},
        {{1.0f, 2.0f, 3.0f}, {2.0f, 1.0f, 3.0f}, false},
        {{FLT_MIN / 4, 0.0f, 0.0f}, {-FLT_MIN / 4, 0.0f, 0.0f}, false},
        {{inf, 0.0f, 0.0f}, {-inf, 0.0f, 0.0f}, false},
    };
    for (const auto &c : cases) {
        position_key ka, kb;
        ASSERT_TRUE(position_key::make(c.a.x, c.a.y, c.a.z, &ka));
        ASSERT_TRUE(position_key::make(c.b.x, c.b.y, c.b.z, &kb));
        EXPECT_FALSE(ka.empty()) << "a real position is never the empty slot";
        EXPECT_EQ(ka == kb, c.same) << c.a.x << " " << c.a.y << " " << c.a.z;
        if (c.same) {
            EXPECT_EQ(ka.hash(), kb.hash());
        }
    }
    const point no_keys[] = {{nan, 0.0f, 0.0f}, {0.0f, nan, 0.0f}, {0.0f, 0.0f, -nan}};
    for (const point &p : no_keys) {
        position_key k;
        EXPECT_FALSE(position_key::make(p.x, p.y, p.z, &k));
    }
}

TEST(PointerSet, InsertsMatchAPlainSetWithNullAmongThem)
{
    std::mt19937 rng(7);
    std::vector<int> records(5000);
    pointer_set set;
    std::set<const void *> expected;
    for (int step = 0; step < 20000; step++) {
        const size_t i = rng() % (records.size() + 1);
        const void *p = i == records.size() ? nullptr : &records[i];
        EXPECT_EQ(set.insert(p), expected.insert(p).second);
    }
    EXPECT_EQ(set.size(), expected.size());
    for (size_t i = 0; i <= records.size(); i++) {
        const void *p = i == records.size() ? nullptr : &records[i];
        EXPECT_EQ(set.contains(p), expected.count(p) > 0) << i;
    }
    EXPECT_FALSE(pointer_set().contains(nullptr));
}

TEST(ScratchBlocks, ZeroedOnesAreZeroAndEveryOneIsOursUpToTheEnd)
{
    const size_t mib = (size_t)1 << 20;
    // Around the size from which a block is a mapping of its own.
    const size_t sizes[] = {1, 4096, 32 * mib - 1, 32 * mib, 32 * mib + 1, 37 * mib + 3};
    std::vector<std::pair<unsigned char *, size_t>> blocks;
    for (bool zeroed : {true, false})
        for (size_t n : sizes) {
            auto *b = static_cast<unsigned char *>(scratch_block_new(n, zeroed));
            ASSERT_NE(b, nullptr) << n;
            if (zeroed) {
                size_t nonzero = 0;
                for (size_t i = 0; i < n; i++)
                    nonzero += b[i] != 0;
                EXPECT_EQ(nonzero, 0u) << n;
            }
            memset(b, (int)(n & 0xff) | 1, n);
            blocks.emplace_back(b, n);
        }
    // No block overlaps another: each still holds what was written into it.
    for (auto &[b, n] : blocks) {
        EXPECT_EQ(b[0], (unsigned char)((n & 0xff) | 1)) << n;
        EXPECT_EQ(b[n - 1], (unsigned char)((n & 0xff) | 1)) << n;
        scratch_block_free(b, n);
    }
    scratch_block_free(nullptr, 40 * mib);
}

TEST(ScratchBlocks, AScratchVectorGrowsThroughMappedBlocksAndKeepsItsValues)
{
    // Doubling from a few entries to 64 MiB moves the values from the
    // system allocator's blocks into mappings of their own and from one
    // mapping to the next.
    scratch_vector<uint64_t> v;
    for (uint64_t i = 0; i < ((uint64_t)1 << 23); i++)
        v.push_back(i * 2654435761u);
    scratch_vector<uint64_t> moved(std::move(v));
    size_t wrong = 0;
    for (uint64_t i = 0; i < moved.size(); i++)
        wrong += moved[i] != i * 2654435761u;
    EXPECT_EQ(moved.size(), (size_t)1 << 23);
    EXPECT_EQ(wrong, 0u);
    moved.resize(3);
    moved.shrink_to_fit();
    EXPECT_EQ(moved[2], (uint64_t)2 * 2654435761u);
}

#if !defined(__SANITIZE_ADDRESS__)
// (AddressSanitizer stops the program at such a size instead of answering
// null.)
TEST(ScratchBlocks, ASizeNoSystemHasIsRefused)
{
    EXPECT_THROW(scratch_block_new(SIZE_MAX - 4096, true), std::bad_alloc);
    EXPECT_THROW(scratch_block_new((size_t)1 << 62, false), std::bad_alloc);
}
#endif
