// The reset the test programs run before each test: every program-wide
// table a test can leave changed is back as it was kept, and what the reset
// cuts away is freed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "core/hooks.h"
#include "core/hooks_headless.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_undo.h"
#include "core/texture.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/clipboard.h"
#include "support/model_fixtures.h"
#include "support/program_state.h"
#include "support/texture_fixtures.h"
#include "tk/tcl_interp.h"
#include "view/coords.h"
#include "view/renderer.h"
#include "view/viewer3d.h"
#include "view/viewer_flight.h"
#include "view/viewer_mouse.h"

namespace {

struct model_tables {
    object_t *world;
    int palette_length, textures, undos, redos, mode;
    bool clipboard_empty;
};

int length_of(listitem *list)
{
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

model_tables model_tables_now()
{
    return {world, num_palette, numtextures, length_of(undo_records()), length_of(redo_records()),
            selectmode, clipboard == nullptr};
}

}  // namespace

// A test that leaves a world with objects, records on both undo lists, a
// copy on the clipboard, grown palette and texture tables and another select
// mode: the next test finds none of it, and every block is given back.
TEST(ProgramState, TheModelAndItsTablesComeBackAndWhatWasCutIsFreed)
{
    ensure_test_textures(0);  // registers the made-up loader, which stays
    reset_program_state();
    const model_tables before = model_tables_now();
    const int blocks_before = get_total_allocations();

    world = new_world();
    object_t *cube = make_unit_cube(world);
    selectmode = SELECT_MODE_OBJECT;
    object_select_by_mode(cube);
    clipboard_copy();
    add_undoable("select", new UndoableSelection);
    add_undoable("select again", new UndoableSelection);
    UNDO();
    create_palette();
    ensure_test_textures(numtextures + 2);
    const std::string made_up = texture[numtextures - 1]->name;
    selectmode = SELECT_MODE_VERTEX;
    ASSERT_GT(length_of(undo_records()), 0);
    ASSERT_GT(length_of(redo_records()), 0);
    ASSERT_NE(clipboard, nullptr);

    reset_program_state();

    const model_tables after = model_tables_now();
    EXPECT_EQ(after.world, before.world);
    EXPECT_EQ(after.palette_length, before.palette_length);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(texture_find_by_name(made_up.c_str()), -1) << "a cut texture is still found by its name";
    EXPECT_EQ(after.undos, 0);
    EXPECT_EQ(after.redos, 0);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_TRUE(after.clipboard_empty);
    EXPECT_EQ(get_total_allocations(), blocks_before) << "blocks the reset cut away but did not free";
}

// A cut texture's name loads anew under the next free id, as in a fresh
// program.
TEST(ProgramState, ATextureLoadedAgainAfterTheResetGetsTheFirstFreeId)
{
    reset_program_state();
    const int first_free = numtextures;
    ensure_test_textures(first_free + 1);
    const std::string name = texture[first_free]->name;
    reset_program_state();
    EXPECT_EQ(add_new_texture_opt(name.c_str(), ""), first_free);
}

// Preferences (numbers and owned strings), hooks and their recordings, plain
// values of the layers above the core, and the process's own settings.
TEST(ProgramState, SettingsHooksAndTheProcessComeBack)
{
    reset_program_state();
    const int segments = prefs.disk_segments;
    const std::string font_path = prefs.fontpath ? prefs.fontpath : "<null>";
    const point3_t kept_cursor = cursor;
    const int kept_old_opengl = old_opengl;
    const char *home = getenv("HOME");
    const std::string kept_home = home ? home : "<unset>";
    const std::string locale = setlocale(LC_ALL, nullptr);
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);

    prefs.disk_segments = segments + 7;
    prefspec spec = {"fontpath", PREF_STRING, &prefs.fontpath};
    prefspec_set_string(&spec, "changed by a test");
    cursor = point3_t{5, 6, 7};
    use_old_opengl(!kept_old_opengl);
    headless_set_answer("some_proc", "an answer");
    display_message("left behind");
    setenv("HOME", "/nowhere", 1);
    setenv("ZORV_TEST_LEFT_BEHIND", "1", 1);
    setlocale(LC_ALL, "C.UTF-8");
    ASSERT_EQ(chdir("/"), 0);

    reset_program_state();

    EXPECT_EQ(prefs.disk_segments, segments);
    EXPECT_EQ(prefs.fontpath ? prefs.fontpath : "<null>", font_path);
    EXPECT_EQ(cursor.x, kept_cursor.x);
    EXPECT_EQ(cursor.z, kept_cursor.z);
    EXPECT_EQ(old_opengl, kept_old_opengl) << "the test hook that forces the OpenGL 1.0 ways";
    EXPECT_TRUE(headless_calls().empty());
    EXPECT_EQ(std::string(tcl_call({"some_proc"})), "");
    home = getenv("HOME");
    EXPECT_EQ(home ? home : "<unset>", kept_home);
    EXPECT_EQ(getenv("ZORV_TEST_LEFT_BEHIND"), nullptr);
    EXPECT_EQ(setlocale(LC_ALL, nullptr), locale);
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, folder);
}

// The 3D mouse as a test may leave it: a spin held with its settings set
// aside, walking speeds, a flight under way and the spin's timer pending.
// The next test finds it at rest, and no timer of the last one fires in it.
TEST(ProgramState, TheThreeDMouseComesBackAtRest)
{
    reset_program_state();
    Tcl_Interp *kept_interp = interp;
    interp = Tcl_CreateInterp();
    const point3_t kept_rot = person.rot, kept_rotinc = person.rotinc;
    prefs.allow_3d_spin = 1;
    prefs.antialias_3d = 1;
    handle_mouse_down_3d(10, 10, 1, 0, 1);
    person.rotinc = point3_t{0, -1, 0};  // a spin coasting
    handle_enter_3d();
    ASSERT_NE(view3d_timer.timerid, nullptr);
    walk_speeds.walkvel_forward = 1;
    const point3_t there = {0, 0, 0}, ahead = {0, 0, -1};
    viewer_flyto_start(3, &there, &ahead);
    ASSERT_EQ(flight.viewer_flying, 1);

    reset_program_state();

    EXPECT_EQ(view3d_drag.buttons3d, 0);
    EXPECT_EQ(view3d_drag.spinning3d, 0);
    EXPECT_FALSE(view3d_drag_settings.antialias_lowered);
    EXPECT_EQ(walk_speeds.walkvel_forward, 0);
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_EQ(view3d_timer.timerid, nullptr);
    // A later timer runs after the spin's would have: the spin's is gone.
    const point3_t rot_at_reset = person.rot;
    bool marker_ran = false;
    Tcl_CreateTimerHandler(5, [](void *ran) { *static_cast<bool *>(ran) = true; }, &marker_ran);
    while (!marker_ran)
        Tcl_DoOneEvent(TCL_TIMER_EVENTS);
    EXPECT_EQ(person.rot.y, rot_at_reset.y);

    timer_off();
    person.rot = kept_rot;
    person.rotinc = kept_rotinc;
    Tcl_DeleteInterp(interp);
    interp = kept_interp;
}
