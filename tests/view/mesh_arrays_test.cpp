// An object's drawing arrays: the triangles GL is given (in the order and with
// the provoking corner GL would have drawn them), the GL vertices they share,
// the steps by state, the distinct edges with their borders and chunks, and
// the hashes that tell a change of the vertices' places from any other.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "view/gl/mesh_arrays.h"

namespace {

object_t *object_of(const std::vector<point3_t> &points)
{
    object_t *obj = new_object(OBJECT_POLY);
    listitem *tail = nullptr;
    for (const point3_t &p : points)
        object_add_new_vertex_tail(obj, &p, &tail);
    return obj;
}

vertex_t *vertex_at(object_t *obj, int i)
{
    listitem *l = obj->vertices;
    while (i-- > 0)
        l = l->next;
    return static_cast<vertex_t *>(l->data);
}

surface_t *add(object_t *obj, std::vector<int> corners, int material = 0, int type = SURFACE_POLYGON,
               int flags = 0)
{
    surface_t *s = new_surface();
    for (int c : corners)
        surface_add_vertex(s, vertex_at(obj, c), 0, 0);
    s->material = (uint16_t)material;
    s->flags = (uint8_t)(type | flags);
    object_add_surface(obj, s);
    surface_calc_normal(s);
    return s;
}

std::vector<float> places_of(const object_t *obj)
{
    std::vector<float> positions;
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        positions.insert(positions.end(), {v->x, v->y, v->z});
    }
    return positions;
}

// The model vertices of the triangles, three by three.
std::vector<std::array<uint32_t, 3>> triangles_of(const mesh_arrays &a)
{
    std::vector<std::array<uint32_t, 3>> out;
    for (size_t i = 0; i + 2 < a.triangles.size(); i += 3)
        out.push_back({a.corner_vertex[a.triangles[i]], a.corner_vertex[a.triangles[i + 1]],
                       a.corner_vertex[a.triangles[i + 2]]});
    return out;
}

// Every array of a build equal to another's, bit for bit.
void expect_same_arrays(const mesh_arrays &one, const mesh_arrays &other)
{
    auto bits = [](const auto &v) {
        const char *p = reinterpret_cast<const char *>(v.data());
        return std::string(p, p + v.size() * sizeof(v[0]));
    };
    auto steps = [](const mesh_arrays &a) {
        std::vector<std::array<uint32_t, 6>> out;
        for (const mesh_step &t : a.steps)
            out.push_back({t.kind, t.smooth, t.twosided, t.material, t.first, t.count});
        return out;
    };
    auto runs = [](const mesh_arrays &a) {
        std::vector<std::array<uint32_t, 3>> out;
        for (const edge_run &r : a.edges.runs)
            out.push_back({r.material, r.first, r.count});
        return out;
    };
    auto chunks = [&bits](const mesh_arrays &a) {
        std::vector<std::string> out;
        for (const mesh_chunk &c : a.chunks)
            out.push_back(std::to_string(c.triangles_first) + " " + std::to_string(c.triangles_end) + " " +
                          std::to_string(c.rings_first) + " " + std::to_string(c.most_corners) + " " +
                          std::to_string(c.refused) + " " +
                          bits(std::vector<float>(c.longest_edge, c.longest_edge + 4)));
        return out;
    };
    EXPECT_EQ(bits(one.positions), bits(other.positions));
    EXPECT_EQ(bits(one.corners), bits(other.corners));
    EXPECT_EQ(one.triangles, other.triangles);
    EXPECT_EQ(one.position_indices, other.position_indices);
    EXPECT_EQ(steps(one), steps(other));
    EXPECT_EQ(chunks(one), chunks(other));
    EXPECT_EQ(one.edges.indices, other.edges.indices);
    EXPECT_EQ(runs(one), runs(other));
    EXPECT_EQ(one.edges.chunk_first, other.edges.chunk_first);
    EXPECT_EQ(one.edges.border, other.edges.border);
    EXPECT_EQ(one.edges.border_chunk_first, other.edges.border_chunk_first);
    EXPECT_EQ(one.corner_vertex, other.corner_vertex);
    EXPECT_EQ(one.rings, other.rings);
    EXPECT_EQ(one.textured, other.textured);
    EXPECT_EQ(one.tessellated, other.tessellated);
}

using Tri = std::array<uint32_t, 3>;

