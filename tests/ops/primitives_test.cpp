// The primitive makers and geometry adders: analytic counts, closedness and
// Euler characteristic of the solids, the fixed order of their lists, the
// drag rules, the raised counts and the Create menu's commands.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/memory.h"
#include "core/command_result.h"
#include "core/object_ids.h"
#include "core/surface.h"
#include "core/world.h"
#include "ops/primitives.h"
#include "ops_fixture.h"

namespace {

// Frees a detached object at the end of a test.
struct owned {
    // The held object may be null, which the destructor skips, so a maker that answered null can
    // still be wrapped.
    object_t *obj;
    explicit owned(object_t *o) : obj(o) {}
    // Frees the object once, when the test's scope ends. Wrap each object in one owned only, or it
    // would be freed twice.
    ~owned()
    {
        if (obj)
            object_free(obj);
    }
    object_t *operator->() const { return obj; }
    // The implicit conversion lets an owned be passed straight to functions that take object_t *,
    // as in vertices_of(s) or expect_closed_solid(c).
    operator object_t *() const { return obj; }
};

// Copy the object's surface and vertex lists into vectors in list order, so tests can index the
// front, the back and any position directly.
std::vector<surface_t *> surfaces_of(object_t *obj) { return list_items<surface_t>(obj->surfaces); }
std::vector<vertex_t *> vertices_of(object_t *obj) { return list_items<vertex_t>(obj->vertices); }

// Counts the surfaces with exactly n corners, since each comparison adds 1 or 0. A sphere with n
// 16 and tri 0 gives 224 for 4 and 32 for 3.
int count_with_corners(object_t *obj, int n)
{
    int k = 0;
    for (surface_t *s : surfaces_of(obj))
        k += s->numvert == n;
    return k;
}

// The i-th corner record of a surface, carrying both its vertex and its u, v.
svertex_t *corner(surface_t *s, int i) { return surface_get_svertex_at(s, i); }

// Each axis is checked to 1e-5 to absorb float trigonometry. The do-while wrapper makes the macro
// act as one statement after an unbraced if or inside a loop.
#define EXPECT_NEAR_POINT(p, ex, ey, ez)         \
    do {                                         \
        EXPECT_NEAR((p).x, (ex), 1e-5);          \
        EXPECT_NEAR((p).y, (ey), 1e-5);          \
        EXPECT_NEAR((p).z, (ez), 1e-5);          \
    } while (0)

// UVs are compared to 1e-6, tighter than positions, as the expected values are simple fractions
// such as 1/n.
#define EXPECT_UV(sv, eu, ev)             \
    do {                                  \
        EXPECT_NEAR((sv)->u, (eu), 1e-6); \
        EXPECT_NEAR((sv)->v, (ev), 1e-6); \
    } while (0)

// A line object: its one surface, of the given type, runs through every
// vertex in list order. Answers the vertices.
std::vector<vertex_t *> expect_one_line(object_t *obj, const char *name, int type)
{
    EXPECT_STREQ(obj->name, name);
    EXPECT_EQ(obj->numsurf, 1);
    std::vector<vertex_t *> v = vertices_of(obj);
    // The guard stops a maker that made no surface from indexing an empty vector; the count check
    // above has already failed in that case.
    if (obj->surfaces) {
        surface_t *s = surfaces_of(obj)[0];
        EXPECT_EQ(surface_get_type(s), type);
        // Equal vectors mean the line's corners are exactly the object's vertices in list order,
        // with none skipped or repeated.
        EXPECT_EQ(corner_vertices(s), v);
    }
    return v;
}

void expect_closed_solid(object_t *obj)
{
    // The object must be closed and have no repeated edges as census_of reports them, and V - E +
    // F must equal 2. For the 16-division quad sphere, 242 - E + 256 = 2 forces E = 496.
    edge_census c = census_of(obj);
    EXPECT_TRUE(c.closed) << obj->name;
    EXPECT_FALSE(c.repeated) << obj->name;
    EXPECT_EQ(euler_characteristic(obj), 2) << obj->name;
}

}  // namespace

// Adds nothing to OpsTest; it only gives these tests their own suite name while sharing OpsTest's
// setup.
class PrimitivesTest : public OpsTest {};

// ---- sphere ----

TEST_F(PrimitivesTest, SphereCountsFollowTheDivisions)
{
    struct row {
        int n, tri, vertices, surfaces, quads, triangles;
    };
    // Vertices are 2 + (n - 1) * n: two poles plus n - 1 rings. In quad mode there are n * n
    // surfaces: 2n cap triangles and (n - 2) * n quads. In triangle mode each quad becomes two, so
    // n 16 gives 32 + 2 * 224 = 480 and n 4 gives 8 + 16 = 24.
    const row rows[] = {
        {16, 0, 242, 256, 224, 32}, {16, 1, 242, 480, 0, 480}, {3, 0, 8, 9, 3, 6},
        {4, 1, 14, 24, 0, 24},      {7, 0, 44, 49, 35, 14},
    };
    for (const row &r : rows) {
        prefs.num_surface_div = r.n;
        prefs.sphere_triangles = r.tri;
        const point3_t radii = {1, 1, 1}, centre = {0, 0, 0};
        // add_sphere_size_centre reads the division and triangle settings assigned just above, so
        // they must be set before the call.
        owned s(add_sphere_size_centre(&radii, &centre));
        SCOPED_TRACE("n " + std::to_string(r.n) + " tri " + std::to_string(r.tri));
        EXPECT_EQ(s->numvert, r.vertices);
        EXPECT_EQ(s->numsurf, r.surfaces);
        EXPECT_EQ(count_with_corners(s, 4), r.quads);
        EXPECT_EQ(count_with_corners(s, 3), r.triangles);
        expect_closed_solid(s);
        // Every sphere face is smooth-shaded and one-sided, whatever the division count.
        for (surface_t *f : surfaces_of(s)) {
            EXPECT_TRUE(surface_get_shading(f));
            EXPECT_FALSE(surface_get_twosided(f));
        }
    }
}

