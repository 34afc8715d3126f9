// The 3D viewer: the camera's matrix steps, turns and moves, spin and walk
// mode with the record each leaves, centring, the location and direction as
// text, the flight, the 3D mouse with its chords, and the timer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/object.h"
#include "core/selection.h"
#include "ops/scale.h"
#include "ops/transform.h"
#include "tk/tcl_interp.h"
#include "tool_fixture.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_flight.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/window.h"

namespace {

void expect_matrix_near(const float *m, const float *want, float tolerance = 1e-6f)
{
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(m[i], want[i], tolerance) << "element " << i;
}

class ViewerTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        saved_spin = backuppersonspin;
        saved_walk = backuppersonwalk;
        saved_spin_set = backuppersonspinset;
        saved_walk_set = backuppersonwalkset;
        backuppersonspinset = backuppersonwalkset = 0;
        person.walk = 0;
        person.move = 0.2f;
        person.move_angle = 5;
        person_reset();
        person_walk_vehicle = 0;
        view3d_drag = {};
        walk_speeds = {};
    }
    void TearDown() override
    {
        backuppersonspin = saved_spin;
        backuppersonwalk = saved_walk;
        backuppersonspinset = saved_spin_set;
        backuppersonwalkset = saved_walk_set;
        ToolTest::TearDown();
    }

  private:
    Person_t saved_spin{}, saved_walk{};
    int saved_spin_set = 0, saved_walk_set = 0;
};

// ---- matrices ----

TEST(Matrix4, rotation_matches_the_axis_angle_of_glrotate)
{
    float m[16];
    matrix4_set_rotation(90, 0, 0, 2, m);  // the axis need not be unit
    const float quarter_about_z[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expect_matrix_near(m, quarter_about_z);
    matrix4_set_rotation(90, 1, 0, 0, m);
    const float quarter_about_x[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    expect_matrix_near(m, quarter_about_x);
    // An axis too short for a direction is no turn at all.
    matrix4_set_rotation(90, 0, 0.00005f, 0, m);
    float identity[16];
    matrix4_set_identity(identity);
    expect_matrix_near(m, identity, 0);
}

TEST(Matrix4, products_transposes_and_copies)
{
    float a[16], b[16], ab[16], ba[16], t[16];
    matrix4_set_rotation(30, 0, 1, 0, a);
    matrix4_set_rotation(-30, 0, 1, 0, b);
    matrix4_multiply(ab, a, b);
    float identity[16];
    matrix4_set_identity(identity);
    expect_matrix_near(ab, identity);
    // A rotation's transpose is its inverse; the product may overwrite an
    // argument.
    matrix4_transpose(t, a);
    expect_matrix_near(t, b);
    matrix4_copy(ba, b);
    matrix4_multiply(ba, ba, a);
    expect_matrix_near(ba, identity);
    // Column-major: a translation in elements 12-14 moves a point.
    float move[16], turn[16], both[16];
    matrix4_set_identity(move);
    move[12] = 5;
    matrix4_set_rotation(90, 0, 0, 1, turn);
    matrix4_multiply(both, move, turn);  // turn first, then move
    EXPECT_NEAR(both[12], 5, 1e-6);
    EXPECT_NEAR(both[1], 1, 1e-6);  // x turns onto y
}

TEST(Matrix4, direction_rows_and_the_directions_that_have_no_side)
{
    float m[16];
    point3_t ahead = {0, 0, -3};
    ASSERT_EQ(matrix4_set_direction(m, &ahead), 1);
    const float looking_down_z[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    expect_matrix_near(m, looking_down_z);

    float before[16];
    matrix4_copy(before, m);
    const point3_t refused[] = {{0, 0, 0}, {0, 2, 0}, {0, -1, 0}, {NAN, 0, 1}, {INFINITY, 0, 0}};
    for (const point3_t &d : refused) {
        EXPECT_EQ(matrix4_set_direction(m, &d), 0);
        expect_matrix_near(m, before, 0);
    }
}

TEST(Matrix4, levelling_keeps_the_heading_without_pitch_or_roll)
{
    float m[16];
    matrix4_set_rotation(20, 1, 0, 0, m);  // pitched
    matrix4_level(m);
    EXPECT_FLOAT_EQ(m[5], 1);
    EXPECT_FLOAT_EQ(m[1], 0);
    EXPECT_FLOAT_EQ(m[6], 0);
    EXPECT_FLOAT_EQ(m[9], 0);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2]), 1,
                    1e-6);
}

