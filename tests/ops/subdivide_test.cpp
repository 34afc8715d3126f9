// Object subdivision: the counts and positions of one step, list order and
// sources, the position map against the list scan, the relaxation against
// its literal form, the preview level with its limit, and the subdivide,
// commit and level records with undo and redo.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/normals.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "support/undo_world.h"
#include "core/vertex.h"
#include "core/world.h"
#include "ops/subdivide.h"
#include "ops/surface_centre.h"
#include "support/model_fixtures.h"

namespace {

// An object holding one surface per index ring over the given points.
object_t *make_object(object_t *parent, const std::vector<point3_t> &points,
                      const std::vector<std::vector<int>> &faces, int type = SURFACE_POLYGON)
{
    // Builds a polygon object from plain data: every point becomes a vertex in list order, and
    // every index ring becomes one surface of the given type, so ring index i always names
    // points[i].
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "shape");
    std::vector<vertex_t *> v;
    listitem *tail = nullptr, *surface_tail = nullptr;
    // The tail pointer carries the list end between calls, so each vertex is appended rather than
    // prepended, and the list order matches the points vector.
    for (const point3_t &p : points)
        v.push_back(object_add_new_vertex_tail(obj, &p, &tail));
    for (const auto &ring : faces) {
        surface_t *s = new_surface();
        surface_set_type(s, type);
        for (int i : ring)
            surface_add_vertex(s, v[i], v[i]->x * 0.5f, v[i]->y * 0.25f);
        // Surfaces are appended the same way, so the surface list follows the order of `faces`.
        object_add_surface_tail(obj, s, &surface_tail);
    }
    // With a null parent the object stands alone, outside the world tree, and the caller frees it
    // with object_free.
    if (parent)
        object_add_child(parent, obj);
    return obj;
}

object_t *make_regular_polygon(object_t *parent, int n)
{
    std::vector<point3_t> points;
    std::vector<int> ring;
    for (int i = 0; i < n; i++) {
        // The angle steps by 2π/n from (1, 0, 0) around the origin in the z = 0 plane; n = 3 gives
        // 0°, 120° and 240°.
        double a = 2 * M_PI * i / n;
        points.push_back({(float)std::cos(a), (float)std::sin(a), 0.0f});
        ring.push_back(i);
    }
    // All n points form one ring, so the object has exactly one n-cornered polygon.
    return make_object(parent, points, {ring});
}

// n x n unit quads sharing their vertices, or triangles when `triangles`.
object_t *make_grid(object_t *parent, int n, bool triangles = false)
{
    std::vector<point3_t> points;
    // Points go row by row, (n + 1)² of them, and the point at (i, j) has index j·(n + 1) + i.
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            points.push_back({(float)i, (float)j, 0.0f});
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // a is the cell's lower left, b its lower right, c its upper right and d its upper
            // left; for n = 2 at i = j = 0 they are 0, 1, 4 and 3.
            int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            if (triangles) {
                // Each cell splits along the a–c diagonal, giving 2n² triangles; n = 37 gives the
                // 2,738 used by the limit test.
                faces.push_back({a, b, c});
                faces.push_back({a, c, d});
            } else {
                // One quad per cell gives n² surfaces; n = 100 gives the 10,000 of the limit test.
                faces.push_back({a, b, c, d});
            }
        }
    object_t *obj = make_object(parent, points, faces);
    object_set_name(obj, "grid");
    return obj;
}

int count_edges(object_t *obj)
{
    // Edges are stored as (lower, higher) pointer pairs, so an edge that two neighbouring surfaces
    // walk in opposite directions counts once.
    std::set<std::pair<vertex_t *, vertex_t *>> edges;
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        auto ring = corner_vertices(s);
        for (size_t i = 0; i < ring.size(); i++) {
            // The modulo joins the last corner back to the first, so every ring counts as closed;
            // a two-corner ring yields the same pair twice, and the set keeps one.
            vertex_t *a = ring[i], *b = ring[(i + 1) % ring.size()];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    return (int)edges.size();
}

// The whole object as text, vertices by their position in the list, so that
// two results compare field by field.
std::string describe(object_t *obj)
{
    // Maps each vertex to its place in the list, so corners print as indexes instead of addresses
    // and two separately built objects can compare as equal text.
    std::map<const vertex_t *, int> pos;
    std::string out;
    char buf[160];
    int i = 0;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
        pos[v] = i++;
        // %a prints each float's exact bits in hexadecimal, so even a difference in the last bit,
        // or -0.0 against 0.0, makes the strings differ.
        snprintf(buf, sizeof buf, "v %a %a %a f%d\n", v->x, v->y, v->z, v->flags);
        out += buf;
    }
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        // The source prints as a pointer, so two descriptions match only when both results were
        // built from the same input surfaces, as every comparison here does.
        snprintf(buf, sizeof buf, "s m%d f%d src%p c(%a %a %a):", s->material, s->flags,
                 (void *)s->source, s->centre.x, s->centre.y, s->centre.z);
        out += buf;
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            // count() avoids operator[], which would add a map entry; a corner whose vertex is not
            // in this object's list prints -1.
            snprintf(buf, sizeof buf, " %d(%a %a)", pos.count(sv->vertex) ? pos[sv->vertex] : -1, sv->u,
                     sv->v);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

class SubdivideTest : public UndoWorldTest {
protected:
    void SetUp() override
    {
        UndoWorldTest::SetUp();
        // The limit lives in global prefs, so SetUp stores it and sets 10,000, and each test
        // starts from the same limit no matter what earlier tests changed.
        saved_limit = prefs.subdivision_max_polys;
        prefs.subdivision_max_polys = 10000;
    }
    void TearDown() override
    {
        // Put back before the base TearDown, so later suites see the value that was there before
        // this fixture ran.
        prefs.subdivision_max_polys = saved_limit;
        UndoWorldTest::TearDown();
    }

private:
    int saved_limit = 10000;
};

}  // namespace

