// The keys of the views: the letter and special-key tables of the flat views
// and of the 3D view, the modifiers that turn them off, and the keypress
// command's answer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/command_result.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "shell/commands.h"
#include "tool_fixture.h"
#include "view/frame/background.h"
#include "view/ui/keys.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_flight.h"
#include "view/ui/viewer_mouse.h"

namespace {

// Bit values of the qualifiers argument, combined with |, as in CONTROL | SHIFT.
const int SHIFT = 1, CONTROL = 4, ALT = 8;

class KeysTest : public ToolTest {
protected:
    // The walk table's steps rely on move 0.2 and move_angle 5. independent_scaling is 1 so a zoom
    // changes only the view the key went to, unless a test turns it off.
    void SetUp() override
    {
        ToolTest::SetUp();
        person_reset();
        person.walk = 0;
        person.move = 0.2f;
        person.move_angle = 5;
        prefs.independent_scaling = 1;
    }
    void TearDown() override
    {
        // The command result is cleared so an answer from one test is never read by the next.
        command_result_clear();
        ToolTest::TearDown();
    }

    // The keypress command as the scripts send it; its answer.
    static std::string keypress(int view, const char *key, int qualifiers)
    {
        // Builds the four words the command expects (its name, the view, the key and the
        // qualifiers) as text. A null answer comes back as an empty string.
        std::string view_word = std::to_string(view), qual_word = std::to_string(qualifiers);
        char *argv[] = {const_cast<char *>("keypress"), const_cast<char *>(view_word.c_str()),
                        const_cast<char *>(key), const_cast<char *>(qual_word.c_str())};
        do_command(4, argv);
        const char *answer = command_result_get();
        return answer ? answer : "";
    }
};

// Rows run in order on view 1 and the state carries over, so the second "g" and "w" turn back what
// the first did. "z" leaves view 1 at scale 150 and "x" then brings it to 100. Every handled key
// must also cause a sync_ui call.
TEST_F(KeysTest, letters_of_the_flat_views)
{
    struct row {
        const char *key;
        std::function<bool()> done;
        const char *message;  // null: no message expected
    };
    const row rows[] = {
        {"m", [] { return mode == MODE_MOVE; }, "move/resize"},
        {"r", [] { return mode == MODE_ROTATE; }, "rotate"},
        {"e", [] { return mode == MODE_EXTRUDE; }, "drag selection in orth window to extrude"},
        {"M", [] { return mode == MODE_MOVE; }, "move/resize"},
        {"o", [] { return selectmode == SELECT_MODE_OBJECT; }, nullptr},
        {"s", [] { return selectmode == SELECT_MODE_SURFACE; }, nullptr},
        {"v", [] { return selectmode == SELECT_MODE_VERTEX; }, nullptr},
        {"g", [] { return prefs.show_drawgrid == 0; }, "grid OFF"},
        {"g", [] { return prefs.show_drawgrid == 1; }, "grid ON"},
        {"d", [] { return prefs.preview_subdivisions_orth == 0; }, "subdivision preview off"},
        {"l", [] { return prefs.orth_headlight == 0; }, "headlight OFF"},
        {"n", [] { return prefs.show_normals_orth == 1; }, "display of normals ON"},
        {"t", [] { return prefs.orth_textures == 0; }, "textures OFF"},
        {"w", [] { return prefs.filled_orth == 0; }, "wireframe view"},
        {"w", [] { return prefs.filled_orth == 1; }, "filled view"},
        {"z", [] { return std::fabs(winview[1]->scale - 150) < 1e-3; }, nullptr},
        {"x", [] { return std::fabs(winview[1]->scale - 100) < 1e-3; }, nullptr},
    };
    // The starting values are set so that each toggle's first press has a known result. mode
    // starts as sphere so that m, r and e visibly change it.
    prefs.show_drawgrid = prefs.preview_subdivisions_orth = prefs.orth_headlight = prefs.orth_textures = 1;
    prefs.show_normals_orth = 0;
    prefs.filled_orth = 1;
    mode = MODE_SPHERE;
    for (const row &r : rows) {
        SCOPED_TRACE(r.key);
        headless_clear();
        EXPECT_EQ(handle_key_press(1, r.key, 0), 1);
        EXPECT_TRUE(r.done());
        std::vector<std::string> messages = texts_of("display_message");
        if (r.message)
            EXPECT_NE(std::find(messages.begin(), messages.end(), r.message), messages.end());
        EXPECT_FALSE(headless_calls_named("sync_ui").empty());  // display_status
    }
}

// In a flat view, shift or control refuses a letter (return 0) and mode stays sphere. Shift still
// reaches the "?" character, which prints. An unbound letter and an empty key are both refused.
TEST_F(KeysTest, shift_turns_letters_off_but_reaches_characters_and_control_turns_everything_off)
{
    mode = MODE_SPHERE;
    EXPECT_EQ(handle_key_press(0, "m", SHIFT), 0);
    EXPECT_EQ(handle_key_press(0, "M", SHIFT), 0);
    EXPECT_EQ(handle_key_press(0, "m", CONTROL), 0);
    EXPECT_EQ(mode, MODE_SPHERE);
    // "?" lists the objects on standard output.
    int used = 0;
    EXPECT_NE(stdout_of([&] { used = handle_key_press(0, "?", SHIFT); }), "");
    EXPECT_EQ(used, 1);
    EXPECT_EQ(handle_key_press(0, "?", CONTROL), 0);
    EXPECT_EQ(handle_key_press(0, "q", 0), 0);
    EXPECT_EQ(handle_key_press(0, "", 0), 0);
    // In the 3D view the key is taken and nothing happens.
    EXPECT_EQ(handle_key_press(3, "m", SHIFT), 1);
    EXPECT_EQ(handle_key_press(3, "r", CONTROL), 1);
    EXPECT_EQ(mode, MODE_SPHERE);
    EXPECT_NE(stdout_of([&] { used = handle_key_press(3, "?", SHIFT); }), "");
    EXPECT_EQ(used, 1);
}

TEST_F(KeysTest, only_the_escape_character_clears_the_selection)
{
    // The keysym name "Escape" is refused in both views, and the character is refused in the 3D
    // view. Only the escape character in a flat view empties the selection and returns 1.
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    EXPECT_EQ(handle_key_press(0, "Escape", 0), 0);
    EXPECT_EQ(handle_key_press(3, "Escape", 0), 0);
    EXPECT_EQ(handle_key_press(3, "\x1b", 0), 0);
    EXPECT_EQ(currentselection->num_objects, 1);
    EXPECT_EQ(handle_key_press(0, "\x1b", 0), 1);
    EXPECT_EQ(currentselection->num_objects, 0);
}

TEST_F(KeysTest, arrows_pan_the_flat_views_and_control_zooms_them)
{
    struct row {
        const char *key;
        int qualifiers;
        float pan_across, pan_down, scale;
    };
    // The side view: across is z, down is y.
    const row rows[] = {
        {"Up", 0, 0, 20, 100},       {"Down", 0, 0, -20, 100},    {"Left", 0, 20, 0, 100},
        {"Right", 0, -20, 0, 100},   {"Left", SHIFT, 50, 0, 100}, {"Up", SHIFT, 0, 50, 100},
        {"Up", CONTROL, 0, 0, 110},  {"Down", CONTROL, 0, 0, 100 / 1.1f},
        {"Up", CONTROL | SHIFT, 0, 0, 150}, {"Up", CONTROL | ALT, 0, 0, 110},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << " " << r.qualifiers);
        // Pan and scale are reset before each row, so every expectation is for a single press
        // rather than a running total.
        v(1).pan[2] = v(1).pan[1] = 0;
        v(1).scale = 100;
        EXPECT_EQ(handle_key_press(1, r.key, r.qualifiers), 1);
        EXPECT_FLOAT_EQ(v(1).pan[2], r.pan_across);
        EXPECT_FLOAT_EQ(v(1).pan[1], r.pan_down);
        EXPECT_NEAR(v(1).scale, r.scale, 1e-3);
    }
    // Control and Left means nothing; without a view no key does.
    EXPECT_EQ(handle_key_press(1, "Left", CONTROL), 0);
    EXPECT_EQ(handle_key_press(-1, "Up", 0), 0);
}