// ---- the record ----

TEST_F(ViewerTest, the_start_view_is_tilted_until_a_reset)
{
    const Person_t fresh = {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}, {15, 0, 0}, {0, 0, 0}, 1, 0.2f, 5, 0, {0, 0, 0}, {0}};
    person = fresh;
    EXPECT_FLOAT_EQ(person.rot.x, 15);
    person_reset();
    EXPECT_FLOAT_EQ(person.rot.x, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    EXPECT_POINT_EQ(person.dir, 0, 0, -1);
    EXPECT_FLOAT_EQ(person.matrix[5], 1);  // up is +y
}

TEST_F(ViewerTest, turns_and_steps_of_the_walking_viewer)
{
    struct row {
        const char *what;
        void (*act)(Person_t *);
        point3_t dir, location;
    };
    const float s = std::sin(M_PI / 6), c = std::cos(M_PI / 6);
    const row rows[] = {
        {"left", [](Person_t *p) { person_turn_left(p, 30); }, {-s, 0, -c}, {0, 0, 5}},
        {"right", [](Person_t *p) { person_turn_right(p, 30); }, {s, 0, -c}, {0, 0, 5}},
        {"up", [](Person_t *p) { person_turn_up(p, 30); }, {0, s, -c}, {0, 0, 5}},
        {"down", [](Person_t *p) { person_turn_down(p, 30); }, {0, -s, -c}, {0, 0, 5}},
        {"forward", [](Person_t *p) { person_move_forward(p, 2); }, {0, 0, -1}, {0, 0, 3}},
        {"back", [](Person_t *p) { person_move_back(p, 2); }, {0, 0, -1}, {0, 0, 7}},
        {"left step", [](Person_t *p) { person_move_left(p, 2); }, {0, 0, -1}, {-2, 0, 5}},
        {"right step", [](Person_t *p) { person_move_right(p, 2); }, {0, 0, -1}, {2, 0, 5}},
        {"up step", [](Person_t *p) { person_move_up(p, 2); }, {0, 0, -1}, {0, 2, 5}},
        {"down step", [](Person_t *p) { person_move_down(p, 2); }, {0, 0, -1}, {0, -2, 5}},
        // Turn left, then step forward: along the new heading.
        {"turn and go",
         [](Person_t *p) {
             person_turn_left(p, 90);
             person_move_forward(p, 1);
         },
         {-1, 0, 0},
         {-1, 0, 5}},
        // Pitch, then yaw: the yaw is about the world's vertical, so the
        // view stays pitched by the same angle.
        {"pitch then yaw",
         [](Person_t *p) {
             person_turn_up(p, 30);
             person_turn_right(p, 90);
         },
         {c, s, 0},
         {0, 0, 5}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        person_reset();
        r.act(&person);
        EXPECT_NEAR(person.dir.x, r.dir.x, 1e-5);
        EXPECT_NEAR(person.dir.y, r.dir.y, 1e-5);
        EXPECT_NEAR(person.dir.z, r.dir.z, 1e-5);
        EXPECT_NEAR(person.location.x, r.location.x, 1e-5);
        EXPECT_NEAR(person.location.y, r.location.y, 1e-5);
        EXPECT_NEAR(person.location.z, r.location.z, 1e-5);
    }
}

TEST_F(ViewerTest, person_level_takes_out_pitch_and_keeps_a_unit_heading)
{
    person_turn_right(&person, 45);
    person_turn_up(&person, 40);
    viewer_level();
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(person.dir.x, h, 1e-5);
    EXPECT_NEAR(person.dir.y, 0, 1e-6);
    EXPECT_NEAR(person.dir.z, -h, 1e-5);
    EXPECT_NEAR(person.matrix[5], 1, 1e-6);
    // Looking straight down has no heading to keep: nothing changes.
    const float down[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    matrix4_copy(person.matrix, down);
    person_set_direction_from_matrix(&person);
    viewer_level();
    EXPECT_POINT_EQ(person.dir, 0, -1, 0);
    expect_matrix_near(person.matrix, down, 0);
}

TEST_F(ViewerTest, a_direction_without_a_side_leaves_the_camera_as_it_was)
{
    person_turn_left(&person, 10);
    point3_t before = person.dir;
    float matrix[16];
    matrix4_copy(matrix, person.matrix);
    for (point3_t d : {point3_t{0, 0, 0}, point3_t{0, 5, 0}, point3_t{0, -1, 0}}) {
        person_set_direction(&person, &d);
        EXPECT_POINT_EQ(person.dir, before.x, before.y, before.z);
        expect_matrix_near(person.matrix, matrix, 0);
    }
}

TEST_F(ViewerTest, spin_and_walk_each_come_back_as_they_were_left)
{
    person.rot = point3_t{12, 34, 0};
    person.scale = 2;
    person_set_walk();
    EXPECT_EQ(person.walk, 1);
    EXPECT_EQ(person_walk_vehicle, 1);
    // The first walk starts from a reset.
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    EXPECT_FLOAT_EQ(person.scale, 1);
    for (int i = 0; i < 3; i++)
        viewer_move_forward(1);
    person_turn_left(&person, 20);
    point3_t walked = person.location, heading = person.dir;

    person_set_spin();
    EXPECT_EQ(person.walk, 0);
    EXPECT_EQ(person_walk_vehicle, 0);
    EXPECT_POINT_EQ(person.rot, 12, 34, 0);
    EXPECT_FLOAT_EQ(person.scale, 2);

    person_set_walk();
    EXPECT_POINT_EQ(person.location, walked.x, walked.y, walked.z);
    EXPECT_POINT_EQ(person.dir, heading.x, heading.y, heading.z);
    EXPECT_POINT_EQ(person.location, 0, 0, 2);

    // Asking for the mode it is in only says so.
    headless_clear();
    person_set_walk();
    EXPECT_POINT_EQ(person.location, 0, 0, 2);
    EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{"walk mode"});
}

// ---- centring ----

TEST_F(ViewerTest, centring_on_the_origin_the_cursor_and_the_selection)
{
    person.origin = point3_t{3, 3, 3};
    person.offset = point3_t{1, 1, 1};
    set_3d_view_origin();
    EXPECT_POINT_EQ(person.origin, 0, 0, 0);
    EXPECT_POINT_EQ(person.offset, 0, 0, 0);
    cursor = point3_t{1, -2, 4};
    person.offset = point3_t{1, 1, 1};
    set_3d_view_cursor();
    EXPECT_POINT_EQ(person.origin, 1, -2, 4);
    EXPECT_POINT_EQ(person.offset, 0, 0, 0);

    // Nothing selected: nothing changes.
    set_3d_view_selection();
    EXPECT_POINT_EQ(person.origin, 1, -2, 4);

    // A box of size 2 about the origin.
    object_t *cube = make_unit_cube(world);
    object_scale(cube, 2, 2, 2);
    const point3_t back = {-1, -1, -1};
    translate_object(cube, &back);
    select_only(cube);
    set_3d_view_selection();
    EXPECT_POINT_EQ(person.origin, 0, 0, 0);

    // Walking, the eye backs off until the box's sphere fills the view:
    // sqrt(3) / tan(25 degrees).
    prefs.fov = 50;
    person.walk = 1;
    set_3d_view_selection();
    EXPECT_NEAR(person.location.z, std::sqrt(3.0) / std::tan(25 * M_PI / 180), 1e-4);
    EXPECT_NEAR(person.location.z, 3.714, 1e-3);
    EXPECT_NEAR(person.location.x, 0, 1e-6);

    // The narrowest field, 1 degree, has a half of half a degree, not of
    // none, which would put the eye at infinity.
    prefs.fov = 1;
    set_3d_view_selection();
    EXPECT_NEAR(person.location.z, std::sqrt(3.0) / std::tan(0.5 * M_PI / 180), 1e-1);
}

// Spinning, centring on the selection moves the turning point to its
// centre and drops the pan; the zoom, the turn and the eye stay, for a big
// selection away from the origin as for a small one.
TEST_F(ViewerTest, centring_a_spinning_view_on_the_selection_turns_about_its_centre_at_its_zoom)
{
    object_t *tall = make_unit_cube(world);
    object_scale(tall, 4, 52, 20);
    const point3_t away = {-9, -27, -8.5f};
    translate_object(tall, &away);
    struct selection_case {
        const char *what;
        float shrink;
    } cases[] = {{"a big box away from the origin", 1}, {"the same box shrunk to a speck", 0.01f}};
    for (const selection_case &c : cases) {
        SCOPED_TRACE(c.what);
        object_scale(tall, c.shrink, c.shrink, c.shrink);
        select_only(tall);
        const box b = bounds_of(tall);
        const point3_t centre = {(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2};
        person.scale = 2.5f;
        person.rot = point3_t{30, -40, 0};
        person.offset = point3_t{1, 2, 3};
        set_3d_view_selection();
        EXPECT_NEAR(person.origin.x, centre.x, 1e-4);
        EXPECT_NEAR(person.origin.y, centre.y, 1e-4);
        EXPECT_NEAR(person.origin.z, centre.z, 1e-4);
        EXPECT_POINT_EQ(person.offset, 0, 0, 0);
        EXPECT_FLOAT_EQ(person.scale, 2.5f);
        EXPECT_POINT_EQ(person.rot, 30, -40, 0);
        EXPECT_POINT_EQ(person.location, 0, 0, 5);
        EXPECT_POINT_EQ(person.dir, 0, 0, -1);
    }
}

// Reset views gives the camera as a reset leaves it, in either mode: no
// tilt, the start zoom, the eye at the init3d settings looking down -z,
// however big the model is.
TEST_F(ViewerTest, reset_views_levels_the_camera_at_the_start_zoom_whatever_the_model)
{
    object_t *big = make_unit_cube(world);
    object_scale(big, 40, 40, 40);
    const point3_t back = {-20, -20, -20};
    translate_object(big, &back);
    prefs.init3d_x = 1;
    prefs.init3d_y = 2;
    prefs.init3d_z = 30;
    for (int walk : {0, 1}) {
        SCOPED_TRACE(walk ? "walking" : "spinning");
        person.walk = walk;
        person.rot = point3_t{15, 20, 0};
        person.scale = 3;
        person.origin = point3_t{4, 4, 4};
        person.offset = point3_t{1, 1, 1};
        person_turn_down(&person, 30);
        viewer_move_forward(7);
        reset_views();
        EXPECT_EQ(person.walk, walk);
        EXPECT_POINT_EQ(person.rot, 0, 0, 0);
        EXPECT_FLOAT_EQ(person.scale, 1);
        EXPECT_POINT_EQ(person.origin, 0, 0, 0);
        EXPECT_POINT_EQ(person.offset, 0, 0, 0);
        EXPECT_POINT_EQ(person.location, 1, 2, 30);
        EXPECT_POINT_EQ(person.dir, 0, 0, -1);
        EXPECT_FLOAT_EQ(person.matrix[5], 1);  // up is +y
    }
}

// ---- location and direction as text ----

TEST_F(ViewerTest, location_and_direction_read_back_as_they_were_set)
{
    EXPECT_STREQ(person_get_loc_dir_string(), "0.000000 0.000000 5.000000  0.000000 0.000000 -1.000000");
    person_set_loc_dir_string("1 2 3  0 0 -1");
    EXPECT_STREQ(person_get_loc_dir_string(), "1.000000 2.000000 3.000000  0.000000 0.000000 -1.000000");
    // What is read back sets the same camera again.
    person_turn_left(&person, 33);
    person_turn_up(&person, 12);
    std::string text = person_get_loc_dir_string();
    point3_t location = person.location, dir = person.dir;
    person_reset();
    person_set_loc_dir_string(text.c_str());
    EXPECT_NEAR(person.dir.x, dir.x, 1e-5);
    EXPECT_NEAR(person.dir.y, dir.y, 1e-5);
    EXPECT_NEAR(person.dir.z, dir.z, 1e-5);
    EXPECT_POINT_EQ(person.location, location.x, location.y, location.z);
    EXPECT_EQ(person_get_loc_dir_string(), text);
}

TEST_F(ViewerTest, a_location_text_that_is_not_six_numbers_changes_nothing)
{
    person_set_loc_dir_string("1 2 3  1 0 0");
    const char *const refused[] = {"1 2 3", "", "a b c d e f", "1 2 3 4 5 nan", "1 2 inf 0 0 -1"};
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        std::string said = stdout_of([&] { person_set_loc_dir_string(text); });
        EXPECT_EQ(said, std::string("invalid loc_dir string in person_set_loc_dir_string (got '") + text +
                            "', want 6 floats)\n");
        EXPECT_POINT_EQ(person.location, 1, 2, 3);
        EXPECT_POINT_EQ(person.dir, 1, 0, 0);
    }
}

// ---- the flight ----

TEST_F(ViewerTest, a_flight_of_4_steps_takes_6_frames_in_equal_steps)
{
    const point3_t to = {0, 0, 0}, ahead = {0, 0, -1};
    viewer_flyto_start(4, &to, &ahead);
    ASSERT_EQ(flight.viewer_flying, 1);
    std::vector<float> z_after_frame;
    int frames = 0;
    std::string said = stdout_of([&] {
        while (viewer_fly_frame()) {
            frames++;
            z_after_frame.push_back(person.location.z);
        }
    });
    frames++;  // the last frame ends the flight
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(z_after_frame, (std::vector<float>{5, 4, 3, 2, 1}));
    EXPECT_POINT_EQ(person.location, 0, 0, 0);
    EXPECT_NE(said.find("dest DIR 0.000000 0.000000 -1.000000\n"), std::string::npos);
}

TEST_F(ViewerTest, the_direction_turns_step_by_step_and_reaches_the_target_before_the_place)
{
    const point3_t to = {4, 0, 5}, right = {1, 0, 0};
    viewer_flyto_start(2, &to, &right);
    std::vector<point3_t> dirs;
    stdout_of([&] {
        while (viewer_fly_tick())
            dirs.push_back(person.dir);
    });
    ASSERT_EQ(dirs.size(), 3u);
    const float h = std::sqrt(0.5f);
    EXPECT_POINT_EQ(dirs[0], 0, 0, -1);
    EXPECT_NEAR(dirs[1].x, h, 1e-6);
    EXPECT_NEAR(dirs[1].z, -h, 1e-6);
    EXPECT_NEAR(dirs[2].x, 1, 1e-6);
    EXPECT_POINT_EQ(person.location, 4, 0, 5);
}

// The command flies the whole way before it returns: a script that asks
// where the viewer is next finds it at the end, the direction too.
TEST_F(ViewerTest, a_flight_is_over_when_its_command_returns)
{
    std::string said = stdout_of([] { person_flyto(4, 0, 0, 0, 1, 0, 0); });
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 0);
    EXPECT_NEAR(person.dir.x, 1, 1e-6);
    EXPECT_NEAR(person.dir.z, 0, 1e-6);
    // A line per step of the direction: the 4 steps and the one that
    // reaches the target.
    size_t new_dirs = 0;
    for (size_t at = said.find("NEW DIR"); at != std::string::npos; at = said.find("NEW DIR", at + 1))
        new_dirs++;
    EXPECT_EQ(new_dirs, 5u);
}

