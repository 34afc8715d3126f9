// The point converter: which surfaces each primitive stream makes and in
// which corner order, vertex sharing, refused primitives, the position table
// and the segment crossing test of the bevels.
#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "support/model_fixtures.h"
#include "text/ft_glyph.h"
#include "text/point_converter.h"

namespace {

using ConverterTest = WorldTest;

// Input positions of each surface's corners: vertex i of the stream is at
// (i, i * i, 0), so a corner's x names its place in the stream.
std::vector<std::vector<int>> corner_positions(object_t *obj)
{
    // Walks the surfaces in list order and reads each corner's x. The cast to int is exact because
    // the stream puts vertex i at x = i, so {3, 2, 1} means the fourth, third and second vertices
    // fed.
    std::vector<std::vector<int>> out;
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        std::vector<int> ring;
        for (vertex_t *v : corner_vertices(s))
            ring.push_back((int)v->x);
        out.push_back(ring);
    }
    return out;
}

// One stream: the primitive type, how many vertices are fed, and the corner positions expected for
// each surface in order.
struct stream_case {
    const char *name;
    int type;
    int vertices;
    std::vector<std::vector<int>> surfaces;
};

TEST_F(ConverterTest, EachPrimitiveStreamMakesItsSurfacesInCornerOrder)
{
    // Seven triangle vertices make two triangles and leave one over. In the strip every second
    // triangle runs backwards, {3, 2, 1}. The quad strip's pairs are read as 0, 1, 3, 2, so the
    // four corners go round the quad rather than across it.
    const stream_case cases[] = {
        {"triangles", GL_TRIANGLES, 7, {{0, 1, 2}, {3, 4, 5}}},
        {"triangle strip", GL_TRIANGLE_STRIP, 5, {{0, 1, 2}, {3, 2, 1}, {2, 3, 4}}},
        {"triangle fan", GL_TRIANGLE_FAN, 5, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}},
        {"quads", GL_QUADS, 9, {{0, 1, 2, 3}, {4, 5, 6, 7}}},
        {"quad strip", GL_QUAD_STRIP, 6, {{0, 1, 3, 2}, {2, 3, 5, 4}}},
        {"line loop", GL_LINE_LOOP, 4, {{0, 1, 2, 3}}},
    };
    for (const stream_case &c : cases) {
        SCOPED_TRACE(c.name);
        // All positions (i, i * i) differ, so sharing merges nothing and both settings must give
        // the same surfaces and vertex count.
        for (bool share : {true, false}) {
            object_t *obj = new_object(OBJECT_POLY);
            ZVPointConverter converter(obj, share);
            // Both flags are set, so every surface below is expected to be two-sided and shaded.
            converter.initSurface(c.type, true, true);
            for (int i = 0; i < c.vertices; i++)
                converter.addVertex(i, i * i, 0.0, true);
            converter.completeSurface();
            // finalizeObject hands back the object given to the constructor.
            EXPECT_EQ(converter.finalizeObject(), obj);
            EXPECT_EQ(corner_positions(obj), c.surfaces);
            // Leftover vertices of an unfinished triangle or quad are kept by
            // the object all the same: nothing is lost.
            EXPECT_EQ(obj->numvert, c.vertices);
            for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
                EXPECT_TRUE(surface_get_twosided(s));
                EXPECT_TRUE(surface_get_shading(s));
                // Only the line loop becomes a closed line; every triangle and quad stream gives
                // polygons.
                EXPECT_EQ(surface_get_type(s), c.type == GL_LINE_LOOP ? SURFACE_CLOSED_LINE : SURFACE_POLYGON);
            }
            EXPECT_TREE_VALID(obj);
            object_free(obj);
        }
    }
}

