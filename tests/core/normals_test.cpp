// Normal refresh: face normals, corner normals by crease angle, the
// recalc_normals setting and the subdivision preview refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/world.h"
#include "ops/primitives.h"
#include "ops/subdivide.h"
#include "support/model_fixtures.h"
#include "surface_fixtures.h"

namespace {

class NormalsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        saved_recalc = prefs.recalc_normals;
        prefs.recalc_normals = 1;
        headless_clear();
    }
    void TearDown() override
    {
        prefs.recalc_normals = saved_recalc;
        WorldTest::TearDown();
    }

    int saved_recalc = 1;
};

svertex_t *corner(listitem *c) { return static_cast<svertex_t *>(c->data); }

// Every corner normal and face normal of obj set to a value no refresh gives.
void scramble_normals(object_t *obj)
{
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        s->normal = {9, 9, 9};
        for (listitem *c = s->corners; c; c = c->next)
            corner(c)->normal = {9, 9, 9};
    }
}

bool all_scrambled(object_t *obj)
{
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        if (s->normal.x != 9)
            return false;
        for (listitem *c = s->corners; c; c = c->next)
            if (corner(c)->normal.x != 9)
                return false;
    }
    return true;
}

// The rule as written: a corner of r starts from r's face normal and adds
// each face normal of another surface, once per corner of that surface on
// the same vertex, in list order, when the dot product exceeds t.
std::vector<point3_t> literal_corner_normals(object_t *obj)
{
    const float a = obj->crease;
    const float t = (float)std::cos(a * 3.141592653589793 / 180.0);
    auto surfaces = list_items<surface_t>(obj->surfaces);
    std::vector<point3_t> out;
    for (surface_t *r : surfaces)
        for (listitem *c = r->corners; c; c = c->next) {
            point3_t sum = r->normal;
            if (a == 0.0f) {  // flat: the face normal as it stands
                out.push_back(sum);
                continue;
            }
            {
                if (a == 180.0f)
                    sum = {0, 0, 0};
                for (surface_t *s : surfaces)
                    for (listitem *d = s->corners; d; d = d->next) {
                        if (corner(d)->vertex != corner(c)->vertex)
                            continue;
                        float dot = r->normal.x * s->normal.x + r->normal.y * s->normal.y +
                                    r->normal.z * s->normal.z;
                        if (a == 180.0f || (s != r && dot > t)) {
                            sum.x += s->normal.x;
                            sum.y += s->normal.y;
                            sum.z += s->normal.z;
                        }
                    }
            }
            normalize_point(&sum);
            out.push_back(sum);
        }
    return out;
}

std::vector<point3_t> corner_normals(object_t *obj)
{
    std::vector<point3_t> out;
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        for (listitem *c = s->corners; c; c = c->next)
            out.push_back(corner(c)->normal);
    return out;
}

TEST_F(NormalsTest, CreaseRuleOnACube)
{
    const float k = 1.0f / std::sqrt(3.0f);
    struct {
        float crease;
        bool blended;
    } cases[] = {{0, false}, {45, false}, {89, false}, {91, true}, {180, true}};
    for (const auto &c : cases) {
        object_t *cube = make_unit_cube(world);
        cube->crease = c.crease;
        scramble_normals(cube);
        object_calc_normals_force(cube);
        for (surface_t *s : list_items<surface_t>(cube->surfaces))
            for (listitem *p = s->corners; p; p = p->next) {
                const vertex_t *v = corner(p)->vertex;
                const point3_t &n = corner(p)->normal;
                SCOPED_TRACE(testing::Message() << "crease " << c.crease << " vertex " << v->x << v->y << v->z);
                if (c.blended) {
                    // The three faces at a cube corner blend into its diagonal.
                    EXPECT_NEAR(n.x, (2 * v->x - 1) * k, 1e-6);
                    EXPECT_NEAR(n.y, (2 * v->y - 1) * k, 1e-6);
                    EXPECT_NEAR(n.z, (2 * v->z - 1) * k, 1e-6);
                } else {
                    EXPECT_EQ(n.x, s->normal.x);
                    EXPECT_EQ(n.y, s->normal.y);
                    EXPECT_EQ(n.z, s->normal.z);
                }
            }
        object_delete(cube);
    }
}

