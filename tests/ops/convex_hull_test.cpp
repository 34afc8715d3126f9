// The convexhull command: the 2D hull of a flat selection, the 3D hull of
// the rest, their refusals and failures, the exact hull underneath (checked
// on degenerate sets, its face order pinned), and qconvex's answers on random
// sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "core/hooks.h"
#include "core/list.h"
#include "ops/convex_hull.h"
#include "ops/hull3d.h"
#include "point_sets.h"
#include "surface_edit_fixture.h"
#include "support/outside_tools.h"

namespace {

const char *const HULL_FAILED =
    "Convex hull failed\nThis may be because there's more than one vertex at the same position\n"
    "If the points are in different objects, merge them together and optimize the vertices\n"
    "before selecting this function.";

using int3 = std::array<long long, 3>;

// The value the hull computes on: the coordinate times 100000, truncated.
long long quantised(float c) { return (long long)std::trunc((double)c * 100000.0); }

class ConvexHullTest : public SurfaceEditTest {
protected:
    static object_t *newest() { return static_cast<object_t *>(list_last_item(world->kids)); }

    // (c1 - c0) x (c2 - c0) of a triangle's corners.
    static std::array<double, 3> cross_of(surface_t *s)
    {
        std::vector<vertex_t *> c = corner_vertices(s);
        EXPECT_EQ(c.size(), 3u);
        const double ux = c[1]->x - c[0]->x, uy = c[1]->y - c[0]->y, uz = c[1]->z - c[0]->z;
        const double wx = c[2]->x - c[0]->x, wy = c[2]->y - c[0]->y, wz = c[2]->z - c[0]->z;
        return {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
    }

    // Each triangle faces away from the middle of the hull's vertices.
    static void expect_outward(object_t *hull)
    {
        double cx = 0, cy = 0, cz = 0;
        for (vertex_t *v : list_items<vertex_t>(hull->vertices)) {
            cx += v->x;
            cy += v->y;
            cz += v->z;
        }
        cx /= hull->numvert;
        cy /= hull->numvert;
        cz /= hull->numvert;
        for (surface_t *s : list_items<surface_t>(hull->surfaces)) {
            std::vector<vertex_t *> c = corner_vertices(s);
            const std::array<double, 3> n = cross_of(s);
            const double mx = (c[0]->x + c[1]->x + c[2]->x) / 3 - cx, my = (c[0]->y + c[1]->y + c[2]->y) / 3 - cy,
                         mz = (c[0]->z + c[1]->z + c[2]->z) / 3 - cz;
            EXPECT_GT(n[0] * mx + n[1] * my + n[2] * mz, 0);
            // The stored normal agrees.
            EXPECT_GT(s->normal.x * n[0] + s->normal.y * n[1] + s->normal.z * n[2], 0);
        }
    }

    static double area_of(object_t *obj)
    {
        double sum = 0;
        for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
            const std::array<double, 3> n = cross_of(s);
            sum += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        }
        return sum;
    }

    static std::set<int3> positions_of(object_t *obj)
    {
        std::set<int3> out;
        for (vertex_t *v : list_items<vertex_t>(obj->vertices))
            out.insert(int3{std::llround(v->x * 100000.0), std::llround(v->y * 100000.0), std::llround(v->z * 100000.0)});
        return out;
    }
};

const std::vector<point3_t> box_corners = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0},
                                           {0, 0, 3}, {2, 0, 3}, {2, 1, 3}, {0, 1, 3}};

}  // namespace

// ---- the 3D hull ----

TEST_F(ConvexHullTest, BoxCornersMakeTwelveOutwardTriangles)
{
    // A cloud of vertices with no surfaces, so every selected point comes from one object that has
    // no faces to reuse.
    object_t *cloud = make_polys(world, "corners", box_corners, {});
    select_all_vertices({cloud});
    // Runs the command inside an undo/redo round trip recorded under the 3D hull's label, "convex
    // hull".
    expect_round_trip("convex hull", [] {
        selected_make_convex_hull();
        EXPECT_EQ(last_text("display_message"), "Done.");
    });
    object_t *hull = newest();
    ASSERT_NE(hull, cloud);
    EXPECT_STREQ(hull->name, "convexhull");
    EXPECT_EQ(hull->numvert, 8);
    ASSERT_EQ(hull->numsurf, 12);
    EXPECT_EQ(count_with_corners(hull, 3), 12);
    edge_census c = census_of(hull);
    EXPECT_TRUE(c.closed);
    EXPECT_FALSE(c.repeated);
    // A positive volume of exactly 2 * 1 * 3 = 6 shows that the triangles wind outward and cover
    // the box with no gap.
    EXPECT_NEAR(signed_volume(hull), 6.0, 1e-5);
    expect_outward(hull);
    EXPECT_EQ(cloud->numsurf, 0) << "the selected vertices' object is left alone";
}

