// Surface geometry: the normal rule, view planes, coplanarity, convexity,
// triangulation and area, edge midpoints and repeated corners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/mesh.h"
#include "core/prefs.h"
#include "core/vertex_map.h"
#include "surface_fixtures.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Each test starts from the default convexhull_precision and gets the previous value back in
// TearDown, so a test that raises it, as the coplanarity test does, cannot change how later tests
// judge flatness.
class GeometryTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        saved_precision = prefs.convexhull_precision;
        prefs.convexhull_precision = default_prefs.convexhull_precision;
    }
    void TearDown() override
    {
        // Restored before the base fixture tears down, the reverse of the order used in SetUp.
        prefs.convexhull_precision = saved_precision;
        ModelTest::TearDown();
    }
    double saved_precision = 0;
};

// A model whose one surface runs over all its points in order.
struct polygon {
    poly_model m;
    surface_t *s = nullptr;
    // Builds the model from the points, makes one face that takes corner indices 0..n-1 in order,
    // and computes its normal at once, so every test sees a surface whose normal is already set.
    explicit polygon(const std::vector<point3_t> &pts)
    {
        m.build(pts);
        std::vector<int> all;
        for (size_t i = 0; i < pts.size(); i++)
            all.push_back((int)i);
        s = m.face(all);
        surface_calc_normal(s);
    }
};

// Compares each coordinate on its own within eps, which defaults to 1e-6.
void expect_point(const point3_t &p, float x, float y, float z, float eps = 1e-6f)
{
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
    EXPECT_NEAR(p.z, z, eps);
}

// ---- normals and planes ----

struct normal_case {
    const char *name;
    std::vector<point3_t> pts;
    point3_t normal;
};

// Traced for the collinear case: corners 1, 2 and 3 give edges (1,0,0) and (1,0,1), whose cross
// product is (0,-1,0). In the plan view case (0,0,1) x (1,0,0) gives (0,1,0). When every triple
// fails, the surface normal stays exactly zero rather than the (1,0,0) that calc_normal and
// normalize_point give for a zero vector.
TEST_F(GeometryTest, FaceNormalTakesTheFirstTripleThatIsNotDegenerate)
{
    const normal_case cases[] = {
        {"counter-clockwise triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {"clockwise square", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        // Corners 0, 1, 2 are collinear: corners 1, 2, 3 decide.
        {"collinear first triple", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}}, {0, -1, 0}},
        // Every triple is degenerate and the last one is exactly zero.
        {"all collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0}},
        // Every triple is below the threshold, but the last is not zero: it
        // is normalised all the same.
        {"tiny last triple", {{0, 0, 0}, {1e-4f, 0, 0}, {2e-4f, 0, 0}, {2e-4f, 1e-4f, 0}}, {0, 0, 1}},
        // The triple wrapping past the last corner is never tried.
        {"only the wrap is good", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 0}},
        {"plan view face", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 0}},
    };
    for (const normal_case &c : cases) {
        SCOPED_TRACE(c.name);
        polygon p(c.pts);
        expect_point(p.s->normal, c.normal.x, c.normal.y, c.normal.z);
    }
}

// With two corners the call leaves the normal untouched, so a value written by hand beforehand
// survives it.
TEST_F(GeometryTest, FaceNormalNeedsThreeCorners)
{
    polygon p({{0, 0, 0}, {1, 0, 0}});
    p.s->normal = point3_t{7, 8, 9};
    surface_calc_normal(p.s);
    expect_point(p.s->normal, 7, 8, 9);
}

// (2,0,0) x (0,3,0) = (0,0,6), normalised to (0,0,1). A degenerate triple and a zero vector both
// come out as (1,0,0), and (3,0,-4) has length 5, giving (0.6,0,-0.8).
TEST_F(GeometryTest, CalcNormalAndNormalizePoint)
{
    point3_t a{0, 0, 0}, b{2, 0, 0}, c{0, 3, 0}, out;
    calc_normal(&a, &b, &c, &out);
    expect_point(out, 0, 0, 1);
    calc_normal(&a, &a, &c, &out);
    expect_point(out, 1, 0, 0);
    point3_t zero{0, 0, 0};
    normalize_point(&zero);
    expect_point(zero, 1, 0, 0);
    point3_t p{3, 0, -4};
    normalize_point(&p);
    expect_point(p, 0.6f, 0, -0.8f);
}