TEST_F(NormalsTest, CoplanarNeighboursKeepTheCommonNormal)
{
    for (float crease : {1.0f, 45.0f, 179.0f, 180.0f}) {
        poly_model m;
        m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        m.face({0, 1, 2});
        m.face({0, 2, 3});
        m.obj->crease = crease;
        object_calc_normals_force(m.obj);
        for (const point3_t &n : corner_normals(m.obj))
            EXPECT_POINT_EQ(n, 0, 0, 1);
        object_delete(m.obj);
    }
}

// A bent sheet, a roof, a fan, a surface that uses a vertex twice and a line:
// the gathered per-vertex lists give exactly what the literal rule gives.
TEST_F(NormalsTest, CornerNormalsMatchTheLiteralRule)
{
    for (float crease : {0.0f, 20.0f, 45.0f, 60.0f, 100.0f, 150.0f, 180.0f}) {
        poly_model m;
        m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0.4f}, {2, 1, 0.9f},
                 {0.5f, 0.5f, 1.3f}, {-1, 0.5f, -0.2f}, {0.5f, -1, 0.1f}, {3, 3, 3}});
        m.face({0, 1, 2, 3});
        m.face({1, 4, 5, 2});
        m.face({0, 1, 6});
        m.face({1, 2, 6});
        m.face({3, 0, 7});
        m.face({0, 8, 1});
        m.face({0, 7, 3, 0, 8});  // uses vertex 0 twice
        surface_t *line = m.face({2, 5});
        surface_set_type(line, SURFACE_LINE);
        m.obj->crease = crease;
        object_calc_surface_normals(m.obj);
        std::vector<point3_t> expected = literal_corner_normals(m.obj);
        object_calc_vertex_normals(m.obj);
        std::vector<point3_t> got = corner_normals(m.obj);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); i++) {
            SCOPED_TRACE(testing::Message() << "crease " << crease << " corner " << i);
            EXPECT_EQ(got[i].x, expected[i].x);
            EXPECT_EQ(got[i].y, expected[i].y);
            EXPECT_EQ(got[i].z, expected[i].z);
        }
        if (crease != 0 && crease != 180) {
            for (vertex_t *v : m.v)
                EXPECT_EQ(v->index, 0);
        }
        object_delete(m.obj);
    }
}

// Corner normals compared bit for bit, so that the sign of a zero counts.
::testing::AssertionResult same_bits(const std::vector<point3_t> &got, const std::vector<point3_t> &expected)
{
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " corners, expected " << expected.size();
    for (size_t i = 0; i < got.size(); i++)
        if (std::memcmp(&got[i], &expected[i], sizeof(point3_t)) != 0)
            return ::testing::AssertionFailure()
                   << "corner " << i << ": (" << got[i].x << ", " << got[i].y << ", " << got[i].z << ") expected ("
                   << expected[i].x << ", " << expected[i].y << ", " << expected[i].z << ")";
    return ::testing::AssertionSuccess();
}

// A fan of `n` triangles around a centre vertex: rim point i at angle i and
// height lift(i), so the fan is flat, folded or conical as the case asks.
poly_model make_fan(int n, float (*lift)(int i, int n), point3_t centre = {0, 0, 0})
{
    std::vector<point3_t> points;
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n;
        points.push_back({(float)std::cos(a), (float)std::sin(a), lift(i, n)});
    }
    points.push_back(centre);
    poly_model m;
    m.build(points);
    for (int i = 0; i < n; i++)
        m.face({i, (i + 1) % n, n});
    return m;
}