TEST_F(ConverterTest, UnsupportedPrimitivesAreRefusedAndTheirVerticesFreed)
{
    for (int type : {GL_POLYGON, GL_POINTS, GL_LINES, GL_LINE_STRIP}) {
        object_t *obj = new_object(OBJECT_POLY);
        ZVPointConverter converter(obj, true);
        // stdout_of captures the refusal message, which appears once for the primitive, not once
        // per vertex.
        std::string out = stdout_of([&] {
            converter.initSurface(type, false, false);
            for (int i = 0; i < 4; i++) {
                vertex_t *v = new_vertex_set((float)i, 0.0f, 0.0f);
                // v is passed by reference: when the converter drops and frees the vertex it sets
                // the caller's pointer to null.
                converter.addVertex(v, true);
                EXPECT_EQ(v, nullptr) << "a dropped vertex is not handed back";
            }
        });
        EXPECT_EQ(out, "ZVPointConverter: unsupported polygon ID " + std::to_string(type) + "\n");
        // -1 is the type the converter keeps while a primitive is refused.
        EXPECT_EQ(converter.getType(), -1);
        // The next primitive is built as usual.
        converter.initSurface(GL_TRIANGLES, false, false);
        for (int i = 0; i < 3; i++)
            converter.addVertex(i, 1.0, 0.0, true);
        converter.finalizeObject();
        EXPECT_EQ(obj->numsurf, 1);
        EXPECT_EQ(obj->numvert, 3);
        object_free(obj);
    }
    // The fixture's allocation count shows that the dropped vertices were freed.
}

TEST_F(ConverterTest, SharingMergesCoincidentVerticesAcrossSurfaces)
{
    // Two triangles over one edge, then a quad strip touching them.
    const double tri[2][3][2] = {{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}};
    for (bool share : {true, false}) {
        SCOPED_TRACE(share ? "sharing" : "every corner its own vertex");
        object_t *obj = new_object(OBJECT_POLY);
        ZVPointConverter converter(obj, share);
        // The quad strip follows without a completeSurface call, and the test still expects both
        // triangles and the quad.
        converter.initSurface(GL_TRIANGLES, false, false);
        for (const auto &t : tri)
            for (const auto &p : t)
                converter.addVertex(p[0], p[1], 0.0, true);
        // -0.0 is the same position as 0.0.
        converter.initSurface(GL_QUAD_STRIP, false, true);
        converter.addVertex(-0.0, 0.0, 0.0, true);
        converter.addVertex(0.0, 0.0, -1.0, true);
        converter.addVertex(1.0, 0.0, 0.0, true);
        converter.addVertex(1.0, 0.0, -1.0, true);
        converter.finalizeObject();
        EXPECT_EQ(obj->numsurf, 3);
        // With sharing, the triangles use four positions. The strip adds only (0, 0, -1) and (1,
        // 0, -1), since (-0, 0, 0) and (1, 0, 0) are already stored, giving 6. Without sharing
        // each of the 6 + 4 corners is its own vertex, giving 10.
        EXPECT_EQ(obj->numvert, share ? 6 : 10);
        std::vector<surface_t *> s = list_items<surface_t>(obj->surfaces);
        if (share) {
            // The triangles meet at (1, 0) and (0, 1). The strip's first corner, fed as (-0, 0,
            // 0), is the first triangle's (0, 0).
            EXPECT_EQ(corner_vertices(s[0])[1], corner_vertices(s[1])[0]);
            EXPECT_EQ(corner_vertices(s[0])[2], corner_vertices(s[1])[2]);
            EXPECT_EQ(corner_vertices(s[2])[0], corner_vertices(s[0])[0]);
        }
        EXPECT_TREE_VALID(obj);
        object_free(obj);
    }
}