// The table maps a strictly dominant |z| to 0, |x| to 1 and |y| to 2, whatever the sign. For
// example (0.2,-3,1) gives 2. A tie for the largest magnitude, including the zero vector, gives
// -1.
TEST_F(GeometryTest, NormalFindPlane)
{
    const struct {
        point3_t n;
        int plane;
    } cases[] = {
        {{1, 1, 0}, -1}, {{0, 0, -5}, 0}, {{0.2f, -3, 1}, 2}, {{-2, 1, 1}, 1},
        {{0, 0, 0}, -1}, {{1, 0, 1}, -1}, {{0, 2, 2}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n.x << " " << c.n.y << " " << c.n.z);
        EXPECT_EQ(normal_find_plane(&c.n), c.plane);
    }
}

// Each view drops one axis: view 0 ignores z, view 1 ignores x and view 2 ignores y, the same
// pairing normal_find_plane uses. A point on the box's boundary, such as x = 1 in view 0, is
// outside. Views 3 and -1 put nothing inside.
TEST_F(GeometryTest, PointInsideBox2IsStrictInTheTwoAxesOfTheView)
{
    point3_t max{1, 1, 1}, min{-1, -1, -1};
    const struct {
        int view;
        point3_t p;
        int inside;
    } cases[] = {
        {0, {0, 0, 5}, 1},  {0, {1, 0, 0}, 0}, {0, {0, -1, 0}, 0}, {1, {5, 0, 0}, 1},
        {1, {0, 0, 2}, 0},  {2, {0, 7, 0}, 1}, {2, {0, 0, -1}, 0}, {3, {0, 0, 0}, 0},
        {-1, {0, 0, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(point_inside_box2(c.view, &c.p, &max, &min), c.inside);
    }
}

// ---- coplanarity ----

TEST_F(GeometryTest, CoplanarityUsesThePrecisionPreference)
{
    // near lies 0.5e-5 off the plane z = 0 and off lies 2e-5 off it. The expectations hold only if
    // the default precision falls between those two distances. Raising the precision to 1e-4 then
    // accepts off too.
    point3_t a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, near{0.5f, 0.5f, 0.5e-5f}, off{0.5f, 0.5f, 2e-5f};
    listitem *pts = nullptr;
    list_add_item(&pts, &a);
    list_add_item(&pts, &b);
    EXPECT_EQ(points_are_coplanar(pts), 0) << "fewer than three points";
    list_add_item(&pts, &c);
    list_add_item(&pts, &near);
    EXPECT_EQ(points_are_coplanar(pts), 1);
    list_add_item(&pts, &off);
    EXPECT_EQ(points_are_coplanar(pts), 0);
    prefs.convexhull_precision = 1e-4;
    EXPECT_EQ(points_are_coplanar(pts), 1);
    list_free(&pts);

    // a, b and d are collinear. Although all four points lie in z = 0, the plane normal comes out
    // zero, so the call returns 0 and prints the message.
    point3_t d{2, 0, 0};
    list_add_item(&pts, &a);
    list_add_item(&pts, &b);
    list_add_item(&pts, &d);
    list_add_item(&pts, &c);
    CaptureStdout();
    EXPECT_EQ(points_are_coplanar(pts), 0);
    EXPECT_EQ(GetCapturedStdout(), "zero plane normal\n");
    list_free(&pts);
}

// ---- convexity ----

struct convex_case {
    const char *name;
    std::vector<point3_t> pts;
    int cls;
};

// Each square appears in both windings, and the two windings get CONVEX_CW and CONVEX_CCW in the
// XY, plan and side views alike. Polygons whose corners all lie on one line get the two degenerate
// classes: a path that doubles back gives CONVEX_DEGENERATE, and a zigzag gives
// CONVEX_NOT_DEGENERATE.
TEST_F(GeometryTest, ConvexityClasses)
{
    const convex_case cases[] = {
        {"square, one winding", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, CONVEX_CW},
        {"square, other winding", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, CONVEX_CCW},
        {"triangle", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, CONVEX_CW},
        {"L hexagon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, CONVEX_NOT},
        {"arrow", {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1, 1, 0}}, CONVEX_NOT},
        {"square in the plan view", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, CONVEX_CCW},
        {"square in the side view", {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, CONVEX_CCW},
        {"flat there and back", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}}, CONVEX_DEGENERATE},
        {"zigzag on a line", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}}, CONVEX_NOT_DEGENERATE},
        {"star", {{0, 3, 0}, {1, 1, 0}, {3, 1, 0}, {1.5f, -0.5f, 0}, {2, -3, 0}, {0, -1.5f, 0},
                  {-2, -3, 0}, {-1.5f, -0.5f, 0}, {-3, 1, 0}, {-1, 1, 0}},
         CONVEX_NOT},
        {"pentagram (self-crossing)", {{0, 3, 0}, {2, -3, 0}, {-3, 1, 0}, {3, 1, 0}, {-2, -3, 0}},
         CONVEX_NOT},
    };
    for (const convex_case &c : cases) {
        SCOPED_TRACE(c.name);
        polygon p(c.pts);
        EXPECT_EQ(surface_convexity_class(p.s), c.cls);
        // Relies on the class ordering: CONVEX_DEGENERATE and every class above it count as convex
        // for surface_is_convex. CONVEX_NOT and CONVEX_NOT_DEGENERATE must sort below it.
        int convex = c.cls >= CONVEX_DEGENERATE;
        EXPECT_EQ(surface_is_convex(p.s), convex);
    }
    // A two-corner surface is never convex.
    polygon two({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(surface_is_convex(two.s), 0);
}

TEST_F(GeometryTest, ConvexityReportsItsClassWithTheDebugOption)
{
    polygon sq({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    int saved = debug;
    // The debug flag makes surface_is_convex print the class name. The flag is put back before the
    // check, so a failing expectation still leaves it as it was.
    debug = 1;
    CaptureStdout();
    surface_is_convex(sq.s);
    std::string out = GetCapturedStdout();
    debug = saved;
    EXPECT_NE(out.find(" : Convex Clockwise\n"), std::string::npos) << out;
}

// ---- triangulation and area ----

double shoelace_xy(const std::vector<point3_t> &pts)
{
    // Shoelace sum over the XY projection, with the products taken in double. For the unit square
    // the sum is 2, giving an area of 1. z is ignored, so this only measures polygons lying in z =
    // 0.
    double sum = 0;
    for (size_t i = 0; i < pts.size(); i++) {
        const point3_t &a = pts[i], &b = pts[(i + 1) % pts.size()];
        sum += (double)a.x * b.y - (double)b.x * a.y;
    }
    return std::fabs(sum) / 2;
}

std::vector<point3_t> regular_ngon(int n, float r)
{
    // n corners on a circle of radius r in z = 0, running counter-clockwise from (r,0,0).
    std::vector<point3_t> pts;
    for (int i = 0; i < n; i++) {
        double t = 2 * M_PI * i / n;
        pts.push_back(point3_t{(float)(r * cos(t)), (float)(r * sin(t)), 0});
    }
    return pts;
}

// Every second corner pulled in: concave from five corners up.
std::vector<point3_t> star_ngon(int n)
{
    std::vector<point3_t> pts = regular_ngon(n, 4);
    // Odd-index corners move to 0.4 of their radius. At n = 4 the result is still a convex
    // rhombus, with corners at (4,0), (0,1.6), (-4,0) and (0,-1.6).
    for (int i = 1; i < n; i += 2) {
        pts[i].x *= 0.4f;
        pts[i].y *= 0.4f;
    }
    return pts;
}

// A comb: a base bar with teeth, concave for every tooth count.
std::vector<point3_t> comb_ngon(int teeth)
{
    // Corners run counter-clockwise: the bottom edge first, then the teeth from the right, with a
    // notch down to y = 1 between neighbours, giving 4 * teeth corners. For teeth = 2 they are
    // (0,0),(3,0),(3,3),(2,3),(2,1),(1,1),(1,3),(0,3). For teeth = 1 the shape is a plain 1 by 3
    // rectangle.
    std::vector<point3_t> pts = {{0, 0, 0}, {(float)(2 * teeth - 1), 0, 0}};
    for (int t = teeth - 1; t >= 0; t--) {
        float x = (float)(2 * t);
        pts.push_back(point3_t{x + 1, 3, 0});
        pts.push_back(point3_t{x, 3, 0});
        if (t > 0) {
            pts.push_back(point3_t{x, 1, 0});
            pts.push_back(point3_t{x - 1, 1, 0});
        }
    }
    return pts;
}

void check_triangulation(const std::vector<point3_t> &pts, const char *what)
{
    // Checks that a polygon of n corners splits into n - 2 unowned triangles. Each triangle must
    // share the source's material and flags and reuse the source object's vertices with the same u
    // and v, and the triangles together must cover the polygon's area within a relative 1e-4.
    SCOPED_TRACE(testing::Message() << what << " with " << pts.size() << " corners");
    polygon p(pts);
    // Material and shading are set before the split, so the checks below see them carried into
    // each triangle.
    p.s->material = 6;
    surface_set_shading(p.s, 1);
    int vertices_before = p.m.obj->numvert;
    listitem *tris = surface_get_triangulations(p.s);
    ASSERT_NE(tris, nullptr);
    EXPECT_EQ(list_count(tris), (int)pts.size() - 2);
    double sum = 0;
    for (surface_t *t : list_items<surface_t>(tris)) {
        EXPECT_EQ(t->numvert, 3);
        EXPECT_EQ(t->owner, nullptr);
        EXPECT_EQ(t->material, 6);
        EXPECT_EQ(t->flags, p.s->flags);
        std::vector<point3_t> corners;
        for (svertex_t *sv : list_items<svertex_t>(t->corners)) {
            EXPECT_EQ(sv->vertex->owner, p.m.obj);
            // Each corner's u and v are compared with those of the source corner on the same
            // vertex.
            svertex_t *source = surface_get_svertex(p.s, sv->vertex);
            EXPECT_EQ(sv->u, source->u);
            EXPECT_EQ(sv->v, source->v);
            // Reads the vertex's leading coordinates as a point3_t, which depends on vertex_t
            // starting with that layout.
            corners.push_back(*reinterpret_cast<point3_t *>(sv->vertex));
        }
        sum += shoelace_xy(corners);
    }
    EXPECT_NEAR(sum, shoelace_xy(pts), 1e-4 * shoelace_xy(pts));
    EXPECT_EQ(p.m.obj->numvert, vertices_before) << "no vertex is created";
    EXPECT_NEAR(zv_surface_calculate_area(p.s), shoelace_xy(pts), 1e-4 * shoelace_xy(pts));
    // The triangles belong to no object, so they are released here together with the list.
    zv_surfacelist_free(&tris);
}

TEST_F(GeometryTest, AnNGonSplitsIntoNMinusTwoTrianglesCoveringItsArea)
{
    // Corner counts 3 to 12 cover both convex polygons and, from five corners up, concave stars.
    for (int n = 3; n <= 12; n++) {
        check_triangulation(regular_ngon(n, 2), "regular");
        check_triangulation(star_ngon(n), "star");
    }
    for (int teeth = 1; teeth <= 3; teeth++)
        check_triangulation(comb_ngon(teeth), "comb");
}

TEST_F(GeometryTest, BowTieFallsBackToTheFirstDiagonal)
{
    // The corners cross themselves, and the result is the split along the diagonal from corner 0
    // to corner 2.
    polygon p({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}});
    p.s->material = 3;
    // Giving the source corners a normal of (0,0,1) shows that the fallback triangles do not copy
    // it. They carry normal.y = 1 instead, while u still comes from the source.
    for (svertex_t *sv : list_items<svertex_t>(p.s->corners))
        sv->normal = point3_t{0, 0, 1};
    listitem *tris = surface_get_triangulations(p.s);
    ASSERT_EQ(list_count(tris), 2);
    std::vector<surface_t *> t = list_items<surface_t>(tris);
    EXPECT_EQ(corner_vertices(t[0]), (std::vector<vertex_t *>{p.m.v[0], p.m.v[1], p.m.v[2]}));
    EXPECT_EQ(corner_vertices(t[1]), (std::vector<vertex_t *>{p.m.v[0], p.m.v[2], p.m.v[3]}));
    for (surface_t *tri : t) {
        EXPECT_EQ(tri->material, 3);
        for (svertex_t *sv : list_items<svertex_t>(tri->corners)) {
            EXPECT_EQ(sv->normal.y, 1) << "fallback corners keep the default normal";
            EXPECT_EQ(sv->u, surface_get_svertex(p.s, sv->vertex)->u);
        }
    }
    zv_surfacelist_free(&tris);
}

TEST_F(GeometryTest, SelfCrossingPolygonsBeyondFourCornersGiveNothing)
{
    // For a five-corner pentagram both calls give null, the object keeps its single surface, and
    // the area is 0.
    polygon p({{0, 3, 0}, {2, -3, 0}, {-3, 1, 0}, {3, 1, 0}, {-2, -3, 0}});
    EXPECT_EQ(surface_get_triangulations(p.s), nullptr);
    EXPECT_EQ(surface_triangulate(p.m.obj, p.s), nullptr);
    EXPECT_EQ(p.m.obj->numsurf, 1);
    EXPECT_EQ(zv_surface_calculate_area(p.s), 0);
}

// One tessellator serves call after call: a polygon's triangles are the same
// before and after a polygon the tessellator refused.
TEST_F(GeometryTest, TriangulationAfterARefusedPolygonIsUnchanged)
{
    // The teeth = 2 comb has 8 corners, so it yields 6 triangles.
    polygon comb(comb_ngon(2));
    // Collects each triangle's corner vertices in order, then releases the triangles so that the
    // rounds below leave nothing behind.
    auto triangles_of = [](surface_t *s) {
        listitem *tris = surface_get_triangulations(s);
        std::vector<std::vector<vertex_t *>> out;
        for (surface_t *t : list_items<surface_t>(tris))
            out.push_back(corner_vertices(t));
        zv_surfacelist_free(&tris);
        return out;
    };
    const std::vector<std::vector<vertex_t *>> before = triangles_of(comb.s);
    ASSERT_EQ(before.size(), comb.m.v.size() - 2);
    polygon star({{0, 3, 0}, {2, -3, 0}, {-3, 1, 0}, {3, 1, 0}, {-2, -3, 0}});
    polygon bow_tie({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}});
    // Two rounds of a refused polygon, a fallback polygon and a normal polygon show that neither
    // path leaves state that alters the comb's triangles.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(surface_get_triangulations(star.s), nullptr);
        EXPECT_EQ(triangles_of(bow_tie.s).size(), 2u);
        EXPECT_EQ(triangles_of(comb.s), before) << "round " << round;
    }
}