TEST_F(PrimitivesTest, SphereSizedByCentreAndRadiiPrependsFromTheTopPole)
{
    prefs.num_surface_div = 16;
    prefs.sphere_triangles = 0;
    const point3_t radii = {1, 2, 3}, centre = {10, 20, 30};
    owned s(add_sphere_size_centre(&radii, &centre));
    EXPECT_STREQ(s->name, "sphere");
    EXPECT_POINT_EQ(s->loc, 10, 20, 30);
    for (vertex_t *v : vertices_of(s)) {
        // Dividing each offset by its radius maps the ellipsoid back onto the unit sphere, so
        // every vertex must satisfy x² + y² + z² = 1.
        double x = (v->x - 10) / 1.0, y = (v->y - 20) / 2.0, z = (v->z - 30) / 3.0;
        EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-5);
    }
    std::vector<vertex_t *> v = vertices_of(s);
    // With a y radius of 2, the poles sit 2 above and below the centre on y. The list runs from
    // the top pole down to the bottom one.
    EXPECT_NEAR_POINT(*v.front(), 10, 22, 30);  // top pole
    EXPECT_NEAR_POINT(*v.back(), 10, 18, 30);   // bottom pole

    // The list starts with the last top-cap triangle and ends with the
    // first band quad.
    const int n = 16;
    std::vector<surface_t *> f = surfaces_of(s);
    surface_t *head = f.front(), *tail = f.back();
    ASSERT_EQ(head->numvert, 3);
    EXPECT_EQ(corner(head, 0)->vertex, v.front());
    // The pole corner has v = 1 and the next ring has v = (n - 1) / n, here 15/16. u steps by 1/n
    // from the seam.
    EXPECT_UV(corner(head, 0), 0.0, 1.0);
    EXPECT_UV(corner(head, 1), 0.0, (n - 1.0) / n);  // the seam keeps u = 0
    EXPECT_UV(corner(head, 2), 1.0 / n, (n - 1.0) / n);
    ASSERT_EQ(tail->numvert, 4);
    // phi1 is the latitude of the first ring above the bottom pole and phi2 the next, π/16 apart
    // for 16 divisions. At longitude zero, x uses radius 1 and y uses radius 2.
    double phi1 = -7 * M_PI / 16, phi2 = -6 * M_PI / 16;
    EXPECT_NEAR(corner(tail, 0)->vertex->x, 10 + cos(phi1), 1e-5);
    EXPECT_NEAR(corner(tail, 0)->vertex->y, 20 + 2 * sin(phi1), 1e-5);
    EXPECT_NEAR(corner(tail, 1)->vertex->y, 20 + 2 * sin(phi2), 1e-5);
    // The first band quad lies against the seam's far side. Its u runs from 1 - 1/n to 1 and its v
    // between 1/16 and 2/16.
    EXPECT_UV(corner(tail, 0), 1.0, 1.0 / n);
    EXPECT_UV(corner(tail, 1), 1.0, 2.0 / n);
    EXPECT_UV(corner(tail, 2), 1.0 - 1.0 / n, 2.0 / n);
    EXPECT_UV(corner(tail, 3), 1.0 - 1.0 / n, 1.0 / n);
}

TEST_F(PrimitivesTest, SphereAdderAppendsAroundTheOrigin)
{
    prefs.num_surface_div = 8;
    owned obj(new_object(OBJECT_POLY));
    const point3_t p = {5, 5, 5};
    // The vertex added first shows that the adder appends after whatever the object already holds.
    vertex_t *before = object_add_new_vertex(obj, &p);
    object_add_sphere_view(obj, 2.0f);
    std::vector<vertex_t *> v = vertices_of(obj);
    // One earlier vertex, two poles and n - 1 = 7 rings of 8 give 59.
    ASSERT_EQ(v.size(), 1u + 2 + 7 * 8);
    EXPECT_EQ(v[0], before);
    // The new vertices start at the bottom pole and end at the top one. Both sit at radius 2
    // around the origin, not around the earlier vertex.
    EXPECT_NEAR_POINT(*v[1], 0, -2, 0);
    EXPECT_NEAR_POINT(*v.back(), 0, 2, 0);
    // The adder leaves the object's empty name untouched.
    EXPECT_STREQ(obj->name, "");
}

TEST_F(PrimitivesTest, DragSizedSphereRefusesFewSegmentsAndFillsTheBox)
{
    prefs.num_surface_div = 2;
    const point3_t a = {0, 0, 0}, b = {2, 4, 6};
    // Two segments are refused outright, with no object and one dialog message. The click makers
    // in the next test raise the count instead.
    EXPECT_EQ(add_sphere(0, &a, &b), nullptr);
    EXPECT_EQ(texts_of("message_dialog"), std::vector<std::string>{"Please set sphere segments to 3 or above"});

    prefs.num_surface_div = 6;
    // Corners passed in reverse order still give a sphere centred between them, at (1, 2, 3),
    // filling 0 to 4 on y.
    owned s(add_sphere(0, &b, &a));
    point3_t max, min;
    bound_init(&max, &min);
    find_object_bound(s, &max, &min);
    EXPECT_POINT_EQ(s->loc, 1, 2, 3);
    EXPECT_NEAR(max.y, 4, 1e-5);
    EXPECT_NEAR(min.y, 0, 1e-5);
}