TEST_F(ConverterTest, VerticesGivenWithoutAddingStillEndUpInTheObject)
{
    for (bool share : {true, false}) {
        object_t *obj = new_object(OBJECT_POLY);
        ZVPointConverter converter(obj, share);
        // The four vertices are the unit square's corners, taken from the bits of i: (0, 0), (1,
        // 0), (0, 1), (1, 1).
        converter.initSurface(GL_QUADS, false, false);
        vertex_t *v[4];
        for (int i = 0; i < 4; i++) {
            v[i] = new_vertex_set((float)(i & 1), (float)(i >> 1), 0.0f);
            converter.addVertex(v[i], false);
        }
        // The same vertex again is used, not added twice.
        vertex_t *again = v[0];
        converter.initSurface(GL_TRIANGLES, false, false);
        converter.addVertex(again, false);
        EXPECT_EQ(again, v[0]);
        converter.addVertex(v[1], false);
        converter.addVertex(v[2], false);
        converter.finalizeObject();
        // v[0], v[1] and v[2] are used by both surfaces yet counted once, with or without sharing.
        EXPECT_EQ(obj->numvert, 4);
        EXPECT_TREE_VALID(obj);  // every corner's vertex belongs to the object
        object_free(obj);
    }
}

TEST_F(ConverterTest, FinalizeSetsTheCreaseAngleOnlyWhenGiven)
{
    // -1 asks for no crease angle, so the object's own default must survive; 0 and 44 are written
    // as given.
    for (double crease : {-1.0, 0.0, 44.0}) {
        object_t *obj = new_object(OBJECT_POLY);
        const float default_crease = obj->crease;
        ZVPointConverter converter(obj, true, crease);
        converter.finalizeObject();
        EXPECT_FLOAT_EQ(obj->crease, crease < 0.0 ? default_crease : (float)crease);
        object_free(obj);
    }
}

TEST_F(ConverterTest, PositionTableKeepsOneVertexPerPositionAndNeverMatchesNaN)
{
    ZVFTVertexTree tree;
    vertex_t *a = new_vertex_set(1.0f, 2.0f, 3.0f);
    // insertVertex answers true only when it stores the vertex as new.
    EXPECT_TRUE(tree.insertVertex(a));
    EXPECT_FALSE(tree.insertVertex(a)) << "the stored vertex itself";
    vertex_t *b = new_vertex_set(1.0f, 2.0f, 3.0f);
    // b has a's position, so it is refused and the pointer passed by reference is set to the
    // stored a.
    EXPECT_FALSE(tree.insertVertex(b));
    EXPECT_EQ(b, a) << "an equal vertex is replaced by the stored one";
    vertex_t *null_vertex = nullptr;
    EXPECT_FALSE(tree.insertVertex(null_vertex));
    EXPECT_EQ(tree.findVertex(1, 2, 3), a);
    EXPECT_EQ(tree.findVertex(1, 2, 4), nullptr);
    // The position overload answers the stored vertex. -0.0 compares equal to 0.0, so both calls
    // give the same vertex.
    vertex_t *zero = tree.insertVertex(0.0, -0.0, 0.0);
    EXPECT_EQ(tree.insertVertex(-0.0, 0.0, -0.0), zero);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vertex_t *n1 = new_vertex_set((float)nan, 0.0f, 0.0f);
    vertex_t *n2 = new_vertex_set((float)nan, 0.0f, 0.0f);
    // NaN compares unequal to everything, itself included, so each NaN vertex is stored as new and
    // never found.
    EXPECT_TRUE(tree.insertVertex(n1));
    EXPECT_TRUE(tree.insertVertex(n2));
    EXPECT_NE(n1, n2);
    // b now points at a, so it is not listed separately here.
    for (vertex_t *v : {a, zero, n1, n2})
        vertex_free(v);
}

// One pair of segments and whether they cross; x and y are the expected crossing point and are
// read only when crosses is true.
struct line_case {
    const char *name;
    float a[4], b[4];  // x1 y1 x2 y2 of each segment
    bool crosses;
    float x, y;
};

