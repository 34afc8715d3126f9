// The mouse tools on real views: their outlines stay on screen through
// redraws and leave nothing behind, the polygon being drawn shows in every
// frame, and a rubber band or a click picks what it covers.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "support/tool_state.h"
#include "view/ui/tool_overlay.h"
#include "view/ui/tools.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/zoom.h"

namespace {

class ToolDisplayTest : public DisplayTest {
  protected:
    void SetUp() override
    {
        // The callback's registration stays for the run: made before the
        // fixture counts the blocks the test leaves behind.
        watch_selection_under_drags();
        DisplayTest::SetUp();
        if (!ready)
            return;
        start_tools_afresh(MODE_MOVE);
        prefs.col_line = 0xffff00;
    }
    void TearDown() override
    {
        if (ready) {
            cancel_mouse_drag();
            cancel_draw_object();
            overlay_forget_all();
            mode = MODE_MOVE;
        }
        DisplayTest::TearDown();
    }
};

TEST_F(ToolDisplayTest, an_outline_stays_through_redraws_and_goes_with_the_release)
{
    add_box(mats.red);
    clear_selection();
    view_pixels still = draw(0);
    handle_mouse_down(0, 20, 20, 1, 0);
    handle_mouse_move(0, 60, 50);
    handle_mouse_move(0, 80, 60);
    view_pixels dragging = read_view(0);
    EXPECT_GT(dragging.differences(still), 40) << "the rubber band is on screen";
    // A frame in the middle of the drag (an expose, a redraw request) draws
    // the outline again where it was.
    EXPECT_EQ(draw(0).differences(dragging), 0);
    handle_mouse_move(0, 90, 70);
    handle_mouse_up(0, 90, 70, 1);
    EXPECT_EQ(read_view(0).differences(still), 0) << "nothing of the outline is left";
}

TEST_F(ToolDisplayTest, the_polygon_being_drawn_shows_in_every_frame)
{
    mode = MODE_POLYGON;
    cursor = point3_t{0, 0, 0};  // the depth of points the mouse gives
    const point3_t a = {-0.6f, 0.4f, 0}, b = {0.5f, 0.4f, 0};
    int ax, ay, bx, by;
    pixel_of(a, 0, &ax, &ay);
    pixel_of(b, 0, &bx, &by);
    for (auto [x, y] : {std::pair<int, int>{ax, ay}, {bx, by}}) {
        handle_mouse_down(0, x, y, 1, 0);
        handle_mouse_up(0, x, y, 1);
    }
    ASSERT_NE(drawing_tool.drawnobject, nullptr);
    view_pixels pic = draw(0);
    EXPECT_TRUE(colour_near(pic, (ax + bx) / 2, ay, 1, rgb_of(prefs.col_line))) << "the edge drawn so far";
    // The plan view sees it edge on, as a line along x.
    int px, py;
    pixel_of(point3_t{0, 0.4f, 0}, 2, &px, &py);
    EXPECT_TRUE(colour_near(draw(2), px, py, 1, rgb_of(prefs.col_line)));
    set_new_draw_mode(MODE_MOVE);
    EXPECT_FALSE(colour_near(draw(0), (ax + bx) / 2, ay, 1, rgb_of(prefs.col_line))) << "dropped with the tool";
}

TEST_F(ToolDisplayTest, a_rubber_band_picks_what_it_covers_and_a_click_the_nearest)
{
    object_t *left = add_surface_object({{-0.9f, -0.2f, 0}, {-0.5f, -0.2f, 0}, {-0.5f, 0.2f, 0}}, mats.green);
    object_t *right = add_surface_object({{0.5f, -0.2f, 0}, {0.9f, -0.2f, 0}, {0.9f, 0.2f, 0}}, mats.blue);
    draw(0);
    // A band over the left one only.
    int x0, y0, x1, y1;
    pixel_of(point3_t{-1, 0.3f, 0}, 0, &x0, &y0);
    pixel_of(point3_t{-0.3f, -0.3f, 0}, 0, &x1, &y1);
    handle_mouse_down(0, x0, y0, 1, 0);
    handle_mouse_move(0, x1, y1);
    handle_mouse_up(0, x1, y1, 1);
    EXPECT_TRUE(left->flags & OBJECT_SELECTED);
    EXPECT_FALSE(right->flags & OBJECT_SELECTED);
    // Shift and a band over both adds the right one.
    pixel_of(point3_t{1, 0.3f, 0}, 0, &x1, &y1);
    handle_mouse_down(0, x0, y0, 1, 1);
    handle_mouse_move(0, x1, y1 + 30);
    handle_mouse_up(0, x1, y1 + 30, 1);
    EXPECT_TRUE(left->flags & OBJECT_SELECTED);
    EXPECT_TRUE(right->flags & OBJECT_SELECTED);
    // A click off the selection's box picks the nearest thing there.
    clear_selection();
    find_bounding_box();
    int cx, cy;
    pixel_of(point3_t{0.75f, -0.1f, 0}, 0, &cx, &cy);
    handle_mouse_down(0, cx, cy, 1, 0);
    handle_mouse_up(0, cx, cy, 1);
    EXPECT_FALSE(left->flags & OBJECT_SELECTED);
    EXPECT_TRUE(right->flags & OBJECT_SELECTED);
    EXPECT_EQ(mode, MODE_MOVE);
}

// A pick range of 0 pixels still picks at the pixel clicked, never the
// whole view: a click beside the box selects nothing, in a flat view and in
// the 3D view.
TEST_F(ToolDisplayTest, a_click_with_no_pick_range_picks_only_where_it_is)
{
    prefs.pick_pixel_range = 0;
    prefs.vert_size = 0;
    object_t *box = add_box(mats.red);
    for (int select_mode : {SELECT_MODE_OBJECT, SELECT_MODE_VERTEX}) {
        SCOPED_TRACE(select_mode);
        selectmode = select_mode;
        clear_selection();
        find_bounding_box();
        draw(0);
        handle_mouse_down(0, 8, 8, 1, 0);
        handle_mouse_up(0, 8, 8, 1);
        EXPECT_EQ(currentselection->num_objects + currentselection->num_vertices, 0);
        EXPECT_FALSE(box->flags & OBJECT_SELECTED);
        draw(3);
        handle_mouse_down_3d(8, 8, 1, 4, 1);
        handle_mouse_up_3d(8, 8, 1, 2);
        EXPECT_EQ(currentselection->num_objects + currentselection->num_vertices, 0);
    }
}

// The view panned (or zoomed, or its window resized) while a rubber band is
// dragged: the band selects what its outline covers, from the model point
// of the press to the pointer.
TEST_F(ToolDisplayTest, a_rubber_band_keeps_its_first_corner_on_the_model_when_the_view_pans)
{
    object_t *left = add_surface_object({{-0.9f, -0.2f, 0}, {-0.5f, -0.2f, 0}, {-0.5f, 0.2f, 0}}, mats.green);
    object_t *right = add_surface_object({{0.5f, -0.2f, 0}, {0.9f, -0.2f, 0}, {0.9f, 0.2f, 0}}, mats.blue);
    clear_selection();
    find_bounding_box();
    draw(0);
    int x0, y0, far_left, unused;
    pixel_of(point3_t{0.3f, 0.3f, 0}, 0, &x0, &y0);
    pixel_of(point3_t{-1.0f, 0.3f, 0}, 0, &far_left, &unused);
    handle_mouse_down(0, x0, y0, 1, 0);
    handle_mouse_move(0, x0 + 10, y0 + 10);
    move_view(0, (float)(x0 - far_left), 0);  // the press's model point now where x = -1 was
    int x1, y1;
    pixel_of(point3_t{1.0f, -0.3f, 0}, 0, &x1, &y1);
    handle_mouse_move(0, x1, y1);
    handle_mouse_up(0, x1, y1, 1);
    EXPECT_FALSE(left->flags & OBJECT_SELECTED);
    EXPECT_TRUE(right->flags & OBJECT_SELECTED);
}

}  // namespace