// Many surfaces around one vertex: flat fans (whose face normals differ only
// in the signs of their zeros), fans folded into a few planes, cones whose
// every face differs, and the disk and cylinder makers in each view. Each
// gives bit for bit what the literal rule gives.
TEST_F(NormalsTest, ManySidedVerticesMatchTheLiteralRule)
{
    struct fan_case {
        const char *name;
        float (*lift)(int, int);
    } fans[] = {
        {"flat", [](int, int) { return 0.0f; }},
        {"two planes", [](int i, int n) { return i < n / 2 ? 0.0f : 0.3f * (float)(i - n / 2 + 1) / n; }},
        {"wavy", [](int i, int) { return (i % 3 == 0) ? 0.2f : 0.0f; }},
        {"cone", [](int, int) { return -0.6f; }},
        {"twelve planes", [](int i, int) { return (float)(i / 4) * 0.05f; }},
    };
    for (const fan_case &f : fans)
        for (int n : {20, 48})
            for (float crease : {10.0f, 45.0f, 89.0f, 135.0f}) {
                SCOPED_TRACE(testing::Message() << f.name << " fan of " << n << ", crease " << crease);
                poly_model m = make_fan(n, f.lift);
                m.face({n, 0, 1, n, 2});  // a surface that uses the centre twice
                m.obj->crease = crease;
                object_calc_surface_normals(m.obj);
                std::vector<point3_t> expected = literal_corner_normals(m.obj);
                object_calc_vertex_normals(m.obj);
                EXPECT_TRUE(same_bits(corner_normals(m.obj), expected));
                object_delete(m.obj);
            }

    // Face normals set by hand, to reach sums whose rounding depends on the
    // number of addends, zeros of both signs, and classes of every size.
    const float nan = std::nanf("");
    struct normals_case {
        const char *name;
        std::function<point3_t(int)> normal;
    } assigned[] = {
        {"one tilted normal", [](int) { return point3_t{0.36f, 0.48f, 0.8f}; }},
        {"negative zeros", [](int) { return point3_t{-0.0f, -0.0f, 1.0f}; }},
        {"one positive zero", [](int i) { return point3_t{i == 5 ? 0.0f : -0.0f, -0.0f, 1.0f}; }},
        {"negative zeros, one rejected",
         [](int i) { return i == 7 ? point3_t{0, 0, -1} : point3_t{-0.0f, -0.0f, 1.0f}; }},
        {"nearly equal", [](int i) { return point3_t{0.36f, 0.48f + (i % 2) * 1e-7f, 0.8f}; }},
        {"three planes", [](int i) { return i % 3 == 0 ? point3_t{0, 0, 1} : i % 3 == 1 ? point3_t{0, 0.6f, 0.8f} : point3_t{0, 1, 0}; }},
        {"twelve classes",
         [](int i) {
             double a = 0.2 * (i % 12);
             return point3_t{(float)std::cos(a) * 0.6f, (float)std::sin(a) * 0.6f, 0.8f};
         }},
        {"a not-a-number", [nan](int i) { return i == 3 ? point3_t{nan, 0, 1} : point3_t{0.6f, 0, 0.8f}; }},
    };
    for (const normals_case &c : assigned)
        for (int n : {20, 48})
            for (float crease : {10.0f, 45.0f, 100.0f}) {
                SCOPED_TRACE(testing::Message() << c.name << ", fan of " << n << ", crease " << crease);
                poly_model m = make_fan(n, [](int, int) { return 0.0f; });
                m.face({n, 0, 1, n, 2});
                m.obj->crease = crease;
                int i = 0;
                for (surface_t *s : list_items<surface_t>(m.obj->surfaces))
                    s->normal = c.normal(i++);
                std::vector<point3_t> expected = literal_corner_normals(m.obj);
                object_calc_vertex_normals(m.obj);
                EXPECT_TRUE(same_bits(corner_normals(m.obj), expected));
                object_delete(m.obj);
            }

    const int disk_segments = prefs.disk_segments, cylinder_segments = prefs.cylinder_segments;
    prefs.disk_segments = prefs.cylinder_segments = 40;
    for (int view : {0, 1, 2}) {
        for (object_t *obj : {new_disk(view, 0.5f, 0.7f, 40), new_cylinder(view)}) {
            SCOPED_TRACE(testing::Message() << obj->name << " in view " << view);
            object_add_child(world, obj);
            obj->crease = 45.0f;
            object_calc_surface_normals(obj);
            std::vector<point3_t> expected = literal_corner_normals(obj);
            object_calc_vertex_normals(obj);
            EXPECT_TRUE(same_bits(corner_normals(obj), expected));
            object_delete(obj);
        }
    }
    prefs.disk_segments = disk_segments;
    prefs.cylinder_segments = cylinder_segments;
}

