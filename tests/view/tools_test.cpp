// The flat views' tools: the mode table, the hit tests of the selection box
// and its handles, resize and rotate stepping, the axis lock, what a press
// turns the mode into for each modifier and button, and what each drag
// leaves in the model and the undo history.
#include <gtest/gtest.h>

#include <cmath>

#include "core/lights.h"
#include "core/object.h"
#include "core/surface.h"
#include "ops/scale.h"
#include "tool_fixture.h"

namespace {

// ---- the mode table ----

TEST(ToolModes, every_row_reads_both_ways)
{
    // Each row is a mode's name, its number and whether mode_is_selectable reports it. "subselect"
    // and "submove" share 100, so the reverse lookup at the end of the loop must give the first of
    // them.
    const struct {
        const char *name;
        int number, selectable;
    } rows[] = {
        {"move", 0, 1},        {"rotate", 1, 1},      {"extrude", 2, 1},     {"polygon", 20, 0},
        {"polyline", 21, 0},   {"line", 22, 0},       {"circle", 23, 0},     {"disk", 24, 0},
        {"rect", 25, 0},       {"grid", 26, 0},       {"mesh", 27, 0},       {"box", 28, 0},
        {"cylinder", 29, 0},   {"sphere", 30, 0},     {"light", 31, 0},      {"zoom", 32, 0},
        {"subselect", 100, 0}, {"submove", 100, 0},   {"subresize", 101, 0}, {"subrotate", 102, 0},
        {"subextrude", 103, 0}, {"substretch", 107, 0},
    };
    // The table must have exactly num_draw_modes rows, 22 here. A mode added to the program
    // without a row here stops the test before any lookup runs.
    ASSERT_EQ(num_draw_modes, (int)(sizeof rows / sizeof rows[0]));
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The name gives the number, and the number gives the selectable flag; both hold for every
        // row, the shared 100 included.
        EXPECT_EQ(string_to_mode(r.name), r.number);
        EXPECT_EQ(mode_is_selectable(r.number), r.selectable);
        // A number names its first row: 100 is "subselect", never "submove".
        EXPECT_STREQ(mode_to_string(r.number), r.number == 100 ? "subselect" : r.name);
    }
}

TEST(ToolModes, names_and_numbers_without_a_row_are_reported)
{
    // It starts non-null, so the null check below shows that mode_to_string itself returned null
    // for 99.
    const char *none = "";
    int number = 0;
    // The lookup is case-sensitive: "Move" matches no row, so it prints the error on standard
    // output and yields 999.
    EXPECT_EQ(stdout_of([&] { number = string_to_mode("Move"); }), "ERROR!!! mode Move has no equiv number!\n");
    EXPECT_EQ(number, 999);
    EXPECT_EQ(stdout_of([&] { none = mode_to_string(99); }), "ERROR!!! mode 99 has no equiv string!\n");
    EXPECT_EQ(none, nullptr);
    // 105 has no row in the table, and a number without a row reads as not selectable.
    EXPECT_EQ(mode_is_selectable(105), 0);
}

TEST_F(ToolTest, set_draw_mode_sets_the_mode_by_name_and_tells_the_scripts)
{
    // Each successful change sets the global mode and sends the mode's name through the
    // set_draw_mode_ui hook, which the headless stubs record in order.
    set_new_draw_mode_string("subselect");
    EXPECT_EQ(mode, 100);
    set_new_draw_mode_string("sphere");
    EXPECT_EQ(mode, MODE_SPHERE);
    EXPECT_EQ(draw_mode_names_sent(), (std::vector<std::string>{"subselect", "sphere"}));

    // Empties the recorded hook calls, so the checks below see only what the failing calls sent.
    headless_clear();
    EXPECT_EQ(stdout_of([] { set_new_draw_mode_string("spin"); }),
              "ERROR!!! set_new_draw_mode spin has no equiv number!\n");
    EXPECT_EQ(stdout_of([] { set_new_draw_mode(99); }), "ERROR!!! set_new_draw_mode_string 99 has no equiv string!\n");
    // Both failures print their message and leave the mode at sphere, and neither sends a name.
    EXPECT_EQ(mode, MODE_SPHERE);
    EXPECT_TRUE(draw_mode_names_sent().empty());
}

TEST_F(ToolTest, leaving_the_polygon_tool_drops_the_polygon_being_drawn)
{
    set_new_draw_mode(MODE_POLYGON);
    // Two clicks at model (0, 0) and (1, 0) start a polygon that is held in drawing_tool and not
    // yet put in the world.
    click(0, 200, 150);
    click(0, 300, 150);
    ASSERT_NE(drawing_tool.drawnobject, nullptr);
    // Switching tools drops the half-drawn polygon: the world gains no object and the history no
    // step.
    set_new_draw_mode(MODE_MOVE);
    EXPECT_EQ(drawing_tool.drawnobject, nullptr);
    EXPECT_EQ(drawing_tool.lastvertexadded, nullptr);
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(undo_label(), "");
}

// ---- the selection box and its handles ----

// A box whose window corners in the front view are (100, 100) and
// (200, 150): x 0..1 and y 0..0.5, panned 100 pixels left.
class HandleTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        obj = make_unit_cube(world);
        object_scale(obj, 1, 0.5f, 1);
        // The pan is in pixels: it moves model x 0 from pixel 200 to pixel 100.
        v(0).pan[0] = -100;
        // select_only computes the selection box that is_in_bb, is_in_handle and the press all
        // read.
        select_only(obj);
    }
    object_t *obj = nullptr;
};

