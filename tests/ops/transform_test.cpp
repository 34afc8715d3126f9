// Moving and rotating: the direct operations, each select mode's targets,
// the rotation records against an independent computation in double, undo
// and redo, snapping by two vertices and the refused axes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/world.h"
#include "ops/transform.h"
#include "ops_fixture.h"

namespace {

// Rx(a) Ry(b) Rz(c), built from the elementary rotations.
struct dmat {
    // Row-major 3 x 3 matrix in double, so the expected positions come from arithmetic separate
    // from the code under test.
    double m[3][3];
    // Treats p as a column vector: coordinate i of the result is row i dotted with (x, y, z).
    dvec apply(dvec p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    // Ordinary matrix product, r[i][j] = sum over k of m[i][k] * o[k][j], so (rot_x * rot_y *
    // rot_z).apply(p) turns p by z first, then y, then x.
    dmat operator*(const dmat &o) const
    {
        // The braces zero every entry, which the += accumulation below relies on.
        dmat r{};
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                for (int k = 0; k < 3; k++)
                    r.m[i][j] += m[i][k] * o.m[k][j];
        return r;
    }
};

// Right-handed turn about x: at 90 degrees it takes +y to +z.
dmat rot_x(double a) { return {{{1, 0, 0}, {0, cos(a), -sin(a)}, {0, sin(a), cos(a)}}}; }
// At 90 degrees this takes +z to +x and +x to -z.
dmat rot_y(double a) { return {{{cos(a), 0, sin(a)}, {0, 1, 0}, {-sin(a), 0, cos(a)}}}; }
// At 90 degrees this takes +x to +y.
dmat rot_z(double a) { return {{{cos(a), -sin(a), 0}, {sin(a), cos(a), 0}, {0, 0, 1}}}; }
// For example, 30 degrees gives about 0.5236 radians.
double rad(double degrees) { return degrees * M_PI / 180.0; }

// Returns the map that turns a point by r about c: subtract c, apply r, add c back. For example,
// rot_z(90 degrees) about (1, 0, 0) takes (2, 0, 0) through (1, 0, 0) and (0, 1, 0) to (1, 1, 0).
std::function<dvec(dvec)> about(const dmat &r, dvec c)
{
    // r and c are captured by value, so the returned map outlives the arguments.
    return [r, c](dvec p) {
        dvec q = r.apply({p.x - c.x, p.y - c.y, p.z - c.z});
        return dvec{q.x + c.x, q.y + c.y, q.z + c.z};
    };
}

// The expected effect of a move by d, applied to the items a move should take.
std::function<dvec(dvec)> shifted(dvec d)
{
    return [d](dvec p) { return dvec{p.x + d.x, p.y + d.y, p.z + d.z}; };
}

// Places an object by editing its vertices and loc directly, with no history record, so the
// fixture's setup cannot be undone by a test.
void shift_vertices(object_t *obj, float dx)
{
    for (listitem *p = obj->vertices; p; p = p->next)
        static_cast<vertex_t *>(p->data)->x += dx;
    obj->loc.x += dx;
}

vertex_t *vertex_at(object_t *obj, int i) { return object_get_vertex_at(obj, i); }
surface_t *surface_at(object_t *obj, int i) { return object_get_surface_at(obj, i); }

}  // namespace

// A: the unit cube, with a child K (a quad at z = 5); B: a unit cube at x = 10.
class TransformTest : public OpsTest {
protected:
    // Both cubes come from the same builder; B is then pushed 10 along x, so its vertices span x
    // 10 to 11, well apart from A and K.
    void SetUp() override
    {
        OpsTest::SetUp();
        A = make_unit_cube(world);
        // loc is set to the middle of the unit cube's span.
        A->loc = {0.5f, 0.5f, 0.5f};
        K = make_quad(A, 5.0f);
        K->loc = {0.5f, 0.5f, 5.0f};
        B = make_unit_cube(world);
        // The shift also adds 10 to loc, and the next line sets loc outright.
        shift_vertices(B, 10.0f);
        B->loc = {10.5f, 0.5f, 0.5f};
    }
    // prefs is global, so the setting changed by grid_with_normals would otherwise carry into
    // later tests.
    void TearDown() override
    {
        prefs.recalc_normals = saved_recalc;
        OpsTest::TearDown();
    }