TEST_F(KeysTest, control_up_in_the_side_view_zooms_all_flat_views_unless_they_scale_apart)
{
    // With independent_scaling off, a control-Up in the side view reaches all three flat views.
    prefs.independent_scaling = 0;
    EXPECT_EQ(handle_key_press(1, "Up", CONTROL), 1);
    for (int view = 0; view <= 2; view++)
        EXPECT_NEAR(v(view).scale, 110, 1e-3) << view;
}

TEST_F(KeysTest, alt_arrows_nudge_the_background_image_and_shift_scales_it)
{
    background_image_xoffset[2] = background_image_yoffset[2] = 0;
    background_image_scale[2] = 1;
    prefs.background_image_zoom_factor = 1.25;
    // Each alt-Up takes 1 from the plan view's y offset, and alt-Left adds 1 to x. Alt with shift
    // multiplies the scale by the zoom factor, and alt-shift-Down divides it back. Alt-Right
    // undoes the Left, and y stays at -2.
    handle_key_press(2, "Up", ALT);
    handle_key_press(2, "Up", ALT);
    handle_key_press(2, "Left", ALT);
    EXPECT_EQ(background_image_yoffset[2], -2);
    EXPECT_EQ(background_image_xoffset[2], 1);
    handle_key_press(2, "Up", ALT | SHIFT);
    EXPECT_FLOAT_EQ(background_image_scale[2], 1.25f);
    handle_key_press(2, "Down", ALT | SHIFT);
    handle_key_press(2, "Right", ALT);
    EXPECT_FLOAT_EQ(background_image_scale[2], 1);
    EXPECT_EQ(background_image_xoffset[2], 0);
    EXPECT_EQ(background_image_yoffset[2], -2);
    // A factor that is not a positive number is refused, and the scale kept.
    for (double factor : {0.0, -2.0, (double)NAN}) {
        prefs.background_image_zoom_factor = factor;
        // The messages are cleared here so the count of 2 belongs to this factor alone.
        headless_clear();
        handle_key_press(2, "Up", ALT | SHIFT);
        handle_key_press(2, "Down", ALT | SHIFT);
        EXPECT_FLOAT_EQ(background_image_scale[2], 1) << factor;
        EXPECT_EQ(texts_of("display_message").size(), 2u) << factor;
    }
}