// ---- one step ----

TEST_F(SubdivideTest, CountsOfOneStep)
{
    struct shape {
        const char *name;
        object_t *(*make)();
        int vertices, surfaces;
    };
    // Quad: 4 corners, 4 edge midpoints and 1 centre make 9 vertices and 4 quads. Cube: 8 + 12 + 6
    // = 26 vertices and 24 quads. Triangle: 3 + 3 + 1 = 7 vertices and 3 quads.
    const shape shapes[] = {
        {"quad", [] { return make_quad(nullptr); }, 9, 4},
        {"cube", [] { return make_unit_cube(nullptr); }, 26, 24},
        {"triangle", [] { return make_regular_polygon(nullptr, 3); }, 7, 3},
        // Five corners, the centre, five rim midpoints, five spoke midpoints
        // and the five fan-triangle centres.
        {"pentagon", [] { return make_regular_polygon(nullptr, 5); }, 21, 15},
    };
    for (const shape &sh : shapes) {
        SCOPED_TRACE(sh.name);
        object_t *obj = sh.make();
        // One step returns a new object with no parent; the input stays allocated, so both are
        // freed below.
        object_t *out = zv_object_subdivide(obj);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->numvert, sh.vertices);
        EXPECT_EQ(out->numsurf, sh.surfaces);
        // Whatever the input corner count, every output surface is a four-cornered polygon.
        for (surface_t *s : list_items<surface_t>(out->surfaces)) {
            EXPECT_EQ(s->numvert, 4);
            EXPECT_EQ(surface_get_type(s), SURFACE_POLYGON);
        }
        EXPECT_EQ(out->subdivision_level, 0);
        EXPECT_EQ(out->parent, nullptr);
        EXPECT_TREE_VALID(out);
        object_free(out);
        object_free(obj);
    }
}

TEST_F(SubdivideTest, CubeStaysClosedAndShrinksTowardsItsCentre)
{
    object_t *cube = make_unit_cube(nullptr);
    object_t *out = zv_object_subdivide(cube);
    // Euler's formula for a closed surface without holes: 26 vertices − 48 edges (24 quads × 4 /
    // 2) + 24 faces = 2.
    EXPECT_EQ(out->numvert - count_edges(out) + out->numsurf, 2);
    // The corners, furthest out at sqrt(3)/2 before, end at sqrt(3)/3 from the
    // middle; edge midpoints and face centres end nearer.
    for (vertex_t *v : list_items<vertex_t>(out->vertices)) {
        // Distance from the cube's middle at (0.5, 0.5, 0.5).
        float dx = v->x - 0.5f, dy = v->y - 0.5f, dz = v->z - 0.5f;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), std::sqrt(3.0f) / 3 + 1e-6f);
    }
    // A cube corner ends at the mean of the centres of its three quads:
    // each is (0.25, 0.25) on its face, so the corner goes to 1/6 on every axis.
    vertex_t *last = static_cast<vertex_t *>(list_last_item(out->vertices));  // clone of (0,0,0)
    // The cast reads the first three floats of the vertex as a point; the same reading recurs
    // below.
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(last), 1 / 6.0f, 1 / 6.0f, 1 / 6.0f);
    object_free(out);
    object_free(cube);
}

// The list order the step fixes: clones first (reversed), then each new
// vertex at the head; each new quad at the head of the surface list.
TEST_F(SubdivideTest, QuadStepPositionsAndListOrder)
{
    object_t *quad = make_quad(nullptr);
    object_t *out = zv_object_subdivide(quad);
    const float expected[9][2] = {
        {0.25f, 0.5f},   // E30, the last midpoint made
        {0.5f, 0.75f},   // E23
        {0.75f, 0.5f},   // E12
        {0.5f, 0.25f},   // E01
        {0.5f, 0.5f},    // F, the mean of all four quad centres
        {0.25f, 0.75f},  // clone of (0, 1), now its quad's centre
        {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f},
    };
    // The list is read in order, so this check pins both positions and list order.
    auto vertices = list_items<vertex_t>(out->vertices);
    ASSERT_EQ(vertices.size(), 9u);
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(i);
        EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(vertices[i]), expected[i][0], expected[i][1], 0);
    }
    // The head surface is the last made: (E30, F, E23, c3).
    surface_t *head = static_cast<surface_t *>(out->surfaces->data);
    // Corners in ring order: the last midpoint, the centre, the next midpoint, then the clone of
    // corner (0, 1).
    EXPECT_EQ(corner_vertices(head),
              (std::vector<vertex_t *>{vertices[0], vertices[4], vertices[1], vertices[5]}));
    object_free(out);
    object_free(quad);
}