// Every face normal, then every corner normal, of obj.
std::vector<point3_t> all_normals(object_t *obj)
{
    std::vector<point3_t> out;
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        out.push_back(s->normal);
    std::vector<point3_t> corners = corner_normals(obj);
    out.insert(out.end(), corners.begin(), corners.end());
    return out;
}

// A refresh around moved vertices leaves bit for bit what a refresh of the
// whole object gives: on a wavy fan (whose centre has more surfaces than
// the direct sums take), a grid, and with the centre, a rim vertex, or
// vertices far apart moved, at every kind of crease angle; and so does the
// refresh after moving them back that takes its surfaces from the plan the
// first one kept.
TEST_F(NormalsTest, ARefreshAroundMovedVerticesGivesWhatAWholeRefreshGives)
{
    struct shape {
        const char *name;
        std::function<object_t *()> make;
        std::vector<std::vector<int>> moves;  // vertex numbers in list order
        bool local;                           // the moves touch few of its surfaces
    } shapes[] = {
        {"wavy fan",
         [] {
             poly_model m = make_fan(40, [](int i, int) { return (i % 3 == 0) ? 0.2f : 0.0f; });
             m.face({40, 0, 1, 40, 2});
             return m.obj;
         },
         {{40}, {7}, {3, 25}, {0, 1, 2}},
         false},
        {"grid", [] { return make_quad_grid(world, "grid", 6, 5); }, {{0}, {17}, {9, 10, 30}}, true},
    };
    for (const shape &sh : shapes)
        for (float crease : {0.0f, 30.0f, 90.0f, 180.0f})
            for (const std::vector<int> &move : sh.moves) {
                SCOPED_TRACE(testing::Message() << sh.name << ", crease " << crease << ", " << move.size()
                                                << " moved from vertex " << move[0]);
                object_t *obj = sh.make();
                obj->crease = crease;
                object_calc_normals_only(obj);
                std::vector<vertex_t *> vertices = list_items<vertex_t>(obj->vertices), moved;
                for (int i : move) {
                    vertex_t *v = vertices[(size_t)i];
                    v->x += 0.15f;
                    v->z += 0.3f + 0.1f * (float)i;
                    moved.push_back(v);
                }
                normals_around_plan plan;
                object_calc_normals_around(obj, moved, &plan);
                std::vector<point3_t> around = all_normals(obj);
                object_calc_normals_only(obj);
                EXPECT_TRUE(same_bits(around, all_normals(obj)));
                for (vertex_t *v : vertices)
                    EXPECT_FALSE(v->flags & VERTEX_MARK);
                // Moved back, the kept plan gives the whole refresh again.
                ASSERT_TRUE(plan.known);
                if (sh.local)
                    EXPECT_LT(plan.around.size(), (size_t)obj->numsurf);
                for (int i : move) {
                    vertex_t *v = vertices[(size_t)i];
                    v->x -= 0.15f;
                    v->z -= 0.3f + 0.1f * (float)i;
                }
                object_calc_normals_around(obj, moved, &plan);
                around = all_normals(obj);
                object_calc_normals_only(obj);
                EXPECT_TRUE(same_bits(around, all_normals(obj)));
                for (vertex_t *v : vertices)
                    EXPECT_FALSE(v->flags & VERTEX_MARK);
                object_delete(obj);
            }
}

