// The selection box: corners, validity, centre, size and the per-view extent
// flags for every kind of selected item.
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/undo.h"
#include "core/world.h"
#include "support/model_fixtures.h"

// Each test starts in group mode with an empty selection. Teardown empties the undo and redo
// stacks and returns to that same state before the world fixture cleans up.
class SelectionBoundsTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
    }
    void TearDown() override
    {
        clear_all_undos();
        clear_all_redos();
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        WorldTest::TearDown();
    }

    // A poly object holding the given points (no surfaces).
    static object_t *points(std::initializer_list<point3_t> ps)
    {
        object_t *obj = new_object(OBJECT_POLY);
        for (const point3_t &p : ps)
            object_add_new_vertex(obj, &p);
        object_add_child(world, obj);
        return obj;
    }
    // Vertex mode is set first because the vertex selectors act only in that mode.
    static void select_vertices(object_t *obj)
    {
        selectmode = SELECT_MODE_VERTEX;
        zv_selection_select_vertexlist(obj->vertices);
    }
    // Checks the first three view_extent flags in front, side, plan order. The fourth is expected
    // to be 0 in every case here.
    static void expect_views(int front, int side, int plan)
    {
        EXPECT_EQ(currentselection->view_extent[0], front);
        EXPECT_EQ(currentselection->view_extent[1], side);
        EXPECT_EQ(currentselection->view_extent[2], plan);
        EXPECT_EQ(currentselection->view_extent[3], 0);
    }
};

// One vertex gives a valid box whose corners and centre are that vertex and whose size is zero on
// every axis, so no view has extent.
TEST_F(SelectionBoundsTest, OneVertexAwayFromTheOriginIsAValidPointBox)
{
    select_vertices(points({{2, -3, 4}}));
    EXPECT_EQ(currentselection->valid, 1);
    EXPECT_POINT_EQ(currentselection->bbmax, 2, -3, 4);
    EXPECT_POINT_EQ(currentselection->bbmin, 2, -3, 4);
    EXPECT_POINT_EQ(currentselection->centre, 2, -3, 4);
    EXPECT_POINT_EQ(currentselection->size, 0, 0, 0);
    expect_views(0, 0, 0);
}

// The same single vertex at the origin is counted, yet the box is not valid. A zero-size box at
// the origin reads as no box, as with the empty selection below.
TEST_F(SelectionBoundsTest, OneVertexAtTheOriginIsNoBox)
{
    select_vertices(points({{0, 0, 0}}));
    EXPECT_EQ(currentselection->num_vertices, 1);
    EXPECT_EQ(currentselection->valid, 0);
}

// Each view covers two axes: front x and y, side z and y, plan x and z. A view's flag is 1 when
// either of its axes has extent. For example, a line along x sets front and plan but not side.
TEST_F(SelectionBoundsTest, ViewFlagsFollowTheAxesWithExtent)
{
    struct row {
        const char *what;
        point3_t a, b;
        int front, side, plan;
    } rows[] = {
        {"flat in x, y", {0, 0, 1}, {2, 3, 1}, 1, 1, 1},
        {"a line along x", {0, 1, 1}, {2, 1, 1}, 1, 0, 1},
        {"a line along y", {1, 0, 1}, {1, 3, 1}, 1, 1, 0},
        {"a line along z", {1, 1, 0}, {1, 1, 3}, 0, 1, 1},
        {"a solid", {0, 0, 0}, {1, 2, 3}, 1, 1, 1},
    };
    // Each row builds its own two-vertex object and deletes it afterwards, so one row's vertices
    // never enter the next row's box.
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        object_t *obj = points({r.a, r.b});
        select_vertices(obj);
        expect_views(r.front, r.side, r.plan);
        EXPECT_EQ(currentselection->valid, 1);
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        object_delete(obj);
    }
}

