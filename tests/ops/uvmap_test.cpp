// Texture coordinates from the geometry: planar mapping per view over an
// object's box or a given box, and spherical mapping with its seam repair.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/world.h"
#include "ops/uvmap.h"
#include "support/model_fixtures.h"

namespace {

using uv = std::pair<float, float>;

// One polygon over the given points.
object_t *make_polygon(object_t *parent, const std::vector<point3_t> &points)
{
    object_t *obj = new_object(OBJECT_POLY);
    surface_t *s = new_surface();
    for (const point3_t &p : points)
        surface_add_vertex(s, object_add_new_vertex(obj, &p), -7.0f, -7.0f);
    object_add_surface(obj, s);
    if (parent)
        object_add_child(parent, obj);
    return obj;
}

std::vector<uv> uvs_of(const surface_t *s)
{
    std::vector<uv> out;
    for (listitem *c = s->corners; c; c = c->next)
        out.push_back({static_cast<svertex_t *>(c->data)->u, static_cast<svertex_t *>(c->data)->v});
    return out;
}

std::vector<uv> uvs_of(object_t *obj) { return uvs_of(static_cast<surface_t *>(obj->surfaces->data)); }

void expect_uvs(const std::vector<uv> &got, const std::vector<uv> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].first, want[i].first, 1e-6);
        EXPECT_NEAR(got[i].second, want[i].second, 1e-6);
    }
}

class UvmapTest : public WorldTest {};

}  // namespace

TEST(Uvmap, NormalisedCoordinate)
{
    struct row {
        float value, min, extent, want;
    };
    const row rows[] = {
        {1, 0, 2, 0.5f}, {2, 0, 2, 1}, {0, 0, 2, 0}, {-1, 0, 2, -0.5f},
        {3, 1, 0, 0},  // a zero extent maps everything to 0
        {5, 5, 0, 0},
    };
    for (const row &r : rows)
        EXPECT_FLOAT_EQ(uvmap_normalise(r.value, r.min, r.extent), r.want) << r.value << " " << r.min;
}

