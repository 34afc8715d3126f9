// The exact-position vertex map against a plain ordered map doing the same
// adds and removals: removals inside probe runs must not lose other entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "core/vertex.h"
#include "core/vertex_map.h"

TEST(VertexMap, AddsAndRemovalsMatchAPlainMap)
{
    std::mt19937 rng(11);
    std::vector<vertex_t *> vertices;
    for (int i = 0; i < 3000; i++)
        vertices.push_back(new_vertex_set((float)(rng() % 20), (float)(rng() % 20), (float)(rng() % 3)));
    using position = std::tuple<float, float, float>;
    std::map<position, vertex_t *> expected;
    vertex_map map;
    for (int step = 0; step < 20000; step++) {
        vertex_t *v = vertices[rng() % vertices.size()];
        position at{v->x, v->y, v->z};
        switch (rng() % 3) {
        case 0:
            map.add_tail(v);
            expected.emplace(at, v);
            break;
        case 1:
            map.add_head(v);
            expected[at] = v;
            break;
        default:
            map.remove(v);
            if (expected.count(at) && expected[at] == v)
                expected.erase(at);
        }
    }
    ASSERT_EQ(map.size(), expected.size());
    for (int x = 0; x < 20; x++)
        for (int y = 0; y < 20; y++)
            for (int z = 0; z < 3; z++) {
                auto found = expected.find(position{(float)x, (float)y, (float)z});
                EXPECT_EQ(map.find((float)x, (float)y, (float)z), found == expected.end() ? nullptr : found->second);
            }
    EXPECT_EQ(map.find(-0.0f, 0.0f, 0.0f), map.find(0.0f, 0.0f, 0.0f));
    for (vertex_t *v : vertices)
        vertex_free(v);
}

// The first point at each position against a scan from the head, over lists
// short and long enough to be split into many parts: -0 and 0 are one
// position, a point with a NaN is the first of its own.
TEST(VertexMap, PointsMergeAsAScanFromTheHeadFindsThem)
{
    const float values[] = {0.0f, -0.0f, 1.0f, 2.5f, 1e-45f, -7.0f, 3e38f};
    std::mt19937 rng(5);
    for (size_t n : {0, 1, 2, 40, 3000, 30000}) {
        std::vector<float> xyz;
        for (size_t i = 0; i < 3 * n; i++)
            // NaN seldom, so that most points have a position.
            xyz.push_back(rng() % 50 == 0 ? NAN : values[rng() % 7]);
        std::vector<uint32_t> first;
        points_first_at_position(xyz.data(), n, &first);
        ASSERT_EQ(first.size(), n);
        auto same = [&](size_t a, size_t b) {
            for (int k = 0; k < 3; k++)
                if (!(xyz[3 * a + k] == xyz[3 * b + k]))
                    return false;
            return true;
        };
        for (size_t i = 0; i < n; i++) {
            size_t want = 0;
            while (want < i && !same(want, i))
                want++;
            ASSERT_EQ(first[i], want) << "point " << i << " of " << n;
        }
    }
}