TEST_F(HandleTest, presses_on_handles_resize_inside_moves_and_outside_selects)
{
    // For each pixel: whether it lies in the grown selection box, the handle code it hits (0 for
    // none), its offset inside that handle's 10-pixel square, and the mode a press there starts.
    const struct {
        int x, y;
        int in_box, handle;
        float dx, dy;
        int mode_after_press;
    } rows[] = {
        {86, 86, 1, 5, 2, 2, MODE_SUBRESIZE},      // top-left
        {150, 86, 1, 17, 5, 2, MODE_SUBRESIZE},    // top side
        {214, 164, 1, 10, 8, 8, MODE_SUBRESIZE},   // bottom-right
        {90, 125, 1, 20, 6, 5, MODE_SUBRESIZE},    // left side
        {150, 125, 1, 0, 0, 0, MODE_SUBMOVE},      // inside, off the handles
        {84, 84, 0, 5, 0, 0, MODE_RUBBER_BAND},    // the grown box's edge is outside
        {50, 125, 0, 0, 0, 0, MODE_RUBBER_BAND},
    };
    // The handles sit outside the box. Handle 5 spans pixels 84 to 94 for the corner at 100, so
    // pixel 86 has offset 2 and pixel 84 has offset 0. Handle 10 starts at 206 for the corner at
    // 200, so pixel 214 has offset 8.
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "pixel " << r.x << " " << r.y);
        EXPECT_EQ(is_in_bb(r.x, r.y, 0), r.in_box);
        int code = -1;
        float offset[2] = {-1, -1};
        // On a miss, is_in_handle overwrites the -1 with 0, so the code and the hit agree in every
        // row.
        int hit = is_in_handle(r.x, r.y, 0, &code, offset);
        EXPECT_EQ(code, r.handle);
        EXPECT_EQ(hit, r.handle != 0);
        if (hit) {
            EXPECT_FLOAT_EQ(offset[0], r.dx);
            EXPECT_FLOAT_EQ(offset[1], r.dy);
        }
        // Each press changes the mode, so every row starts from the move tool.
        mode = MODE_MOVE;
        // A press resizes only where the pixel is both in the grown box and on a handle. (84, 84)
        // is on handle 5 but outside the box, so the press there starts a rubber band.
        press(0, r.x, r.y);
        EXPECT_EQ(mode, r.mode_after_press);
        // The press copies the handle code and the offset into selection_drag for the resize that
        // follows.
        if (mode == MODE_SUBRESIZE) {
            EXPECT_EQ(selection_drag.resize_handle, r.handle);
            EXPECT_FLOAT_EQ(selection_drag.resize_handlexyz.x, r.dx);
            EXPECT_FLOAT_EQ(selection_drag.resize_handlexyz.y, r.dy);
        }
        release(0, r.x, r.y);
        // Each row's release, whatever its press started, gives back the move tool that was set
        // before the press.
        EXPECT_EQ(mode, MODE_MOVE);
    }
}

TEST_F(HandleTest, a_box_without_extent_in_the_view_has_no_handles_to_resize_by)
{
    // A line along z: the front view sees a point, with handles around it
    // that resize nothing.
    object_scale(obj, 0, 0, 1);
    // With x and y scaled to 0, the front view sees the box as the single pixel (100, 150), and
    // find_bounding_box marks view 0 as having no extent.
    find_bounding_box();
    ASSERT_FALSE(currentselection->view_extent[0]);
    int code = 0;
    float offset[2];
    ASSERT_TRUE(is_in_handle(90, 150, 0, &code, offset));
    // The pixel hits a handle, yet the press starts a move instead of a resize.
    press(0, 90, 150);
    EXPECT_EQ(mode, MODE_SUBMOVE);
    release(0, 90, 150);
}

TEST_F(ToolTest, the_box_of_a_resize_drag_follows_the_handle)
{
    // Each row holds the view, the handle code (24 right, 20 left, 17 top, 18 bottom, 10
    // bottom-right, 9 top-right), whether the resize is symmetric, the drag in model units and the
    // expected box.
    struct row {
        const char *what;
        int view, handle, symmetric;
        point3_t d;
        point3_t min, max;
    };
    // The box at the press: x 0..2, y 0..1, z 0..1.
    const row rows[] = {
        {"right side", 0, 24, 0, {1, 0, 0}, {0, 0, 0}, {3, 1, 1}},
        {"right side, symmetric", 0, 24, 1, {1, 0, 0}, {-1, 0, 0}, {3, 1, 1}},
        {"past the left side", 0, 24, 0, {-3, 0, 0}, {0, 0, 0}, {0, 1, 1}},
        {"left side", 0, 20, 0, {-1, 0, 0}, {-1, 0, 0}, {2, 1, 1}},
        {"top, y up", 0, 17, 0, {0, 1, 0}, {0, 0, 0}, {2, 2, 1}},
        {"bottom, y up", 0, 18, 0, {0, -1, 0}, {0, -1, 0}, {2, 1, 1}},
        {"side view, right is z", 1, 24, 0, {0, 0, 1}, {0, 0, 0}, {2, 1, 2}},
        {"plan view, top is small z", 2, 17, 0, {0, 0, -1}, {0, 0, -1}, {2, 1, 1}},
        {"plan view, bottom", 2, 18, 0, {0, 0, 1}, {0, 0, 0}, {2, 1, 2}},
        // Doubled drag: x 2 -> 4 (factor 2), y 1 -> 3 (factor 3); all three
        // axes by the mean 2.5 about the centre (1, 0.5, 0.5).
        {"bottom-right corner, symmetric", 0, 10, 1, {1, -1, 0}, {-1.5f, -0.75f, -0.75f}, {3.5f, 1.75f, 1.75f}},
        // The handle's other axis stays.
        {"top-right corner", 0, 9, 0, {1, 1, 0}, {0, 0, 0}, {3, 2, 1}},
    };
    // A side dragged past the opposite side stops there: the right side moved by -3 would reach x
    // -1, and the box ends as x 0..0. In the plan view the window's top is the small-z side, so
    // handle 17 moves min z.
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // The drag's starting state is set by hand instead of by a press. The start (5, 5, 5) is
        // arbitrary, because each row's p is the start plus its drag.
        selection_drag.boundminstart = point3_t{0, 0, 0};
        selection_drag.boundmaxstart = point3_t{2, 1, 1};
        selection_drag.boundcentrestart = point3_t{1, 0.5f, 0.5f};
        const point3_t start = {5, 5, 5};
        flat_press.startpoint = start;
        point3_t p = {start.x + r.d.x, start.y + r.d.y, start.z + r.d.z};
        // The new box is read back from currentselection's bbmin and bbmax.
        resize_bounding_box(&p, r.view, r.symmetric, r.handle);
        EXPECT_POINT_EQ(currentselection->bbmin, r.min.x, r.min.y, r.min.z);
        EXPECT_POINT_EQ(currentselection->bbmax, r.max.x, r.max.y, r.max.z);
    }
}

