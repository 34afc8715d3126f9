// The distinct edges of an object's drawing, against the rule they follow
// taken literally (each vertex pair once, as the first surface that has it
// runs it, grouped by that surface's material; a border where no other
// surface has the pair, or where the first is a line), on mixed small
// objects; and the work of making them, which follows the corners however
// often the surfaces repeat a pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "view/gl/mesh_arrays.h"

namespace {

struct objects {
    std::vector<object_t *> made;
    ~objects()
    {
        for (object_t *obj : made)
            object_delete(obj);
    }
    object_t *with_points(int count)
    {
        object_t *obj = new_object(OBJECT_POLY);
        listitem *tail = nullptr;
        for (int i = 0; i < count; i++) {
            point3_t p = {(float)(i % 7), (float)(i / 7), (float)(i % 3)};
            object_add_new_vertex_tail(obj, &p, &tail);
        }
        made.push_back(obj);
        return obj;
    }
};

std::vector<vertex_t *> vertices_of(const object_t *obj)
{
    std::vector<vertex_t *> out;
    for (listitem *l = obj->vertices; l; l = l->next)
        out.push_back(static_cast<vertex_t *>(l->data));
    return out;
}

// The edges as the rule gives them, the pairs looked up in an ordered map:
// no buckets, nothing shared with the code under test.
mesh_edges literal_edges(const object_t *obj)
{
    const std::vector<vertex_t *> listed = vertices_of(obj);
    auto number = [&](const vertex_t *v) {
        auto at = std::find(listed.begin(), listed.end(), v);
        return at == listed.end() ? -1 : (int)(at - listed.begin());
    };
    struct edge {
        uint32_t a, b, chunk;
        bool line;
        uint16_t material;
    };
    std::vector<edge> all;
    uint32_t surfaces = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, surfaces++) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const int type = s->flags & SURF_TYPE_MASK;
        std::vector<int> ring;
        for (listitem *c = s->corners; c; c = c->next)
            ring.push_back(number(static_cast<svertex_t *>(c->data)->vertex));
        const int n = (int)ring.size();
        if (n < (type == SURFACE_POLYGON ? 3 : 2))
            continue;
        auto add = [&](int a, int b) {
            if (a >= 0 && b >= 0 && a != b)
                all.push_back(edge{(uint32_t)a, (uint32_t)b, surfaces / MESH_CHUNK_SURFACES,
                                   type != SURFACE_POLYGON, s->material});
        };
        for (int i = 0; i + 1 < n; i++)
            add(ring[i], ring[i + 1]);
        if (type != SURFACE_LINE)
            add(ring[n - 1], ring[0]);
    }
    std::map<std::pair<uint32_t, uint32_t>, std::pair<size_t, int>> pairs;  // the first edge, the count
    for (size_t i = 0; i < all.size(); i++) {
        auto key = std::minmax(all[i].a, all[i].b);
        auto it = pairs.emplace(std::make_pair(key.first, key.second), std::make_pair(i, 0)).first;
        it->second.second++;
    }
    std::vector<size_t> kept;
    std::vector<bool> border;
    for (size_t i = 0; i < all.size(); i++) {
        auto key = std::minmax(all[i].a, all[i].b);
        const auto &p = pairs[std::make_pair(key.first, key.second)];
        if (p.first == i) {
            kept.push_back(i);
            border.push_back(p.second == 1 || all[i].line);
        }
    }
    const uint32_t chunks = (surfaces + MESH_CHUNK_SURFACES - 1) / MESH_CHUNK_SURFACES;
    mesh_edges out;
    std::vector<uint16_t> materials;
    for (size_t i : kept)
        if (std::find(materials.begin(), materials.end(), all[i].material) == materials.end())
            materials.push_back(all[i].material);
    for (uint16_t m : materials) {
        edge_run run = {m, (uint32_t)out.indices.size(), 0};
        std::vector<uint32_t> in_chunk(chunks + 1, 0);  // edges of the run before each chunk
        for (size_t i : kept)
            if (all[i].material == m) {
                out.indices.push_back(all[i].a);
                out.indices.push_back(all[i].b);
                for (uint32_t c = all[i].chunk + 1; c <= chunks; c++)
                    in_chunk[c]++;
            }
        run.count = (uint32_t)out.indices.size() - run.first;
        out.runs.push_back(run);
        for (uint32_t c = 0; c <= chunks; c++)
            out.chunk_first.push_back(run.first + 2 * in_chunk[c]);
    }
    std::vector<uint32_t> border_before(chunks + 1, 0);
    for (size_t k = 0; k < kept.size(); k++)
        if (border[k]) {
            out.border.push_back(all[kept[k]].a);
            out.border.push_back(all[kept[k]].b);
            for (uint32_t c = all[kept[k]].chunk + 1; c <= chunks; c++)
                border_before[c]++;
        }
    for (uint32_t c = 0; c <= chunks; c++)
        out.border_chunk_first.push_back(2 * border_before[c]);
    return out;
}