TEST_F(KeysTest, brackets_scale_the_selection_through_the_command_word)
{
    const struct {
        const char *key;
        const char *flat, *in_3d;
    } rows[] = {
        {"bracketright", "zorv scale 1.1 1.1 1.1 ; zorv redraw_all", "zorv scale 1.1 1.1 1.1"},
        {"bracketleft", "zorv scale 0.9 0.9 0.9 ; zorv redraw_all", "zorv scale 0.9 0.9 0.9"},
        {"braceright", "zorv scale 2 2 2 ; zorv redraw_all", "zorv scale 2 2 2"},
        {"braceleft", "zorv scale 0.5 0.5 0.5 ; zorv redraw_all", "zorv scale 0.5 0.5 0.5"},
    };
    // Each bracket or brace goes to the same scale command in both views and returns 1. Only the
    // flat view adds a redraw_all command after it, and entry 1 of each recorded call is the
    // command text.
    for (const auto &r : rows) {
        headless_clear();
        EXPECT_EQ(handle_key_press(0, r.key, 0), 1);
        EXPECT_EQ(handle_key_press(3, r.key, 0), 1);
        auto sent = headless_calls_named("tcl_command");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].at(1), r.flat);
        EXPECT_EQ(sent[1].at(1), r.in_3d);
    }
}

TEST_F(KeysTest, plus_and_minus_move_the_selected_surfaces_along_their_normals)
{
    // The quad faces +z: plus lifts it, minus in the 3D view brings it back.
    object_t *quad = make_quad(world);
    // Normals are forced first so the selected surface has a normal to move along.
    object_calc_normals_force(quad);
    select_in_mode(SELECT_MODE_SURFACE,
                   [&] { select_surfaces({static_cast<surface_t *>(quad->surfaces->data)}); });
    prefs.move_normal_distance = 0.25;
    // In view 0, plus lifts the quad 0.25 along +z and records an undo step. Minus in the 3D view,
    // even with shift, moves it back by the same 0.25, so the quad returns to its z = 0 bounds.
    EXPECT_EQ(handle_key_press(0, "plus", 0), 1);
    EXPECT_POINT_EQ(bounds_of(quad).min, 0, 0, 0.25f);
    EXPECT_EQ(undo_label(), "move selection");
    EXPECT_EQ(handle_key_press(3, "minus", SHIFT), 1);
    EXPECT_POINT_EQ(bounds_of(quad).min, 0, 0, 0);
    EXPECT_POINT_EQ(bounds_of(quad).max, 1, 1, 0);
}