TEST_F(PrimitivesTest, CountsThatWouldDivideByZeroAreRaised)
{
    // what and value label the trace, make builds the shape once the settings are in place, and
    // line is the exact text expected on stdout.
    struct row {
        const char *what;
        int value;
        std::function<object_t *()> make;
        const char *line;
        int vertices, surfaces;
    };
    const point3_t origin = {0, 0, 0};
    // Zero and negative counts are raised to 3 segments or to mesh size 1. A 3-segment sphere has
    // 2 + 2 * 3 = 8 vertices and 9 faces, a capped 3-segment cylinder 2 * 3 + 2 = 8 and 9, a 1 by
    // 1 mesh 4 and 1, and the disk 3 rim points plus a centre with 3 triangles.
    const row rows[] = {
        {"sphere", 0, [&] { return create_regular_sphere(&origin); }, "3 is the minimum segments\n", 8, 9},
        {"sphere", -4, [&] { return create_regular_sphere(&origin); }, "3 is the minimum segments\n", 8, 9},
        {"cylinder", 0, [] { return new_cylinder(0); }, "3 is the minimum segments\n", 8, 9},
        {"cylinder", -1, [] { return new_cylinder(2); }, "3 is the minimum segments\n", 8, 9},
        {"mesh", 0,
         [] {
             point3_t a = {0, 0, 0}, b = {1, 1, 0};
             return add_mesh(0, &a, &b);
         },
         "1 is the minimum mesh size\n1 is the minimum mesh size\n", 4, 1},
        {"click ellipse", 0, [] { return create_regular_elipse(1); }, "3 is the minimum. Making a 3 sided shape\n", 3, 1},
        {"click disk", -2, [] { return create_regular_disk(2); }, "3 is the minimum segments\n", 4, 3},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.what) + " " + std::to_string(r.value));
        // Every count setting gets the row's value, so whichever one the maker reads is the bad
        // one. Caps are switched on, so the cylinder's counts include its ends.
        prefs.num_surface_div = prefs.cylinder_segments = prefs.meshx = prefs.meshy = r.value;
        prefs.ellipse_segments = prefs.disk_segments = r.value;
        prefs.cylinder_has_ends = 1;
        object_t *obj = nullptr;
        // stdout_of captures the text printed while the maker runs. The mesh prints its line once
        // per raised axis.
        EXPECT_EQ(stdout_of([&] { obj = r.make(); }), r.line);
        owned held(obj);
        EXPECT_EQ(obj->numvert, r.vertices);
        EXPECT_EQ(obj->numsurf, r.surfaces);
        // Finite coordinates show that no division by the raised count produced NaN or infinity.
        for (vertex_t *v : vertices_of(obj))
            EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
    }
}