    // An 8 x 8 grid of quads at crease 45 with its normals made, and the
    // normals refreshed after every edit until the test ends.
    object_t *grid_with_normals()
    {
        // Turned back in TearDown from saved_recalc.
        prefs.recalc_normals = 1;
        object_t *grid = make_quad_grid(world, "grid", 8, 8);
        grid->crease = 45.0f;
        // Gives the grid its starting normals, the baseline the normals tests compare against.
        object_calc_normals_only(grid);
        return grid;
    }

    object_t *A = nullptr, *K = nullptr, *B = nullptr;
    // Read when the fixture is constructed, before SetUp or any test can change it.
    int saved_recalc = prefs.recalc_normals;
};

// ---- moving by select mode ----

TEST_F(TransformTest, MoveTakesWhatEachSelectModeSelects)
{
    const dvec d = {1, 2, 3};
    // A row pairs a label, the action that selects, and the items the move must shift by d.
    struct row {
        const char *what;
        std::function<void()> select;
        std::function<std::vector<const void *>()> moved;
    };
    const row rows[] = {
        {"vertex mode: the selected vertices",
         [&] {
             selectmode = SELECT_MODE_VERTEX;
             // One vertex from each cube, so a single move spans two objects.
             select_vertex(vertex_at(A, 0));
             select_vertex(vertex_at(B, 3));
         },
         [&] { return std::vector<const void *>{vertex_at(A, 0), vertex_at(B, 3)}; }},
        // Faces z = 0 (0 2 3 1) and y = 0 (0 1 5 4) share the edge 0-1.
        {"surface mode: shared vertices move once",
         [&] {
             selectmode = SELECT_MODE_SURFACE;
             // The two faces' vertex sets are {0, 2, 3, 1} and {0, 1, 5, 4}, whose union is 0 to
             // 5; vertices 0 and 1 appear once, and taking them twice would show as 2d.
             select_surfaces({surface_at(A, 0), surface_at(A, 2)});
         },
         [&] {
             std::vector<const void *> v;
             for (int i : {0, 1, 2, 3, 4, 5})
                 v.push_back(vertex_at(A, i));
             return v;
         }},
        {"object mode: a selected object without its children",
         [&] {
             selectmode = SELECT_MODE_OBJECT;
             // The expected list leaves out K, so object mode takes the object alone.
             select_parent_object(A);
         },
         [&] { return items_of(A, false); }},
        {"group mode: the whole top-level tree",
         [&] {
             selectmode = SELECT_MODE_GROUP;
             // Only the child is picked, but all of A's tree is expected to move.
             zv_select_object(K);
         },
         [&] { return items_of(A, true); }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        select_in_mode(SELECT_MODE_GROUP, [] {});
        select_in_mode(SELECT_MODE_GROUP, r.select);
        model_state before = state_of_world();
        // The expected state is the snapshot with the listed items shifted by d and everything
        // else unchanged.
        auto moved = mapped(before, r.moved(), shifted(d));
        cmd_move(1, 2, 3);
        EXPECT_EQ(undo_label(), "move selection");
        // A tolerance of 0 holds because adding 1, 2 and 3 to these whole-number coordinates is
        // exact in float.
        expect_state(state_of_world(), before, moved, 0);
        UNDO();
        expect_state(state_of_world(), before, {}, 0);
        REDO();
        expect_state(state_of_world(), before, moved, 0);
        // Undoing again and clearing the selection return the world to the fixture's state for the
        // next row.
        UNDO();
        clear_selection();
    }
}

TEST_F(TransformTest, MoveReportsOnTheStatusLine)
{
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(B); });
    // Empties the recorded messages, so the lines read next come from this move alone.
    headless_clear();
    cmd_move(0, 1, 0);
    EXPECT_EQ(texts_of("display_message").back(), "move done");
    UNDO();
    std::vector<std::string> m = texts_of("display_message");
    // The undo's report is searched for among all messages rather than taken as the last one.
    EXPECT_NE(std::find(m.begin(), m.end(), "undo move done"), m.end());
    // B spans y 0 to 1, so the selection centre is 0.5 again only if the undo took back the move
    // of 1.
    EXPECT_FLOAT_EQ(currentselection->centre.y, 0.5f);
}