TEST_F(ToolTest, a_side_without_size_keeps_its_size)
{
    // The x extent is 0, and a right-side drag of 4 units leaves it at 0, not 4, with the other
    // sides as they were.
    selection_drag.boundminstart = point3_t{0, 0, 0};
    selection_drag.boundmaxstart = point3_t{0, 1, 1};
    selection_drag.boundcentrestart = point3_t{0, 0.5f, 0.5f};
    flat_press.startpoint = point3_t{0, 0, 0};
    point3_t p = {4, 0, 0};
    resize_bounding_box(&p, 0, 0, 24);
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
    EXPECT_POINT_EQ(currentselection->bbmax, 0, 1, 1);
}

// ---- primitives' far corner ----

TEST_F(ToolTest, the_far_corner_of_a_primitive_drag)
{
    // Each row holds the view, the shift state, whether a depth is added, the press point, the
    // pointer point and the expected far corner.
    struct row {
        const char *what;
        int view, shift, depth;
        point3_t start, p, end;
    };
    const row rows[] = {
        {"shift makes a square", 0, 1, 0, {0, 0, 0}, {3, 1, 0}, {2, 2, 0}},
        {"on the drag's side", 0, 1, 0, {0, 0, 0}, {-3, 1, 0}, {-2, 2, 0}},
        {"and a cube with depth", 0, 1, 1, {0, 0, 0}, {3, 1, 0}, {2, 2, 2}},
        {"depth from the mean size", 0, 0, 1, {0, 0, 0}, {3, 1, 0}, {3, 1, 2}},
        {"behind a start behind zero", 0, 0, 1, {0, 0, -1}, {3, 1, -1}, {3, 1, -3}},
        {"side view: depth is x", 1, 0, 1, {0, 0, 0}, {0, 2, 4}, {3, 2, 4}},
        {"plan view: square in x and z", 2, 1, 0, {1, 0, 1}, {2, 0, 4}, {3, 0, 3}},
        {"no depth, no shift: the point", 2, 0, 0, {1, 0, 1}, {2, 7, 4}, {2, 7, 4}},
    };
    // Shift sets both window axes to the mean of their sizes, each keeping its drag's sign: (3, 1)
    // gives 2 and 2, and (-3, 1) gives -2 and 2. The depth also takes the mean, away from zero on
    // the start's side, so a start at z -1 with sizes 3 and 1 ends at z -3.
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // set_new_dragend reads the shift state from flat_press, not from an argument.
        flat_press.shiftpressed = r.shift;
        set_new_dragend(r.view, &r.start, &r.p, r.depth);
        EXPECT_POINT_EQ(dragend, r.end.x, r.end.y, r.end.z);
    }
}

// ---- rotate stepping ----

TEST_F(ToolTest, a_rotate_drag_turns_in_whole_steps_of_a_degree_a_pixel)
{
    // step is the preference in degrees, dx is the drag in pixels, and degrees is the expected
    // turn.
    const struct {
        int step, dx;
        float degrees;
    } rows[] = {
        {5, 12, 10}, {5, -3, 0}, {5, -12, -10}, {5, 4, 0}, {1, 7, 7}, {0, 7, 7}, {-4, 7, 7}, {90, 200, 180},
    };
    // A pixel counts as one degree, and the total is cut toward zero to a whole number of steps.
    // With steps of 5, 12 gives 10 and -3 gives 0; with steps of 90, 200 gives 180. A step of 1 or
    // less leaves the pixel count as it is.
    for (const auto &r : rows) {
        prefs.mouse_rotate_degs = r.step;
        EXPECT_FLOAT_EQ(rotate_drag_degrees(r.dx), r.degrees) << r.step << " " << r.dx;
    }
}

TEST_F(ToolTest, a_rotate_drag_of_12_pixels_turns_10_degrees_and_of_3_back_nothing)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    model_state start = state_of_world();
    // The fixture's 5-degree step turns the 12-pixel drag below into a 10-degree turn.
    mode = MODE_ROTATE;
    // Press at the box centre's pixel (250, 100): the turn is about the press.
    drag_path(0, {{250, 100}, {256, 100}, {262, 101}});
    EXPECT_EQ(undo_label(), "rotate selected");
    EXPECT_EQ(mode, MODE_ROTATE);
    // Every corner turned by -10 degrees about z through (0.5, 0.5).
    const double a = -10 * M_PI / 180;
    // The world is compared with the start state in which only obj's items are mapped through the
    // turn, to within 1e-5.
    expect_state(state_of_world(), start,
                 mapped(start, items_of(obj, false),
                        [&](dvec p) {
                            double x = p.x - 0.5, y = p.y - 0.5;
                            return dvec{0.5 + x * std::cos(a) - y * std::sin(a),
                                        0.5 + x * std::sin(a) + y * std::cos(a), p.z};
                        }),
                 1e-5);

    // Clearing the history lets the next check tell whether the small drag records a step.
    clear_all_undos();
    model_state before = state_of_world();
    // A drag of 3 pixels back rounds to 0 degrees, so there is no step and no change.
    drag_path(0, {{250, 100}, {248, 100}, {247, 100}});
    EXPECT_EQ(undo_label(), "");
    expect_state(state_of_world(), before, {}, 0);
}

// ---- the axis lock ----