TEST_F(SubdivideTest, NewSurfacesCarryPropertiesSourceAndMeanTextureCoordinates)
{
    object_t *quad = make_quad(nullptr);
    surface_t *base = static_cast<surface_t *>(quad->surfaces->data);
    // A material and three flags are set so the output can show which are copied: the material and
    // two-sided stay, while selected and mark are cleared.
    base->material = 7;
    base->flags |= SURF_SELECTED | SURF_MARK | SURF_TWOSIDED;
    // Unit-square texture coordinates on the four corners in ring order, so each new corner's
    // coordinates are easy to predict as means.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int i = 0;
    for (listitem *c = base->corners; c; c = c->next, i++) {
        static_cast<svertex_t *>(c->data)->u = uv[i][0];
        static_cast<svertex_t *>(c->data)->v = uv[i][1];
    }
    // Flags on the first source vertex, to check that its clone does not inherit them.
    static_cast<vertex_t *>(quad->vertices->data)->flags |= VERTEX_SELECTED | VERTEX_MARK;

    object_t *out = zv_object_subdivide(quad);
    for (surface_t *s : list_items<surface_t>(out->surfaces)) {
        EXPECT_EQ(s->source, base);
        EXPECT_EQ(s->material, 7);
        // Cleared on the new surfaces even though the source had both set.
        EXPECT_EQ(s->flags & (SURF_SELECTED | SURF_MARK), 0);
        EXPECT_TRUE(s->flags & SURF_TWOSIDED);
    }
    for (vertex_t *v : list_items<vertex_t>(out->vertices))
        EXPECT_EQ(v->flags & (VERTEX_SELECTED | VERTEX_MARK), 0);
    // The head quad (E30, F, E23, c3): (0, 0.5), (0.5, 0.5), (0.5, 1), (0, 1).
    const float want[4][2] = {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 1}};
    i = 0;
    for (listitem *c = static_cast<surface_t *>(out->surfaces->data)->corners; c; c = c->next, i++) {
        EXPECT_FLOAT_EQ(static_cast<svertex_t *>(c->data)->u, want[i][0]);
        EXPECT_FLOAT_EQ(static_cast<svertex_t *>(c->data)->v, want[i][1]);
    }
    // A step over the result passes the original source on.
    object_t *finer = zv_object_subdivide(out);
    // 4 quads × 4 = 16.
    EXPECT_EQ(finer->numsurf, 16);
    for (surface_t *s : list_items<surface_t>(finer->surfaces))
        EXPECT_EQ(s->source, base);
    // The source object is left as it was, scratch fields included.
    EXPECT_EQ(quad->numvert, 4);
    EXPECT_EQ(base->flags & SURF_SELECTED, SURF_SELECTED);
    object_free(finer);
    object_free(out);
    object_free(quad);
}

TEST_F(SubdivideTest, SourceVerticesKeepTheirPositionsAndIndexes)
{
    object_t *cube = make_unit_cube(nullptr);
    std::vector<std::pair<point3_t, int>> before;
    // The indexes start at an arbitrary 40, so a step that reset or renumbered the source vertices
    // would show as a mismatch.
    int k = 40;
    for (vertex_t *v : list_items<vertex_t>(cube->vertices)) {
        v->index = k++;
        before.push_back({{v->x, v->y, v->z}, v->index});
    }
    object_t *out = zv_object_subdivide(cube);
    size_t i = 0;
    // Walks the source cube again in list order and compares it with the snapshot.
    for (vertex_t *v : list_items<vertex_t>(cube->vertices)) {
        EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(v), before[i].first.x, before[i].first.y,
                        before[i].first.z);
        EXPECT_EQ(v->index, before[i].second);
        i++;
    }
    object_free(out);
    object_free(cube);
}