TEST_F(TransformTest, UndoMovesWhatTheRecordMovedWhateverIsSelectedNow)
{
    // Vertex 7 of A sits at (1, 1, 1), so the move of 4 takes its z to 5.
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(vertex_at(A, 7)); });
    model_state before = state_of_world();
    cmd_move(0, 0, 4);
    // A selection change made behind the history's back.
    clear_selection();
    // The new selection is a vertex the record never moved.
    select_vertex(vertex_at(B, 0));
    UNDO();
    expect_state(state_of_world(), before, {}, 0);
    REDO();
    // Redo replays the record: A's vertex 7 reaches z = 1 + 4 = 5, and B's vertex 0, though
    // selected now, stays at z = 0.
    EXPECT_FLOAT_EQ(vertex_at(A, 7)->z, 5.0f);
    EXPECT_FLOAT_EQ(vertex_at(B, 0)->z, 0.0f);
}

// Moving a few vertices of a big object refreshes the normals around them
// only: what a refresh of the whole object would give, after the move, its
// undo and its redo.
TEST_F(TransformTest, MovingAFewVerticesLeavesTheNormalsAWholeRefreshGives)
{
    object_t *grid = grid_with_normals();
    auto normals_here = [grid] { return normals_of({grid}); };
    auto expect_whole_refresh = [&](const char *after) {
        EXPECT_TRUE(normals_as_a_whole_refresh_leaves_them({grid})) << after;
    };
    // Normals of the flat grid before any edit.
    const std::vector<point3_t> flat = normals_here();
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        select_vertex(vertex_at(grid, 40));
        select_vertex(vertex_at(grid, 41));
    });
    cmd_move(0.2f, 0, 1);
    // The comparison is bytewise, so any change in any normal counts as a difference.
    EXPECT_NE(memcmp(normals_here().data(), flat.data(), flat.size() * sizeof(point3_t)), 0)
        << "the move bends the surfaces around it";
    expect_whole_refresh("the move");
    UNDO();
    expect_whole_refresh("its undo");
    // After the undo the normals must equal the baseline bit for bit, not merely nearly.
    EXPECT_EQ(memcmp(normals_here().data(), flat.data(), flat.size() * sizeof(point3_t)), 0);
    REDO();
    expect_whole_refresh("its redo");
}

// In surface mode gathering the selection's vertices leaves marks on all
// the others: the refresh after a small move must still take only the
// surfaces around it. A far surface's normal, set wrong on purpose, is not
// looked at, and the surfaces around the move are what a whole refresh
// gives them.
TEST_F(TransformTest, ASmallMoveInSurfaceModeRefreshesOnlyTheNormalsAroundIt)
{
    object_t *grid = grid_with_normals();
    // The last surface of the list, far from the first one, which is the one selected.
    surface_t *far = static_cast<surface_t *>(list_last_item(grid->surfaces));
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({static_cast<surface_t *>(grid->surfaces->data)}); });
    // Set after the selection and before the move, so only a refresh that touches this surface
    // would overwrite the 9s.
    far->normal = point3_t{9, 9, 9};
    cmd_move(0, 0, 0.5f);
    EXPECT_FLOAT_EQ(far->normal.x, 9.0f) << "the far surface was refreshed too";
    // Put back to an upward normal before the whole-refresh comparison, so that comparison judges
    // only the surfaces around the move.
    far->normal = point3_t{0, 0, 1};
    EXPECT_TRUE(normals_as_a_whole_refresh_leaves_them({grid}));
}