TEST_F(ToolTest, a_control_move_locks_to_the_axis_of_its_first_motion)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    // Qualifier 4 is control. Inside the box it starts a move with the axis lock armed but no axis
    // chosen yet.
    press(0, 250, 100, 1, 4);
    ASSERT_EQ(mode, MODE_SUBMOVE);
    EXPECT_EQ(selection_drag.lockaxis, 1);
    // The first motion, 10 pixels across and 2 down, picks x (lockedaxis 1).
    drag(0, 260, 102);
    EXPECT_EQ(selection_drag.lockedaxis, 1);
    // The pointer is now 40 pixels right and 80 down: only x follows, by 0.4 units, and y stays at
    // the press.
    drag(0, 290, 180);
    EXPECT_FLOAT_EQ(dragend.y, flat_press.startpoint.y);
    EXPECT_FLOAT_EQ(dragend.x, flat_press.startpoint.x + 0.4f);
    release(0, 290, 180);
    box b = bounds_of(obj);
    EXPECT_POINT_EQ(b.min, 0.4f, 0, 0);
    EXPECT_EQ(undo_label(), "move selection");

    // Equal distances decide nothing; the next motion does.
    press(0, 290, 100, 1, 4);
    // A motion of 5 pixels each way leaves lockedaxis at 0.
    drag(0, 295, 105);
    EXPECT_EQ(selection_drag.lockedaxis, 0);
    // Measured from the press, 2 pixels across and 30 down, so y wins (lockedaxis 2).
    drag(0, 292, 130);
    EXPECT_EQ(selection_drag.lockedaxis, 2);
    // The horizontal motion is dropped, and the 40 pixels down move the cube to y -0.4.
    drag(0, 350, 140);
    EXPECT_FLOAT_EQ(dragend.x, flat_press.startpoint.x);
    release(0, 350, 140);
    b = bounds_of(obj);
    EXPECT_POINT_EQ(b.min, 0.4f, -0.4f, 0);
}

// ---- what a press turns into ----

TEST_F(ToolTest, a_press_turns_the_mode_by_button_modifier_and_place)
{
    object_t *obj = make_unit_cube(world);
    enum place { INSIDE, OUTSIDE, HANDLE };
    // These are the qualifier bits as the press handler reads them.
    const int shift = 1, control = 4, alt = 8;
    // Modes appear as raw numbers: 99 rubber band, 100 to 103 sub-move, resize, rotate and
    // extrude, 105 pan, 106 zoom. The flags are the press state expected after the press.
    struct row {
        const char *what;
        int mode, button, qualifiers;
        place where;
        int mode_after;
        int multi, negate, paint, cursor_place, lock, symmetric;
        int mode_after_release = -1;  // -1: the mode of the press
    };
    const row rows[] = {
        {"move inside", 0, 1, 0, INSIDE, 100, 0, 0, 0, 0, 0, 0},
        {"move on a handle", 0, 1, 0, HANDLE, 101, 0, 0, 0, 0, 0, 0},
        {"control: locked move", 0, 1, control, INSIDE, 100, 0, 0, 0, 0, 1, 0},
        {"control on a handle: symmetric", 0, 1, control, HANDLE, 101, 0, 0, 0, 0, 0, 1},
        {"move outside", 0, 1, 0, OUTSIDE, 99, 0, 0, 0, 0, 0, 0},
        {"rotate inside", 1, 1, 0, INSIDE, 102, 0, 0, 0, 0, 0, 0},
        {"rotate on a handle turns", 1, 1, 0, HANDLE, 102, 0, 0, 0, 0, 0, 0},
        {"extrude, control: then move", 2, 1, control, INSIDE, 103, 0, 0, 0, 0, 1, 0, 0},
        {"extrude outside", 2, 1, 0, OUTSIDE, 99, 0, 0, 0, 0, 0, 0},
        {"shift adds by rubber band", 0, 1, shift, INSIDE, 99, 1, 0, 0, 0, 0, 0},
        {"shift and button 3 removes", 0, 3, shift, INSIDE, 99, 0, 1, 0, 0, 0, 0},
        {"shift and button 2 removes", 1, 2, shift, OUTSIDE, 99, 0, 1, 0, 0, 0, 0},
        {"button 2 pans", 0, 2, 0, INSIDE, 105, 0, 0, 0, 0, 0, 0},
        {"control and button 3 pans", 0, 3, control, INSIDE, 105, 0, 0, 0, 0, 0, 0},
        {"button 3 zooms", 0, 3, 0, OUTSIDE, 106, 0, 0, 0, 0, 0, 0},
        {"circle: shift and button 3 zooms", 23, 3, shift, INSIDE, 106, 0, 0, 0, 0, 0, 0},
        {"circle: shift and button 2 pans", 23, 2, shift, INSIDE, 105, 0, 0, 0, 0, 0, 0},
        {"box tool: a click makes one, then move", 28, 1, 0, INSIDE, 28, 0, 0, 0, 0, 0, 0, 0},
        {"polygon: button 2 finishes nothing, then move", 20, 2, 0, OUTSIDE, 20, 0, 0, 0, 0, 0, 0, 0},
        {"control and shift paint", 0, 1, control | shift, INSIDE, 0, 1, 0, 1, 0, 0, 0},
        {"alt places the cursor", 0, 1, alt, INSIDE, 0, 0, 0, 0, 1, 0, 0},
        {"control and alt: control wins", 0, 1, control | alt, INSIDE, 100, 0, 0, 0, 0, 1, 0},
    };
    // In the front view, (250, 100) is model (0.5, 0.5), inside the cube's box. (60, 250) is model
    // (-1.4, -1), outside it. (310, 100) is on the right side handle, which spans 306 to 316
    // beyond the edge at pixel 300.
    const int inside[2] = {250, 100}, outside[2] = {60, 250}, handle[2] = {310, 100};  // right side
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // Clears what the previous row's press and release left behind, such as the lock or paint
        // flags.
        reset_tool_state();
        select_only(obj);
        mode = r.mode;
        const int *at = r.where == INSIDE ? inside : r.where == OUTSIDE ? outside : handle;
        press(0, at[0], at[1], r.button, r.qualifiers);
        EXPECT_EQ(mode, r.mode_after);
        EXPECT_EQ(flat_press.multiselect, r.multi);
        EXPECT_EQ(flat_press.negateselect, r.negate);
        EXPECT_EQ(paint_selection.dragselect, r.paint);
        EXPECT_EQ(cursor_drag.positioncursor, r.cursor_place);
        EXPECT_EQ(selection_drag.lockaxis, r.lock);
        EXPECT_EQ(selection_drag.symetricalresize, r.symmetric);
        // Every press here stores the mode it found.
        EXPECT_EQ(flat_press.lastmode, r.mode);
        // The end of a paint selection is said on standard output.
        std::string said = stdout_of([&] { release(0, at[0], at[1], r.button); });
        EXPECT_EQ(said, r.paint ? "dragselect end\n" : "");
        // Each row's release clears the held state, whatever its press began.
        EXPECT_EQ(flat_press.down, 0);
        // The rows with an explicit 0 end in the move tool: the extrude with control, a box-tool
        // click that makes a box, and button 2 with the polygon tool.
        EXPECT_EQ(mode, r.mode_after_release < 0 ? r.mode : r.mode_after_release);
    }
}