TEST_F(ViewerTest, flights_that_go_nowhere_or_at_once)
{
    // A target direction whose dot product with the present one is past 1
    // has no angle: no flight.
    const point3_t there = {0, 0, 0};
    person_flyto(4, there.x, there.y, there.z, 0, 0, -2);
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    // No steps: there at once, with no division by zero.
    person_flyto(0, 1, 2, 3, 1, 0, 0);
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_POINT_EQ(person.location, 1, 2, 3);
    EXPECT_POINT_EQ(person.dir, 1, 0, 0);
    person_flyto(-5, 0, 0, 5, 1, 0, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    // The same direction again still flies, though for this one its product
    // with itself rounds past 1.
    person_reset();
    const point3_t slightly_off = {0.0174417812f, 0.0348995104f, -0.99923867f};
    person_set_direction(&person, &slightly_off);
    const point3_t same = person.dir;
    ASSERT_GT(same.x * same.x + same.y * same.y + same.z * same.z, 1.0f);
    stdout_of([&] { person_flyto(2, 0, 0, 0, same.x, same.y, same.z); });
    EXPECT_FLOAT_EQ(flight.fly_dir_vector_angle, 0);
    EXPECT_NEAR(person.location.z, 0, 1e-6);
}

// A place or direction that is not a finite number flies nowhere and says
// so.
TEST_F(ViewerTest, a_flight_to_a_place_that_is_not_a_number_is_refused)
{
    for (float bad : {INFINITY, -INFINITY, NAN}) {
        headless_clear();
        person_flyto(3, 0, bad, 0, 0, 0, -1);
        person_flyto(3, 0, 0, 0, 0, 0, bad);
        EXPECT_EQ(texts_of("display_message").size(), 2u);
    }
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    EXPECT_POINT_EQ(person.dir, 0, 0, -1);
}

// The most steps the command's number holds still fly towards the target,
// in steps too small to see.
TEST_F(ViewerTest, a_flight_of_the_most_steps_an_int_holds_heads_for_its_target)
{
    const point3_t to = {0, 0, 0}, ahead = {0, 0, -1};
    viewer_flyto_start(INT_MAX, &to, &ahead);
    EXPECT_EQ(flight.viewer_flying, 1);
    EXPECT_LT(flight.fly_step_move.z, 0);
    EXPECT_GT(flight.fly_step_move.z, -1e-8);
    flight.viewer_flying = 0;
}

// What comes after a flight starts from where it ended: the walk record
// that a switch to spinning keeps, a reset, a place gone to.
TEST_F(ViewerTest, switching_going_or_resetting_after_a_flight_starts_from_its_end)
{
    person_set_walk();
    stdout_of([] { person_flyto(4, 0, 0, -10, 1, 0, 0); });
    person_set_spin();
    EXPECT_POINT_EQ(person.location, 0, 0, 5);  // the spin record as it was left
    person_set_walk();
    EXPECT_POINT_EQ(person.location, 0, 0, -10);
    EXPECT_NEAR(person.dir.x, 1, 1e-6);
    stdout_of([] { person_flyto(2, 3, 0, -10, 1, 0, 0); });
    EXPECT_POINT_EQ(person.location, 3, 0, -10);
    person_reset();
    EXPECT_POINT_EQ(person.location, 0, 0, 5);
    EXPECT_POINT_EQ(person.dir, 0, 0, -1);
    stdout_of([] { person_set_loc_dir_string("1 2 3  0 0 -1"); });
    EXPECT_POINT_EQ(person.location, 1, 2, 3);
}

// ---- the 3D mouse ----

TEST_F(ViewerTest, dragging_spins_pans_and_zooms_the_model)
{
    prefs.zoom_accelerated = 0;
    prefs.zoom_factor_3d = 2;
    handle_mouse_down_3d(100, 100, 1, 0, 10);
    handle_mouse_move_3d(110, 95, 11);
    handle_mouse_move_3d(130, 90, 12);
    EXPECT_FLOAT_EQ(person.rot.x, -10);
    EXPECT_FLOAT_EQ(person.rot.y, 30);
    handle_mouse_up_3d(130, 90, 1, 99);
    EXPECT_POINT_EQ(person.rotinc, 0, 0, 0);  // released after a rest

    handle_mouse_down_3d(100, 100, 2, 0, 20);
    handle_mouse_move_3d(150, 80, 21);
    EXPECT_FLOAT_EQ(person.offset.x, -0.5f);
    EXPECT_FLOAT_EQ(person.offset.y, -0.2f);
    handle_mouse_up_3d(150, 80, 2, 22);

    handle_mouse_down_3d(100, 100, 3, 0, 30);
    handle_mouse_move_3d(100, 90, 31);
    EXPECT_FLOAT_EQ(person.scale, 2);
    handle_mouse_move_3d(100, 95, 32);
    EXPECT_FLOAT_EQ(person.scale, 1);
    handle_mouse_up_3d(100, 95, 3, 33);
    // Control with button 3 pans instead.
    handle_mouse_down_3d(100, 100, 3, 4, 40);
    handle_mouse_move_3d(100, 110, 41);
    EXPECT_FLOAT_EQ(person.scale, 1);
    EXPECT_FLOAT_EQ(person.offset.y, -0.1f);
    handle_mouse_up_3d(100, 110, 3, 42);
}

TEST_F(ViewerTest, a_spin_released_while_moving_keeps_turning_on_the_timer)
{
    handle_mouse_down_3d(100, 100, 1, 0, 10);
    handle_mouse_move_3d(104, 101, 11);
    handle_mouse_move_3d(110, 103, 12);
    handle_mouse_up_3d(110, 103, 1, 12);  // the last motion's time stamp
    EXPECT_POINT_EQ(person.rotinc, -2, -6, 0);
    float rx = person.rot.x, ry = person.rot.y;
    timer_func();
    timer_func();
    EXPECT_FLOAT_EQ(person.rot.x, rx + 4);
    EXPECT_FLOAT_EQ(person.rot.y, ry + 12);
    // The next press stops it.
    handle_mouse_down_3d(0, 0, 1, 0, 20);
    EXPECT_POINT_EQ(person.rotinc, 0, 0, 0);
    handle_mouse_up_3d(0, 0, 1, 21);
}

TEST_F(ViewerTest, control_with_button_1_selects_and_never_spins)
{
    handle_mouse_down_3d(100, 100, 1, 4, 10);
    EXPECT_EQ(view3d_drag.selecting3d, 1);
    handle_mouse_move_3d(160, 130, 11);
    EXPECT_POINT_EQ(person.rot, 0, 0, 0);
    EXPECT_EQ(overlay_get(OVERLAY_SLOT_SHAPE).kind, OVERLAY_PIXEL_RECT);
    EXPECT_EQ(overlay_get(OVERLAY_SLOT_SHAPE).w, 60);
    handle_mouse_up_3d(160, 130, 1, 12);
    EXPECT_EQ(view3d_drag.selecting3d, 0);
    EXPECT_EQ(overlay_get(OVERLAY_SLOT_SHAPE).kind, OVERLAY_NONE);
    EXPECT_POINT_EQ(person.rotinc, 0, 0, 0);
    // Shift with button 2 or 3 selects too.
    handle_mouse_down_3d(100, 100, 3, 1, 20);
    EXPECT_EQ(view3d_drag.selecting3d, 1);
    handle_mouse_up_3d(100, 100, 3, 21);
}

TEST_F(ViewerTest, walking_by_mouse_sets_speeds_that_the_timer_applies)
{
    person.walk = 1;
    prefs.walk_move_speed = 0.01;
    prefs.walk_turn_speed = 0.1;
    handle_mouse_down_3d(100, 100, 1, 0, 1);
    handle_mouse_move_3d(100, 50, 2);  // 50 pixels up: forward
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_forward, 0.5f);
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_turn, 0);
    timer_func();
    EXPECT_NEAR(person.location.z, 5 - 0.05, 1e-6);
    handle_mouse_up_3d(100, 50, 1, 2);  // with the last motion's time stamp
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_forward, 0);
    EXPECT_POINT_EQ(person.rotinc, 0, 0, 0);  // walking does not coast
    timer_func();
    EXPECT_NEAR(person.location.z, 5 - 0.05, 1e-6);

    // Button 2 lifts and slides; a speed that is not a number stops.
    handle_mouse_down_3d(100, 100, 2, 0, 4);
    handle_mouse_move_3d(80, 90, 5);
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_up, 0.1f);
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_left, 0.2f);
    prefs.walk_move_speed = NAN;
    handle_mouse_move_3d(70, 90, 6);
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_up, 0);
    EXPECT_FLOAT_EQ(walk_speeds.walkvel_left, 0);
    handle_mouse_up_3d(70, 90, 2, 7);
}