TEST_F(KeysTest, delete_and_backspace_delete_the_selection_in_any_view)
{
    const struct {
        int view;
        const char *key;
    } rows[] = {{0, "Delete"}, {3, "BackSpace"}, {1, "\x7f"}, {2, "\b"}};
    // A fresh cube is made and selected for each row. Every key in its view must remove all of
    // world's children and label the undo step "delete".
    for (const auto &r : rows) {
        SCOPED_TRACE(r.key);
        object_t *obj = make_unit_cube(world);
        select_only(obj);
        EXPECT_EQ(handle_key_press(r.view, r.key, 0), 1);
        EXPECT_EQ(world->kids, nullptr);
        EXPECT_EQ(undo_label(), "delete");
    }
    // The 3D view's letters have no delete character.
    EXPECT_EQ(handle_key_press(3, "\x7f", 0), 0);
}

TEST_F(KeysTest, letters_of_the_3d_view)
{
    struct row {
        const char *key;
        std::function<bool()> done;
        const char *message;
    };
    const row rows[] = {
        {"2", [] { return person.walk == 1; }, "walk mode"},
        {"1", [] { return person.walk == 0; }, "spin mode"},
        {"w", [] { return prefs.view3dmode == 1; }, "wireframe view"},
        {"w", [] { return prefs.view3dmode == 0; }, "filled view"},
        {"d", [] { return prefs.preview_subdivisions_3d == 0; }, "subdivision preview OFF in 3D window"},
        {"g", [] { return prefs.grid3d_show == 0; }, "grid OFF"},
        {"l", [] { return prefs.headlight == 0; }, "headlight OFF in 3D window"},
        {"n", [] { return prefs.show_3d_normals == 1; }, "display of normals ON in 3D window"},
        {"t", [] { return prefs.view3dtextures == 0; }, "textures OFF in 3D window"},
        {"e", [] { return mode == MODE_EXTRUDE; }, "drag selection in an orth window to extrude"},
        {"r", [] { return mode == MODE_ROTATE; }, "rotate"},
        {"m", [] { return mode == MODE_MOVE; }, "move/resize"},
        {"v", [] { return selectmode == SELECT_MODE_VERTEX; }, nullptr},
    };
    // Known starting values make each 3D toggle's first press go to the listed state, and "w"
    // twice returns to filled. Only the last message is compared.
    prefs.view3dmode = 0;
    prefs.preview_subdivisions_3d = prefs.grid3d_show = prefs.headlight = prefs.view3dtextures = 1;
    prefs.show_3d_normals = 0;
    for (const row &r : rows) {
        SCOPED_TRACE(r.key);
        headless_clear();
        EXPECT_EQ(handle_key_press(3, r.key, 0), 1);
        EXPECT_TRUE(r.done());
        if (r.message)
            EXPECT_EQ(texts_of("display_message").back(), r.message);
    }
    // x and h have no binding in the 3D view.
    EXPECT_EQ(handle_key_press(3, "x", 0), 0);
    EXPECT_EQ(handle_key_press(3, "h", 0), 0);
}