TEST_F(ToolTest, a_second_press_while_one_button_is_held_is_ignored)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    press(0, 250, 100);
    ASSERT_EQ(mode, MODE_SUBMOVE);
    // A button 3 press outside the box while button 1 is held changes neither the mode nor the
    // recorded button.
    press(0, 60, 250, 3);
    EXPECT_EQ(mode, MODE_SUBMOVE);
    EXPECT_EQ(flat_press.press_button, 1);
    // Its release ends nothing either; the first button's does.
    drag(0, 280, 100);
    // Button 3's release leaves the press held. Only button 1's release ends it and commits the
    // 30-pixel move as 0.3 units.
    release(0, 280, 100, 3);
    EXPECT_EQ(flat_press.down, 1);
    release(0, 280, 100, 1);
    EXPECT_EQ(flat_press.down, 0);
    EXPECT_EQ(undo_label(), "move selection");
    EXPECT_POINT_EQ(bounds_of(obj).min, 0.3f, 0, 0);
}

TEST_F(ToolTest, a_release_in_another_view_commits_nothing)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    model_state before = state_of_world();
    press(0, 250, 100);
    // dragend follows the pointer in model units, so pixel 300 is x 1.0.
    drag(0, 300, 100);
    // Motion of another view during the drag belongs to no tool.
    drag(2, 10, 10);
    // dragend still holds view 0's last point.
    EXPECT_FLOAT_EQ(dragend.x, 1.0f);
    // The release in view 2 ends the drag and gives back the move tool. Nothing is recorded, and
    // the box is back at its start.
    release(2, 10, 10);
    EXPECT_EQ(flat_press.down, 0);
    EXPECT_EQ(mode, MODE_MOVE);
    EXPECT_EQ(undo_label(), "");
    expect_state(state_of_world(), before, {}, 0);
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
    EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 1);
    // A release without a press does nothing.
    release(0, 300, 100);
    EXPECT_EQ(undo_label(), "");
}

// ---- drags interrupted ----

// A tool chosen while a drag is held (by a key, a script) ends the drag
// uncommitted, its box where it was, and the chosen tool stands.
TEST_F(ToolTest, a_tool_chosen_mid_drag_ends_the_drag_and_stays_chosen)
{
    // Each chosen tool, move included, ends the drag in the same way.
    for (int chosen : {MODE_ROTATE, MODE_EXTRUDE, MODE_POLYGON, MODE_BOX, MODE_MOVE}) {
        SCOPED_TRACE(chosen);
        // Each pass makes its own cube and deletes it at the end, so the selection and the history
        // start out the same every time.
        object_t *obj = make_unit_cube(world);
        select_only(obj);
        clear_all_undos();
        model_state before = state_of_world();
        press(0, 250, 100);
        ASSERT_EQ(mode, MODE_SUBMOVE);
        drag(0, 300, 100);
        // Choosing a tool mid-drag clears the held press at once, so the motion and release after
        // it act on nothing.
        set_new_draw_mode(chosen);
        EXPECT_EQ(flat_press.down, 0);
        drag(0, 320, 110);
        release(0, 320, 110);
        EXPECT_EQ(mode, chosen);
        EXPECT_EQ(drawing_tool.drawnobject, nullptr);
        EXPECT_EQ(undo_label(), "");
        expect_state(state_of_world(), before, {}, 0);
        EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
        EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 1);
        object_delete(obj);
        // Going back to move makes the next pass press with the move tool.
        set_new_draw_mode(MODE_MOVE);
    }
}

// The selection changed under a move, resize, rotate or extrude drag (an
// undo by key, a menu, a script): the drag ends, and its release neither
// commits it to the new selection nor records an empty step that would wipe
// the redo list.
TEST_F(ToolTest, a_selection_changed_under_a_drag_ends_it_uncommitted)
{
    struct row {
        const char *what;
        int tool, x, y;  // the press
    };
    // The resize press at (311, 100) lands on the right side handle.
    const row rows[] = {
        {"move", MODE_MOVE, 250, 100},
        {"resize", MODE_MOVE, 311, 100},
        {"rotate", MODE_ROTATE, 250, 100},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        object_t *obj = make_unit_cube(world);
        object_t *other = make_unit_cube(world);
        clear_all_undos();
        clear_selection();
        // Recording the selection change before obj is selected gives UNDO a step that empties the
        // selection.
        add_undoable_change_selection("change selection");
        zv_select_object(obj);
        find_bounding_box();
        set_new_draw_mode(r.tool);
        press(0, r.x, r.y);
        // Each row's press starts a sub-drag, numbered 100 or above.
        ASSERT_GE(mode, MODE_SUBMOVE);
        drag(0, r.x + 40, r.y);
        UNDO();  // the selection goes back to nothing
        // The undo ends the drag at once.
        EXPECT_EQ(flat_press.down, 0);
        release(0, r.x + 40, r.y);
        // The redo list still holds the undone selection change, so the release added no step of
        // its own.
        ASSERT_NE(redo_records(), nullptr);
        EXPECT_STREQ(static_cast<Undoable *>(redo_records()->data)->get_name(), "change selection");
        EXPECT_POINT_EQ(bounds_of(obj).min, 0, 0, 0);
        EXPECT_POINT_EQ(bounds_of(obj).max, 1, 1, 1);
        // Another selection mid-drag is not the one the drag was aimed at.
        select_only(obj);
        press(0, r.x, r.y);
        drag(0, r.x + 40, r.y);
        // select_only replaces obj with other while the drag is held, and the release then moves
        // neither cube.
        select_only(other);
        release(0, r.x + 40, r.y);
        EXPECT_POINT_EQ(bounds_of(obj).min, 0, 0, 0);
        EXPECT_POINT_EQ(bounds_of(other).min, 0, 0, 0);
        // The drag ends in the tool it began with.
        EXPECT_EQ(mode, r.tool);
        object_delete(obj);
        object_delete(other);
    }
}