// Every case runs with the arrays made on one thread and on threads side
// by side, however small the object.
class MeshArrays : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override
    {
        threads_from_before = mesh_threads_from;
        mesh_threads_from = GetParam();
    }
    void TearDown() override
    {
        mesh_threads_from = threads_from_before;
        for (object_t *obj : made)
            object_delete(obj);
    }
    object_t *made_of(const std::vector<point3_t> &points)
    {
        made.push_back(object_of(points));
        return made.back();
    }
    // A strip of `count` triangles (i, i + 1, i + 2) over points zigzagging
    // along x.
    object_t *strip_of(int count)
    {
        std::vector<point3_t> points;
        for (int i = 0; i < count + 2; i++)
            points.push_back({(float)i, (float)(i % 2), 0});
        object_t *obj = made_of(points);
        for (int i = 0; i < count; i++)
            add(obj, {i, i + 1, i + 2});
        return obj;
    }
    std::vector<object_t *> made;
    int threads_from_before = 0;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(OneThreadAndSideBySide, MeshArrays, ::testing::Values(-1, 0));

TEST_P(MeshArrays, TrianglesAndQuadStripsAreGivenAsGlDrawsThemWithTheProvokingCornerLast)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    add(obj, {0, 1, 2});
    add(obj, {0, 1, 2, 3});
    mesh_arrays a;
    mesh_build_arrays(obj, false, &a);
    // A quad without the tessellator is the strip 0, 1, 3, 2: (0, 1, 3), then (3, 1, 2).
    EXPECT_EQ(triangles_of(a), (std::vector<Tri>{{0, 1, 2}, {0, 1, 3}, {3, 1, 2}}));
    ASSERT_EQ(a.steps.size(), 1u) << "alike polygons are one step";
    EXPECT_EQ(a.steps[0].kind, STEP_TRIANGLES);
    EXPECT_EQ(a.steps[0].count, 9u);
    // Flat surfaces: the provoking corner carries the surface normal.
    for (size_t i = 2; i < a.triangles.size(); i += 3)
        EXPECT_FLOAT_EQ(a.corners[8 * (size_t)a.triangles[i] + 5], 1.0f) << "the normal's z of triangle " << i / 3;
    EXPECT_FALSE(a.tessellated);
    mesh_build_arrays(obj, true, &a);
    EXPECT_TRUE(a.tessellated) << "quads go through the tessellator when asked";
    EXPECT_EQ(a.triangles.size(), 9u);
}

TEST_P(MeshArrays, SmoothCornersWithOneNormalShareTheirGlVertex)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    add(obj, {0, 1, 2}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {0, 2, 3}, 0, SURFACE_POLYGON, SURF_SHADED);
    object_calc_normals_force(obj);
    mesh_arrays a;
    mesh_build_arrays(obj, true, &a);
    EXPECT_EQ(a.corners.size() / 8, 4u) << "one GL vertex for each vertex";
    EXPECT_EQ(triangles_of(a), (std::vector<Tri>{{0, 1, 2}, {0, 2, 3}}));
}

TEST_P(MeshArrays, StepsFollowTheSurfacesStates)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 3, 0}});
    add(obj, {0, 1, 2}, 1);
    add(obj, {0, 2, 3}, 2);
    add(obj, {0, 1, 2}, 2, SURFACE_LINE);
    add(obj, {4});
    add(obj, {3, 4});
    // A bow tie of five corners the tessellator refuses.
    object_t *bad = made_of({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {1, -1, 0}});
    add(bad, {0, 1, 2, 3, 4}, 3);
    mesh_arrays a;
    mesh_build_arrays(obj, true, &a);
    std::vector<mesh_step_kind> kinds;
    for (const mesh_step &s : a.steps)
        kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<mesh_step_kind>{STEP_TRIANGLES, STEP_TRIANGLES, STEP_LINES, STEP_CYAN_POINTS,
                                                  STEP_CYAN_LINES}));
    EXPECT_EQ(a.steps[0].material, 1);
    EXPECT_EQ(a.steps[1].material, 2);
    EXPECT_EQ(a.steps[2].count, 4u) << "a line of three corners is two segments";
    mesh_build_arrays(bad, true, &a);
    ASSERT_FALSE(a.steps.empty());
    EXPECT_EQ(a.steps.back().kind, STEP_FAILED);
    EXPECT_EQ(a.steps.back().count, 10u) << "the refused polygon's ring, five segments";
    ASSERT_EQ(a.chunks.size(), 1u);
    EXPECT_TRUE(a.chunks[0].refused) << "its chunk knows it";
    mesh_build_arrays(obj, true, &a);
    EXPECT_FALSE(a.chunks[0].refused);
}