// After surfaces come, go or get their corners reversed, and no vertex moves,
// a refresh at those surfaces leaves bit for bit what a refresh of the whole
// object gives, at every kind of crease angle, on a wavy grid.
TEST_F(NormalsTest, ARefreshAtChangedSurfacesGivesWhatAWholeRefreshGives)
{
    enum change_kind { ADD, REMOVE, REVERSE };
    struct change {
        const char *name;
        change_kind kind;
        int surface;                // number in list order (REMOVE, REVERSE)
        std::vector<int> vertices;  // corners of the new triangle (ADD)
    } changes[] = {
        {"a triangle added over the middle", ADD, 0, {8, 15, 16}},
        {"a triangle added at the edge", ADD, 0, {0, 1, 7}},
        {"a quad taken out", REMOVE, 9, {}},
        {"the first quad taken out", REMOVE, 0, {}},
        {"a quad's corners reversed", REVERSE, 14, {}},
    };
    for (const change &ch : changes)
        for (float crease : {0.0f, 30.0f, 90.0f, 180.0f}) {
            SCOPED_TRACE(testing::Message() << ch.name << ", crease " << crease);
            object_t *obj = make_quad_grid(world, "grid", 6, 5);
            std::vector<vertex_t *> vertices = list_items<vertex_t>(obj->vertices);
            for (size_t i = 0; i < vertices.size(); i++)
                vertices[i]->z = 0.1f * (float)((i * 7) % 5);
            obj->crease = crease;
            object_calc_normals_only(obj);
            std::vector<surface_t *> reshaped;
            std::vector<vertex_t *> at;
            surface_t *gone = nullptr;
            if (ch.kind == ADD) {
                surface_t *s = new_surface();
                surface_add_tri_refs(s, vertices[(size_t)ch.vertices[0]], vertices[(size_t)ch.vertices[1]],
                                     vertices[(size_t)ch.vertices[2]]);
                object_add_surface_head(obj, s);
                reshaped.push_back(s);
            } else if (ch.kind == REMOVE) {
                gone = object_get_surface_at(obj, ch.surface);
                ASSERT_TRUE(object_remove_surface(obj, gone));
            } else {
                surface_t *s = object_get_surface_at(obj, ch.surface);
                surface_reverse_normal(s);
                reshaped.push_back(s);
            }
            for (surface_t *s : reshaped)
                for (vertex_t *v : corner_vertices(s))
                    at.push_back(v);
            if (gone)
                for (vertex_t *v : corner_vertices(gone))
                    at.push_back(v);
            object_calc_normals_at(obj, reshaped, at);
            std::vector<point3_t> changed = all_normals(obj);
            object_calc_normals_only(obj);
            EXPECT_TRUE(same_bits(changed, all_normals(obj)));
            for (vertex_t *v : vertices)
                EXPECT_FALSE(v->flags & VERTEX_MARK);
            if (gone)
                surface_free(gone);
            object_delete(obj);
        }
}

TEST_F(NormalsTest, EachObjectOfATreeUsesItsOwnCrease)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *hard = make_unit_cube(group);
    object_t *soft = make_unit_cube(group);
    hard->crease = 45;
    soft->crease = 180;
    scramble_normals(hard);
    scramble_normals(soft);
    object_calc_normals_force(world);

    surface_t *face = static_cast<surface_t *>(hard->surfaces->data);
    EXPECT_POINT_EQ(face->normal, 0, 0, -1);
    EXPECT_POINT_EQ(corner(face->corners)->normal, 0, 0, -1);
    const float k = 1.0f / std::sqrt(3.0f);
    face = static_cast<surface_t *>(soft->surfaces->data);
    EXPECT_POINT_EQ(face->normal, 0, 0, -1);
    EXPECT_POINT_EQ(corner(face->corners)->normal, -k, -k, -k);  // vertex (0,0,0)
}