TEST_F(ConverterTest, SegmentsCrossOnlyInsideBothBoxes)
{
    // In "boxes overlap, lines miss" the boxes share [1.5, 2] by [0.9, 1]. Over that span the
    // first line runs from y 0.75 to 1, while the second starts at 0.9 and climbs to 2, always
    // above it. In "touching boxes only" the segments meet only at the end point (1, 1), held by
    // two separate vertices, and that counts as no crossing.
    const line_case cases[] = {
        {"an X", {0, 0, 2, 2}, {0, 2, 2, 0}, true, 1, 1},
        {"apart", {0, 0, 1, 1}, {2, 0, 3, 1}, false, 0, 0},
        {"boxes overlap, lines miss", {0, 0, 2, 1}, {1.5f, 0.9f, 2, 2}, false, 0, 0},
        {"parallel", {0, 0, 2, 2}, {0, 1, 2, 3}, false, 0, 0},
        {"one vertical", {1, -1, 1, 3}, {0, 0, 2, 2}, true, 1, 1},
        {"touching boxes only", {0, 0, 1, 1}, {1, 1, 2, 0}, false, 0, 0},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(c.name);
        vertex_t *v[4] = {new_vertex_set(c.a[0], c.a[1], 0), new_vertex_set(c.a[2], c.a[3], 0),
                          new_vertex_set(c.b[0], c.b[1], 0), new_vertex_set(c.b[2], c.b[3], 0)};
        ZVFTLine first(v[0], v[1]), second(v[2], v[3]);
        // Each segment's box is computed before intersect is called.
        first.calculateBox();
        second.calculateBox();
        // A crossing comes back as a new vertex that the caller frees; no crossing gives null.
        vertex_t *at = first.intersect(second);
        EXPECT_EQ(at != nullptr, c.crosses);
        if (at) {
            EXPECT_NEAR(at->x, c.x, 1e-6);
            EXPECT_NEAR(at->y, c.y, 1e-6);
            vertex_free(at);
        }
        for (vertex_t *p : v)
            vertex_free(p);
    }
    // Segments that share an end vertex never cross.
    vertex_t *o = new_vertex_set(0, 0, 0), *p = new_vertex_set(2, 2, 0), *q = new_vertex_set(2, -1, 0);
    ZVFTLine l1(o, p), l2(o, q);
    l1.calculateBox();
    l2.calculateBox();
    EXPECT_EQ(l1.intersect(l2), nullptr);
    // cross is the z part of the cross product of the two directions: (2, 2) and (2, -1) give 2 *
    // -1 - 2 * 2 = -6.
    EXPECT_DOUBLE_EQ(l1.cross(l2), 2.0 * -1.0 - 2.0 * 2.0);
    for (vertex_t *v : {o, p, q})
        vertex_free(v);
}

TEST(CreaseNormal, PointsAlongTheCornerBisectorOrAcrossAStraightRun)
{
    // A straight run: at right angles to it.
    FTPoint n = GetCreaseNormal(FTPoint(0, 0), FTPoint(1, 0), FTPoint(2, 0));
    // For a run heading along +x the normal points to -y, to the right of the direction of travel.
    EXPECT_DOUBLE_EQ(n.x, 0.0);
    EXPECT_DOUBLE_EQ(n.y, -1.0);
    // A right-angled corner: the bisector scaled by 1/det.
    n = GetCreaseNormal(FTPoint(0, 0), FTPoint(1, 0), FTPoint(1, 1));
    // u = (1, 0), w = (0, -1), s = (1, -1), det = w.x u.y - u.x w.y = 1.
    EXPECT_DOUBLE_EQ(n.x, 1.0);
    EXPECT_DOUBLE_EQ(n.y, -1.0);
    // Coincident neighbours leave zero vectors: s = u.
    n = GetCreaseNormal(FTPoint(1, 0), FTPoint(1, 0), FTPoint(3, 0));
    // With the first two points equal, the answer points back along the run, away from the next
    // point.
    EXPECT_DOUBLE_EQ(n.x, -1.0);
    EXPECT_DOUBLE_EQ(n.y, 0.0);
}

}  // namespace