// A paint selection (control and shift) is one step of the history, taken
// at its first stroke: undo gives back the selection it started from.
TEST_F(ToolTest, a_paint_selection_is_one_undoable_step)
{
    object_t *obj = make_unit_cube(world);
    // In this select mode, paint selection picks vertices.
    selectmode = SELECT_MODE_VERTEX;
    clear_selection();
    clear_all_undos();
    const int CONTROL_SHIFT = 4 | 1;
    std::string said = stdout_of([&] {
        // A click with no motion still prints its end line.
        click(0, 200, 150, 1, CONTROL_SHIFT);
        EXPECT_EQ(undo_count, 0);  // no stroke, no step
        // The first motion repeats the press pixel, and the stroke then runs along y 0 from x 0 to
        // x 1.
        drag_path(0, {{200, 150}, {200, 150}, {250, 150}, {300, 150}}, 1, CONTROL_SHIFT);
    });
    EXPECT_EQ(said, "dragselect end\ndragselect end\n");
    EXPECT_EQ(currentselection->num_vertices, 4);
    // The whole stroke is one step, however many motions it has.
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(undo_label(), "change selection");
    // Undo restores the empty selection the stroke began from.
    UNDO();
    EXPECT_EQ(currentselection->num_vertices, 0);
    object_delete(obj);
}

// ---- drags and what they leave ----

TEST_F(ToolTest, a_move_drag_moves_the_selection_by_the_drag_and_a_click_changes_nothing)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    // From (250, 100) to (300, 80): 50 pixels right is x +0.5, and 20 pixels up is y +0.2.
    drag_path(0, {{250, 100}, {270, 90}, {300, 80}});
    EXPECT_EQ(undo_label(), "move selection");
    EXPECT_POINT_EQ(bounds_of(obj).min, 0.5f, 0.2f, 0);
    EXPECT_EQ(mode, MODE_MOVE);

    clear_all_undos();
    // A click where the last drag ended records nothing and moves nothing.
    click(0, 300, 80);
    EXPECT_EQ(undo_label(), "");
    EXPECT_POINT_EQ(bounds_of(obj).min, 0.5f, 0.2f, 0);

    // The plan view moves x and z; its window's y runs along z.
    drag_path(2, {{300, 200}, {300, 240}});
    // 40 pixels down the plan view's window is z +0.4, while x and y stay where they were.
    EXPECT_POINT_EQ(bounds_of(obj).min, 0.5f, 0.2f, 0.4f);
}

TEST_F(ToolTest, outlines_instead_of_live_redraws_leave_the_same_result)
{
    // With live manipulation off, the drag is drawn into the overlay slots.
    prefs.realtime_manipulation = 0;
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    press(0, 250, 100);
    // The press outlines the selection box with a stippled box.
    EXPECT_EQ(overlay_get(OVERLAY_SLOT_SELECTION).kind, OVERLAY_BOX_STIPPLE);
    drag(0, 300, 100);
    EXPECT_EQ(overlay_get(OVERLAY_SLOT_LINE).kind, OVERLAY_LINE);
    // After 50 pixels to the right, the outline's corner a is at x 0.5; the motion also draws a
    // line in its own slot.
    EXPECT_POINT_EQ(overlay_get(OVERLAY_SLOT_SELECTION).a, 0.5f, 0, 0);
    release(0, 300, 100);
    // The release empties every slot and commits the same move a live drag would.
    for (int slot = 0; slot < OVERLAY_SLOTS; slot++)
        EXPECT_EQ(overlay_get(slot).kind, OVERLAY_NONE) << slot;
    EXPECT_POINT_EQ(bounds_of(obj).min, 0.5f, 0, 0);
}

TEST_F(ToolTest, a_handle_drag_resizes_the_selection)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    // The right side handle of the front view, a unit further right.
    drag_path(0, {{310, 100}, {360, 100}, {410, 100}});
    // 100 pixels to the right move the right side from x 1 to x 2.
    EXPECT_EQ(undo_label(), "size selection");
    box b = bounds_of(obj);
    EXPECT_POINT_EQ(b.min, 0, 0, 0);
    EXPECT_POINT_EQ(b.max, 2, 1, 1);
    // With control, about the centre.
    drag_path(0, {{410, 100}, {460, 100}}, 1, 4);
    // Control makes the resize symmetric: 50 pixels, or 0.5 units, move the right side to 2.5 and
    // the left side to -0.5. The box now ends at pixel 400, so 410 is on its handle.
    b = bounds_of(obj);
    EXPECT_POINT_EQ(b.min, -0.5f, 0, 0);
    EXPECT_POINT_EQ(b.max, 2.5f, 1, 1);
}

TEST_F(ToolTest, an_extrude_drag_extrudes_from_press_to_release_and_leaves_the_move_tool)
{
    object_t *quad = make_quad(world);
    // The quad's first surface is the one that is selected and extruded.
    surface_t *face = static_cast<surface_t *>(quad->surfaces->data);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({face}); });
    mode = MODE_EXTRUDE;
    // From (0.5, 0.5) to (0.7, 1): the copy of the quad goes by (0.2, 0.5).
    drag_path(0, {{250, 100}, {260, 80}, {270, 50}});
    EXPECT_EQ(undo_label(), "extrude");
    // The quad, four walls and the moved cap make 6 surfaces. The drag lies in z 0, so the box
    // grows to the far corner (1.2, 1.5, 0).
    EXPECT_EQ(quad->numsurf, 6);
    box b = bounds_of(quad);
    EXPECT_POINT_EQ(b.min, 0, 0, 0);
    EXPECT_POINT_EQ(b.max, 1.2f, 1.5f, 0);
    // Without drawmode_preserve, the tool hands back move.
    EXPECT_EQ(mode, MODE_MOVE);
    // Released where it began: nothing to extrude.
    clear_all_undos();
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({face}); });
    mode = MODE_EXTRUDE;
    click(0, 250, 100);
    EXPECT_EQ(undo_label(), "");
    // The surface count is still 6 from the first extrude.
    EXPECT_EQ(quad->numsurf, 6);
    // Keeping the tool keeps extruding.
    drawmode_preserve = 1;
    mode = MODE_EXTRUDE;
    drag_path(0, {{250, 100}, {260, 100}});
    EXPECT_EQ(undo_label(), "extrude");
    // With drawmode_preserve set, the tool stays extrude after the step.
    EXPECT_EQ(mode, MODE_EXTRUDE);
    EXPECT_TREE_VALID(world);
}