// A polygon with a corner that is NaN or infinite is refused as one the
// tessellator cannot split: its ring in place of the fill, and a good
// polygon beside it drawn as ever.
TEST_P(MeshArrays, APolygonWithACornerThatIsNotFiniteIsDrawnAsARefusedRing)
{
    for (float bad : {NAN, INFINITY, -INFINITY})
        for (int n : {4, 5}) {
            SCOPED_TRACE(testing::Message() << n << " corners, one at " << bad);
            object_t *obj = made_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}, {bad, 0, 1}});
            add(obj, {0, 1, 2}, 1);
            add(obj, n == 4 ? std::vector<int>{0, 1, 5, 3} : std::vector<int>{0, 1, 2, 5, 4}, 2);
            mesh_arrays a;
            mesh_build_arrays(obj, true, &a);
            EXPECT_EQ(triangles_of(a).size(), 1u) << "the triangle only";
            ASSERT_FALSE(a.steps.empty());
            EXPECT_EQ(a.steps.back().kind, STEP_FAILED);
            EXPECT_EQ(a.steps.back().count, 2u * n) << "the refused polygon's ring";
        }
}

TEST_P(MeshArrays, EachEdgeOnceInItsFirstDirectionWithTheBorderAndTheChunks)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}});
    add(obj, {0, 1, 2}, 1);
    add(obj, {0, 2, 3}, 1);
    add(obj, {2, 4}, 2, SURFACE_LINE);
    mesh_edges e;
    mesh_build_edges(obj, &e);
    ASSERT_EQ(e.runs.size(), 2u);
    EXPECT_EQ(e.runs[0].material, 1);
    EXPECT_EQ(std::vector<uint32_t>(e.indices.begin(), e.indices.begin() + e.runs[0].count),
              (std::vector<uint32_t>{0, 1, 1, 2, 2, 0, 2, 3, 3, 0}))
        << "the diagonal once, as the first triangle runs it";
    EXPECT_EQ(std::vector<uint32_t>(e.indices.begin() + e.runs[1].first, e.indices.end()),
              (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(e.border, (std::vector<uint32_t>{0, 1, 1, 2, 2, 3, 3, 0, 2, 4}))
        << "edges of one polygon, and the line's";
    EXPECT_EQ(e.chunk_first, (std::vector<uint32_t>{0, 10, 10, 12}));
    EXPECT_EQ(e.border_chunk_first, (std::vector<uint32_t>{0, 10}));
}

TEST_P(MeshArrays, ChunksKnowTheirTrianglesAndTheirLongestEdgeInEachView)
{
    std::vector<point3_t> points;
    for (uint32_t i = 0; i <= MESH_CHUNK_SURFACES + 1; i++)
        points.push_back({(float)i, 0, 0}), points.push_back({(float)i, 1, 0});
    object_t *obj = made_of(points);
    for (int i = 0; i < (int)MESH_CHUNK_SURFACES + 1; i++)
        add(obj, {2 * i, 2 * i + 2, 2 * i + 1});
    static_cast<vertex_t *>(obj->vertices->data)->z = 5;  // in the first chunk
    mesh_arrays a;
    mesh_build_arrays(obj, true, &a);
    ASSERT_EQ(a.chunks.size(), 2u);
    EXPECT_EQ(a.chunks[0].triangles_end, 3 * MESH_CHUNK_SURFACES);
    EXPECT_EQ(a.chunks[1].triangles_first, 3 * MESH_CHUNK_SURFACES);
    EXPECT_FLOAT_EQ(a.chunks[1].longest_edge[0], std::sqrt(2.0f)) << "front view: x and y";
    EXPECT_FLOAT_EQ(a.chunks[1].longest_edge[1], 1.0f) << "side view: z and y";
    EXPECT_GT(a.chunks[0].longest_edge[1], 4.9f) << "the vertex raised in z";
    EXPECT_GT(a.chunks[0].longest_edge[3], 5.0f) << "in space";
}

// A chunk's longest edges, and the most corners of its polygons, tell how
// densely its filled faces and their edges cover a flat view: a line or a
// closed line, however long, is drawn as it is and takes no part in them; a
// polygon of two corners (drawn as a segment) does in its longest edges.
TEST_P(MeshArrays, OnlyPolygonsTakePartInTheirChunksMeasures)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {50, 0, 0}, {0, 0, 30}});
    add(obj, {0, 1, 2});
    add(obj, {0, 3}, 0, SURFACE_LINE);
    add(obj, {1, 3, 4}, 0, SURFACE_CLOSED_LINE);
    mesh_arrays lines;
    mesh_build_arrays(obj, false, &lines);
    ASSERT_EQ(lines.chunks.size(), 1u);
    EXPECT_FLOAT_EQ(lines.chunks[0].longest_edge[3], std::sqrt(2.0f)) << "the triangle's longest edge alone";
    EXPECT_FLOAT_EQ(lines.chunks[0].longest_edge[1], 1.0f) << "side view: z and y";
    EXPECT_EQ(lines.chunks[0].most_corners, 3u);
    add(obj, {0, 3});  // a polygon of two corners
    mesh_arrays segment;
    mesh_build_arrays(obj, false, &segment);
    EXPECT_FLOAT_EQ(segment.chunks[0].longest_edge[3], 50.0f);
    EXPECT_EQ(segment.chunks[0].most_corners, 3u) << "a segment is no polygon of three corners";
    add(obj, {0, 1, 4, 2, 3});
    mesh_arrays pentagon;
    mesh_build_arrays(obj, false, &pentagon);
    EXPECT_EQ(pentagon.chunks[0].most_corners, 5u);
}