std::vector<std::vector<uint32_t>> runs_of(const mesh_edges &e)
{
    std::vector<std::vector<uint32_t>> out;
    for (const edge_run &r : e.runs)
        out.push_back({r.material, r.first, r.count});
    return out;
}

void expect_literal_edges(const object_t *obj)
{
    const mesh_edges want = literal_edges(obj);
    mesh_edges got;
    mesh_build_edges(obj, &got);
    EXPECT_EQ(std::vector<uint32_t>(got.indices.begin(), got.indices.end()),
              std::vector<uint32_t>(want.indices.begin(), want.indices.end()));
    EXPECT_EQ(runs_of(got), runs_of(want));
    EXPECT_EQ(got.chunk_first, want.chunk_first);
    EXPECT_EQ(got.border, want.border);
    EXPECT_EQ(got.border_chunk_first, want.border_chunk_first);
}

struct mixed_case {
    const char *name;
    int vertices, surfaces, materials;
    unsigned seed;
};

}  // namespace

// Surfaces of every kind on a few vertices, so that pairs repeat in both
// directions, within a surface too, and a vertex ends many edges: polygons
// of one to six corners, lines and closed lines, corners on the same vertex
// twice in a row, and now and then a corner on another object's vertex.
TEST(MeshEdges, MixedSurfacesGiveTheEdgesTheRuleGives)
{
    const mixed_case cases[] = {
        {"a handful of surfaces", 5, 12, 1, 1},
        {"few vertices, many surfaces", 4, 400, 3, 2},
        {"a vertex with hundreds of edges", 60, 900, 2, 3},
        {"several chunks", 30, 3 * (int)MESH_CHUNK_SURFACES + 17, 4, 4},
        {"three vertices, several chunks", 3, 2 * (int)MESH_CHUNK_SURFACES + 5, 2, 5},
    };
    for (const mixed_case &c : cases) {
        SCOPED_TRACE(c.name);
        objects made;
        object_t *obj = made.with_points(c.vertices);
        object_t *other = made.with_points(2);
        const std::vector<vertex_t *> vs = vertices_of(obj);
        vertex_t *foreign = vertices_of(other)[1];
        foreign->index = 0;  // the number the object's first vertex gets
        std::mt19937 random(c.seed);
        // Most surfaces near the one before, so that many share pairs.
        int near = 0;
        listitem *tail = nullptr;
        for (int i = 0; i < c.surfaces; i++) {
            const int kind = (int)(random() % 10);
            const int type = kind == 8 ? SURFACE_LINE : kind == 9 ? SURFACE_CLOSED_LINE : SURFACE_POLYGON;
            const int corners = 1 + (int)(random() % 6);
            surface_t *s = new_surface();
            if (random() % 4)
                near = (int)(random() % (unsigned)c.vertices);
            for (int k = 0; k < corners; k++) {
                const unsigned pick = random() % 40;
                vertex_t *v = pick == 0   ? foreign
                              : pick < 4  ? vs[(size_t)near]  // the same vertex again
                              : pick < 30 ? vs[(size_t)((near + k) % c.vertices)]
                                          : vs[random() % (unsigned)c.vertices];
                surface_add_vertex(s, v, 0, 0);
            }
            s->material = (uint16_t)(random() % (unsigned)c.materials);
            s->flags = (uint8_t)type;
            object_add_surface_tail(obj, s, &tail);
        }
        expect_literal_edges(obj);
    }
}

// A file may name the same three vertices in every triangle (a model of one
// frame whose triangles all collapsed): the work per triangle stays the same
// from a thousand triangles to a hundred thousand, and the edges are the
// three of the first triangle, none of them a border.
TEST(MeshEdges, TrianglesOnThreeSharedVerticesCostTheSamePerTriangle)
{
    double per_triangle[3] = {0, 0, 0};
    const int counts[3] = {1000, 10000, 100000};
    for (int k = 0; k < 3; k++) {
        objects made;
        object_t *obj = made.with_points(3);
        const std::vector<vertex_t *> vs = vertices_of(obj);
        listitem *tail = nullptr;
        for (int i = 0; i < counts[k]; i++) {
            surface_t *s = new_surface();
            for (int c = 0; c < 3; c++)
                surface_add_vertex(s, vs[(size_t)(i % 2 ? 2 - c : c)], 0, 0);  // both windings
            object_add_surface_tail(obj, s, &tail);
        }
        const unsigned long before = mesh_edge_steps;
        mesh_arrays a;
        mesh_build_arrays(obj, false, &a);
        per_triangle[k] = (double)(mesh_edge_steps - before) / counts[k];
        EXPECT_EQ(std::vector<uint32_t>(a.edges.indices.begin(), a.edges.indices.end()),
                  (std::vector<uint32_t>{0, 1, 1, 2, 2, 0}));
        EXPECT_TRUE(a.edges.border.empty());
    }
    EXPECT_GT(per_triangle[0], 0);
    EXPECT_LE(per_triangle[1], per_triangle[0] * 1.05) << "10^4 triangles against 10^3";
    EXPECT_LE(per_triangle[2], per_triangle[0] * 1.05) << "10^5 triangles against 10^3";
}