TEST_F(ViewerTest, chorded_buttons_leave_the_saved_settings_as_they_were)
{
    prefs.antialias_3d = 1;
    prefs.wireframe_move = 1;
    prefs.view3dmode = 0;
    prefs.view3dtextures = 1;
    // Each order of presses and releases of two or three buttons.
    const std::vector<std::vector<int>> orders = {
        {1, 3, -1, -3}, {1, 3, -3, -1}, {2, 1, -2, -1}, {1, 2, -1, -2}, {3, 1, 2, -2, -3, -1}, {1, -1},
    };
    for (const auto &order : orders) {
        int t = 0;
        for (int b : order) {
            if (b > 0) {
                handle_mouse_down_3d(50, 50, b, 0, ++t);
                EXPECT_EQ(prefs.antialias_3d, 0);
                EXPECT_EQ(prefs.view3dmode, 1);
                EXPECT_EQ(prefs.view3dtextures, 0);
            } else {
                handle_mouse_up_3d(50, 50, -b, ++t);
            }
        }
        EXPECT_EQ(prefs.antialias_3d, 1);
        EXPECT_EQ(prefs.view3dmode, 0);
        EXPECT_EQ(prefs.view3dtextures, 1);
    }
    // A chord with a selecting button ends the same way.
    handle_mouse_down_3d(50, 50, 1, 0, 100);
    handle_mouse_down_3d(50, 50, 3, 1, 101);
    handle_mouse_up_3d(50, 50, 1, 102);
    handle_mouse_up_3d(50, 50, 3, 103);
    EXPECT_EQ(prefs.antialias_3d, 1);
    EXPECT_EQ(prefs.view3dmode, 0);
}