TEST_P(MeshArrays, HashesTellMovedVerticesFromOtherChanges)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *s = add(obj, {0, 1, 2});
    mesh_hashes before = mesh_geometry_hashes(obj);
    s->flags |= SURF_SELECTED;
    vertex_at(obj, 0)->flags |= VERTEX_SELECTED;
    EXPECT_EQ(mesh_geometry_hashes(obj), before) << "the selection is not drawn into the arrays";
    vertex_at(obj, 1)->x = 2;
    mesh_hashes moved = mesh_geometry_hashes(obj);
    EXPECT_EQ(moved.shape, before.shape);
    EXPECT_NE(moved.places, before.places);
    s->material = 3;
    EXPECT_NE(mesh_geometry_hashes(obj).shape, moved.shape);
}

TEST_P(MeshArrays, RemeasuringAfterAMoveGivesWhatMakingTheArraysAfreshGives)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    add(obj, {0, 1, 2});
    add(obj, {0, 2, 3});
    mesh_arrays a;
    mesh_build_arrays(obj, true, &a);
    for (listitem *l = obj->vertices; l; l = l->next)
        static_cast<vertex_t *>(l->data)->y *= 3;
    std::vector<mesh_chunk> chunks = a.chunks;
    mesh_remeasure(obj, places_of(obj), a.rings, &chunks);
    mesh_arrays afresh;
    mesh_build_arrays(obj, true, &afresh);
    for (int v = 0; v < 4; v++)
        EXPECT_FLOAT_EQ(chunks[0].longest_edge[v], afresh.chunks[0].longest_edge[v]) << "view " << v;
    EXPECT_FLOAT_EQ(static_cast<surface_t *>(obj->surfaces->data)->centre.y, 1.0f);
}