// Counts whose shape would not fit in memory, or whose counts would not fit
// in an int or a surface's corner count, are refused before anything is
// made: the Create commands add nothing and record nothing, the makers and
// adders answer null, and a message names the setting.
TEST_F(PrimitivesTest, CountsPastTheShapeLimitsAreRefusedBeforeAnythingIsMade)
{
    // The largest int, used to push each count past the limits.
    const int huge = 2147483647;
    struct row {
        const char *what;
        std::function<void()> set;
        std::function<void()> create;  // a Create command
        const char *message;
    };
    // The limits are 16777216 vertices or surfaces per shape and 65535 corners per surface. For
    // the sphere just past, n 4097 gives 2 + 4096 * 4097 = 16781314 vertices and 4097² = 16785409
    // surfaces, while 4096 would give 16773122 and exactly 16777216. A mesh has (x + 1)(y + 1)
    // vertices and x * y quads, or twice as many triangles.
    const row rows[] = {
        {"mesh", [&] { prefs.meshx = huge; }, [] { cmd_create_mesh(0); },
         "meshx 2147483647 and meshy 8 would make 19327352832 vertices and 17179869176 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"triangle mesh", [] { prefs.meshx = prefs.meshy = 3000, prefs.mesh_triangles = 1; },
         [] { cmd_create_mesh(2); },
         "meshx 3000 and meshy 3000 would make 9006001 vertices and 18000000 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"grid", [&] { prefs.grid_object_x = huge; }, [] { cmd_create_grid(1); },
         "grid_object_x 2147483647 and grid_object_y 8 would make 4294967314 vertices and 2147483657 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"sphere", [&] { prefs.num_surface_div = huge; }, cmd_create_sphere,
         "num_surface_div 2147483647 would make 4611686011984936964 vertices and 4611686014132420609 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"sphere just past", [] { prefs.num_surface_div = 4097, prefs.sphere_triangles = 0; }, cmd_create_sphere,
         "num_surface_div 4097 would make 16781314 vertices and 16785409 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"cylinder", [&] { prefs.cylinder_segments = huge; }, [] { cmd_create_cylinder(0); },
         "cylinder_segments 2147483647 would make 4294967296 vertices and 6442450941 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"disk", [&] { prefs.disk_segments = huge; }, [] { cmd_create_disk(2); },
         "disk_segments 2147483647 would make 2147483648 vertices and 2147483647 surfaces; "
         "a shape may have at most 16777216 of each"},
        {"ellipse", [] { prefs.ellipse_segments = 65536; }, [] { cmd_create_ellipse(0); },
         "ellipse_segments 65536 would make a surface of 65536 corners; a surface holds at most 65535"},
        {"cone", [] { prefs.num_surface_div = 70000; }, [] { cmd_create_cone(1); },
         "num_surface_div 70000 would make a surface of 70000 corners; a surface holds at most 65535"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // Settings are restored first, so a huge value from an earlier row cannot reach the next
        // row's command.
        prefs = saved_prefs;
        r.set();
        headless_clear();
        // An unchanged allocation total shows the refusal happens before any memory is taken, not
        // by freeing a partial build.
        const int allocations = get_total_allocations();
        r.create();
        EXPECT_EQ(get_total_allocations(), allocations);
        // There is no object in the world and no undo record, so a refused command leaves the
        // scene and the history as they were.
        EXPECT_EQ(world->numkids, 0);
        EXPECT_EQ(undo_count, 0);
        EXPECT_EQ(texts_of("message_dialog"), std::vector<std::string>{r.message});
    }

    // The makers the mouse tools and the readers call answer null, and an
    // adder leaves its object as it was.
    prefs = saved_prefs;
    // All segment counts become huge at once, so each maker and adder below meets an oversized
    // count.
    prefs.num_surface_div = prefs.cylinder_segments = prefs.disk_segments = prefs.ellipse_segments = huge;
    const point3_t a = {0, 0, 0}, b = {1, 1, 1};
    // add_mesh and add_grid are given mutable copies c and d, while the other makers take the
    // const corners.
    point3_t c = a, d = b;
    prefs.meshx = prefs.grid_object_y = huge;
    headless_clear();
    EXPECT_EQ(add_mesh(0, &c, &d), nullptr);
    EXPECT_EQ(add_grid(0, &c, &d), nullptr);
    EXPECT_EQ(add_sphere(0, &a, &b), nullptr);
    EXPECT_EQ(add_disk(0, &a, &b), nullptr);
    EXPECT_EQ(add_circle(0, &a, &b), nullptr);
    EXPECT_EQ(create_cone(0, &a, &b), nullptr);
    EXPECT_EQ(new_arc(0, 1.0f, 0.0f, 90.0f, huge), nullptr);
    owned shape(new_object(OBJECT_POLY));
    // Each adder answers null and adds nothing, so the object keeps its null vertex and surface
    // lists.
    EXPECT_EQ(object_add_sphere_view(shape, 1.0f), nullptr);
    EXPECT_EQ(object_add_disk_view(shape, 0, 1.0f, 1.0f, prefs.disk_segments), nullptr);
    EXPECT_EQ(object_add_cylinder_view(shape, 2, 1.0f, 1.0f, 1, 1), nullptr);
    EXPECT_EQ(shape->vertices, nullptr);
    EXPECT_EQ(shape->surfaces, nullptr);
    // Ten refused calls above, with one dialog message each.
    EXPECT_EQ(texts_of("message_dialog").size(), 10u);
}

// ---- cylinder, disk, cone ----

TEST_F(PrimitivesTest, CylinderWithCapsIsClosedAndListsInTheFixedOrder)
{
    prefs.cylinder_segments = 12;
    prefs.cylinder_has_ends = 1;
    owned c(new_cylinder(0));
    EXPECT_STREQ(c->name, "cylinder");
    // Twelve segments give two cap centres plus two rims of 12, so 26 vertices. The 12 side quads
    // and 12 triangles per cap give 36 surfaces.
    EXPECT_EQ(c->numvert, 26);
    EXPECT_EQ(c->numsurf, 36);
    expect_closed_solid(c);

    std::vector<vertex_t *> v = vertices_of(c);
    // The cap centres lead the list. The last vertex, A0, sits at angle 2π/12 on radius 0.5 at z =
    // -0.5.
    EXPECT_NEAR_POINT(*v[0], 0, 0, 0.5);   // centre of cap B
    EXPECT_NEAR_POINT(*v[1], 0, 0, -0.5);  // centre of cap A
    double a = 2 * M_PI / 12;
    EXPECT_NEAR_POINT(*v.back(), 0.5 * cos(a), 0.5 * sin(a), -0.5);  // A0

    std::vector<surface_t *> f = surfaces_of(c);
    // Side quads were prepended, so the list's last surface is the first side quad. Its u spans 1
    // - 1/12 to 1, and v runs from 1 at rim A to 0 at rim B.
    surface_t *side = f.back();  // the first side quad: A1 B1 B0 A0
    ASSERT_EQ(side->numvert, 4);
    EXPECT_EQ(corner(side, 3)->vertex, v.back());
    EXPECT_UV(corner(side, 0), 1 - 1.0 / 12, 1);
    EXPECT_UV(corner(side, 1), 1 - 1.0 / 12, 0);
    EXPECT_UV(corner(side, 2), 1, 0);
    EXPECT_UV(corner(side, 3), 1, 1);
    // Walls are smooth-shaded and caps flat; both are one-sided, as befits a closed solid.
    EXPECT_TRUE(surface_get_shading(side));
    EXPECT_FALSE(surface_get_twosided(side));
    surface_t *cap = f.front();  // the last triangle of cap B starts at its centre
    ASSERT_EQ(cap->numvert, 3);
    EXPECT_EQ(corner(cap, 0)->vertex, v[0]);
    EXPECT_FALSE(surface_get_shading(cap));
    EXPECT_FALSE(surface_get_twosided(cap));
}

TEST_F(PrimitivesTest, CylinderWithoutCapsHasTwoSidedWallsAlongTheViewDepth)
{
    prefs.cylinder_segments = 8;
    owned obj(new_object(OBJECT_POLY));
    // The tube comes out open, with 2 rims of 8 vertices and 8 two-sided wall quads. Radius 2
    // shows in y² + z² = 4 and height 4 shows in x = ±2.
    object_add_cylinder_view(obj, 1, 2.0f, 4.0f, 0, 0);
    EXPECT_EQ(obj->numvert, 16);
    EXPECT_EQ(obj->numsurf, 8);
    EXPECT_FALSE(census_of(obj).closed);
    for (surface_t *s : surfaces_of(obj))
        EXPECT_TRUE(surface_get_twosided(s));
    // The side view's depth is x: rim A at +height/2, rim B at -height/2.
    std::vector<vertex_t *> v = vertices_of(obj);
    EXPECT_FLOAT_EQ(v.front()->x, -2.0f);
    EXPECT_FLOAT_EQ(v.back()->x, 2.0f);
    for (vertex_t *p : v)
        EXPECT_NEAR(p->y * p->y + p->z * p->z, 4.0, 1e-5);
}

TEST_F(PrimitivesTest, DiskIsAFanOfTrianglesAroundItsCentre)
{
    // Radii 2 and 1 with 12 segments give 12 rim points with the centre last, and 12 triangles.
    owned d(new_disk(2, 2.0f, 1.0f, 12));
    EXPECT_STREQ(d->name, "disk");
    EXPECT_EQ(d->numvert, 13);
    EXPECT_EQ(d->numsurf, 12);
    std::vector<vertex_t *> v = vertices_of(d);
    EXPECT_NEAR_POINT(*v.front(), 2, 0, 0);
    EXPECT_NEAR_POINT(*v.back(), 0, 0, 0);
    std::vector<surface_t *> f = surfaces_of(d);
    // Each triangle runs rim i, rim i + 1, then the centre. The last one wraps from rim 11 back to
    // rim 0.
    EXPECT_EQ(corner_vertices(f.front()), (std::vector<vertex_t *>{v[0], v[1], v[12]}));
    EXPECT_EQ(corner_vertices(f.back()), (std::vector<vertex_t *>{v[11], v[0], v[12]}));
}

TEST_F(PrimitivesTest, DragSizedDiskAndEllipseTakeAtLeastThreeSegments)
{
    const point3_t a = {0, 0, 0}, b = {4, 2, 0};
    prefs.disk_segments = 2;
    object_t *disk = nullptr;
    // Here two segments are raised to 3 rather than refused, so 3 rim points plus the centre make
    // 4. The expected text has no trailing newline, unlike the ellipse's.
    EXPECT_EQ(stdout_of([&] { disk = add_disk(0, &a, &b); }), "3 is the minimum segments");
    owned d(disk);
    EXPECT_EQ(d->numvert, 4);

    prefs.ellipse_segments = 2;
    object_t *ellipse = nullptr;
    EXPECT_EQ(stdout_of([&] { ellipse = add_circle(0, &a, &b); }), "3 is the minimum. Making a 3 sided shape\n");
    owned e(ellipse);
    EXPECT_EQ(e->numvert, 3);
    // The drag spans 4 by 2, so the first point lies on the x radius, 2.
    EXPECT_NEAR(vertices_of(e)[0]->x, 2.0, 1e-6);  // radii are half the drag

    // The click-sized ellipse takes the count as it is.
    owned click(create_regular_elipse(0));
    // ellipse_segments is still 2 from above.
    EXPECT_EQ(click->numvert, 2);
}

TEST_F(PrimitivesTest, EllipseIsAClosedLineFromAngleZero)
{
    // View 1 with radii 3 and 1 and 4 points places the points at quarter turns starting from
    // angle zero.
    owned e(new_circle(1, 3.0f, 1.0f, 4));
    std::vector<vertex_t *> v = expect_one_line(e, "ellipse", SURFACE_CLOSED_LINE);
    ASSERT_EQ(v.size(), 4u);
    // Side view: the first axis is z.
    EXPECT_NEAR_POINT(*v[0], 0, 0, 3);
    // The second axis is y, with radius 1, reached a quarter turn later. The third point mirrors
    // the first on z.
    EXPECT_NEAR_POINT(*v[1], 0, 1, 0);
    EXPECT_NEAR_POINT(*v[2], 0, 0, -3);
}

TEST_F(PrimitivesTest, ConeIsClosedAndCentredOnItsDepth)
{
    prefs.num_surface_div = 16;
    // Eight segments give 8 base points plus the apex, and 8 side triangles plus one base polygon.
    owned c(new_cone(0, 1.0f, 1.0f, 2.0f, 8));
    EXPECT_STREQ(c->name, "cone");
    EXPECT_EQ(c->numvert, 9);
    EXPECT_EQ(c->numsurf, 9);
    expect_closed_solid(c);
    std::vector<vertex_t *> v = vertices_of(c);
    // Height 2 is split about the origin on z, with the apex at +1 and the base at -1, and the
    // base radius is 1.
    EXPECT_NEAR_POINT(*v.back(), 0, 0, 1);  // apex
    EXPECT_NEAR_POINT(*v.front(), 1, 0, -1);
    std::vector<surface_t *> f = surfaces_of(c);
    // The base polygon comes first in the list, ahead of the side triangles.
    EXPECT_EQ(surface_get_type(f[0]), SURFACE_POLYGON);
    surface_t *first = f[1];
    // Each side triangle runs base i, apex, base i + 1. u starts at 0 at the base and v is 1 at
    // the apex.
    EXPECT_EQ(corner_vertices(first), (std::vector<vertex_t *>{v[0], v.back(), v[1]}));
    EXPECT_UV(corner(first, 0), 0, 0);
    EXPECT_UV(corner(first, 1), 0, 1);
    EXPECT_UV(corner(first, 2), 1.0 / 16, 0);
    EXPECT_TRUE(surface_get_shading(first));
}

TEST_F(PrimitivesTest, ConeFromCornersTakesTheHeightAlongTheViewDepth)
{
    prefs.num_surface_div = 6;
    const point3_t a = {0, -1, -2}, b = {2, 1, 2};
    // View 1 makes x the depth. The x extent of 2 becomes the height, with apex and base 1 either
    // side, while the y and z spans of 2 and 4 set base radii of 1 and 2.
    owned c(create_cone(1, &a, &b));
    std::vector<vertex_t *> v = vertices_of(c);
    EXPECT_EQ(v.size(), 7u);
    EXPECT_NEAR_POINT(*v.back(), 1, 0, 0);
    EXPECT_NEAR_POINT(*v.front(), -1, 0, 2);
    // Each face normal must be unit length.
    for (surface_t *s : surfaces_of(c))
        EXPECT_NEAR(s->normal.x * s->normal.x + s->normal.y * s->normal.y + s->normal.z * s->normal.z, 1, 1e-5);
}

// ---- arc ----

TEST_F(PrimitivesTest, ArcRunsBetweenItsAnglesThroughZero)
{
    // From 350 to 10 degrees, the arc crosses zero rather than sweeping 340 degrees backwards.
    owned arc(new_arc(0, 1.0f, 350.0f, 10.0f, 36));
    std::vector<vertex_t *> v = expect_one_line(arc, "arc", SURFACE_LINE);
    ASSERT_GE(v.size(), 2u);
    // 350 degrees reads back as -10 from atan2, whose range is -180 to 180.
    EXPECT_NEAR(atan2(v.front()->y, v.front()->x) * 180 / M_PI, -10, 1e-4);
    for (vertex_t *p : v)
        EXPECT_LE(fabs(atan2(p->y, p->x) * 180 / M_PI), 10 + 1e-4);
}

TEST_F(PrimitivesTest, ArcWithEqualAnglesIsAFullCircleFromZero)
{
    // Start and end 360 apart count as equal angles. In view 2 the circle lies in x-z, and 8 steps
    // of 45 degrees put the third point on z at radius 2.
    owned arc(new_arc(2, 2.0f, 45.0f, 405.0f, 8));
    std::vector<vertex_t *> v = vertices_of(arc);
    ASSERT_GE(v.size(), 8u);
    EXPECT_NEAR_POINT(*v[0], 2, 0, 0);
    EXPECT_NEAR_POINT(*v[2], 0, 0, 2);
}

TEST_F(PrimitivesTest, ArcEndsForAnyAnglesAndSegments)
{
    struct row {
        float start, end;
        int segments;
    };
    // The rows mix huge, NaN and infinite angles, whole-turn negatives, a tiny span, zero and
    // negative segments, and a fine 20000-step arc.
    const row rows[] = {
        {1e30f, -1e30f, 8}, {NAN, 90, 8},          {0, INFINITY, 8},  {-720, -630, 4},
        {10, 10.000001f, 8}, {0, 90, 0},          {0, 90, -5},       {0, 359.99f, 20000},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.end) + " " + std::to_string(r.segments));
        object_t *obj = nullptr;
        // The output is captured only to keep it out of the log; the test checks counts, not text.
        stdout_of([&] { obj = new_arc(0, 1.0f, r.start, r.end, r.segments); });
        owned arc(obj);
        // The arc must end with at least one vertex, and with no more than its segments plus
        // slack, using 3 when segments is not positive. For 20000 that bound is 20022.
        EXPECT_GE(arc->numvert, 1);
        // Float accumulation may add or drop a step in a thousand.
        EXPECT_LE(arc->numvert, (r.segments > 0 ? r.segments : 3) * 1.001 + 2);
    }
}