// After a move, its undo and its redo the selection box is the one a walk of
// the model for the selected items finds: when the selection is still what
// the move took, when a selection change behind the history's back left as
// many items selected but other ones, and when the box has a zero corner
// (where which of 0 and -0 stays depends on the walk).
TEST_F(TransformTest, TheBoxAfterAMoveItsUndoAndRedoIsTheSelectionsBox)
{
    // One case: select mode, selecting action, move vector, and an optional selection change made
    // between the move and its undo.
    struct move_case {
        const char *name;
        int mode;
        std::function<void(object_t *)> select;
        point3_t delta;
        std::function<void(object_t *)> behind_back;  // before the undo, or null
    } cases[] = {
        {"one surface", SELECT_MODE_SURFACE, [](object_t *g) { select_surfaces({object_get_surface_at(g, 30)}); },
         {0.5f, 0.25f, 1}, nullptr},
        {"two surfaces apart", SELECT_MODE_SURFACE,
         [](object_t *g) { select_surfaces({object_get_surface_at(g, 9), object_get_surface_at(g, 50)}); }, {-0.5f, 2, 1}, nullptr},
        {"two vertices", SELECT_MODE_VERTEX,
         [](object_t *g) {
             select_vertex(vertex_at(g, 40));
             select_vertex(vertex_at(g, 41));
         },
         {0.2f, 0.1f, 1}, nullptr},
        {"another vertex selected behind the history's back", SELECT_MODE_VERTEX,
         [](object_t *g) { select_vertex(vertex_at(g, 40)); }, {0.2f, 0.1f, 1},
         [](object_t *g) {
             clear_selection();
             select_vertex(vertex_at(g, 60));
         }},
        {"a zero corner", SELECT_MODE_SURFACE, [](object_t *g) { select_surfaces({object_get_surface_at(g, 0)}); },
         {0, 0, 0.5f}, nullptr},
    };
    for (const move_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own grid and deletes it at the end, so no case sees another's
        // edits.
        object_t *grid = make_quad_grid(world, "grid", 8, 8);
        // Every vertex is lifted by 0.125, so no corner of the box has z = 0.
        for (vertex_t *v : list_items<vertex_t>(grid->vertices))
            v->z += 0.125f;
        select_in_mode(c.mode, [&] { c.select(grid); });
        // Saves the box the operation left, recomputes it by walking the model with
        // find_bounding_box, and requires both to match.
        auto expect_walked_box = [](const char *after) {
            const point3_t max = currentselection->bbmax, min = currentselection->bbmin;
            const int valid = currentselection->valid;
            // find_bounding_box writes over the same selection fields, which is why they are
            // copied first.
            find_bounding_box();
            EXPECT_EQ(valid, currentselection->valid) << after;
            // memcmp is used because 0.0f == -0.0f is true, while their bytes differ.
            EXPECT_EQ(memcmp(&max, &currentselection->bbmax, sizeof max), 0) << after;
            EXPECT_EQ(memcmp(&min, &currentselection->bbmin, sizeof min), 0) << after;
        };
        cmd_move(c.delta.x, c.delta.y, c.delta.z);
        expect_walked_box("the move");
        if (c.behind_back)
            c.behind_back(grid);
        UNDO();
        expect_walked_box("its undo");
        REDO();
        expect_walked_box("its redo");
        // Both histories are emptied before the grid is deleted, so no record of this case refers
        // to a deleted object in the next.
        clear_all_undos();
        clear_all_redos();
        clear_selection();
        object_delete(grid);
    }
}

// ---- rotating ----