namespace {

// Arrays made before the vertices moved, brought up by mesh_renormal, set
// beside arrays made afresh after: each triangle corner has the vertex, the
// place and, where its normal shows (smooth, or the provoking corner of a
// flat triangle), the normal the fresh arrays give it.
void expect_renormal_as_afresh(object_t *obj, mesh_arrays before, bool triangulate_quads, bool in_place = false)
{
    if (in_place)
        ASSERT_TRUE(mesh_renormal_in_place(obj, triangulate_quads, before.rings, places_of(obj),
                                           before.triangles.data(), before.triangles.size(), before.corners.data(),
                                           before.corner_vertex));
    else
        ASSERT_TRUE(mesh_renormal(obj, triangulate_quads, before.rings, places_of(obj), &before.triangles,
                                  &before.corners, &before.corner_vertex));
    ASSERT_EQ(before.corners.size(), 8 * before.corner_vertex.size());
    mesh_arrays afresh;
    mesh_build_arrays(obj, triangulate_quads, &afresh);
    ASSERT_EQ(afresh.triangles.size(), before.triangles.size());
    std::vector<bool> smooth(afresh.triangles.size(), false);
    for (const mesh_step &step : afresh.steps)
        if (step.kind == STEP_TRIANGLES)
            for (uint32_t j = step.first; j < step.first + step.count; j++)
                smooth[j] = step.smooth != 0;
    for (size_t i = 0; i < before.triangles.size(); i++) {
        const uint32_t k = before.triangles[i], f = afresh.triangles[i];
        EXPECT_EQ(before.corner_vertex[k], afresh.corner_vertex[f]) << "corner " << i;
        for (int axis = 0; axis < 3; axis++)
            EXPECT_EQ(before.corners[8 * k + axis], afresh.corners[8 * f + axis]) << "corner " << i;
        if (!smooth[i] && i % 3 != 2)
            continue;  // a flat triangle's colour comes from its provoking corner alone
        for (int axis = 3; axis < 6; axis++)
            EXPECT_EQ(before.corners[8 * k + axis], afresh.corners[8 * f + axis]) << "corner " << i << " axis " << axis;
    }
}

}  // namespace
TEST_P(MeshArrays, MovedVerticesTakeTheirNewNormalsAsFreshArraysWouldHaveThem)
{
    // Flat and smooth triangles and a quad around a vertex that rises, on a
    // bent sheet (in a plane the flat and smooth corners would share GL
    // vertices: see the next test).
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0.1f}, {2, 0, 0.3f}, {0, 1, 0.2f}, {1, 1, 0.05f}, {2, 1, 0.4f},
                             {1, 2, 0.25f}});
    add(obj, {0, 1, 4});
    add(obj, {0, 4, 3}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {1, 2, 5, 4}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {3, 4, 6});
    add(obj, {4, 5, 6}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {0, 2}, 0, SURFACE_LINE);
    object_calc_normals_force(obj);
    mesh_arrays before;
    mesh_build_arrays(obj, false, &before);
    vertex_at(obj, 4)->z = 0.5f;
    object_calc_normals_force(obj);
    EXPECT_NE(mesh_geometry_hashes(obj).normals, (mesh_hashes{}).normals);
    expect_renormal_as_afresh(obj, before, false);
}

TEST_P(MeshArrays, MovedVerticesWhoseCornersKeepTheirGlVerticesAreBroughtUpWhereTheyAre)
{
    // Smooth quads and triangles in a plane, then gently bent: every corner
    // at a vertex has one normal before the rise and after it.
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}});
    add(obj, {0, 1, 4, 3}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {1, 2, 5, 4}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {3, 4, 6}, 0, SURFACE_POLYGON, SURF_SHADED);
    add(obj, {4, 5, 6}, 0, SURFACE_POLYGON, SURF_SHADED);
    object_calc_normals_force(obj);
    mesh_arrays before;
    mesh_build_arrays(obj, false, &before);
    ASSERT_EQ(before.corner_vertex.size(), 7u);
    vertex_at(obj, 4)->z = 0.15f;
    object_calc_normals_force(obj);
    expect_renormal_as_afresh(obj, before, false, true);
}

TEST_P(MeshArrays, CornersThatShareAGlVertexAndPartWaysGetOneEach)
{
    // In one plane a flat triangle's provoking corner and a smooth one's
    // corner at the same vertex have one normal, and share a GL vertex; once
    // vertex 3 rises the smooth corner's normal is another.
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    add(obj, {0, 1, 2});
    add(obj, {0, 2, 3}, 0, SURFACE_POLYGON, SURF_SHADED);
    object_calc_normals_force(obj);
    mesh_arrays before;
    mesh_build_arrays(obj, false, &before);
    ASSERT_EQ(before.triangles[2], before.triangles[4]);
    vertex_at(obj, 3)->z = 1;
    object_calc_normals_force(obj);
    expect_renormal_as_afresh(obj, before, false);
    // Where they are, the arrays have no room for another GL vertex.
    mesh_arrays held = before;
    EXPECT_FALSE(mesh_renormal_in_place(obj, false, held.rings, places_of(obj), held.triangles.data(),
                                        held.triangles.size(), held.corners.data(), held.corner_vertex));
}