// A coasting spin left on for hours: the angles stay within a turn, so each
// tick still turns the model by its step instead of freezing once a float
// can no longer hold the step.
TEST_F(ViewerTest, a_coasting_spin_keeps_turning_by_its_step_however_long_it_runs)
{
    person.rot = point3_t{16777216.0f, -16777216.0f, 0};  // where a step of 1 is lost
    person.rotinc = point3_t{-1, 3, 0};
    timer_func();
    const float x1 = person.rot.x, y1 = person.rot.y;
    timer_func();
    EXPECT_NEAR(person.rot.x - x1, 1, 1e-3);
    EXPECT_NEAR(person.rot.y - y1, -3, 1e-3);
    for (int i = 0; i < 100000; i++)
        timer_func();
    EXPECT_LT(std::fabs(person.rot.x), 720);
    EXPECT_LT(std::fabs(person.rot.y), 720);
    // 100002 steps of 1 degree from 16777216, which is 46603 turns and 136
    // degrees.
    EXPECT_NEAR(std::fmod(person.rot.x + 3600, 360.0f), std::fmod(136.0f + 100002.0f, 360.0f), 1e-2);
}

// ---- the timer ----

// The timers need an interpreter's event loop; the scripts' procedures are
// not needed.
class ViewerTimerTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        saved = interp;
        interp = Tcl_CreateInterp();
        view3d_timer.timerid = nullptr;
    }
    void TearDown() override
    {
        timer_off();
        Tcl_DeleteInterp(interp);
        interp = saved;
        ViewerTest::TearDown();
    }
    Tcl_Interp *saved = nullptr;
};