TEST_F(ToolTest, an_extrude_drag_pulls_the_selected_surface_out_by_the_drag)
{
    object_t *quad = make_quad(world);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({static_cast<surface_t *>(quad->surfaces->data)}); });
    mode = MODE_EXTRUDE;
    // The plan view looks down on the quad: dragging down its window pulls
    // along z.
    drag_path(2, {{250, 150}, {250, 180}});
    EXPECT_EQ(undo_label(), "extrude");
    EXPECT_EQ(quad->numsurf, 6);  // the quad, four walls and the moved cap
    // The quad's four corners plus their four copies make 8.
    EXPECT_EQ(quad->numvert, 8);
    box b = bounds_of(quad);
    // 30 pixels down the plan view is z 0.3, so the cap sits at that height.
    EXPECT_NEAR(b.max.z, 0.3, 1e-5);
    EXPECT_EQ(mode, MODE_MOVE);
    EXPECT_TREE_VALID(world);
}

TEST_F(ToolTest, pan_and_zoom_drags_move_the_view_and_give_the_tool_back)
{
    mode = MODE_BOX;
    // Button 2 in the side view pans: 50 pixels right and 20 up.
    drag_path(1, {{100, 100}, {130, 90}, {150, 80}}, 2);
    EXPECT_FLOAT_EQ(v(1).pan[2], 50);  // the side view's window x is z
    // The 20 pixels up give a y pan of -20.
    EXPECT_FLOAT_EQ(v(1).pan[1], -20);
    EXPECT_EQ(mode, MODE_BOX);
    // The pan, made with the box tool chosen, made no box.
    EXPECT_TRUE(world->kids == nullptr);

    prefs.zoom_accelerated = 1;
    prefs.independent_scaling = 1;
    // Button 3 zooms. With acceleration, each pixel up multiplies the scale by the factor, so 3
    // pixels give 100 times the factor cubed. While scaling is independent, only view 0 changes.
    drag_path(0, {{100, 100}, {100, 97}}, 3);
    EXPECT_NEAR(v(0).scale, 100 * std::pow(prefs.zoom_accelerated_factor, 3), 1e-3);
    EXPECT_FLOAT_EQ(v(2).scale, 100);
    // Without independent scaling the other flat views follow at the end.
    prefs.independent_scaling = 0;
    drag_path(0, {{100, 100}, {100, 98}}, 3);
    // After this zoom, both other flat views take view 0's scale.
    EXPECT_FLOAT_EQ(v(2).scale, v(0).scale);
    EXPECT_FLOAT_EQ(v(1).scale, v(0).scale);
    EXPECT_EQ(mode, MODE_BOX);
}

TEST_F(ToolTest, alt_drags_the_3d_cursor_and_leaves_the_tool_alone)
{
    mode = MODE_ROTATE;
    // An alt press at the origin pixel moves the 3D cursor, not the selection, whatever the tool.
    press(0, 200, 150, 1, 8);
    drag(0, 250, 100);
    // The cursor follows motion: pixel (250, 100) is (0.5, 0.5, 0).
    EXPECT_POINT_EQ(cursor, 0.5f, 0.5f, 0);
    release(0, 300, 50);
    // The release sets the cursor at its pixel, (300, 50) being (1, 1, 0), and clears the cursor
    // drag.
    EXPECT_POINT_EQ(cursor, 1, 1, 0);
    EXPECT_EQ(cursor_drag.positioncursor, 0);
    EXPECT_EQ(mode, MODE_ROTATE);
    // The cursor is the depth of later points: a plan-view press lands on y 1.
    press(2, 200, 150);
    EXPECT_FLOAT_EQ(flat_press.startpoint.y, 1);
    release(2, 200, 150);
}

TEST_F(ToolTest, primitive_drags_add_one_step_each_and_hand_over_to_move)
{
    // Each row holds the tool, the undo label, the object's name, the pixel path, the shift
    // qualifier and the expected bounds.
    struct row {
        int mode;
        const char *label, *name;
        std::vector<std::pair<int, int>> path;
        int shift;
        point3_t min, max;
    };
    // Front view pixels: (200, 150) is the origin, 100 pixels a unit.
    const row rows[] = {
        {MODE_BOX, "add box", "box", {{200, 150}, {300, 50}}, 0, {0, 0, 0}, {1, 1, 1}},
        {MODE_RECT, "add rect", "rect", {{200, 150}, {500, 50}}, 1, {0, 0, 0}, {2, 2, 0}},
        {MODE_SPHERE, "add sphere", "sphere", {{200, 150}, {400, -50}}, 0, {0, 0, 0}, {2, 2, 2}},
        {MODE_CYLINDER, "add cylinder", "cylinder", {{200, 150}, {300, 50}}, 0, {0, 0, 0}, {1, 1, 1}},
        {MODE_DISK, "add disk", "disk", {{200, 150}, {400, 50}}, 0, {0, 0, 0}, {2, 1, 0}},
        {MODE_CIRCLE, "add ellipse", "ellipse", {{200, 150}, {400, 50}}, 0, {0, 0, 0}, {2, 1, 0}},
        {MODE_MESH, "add mesh", "mesh", {{100, 150}, {200, 50}}, 0, {-1, 0, 0}, {0, 1, 0}},
    };
    // The box row drags to model (1, 1) and takes depth 1, the mean of its sizes. The rect row's
    // (3, 1) under shift becomes the square (2, 2) with no depth. The mesh row runs from (-1, 0)
    // to (0, 1).
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        mode = r.mode;
        // The shift field is passed as qualifier bit 1.
        drag_path(0, r.path, 1, r.shift);
        EXPECT_EQ(undo_label(), r.label);
        // With drawmode_preserve off, each primitive here hands over to move.
        EXPECT_EQ(mode, MODE_MOVE);
        // get_current_object gives the object the drag just made.
        object_t *made = get_current_object();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->parent, world);
        EXPECT_STREQ(made->name, r.name);
        box b = bounds_of(made);
        EXPECT_NEAR(b.min.x, r.min.x, 1e-5);
        EXPECT_NEAR(b.min.y, r.min.y, 1e-5);
        EXPECT_NEAR(b.min.z, r.min.z, 1e-5);
        EXPECT_NEAR(b.max.x, r.max.x, 1e-5);
        EXPECT_NEAR(b.max.y, r.max.y, 1e-5);
        EXPECT_NEAR(b.max.z, r.max.z, 1e-5);
    }
    EXPECT_TREE_VALID(world);
}