// A rectangle from (0, 0) to (2, 1) with a corner at (1, 0.5), seen from
// each view.
TEST_F(UvmapTest, PlanarTypesOverTheObjectsBox)
{
    struct row {
        int type;
        std::vector<point3_t> points;
        std::vector<uv> want;
    };
    const row rows[] = {
        {UVMAP_FRONT, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 0.5f, 0}, {0, 1, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.5f}, {0, 1}}},
        // Flat in x, y: no extent on z, so u is 0 everywhere.
        {UVMAP_SIDE, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, {{0, 0}, {0, 0}, {0, 1}, {0, 1}}},
        // The largest z maps to v = 0, the smallest to v = 1.
        {UVMAP_PLAN, {{0, 0, 0}, {2, 0, 0}, {2, 0, 4}, {0, 0, 4}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        // Any other type maps as the front view.
        {9, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, {{0, 0}, {1, 0}, {1, 1}}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        object_t *obj = make_polygon(world, r.points);
        calc_texture_coors(obj, r.type);
        expect_uvs(uvs_of(obj), r.want);
    }
}

// Each object of a tree is mapped over its own box: the extent of its whole
// subtree, the minimum of its own vertices.
TEST_F(UvmapTest, EachChildOverItsOwnBox)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *small = make_polygon(group, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
    object_t *big = make_polygon(group, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
    // A parent whose child reaches further: the parent's extent is 3 wide.
    object_t *parent = make_polygon(group, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    make_polygon(parent, {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}});

    calc_texture_coors(group, UVMAP_FRONT);
    expect_uvs(uvs_of(small), {{0, 0}, {1, 0}, {1, 1}});
    expect_uvs(uvs_of(big), {{0, 0}, {1, 0}, {1, 1}});
    expect_uvs(uvs_of(parent), {{0, 0}, {1 / 3.0f, 0}, {1 / 3.0f, 1 / 3.0f}});
    expect_uvs(uvs_of(static_cast<object_t *>(parent->kids->data)), {{0, 0}, {1, 0}, {1, 1}});
}

TEST_F(UvmapTest, PlanarOverAGivenBox)
{
    object_t *obj = make_polygon(world, {{1, 1, 1}, {3, 1, 1}, {3, 2, 5}});
    listitem *surfaces = obj->surfaces;
    const point3_t min = {1, 0, 1}, max = {5, 2, 5};
    surfaces_calc_texture_coors_bound(surfaces, UVMAP_FRONT, &min, &max);
    expect_uvs(uvs_of(obj), {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}});
    surfaces_calc_texture_coors_bound(surfaces, UVMAP_SIDE, &min, &max);
    expect_uvs(uvs_of(obj), {{0, 0.5f}, {0, 0.5f}, {1, 1}});
    surfaces_calc_texture_coors_bound(surfaces, UVMAP_PLAN, &min, &max);
    expect_uvs(uvs_of(obj), {{0, 1}, {0.5f, 1}, {0.5f, 0}});
    // The corners of a box given the other way round span the same extent.
    surfaces_calc_texture_coors_bound(surfaces, UVMAP_FRONT, &max, &min);
    expect_uvs(uvs_of(obj), {{-1, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0}});
    surfaces_calc_texture_coors_bound(surfaces, 7, &min, &max);
    expect_uvs(uvs_of(obj), {{0, 0}, {0, 0}, {0, 0}});

    // The list form uses the selection box.
    const point3_t saved_min = currentselection->bbmin, saved_max = currentselection->bbmax;
    currentselection->bbmin = min;
    currentselection->bbmax = max;
    surfaces_calc_texture_coors(surfaces, UVMAP_FRONT);
    expect_uvs(uvs_of(obj), {{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}});
    currentselection->bbmin = saved_min;
    currentselection->bbmax = saved_max;
}

// One corner per surface, so that no seam repair applies: u runs once round
// the y axis from +z, v from 0 at the bottom to 1 at the top. The centre
// itself and the poles have defined angles.
TEST_F(UvmapTest, SphericalValues)
{
    struct row {
        point3_t p;
        uv want;
    };
    const row rows[] = {
        {{0, 0, 1}, {0, 0.5f}},    {{1, 0, 0}, {0.25f, 0.5f}}, {{0, 0, -1}, {0.5f, 0.5f}},
        {{-1, 0, 0}, {0.75f, 0.5f}}, {{0, 1, 0}, {0, 1}},        {{0, -1, 0}, {0, 0}},
        {{0, 0, 0}, {0, 0.5f}},    {{0, 1, 1}, {0, 0.75f}},
    };
    const point3_t min = {-1, -1, -1}, max = {1, 1, 1};
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.p.x << " " << r.p.y << " " << r.p.z);
        object_t *obj = make_polygon(world, {r.p});
        surfaces_calc_texture_coors_bound(obj->surfaces, UVMAP_SPHERICAL, &min, &max);
        expect_uvs(uvs_of(obj), {r.want});
    }
}

TEST_F(UvmapTest, SphericalSeamRepair)
{
    // Longitudes just either side of +z: u 0.95 and 0.05 before the repair.
    const float a = 2 * (float)M_PI * 0.05f;
    object_t *across = make_polygon(world, {{-std::sin(a), 0, std::cos(a)}, {std::sin(a), 0, std::cos(a)}});
    object_t *beside = make_polygon(world, {{1, 0, 0}, {1, 0.5f, 0.2f}});
    const point3_t min = {-1, -1, -1}, max = {1, 1, 1};
    listitem *both = nullptr;
    list_add_item(&both, across->surfaces->data);
    list_add_item(&both, beside->surfaces->data);
    surfaces_calc_texture_coors_bound(both, UVMAP_SPHERICAL, &min, &max);
    list_free(&both);
    auto got = uvs_of(across);
    EXPECT_NEAR(got[0].first, 0.95f, 1e-5);
    EXPECT_NEAR(got[1].first, 1.05f, 1e-5);
    got = uvs_of(beside);  // a surface away from the seam is left alone
    EXPECT_NEAR(got[0].first, 0.25f, 1e-6);
    EXPECT_LT(got[1].first, 0.25f);
}