TEST_F(KeysTest, arrows_of_the_3d_view_turn_the_model_or_walk_the_viewer)
{
    prefs.key_rotate_degs_3d = 10;
    struct row {
        const char *key;
        int qualifiers;
        float rot_x, rot_y, scale;
    };
    // In spin mode, at 10 degrees a key, Left and Right turn rot.y and Up and Down turn rot.x.
    // Control zooms the viewer's scale by 1.1. person_reset before each row keeps the expectations
    // per press.
    const row spin[] = {
        {"Left", 0, 0, -10, 1}, {"Right", 0, 0, 10, 1},       {"Up", 0, -10, 0, 1},
        {"Down", 0, 10, 0, 1},  {"Up", CONTROL, 0, 0, 1.1f}, {"Down", CONTROL, 0, 0, 1 / 1.1f},
    };
    for (const row &r : spin) {
        SCOPED_TRACE(testing::Message() << "spin " << r.key << " " << r.qualifiers);
        person_reset();
        EXPECT_EQ(handle_key_press(3, r.key, r.qualifiers), 1);
        EXPECT_FLOAT_EQ(person.rot.x, r.rot_x);
        EXPECT_FLOAT_EQ(person.rot.y, r.rot_y);
        EXPECT_FLOAT_EQ(person.scale, r.scale);
    }

    person.walk = 1;
    struct walk_row {
        const char *key;
        int qualifiers;
        point3_t location;
        float pitch_degrees, yaw_degrees;
    };
    // From (0, 0, 5) looking down -z; move 0.2 (x5 with shift), turn 5
    // degrees (x3 with shift).
    const walk_row walk[] = {
        {"Up", 0, {0, 0, 4.8f}, 0, 0},
        {"Up", SHIFT, {0, 0, 4}, 0, 0},
        {"Down", 0, {0, 0, 5.2f}, 0, 0},
        {"Up", ALT, {0, 0.2f, 5}, 0, 0},
        {"Down", ALT | SHIFT, {0, -1, 5}, 0, 0},
        {"Left", ALT, {-0.2f, 0, 5}, 0, 0},
        {"Right", ALT, {0.2f, 0, 5}, 0, 0},
        {"Up", CONTROL, {0, 0, 5}, 5, 0},
        {"Up", CONTROL | SHIFT, {0, 0, 5}, 15, 0},
        {"Down", CONTROL, {0, 0, 5}, -5, 0},
        {"Left", 0, {0, 0, 5}, 0, 5},
        {"Right", SHIFT, {0, 0, 5}, 0, -15},
    };
    for (const walk_row &r : walk) {
        SCOPED_TRACE(testing::Message() << "walk " << r.key << " " << r.qualifiers);
        person_reset();
        EXPECT_EQ(handle_key_press(3, r.key, r.qualifiers), 1);
        EXPECT_NEAR(person.location.x, r.location.x, 1e-5);
        EXPECT_NEAR(person.location.y, r.location.y, 1e-5);
        EXPECT_NEAR(person.location.z, r.location.z, 1e-5);
        // Pitch up tilts dir towards +y; a left turn towards -x.
        EXPECT_NEAR(std::asin(person.dir.y) * 180 / M_PI, r.pitch_degrees, 1e-3);
        // Yaw is measured from the -z direction, so looking straight ahead reads 0 and a turn
        // towards -x reads positive.
        EXPECT_NEAR(std::atan2(-person.dir.x, -person.dir.z) * 180 / M_PI, r.yaw_degrees, 1e-3);
    }
}

TEST_F(KeysTest, the_keypress_command_answers_whether_the_key_was_used)
{
    // The command answers "1" or "0" in text. Views outside -1 to 3 answer "0", leave mode as it
    // was, and each shows a message naming the valid range.
    EXPECT_EQ(keypress(0, "m", 0), "1");
    EXPECT_EQ(keypress(0, "q", 0), "0");
    EXPECT_EQ(keypress(-1, "Up", 0), "0");
    headless_clear();
    mode = MODE_SPHERE;
    EXPECT_EQ(keypress(4, "m", 0), "0");
    EXPECT_EQ(keypress(-2, "m", 0), "0");
    EXPECT_EQ(mode, MODE_SPHERE);
    EXPECT_EQ(texts_of("display_message"),
              (std::vector<std::string>{"keypress: there is no view 4 (views are -1 to 3)",
                                        "keypress: there is no view -2 (views are -1 to 3)"}));
}

// A flight is over when its command returns, so a key never finds one
// under way: Escape then does what it does in its view, and the viewer
// stays where the flight ended.
TEST_F(KeysTest, escape_after_a_flight_clears_the_selection_and_leaves_the_viewer_at_its_end)
{
    object_t *obj = make_unit_cube(world);
    select_only(obj);
    // The flight runs to its end inside the call, with its printing swallowed, and leaves the
    // viewer at the origin. An escape character in the side view then returns 1 and clears the
    // selection.
    stdout_of([] { person_flyto(4, 0, 0, 0, 0, 0, -1); });
    EXPECT_EQ(handle_key_press(1, "\x1b", 0), 1);
    EXPECT_EQ(currentselection->num_objects, 0);
    EXPECT_POINT_EQ(person.location, 0, 0, 0);
}

