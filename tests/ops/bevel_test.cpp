// Bevel and indent: inner corners along the bisectors (raised along the
// normal for bevel), on squares facing an axis and lying in the plane x = y,
// straight-run corners filled in from their neighbours, reflex corners
// turned inwards, with undo and redo.
#include <gtest/gtest.h>

#include <cmath>

#include "ops/bevel.h"
#include "surface_edit_fixture.h"

namespace {

class BevelTest : public SurfaceEditTest {
protected:
    // The selected inner surface after the edit.
    static surface_t *selected_inner()
    {
        listitem *list = zv_selection_get_surfaces();
        surface_t *s = list && !list->next ? static_cast<surface_t *>(list->data) : nullptr;
        list_free(&list);
        return s;
    }
};

const double d = 0.05 / std::sqrt(2.0);

}  // namespace

// Each case: the command, the offsets of the unit square's inner corners.
TEST_F(BevelTest, UnitSquareCornersMoveAlongTheirDiagonals)
{
    struct bevel_case {
        const char *name;
        void (*command)();
        double in, up;
    };
    const bevel_case cases[] = {
        {"bevel", selected_surfaces_bevel, d, 0.05},
        {"indent", selected_surfaces_indent, 2 * d, 0},
    };
    for (const bevel_case &c : cases) {
        SCOPED_TRACE(c.name);
        object_t *sq = unit_square();
        surface_t *quad = surface_at(sq, 0);
        select_only({quad});
        expect_round_trip(c.name, c.command);
        EXPECT_EQ(list_index(sq->surfaces, quad), -1);
        EXPECT_EQ(sq->numsurf, 5);
        EXPECT_EQ(sq->numvert, 8);
        surface_t *inner = selected_inner();
        ASSERT_NE(inner, nullptr);
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<vertex_t *> v = corner_vertices(inner);
        ASSERT_EQ(v.size(), 4u);
        for (int i = 0; i < 4; i++) {
            double sx = corners[i][0] ? -1 : 1, sy = corners[i][1] ? -1 : 1;
            EXPECT_NEAR(v[(size_t)i]->x, corners[i][0] + sx * c.in, 1e-6);
            EXPECT_NEAR(v[(size_t)i]->y, corners[i][1] + sy * c.in, 1e-6);
            EXPECT_NEAR(v[(size_t)i]->z, c.up, 1e-6);
        }
        EXPECT_EQ(count_with_corners(sq, 4), 5);
        clear_all_undos();
        clear_selection();
        object_delete(sq);
    }
}

// A square standing in the plane x = y: the turn is measured against the
// surface's own normal, so every corner is taken as convex and moves in.
TEST_F(BevelTest, SquareInThePlaneXEqualsY)
{
    object_t *sq = make_polys(world, "diagonal", {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}}, {{0, 1, 2, 3}});
    const point3_t n = surface_at(sq, 0)->normal;
    select_only({surface_at(sq, 0)});
    expect_round_trip("bevel", selected_surfaces_bevel);
    surface_t *inner = selected_inner();
    ASSERT_NE(inner, nullptr);
    const double h = 0.05 / std::sqrt(2.0) / std::sqrt(2.0);  // the bisector's share along x and along y
    const double corners[4][3] = {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}};
    std::vector<vertex_t *> v = corner_vertices(inner);
    for (int i = 0; i < 4; i++) {
        double s = corners[i][0] ? -1 : 1, sz = corners[i][2] ? -1 : 1;
        EXPECT_NEAR(v[(size_t)i]->x, corners[i][0] + s * h + n.x * 0.05, 1e-6) << i;
        EXPECT_NEAR(v[(size_t)i]->y, corners[i][1] + s * h + n.y * 0.05, 1e-6) << i;
        EXPECT_NEAR(v[(size_t)i]->z, corners[i][2] + sz * d, 1e-6) << i;
    }
}