// ---- rectangle, grid, mesh ----

TEST_F(PrimitivesTest, ClickMakesAUnitSquareInTheViewPlane)
{
    struct row {
        int view;
        point3_t r1, r2, r3, r4;
    };
    // Each row lists the square's corners for one view, each 1 wide around the click (1, 2, 3).
    // View 0 spans x and y at z = 3, view 1 spans y and z at x = 1, and view 2 spans x and z at y
    // = 2.
    const row rows[] = {
        {0, {0.5f, 1.5f, 3}, {1.5f, 1.5f, 3}, {1.5f, 2.5f, 3}, {0.5f, 2.5f, 3}},
        {1, {1, 1.5f, 2.5f}, {1, 1.5f, 3.5f}, {1, 2.5f, 3.5f}, {1, 2.5f, 2.5f}},
        {2, {0.5f, 2, 2.5f}, {1.5f, 2, 2.5f}, {1.5f, 2, 3.5f}, {0.5f, 2, 3.5f}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("view " + std::to_string(r.view));
        // Equal corners make this a click rather than a drag.
        point3_t p1 = {1, 2, 3}, p2 = p1;
        owned rect(add_rect(r.view, &p1, &p2));
        EXPECT_STREQ(rect->name, "rect");
        EXPECT_POINT_EQ(rect->loc, 1, 2, 3);
        std::vector<vertex_t *> v = vertices_of(rect);
        ASSERT_EQ(v.size(), 4u);
        const point3_t *want[4] = {&r.r1, &r.r2, &r.r3, &r.r4};
        for (int i = 0; i < 4; i++)
            EXPECT_POINT_EQ(*v[i], want[i]->x, want[i]->y, want[i]->z);
        surface_t *s = surfaces_of(rect)[0];
        // The surface walks the vertices in reverse list order, with u, v going round the unit
        // square from (0, 0).
        EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{v[3], v[2], v[1], v[0]}));
        EXPECT_UV(corner(s, 0), 0, 0);
        EXPECT_UV(corner(s, 1), 1, 0);
        EXPECT_UV(corner(s, 2), 1, 1);
        EXPECT_UV(corner(s, 3), 0, 1);
        EXPECT_POINT_EQ(p1, r.r1.x, r.r1.y, r.r1.z);  // the corners passed in are rewritten
    }
}