TEST_F(SubdivideTest, LinesAreDroppedAndTheirVerticesStay)
{
    // A unit square plus two far vertices, indexes 4 and 5, that only the line below uses.
    object_t *obj = make_object(nullptr, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 6, 6}},
                                {{0, 1, 2, 3}});
    surface_t *line = new_surface();
    surface_set_type(line, SURFACE_LINE);
    surface_add_vertex(line, object_get_vertex_at(obj, 4), 0, 0);
    surface_add_vertex(line, object_get_vertex_at(obj, 5), 0, 0);
    object_add_surface(obj, line);

    object_t *out = zv_object_subdivide(obj);
    // Only the square yields quads; the line surface is dropped.
    EXPECT_EQ(out->numsurf, 4);
    // 4 corner clones + 4 midpoints + 1 centre + the 2 clones of the line's ends = 11.
    EXPECT_EQ(out->numvert, 11);
    auto vertices = list_items<vertex_t>(out->vertices);
    // The clones of the line's ends are the last two clones made, so they
    // follow the five new vertices.
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(vertices[5]), 6, 6, 6);
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(vertices[6]), 5, 5, 5);
    object_free(out);
    object_free(obj);
}

TEST_F(SubdivideTest, NoPolygonGivesNoObject)
{
    // A closed line object and an empty object both have no polygon, so both entry points print
    // the message and return null.
    object_t *lines = make_object(nullptr, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}, SURFACE_CLOSED_LINE);
    object_t *empty = new_object(OBJECT_POLY);
    for (object_t *obj : {lines, empty}) {
        object_t *out = nullptr;
        // stdout_of captures what the call prints, so the printed text is checked as well as the
        // return value.
        EXPECT_EQ(stdout_of([&] { out = zv_object_subdivide(obj); }), "no new object created\n");
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(stdout_of([&] { out = zv_object_subdivide_to_level(obj, 2); }), "no new object created\n");
        EXPECT_EQ(out, nullptr);
        object_free(obj);
    }
    object_t *quad = make_quad(nullptr);
    // Level 0 means no step, and the answer is null, not a copy.
    EXPECT_EQ(zv_object_subdivide_to_level(quad, 0), nullptr);
    // Two steps: 1 → 4 → 16 quads, whose vertices form a 5 × 5 grid of 25.
    object_t *two = zv_object_subdivide_to_level(quad, 2);
    EXPECT_EQ(two->numsurf, 16);
    EXPECT_EQ(two->numvert, 25);
    object_free(two);
    object_free(quad);
}

// The position map must answer exactly what scanning the new object's list
// would: shared midpoints, an existing vertex on a midpoint, two vertices at
// one position (the first in the list wins), -0.0 against 0.0, and NaN.
TEST_F(SubdivideTest, MapLookupMatchesTheListScan)
{
    // A quiet NaN for the corner that never compares equal to itself.
    const float nan = std::nanf("");
    struct fixture {
        const char *name;
        std::vector<point3_t> points;
        std::vector<std::vector<int>> faces;
    };
    const fixture fixtures[] = {
        {"two quads sharing an edge", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
         {{0, 1, 2, 3}, {1, 4, 5, 2}}},
        {"a vertex on a midpoint and a duplicate of it",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {1, 0, 0}}, {{0, 1, 2, 3}, {4, 1, 2}}},
        {"negative zero", {{-1, 0, 0}, {1, -0.0f, 0}, {1, 2, -0.0f}, {-1, 2, 0}, {0, 0, 0}}, {{0, 1, 2, 3}, {0, 4, 2}}},
        {"nan corner", {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 1, 3}}},
        // Its centre lies on the midpoint of its one edge.
        {"a two-corner polygon", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 1}, {0, 1, 2}}},
        {"pentagon beside a triangle", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}, {1, -1, 0}},
         {{0, 1, 2, 3, 4}, {0, 5, 1}}},
    };
    for (const fixture &f : fixtures) {
        SCOPED_TRACE(f.name);
        object_t *obj = make_object(nullptr, f.points, f.faces);
        object_t *fast = zv_object_subdivide(obj);
        // The scanning form searches the new object's vertex list; the fast form must give the
        // same text, including list order and which vertex each corner uses.
        object_t *literal = object_subdivide_scanning(obj);
        EXPECT_EQ(describe(fast), describe(literal));
        object_free(fast);
        object_free(literal);
        object_free(obj);
    }
    object_t *cube = make_unit_cube(nullptr);
    // A level-1 request must match a single scanning step exactly.
    object_t *fast = zv_object_subdivide_to_level(cube, 1);
    object_t *literal = object_subdivide_scanning(cube);
    EXPECT_EQ(describe(fast), describe(literal));
    object_free(fast);
    object_free(literal);
    object_free(cube);
}

// The relaxation's literal form: for every vertex, every corner of every
// surface that uses it.
static void smooth_literal(object_t *obj)
{
    // All new positions are gathered first and written afterwards, so every vertex is moved from
    // the same starting state.
    std::vector<point3_t> moved;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
        point3_t sum = {0, 0, 0};
        int n = 0;
        // Every surface and every corner are scanned, so a vertex that one surface uses twice adds
        // that surface's centre twice.
        for (surface_t *s : list_items<surface_t>(obj->surfaces))
            for (vertex_t *c : corner_vertices(s))
                if (c == v) {
                    sum.x += s->centre.x;
                    sum.y += s->centre.y;
                    sum.z += s->centre.z;
                    n++;
                }
        // A vertex no surface uses keeps its own position instead of dividing by zero.
        moved.push_back(n ? point3_t{sum.x / n, sum.y / n, sum.z / n} : point3_t{v->x, v->y, v->z});
    }
    size_t i = 0;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices))
        vertex_set_point(v, &moved[i++]);
}