TEST_F(ConvexHullTest, InnerPointsAndRepeatedPositionsAreLeftOut)
{
    std::vector<point3_t> points = box_corners;
    points.push_back({1, 0.5f, 1.5f});  // inside
    // (1.9, 0.1, 2.9) sits just inside the corner (2, 0, 3), so it must be dropped as well.
    points.push_back({1.9f, 0.1f, 2.9f});
    object_t *a = make_polys(world, "a", points, {});
    object_t *b = make_polys(world, "b", {{2, 1, 3}, {0, 0, 0}}, {});  // two corners again
    select_all_vertices({a, b});
    selected_make_convex_hull();
    object_t *hull = newest();
    // Eight distinct positions and also eight vertices: the corners repeated in another object
    // merge into one hull vertex each instead of lying side by side.
    EXPECT_EQ(positions_of(hull).size(), 8u);
    EXPECT_EQ(hull->numvert, 8);
    EXPECT_TRUE(census_of(hull).closed);
    EXPECT_NEAR(signed_volume(hull), 6.0, 1e-5);
}

TEST_F(ConvexHullTest, CoordinatesComeBackQuantisedTowardZero)
{
    // The fourth point's x and y are -12345.67 and 12345.67 hundred-thousandths. Truncation toward
    // zero turns them into -12345 and 12345, so x comes back as -0.12345, not the -0.12346 that
    // rounding down would give.
    object_t *cloud = make_polys(world, "t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.1234567f, 0.1234567f, 1}}, {});
    select_all_vertices({cloud});
    selected_make_convex_hull();
    object_t *hull = newest();
    ASSERT_EQ(hull->numvert, 4);
    bool found = false;
    for (vertex_t *v : list_items<vertex_t>(hull->vertices))
        if (v->z == 1) {
            found = true;
            EXPECT_EQ(v->x, (float)(-12345 / 100000.0));
            EXPECT_EQ(v->y, (float)(12345 / 100000.0));
        }
    EXPECT_TRUE(found);
}

// ---- the 2D hull ----

TEST_F(ConvexHullTest, ThreePointsMakeOneTriangle)
{
    // Three points always lie in one plane, so this takes the 2D path, which answers with a
    // different message and undo label from the 3D hull.
    object_t *cloud = make_polys(world, "three", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {});
    select_all_vertices({cloud});
    expect_round_trip("convex hull 2D", [] {
        selected_make_convex_hull();
        EXPECT_EQ(last_text("display_message"), "new object made OK.");
    });
    object_t *hull = newest();
    ASSERT_NE(hull, cloud);
    EXPECT_TRUE(!hull->name || !*hull->name) << "the 2D hull has no name";
    EXPECT_EQ(hull->numvert, 3);
    ASSERT_EQ(hull->numsurf, 1);
    EXPECT_EQ(count_with_corners(hull, 3), 1);
}

TEST_F(ConvexHullTest, FlatSelectionGivesItsOutlineCounterclockwise)
{
    // A square at height 1 with its centre and an edge's midpoint: the
    // outline keeps the four corners, from the leftmost (highest of those).
    object_t *cloud = make_polys(world, "flat", {{0.5f, 0.5f, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5f, 0, 1}, {0, 1, 1}}, {});
    select_all_vertices({cloud});
    selected_make_convex_hull();
    object_t *hull = newest();
    ASSERT_EQ(hull->numsurf, 1);
    // The single surface is the outline, and its corner order is the ring checked below.
    surface_t *s = static_cast<surface_t *>(hull->surfaces->data);
    std::vector<std::pair<float, float>> ring;
    for (vertex_t *v : corner_vertices(s)) {
        EXPECT_EQ(v->z, 1);
        ring.push_back({v->x, v->y});
    }
    // Counterclockwise seen from +z, starting at (0,1). The centre and the edge midpoint (0.5, 0)
    // are dropped because they are not corners.
    EXPECT_EQ(ring, (std::vector<std::pair<float, float>>{{0, 1}, {0, 0}, {1, 0}, {1, 1}}));
    // The outline's normal points up, which matches its counterclockwise order in x and y.
    EXPECT_FLOAT_EQ(s->normal.z, 1);
}

// hull2d_build permutes the index array P so that its first m entries name the hull corners
// counterclockwise, and it returns m. The walk starts from the leftmost point, or from the highest
// of several leftmost points. Points inside, on an edge, or repeated are dropped; for example, the
// square keeps 4 of its 8 points.
TEST(Hull2d, ChainsKeepTheCornersOnly)
{
    struct chain_case {
        const char *name;
        std::vector<hull2d_point> points;
        std::vector<std::pair<float, float>> hull;
    };
    const chain_case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {{0, 1}, {0, 0}, {1, 0}}},
        {"square with inner and edge points",
         {{0.5f, 0.5f}, {1, 1}, {0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {1, 0.5f}, {0, 0.25f}},
         {{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
        {"corners twice", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {2, 2}, {0, 0}}, {{0, 2}, {0, 0}, {2, 0}, {2, 2}}},
        {"diamond", {{0, 1}, {1, 0}, {2, 1}, {1, 2}, {1, 1}}, {{0, 1}, {1, 0}, {2, 1}, {1, 2}}},
    };
    for (const chain_case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = (int)c.points.size();
        // P has one slot more than there are points. The first n slots name each point once, in
        // input order, which is what hull2d_build is handed here.
        std::vector<int> P((size_t)n + 1);
        for (int i = 0; i < n; i++)
            P[(size_t)i] = i;
        const int m = hull2d_build(c.points.data(), P.data(), n);
        std::vector<std::pair<float, float>> got;
        // Only the first m entries of P are read; whatever lies beyond them is not checked.
        for (int i = 0; i < m; i++)
            got.push_back({c.points[(size_t)P[(size_t)i]].a, c.points[(size_t)P[(size_t)i]].b});
        EXPECT_EQ(got, c.hull);
    }
}

// A fixed seed keeps the run repeatable. Values in (0.001, 0.999) keep all 150000 random points
// strictly inside the unit square, so only the four corners appended afterwards can be on the
// hull.
TEST(Hull2d, TakesMoreThanAHundredThousandPoints)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(0.001f, 0.999f);
    std::vector<hull2d_point> points;
    for (int i = 0; i < 150000; i++) {
        const float a = u(gen), b = u(gen);
        points.push_back({a, b});
    }
    // The corners land at indices n-4 (1,1), n-3 (0,0), n-2 (0,1) and n-1 (1,0).
    points.push_back({1, 1});
    points.push_back({0, 0});
    points.push_back({0, 1});
    points.push_back({1, 0});
    const int n = (int)points.size();
    std::vector<int> P((size_t)n + 1);
    for (int i = 0; i < n; i++)
        P[(size_t)i] = i;
    ASSERT_EQ(hull2d_build(points.data(), P.data(), n), 4);
    // Counterclockwise from the leftmost-highest corner: (0,1) is n-2, then (0,0) is n-3, (1,0) is
    // n-1 and (1,1) is n-4.
    EXPECT_EQ(P[0], n - 2);
    EXPECT_EQ(P[1], n - 3);
    EXPECT_EQ(P[2], n - 1);
    EXPECT_EQ(P[3], n - 4);
}

// ---- refusals and failures ----

TEST_F(ConvexHullTest, RefusalsAndFailures)
{
    // Each case gives the message dialog text expected and what the command prints to standard
    // output before it gives up.
    struct failure_case {
        const char *name;
        std::vector<point3_t> points;  // selected in reverse: the list's first three are the last three
        const char *dialog;
        const char *printed;
    };
    const float nan = std::nanf("");
    // Two points are refused before any hull is tried. Four points on the vertical plane x = y
    // make the flat test fail to get a plane. Reversed, the third case starts with (0,0,0),
    // (1,0,0), (2,0,0) on a line, so its plane normal is zero. One repeated position counts as
    // collinear. 30000 * 100000 is 3e9, past the 2147483647 that a 32-bit quantised value holds.
    // NaN fails the same silent way.
    const failure_case cases[] = {
        {"two points", {{0, 0, 0}, {1, 0, 0}}, "Select 3 or more points to make a surface from", ""},
        {"the plane x = y", {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 1}}, "<none>", "unable to get plane from normal\n"},
        {"flat, first three on a line",
         {{0, 1, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}},
         HULL_FAILED,
         "zero plane normal\nAll points are coplanar!\n"},
        {"one position", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, HULL_FAILED, "zero plane normal\nAll points are Collinear!\n"},
        {"beyond the quantised range", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {30000, 0, 1}}, HULL_FAILED, ""},
        {"not a number", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 0, 1}}, HULL_FAILED, ""},
    };
    for (const failure_case &c : cases) {
        SCOPED_TRACE(c.name);
        object_t *cloud = make_polys(world, "cloud", c.points, {});
        select_all_vertices({cloud});
        // Clears what earlier cases recorded, so last_text reports only this case's dialog.
        headless_clear();
        std::string printed;
        expect_refused([&] { printed = stdout_of([] { selected_make_convex_hull(); }); });
        EXPECT_EQ(last_text("message_dialog"), c.dialog);
        EXPECT_EQ(printed, c.printed);
        // The world still holds just the cloud, so a failed attempt leaves no object behind.
        EXPECT_EQ(list_count(world->kids), 1);
        // The selection goes before the cloud is deleted, so the next case starts from an empty
        // world.
        clear_selection();
        object_delete(cloud);
    }
}