TEST_F(TransformTest, RotateByEulerAnglesMatchesTheAffineMapAndUndoes)
{
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(A); });
    // A spans z 0 to 1 and K lies at z 5, so the centre of their shared box is z = 2.5.
    const dvec c = {0.5, 0.5, 2.5};  // the box of A and its child
    // The assertion stops the test if the centre differs, because the expected map is built about
    // c.
    ASSERT_FLOAT_EQ(currentselection->centre.z, 2.5f);
    model_state before = state_of_world();
    // The reference turns A's whole tree in double by Rx(30) Ry(40) Rz(50) about c.
    auto turned = mapped(before, items_of(A, true), about(rot_x(rad(30)) * rot_y(rad(40)) * rot_z(rad(50)), c));

    rotate_selection_f(30, 40, 50);
    EXPECT_EQ(undo_label(), "rotate selection");
    model_state after = state_of_world();
    // A tolerance of 1e-5 allows for the float results against the double reference.
    expect_state(after, before, turned, 1e-5);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-5);
    REDO();
    // Redo is checked against the state the rotation itself produced, with a tighter tolerance
    // than the double reference needs.
    expect_state(state_of_world(), after, {}, 1e-6);
}

TEST_F(TransformTest, RotateAboutAPointUsesThatPoint)
{
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(B); });
    model_state before = state_of_world();
    // rot_y(0) is the identity; the turn is about the given point (1, 2, 3), not about B's centre.
    auto turned = mapped(before, items_of(B, true), about(rot_x(rad(-20)) * rot_y(0) * rot_z(rad(75)), {1, 2, 3}));
    rotate_selection_about_f(-20, 0, 75, 1, 2, 3);
    EXPECT_EQ(undo_label(), "rotate about");
    expect_state(state_of_world(), before, turned, 1e-5);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-5);
}

TEST_F(TransformTest, RotatingInObjectModeTakesTheChildrenAlongOnce)
{
    model_state before = state_of_world();
    // A quarter turn about z through the origin, applied once to the whole tree of A.
    auto turned = mapped(before, items_of(A, true), about(rot_x(0) * rot_y(0) * rot_z(rad(90)), {0, 0, 0}));
    // In the second pass K is selected as well, and the expected state is unchanged: K must still
    // turn only once.
    for (bool child_selected_too : {false, true}) {
        SCOPED_TRACE(child_selected_too ? "child selected too" : "parent only");
        select_in_mode(SELECT_MODE_OBJECT, [&] {
            select_parent_object(A);
            if (child_selected_too)
                select_parent_object(K);
        });
        rotate_selection_about_f(0, 0, 90, 0, 0, 0);
        expect_state(state_of_world(), before, turned, 1e-5);
        // Each pass undoes its rotation, so the second pass starts from the same snapshot.
        UNDO();
        expect_state(state_of_world(), before, {}, 1e-5);
    }
}

TEST_F(TransformTest, AxisAngleTurnsAsARotateDragInTheMatchingView)
{
    // A star of six vertices around (5, 5, 5).
    object_t *star = new_object(OBJECT_POLY);
    object_add_child(world, star);
    // Six tips one unit from (5, 5, 5) along each axis, which makes (5, 5, 5) the centre of their
    // box.
    const point3_t tips[6] = {{6, 5, 5}, {4, 5, 5}, {5, 6, 5}, {5, 4, 5}, {5, 5, 6}, {5, 5, 4}};
    for (const point3_t &p : tips)
        object_add_new_vertex(star, &p);
    struct row {
        float axis;
        int tip;      // vertex that is watched
        dvec lands;   // where it goes at 90 degrees
    };
    // Axis 0 acts as rot_x(+90), axis 1 as rot_y(-90), axis 2 as rot_z(-90). The row with 2.9
    // lands where axis 2 does.
    const row rows[] = {
        {0, 2, {5, 5, 6}},  // about x, as in the side view: +y to +z
        {1, 0, {5, 5, 6}},  // about y, as in the plan view: +x to +z
        {2, 0, {5, 4, 5}},  // about z, as in the front view: +x to -y
        {2.9f, 0, {5, 4, 5}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("axis " + std::to_string(r.axis));
        select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(star); });
        selection_rotate_axis_angle(r.axis, 90);
        EXPECT_EQ(undo_label(), "rotate selected");
        vertex_t *v = vertex_at(star, r.tip);
        EXPECT_NEAR(v->x, r.lands.x, 1e-5);
        EXPECT_NEAR(v->y, r.lands.y, 1e-5);
        EXPECT_NEAR(v->z, r.lands.z, 1e-5);
        // Where the axis-angle turn put the tip, kept for the comparison with the view drag.
        point3_t axis_turned = {v->x, v->y, v->z};
        UNDO();
        EXPECT_NEAR(v->x, tips[r.tip].x, 1e-5);
        EXPECT_NEAR(v->z, tips[r.tip].z, 1e-5);
        // The drag in the view the axis maps to turns the same way.
        static const int view_of_axis[3] = {1, 2, 0};
        const point3_t centre = {5, 5, 5};
        // The drag is given the same centre, (5, 5, 5), explicitly.
        rotate_selected(90, view_of_axis[(int)r.axis], &centre);
        EXPECT_NEAR(v->x, axis_turned.x, 1e-6);
        EXPECT_NEAR(v->y, axis_turned.y, 1e-6);
        EXPECT_NEAR(v->z, axis_turned.z, 1e-6);
        UNDO();
    }
}