TEST_F(SubdivideTest, RelaxationMatchesItsLiteralForm)
{
    // Irregular positions, a surface using a vertex twice, an unused vertex.
    const std::vector<point3_t> points = {{0.1f, 0.2f, 0.3f}, {1.7f, 0.1f, -0.4f}, {1.3f, 1.9f, 0.2f},
                                          {-0.2f, 1.1f, 0.9f}, {2.9f, 1.3f, 0.7f}, {9, 9, 9}};
    // The third face uses vertex 0 twice, and vertex 5 appears in no face.
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {1, 4, 2}, {0, 1, 0, 3}};
    object_t *a = make_object(nullptr, points, faces);
    object_t *b = make_object(nullptr, points, faces);
    // Both forms read s->centre, so the centres must be computed first and in the same way for
    // both objects.
    for (object_t *obj : {a, b})
        for (surface_t *s : list_items<surface_t>(obj->surfaces))
            zv_surface_calc_centre(s);
    smooth_vertices_new(a);
    smooth_literal(b);
    EXPECT_EQ(describe(a), describe(b));
    // The unused vertex stays put after the relaxation.
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(object_get_vertex_at(a, 5)), 9, 9, 9);
    object_free(a);
    object_free(b);
}

TEST_F(SubdivideTest, SurfaceCentreAndMeanTextureCoordinates)
{
    object_t *tri = make_object(nullptr, {{0, 0, 0}, {3, 0, 0}, {0, 6, 3}}, {{0, 1, 2}});
    surface_t *s = static_cast<surface_t *>(tri->surfaces->data);
    float u = -1, v = -1;
    // Centre is the mean of the corners: x (0 + 3 + 0) / 3 = 1, y (0 + 0 + 6) / 3 = 2, z (0 + 0 +
    // 3) / 3 = 1.
    zv_surface_calc_centre_uv(s, &u, &v);
    EXPECT_POINT_EQ(s->centre, 1, 2, 1);
    EXPECT_FLOAT_EQ(u, 0.5f);  // the corners' u are x / 2: 0, 1.5, 0
    EXPECT_FLOAT_EQ(v, 0.5f);  // and v are y / 4: 0, 0, 1.5

    // A surface with no corners: its preset centre must survive both calls, and u and v come back
    // as 0, not left at -1.
    surface_t *empty = new_surface();
    empty->centre = {7, 8, 9};
    zv_surface_calc_centre_uv(empty, &u, &v);
    zv_surface_calc_centre(empty);
    EXPECT_POINT_EQ(empty->centre, 7, 8, 9);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
    surface_free(empty);
    object_free(tri);
}

// ---- the preview level ----