// ---- the exact hull ----

namespace {

// Checks that the faces form a closed, consistently wound surface of
// triangles that are no slivers, with every point inside or on it, and
// answers six times its volume.
__int128 check_hull(const std::vector<hull_point> &points, const std::vector<hull_face> &faces)
{
    // Every directed edge must occur exactly once and its reverse once. Each edge then joins
    // exactly two faces wound in opposite directions, which makes the surface closed and
    // consistently oriented.
    std::map<std::pair<int, int>, int> directed;
    std::set<int> used;
    for (const hull_face &f : faces) {
        // Collinear corners would make a sliver face with no area.
        EXPECT_FALSE(hull_collinear(points[(size_t)f.v[0]], points[(size_t)f.v[1]], points[(size_t)f.v[2]]));
        for (int k = 0; k < 3; k++) {
            directed[{f.v[k], f.v[(k + 1) % 3]}]++;
            used.insert(f.v[k]);
        }
    }
    for (const auto &e : directed) {
        EXPECT_EQ(e.second, 1);
        EXPECT_EQ(directed.count({e.first.second, e.first.first}), 1u);
    }
    // This checks V - E + F = 2, with E taken as half the directed edges, since the check above
    // counts every edge twice. A tetrahedron gives 4 - 6 + 4.
    EXPECT_EQ((int)used.size() - (int)directed.size() / 2 + (int)faces.size(), 2) << "Euler";
    // Each point must lie on the inner side of every face's plane, or on it; for this winding, a
    // non-negative sign means inside.
    for (const hull_face &f : faces)
        for (const hull_point &p : points)
            EXPECT_GE(hull_volume_sign(points[(size_t)f.v[0]], points[(size_t)f.v[1]], points[(size_t)f.v[2]], p), 0);
    // Summing a . (b x c) over outward faces gives six times the enclosed volume, using the origin
    // as a common apex. The products are done in __int128 because coordinates can reach 2^31, and
    // a triple product then needs about 93 bits.
    __int128 six = 0;
    for (const hull_face &f : faces) {
        const hull_point &a = points[(size_t)f.v[0]], &b = points[(size_t)f.v[1]], &c = points[(size_t)f.v[2]];
        const __int128 bx = b.x, by = b.y, bz = b.z, cx = c.x, cy = c.y, cz = c.z;
        six += a.x * (by * cz - bz * cy) - a.y * (bx * cz - bz * cx) + a.z * (bx * cy - by * cx);
    }
    return six;
}

// FNV-1a over the faces' corners, in the order they come.
uint64_t face_order_hash(const std::vector<hull_face> &faces)
{
    uint64_t h = 14695981039346656037ull;
    for (const hull_face &f : faces)
        for (int v : f.v) {
            // Each index is fed in as 32 bits. Any change to a face, to its corner rotation or to
            // the order of the faces changes the hash.
            h ^= (uint32_t)v;
            h *= 1099511628211ull;
        }
    return h;
}

}  // namespace