TEST_F(PrimitivesTest, GridHasSeparateLinesAndRaisesZeroCellsToOne)
{
    // Zero columns are raised to one. That gives 1 + 1 vertical lines and 2 + 1 horizontal ones:
    // five lines of two vertices each, so 10 vertices.
    prefs.grid_object_x = 0;
    prefs.grid_object_y = 2;
    point3_t a = {0, 0, 0}, b = {4, 2, 0};
    owned g(add_grid(0, &a, &b));
    EXPECT_STREQ(g->name, "grid");
    EXPECT_EQ(g->numsurf, 2 + 3);
    EXPECT_EQ(g->numvert, 10);
    for (surface_t *s : surfaces_of(g)) {
        EXPECT_EQ(surface_get_type(s), SURFACE_LINE);
        EXPECT_EQ(s->numvert, 2);
    }
    std::vector<surface_t *> f = surfaces_of(g);
    std::vector<vertex_t *> head = corner_vertices(f.front()), tail = corner_vertices(f.back());
    // Lines were prepended, so the head is the last horizontal line, at y = 2, and the tail is the
    // first vertical one, at x = 0.
    EXPECT_POINT_EQ(*head[0], 0, 2, 0);  // the last line across
    EXPECT_POINT_EQ(*head[1], 4, 2, 0);
    EXPECT_POINT_EQ(*tail[0], 0, 0, 0);  // the first line up
    EXPECT_POINT_EQ(*tail[1], 0, 2, 0);
    EXPECT_NE(head[0], tail[1]);  // lines share no vertices
}