TEST_F(TransformTest, AxesAndViewsOutsideZeroToTwoAreRefused)
{
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(B); });
    // One move gives the history a known single record, which no refused call may add to.
    cmd_move(1, 0, 0);
    model_state before = state_of_world();
    // Values above and below the range, a huge one, NaN and infinity each get the same single
    // message.
    for (float axis : {3.0f, -1.0f, -7.5f, 1e9f, NAN, INFINITY}) {
        SCOPED_TRACE(axis);
        headless_clear();
        selection_rotate_axis_angle(axis, 45);
        EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{"rotate: axis must be 0, 1 or 2"});
    }
    const point3_t c = {0, 0, 0};
    // -1 and 3 lie just outside the accepted views 0 to 2.
    for (int view : {-1, 3}) {
        headless_clear();
        rotate_selected(45, view, &c);
        EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{"rotate: view must be 0, 1 or 2"});
    }
    // Still one record, with the move's label, so no refused call was recorded.
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(undo_label(), "move selection");
    expect_state(state_of_world(), before, {}, 0);
}

// ---- snapping by two vertices ----

TEST_F(TransformTest, SnapMovesTheFirstVertexTreeOntoTheSecond)
{
    vertex_t *first = vertex_at(A, 7), *second = vertex_at(B, 0);  // (1, 1, 1) and (10, 0, 0)
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        select_vertex(first);
        select_vertex(second);
    });
    model_state before = state_of_world();
    // Vertex 7 of A must land on vertex 0 of B, a shift of (10, 0, 0) - (1, 1, 1) = (9, -1, -1);
    // all of A's tree, K included, moves by it.
    auto moved = mapped(before, items_of(A, true), shifted({9, -1, -1}));
    allign_objects_using_2_vert();
    EXPECT_EQ(undo_label(), "snap object by vertices");
    expect_state(state_of_world(), before, moved, 0);
    UNDO();
    expect_state(state_of_world(), before, {}, 0);
}

TEST_F(TransformTest, SnapRefusesWithADialog)
{
    struct row {
        std::vector<vertex_t *> picks;
        const char *dialog;
    };
    // The rows are two vertices in one object, three vertices, and one vertex; the last two get
    // the same dialog.
    const row rows[] = {
        {{vertex_at(A, 0), vertex_at(A, 1)}, "both vertices must be in different objects\n"},
        {{vertex_at(A, 0), vertex_at(B, 1), vertex_at(B, 2)}, "select two vertices - both of diff objects\n"},
        {{vertex_at(A, 0)}, "select two vertices - both of diff objects\n"},
    };
    for (const row &r : rows) {
        select_in_mode(SELECT_MODE_VERTEX, [&] {
            for (vertex_t *v : r.picks)
                select_vertex(v);
        });
        headless_clear();
        model_state before = state_of_world();
        allign_objects_using_2_vert();
        EXPECT_EQ(texts_of("message_dialog"), std::vector<std::string>{r.dialog});
        // A refusal leaves no history record and no change to the model.
        EXPECT_EQ(undo_count, 0);
        expect_state(state_of_world(), before, {}, 0);
    }
}