// A corner on a straight run takes the distance-weighted mean of its
// neighbours' offsets (here, midway, their mean).
TEST_F(BevelTest, StraightRunCornerIsFilledFromItsNeighbours)
{
    object_t *obj = make_polys(world, "five", {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                               {{0, 1, 2, 3, 4}});
    prefs.bevel_out = 0;
    select_only({surface_at(obj, 0)});
    expect_round_trip("bevel", selected_surfaces_bevel);
    std::vector<vertex_t *> v = corner_vertices(selected_inner());
    ASSERT_EQ(v.size(), 5u);
    EXPECT_NEAR(v[1]->x, 0.5, 1e-6);
    EXPECT_NEAR(v[1]->y, d, 1e-6);
    EXPECT_NEAR(v[0]->x, d, 1e-6);
    EXPECT_NEAR(v[2]->x, 1 - d, 1e-6);
}

// The straight run comes first: the fill starts at the first corner that
// has an offset and still fills the run behind it.
TEST_F(BevelTest, FillWrapsPastTheFirstCorner)
{
    object_t *obj = make_polys(world, "five", {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
                               {{0, 1, 2, 3, 4}});
    surface_at(obj, 0)->normal = point3_t{0, 0, 1};
    prefs.bevel_out = 0;
    select_only({surface_at(obj, 0)});
    selected_surfaces_bevel();
    std::vector<vertex_t *> v = corner_vertices(selected_inner());
    ASSERT_EQ(v.size(), 5u);
    EXPECT_NEAR(v[0]->x, 0.5, 1e-6);
    EXPECT_NEAR(v[0]->y, d, 1e-6);
}

// An L whose first corner is convex: the reflex corner's bisector is turned
// round, so every inner corner lies inside the L.
TEST_F(BevelTest, ReflexCornerMovesIntoTheSurface)
{
    object_t *obj = make_polys(world, "L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
                               {{0, 1, 2, 3, 4, 5}});
    prefs.indent_distance = 0.1;
    select_only({surface_at(obj, 0)});
    expect_round_trip("indent", selected_surfaces_indent);
    std::vector<vertex_t *> v = corner_vertices(selected_inner());
    ASSERT_EQ(v.size(), 6u);
    const double e = 0.1 / std::sqrt(2.0);
    EXPECT_NEAR(v[3]->x, 1 - e, 1e-6);  // the reflex corner (1, 1), not out into the notch
    EXPECT_NEAR(v[3]->y, 1 - e, 1e-6);
    EXPECT_NEAR(v[0]->x, e, 1e-6);
    EXPECT_NEAR(v[0]->y, e, 1e-6);
    for (vertex_t *p : v) {
        bool inside = p->x > 0 && p->y > 0 && (p->x < 1 || p->y < 1) && p->x < 2 && p->y < 2;
        EXPECT_TRUE(inside) << p->x << " " << p->y;
    }
}

TEST_F(BevelTest, AdjacentQuadsAreBevelledOneByOne)
{
    object_t *obj = two_quads();
    select_only({surface_at(obj, 0), surface_at(obj, 1)});
    expect_round_trip("bevel", selected_surfaces_bevel);
    EXPECT_EQ(obj->numsurf, 2 * 5);
    EXPECT_EQ(obj->numvert, 6 + 8);
    EXPECT_EQ(currentselection->num_surfaces, 2);
    // The shared edge 1-4 has a wall from each side.
    int walls_on_shared = 0;
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        std::vector<vertex_t *> c = corner_vertices(s);
        bool has1 = false, has4 = false;
        for (vertex_t *v : c) {
            has1 |= v->x == 1 && v->y == 0 && v->z == 0;
            has4 |= v->x == 1 && v->y == 1 && v->z == 0;
        }
        walls_on_shared += has1 && has4;
    }
    EXPECT_EQ(walls_on_shared, 2);
}

TEST_F(BevelTest, NothingSelectedIsRefused)
{
    unit_square();
    select_only({});
    expect_refused(selected_surfaces_bevel);
    EXPECT_EQ(last_text("display_message"), "surface bevel: no surfaces selected");
    expect_refused(selected_surfaces_indent);
    EXPECT_EQ(last_text("display_message"), "surface indent: no surfaces selected");
}

// No corner turns: the corners stay where they are and the edit goes on.
TEST_F(BevelTest, DegenerateSurfaceKeepsItsCorners)
{
    object_t *obj = make_polys(world, "flat", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    select_only({surface_at(obj, 0)});
    std::string out = stdout_of([] { selected_surfaces_bevel(); });
    EXPECT_NE(out.find("Surface bevel error: need a surface with non-zero area\n"), std::string::npos);
    std::vector<vertex_t *> v = corner_vertices(selected_inner());
    ASSERT_EQ(v.size(), 3u);
    EXPECT_POINT_EQ(*v[1], 1.0f, 0.0f, 0.0f);
}
