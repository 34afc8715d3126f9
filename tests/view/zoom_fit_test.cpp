// Zooming, panning, centring and fitting the views.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/bounds.h"
#include "core/object.h"
#include "core/selection_bounds.h"
#include "view/ui/fit.h"
#include "view/frame/renderer.h"
#include "view_fixture.h"

namespace {

// The model point at the centre of a flat view's window.
point3_t centre_point(int view)
{
    // Asks mouse_to_point for the model point under the window's middle pixel; in the fixture's
    // 400 x 300 windows that is pixel 200, 150.
    point3_t p;
    mouse_to_point(window_geom[view].width / 2, window_geom[view].height / 2, view, &p);
    return p;
}

// Builds a one-vertex polygon object and hangs it under world so that fitting and selection, which
// walk world, can find it; the object is returned so a caller can add more vertices, as the z-line
// test does.
object_t *add_vertex_object(const point3_t &p)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_new_vertex(obj, &p);
    object_add_child(world, obj);
    return obj;
}

}  // namespace

// Each step multiplies the scale by 1.01, so 3 steps take 100 to about 103.03 and -3 steps bring
// it back. The non-zero pan shows that the zoom holds the model point at the window centre fixed
// rather than the origin.
TEST_F(ViewTest, zoomview_steps_by_the_accelerated_factor_about_the_window_centre)
{
    v(0).pan[0] = 40;
    v(0).pan[1] = -25;
    point3_t before = centre_point(0);
    zoom_view(0, 3);
    EXPECT_NEAR(v(0).scale, 100 * std::pow(1.01, 3), 1e-3);
    point3_t after = centre_point(0);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    zoom_view(0, -3);
    EXPECT_NEAR(v(0).scale, 100, 1e-3);
    EXPECT_FLOAT_EQ(v(1).scale, 100);  // other views keep theirs
}

// In spin mode (walk 0) the 3D view's zoom changes the camera scale: 1 * 1.01^2 = 1.0201. While
// walking, the same call leaves that scale as it is and shows no message.
TEST_F(ViewTest, zoomview_in_the_3d_view_zooms_the_camera_in_spin_mode_only)
{
    person.walk = 0;
    person.scale = 1;
    zoom_view(3, 2);
    EXPECT_NEAR(person.scale, 1.0201, 1e-5);
    person.walk = 1;
    headless_clear();
    zoom_view(3, 5);
    EXPECT_NEAR(person.scale, 1.0201, 1e-5);
    EXPECT_TRUE(headless_calls_named("display_message").empty());
}

// Views outside 0..3 each give exactly one message containing "no view", and no flat view's scale
// moves.
TEST_F(ViewTest, zoomview_refuses_a_view_that_does_not_exist)
{
    for (int view : {-1, 4, 99}) {
        headless_clear();
        zoom_view(view, 1);
        ASSERT_EQ(texts_of("display_message").size(), 1u) << view;
        EXPECT_NE(texts_of("display_message")[0].find("no view"), std::string::npos);
    }
    for (int view = 0; view < 3; view++)
        EXPECT_FLOAT_EQ(v(view).scale, 100);
}

// Scales are not reset between rounds, so every round starts from whatever earlier factors and
// huge counts left behind, and the scale must still stay finite, positive and within
// ZOOM_SCALE_MIN..ZOOM_SCALE_MAX. A zero or NaN factor given straight to scale_win_nr or
// scale_win2_nr must leave view 1 at 100.
TEST_F(ViewTest, no_zoom_makes_a_scale_that_is_not_a_finite_positive_number)
{
    const double factors[] = {1e30, 1e-30, 0, -2, NAN, INFINITY};
    for (double f : factors) {
        prefs.zoom_accelerated_factor = f;
        for (int n : {1000000, -1000000, 7}) {
            zoom_view(0, n);
            zoom_view(3, n);
            ASSERT_TRUE(std::isfinite(v(0).scale) && v(0).scale > 0) << f << " " << n;
            ASSERT_TRUE(std::isfinite(v(0).pan[0]) && std::isfinite(v(0).pan[1])) << f << " " << n;
            ASSERT_TRUE(std::isfinite(person.scale) && person.scale > 0) << f << " " << n;
            EXPECT_LE(v(0).scale, ZOOM_SCALE_MAX);
            EXPECT_GE(v(0).scale, ZOOM_SCALE_MIN);
        }
    }
    scale_win_nr(1, 0);
    scale_win2_nr(1, 0);
    scale_win_nr(1, NAN);
    EXPECT_FLOAT_EQ(v(1).scale, 100);
}