TEST_F(ViewerTimerTest, one_timer_at_a_time_while_the_pointer_is_in_the_3d_view)
{
    prefs.allow_3d_spin = 1;
    person.rotinc = point3_t{0, -1, 0};
    handle_enter_3d();
    void *first = view3d_timer.timerid;
    ASSERT_NE(first, nullptr);
    handle_enter_3d();  // a second Enter starts no second chain
    EXPECT_EQ(view3d_timer.timerid, first);
    for (int i = 0; i < 3; i++)
        Tcl_DoOneEvent(TCL_TIMER_EVENTS);
    EXPECT_FLOAT_EQ(person.rot.y, 3);
    EXPECT_NE(view3d_timer.timerid, nullptr);  // re-armed
    handle_leave_3d();
    EXPECT_EQ(view3d_timer.timerid, nullptr);
    while (Tcl_DoOneEvent(TCL_TIMER_EVENTS | TCL_DONT_WAIT)) {
    }
    EXPECT_FLOAT_EQ(person.rot.y, 3);

    // Not allowed: no timer, so no coasting and no mouse walking.
    prefs.allow_3d_spin = 0;
    handle_enter_3d();
    EXPECT_EQ(view3d_timer.timerid, nullptr);
}

// No event is handled during a flight, and none is left for the loop: the
// flight is over and no timer of it is pending.
TEST_F(ViewerTimerTest, a_flight_leaves_nothing_for_the_event_loop)
{
    prefs.allow_3d_spin = 0;  // no spin timer either
    stdout_of([&] { person_flyto(3, 0, 0, 1, 0, 0, -1); });
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 1);
    EXPECT_EQ(Tcl_DoOneEvent(TCL_TIMER_EVENTS | TCL_DONT_WAIT), 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 1);
}

}  // namespace