// ---- direct operations ----

TEST_F(TransformTest, TranslatingAnObjectTakesItsPreviewCopyAndOptionallyItsTree)
{
    // The clone hung on subdivision is the preview copy that translating must carry along.
    A->subdivision = object_clone(A);
    object_t *copy = A->subdivision;
    const point3_t d = {1, 0, 0};
    // Moves A and its copy but not its child: the copy's vertex 0 goes from x = 0 to 1, and K
    // stays at x = 0.
    translate_object_only(A, &d);
    EXPECT_FLOAT_EQ(A->loc.x, 1.5f);
    EXPECT_FLOAT_EQ(vertex_at(copy, 0)->x, 1.0f);
    EXPECT_FLOAT_EQ(copy->loc.x, 1.5f);
    EXPECT_FLOAT_EQ(vertex_at(K, 0)->x, 0.0f);

    // This form takes the children: K's vertex 0 goes to x = 1 and its loc to 1.5, while A's loc
    // becomes (2.5, 0.5, 0.5).
    translate_object(A, &d);
    EXPECT_FLOAT_EQ(vertex_at(K, 0)->x, 1.0f);
    EXPECT_FLOAT_EQ(K->loc.x, 1.5f);

    const point3_t target = {0, 10, 0};
    // Moves by target minus loc, (-2.5, 9.5, -0.5), so A's vertex 0 goes from (2, 0, 0) to (-0.5,
    // 9.5, -0.5), and K's loc from (1.5, 0.5, 5) to (-1, 10, 4.5).
    translate_object_abs(A, &target);
    EXPECT_POINT_EQ(A->loc, 0, 10, 0);
    EXPECT_POINT_EQ(*vertex_at(A, 0), -0.5f, 9.5f, -0.5f);
    EXPECT_POINT_EQ(K->loc, -1, 10, 4.5f);
}

TEST_F(TransformTest, GlobalMatrixRotationsOfObjectsAndPoints)
{
    model_state before = state_of_world();
    // rotate_object then applies this global matrix, a quarter turn about z, to A's tree about the
    // origin.
    set_global_matrix_rotate(0, 0, (float)(M_PI / 2));
    rotate_object(A);
    expect_state(state_of_world(), before, mapped(before, items_of(A, true), about(rot_z(M_PI / 2), {0, 0, 0})),
                 1e-6);

    model_state mid = state_of_world();
    const point3_t c = {10, 0, 0};
    set_global_matrix_rotate((float)M_PI, 0, 0);
    // A one-item list, so only B's vertex 2 turns; freeing the list leaves the vertex in B.
    listitem *some = nullptr;
    list_add_item(&some, vertex_at(B, 2));
    pointlist_rotate_about(some, &c);
    list_free(&some);
    // A half turn about x through (10, 0, 0) changes only that vertex.
    expect_state(state_of_world(), mid, mapped(mid, {vertex_at(B, 2)}, about(rot_x(M_PI), {10, 0, 0})), 1e-6);
}

TEST_F(TransformTest, TwistTurnsByTheProjectionOnTheAxis)
{
    vertex_t *v = vertex_at(A, 5);  // (1, 0, 1)
    const point3_t centre = {0, 0, 0}, axis = {0, 0, 1};
    // The projection of (1, 0, 1) onto the axis (0, 0, 1) is 1, so the angle is 0.5 times 1 in the
    // units the next comment gives; a turn about z leaves z at 1.
    vertex_twist_about(v, 0.5f, &centre, &axis);
    // angle = 0.5 * 1 * 128/180 radians, minus about +z through the
    // transposed quaternion matrix.
    double a = -0.5 * 128.0 / 180.0;
    // a is about -0.3556, so x is about 0.937 and y about -0.348.
    EXPECT_NEAR(v->x, cos(a), 1e-6);
    EXPECT_NEAR(v->y, sin(a), 1e-6);
    EXPECT_NEAR(v->z, 1, 1e-6);
}