TEST_F(PrimitivesTest, MeshListsVerticesReversedAndChecksItsCells)
{
    // 3 by 2 cells give 4 by 3 = 12 vertices, and 6 quads or 12 triangles.
    prefs.meshx = 3;
    prefs.meshy = 2;
    for (int tri = 0; tri <= 1; tri++) {
        SCOPED_TRACE("tri " + std::to_string(tri));
        prefs.mesh_triangles = tri;
        point3_t a = {0, 0, 1}, b = {3, 2, 1};
        owned m(add_mesh(0, &a, &b));
        EXPECT_STREQ(m->name, "mesh");
        EXPECT_EQ(m->numvert, 12);
        EXPECT_EQ(m->numsurf, tri ? 12 : 6);
        std::vector<vertex_t *> v = vertices_of(m);
        // Vertices come out reversed, with the far corner (3, 2, 1) first and the start corner
        // last.
        EXPECT_POINT_EQ(*v.front(), 3, 2, 1);
        EXPECT_POINT_EQ(*v.back(), 0, 0, 1);
        std::vector<surface_t *> f = surfaces_of(m);
        for (surface_t *s : f) {
            EXPECT_TRUE(surface_get_shading(s));
            // u must stay within 0 to 1 at every corner.
            for (int i = 0; i < s->numvert; i++) {
                EXPECT_GE(corner(s, i)->u, 0.0f);
                EXPECT_LE(corner(s, i)->u, 1.0f);
            }
        }
        // V(r, q) is list position r * 4 + q; the cells were prepended.
        auto V = [&](int r, int q) { return v[r * 4 + q]; };
        // Cell (0, 0) has material 0 and its neighbour 1. The head cell at row 1, column 2 has 1,
        // which matches a checker by the parity of row plus column.
        if (!tri) {
            EXPECT_EQ(corner_vertices(f.back()), (std::vector<vertex_t *>{V(0, 0), V(1, 0), V(1, 1), V(0, 1)}));
            EXPECT_EQ(f.back()->material, 0);
            EXPECT_EQ(f[f.size() - 2]->material, 1);
            EXPECT_EQ(f.front()->material, 1);  // row 1, column 2
        } else {
            // Each cell splits into two triangles along a diagonal. The first cell's diagonal runs
            // V(0, 0) to V(1, 1) and the second's runs V(1, 1) to V(0, 2), and each cell's first
            // triangle carries that cell's material.
            size_t n = f.size();
            EXPECT_EQ(corner_vertices(f[n - 1]), (std::vector<vertex_t *>{V(0, 0), V(1, 0), V(1, 1)}));
            EXPECT_EQ(corner_vertices(f[n - 2]), (std::vector<vertex_t *>{V(0, 0), V(1, 1), V(0, 1)}));
            EXPECT_EQ(corner_vertices(f[n - 3]), (std::vector<vertex_t *>{V(0, 1), V(1, 1), V(0, 2)}));
            EXPECT_EQ(corner_vertices(f[n - 4]), (std::vector<vertex_t *>{V(0, 2), V(1, 1), V(1, 2)}));
            EXPECT_EQ(f[n - 1]->material, 0);
            EXPECT_EQ(f[n - 3]->material, 1);
        }
    }
}

// ---- boxes and the icosahedron ----