TEST_F(NormalsTest, ConditionalRefreshHonoursRecalcNormals)
{
    object_t *cube = make_unit_cube(world);
    object_t *quad = make_quad(world);
    cube->subdivision_level = 1;  // a refresh would announce the preview
    listitem *both = nullptr;
    list_add_item(&both, cube);
    list_add_item(&both, quad);

    prefs.recalc_normals = 0;
    scramble_normals(cube);
    scramble_normals(quad);
    object_calc_normals(cube);
    objectlist_calc_normals(both);
    EXPECT_TRUE(all_scrambled(cube));
    EXPECT_TRUE(all_scrambled(quad));
    EXPECT_TRUE(headless_calls().empty());

    object_calc_normals_force(quad);  // the forced form ignores the setting
    EXPECT_POINT_EQ(static_cast<surface_t *>(quad->surfaces->data)->normal, 0, 0, 1);

    prefs.recalc_normals = 1;
    object_calc_normals(cube);
    EXPECT_FALSE(all_scrambled(cube));
    scramble_normals(quad);
    objectlist_calc_normals(both);
    EXPECT_FALSE(all_scrambled(quad));
    list_free(&both);
    cube->subdivision_level = 0;
}

TEST_F(NormalsTest, LevelZeroRemovesThePreviewCopy)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *cube = make_unit_cube(group);
    cube->subdivision = make_unit_cube(nullptr);
    zv_object_refresh_subdivision(group);  // reaches the child
    EXPECT_EQ(cube->subdivision, nullptr);
    EXPECT_EQ(cube->subdivision_level, 0);
    EXPECT_TRUE(headless_calls_named("display_message").empty());
}

// Until objects can be subdivided, a level gives no copy: an old copy goes,
// the level stays, and the refresh says what it did.
TEST_F(NormalsTest, FailedSubdivisionLeavesNoCopyAndKeepsTheLevel)
{
    // A step over lines alone makes no surface, so no preview comes of it
    // and a stale copy is dropped.
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_set_type(m.face({0, 1, 2}), SURFACE_LINE);
    m.obj->subdivision_level = 2;
    m.obj->subdivision = make_unit_cube(nullptr);
    testing::internal::CaptureStdout();
    object_calc_normals_force(m.obj);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.obj->subdivision, nullptr);
    EXPECT_EQ(m.obj->subdivision_level, 2);
    auto messages = headless_calls_named("display_message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0][1], "recalculating subdivision...");
    EXPECT_EQ(messages[1][1], "subdivision done");
    m.obj->subdivision_level = 0;
}

TEST_F(NormalsTest, PreviewAtLevelTwoIsTwoSubdivisionSteps)
{
    object_t *cube = make_unit_cube(world);
    cube->subdivision_level = 2;
    object_calc_normals_force(cube);
    ASSERT_NE(cube->subdivision, nullptr);
    // Each step turns a quad into four: 6 faces, then 24, then 96.
    EXPECT_EQ(cube->subdivision->numsurf, 96);
    object_t *once = zv_object_subdivide(cube);
    ASSERT_NE(once, nullptr);
    object_t *twice = zv_object_subdivide(once);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(cube->subdivision->numvert, twice->numvert);
    object_free(once);
    object_free(twice);
    // Every preview surface names a surface of the cube itself.
    for (surface_t *s : list_items<surface_t>(cube->subdivision->surfaces))
        EXPECT_EQ(s->source ? s->source->owner : nullptr, cube);
    cube->subdivision_level = 0;
}