// A factor just above 1 keeps even a capped result well inside float range, so the expected value
// shows that the count was cut to ZOOM_STEPS_MAX in either direction. -ZOOM_STEPS_MAX - 1 checks
// the value just past the cap.
TEST_F(ViewTest, zoomview_caps_its_repeat_count)
{
    prefs.zoom_accelerated_factor = 1.000001;
    // The ends of the int range too: INT_MIN has no positive int.
    for (int n : {2000000000, INT_MAX, -2000000000, INT_MIN, -ZOOM_STEPS_MAX - 1}) {
        v(0).scale = 100;
        zoom_view(0, n);
        EXPECT_NEAR(v(0).scale, 100 * std::pow(1.000001, n > 0 ? ZOOM_STEPS_MAX : -ZOOM_STEPS_MAX), 1e-2) << n;
    }
}

// The keys multiply or divide by 1.5. With independent scaling, zoom_out_win(-1) divides all
// three: 150 goes to 100 and 100 goes to 66.6667. With it off, a key on view 2 still changes all
// three: 66.6667 * 1.5 = 100 for views 0 and 1, and 100 * 1.5 = 150 for view 2.
TEST_F(ViewTest, zoom_keys_act_on_one_view_or_all_three)
{
    prefs.independent_scaling = 1;
    zoom_in_win(2);
    EXPECT_FLOAT_EQ(v(2).scale, 150);
    EXPECT_FLOAT_EQ(v(0).scale, 100);
    EXPECT_FLOAT_EQ(v(1).scale, 100);
    zoom_out_win(-1);  // the pointer in no view: all three
    EXPECT_FLOAT_EQ(v(2).scale, 100);
    EXPECT_NEAR(v(0).scale, 66.6667, 1e-3);
    prefs.independent_scaling = 0;
    zoom_in_win(2);
    for (int view = 0; view < 3; view++)
        EXPECT_NEAR(v(view).scale, view == 2 ? 150 : 100, 1e-3) << view;
    zoom_in();
    zoom_out();
    EXPECT_NEAR(v(1).scale, 100, 1e-3);
}

