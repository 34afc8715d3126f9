// The exact-position vertex map against a plain ordered map doing the same
// adds and removals: removals inside probe runs must not lose other entries.
#include <gtest/gtest.h>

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