// Escape while a button is held ends the drag in either kind of view:
// nothing of it is committed and the selection stays.
TEST_F(KeysTest, escape_mid_drag_cancels_the_drag_and_keeps_the_selection)
{
    for (const char *key : {"\x1b", "Escape"}) {
        SCOPED_TRACE(key[0] == 27 ? "the character" : key);
        object_t *obj = make_unit_cube(world);
        select_only(obj);
        clear_all_undos();
        // A 50-pixel drag in view 0 moves the selected cube while the button is held. Both escape
        // forms end it with a return of 1, although "Escape" alone was refused without a drag. The
        // release then records no undo step and the box is back at the origin.
        press(0, 250, 100);
        drag(0, 300, 100);
        EXPECT_EQ(handle_key_press(0, key, 0), 1);
        EXPECT_EQ(flat_press.down, 0);
        release(0, 300, 100);
        EXPECT_EQ(undo_label(), "");
        EXPECT_EQ(currentselection->num_objects, 1);
        EXPECT_POINT_EQ(bounds_of(obj).min, 0, 0, 0);
        EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
        EXPECT_EQ(mode, MODE_MOVE);

        // A spin: the release after the Escape sets nothing turning.
        prefs.antialias_3d = 1;
        handle_mouse_down_3d(100, 100, 1, 0, 10);
        handle_mouse_move_3d(110, 100, 11);
        EXPECT_EQ(handle_key_press(3, key, 0), 1);
        EXPECT_EQ(view3d_drag.spinning3d, 0);
        EXPECT_EQ(prefs.antialias_3d, 1);
        handle_mouse_up_3d(110, 100, 1, 11);
        EXPECT_POINT_EQ(person.rotinc, 0, 0, 0);

        // The 3D rubber band selects nothing.
        handle_mouse_down_3d(0, 0, 1, 4, 20);
        handle_mouse_move_3d(390, 290, 21);
        EXPECT_EQ(handle_key_press(3, key, 0), 1);
        EXPECT_EQ(overlay_get(OVERLAY_SLOT_SHAPE).kind, OVERLAY_NONE);
        // The selection is emptied before the release, so any selection the release made would
        // show in the count.
        clear_selection();
        handle_mouse_up_3d(390, 290, 1, 22);
        EXPECT_EQ(currentselection->num_objects, 0);
        object_delete(obj);
        // The rotation is reset so the second key form starts its spin from zero.
        person.rot = point3_t{0, 0, 0};
    }
}

// A key that may edit (or a shortcut the views pass on, such as control-z)
// pressed while a drag is held ends the drag first, so that what it does
// records the selection's own box, not the one the drag had moved. Keys
// that only change the look of the views leave the drag going.
TEST_F(KeysTest, a_key_mid_drag_ends_the_drag_unless_it_only_changes_the_look)
{
    const struct {
        const char *key;
        int qualifiers;
        bool ends;
    } rows[] = {
        {"Delete", 0, true}, {"z", CONTROL, true}, {"o", 0, true}, {"r", 0, true},   {"bracketright", 0, true},
        {"g", 0, false},     {"Up", 0, false},     {"z", 0, false}, {"Left", ALT, false},   {"F5", 0, false},
        {"g", ALT, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + std::to_string(r.qualifiers));
        delete winview[0];
        winview[0] = new ZVView();  // the look keys pan and zoom it
        // The views are sized again for the new view, so the 50-pixel drag moves the box by 0.5 as
        // it did before.
        size_views(400, 300);
        object_t *obj = make_unit_cube(world);
        select_only(obj);
        clear_all_undos();
        press(0, 250, 100);
        drag(0, 300, 100);
        EXPECT_POINT_EQ(currentselection->bbmin, 0.5f, 0, 0);
        // Any printing the key does is swallowed.
        stdout_of([&] { handle_key_press(0, r.key, r.qualifiers); });
        EXPECT_EQ(flat_press.down, r.ends ? 0 : 1);
        // An ending key puts the box back where it was before the drag, before the key does its
        // own work.
        if (r.ends)
            EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
        release(0, 300, 100);
        cancel_mouse_drag();
        // After the undo, the cube is back with its box at 0..1. This shows the delete recorded
        // the box from before the drag, not the moved one.
        if (strcmp(r.key, "Delete") == 0) {
            EXPECT_EQ(undo_label(), "delete");
            UNDO();
            EXPECT_EQ(currentselection->num_objects, 1);
            EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
            EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 1);
        }
        // The selection, objects and modes are cleared so each row starts from move mode and group
        // selection with an empty world.
        clear_selection();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        set_new_draw_mode(MODE_MOVE);
        set_new_select_mode(SELECT_MODE_GROUP);
    }
}

}  // namespace