TEST_F(ViewTest, panning_moves_the_shown_axes_and_reset_brings_every_view_back)
{
    // The side view shows z across and y down, so a pan of 5, -7 lands in pan[2] and pan[1].
    move_view(1, 5, -7);
    EXPECT_FLOAT_EQ(v(1).pan[2], 5);
    EXPECT_FLOAT_EQ(v(1).pan[1], -7);
    EXPECT_FLOAT_EQ(v(1).pan[0], 0);
    v(0).scale = 33;
    person.scale = 4;
    person.rot = point3_t{15, 20, 0};
    v(2).pan[1] = 9;
    // Syncing copies view 0's scale to the other views and leaves their pans as they are.
    zv_sync_zoom(0);
    EXPECT_FLOAT_EQ(v(1).scale, 33);
    EXPECT_FLOAT_EQ(v(1).pan[2], 5);  // pans stay
    headless_clear();
    // A reset puts all four views back to initscale with zero pans, and puts the camera back at
    // 0,0,5 looking down -z.
    reset_views();
    for (int view = 0; view < 4; view++)
        EXPECT_FLOAT_EQ(v(view).scale, initscale);
    for (int view = 0; view < 3; view++)
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(v(view).pan[k], 0);
    EXPECT_FLOAT_EQ(person.scale, 1);
    EXPECT_POINT_EQ(person.rot, 0, 0, 0);  // the start-up tilt holds only until a reset
    EXPECT_POINT_EQ(person.offset, 0, 0, 0);
    EXPECT_POINT_EQ(person.origin, 0, 0, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    EXPECT_POINT_EQ(person.dir, 0, 0, -1);
    EXPECT_FALSE(headless_calls_named("redraw_all").empty());
}

// At scale 100 a size of 2 x 1 covers 200 x 100 pixels, giving 400/200 = 2 and 300/100 = 3; the
// smaller one, 2, is the factor. The plan view shows x across and z down: its only z extent, 0.5,
// covers 50 pixels, so 300/50 = 6. No extent on either shown axis, or a window with no size, gives
// -1.
TEST_F(ViewTest, the_fit_factor_makes_a_box_fill_the_window)
{
    const struct {
        int view;
        point3_t size;
        float factor;
    } cases[] = {
        {0, {2, 1, 9}, 2},       // 200 x 100 pixels in 400 x 300: width limits
        {0, {1, 2, 0}, 1.5f},    // height limits
        {1, {0, 1, 8}, 0.5f},    // the side view shows z and y
        {2, {0, 5, 0}, -1},      // no extent in x or z
        {0, {0, 0, 3}, -1},
        {2, {0, 0, 0.5f}, 6},    // only one extent
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(calc_fit_scale(c.view, &c.size), c.factor) << c.view;
    window_geom[0].width = window_geom[0].height = 0;
    point3_t size = {1, 1, 1};
    EXPECT_FLOAT_EQ(calc_fit_scale(0, &size), -1);  // a window without size
}

// An empty world, or one holding a single vertex, has no extent, so fitting moves nothing and
// shows no message.
TEST_F(ViewTest, fitting_an_empty_model_or_one_vertex_changes_nothing)
{
    for (int vertices = 0; vertices < 2; vertices++) {
        if (vertices)
            add_vertex_object(point3_t{3, 2, 1});
        headless_clear();
        fit_all();
        for (int view = 0; view < 3; view++) {
            EXPECT_FLOAT_EQ(v(view).scale, 100);
            EXPECT_FLOAT_EQ(v(view).pan[0], 0);
        }
        EXPECT_TRUE(headless_calls_named("display_message").empty());
    }
}

// The line has no x or y extent, so the front view keeps 100. In the side view 4 units at 100
// cover 400 pixels; 400/400 = 1, and the 0.8 margin gives 80. In the plan view 300/400 = 0.75, and
// with the margin that is 60.
TEST_F(ViewTest, fitting_a_line_along_z_fits_the_side_and_plan_views_and_centres_all)
{
    object_t *line = add_vertex_object(point3_t{1, 1, -2});
    point3_t far = {1, 1, 2};
    object_add_new_vertex(line, &far);
    fit_all();
    EXPECT_FLOAT_EQ(v(0).scale, 100);
    // 4 units fill 400 pixels across in the side view, 300 down in the plan.
    EXPECT_NEAR(v(1).scale, 100 * 1.0 * 0.8, 1e-3);
    EXPECT_NEAR(v(2).scale, 100 * 0.75 * 0.8, 1e-3);
    point3_t centre = {1, 1, 0};
    for (int view = 0; view < 3; view++) {
        int x = 0, y = 0;
        point2xy(&centre, &x, &y, view);
        EXPECT_EQ(x, 200) << view;
        EXPECT_EQ(y, 150) << view;
    }
    EXPECT_EQ(texts_of("display_message").back(), "viewing entire model");
}

// The visibility table shows only the 3D view for "xyz", so fitting leaves view 0 alone. Once the
// side view is shown, view 0's scale changes as well.
TEST_F(ViewTest, fitting_the_model_needs_the_flat_views_on_screen)
{
    make_unit_cube(world);
    show("xyz");
    fit_all();
    EXPECT_FLOAT_EQ(v(0).scale, 100);
    show("zy");
    fit_all();
    EXPECT_NE(v(0).scale, 100);
}

TEST_F(ViewTest, fitting_the_selection)
{
    object_t *cube = make_unit_cube(world);
    headless_clear();
    fit_selected(0);
    EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{"fit selection: nothing is selected"});

    // One vertex has no extent: the view is only centred, without a word.
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(static_cast<vertex_t *>(list_last_item(cube->vertices))); });
    headless_clear();
    fit_selected(0);
    EXPECT_FLOAT_EQ(v(0).scale, 100);
    int x = 0, y = 0;
    point2xy(&currentselection->centre, &x, &y, 0);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    EXPECT_TRUE(texts_of("display_message").empty());

    // The whole cube in the plan view; without independent scaling every
    // flat view takes the plan's factor but only the plan view is panned.
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    // The unit cube in the plan view covers 100 pixels, so the factor is 300/100 = 3; with the 0.8
    // margin every flat view ends at 240. The side view's pan of 11 must survive, because only the
    // plan view is panned.
    prefs.independent_scaling = 0;
    v(1).pan[2] = 11;
    fit_selected(2);
    for (int view = 0; view < 3; view++)
        EXPECT_NEAR(v(view).scale, 300 * 0.8, 1e-3) << view;
    EXPECT_FLOAT_EQ(v(1).pan[2], 11);
    point2xy(&currentselection->centre, &x, &y, 2);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(texts_of("display_message").back(), "viewing selection");

    // With independent scaling, each flat view is fitted on its own. A unit cube is limited by the
    // 300-pixel height in every view, so all three reach 240 again, including view 1 from 50.
    prefs.independent_scaling = 1;
    v(1).scale = 50;
    fit_selected_all();
    for (int view = 0; view < 3; view++)
        EXPECT_NEAR(v(view).scale, 300 * 0.8, 1e-2) << view;
}