TEST(Hull3d, ExactOnDegenerateSets)
{
    struct set_case {
        const char *name;
        std::vector<hull_point> points;
        long long six_volume;  // 0: not checked
        size_t faces;          // 0: not checked
    };
    // A 5 by 5 by 5 grid makes a cube of side 4, with volume 64 and six times the volume 384. Many
    // of its points are coplanar and collinear on the faces and edges.
    std::vector<hull_point> grid;
    for (int x = 0; x < 5; x++)
        for (int y = 0; y < 5; y++)
            for (int z = 0; z < 5; z++)
                grid.push_back({x, y, z});
    // Two rings of a cylinder, many points on one circle and one plane.
    std::vector<hull_point> cylinder;
    // 120 points of radius 1000 on two parallel circles 500 apart. Rounding to whole numbers gives
    // the hull exact integer input.
    for (int i = 0; i < 60; i++) {
        const double t = i * 2 * M_PI / 60;
        cylinder.push_back({std::llround(1000 * std::cos(t)), std::llround(1000 * std::sin(t)), 0});
        cylinder.push_back({std::llround(1000 * std::cos(t)), std::llround(1000 * std::sin(t)), 500});
    }
    // A sphere in the order of its heights, the order that hurts an
    // insertion in input order.
    std::vector<hull_point> sphere;
    // Quantised as the command does. All 400 points are corners, so a triangulated hull has 2V - 4
    // = 796 faces.
    for (const point3_t &p : random_on_sphere(400, 5))
        sphere.push_back({quantised(p.x), quantised(p.y), quantised(p.z)});
    std::sort(sphere.begin(), sphere.end(), [](const hull_point &a, const hull_point &b) { return a.z < b.z; });
    // The extreme range of the quantised coordinates.
    const int64_t big = 2147483647, small = -2147483647 - 1;
    // Five points at the ends of the 32-bit range with the origin inside them. The triple products
    // of such points need the 128-bit sum in check_hull.
    const std::vector<hull_point> extreme = {{small, small, small}, {big, small, small}, {small, big, small},
                                             {small, small, big},   {big, big, big},     {0, 0, 0}};
    const set_case cases[] = {
        {"grid of 125", grid, 6 * 64, 0},
        {"cylinder", cylinder, 0, 0},
        {"sphere by height", sphere, 0, 2 * 400 - 4},
        {"extreme coordinates, the origin inside", extreme, 0, 6},
    };
    for (const set_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<hull_face> faces;
        ASSERT_EQ(hull3d_build(c.points, &faces), HULL_OK);
        const __int128 six = check_hull(c.points, faces);
        // A positive sum shows that the faces wind outward.
        EXPECT_GT(six, 0);
        if (c.six_volume) {
            // EXPECT_TRUE is used because gtest cannot print an __int128; the message narrows the
            // value to long long for display.
            EXPECT_TRUE(six == c.six_volume) << (long long)six;
        }
        if (c.faces) {
            EXPECT_EQ(faces.size(), c.faces);
        }
    }
}