TEST_F(NormalsTest, PreviewSurfacesTakeTheirSourcesMaterialAndBits)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *base = m.face({0, 1, 2, 3});
    object_t *copy = make_unit_cube(nullptr);
    m.obj->subdivision = copy;
    auto previews = list_items<surface_t>(copy->surfaces);
    for (size_t i = 0; i < previews.size(); i++) {
        previews[i]->material = 2;
        surface_set_shading(previews[i], 0);
        surface_set_twosided(previews[i], 1);
        surface_set_type(previews[i], SURFACE_POLYGON);
        if (i < 5)
            previews[i]->source = base;
    }
    previews[0]->flags |= SURF_SELECTED;
    base->material = 9;
    surface_set_shading(base, 1);
    surface_set_twosided(base, 0);
    surface_set_type(base, SURFACE_CLOSED_LINE);

    zv_object_refresh_subdivision_material(m.obj);
    for (size_t i = 0; i < previews.size(); i++) {
        SCOPED_TRACE(i);
        bool follows = i < 5;
        EXPECT_EQ(previews[i]->material, follows ? 9 : 2);
        EXPECT_EQ(surface_get_shading(previews[i]), follows ? 1 : 0);
        EXPECT_EQ(surface_get_twosided(previews[i]), follows ? 0 : 1);
        EXPECT_EQ(surface_get_type(previews[i]), SURFACE_POLYGON);  // only the three are taken
    }
    EXPECT_TRUE(previews[0]->flags & SURF_SELECTED);
}

// Until the next refresh rebuilds it, a preview may still name surfaces that
// have been deleted from its object; the material refresh passes them over
// and still brings the others up to date.
TEST_F(NormalsTest, PreviewMaterialRefreshPassesOverDeletedSources)
{
    object_t *cube = make_unit_cube(world);
    cube->subdivision_level = 1;
    zv_object_refresh_subdivision(cube);
    ASSERT_NE(cube->subdivision, nullptr);
    surface_t *gone = static_cast<surface_t *>(cube->surfaces->data);
    int orphans = 0;
    for (listitem *p = cube->subdivision->surfaces; p; p = p->next)
        orphans += static_cast<surface_t *>(p->data)->source == gone;
    ASSERT_EQ(orphans, 4);
    object_delete_surface(cube, gone);
    for (listitem *p = cube->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->material = 7;

    zv_object_refresh_subdivision_material(cube);
    int updated = 0;
    for (listitem *p = cube->subdivision->surfaces; p; p = p->next)
        updated += static_cast<surface_t *>(p->data)->material == 7;
    EXPECT_EQ(updated, cube->subdivision->numsurf - orphans);
}

// Selection by flag alone, so that only the walks of the selection are used.
class SelectedNormalsTest : public NormalsTest {
protected:
    void SetUp() override
    {
        NormalsTest::SetUp();
        saved_mode = selectmode;
    }
    void TearDown() override
    {
        selectmode = saved_mode;
        NormalsTest::TearDown();
    }
    int saved_mode = 0;
};

TEST_F(SelectedNormalsTest, RefreshesOnlyThePartSelectedObjects)
{
    object_t *chosen = make_unit_cube(world);
    object_t *other = make_unit_cube(world);
    selectmode = SELECT_MODE_OBJECT;
    chosen->flags |= OBJECT_SELECTED;

    prefs.recalc_normals = 0;
    scramble_normals(chosen);
    scramble_normals(other);
    selected_calc_normals();
    EXPECT_TRUE(all_scrambled(chosen));
    EXPECT_TRUE(headless_calls().empty());

    prefs.recalc_normals = 1;
    selected_calc_normals();
    EXPECT_FALSE(all_scrambled(chosen));
    EXPECT_TRUE(all_scrambled(other));
    auto messages = headless_calls_named("display_message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0][1], "calculating normals...");
    EXPECT_EQ(messages[1][1], "normals done");
    chosen->flags &= ~OBJECT_SELECTED;
}

TEST_F(SelectedNormalsTest, GroupModeRefreshesPreviewMaterialsOfTheWholeTree)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *cube = make_unit_cube(group);
    object_t *copy = make_unit_cube(nullptr);
    cube->subdivision = copy;
    surface_t *base = static_cast<surface_t *>(cube->surfaces->data);
    surface_t *preview = static_cast<surface_t *>(copy->surfaces->data);
    preview->source = base;
    base->material = 12;

    selectmode = SELECT_MODE_GROUP;
    group->flags |= OBJECT_SELECTED;
    selected_refresh_subdivision_material();
    EXPECT_EQ(preview->material, 12);
    group->flags &= ~OBJECT_SELECTED;
}

}  // namespace