TEST_F(SubdivideTest, ProjectedCountsTheTrueFactorsAndSaturates)
{
    struct row {
        const char *name;
        object_t *(*make)();
        int level, projected;
    };
    // Quads multiply by 4 per level and triangles give 3 quads at the first level. The pentagon
    // gives 15, then ×4 ×4 = 240. The quad at level 15 gives 4^15 = 2^30. At level 16, 2^32 no
    // longer fits an int and saturates at INT_MAX. The closed-line row projects 0.
    const row rows[] = {
        {"10000 quads, level 2", [] { return make_grid(nullptr, 100); }, 2, 160000},
        {"2 triangles, level 1", [] { return make_grid(nullptr, 1, true); }, 1, 6},
        {"pentagon, level 3", [] { return make_regular_polygon(nullptr, 5); }, 3, 240},
        {"quad, level 15", [] { return make_quad(nullptr); }, 15, 1 << 30},
        {"quad, level 16", [] { return make_quad(nullptr); }, 16, INT_MAX},
        {"quad, level 255", [] { return make_quad(nullptr); }, 255, INT_MAX},
        {"closed line", [] { return make_object(nullptr, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 1); }, 4, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        object_t *obj = r.make();
        EXPECT_EQ(subdivision_projected_surfaces(obj, r.level), r.projected);
        object_free(obj);
    }
}

TEST_F(SubdivideTest, SettingTheLevelBuildsAndFreesThePreview)
{
    object_t *quad = make_quad(world);
    surface_t *base = static_cast<surface_t *>(quad->surfaces->data);
    // In every call here the answer is the level held before the call, or -1 when no preview could
    // be built.
    EXPECT_EQ(zv_object_set_subdivision_level(quad, 2), 0);
    ASSERT_NE(quad->subdivision, nullptr);
    EXPECT_EQ(quad->subdivision_level, 2);
    EXPECT_EQ(quad->subdivision->numsurf, 16);
    // The preview is itself an unsubdivided object at level 0.
    EXPECT_EQ(quad->subdivision->subdivision_level, 0);
    EXPECT_EQ(static_cast<surface_t *>(quad->subdivision->surfaces->data)->source, base);
    object_t *copy = quad->subdivision;
    // Asking again for the current level keeps the same preview object rather than rebuilding it.
    EXPECT_EQ(zv_object_set_subdivision_level(quad, 2), 2);  // the same level: nothing happens
    EXPECT_EQ(quad->subdivision, copy);
    // Level 0 frees the preview and clears the pointer.
    EXPECT_EQ(zv_object_set_subdivision_level(quad, 0), 2);
    EXPECT_EQ(quad->subdivision, nullptr);
    EXPECT_EQ(quad->subdivision_level, 0);

    object_t *lines = make_object(world, {{0, 0, 0}, {1, 0, 0}}, {{0, 1}}, SURFACE_LINE);
    int answer = 0;
    // A line-only object cannot be subdivided, so -1 comes back and the level stays 0.
    EXPECT_EQ(stdout_of([&] { answer = zv_object_set_subdivision_level(lines, 1); }), "no new object created\n");
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(lines->subdivision_level, 0);
    EXPECT_EQ(lines->subdivision, nullptr);
}

TEST_F(SubdivideTest, LevelsOutsideTheByteAreRefused)
{
    object_t *quad = make_quad(world);
    zv_object_set_subdivision_level(quad, 1);
    object_t *copy = quad->subdivision;
    // -1, 256 and 1000 all lie outside 0 to 255; each is refused with a message, while the held
    // level 1 and its preview stay.
    for (int level : {-1, 256, 1000}) {
        SCOPED_TRACE(level);
        // The message list is cleared each round, so exactly one message is expected per level.
        headless_clear();
        EXPECT_EQ(zv_object_set_subdivision_level(quad, level), 1);
        EXPECT_EQ(quad->subdivision_level, 1);
        EXPECT_EQ(quad->subdivision, copy);
        EXPECT_EQ(texts_of("display_message"),
                  std::vector<std::string>{"Subdivide: level " + std::to_string(level) +
                                           " refused - levels run from 0 to 255"});
    }
}

TEST_F(SubdivideTest, LimitDialogNamesTheProjectionAndKeepsTheLevel)
{
    object_t *grid = make_grid(world, 100);
    // 10,000 quads × 16 = 160,000, which is over the 10,000 limit, so the answer is the held level
    // 0 and no preview is built.
    EXPECT_EQ(zv_object_set_subdivision_level(grid, 2), 0);
    EXPECT_EQ(grid->subdivision_level, 0);
    EXPECT_EQ(grid->subdivision, nullptr);
    EXPECT_EQ(texts_of("message_dialog"),
              std::vector<std::string>{
                  "Subdivide: Object 'grid' has 10000 surfaces.\nThe projected number of surfaces after the "
                  "subdivision is 160000\nThis is higher than the 'Max subdivision surfaces' value (10000) in "
                  "File->Settings, Modelling tab.\nEither reduce the subdivision level, or adjust this setting.\n"});

    // Triangles count three each: 2,738 of them at level 1 make 8,214
    // surfaces and pass; at level 2 they make 32,856 and do not.
    object_t *tris = make_grid(world, 37, true);
    headless_clear();
    EXPECT_EQ(zv_object_set_subdivision_level(tris, 1), 0);
    ASSERT_NE(tris->subdivision, nullptr);
    EXPECT_EQ(tris->subdivision->numsurf, 8214);
    // Refused at level 2, the held level 1 and its preview remain.
    EXPECT_EQ(zv_object_set_subdivision_level(tris, 2), 1);
    EXPECT_EQ(tris->subdivision_level, 1);
    auto dialogs = texts_of("message_dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find("is 32856\n"), std::string::npos);
}

// Past what an int holds the limit message shows the real count: exact while
// it fits 64 bits, then its power of ten; never a saturated or wrapped value.
TEST_F(SubdivideTest, LimitMessageShowsProjectionsPastTheIntRange)
{
    struct row {
        const char *name;
        object_t *(*make)(object_t *);
        int level;
        long long wide;
        const char *shown;
    };
    // Quad at level 16: 4^16 = 2^32. Cube: 6 × 2^32. Quad at level 31: 2^62. At level 32 the
    // quad's 2^64 passes LLONG_MAX, so the wide count saturates and the message switches to an
    // approximate power of ten.
    const row rows[] = {
        {"quad, level 16", [](object_t *w) { return make_quad(w); }, 16, 1LL << 32, "is 4294967296\n"},
        {"cube, level 16", [](object_t *w) { return make_unit_cube(w); }, 16, 6LL << 32, "is 25769803776\n"},
        {"quad, level 31", [](object_t *w) { return make_quad(w); }, 31, 1LL << 62, "is 4611686018427387904\n"},
        {"quad, level 32", [](object_t *w) { return make_quad(w); }, 32, LLONG_MAX, "is about 1.8e19\n"},
        {"cube, level 200", [](object_t *w) { return make_unit_cube(w); }, 200, LLONG_MAX, "is about 1.5e121\n"},
        {"quad, level 255", [](object_t *w) { return make_quad(w); }, 255, LLONG_MAX, "is about 3.4e153\n"},
    };
    // With the limit at INT_MAX, only projections that do not fit an int are refused.
    prefs.subdivision_max_polys = INT_MAX;
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        object_t *obj = r.make(world);
        EXPECT_EQ(subdivision_projected_surfaces_wide(obj, r.level), r.wide);
        // The int form saturates at INT_MAX in every row, while the message keeps the larger
        // figure.
        EXPECT_EQ(subdivision_projected_surfaces(obj, r.level), INT_MAX);
        headless_clear();
        EXPECT_EQ(zv_object_set_subdivision_level(obj, r.level), 0);
        EXPECT_EQ(obj->subdivision, nullptr);
        auto dialogs = texts_of("message_dialog");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_NE(dialogs[0].find(r.shown), std::string::npos) << dialogs[0];
        EXPECT_NE(dialogs[0].find("value (2147483647) in"), std::string::npos) << dialogs[0];
    }
}

TEST_F(SubdivideTest, NormalsRefreshBuildsThePreview)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *cube = make_unit_cube(group);
    // The level is set directly, without building, so only the normals refresh can produce the
    // preview.
    cube->subdivision_level = 2;
    // Forcing normals on the parent group reaches the child cube and builds its preview at the
    // stored level.
    object_calc_normals_force(group);
    ASSERT_NE(cube->subdivision, nullptr);
    // 6 faces × 4² = 96 quads; a closed surface needs V = 2 − F + E = 2 − 96 + 192 = 98 vertices.
    EXPECT_EQ(cube->subdivision->numsurf, 96);
    EXPECT_EQ(cube->subdivision->numvert, 98);
    std::set<surface_t *> bases, faces;
    for (surface_t *s : list_items<surface_t>(cube->subdivision->surfaces))
        bases.insert(s->source);
    for (surface_t *s : list_items<surface_t>(cube->surfaces))
        faces.insert(s);
    // Every preview surface points back at one of the cube's faces, and every face is some
    // surface's source.
    EXPECT_EQ(bases, faces);
    EXPECT_TREE_VALID(world);
}