// Four points on the line x = y = z give HULL_COLLINEAR. Four points in z = 0 give HULL_COPLANAR,
// and so do three points. A tetrahedron gives four faces.
TEST(Hull3d, StartFailuresFollowTheInputOrder)
{
    std::vector<hull_face> faces;
    EXPECT_EQ(hull3d_build({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}}, &faces), HULL_COLLINEAR);
    EXPECT_EQ(hull3d_build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 7, 0}}, &faces), HULL_COPLANAR);
    EXPECT_EQ(hull3d_build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, &faces), HULL_COPLANAR);
    ASSERT_EQ(hull3d_build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, &faces), HULL_OK);
    EXPECT_EQ(faces.size(), 4u);
}

TEST(Hull3d, FacesComeInTheOrderTheyAlwaysHave)
{
    // The hull makes and removes many faces on the way and reuses their
    // room; the faces it answers keep the order the method gave before it
    // reused any, whatever the earlier calls left behind. The values were
    // recorded then.
    struct order_case {
        const char *name;
        std::vector<hull_point> points;
        size_t faces;
        uint64_t hash;
    };
    // The same truncating quantisation as the command, so these are the integers the hull would be
    // given.
    auto quantise_all = [](const std::vector<point3_t> &in) {
        std::vector<hull_point> out;
        for (const point3_t &p : in)
            out.push_back({quantised(p.x), quantised(p.y), quantised(p.z)});
        return out;
    };
    std::vector<hull_point> grid;
    for (int x = 0; x < 6; x++)
        for (int y = 0; y < 6; y++)
            for (int z = 0; z < 6; z++)
                grid.push_back({x, y, z});
    // 2000 points on a sphere, all of them corners, give 2 * 2000 - 4 = 3996 faces.
    const order_case cases[] = {
        {"sphere", quantise_all(random_on_sphere(2000, 31)), 3996, 0xe36f32fedc440d6eull},
        {"cube", quantise_all(random_in_cube(5000, 32)), 220, 0xdb6a4a4f6db0ec17ull},
        {"grid, many points on each face", grid, 68, 0x0513001636fc2c45ull},
        {"tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4, 0x4338f209e9253a85ull},
    };
    // Each case twice, the second time after all the others.
    for (int round = 0; round < 2; round++)
        for (const order_case &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<hull_face> faces;
            ASSERT_EQ(hull3d_build(c.points, &faces), HULL_OK);
            EXPECT_EQ(faces.size(), c.faces);
            // The hash is printed in hex on failure so that a new value can be read off.
            EXPECT_EQ(face_order_hash(faces), c.hash) << std::hex << face_order_hash(faces);
        }
}

// ---- against qconvex ----

TEST_F(ConvexHullTest, MatchesQconvexOnRandomSets)
{
    // The test goes no further when qconvex cannot be found.
    ASSERT_AVAILABLE(missing_program(ZORV_QCONVEX, "qhull's qconvex", "qhull-bin"));
    struct cloud_case {
        const char *name;
        std::vector<point3_t> points;
    };
    const cloud_case cases[] = {
        {"cube", random_in_cube(3000, 7)},
        {"sphere", random_on_sphere(1500, 11)},
    };
    for (const cloud_case &c : cases) {
        SCOPED_TRACE(c.name);
        object_t *cloud = make_polys(world, "cloud", c.points, {});
        select_all_vertices({cloud});
        selected_make_convex_hull();
        object_t *hull = newest();
        ASSERT_NE(hull, cloud);

        std::vector<std::array<double, 3>> q;
        std::vector<int3> qi;
        for (const point3_t &p : c.points) {
            // The quantised integers are divided back by 100000 before they go to qconvex, so both
            // hulls see the same positions.
            qi.push_back(int3{quantised(p.x), quantised(p.y), quantised(p.z)});
            q.push_back({qi.back()[0] / 100000.0, qi.back()[1] / 100000.0, qi.back()[2] / 100000.0});
        }
        // "Fx" lists the extreme points as a count followed by input indices. "FS" gives a count
        // of integers, a count of reals and then the reals, here the total area and volume.
        std::istringstream out(run_qhull(ZORV_QCONVEX, "Fx FS", qhull_input(q)));
        int m = 0;
        out >> m;
        std::set<int3> extreme;
        for (int i = 0; i < m; i++) {
            int k = 0;
            out >> k;
            // qconvex indices follow the input order, so qi maps each index back to its integer
            // position.
            extreme.insert(qi[(size_t)k]);
        }
        int ints = 0, reals = 0;
        double area = 0, volume = 0;
        out >> ints >> reals >> area >> volume;
        // Exactly two reals, area and volume, must follow; otherwise the values read are not the
        // ones compared below.
        ASSERT_EQ(reals, 2);

        // positions_of rounds back to the same integers, so the two sets of corners compare
        // exactly.
        EXPECT_EQ(positions_of(hull), extreme);
        EXPECT_TRUE(census_of(hull).closed);
        EXPECT_NEAR(signed_volume(hull), volume, 1e-5 * volume);
        EXPECT_NEAR(area_of(hull), area, 1e-5 * area);
        // Undo records, the selection and both objects are cleared before the next case, so
        // newest() finds that case's hull.
        clear_all_undos();
        clear_selection();
        object_delete(hull);
        object_delete(cloud);
    }
}

// ---- the checks a hull can be put through while debugging ----

namespace {

// Sets -debug for the scope.
struct debug_on {
    // saved is read when the object is built, before the constructor sets debug to 1. The
    // destructor restores it even when an assertion ends the test early.
    int saved = debug;
    debug_on() { debug = 1; }
    ~debug_on() { debug = saved; }
};

// The corners of a cube of side 10 and a point inside it.
std::vector<hull_point> cube_and_centre()
{
    // Bits 0, 1 and 2 of i choose x, y and z between 0 and 10. The centre (5,5,5) is inside, so
    // the hull has 8 vertices, 18 edges and 12 faces.
    std::vector<hull_point> points;
    for (int i = 0; i < 8; i++)
        points.push_back({i & 1 ? 10 : 0, i & 2 ? 10 : 0, i & 4 ? 10 : 0});
    points.push_back({5, 5, 5});
    return points;
}

}  // namespace

TEST(HullChecks, ASoundHullPassesQuietlyAndSaysSoWithDebug)
{
    const std::vector<hull_point> points = cube_and_centre();
    std::vector<hull_face> faces;
    ASSERT_EQ(hull3d_build(points, &faces), HULL_OK);
    int sound = 0;
    // Without debug, only the edge check prints anything.
    EXPECT_EQ(stderr_of([&] { sound = Checks(points, faces); }), "Checks: edges consistent.\n");
    EXPECT_EQ(sound, 1);
    debug_on with_debug;
    // With debug, the convexity and Euler lines follow: 8 - 18 + 12 = 2, 12 = 2 * 8 - 4 and 36 = 3
    // * 12.
    EXPECT_EQ(stderr_of([&] { sound = Checks(points, faces); }),
              "Checks: edges consistent.\nChecks: convex.\n"
              "Checks: V, E, F = 8 18 12:\tV-E+F = 2\tF = 2V-4\t2E = 3F\n");
    EXPECT_EQ(sound, 1);
}

TEST(HullChecks, EachBreakIsReported)
{
    struct break_case {
        const char *name;
        void (*spoil)(std::vector<hull_point> &, std::vector<hull_face> &);
        const char *reported;
    };
    // Popping a face leaves eleven faces with unpaired edges, so 8 - 18 + 11 = 1 and 2E = 36
    // against 3F = 33. Swapping two corners turns a face over: its edges run the same way as its
    // neighbours' and the other points lie outside it. (20,5,5) lies beyond the face x = 10. An
    // index of 99 breaks every check.
    const break_case cases[] = {
        {"a face missing", [](std::vector<hull_point> &, std::vector<hull_face> &f) { f.pop_back(); },
         "Checks: edges are NOT consistent.\nChecks: V-E+F != 2\nChecks: F=11 != 2V-4=12; V=8\n"
         "Checks: 2E=36 != 3F=33; E=18, F=11\n"},
        {"a face turned over",
         [](std::vector<hull_point> &, std::vector<hull_face> &f) { std::swap(f[0].v[1], f[0].v[2]); },
         "Checks: edges are NOT consistent.\nChecks: NOT convex.\n"},
        {"a point outside", [](std::vector<hull_point> &p, std::vector<hull_face> &) { p.push_back({20, 5, 5}); },
         "Checks: edges consistent.\nChecks: NOT convex.\n"},
        {"a face naming no point", [](std::vector<hull_point> &, std::vector<hull_face> &f) { f[0].v[0] = 99; },
         "Checks: edges are NOT consistent.\nChecks: NOT convex.\nChecks: V-E+F != 2\n"
         "Checks: F=12 != 2V-4=14; V=9\nChecks: 2E=40 != 3F=36; E=20, F=12\n"},
    };
    for (const break_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<hull_point> points = cube_and_centre();
        std::vector<hull_face> faces;
        ASSERT_EQ(hull3d_build(points, &faces), HULL_OK);
        c.spoil(points, faces);
        // Starts at 1, so only Checks can make it 0.
        int sound = 1;
        EXPECT_EQ(stderr_of([&] { sound = Checks(points, faces); }), c.reported);
        EXPECT_EQ(sound, 0);
    }
}

TEST(HullChecks, ConvexityLooksAtTheProcessedPointsOnly)
{
    std::vector<hull_point> points = cube_and_centre();
    std::vector<hull_face> faces;
    ASSERT_EQ(hull3d_build(points, &faces), HULL_OK);
    points.push_back({20, 5, 5});
    // Every point is flagged as processed except the appended outside one. Convexity skips that
    // point, so it finds nothing to report.
    std::vector<char> processed(points.size(), 1);
    processed.back() = 0;
    int convex = 0;
    EXPECT_EQ(stderr_of([&] { convex = Convexity(points, faces, &processed); }), "");
    EXPECT_EQ(convex, 1);
}

// Turned on, the hull checks itself after every point it adds.
TEST(HullChecks, TurnedOnTheHullChecksEachStep)
{
    const std::vector<hull_point> points = cube_and_centre();
    std::vector<hull_face> faces;
    // hull_checks is a global. It is switched off before the output is examined, so later builds
    // run silently.
    hull_checks = 1;
    const std::string printed = stderr_of([&] { EXPECT_EQ(hull3d_build(points, &faces), HULL_OK); });
    hull_checks = 0;
    // Four points make the first tetrahedron; each of the other five is
    // followed by the three checks, passing.
    const std::regex step("ConstructHull: After Add of \\d+ & Cleanup:\n"
                          "Checks: edges consistent.\nChecks: convex.\n"
                          "Checks: V, E, F = \\d+ \\d+ \\d+:\tV-E\\+F = 2\tF = 2V-4\t2E = 3F\n");
    // Nine points less the first four give five steps.
    EXPECT_EQ(std::distance(std::sregex_iterator(printed.begin(), printed.end(), step), std::sregex_iterator()), 5)
        << printed;
    // Removing the five steps leaves nothing, so no other output was printed.
    EXPECT_EQ(std::regex_replace(printed, step, ""), "");
    // With hull_checks back at 0, the same build prints nothing.
    EXPECT_EQ(stderr_of([&] { hull3d_build(points, &faces); }), "");
}

TEST(HullChecks, EulerAlone)
{
    struct euler_case {
        int V, E, F, sound;
        const char *reported, *with_debug;
    };
    // 4, 6, 4 is a tetrahedron and passes silently. 0, 0, 0 fails V-E+F and F = 2V-4 (0 against
    // -4), but 2E = 3F holds, which debug then prints. 5, 8, 5 keeps V-E+F = 2 but fails both 5
    // against 6 and 16 against 15.
    const euler_case cases[] = {
        {4, 6, 4, 1, "", "Checks: V, E, F = 4 6 4:\tV-E+F = 2\tF = 2V-4\t2E = 3F\n"},
        {0, 0, 0, 0, "Checks: V-E+F != 2\nChecks: F=0 != 2V-4=-4; V=0\n",
         "Checks: V, E, F = 0 0 0:\tChecks: V-E+F != 2\nChecks: F=0 != 2V-4=-4; V=0\n2E = 3F\n"},
        {5, 8, 5, 0, "Checks: F=5 != 2V-4=6; V=5\nChecks: 2E=16 != 3F=15; E=8, F=5\n",
         "Checks: V, E, F = 5 8 5:\tV-E+F = 2\tChecks: F=5 != 2V-4=6; V=5\nChecks: 2E=16 != 3F=15; E=8, F=5\n"},
    };
    for (const euler_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.V << " " << c.E << " " << c.F);
        // Starts at -1 so that the answer is seen to be set.
        int sound = -1;
        EXPECT_EQ(stderr_of([&] { sound = CheckEuler(c.V, c.E, c.F); }), c.reported);
        EXPECT_EQ(sound, c.sound);
        debug_on with_debug;
        EXPECT_EQ(stderr_of([&] { CheckEuler(c.V, c.E, c.F); }), c.with_debug);
    }
}