TEST_P(MeshArrays, RenormalLeavesATessellatedPolygonToBeMadeAgain)
{
    object_t *quad = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    add(quad, {0, 1, 2, 3});
    mesh_arrays split;
    mesh_build_arrays(quad, true, &split);
    EXPECT_FALSE(mesh_renormal(quad, true, split.rings, places_of(quad), &split.triangles, &split.corners,
                               &split.corner_vertex));
}

TEST_P(MeshArrays, ADragChangesTheChunksWithACornerOnAMovingVertex)
{
    // A chunk and a half of triangles.
    const int count = MESH_CHUNK_SURFACES * 3 / 2;
    object_t *obj = strip_of(count);
    mesh_arrays a;
    mesh_build_arrays(obj, false, &a);
    ASSERT_EQ(a.chunks.size(), 2u);
    const int last_of_first = MESH_CHUNK_SURFACES - 1;
    const struct {
        std::vector<int> moving;
        std::vector<char> chunks;
    } cases[] = {
        {{}, {0, 0}},
        {{0}, {1, 0}},
        {{count + 1}, {0, 1}},
        {{last_of_first + 2}, {1, 1}},  // on the first chunk's last triangle and the next chunk's first
        {{last_of_first + 3}, {0, 1}},
    };
    for (const auto &c : cases) {
        std::vector<char> moves((size_t)count + 2, 0), chunks;
        for (int v : c.moving)
            moves[v] = 1;
        mesh_moving_chunks(a.chunks, a.rings, moves, &chunks);
        EXPECT_EQ(chunks, c.chunks) << (c.moving.empty() ? -1 : c.moving[0]);
    }
}

// Measuring only the chunks with a corner on a moved vertex leaves every
// chunk and centre as measuring them all does, and so as fresh arrays have
// them.
TEST_P(MeshArrays, RemeasuringTheChunksAMoveChangedGivesWhatMakingTheArraysAfreshGives)
{
    const int count = MESH_CHUNK_SURFACES * 5 / 2;  // three chunks, the last half full
    object_t *obj = strip_of(count);
    mesh_arrays a;
    mesh_build_arrays(obj, false, &a);
    ASSERT_EQ(a.chunks.size(), 3u);
    // The strip's middle chunk grows tall at one vertex.
    const int raised = MESH_CHUNK_SURFACES + MESH_CHUNK_SURFACES / 2;
    vertex_at(obj, raised)->y = 40;
    std::vector<char> moves((size_t)count + 2, 0), only;
    moves[raised] = 1;
    mesh_moving_chunks(a.chunks, a.rings, moves, &only);
    ASSERT_EQ(only, (std::vector<char>{0, 1, 0}));
    std::vector<mesh_chunk> chunks = a.chunks;
    mesh_remeasure(obj, places_of(obj), a.rings, &chunks, &only);
    mesh_arrays afresh;
    mesh_build_arrays(obj, false, &afresh);
    ASSERT_EQ(chunks.size(), afresh.chunks.size());
    for (size_t c = 0; c < chunks.size(); c++) {
        EXPECT_EQ(chunks[c].triangles_first, afresh.chunks[c].triangles_first) << c;
        EXPECT_EQ(chunks[c].triangles_end, afresh.chunks[c].triangles_end) << c;
        EXPECT_EQ(memcmp(chunks[c].longest_edge, afresh.chunks[c].longest_edge, sizeof chunks[c].longest_edge), 0)
            << c;
        EXPECT_EQ(chunks[c].most_corners, afresh.chunks[c].most_corners) << c;
    }
    EXPECT_GT(chunks[1].longest_edge[0], 30.0f);
    listitem *l = obj->surfaces;
    for (int i = 0; i < raised - 1; i++)
        l = l->next;
    const surface_t *around = static_cast<surface_t *>(l->data);
    EXPECT_FLOAT_EQ(around->centre.y, (1 + 40 + 1) / 3.0f);
}