// ---- the helpers nothing calls ----

TEST(Uvmap, AnglesInTurns)
{
    struct row {
        float x, y, turns;
        const char *printed;
    };
    const row rows[] = {
        {1, 0, 0, "at 0.000000 0.000000degs\n"},
        {1, 1, 0.125f, "at 0.125000 45.000000degs\n"},
        {-1, 0, 0.5f, "at 0.500000 180.000000degs\n"},
        {0, -1, 0.75f, "at 0.750000 270.000000degs\n"},
        // Just short of a whole turn is a whole turn in a float: 0, never 1.
        {1, -1e-9f, 0, "at 0.000000 0.000000degs\n"},
        // No direction at all.
        {0, 0, 0, "at 0.000000 0.000000degs\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " " << r.y);
        float got = -1;
        EXPECT_EQ(stdout_of([&] { got = xyztoangle(r.x, r.y); }), r.printed);
        EXPECT_FLOAT_EQ(got, r.turns);
    }
    float got = 0;
    const std::string printed = stdout_of([&] { got = xyztoangle(NAN, 1); });
    EXPECT_TRUE(std::isnan(got));
    EXPECT_TRUE(printed == "at nan nandegs\n" || printed == "at -nan -nandegs\n") << printed;
}

TEST(Uvmap, HeadingAndPitchInTurns)
{
    struct row {
        point3_t v;
        float heading, pitch;
    };
    const row rows[] = {
        {{0, 0, 1}, 0, 0},      {{1, 0, 0}, 0.25f, 0},      {{0, 0, -1}, 0.5f, 0},
        {{-1, 0, 0}, 0.75f, 0}, {{0, 1, 0}, 0, 0.25f},      {{0, -1, 0}, 0, -0.25f},
        {{1, 1, 0}, 0.25f, 0.125f},
        {{0, 0, 0}, 0, 0},  // the zero vector
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.v.x << " " << r.v.y << " " << r.v.z);
        EXPECT_FLOAT_EQ(xyztoh(r.v.x, r.v.z), r.heading);
        float h = -1, p = -1;
        xyztohp(&r.v, &h, &p);
        EXPECT_FLOAT_EQ(h, r.heading);
        EXPECT_FLOAT_EQ(p, r.pitch);
    }
}

// u is the heading round the vertical axis through the box's centre, v the
// height over the box; the object's children are left alone.
TEST_F(UvmapTest, CylindricalMappingPrintsEachCorner)
{
    object_t *obj = make_polygon(world, {{1, 0, 0}, {0, 2, 1}, {-1, 1, 0}, {0, 0, -1}});
    object_t *child = make_polygon(obj, {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}});
    EXPECT_EQ(stdout_of([&] { crap_calc_texture_coors(obj); }),
              "u 0.250000, v 0.000000\nu 0.000000, v 1.000000\nu 0.750000, v 0.500000\nu 0.500000, v 0.000000\n");
    expect_uvs(uvs_of(obj), {{0.25f, 0}, {0, 1}, {0.75f, 0.5f}, {0.5f, 0}});
    expect_uvs(uvs_of(child), {{-7, -7}, {-7, -7}, {-7, -7}});

    // Every corner on the axis, and no height: all at (0, 0).
    object_t *point = make_polygon(world, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(stdout_of([&] { crap_calc_texture_coors(point); }),
              "u 0.000000, v 0.000000\nu 0.000000, v 0.000000\nu 0.000000, v 0.000000\n");
    expect_uvs(uvs_of(point), {{0, 0}, {0, 0}, {0, 0}});
    // Nothing to map: nothing printed.
    EXPECT_EQ(stdout_of([] { crap_calc_texture_coors(nullptr); }), "");
    object_t *empty = new_object(OBJECT_POLY);
    object_add_child(world, empty);
    EXPECT_EQ(stdout_of([&] { crap_calc_texture_coors(empty); }), "");
}