TEST(HullChecks, Printing)
{
    // A point prints as tab-led coordinates followed by a newline.
    EXPECT_EQ(stdout_of([] { PrintPoint({1, -2, 3}); }), "\t1\t-2\t3\n");
    // A lifted coordinate past 32 bits is printed whole.
    EXPECT_EQ(stdout_of([] { PrintPoint({0, 0, 4294967296LL}); }), "\t0\t0\t4294967296\n");

    const hull2d_point pts[] = {{0, 0}, {1.5f, -2}, {0.25f, 1}};
    const int hull[] = {0, 1, 2};
    // Points print as %f pairs. Hull indices print each followed by a space, then a newline.
    EXPECT_EQ(stdout_of([&] { hull2d_print_points(pts, 3); }), "0.000000, 0.000000\n1.500000, -2.000000\n0.250000, 1.000000\n");
    EXPECT_EQ(stdout_of([&] { hull2d_print_hull(hull, 3); }), "0 1 2 \n");
    // No points: nothing, and an empty line for an empty hull.
    EXPECT_EQ(stdout_of([&] { hull2d_print_points(pts, 0); }), "");
    // A negative count prints nothing, just as zero does.
    EXPECT_EQ(stdout_of([&] { hull2d_print_points(pts, -1); }), "");
    EXPECT_EQ(stdout_of([&] { hull2d_print_hull(hull, 0); }), "\n");
}