TEST_F(GeometryTest, AreaOfSmallAndFlatSurfaces)
{
    polygon square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_FLOAT_EQ(zv_surface_calculate_area(square.s), 1);
    // This right triangle lies in the XZ plane with legs 3 and 4, so its area of 6 shows the area
    // is not measured in an XY projection.
    polygon tilted({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    EXPECT_FLOAT_EQ(zv_surface_calculate_area(tilted.s), 6);
    polygon line({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(zv_surface_calculate_area(line.s), 0);
}

TEST_F(GeometryTest, AreaOfANeedleTriangleIsNeverNaN)
{
    // A bow-tie, so the first diagonal decides the triangles: (c0, c1, c2)
    // is a needle whose Heron product rounds below zero in floats.
    polygon p({{0, 0, 0}, {11000, 0, 0}, {11000.0f / 3, 1e-3f, 0}, {5500, -3000, 0}});
    listitem *tris = surface_get_triangulations(p.s);
    ASSERT_EQ(list_count(tris), 2);
    EXPECT_EQ(corner_vertices(static_cast<surface_t *>(tris->data)),
              (std::vector<vertex_t *>{p.m.v[0], p.m.v[1], p.m.v[2]}));
    zv_surfacelist_free(&tris);
    // Computing the area triangulates the surface again. Its result must not be NaN, even though
    // the needle's own area of about 5.5 is lost in rounding.
    float area = zv_surface_calculate_area(p.s);
    EXPECT_FALSE(std::isnan(area));
    // The second triangle, (c0, c2, c3), has area 0.5 * |3666.67 * -3000 - 5500 * 0.001|, which is
    // about 5.5e6. The tolerance of 1e4 swallows the needle's share.
    EXPECT_NEAR(area, 5.5e6, 1e4) << "the second triangle still counts";
}

TEST_F(GeometryTest, TriangulateReplacesTheSurfaceByItsTriangles)
{
    polygon p(regular_ngon(6, 1));
    surface_t *other = p.m.face({0, 1, 2});
    surface_t *before = p.m.face({3, 4, 5});
    // The hexagon's 4 triangles replace it in the object's surface list. numsurf goes from 3 to 3
    // - 1 + 4 = 6.
    listitem *tris = surface_triangulate(p.m.obj, p.s);
    ASSERT_EQ(list_count(tris), 4);
    // Each triangle went to the head in list order: the last one is first.
    std::vector<surface_t *> t = list_items<surface_t>(tris);
    EXPECT_EQ(list_items<surface_t>(p.m.obj->surfaces),
              (std::vector<surface_t *>{t[3], t[2], t[1], t[0], other, before}));
    EXPECT_EQ(p.m.obj->numsurf, 6);
    for (surface_t *tri : t)
        EXPECT_EQ(tri->owner, p.m.obj);
    // Only the list is released, because the object now owns the triangles.
    list_free(&tris);

    // A triangle is left as it is and gives null.
    EXPECT_EQ(surface_triangulate(p.m.obj, other), nullptr) << "already a triangle";
    EXPECT_EQ(p.m.obj->numsurf, 6);
}

TEST_F(GeometryTest, TriangleSurfacesOfAnObjectSkipLinesAndRunBackwards)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *tri = m.face({0, 1, 2});
    surface_t *quad = m.face({0, 1, 2, 3});
    // Of the six surfaces, the two line types and the two-corner face are skipped. The triangles
    // are cloned, and the quad is split into two.
    surface_t *closed = m.face({0, 1, 2, 3});
    surface_set_type(closed, SURFACE_CLOSED_LINE);
    surface_t *line = m.face({0, 1, 2});
    surface_set_type(line, SURFACE_LINE);
    m.face({0, 1});
    surface_t *last = m.face({3, 2, 1});
    listitem *all = zv_object_get_triangle_surfaces(m.obj);
    std::vector<surface_t *> t = list_items<surface_t>(all);
    ASSERT_EQ(t.size(), 4u);
    // The result runs backwards through the object's surfaces: the clone of the last triangle
    // comes first, and the clone of the first triangle comes last.
    EXPECT_EQ(corner_vertices(t[0]), corner_vertices(last));
    EXPECT_EQ(corner_vertices(t[3]), corner_vertices(tri));
    EXPECT_NE(t[3], tri) << "a clone, not the surface itself";
    for (surface_t *s : t)
        EXPECT_EQ(s->owner, nullptr);
    EXPECT_EQ(corner_vertices(t[1]).size() + corner_vertices(t[2]).size(), 6u) << "the quad's two triangles";
    (void)quad;
    // The object's own surfaces are left as they were.
    EXPECT_EQ(m.obj->numsurf, 6);
    zv_surfacelist_free(&all);
}

// ---- corners that are not finite numbers ----

// A corner whose coordinate is NaN or infinite (a file's "nan", a number too
// large for a float): the polygon cannot be triangulated, so every path that
// asks for its triangles gets none, and a good polygon after it still gets
// its own.
TEST_F(GeometryTest, APolygonWithACornerThatIsNotFiniteHasNoTriangles)
{
    // Every combination of corner count, bad-corner position (first, middle, last), axis and bad
    // value gets its own polygon.
    const float bad_values[] = {NAN, INFINITY, -INFINITY};
    for (int n : {3, 4, 5, 7})
        for (int at : {0, n / 2, n - 1})
            for (int axis = 0; axis < 3; axis++)
                for (float bad : bad_values) {
                    SCOPED_TRACE(testing::Message() << n << " corners, corner " << at << " axis " << axis
                                                    << " = " << bad);
                    std::vector<point3_t> pts = regular_ngon(n, 2);
                    (&pts[(size_t)at].x)[axis] = bad;
                    polygon p(pts);
                    EXPECT_EQ(surface_get_triangulations(p.s), nullptr);
                    EXPECT_EQ(zv_surface_calculate_area(p.s), 0);
                    listitem *all = zv_object_get_triangle_surfaces(p.m.obj);
                    // The object-wide checks are made only from four corners up. For a triangle,
                    // only the surface-level results above are required.
                    if (n > 3) {
                        EXPECT_EQ(all, nullptr);
                        EXPECT_EQ(surface_triangulate(p.m.obj, p.s), nullptr);
                        EXPECT_EQ(p.m.obj->surfaces->data, p.s) << "the polygon stays as it was";
                        EXPECT_EQ(p.m.obj->numsurf, 1);
                        EXPECT_EQ(zv_object_to_mesh(p.m.obj), nullptr) << "a mesh of no triangles";
                    }
                    // all is released whether or not it is null.
                    zv_surfacelist_free(&all);
                    // Each time, a good hexagon must still triangulate fully after the bad
                    // polygon.
                    check_triangulation(regular_ngon(6, 1), "a good polygon after it");
                }
}

// ---- corners at edge midpoints ----

struct insert_case {
    const char *name;
    std::vector<int> ring;  // over the unit square's vertices 0..3
    int a, b;
    std::vector<int> after;  // -1 marks the new corner
};

TEST_F(GeometryTest, InsertVertexPutsTheMidpointBetweenItsNeighbours)
{
    // A closing edge, given in either order, puts the midpoint at the front of the ring, before
    // corner 0. An inner edge, given in either order, puts it between its two ends.
    const insert_case cases[] = {
        {"closing edge (last, first)", {0, 1, 2, 3}, 3, 0, {-1, 0, 1, 2, 3}},
        {"closing edge (first, last)", {0, 1, 2, 3}, 0, 3, {-1, 0, 1, 2, 3}},
        {"inner edge forwards", {0, 1, 2, 3}, 1, 2, {0, 1, -1, 2, 3}},
        {"inner edge backwards", {0, 1, 2, 3}, 2, 1, {0, 1, -1, 2, 3}},
        {"two-corner line", {0, 2}, 0, 2, {0, -1, 2}},
        {"two-corner line backwards", {2, 0}, 0, 2, {2, -1, 0}},
        {"triangle closing edge", {0, 1, 2}, 2, 0, {-1, 0, 1, 2}},
    };
    for (const insert_case &c : cases) {
        SCOPED_TRACE(c.name);
        poly_model m;
        m.build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
        surface_t *s = m.face(c.ring);
        for (svertex_t *sv : list_items<svertex_t>(s->corners))
            sv->normal = point3_t{sv->vertex->x, 1, 0};
        int created = -1;
        vertex_t *mid = surface_insert_vertex(s, m.v[c.a], m.v[c.b], &created);
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(created, 1);
        EXPECT_EQ(m.obj->vertices->data, mid) << "a new vertex goes to the head";
        // The midpoint is compared exactly. For example, the closing edge from (0,2) to (0,0)
        // gives (0,1).
        EXPECT_EQ(mid->x, (m.v[c.a]->x + m.v[c.b]->x) / 2);
        EXPECT_EQ(mid->y, (m.v[c.a]->y + m.v[c.b]->y) / 2);
        std::vector<vertex_t *> expected;
        for (int i : c.after)
            expected.push_back(i < 0 ? mid : m.v[i]);
        EXPECT_EQ(corner_vertices(s), expected);
        EXPECT_EQ(s->numvert, (int)c.after.size());
        svertex_t *nc = surface_get_svertex(s, mid);
        svertex_t *ca = surface_get_svertex(s, m.v[c.a]), *cb = surface_get_svertex(s, m.v[c.b]);
        EXPECT_FLOAT_EQ(nc->u, (ca->u + cb->u) / 2);
        EXPECT_FLOAT_EQ(nc->v, (ca->v + cb->v) / 2);
        EXPECT_FLOAT_EQ(nc->normal.x, (ca->normal.x + cb->normal.x) / 2) << "not renormalised";
        EXPECT_FLOAT_EQ(nc->normal.y, 1);
        object_delete(m.obj);
    }
}

TEST_F(GeometryTest, InsertVertexReusesAVertexAlreadyAtTheMidpoint)
{
    poly_model m;
    // v[3] at (1,0) is exactly the midpoint of v[0] (0,0) and v[1] (2,0). It is reused with
    // created = 0, no vertex is added, and it is still spliced into the ring.
    m.build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 0, 0}});
    surface_t *s = m.face({0, 1, 2});
    int created = -1;
    EXPECT_EQ(surface_insert_vertex(s, m.v[0], m.v[1], &created), m.v[3]);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(m.obj->numvert, 4);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[0], m.v[3], m.v[1], m.v[2]}));
}