// ---- the records ----

TEST_F(SubdivideTest, LevelRecordUndoesAndRedoes)
{
    object_t *quad = make_quad(world);
    // The command looks the object up by id and records an undo step named as below.
    cmd_object_set_subdivision_level(object_id(quad), 1);
    EXPECT_EQ(quad->subdivision_level, 1);
    ASSERT_NE(quad->subdivision, nullptr);
    ASSERT_NE(current_undo_record(), nullptr);
    EXPECT_STREQ(current_undo_record()->get_name(), "change subdivision level");
    // Undo goes back to level 0 and frees the preview; redo rebuilds a preview of 4 quads.
    UNDO();
    EXPECT_EQ(quad->subdivision_level, 0);
    EXPECT_EQ(quad->subdivision, nullptr);
    REDO();
    EXPECT_EQ(quad->subdivision_level, 1);
    EXPECT_EQ(quad->subdivision->numsurf, 4);

    cmd_object_set_subdivision_level(object_id(quad), 0);
    EXPECT_EQ(quad->subdivision, nullptr);
    UNDO();  // the earlier level comes back with a new preview
    EXPECT_EQ(quad->subdivision_level, 1);
    ASSERT_NE(quad->subdivision, nullptr);
    EXPECT_EQ(quad->subdivision->numsurf, 4);
}

TEST_F(SubdivideTest, LevelRecordRefusalsAndFailures)
{
    object_t *quad = make_quad(world);
    object_t *lines = make_object(world, {{0, 0, 0}, {1, 0, 0}}, {{0, 1}}, SURFACE_LINE);
    cmd_object_set_subdivision_level(object_id(quad), 256);  // refused: not recorded
    EXPECT_EQ(stdout_of([&] { cmd_object_set_subdivision_level(object_id(lines), 1); }),  // fails: not recorded
              "no new object created\n");
    cmd_object_set_subdivision_level(987654, 1);             // no such object
    // None of the three calls above left an undo record.
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(texts_of("display_message").back(), "subdivision failed");

    prefs.subdivision_max_polys = 3;  // the limit refuses, but that is recorded
    cmd_object_set_subdivision_level(object_id(quad), 1);
    // The limit refusal is still recorded, although the level stays 0 and a single dialog is
    // shown.
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(quad->subdivision_level, 0);
    EXPECT_EQ(texts_of("message_dialog").size(), 1u);
}