TEST_F(PrimitivesTest, BoxFromCornersIsClosedOneSidedAndFacesOutward)
{
    const point3_t a = {1, 1, 1}, b = {0, 0, 0};
    // The same box is built from swapped corners in another view. The loop below requires
    // identical vertices, so neither corner order nor these views change the result.
    owned box(add_cube(2, &a, &b));
    owned swapped(add_cube(0, &b, &a));
    EXPECT_STREQ(box->name, "box");
    EXPECT_POINT_EQ(box->loc, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(box->numvert, 8);
    EXPECT_EQ(box->numsurf, 6);
    expect_closed_solid(box);
    std::vector<vertex_t *> v = vertices_of(box), w = vertices_of(swapped);
    for (size_t i = 0; i < v.size(); i++)
        EXPECT_POINT_EQ(*v[i], w[i]->x, w[i]->y, w[i]->z);
    EXPECT_POINT_EQ(*v[1], 0, 1, 0);
    EXPECT_POINT_EQ(*v[6], 1, 1, 1);
    for (surface_t *s : surfaces_of(box)) {
        EXPECT_FALSE(surface_get_twosided(s));
        point3_t mid = {0, 0, 0};
        for (vertex_t *c : corner_vertices(s))
            mid = {mid.x + c->x / 4, mid.y + c->y / 4, mid.z + c->z / 4};
        // For a unit box each face centre is 0.5 from the box centre, so a unit outward normal
        // gives 0.5. The 0.4 threshold fails an inward or tilted normal.
        float out = s->normal.x * (mid.x - 0.5f) + s->normal.y * (mid.y - 0.5f) + s->normal.z * (mid.z - 0.5f);
        EXPECT_GT(out, 0.4f);
    }
    surface_t *head = surfaces_of(box).front();  // the lo.y face, made last
    EXPECT_EQ(corner_vertices(head), (std::vector<vertex_t *>{v[4], v[0], v[3], v[7]}));
    EXPECT_UV(corner(head, 1), 1, 0);
}

TEST_F(PrimitivesTest, BoxAdderCentresOnTheOriginWithTwoSidedFaces)
{
    owned obj(new_object(OBJECT_POLY));
    // Sizes 2, 4 and 6 give half-extents of 1, 2 and 3 around the origin.
    object_add_cube_view(obj, 2, 4, 6);
    EXPECT_EQ(obj->numvert, 8);
    EXPECT_EQ(obj->numsurf, 6);
    expect_closed_solid(obj);
    std::vector<vertex_t *> v = vertices_of(obj);
    EXPECT_POINT_EQ(*v[0], -1, -2, -3);
    EXPECT_POINT_EQ(*v[7], -1, 2, -3);
    std::vector<surface_t *> f = surfaces_of(obj);
    // The +x face leads the list and the -y face ends it. Unlike the corner-sized box, these faces
    // are two-sided.
    EXPECT_EQ(corner_vertices(f.front()), (std::vector<vertex_t *>{v[5], v[2], v[1], v[6]}));  // +x
    EXPECT_EQ(corner_vertices(f.back()), (std::vector<vertex_t *>{v[0], v[1], v[2], v[3]}));   // -y
    EXPECT_UV(corner(f.front(), 2), 1, 1);
    for (surface_t *s : f)
        EXPECT_TRUE(surface_get_twosided(s));
    EXPECT_NEAR(f.front()->normal.x, 1, 1e-6);
}

TEST_F(PrimitivesTest, RegularCubeIsAUnitBoxAroundItsCentre)
{
    const point3_t c = {3, -2, 1};
    owned box(create_regular_cube(&c));
    EXPECT_STREQ(box->name, "box");
    EXPECT_POINT_EQ(box->loc, 3, -2, 1);
    point3_t max, min;
    bound_init(&max, &min);
    find_object_bound(box, &max, &min);
    // A unit box reaches half a unit either side of the centre on each axis.
    EXPECT_POINT_EQ(min, 2.5f, -2.5f, 0.5f);
    EXPECT_POINT_EQ(max, 3.5f, -1.5f, 1.5f);
}

TEST_F(PrimitivesTest, IcosahedronKeepsItsTablesWinding)
{
    owned ico(create_ico());
    // The icosahedron gets no name. Its 12 vertices all lie at unit distance, and it has 20
    // triangles.
    EXPECT_STREQ(ico->name, "");
    EXPECT_EQ(ico->numvert, 12);
    EXPECT_EQ(ico->numsurf, 20);
    expect_closed_solid(ico);
    std::vector<vertex_t *> v = vertices_of(ico);
    for (vertex_t *p : v)
        EXPECT_NEAR(p->x * p->x + p->y * p->y + p->z * p->z, 1.0, 1e-6);
    EXPECT_POINT_EQ(*v[0], -0.525731087f, 0, 0.850650787f);
    std::vector<surface_t *> f = surfaces_of(ico);
    EXPECT_EQ(corner_vertices(f.front()), (std::vector<vertex_t *>{v[0], v[4], v[1]}));
    EXPECT_EQ(corner_vertices(f.back()), (std::vector<vertex_t *>{v[7], v[2], v[11]}));
}

TEST_F(PrimitivesTest, MinAndMaxPointsAndTheRegularShape)
{
    const point3_t a = {1, -5, 3}, b = {-2, 4, 3};
    point3_t lo, hi;
    // Componentwise minimum and maximum of the two corners.
    calc_min_point(&a, &b, &lo);
    calc_max_point(&a, &b, &hi);
    EXPECT_POINT_EQ(lo, -2, -5, 3);
    EXPECT_POINT_EQ(hi, 1, 4, 3);
    point3_t p = {1, 1, 1}, q;
    make_regular_shape(2, &p, &q, &p, 0);  // centre read before lo is written
    // View 2 gives a unit square in x-z around (1, 1, 1): lo is (0.5, 1, 0.5) and hi is (1.5, 1,
    // 1.5), with y untouched.
    EXPECT_POINT_EQ(p, 0.5f, 1, 0.5f);
    EXPECT_POINT_EQ(q, 1.5f, 1, 1.5f);
    p = {0, 0, 0};
    // With the last argument 1, the unit shape spreads on all three axes, so hi from a centre at
    // zero is 0.5 on each.
    make_regular_shape(1, &p, &q, &p, 1);
    EXPECT_POINT_EQ(q, 0.5f, 0.5f, 0.5f);
    // new_sphere makes the older sphere type, which holds no vertices.
    owned old(new_sphere());
    EXPECT_EQ(old->type, OBJECT_SPHERE_OLD);
    EXPECT_EQ(old->numvert, 0);
}

// ---- the Create menu and new_cube ----

TEST_F(PrimitivesTest, CreateCommandsAddOneSelectedObjectAtTheOriginAsOneStep)
{
    struct row {
        std::function<void()> create;
        const char *label, *name;
    };
    const row rows[] = {
        {[] { cmd_create_rect(0); }, "add rect", "rect"},
        {[] { cmd_create_grid(1); }, "add grid", "grid"},
        {[] { cmd_create_mesh(2); }, "add mesh", "mesh"},
        {[] { cmd_create_ellipse(0); }, "add ellipse", "ellipse"},
        {[] { cmd_create_disk(1); }, "add disk", "disk"},
        {[] { cmd_create_cylinder(2); }, "add cylinder", "cylinder"},
        {[] { cmd_create_cone(0); }, "add cone", "cone"},
        {cmd_create_box, "add box", "box"},
        {cmd_create_sphere, "add sphere", "sphere"},
        {cmd_create_icosahedron, "add icosahedron", ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        // Undo count before the command; exactly one record must follow.
        int before = undo_count;
        headless_clear();
        r.create();
        // The streamed text is printed only when this check fails.
        EXPECT_EQ(headless_calls_named("redraw_all").size(), 1u) << "the views show the new object";
        EXPECT_EQ(undo_count, before + 1);
        EXPECT_EQ(undo_label(), r.label);
        ASSERT_EQ(world->numkids, 1);
        object_t *obj = object_get_kid_at(world, 0);
        EXPECT_STREQ(obj->name, r.name);
        EXPECT_TRUE(obj->flags & OBJECT_SELECTED);
        point3_t max, min;
        bound_init(&max, &min);
        find_object_bound(obj, &max, &min);
        // max + min = 0 on each axis means the bounding box is centred on the origin.
        EXPECT_NEAR(max.x + min.x, 0, 1e-5);
        EXPECT_NEAR(max.y + min.y, 0, 1e-5);
        EXPECT_NEAR(max.z + min.z, 0, 1e-5);
        // Undo removes the object and redo brings it back. The final undo empties the world, so
        // the next row's count of one holds again.
        UNDO();
        EXPECT_EQ(world->numkids, 0);
        REDO();
        EXPECT_EQ(world->numkids, 1);
        UNDO();
    }
}

TEST_F(PrimitivesTest, NewCubeGoesStraightIntoTheWorldWithoutARecord)
{
    // The box command leaves one record, so its disappearance can be seen below.
    cmd_create_box();
    ASSERT_EQ(undo_count, 1);
    command_result_clear();
    cmd_new_cube();
    ASSERT_EQ(world->numkids, 2);
    object_t *cube = object_get_kid_at(world, 1);
    // The command result holds the new cube's id as text.
    EXPECT_EQ(std::string(command_result_get()), std::to_string(object_id(cube)));
    EXPECT_STREQ(cube->name, "box");
    // The older records no longer describe the model: they are gone, so
    // undo cannot take the cube away.
    EXPECT_EQ(undo_count, 0);
    // With no records left, undo has nothing to take away and both objects remain.
    UNDO();
    EXPECT_EQ(world->numkids, 2);
    command_result_clear();
}