TEST_F(ToolTest, a_click_with_a_primitive_tool_makes_it_at_its_default_size_there)
{
    drawmode_preserve = 1;
    mode = MODE_BOX;
    // Pixel (300, 50) is model (1, 1). The box made at its default size is centred there and has
    // some width.
    click(0, 300, 50);
    EXPECT_EQ(undo_label(), "add box");
    EXPECT_EQ(mode, MODE_BOX);  // kept
    object_t *made = get_current_object();
    ASSERT_NE(made, nullptr);
    box b = bounds_of(made);
    EXPECT_NEAR((b.min.x + b.max.x) / 2, 1, 1e-5);
    EXPECT_NEAR((b.min.y + b.max.y) / 2, 1, 1e-5);
    EXPECT_GT(b.max.x - b.min.x, 0);
}

TEST_F(ToolTest, the_light_tool_adds_a_light_where_it_is_released)
{
    mode = MODE_LIGHT;
    // The press is at (0.2, 0) and the release at (0.5, 0.5); the light goes to the release.
    press(0, 220, 150);
    release(0, 250, 100);
    EXPECT_EQ(undo_label(), "add light");
    object_t *light = get_current_object();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->type, OBJECT_LIGHT);
    EXPECT_POINT_EQ(light->loc, 0.5f, 0.5f, 0);
    // The new light is at the head of the lights list.
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->data, light);
    EXPECT_EQ(mode, MODE_MOVE);
}

TEST_F(ToolTest, three_clicks_and_button_2_make_a_polygon_in_one_step)
{
    mode = MODE_POLYGON;
    // The first vertex is at (0, 0).
    click(0, 200, 150);
    // Motion with no button held draws the rubber line from the last vertex to the pointer, (240,
    // 120) being (0.4, 0.3).
    drag(0, 240, 120);
    EXPECT_EQ(drawing_tool.lastlinedrawn, 1);
    EXPECT_POINT_EQ(drawing_tool.lastlineend, 0.4f, 0.3f, 0);
    click(0, 300, 150);
    click(0, 300, 50);
    ASSERT_NE(drawing_tool.drawnobject, nullptr);
    // Three clicks give three vertices, held in drawing_tool and not yet in the world.
    EXPECT_EQ(drawing_tool.drawnobject->numvert, 3);
    EXPECT_EQ(world->kids, nullptr);
    // Button 2 finishes the polygon, and its place adds no vertex.
    click(0, 250, 100, 2);

    // The whole polygon is one undo step.
    EXPECT_EQ(undo_label(), "add object");
    ASSERT_NE(world->kids, nullptr);
    object_t *poly = static_cast<object_t *>(world->kids->data);
    EXPECT_STREQ(poly->name, "poly");
    ASSERT_EQ(poly->numsurf, 1);
    surface_t *s = static_cast<surface_t *>(poly->surfaces->data);
    EXPECT_EQ(surface_get_type(s), SURFACE_POLYGON);
    std::vector<vertex_t *> ring = corner_vertices(s);
    ASSERT_EQ(ring.size(), 3u);
    // Index 1 holds the second click's point, model (1, 0, 0).
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(ring[1]), 1, 0, 0);
    EXPECT_EQ(mode, MODE_MOVE);
    EXPECT_EQ(drawing_tool.drawnobject, nullptr);
    EXPECT_TREE_VALID(world);
}

TEST_F(ToolTest, a_second_click_on_the_last_vertex_finishes_the_polygon)
{
    mode = MODE_POLYGON;
    click(0, 200, 150);
    click(0, 300, 150);
    click(0, 300, 50);
    // Clicking again on the last vertex's pixel finishes the polygon and adds no fourth vertex.
    click(0, 300, 50);
    EXPECT_EQ(undo_label(), "add object");
    object_t *poly = get_current_object();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->numvert, 3);
}

TEST_F(ToolTest, the_line_tools_name_and_type_what_they_draw)
{
    const struct {
        int mode;
        const char *name;
        int type;
    } rows[] = {{MODE_LINE, "line", SURFACE_LINE}, {MODE_POLYLINE, "closedline", SURFACE_CLOSED_LINE}};
    // Keeps the tool between rows and after each shape.
    drawmode_preserve = 1;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        mode = r.mode;
        click(0, 200, 150);
        click(0, 300, 150);
        // Button 3 finishes a line or polyline at the last vertex.
        click(0, 300, 150, 3);
        EXPECT_EQ(mode, r.mode);  // kept
        object_t *made = get_current_object();
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->name, r.name);
        // The polyline tool makes "closedline", whose surface is a closed line.
        EXPECT_EQ(surface_get_type(static_cast<surface_t *>(made->surfaces->data)), r.type);
    }
}

TEST_F(ToolTest, button_2_before_any_vertex_records_nothing_and_gives_the_move_tool)
{
    mode = MODE_POLYGON;
    // Button 2 before any vertex records nothing and gives the move tool back.
    click(0, 200, 150, 2);
    EXPECT_EQ(undo_label(), "");
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(mode, MODE_MOVE);
}

}  // namespace