TEST_F(SubdivideTest, SubdivideRecordSwapsGeometryBothWays)
{
    object_t *cube = make_unit_cube(world);
    // Level set directly, so the step below has a preview level to rebuild after replacing the
    // geometry.
    cube->subdivision_level = 1;
    auto old_vertices = list_items<vertex_t>(cube->vertices);
    auto old_surfaces = list_items<surface_t>(cube->surfaces);
    zv_select_object(cube);

    // Replaces the cube's own geometry with one step (26 vertices, 24 quads), unlike
    // zv_object_subdivide, which returns a new object.
    selected_subdivide_objects();
    EXPECT_EQ(cube->numvert, 26);
    EXPECT_EQ(cube->numsurf, 24);
    for (surface_t *s : list_items<surface_t>(cube->surfaces))
        EXPECT_EQ(s->source, nullptr);
    ASSERT_NE(cube->subdivision, nullptr);
    // 24 quads × 4 at the kept level 1.
    EXPECT_EQ(cube->subdivision->numsurf, 96);  // the preview follows the new geometry
    EXPECT_EQ(texts_of("display_message").back(), "subdivision done");
    EXPECT_TREE_VALID(world);
    auto new_vertices = list_items<vertex_t>(cube->vertices);

    UNDO();
    // Undo brings back the very same vertex and surface pointers, not copies of them.
    EXPECT_EQ(list_items<vertex_t>(cube->vertices), old_vertices);
    EXPECT_EQ(list_items<surface_t>(cube->surfaces), old_surfaces);
    // The preview is rebuilt for the old geometry: 6 faces × 4 = 24.
    EXPECT_EQ(cube->subdivision->numsurf, 24);
    EXPECT_TREE_VALID(world);
    REDO();
    EXPECT_EQ(list_items<vertex_t>(cube->vertices), new_vertices);
    EXPECT_TREE_VALID(world);
}

TEST_F(SubdivideTest, SubdivideAndCommitRefuseWithoutWork)
{
    make_unit_cube(world);
    // The cube was never selected, so both commands show their "no polygon objects" dialogs and
    // record nothing.
    selected_subdivide_objects();
    selected_commit_subdivisions();
    zv_select_object(make_object(world, {{0, 0, 0}, {1, 0, 0}}, {{0, 1}}, SURFACE_LINE));
    // A selected line object passes the selection check but fails in the step, printing instead of
    // opening a dialog.
    EXPECT_EQ(stdout_of(selected_subdivide_objects), "no new object created\n");
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(texts_of("message_dialog"),
              (std::vector<std::string>{"Subdivide: no polygon objects selected.",
                                        "Commit subdivision: No polygon objects selected."}));
    clear_selection();
    // Selects the world's first child, a polygon object with no preview level, so the commit shows
    // its second refusal.
    zv_select_object(static_cast<object_t *>(world->kids->data));
    headless_clear();
    selected_commit_subdivisions();
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(texts_of("message_dialog"),
              std::vector<std::string>{"Commit subdivision: No objects have subdivision preview levels "
                                       "set.\nSubdivision preview levels are set from Tools->object "
                                       "properties."});
}

TEST_F(SubdivideTest, CommitBakesLevelsAndUndoRestoresThem)
{
    object_t *cube = make_unit_cube(world);
    object_t *quad = make_quad(world, 3.0f);
    // Preview levels 1 and 2 set without any undo record, so the commit below is the only entry in
    // the history.
    zv_object_set_subdivision_level(cube, 1);
    zv_object_set_subdivision_level(quad, 2);
    auto cube_surfaces = list_items<surface_t>(cube->surfaces);
    auto quad_surfaces = list_items<surface_t>(quad->surfaces);
    zv_select_object(cube);
    zv_select_object(quad);

    // One record covers both objects: the cube bakes to 6 × 4 = 24 quads and the quad to 4² = 16.
    selected_commit_subdivisions();
    ASSERT_EQ(undo_count, 1);
    EXPECT_EQ(cube->numsurf, 24);
    EXPECT_EQ(quad->numsurf, 16);
    for (object_t *obj : {cube, quad}) {
        EXPECT_EQ(obj->subdivision_level, 0);
        EXPECT_EQ(obj->subdivision, nullptr);
    }
    EXPECT_EQ(texts_of("display_message").back(), "commit done.");

    // Undo restores the original surface pointers and both levels, and rebuilds both previews.
    UNDO();
    EXPECT_EQ(list_items<surface_t>(cube->surfaces), cube_surfaces);
    EXPECT_EQ(list_items<surface_t>(quad->surfaces), quad_surfaces);
    EXPECT_EQ(cube->subdivision_level, 1);
    EXPECT_EQ(quad->subdivision_level, 2);
    ASSERT_NE(quad->subdivision, nullptr);
    EXPECT_EQ(quad->subdivision->numsurf, 16);
    EXPECT_EQ(cube->subdivision->numsurf, 24);

    REDO();
    EXPECT_EQ(cube->numsurf, 24);
    EXPECT_EQ(quad->numsurf, 16);
    // Levels cannot be negative, so a sum of 0 means both were cleared again.
    EXPECT_EQ(cube->subdivision_level + quad->subdivision_level, 0);
    EXPECT_EQ(cube->subdivision, nullptr);
    EXPECT_TREE_VALID(world);
}