// Only the corners of selected surfaces enter the box. The loose vertex at x = -4 would move
// bbmin.x below 0 if it counted. The quad spans 1 by 1 at z = 2, so its size is (1, 1, 0) and its
// centre (0.5, 0.5, 2).
TEST_F(SelectionBoundsTest, CentreAndSizeOfSelectedSurfaces)
{
    object_t *quad = make_quad(world, 2.0f);
    point3_t p = {-4, 0.5f, 2};
    object_add_new_vertex(quad, &p);  // not on a surface: not in the box
    selectmode = SELECT_MODE_SURFACE;
    zv_selection_select_surfacelist(quad->surfaces);
    EXPECT_EQ(currentselection->valid, 1);
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 2);
    EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 2);
    EXPECT_POINT_EQ(currentselection->centre, 0.5f, 0.5f, 2);
    EXPECT_POINT_EQ(currentselection->size, 1, 1, 0);
    expect_views(1, 1, 1);
}

// In group mode, selecting the group boxes its whole tree: the cube's [0,1] plus the quad at z = 2
// give a max z of 2. The unselected quad at z = -5 adds nothing. In object mode only the cube
// counts, so max z is 1.
TEST_F(SelectionBoundsTest, GroupModeTakesWholeTreesObjectModeOnlySelectedObjects)
{
    object_t *group = make_group_of_two(world);  // cube [0,1]^3 and quad at z = 2
    make_quad(world, -5.0f);                     // not selected
    object_t *cube = object_get_kid_at(group, 0);

    zv_select_object(group);
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
    EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 2);

    selectmode = SELECT_MODE_OBJECT;
    clear_selection();
    zv_select_object(cube);
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
    EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 1);
}

// A selected light contributes its location as a point box, in both object and group mode.
TEST_F(SelectionBoundsTest, ASelectedLightIsBoxedByItsLocation)
{
    object_t *light = make_light(world, {3, -2, 7});
    for (int mode : {SELECT_MODE_OBJECT, SELECT_MODE_GROUP}) {
        SCOPED_TRACE(mode);
        selectmode = mode;
        clear_selection();
        zv_select_object(light);
        EXPECT_EQ(currentselection->valid, 1);
        EXPECT_POINT_EQ(currentselection->bbmax, 3, -2, 7);
        EXPECT_POINT_EQ(currentselection->bbmin, 3, -2, 7);
    }
}

// The light at (100, 100, 100) inside the selected group does not reach the box, which stays the
// quad's with max (1, 1, 0).
TEST_F(SelectionBoundsTest, ALightInsideASelectedGroupAddsNothing)
{
    object_t *group = new_group();
    object_add_child(world, group);
    make_light(group, {100, 100, 100});
    make_quad(group);
    zv_select_object(group);
    EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 0);
}

// Clearing only drops valid. The corners keep the old values, so readers must check valid before
// using them.
TEST_F(SelectionBoundsTest, ClearingKeepsTheOldCornersButClearsValid)
{
    select_vertices(points({{1, 2, 3}, {4, 5, 6}}));
    clear_selection();
    EXPECT_EQ(currentselection->valid, 0);
    EXPECT_POINT_EQ(currentselection->bbmin, 1, 2, 3);
    EXPECT_POINT_EQ(currentselection->bbmax, 4, 5, 6);
}

// An empty group still counts as one selected object, but with no points the corners fall to zero,
// valid is 0 and no view has extent.
TEST_F(SelectionBoundsTest, ASelectionWithNoPointsCollapsesToAnInvalidBox)
{
    object_t *empty = new_group();
    object_add_child(world, empty);
    zv_select_object(empty);
    EXPECT_EQ(currentselection->num_objects, 1);
    EXPECT_EQ(currentselection->valid, 0);
    EXPECT_POINT_EQ(currentselection->bbmax, 0, 0, 0);
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
    expect_views(0, 0, 0);
}

// The centre is the mean of the corners and the size their difference: x gives (4 + 0) / 2 = 2 and
// 4 - 0 = 4; y gives (1 - 3) / 2 = -1 and 1 + 3 = 4; z gives (-2 - 6) / 2 = -4 and -2 + 6 = 4.
TEST_F(SelectionBoundsTest, RecalcInfoFollowsTheCorners)
{
    currentselection->bbmax = {4, 1, -2};
    currentselection->bbmin = {0, -3, -6};
    recalc_bb_info();
    EXPECT_POINT_EQ(currentselection->centre, 2, -1, -4);
    EXPECT_POINT_EQ(currentselection->size, 4, 4, 4);
}