TEST_F(GeometryTest, InsertVertexBetweenNonNeighboursChangesNothing)
{
    poly_model m;
    m.build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5, 5, 5}});
    surface_t *s = m.face({0, 1, 2, 3});
    int allocations = get_total_allocations();
    // The pairs are the square's two diagonals and a vertex that is not on the surface, tried in
    // both orders.
    const int pairs[][2] = {{0, 2}, {1, 3}, {0, 4}, {4, 0}};
    for (const auto &pr : pairs) {
        int created = -1;
        EXPECT_EQ(surface_insert_vertex(s, m.v[pr[0]], m.v[pr[1]], &created), nullptr);
        EXPECT_EQ(created, 0);
    }
    // The allocation count must not change across the calls, so any vertex made along the way has
    // to be released again.
    EXPECT_EQ(get_total_allocations(), allocations) << "no vertex made and kept";
    EXPECT_EQ(m.obj->numvert, 5);
    EXPECT_EQ(m.obj->vertices->data, m.v[0]);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[0], m.v[1], m.v[2], m.v[3]}));
}

// Splitting every edge of a grid, once by list scan and once through a map,
// must reuse and create the same vertices in the same list order.
std::vector<std::vector<int>> split_grid_edges(bool use_map)
{
    // The 3 by 3 grid numbers its vertices y * 3 + x. Each of the four faces takes the corners a,
    // a+1, a+4, a+3.
    poly_model m;
    std::vector<point3_t> pts;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            pts.push_back(point3_t{(float)x, (float)y, 0});
    m.build(pts);
    std::vector<surface_t *> faces;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) {
            int a = y * 3 + x;
            faces.push_back(m.face({a, a + 1, a + 4, a + 3}));
        }
    vertex_map map(m.obj->vertices);
    std::vector<std::vector<int>> out;
    for (surface_t *s : faces) {
        // The corners are read before this face's insertions begin, so only the original four
        // edges are split.
        std::vector<vertex_t *> corners = corner_vertices(s);
        for (size_t i = 0; i < corners.size(); i++) {
            vertex_t *a = corners[i], *b = corners[(i + 1) % corners.size()];
            int created = -1;
            vertex_t *mid = use_map ? surface_insert_vertex_map(s, a, b, &created, &map)
                                    : surface_insert_vertex(s, a, b, &created);
            // Records the midpoint's position in the vertex list and whether it was created.
            out.push_back({list_index(m.obj->vertices, mid), created});
        }
    }
    for (surface_t *s : faces) {
        std::vector<int> r;
        for (vertex_t *v : corner_vertices(s))
            r.push_back(list_index(m.obj->vertices, v));
        out.push_back(r);
    }
    std::vector<int> positions;
    for (vertex_t *v : list_items<vertex_t>(m.obj->vertices))
        positions.push_back((int)(v->x * 10 + v->y * 100));
    out.push_back(positions);
    object_delete(m.obj);
    return out;
}