// Each chunk's measures taken from its surfaces' measures, after some of
// them changed and only those were measured again, are what measuring the
// chunks whole gives: with polygons of three, four and more corners, lines
// (which have no measures) and a surface of no corners among them, over
// three chunks.
TEST_P(MeshArrays, ChunksFromTheirSurfacesMeasuresAreWhatMeasuringThemWholeGives)
{
    const int count = MESH_CHUNK_SURFACES * 5 / 2;
    object_t *obj = strip_of(count);
    add(obj, {0, 1, 3, 2});
    add(obj, {4, 5, 7, 9, 8, 6});
    add(obj, {10, 30, 12}, 0, SURFACE_LINE);
    object_add_surface(obj, new_surface());
    add(obj, {2, 1, 0});
    mesh_arrays a;
    mesh_build_arrays(obj, false, &a);
    ASSERT_EQ(a.chunks.size(), 3u);
    scratch_vector<surface_measure> measures;
    mesh_measure_surfaces(obj, a.positions, a.rings, &measures);
    // One vertex of the middle chunk goes up: the surfaces on it are
    // measured again alone.
    const int raised = MESH_CHUNK_SURFACES + 100;
    vertex_at(obj, raised)->y = 40;
    mesh_arrays moved;
    mesh_build_arrays(obj, false, &moved);
    size_t at = 0, index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        surface_t *s = static_cast<surface_t *>(l->data);
        if (index + 2 >= (size_t)raised && index <= (size_t)raised)
            mesh_measure_surface(s, moved.positions, &moved.rings[at], &measures[index]);
        at += s->numvert;
    }
    std::vector<mesh_chunk> chunks = moved.chunks;
    mesh_chunks_of_surfaces(measures, &chunks);
    ASSERT_EQ(chunks.size(), moved.chunks.size());
    for (size_t c = 0; c < chunks.size(); c++) {
        EXPECT_EQ(memcmp(chunks[c].longest_edge, moved.chunks[c].longest_edge, sizeof chunks[c].longest_edge), 0)
            << c;
        EXPECT_EQ(chunks[c].most_corners, moved.chunks[c].most_corners) << c;
        EXPECT_EQ(chunks[c].triangles_first, moved.chunks[c].triangles_first) << c;
    }
    EXPECT_GT(chunks[1].longest_edge[0], 30.0f);
    EXPECT_EQ(chunks[2].most_corners, 6u);
}

// The vertices are numbered through their own scratch index for the build,
// which an edit in progress may be using: each gets its value back. A corner
// on another object's vertex whose index happens to be a number here is still
// no vertex of this object: its surface is left out.
TEST_P(MeshArrays, ACornerOnAnotherObjectsVertexIsLeftOutAndEveryIndexComesBack)
{
    object_t *obj = made_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    object_t *other = made_of({{5, 5, 5}});
    add(obj, {0, 1, 2, 3});
    vertex_t *foreign = vertex_at(other, 0);
    surface_t *s = new_surface();
    surface_add_vertex(s, vertex_at(obj, 1), 0, 0);
    surface_add_vertex(s, vertex_at(obj, 2), 0, 0);
    surface_add_vertex(s, foreign, 0, 0);
    object_add_surface(obj, s);
    for (int i = 0; i < 4; i++)
        vertex_at(obj, i)->index = 100 + i;
    foreign->index = 0;  // the number the object's first vertex gets
    for (bool triangulate : {false, true}) {
        mesh_arrays a;
        mesh_build_arrays(obj, triangulate, &a);
        if (!triangulate) {
            EXPECT_EQ(triangles_of(a), (std::vector<Tri>{{0, 1, 3}, {3, 1, 2}}));
        }
        EXPECT_EQ(a.triangles.size(), 6u) << "the quad's two triangles alone";
        EXPECT_EQ(a.edges.indices.size(), 8u) << "the quad's four edges alone";
        const scratch_vector<uint32_t> rings = {0, 1, 2, 3, 1, 2, 0xffffffffu};
        EXPECT_EQ(a.rings, rings);
        mesh_edges e;
        mesh_build_edges(obj, &e);
        EXPECT_EQ(e.indices, a.edges.indices);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(vertex_at(obj, i)->index, 100 + i);
        EXPECT_EQ(foreign->index, 0);
    }
}