TEST_F(ViewTest, centring_on_the_selection_pans_the_flat_views_and_turns_the_camera_to_it)
{
    object_t *cube = make_unit_cube(world);
    // This shift moves the unit cube's centre from 0.5, 0.5, 0.5 to 4.5, -1.5, 6.5, which becomes
    // the camera origin in spin mode.
    point3_t shift = {4, -2, 6};
    for (listitem *l = cube->vertices; l; l = l->next) {
        vertex_t *vx = static_cast<vertex_t *>(l->data);
        vx->x += shift.x, vx->y += shift.y, vx->z += shift.z;
    }
    goto_selected_all();  // nothing selected: nothing moves
    EXPECT_FLOAT_EQ(v(0).pan[0], 0);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    person.walk = 0;
    goto_selected_all();
    for (int view = 0; view < 3; view++) {
        int x = 0, y = 0;
        point2xy(&currentselection->centre, &x, &y, view);
        EXPECT_EQ(x, 200) << view;
        EXPECT_EQ(y, 150) << view;
    }
    EXPECT_POINT_EQ(person.origin, 4.5f, -1.5f, 6.5f);
}

TEST_F(ViewTest, a_walking_viewer_backs_away_until_the_selection_fits)
{
    object_t *cube = make_unit_cube(world);
    for (listitem *l = cube->vertices; l; l = l->next) {
        vertex_t *vx = static_cast<vertex_t *>(l->data);
        // Maps the cube to -1..1, whose corners lie sqrt(3) from its centre.
        vx->x = vx->x * 2 - 1, vx->y = vx->y * 2 - 1, vx->z = vx->z * 2 - 1;
    }
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    person_reset();
    person.walk = 1;
    prefs.fov = 50;
    set_3d_view_selection();
    // A 50-degree field has a 25-degree half-angle, so the viewer backs off to sqrt(3) / tan 25
    // degrees, about 3.714.
    EXPECT_NEAR(person.location.z, std::sqrt(3.0) / std::tan(25 * M_PI / 180), 1e-4);
}

TEST_F(ViewTest, clearing_the_selection_is_one_undo_step_and_redraws)
{
    object_t *cube = make_unit_cube(world);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    headless_clear();
    clear_selection_refresh();
    EXPECT_TRUE(nothing_is_selected());
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    EXPECT_EQ(undo_label(), "clear selection");
    EXPECT_FALSE(headless_calls_named("redraw_all").empty());
    EXPECT_FALSE(headless_calls_named("sync_ui").empty());
}

// The field divides the horizontal value by the aspect and keeps whole tenths: 50 / 1.5 gives
// 33.3, and 50 / 1000 gives 0.1. A fov of 0 or -40 yields 1, and 500 yields 179.
TEST_F(ViewTest, the_3d_view_uses_a_vertical_field_in_whole_tenths)
{
    const struct {
        int fov;
        double aspect, fovy;
    } cases[] = {
        {50, 1.5, 33.3}, {50, 1, 50}, {0, 1, 1}, {-40, 1, 1}, {500, 1, 179}, {50, 1000, 0.1},
    };
    for (const auto &c : cases) {
        prefs.fov = c.fov;
        EXPECT_NEAR(view3d_fovy(c.aspect), c.fovy, 1e-9) << c.fov << " " << c.aspect;
    }
}