TEST_F(GeometryTest, InsertVertexThroughAMapMatchesTheListScan)
{
    std::vector<std::vector<int>> scan = split_grid_edges(false);
    EXPECT_EQ(split_grid_edges(true), scan);
    EXPECT_EQ(scan[0][1], 1);
    // Entry 7 is the fourth edge of face 1, from vertex 4 to vertex 1. Face 0 has already split
    // that edge, from 1 to 4, so the midpoint at (1, 0.5) is reused.
    EXPECT_EQ(scan[7][1], 0) << "the shared edge's midpoint is reused";
}

// ---- repeated corners ----

struct optimize_case {
    const char *name;
    std::vector<int> ring;
    int pairs;
    std::vector<int> after;
};

TEST_F(GeometryTest, OptimizeCountsPairsAndKeepsFirstCorners)
{
    // A vertex that appears k times counts k(k-1)/2 pairs: three times gives 3, four times gives
    // 6, and two doubles give 1 + 1 = 2. An empty ring gives 0.
    const optimize_case cases[] = {
        {"no repeats", {0, 1, 2}, 0, {0, 1, 2}},
        {"one vertex three times", {0, 1, 0, 2, 0}, 3, {0, 1, 2}},
        {"two doubles", {0, 0, 1, 1}, 2, {0, 1}},
        {"four times", {3, 3, 3, 3}, 6, {3}},
        {"repeat at the end", {2, 1, 0, 2}, 1, {2, 1, 0}},
        {"empty", {}, 0, {}},
    };
    for (const optimize_case &c : cases) {
        SCOPED_TRACE(c.name);
        poly_model m;
        m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        surface_t *s = m.face(c.ring);
        std::vector<svertex_t *> firsts;
        // Taken before the call, these are the corners that must survive, by identity, in the
        // order of after.
        for (int i : c.after)
            firsts.push_back(surface_get_svertex(s, m.v[i]));
        EXPECT_EQ(surface_optimize(s), c.pairs);
        EXPECT_EQ(list_items<svertex_t>(s->corners), firsts);
        EXPECT_EQ(s->numvert, (int)c.after.size());
        object_delete(m.obj);
    }
}

}  // namespace