// A big object's arrays are made on three threads side by side: they must
// be the ones a single thread makes, to the bit, whatever kinds of surfaces
// each chunk holds and however the steps, runs and chunks fall.
TEST_P(MeshArrays, ArraysMadeOnThreadsAreThoseOneThreadMakes)
{
    std::vector<point3_t> points;
    const int columns = 2 * (int)MESH_CHUNK_SURFACES;
    for (int i = 0; i <= columns + 4; i++)
        points.push_back({(float)i, (float)(i % 3), (float)(i % 7) * 0.25f}),
            points.push_back({(float)i, 2.0f + (float)(i % 5), 0});
    object_t *obj = made_of(points);
    object_t *other = made_of({{9, 9, 9}});
    for (int i = 0; i < columns; i++) {
        const int a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3, e = 2 * i + 4;
        const int material = (i / 300) % 3, smooth = i % 11 < 5 ? SURF_SHADED : 0;
        add(obj, {a, c, d, b}, material, SURFACE_POLYGON, smooth);
        if (i % 5 == 0)
            add(obj, {a, c, e, d, b}, material, SURFACE_POLYGON, smooth);  // through the tessellator
        if (i % 97 == 0)
            add(obj, {a, c}, material, SURFACE_LINE);
        if (i % 89 == 0)
            add(obj, {a, c, d}, material, SURFACE_CLOSED_LINE);
        if (i % 101 == 0)
            add(obj, {a});
        if (i % 103 == 0)
            add(obj, {b, d});
        if (i % 107 == 0) {
            surface_t *s = add(obj, {a, c});
            surface_add_vertex(s, vertex_at(other, 0), 0, 0);
        }
    }
    object_calc_normals(obj);
    auto made_with = [obj](int threads_from) {
        mesh_threads_from = threads_from;
        mesh_arrays a;
        mesh_build_arrays(obj, false, &a);
        std::vector<point3_t> centres;
        for (listitem *l = obj->surfaces; l; l = l->next) {
            surface_t *s = static_cast<surface_t *>(l->data);
            centres.push_back(s->centre);
            s->centre = point3_t{-1, -1, -1};
        }
        return std::make_pair(std::move(a), centres);
    };
    const auto [one, one_centres] = made_with(-1);
    const auto [threaded, threaded_centres] = made_with(0);
    ASSERT_GE(one.chunks.size(), 3u);
    ASSERT_GT(one.edges.runs.size(), 2u);
    ASSERT_TRUE(one.tessellated);
    expect_same_arrays(one, threaded);
    auto bits = [](const std::vector<point3_t> &v) {
        const char *p = reinterpret_cast<const char *>(v.data());
        return std::string(p, p + v.size() * sizeof(v[0]));
    };
    EXPECT_EQ(bits(one_centres), bits(threaded_centres));
}

// A build into arrays that held another object's keeps their storage and
// nothing else: bigger arrays with lines, points and a tessellated polygon
// first, then a small strip, then the bigger object again.
TEST_P(MeshArrays, ArraysMadeOverOlderOnesAreThoseMadeAfresh)
{
    object_t *strip = strip_of(5);
    std::vector<point3_t> points;
    for (int i = 0; i < 2 * (int)MESH_CHUNK_SURFACES + 8; i++)
        points.push_back({(float)i, (float)(i % 3), (float)(i % 5)});
    object_t *big = made_of(points);
    for (int i = 0; i + 4 < (int)points.size(); i += 2) {
        add(big, {i, i + 1, i + 3, i + 2}, (i / 500) % 3, SURFACE_POLYGON, i % 7 < 3 ? SURF_SHADED : 0);
        if (i % 301 == 0)
            add(big, {i, i + 1, i + 3, i + 4, i + 2});
        if (i % 97 == 0)
            add(big, {i, i + 2}, 1, SURFACE_LINE);
        if (i % 101 == 0)
            add(big, {i});
    }
    object_calc_normals(strip);
    object_calc_normals(big);
    mesh_arrays fresh_strip, fresh_big, reused;
    mesh_build_arrays(strip, false, &fresh_strip);
    mesh_build_arrays(big, false, &fresh_big);
    mesh_build_arrays(big, false, &reused);
    mesh_build_arrays(strip, false, &reused);
    expect_same_arrays(fresh_strip, reused);
    mesh_build_arrays(big, false, &reused);
    expect_same_arrays(fresh_big, reused);
    mesh_arrays_clear(&reused);
    EXPECT_TRUE(reused.triangles.empty() && reused.corners.empty() && reused.edges.runs.empty() && reused.rings.empty());
    EXPECT_GT(reused.corners.capacity(), 0u);
}
