// The reset the test programs run before each test: every program-wide
// table a test can leave changed is back as it was kept, and what the reset
// cuts away is freed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <set>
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
#include "support/program_globals.h"
#include "support/program_state.h"
#include "support/texture_fixtures.h"
#include "tk/tcl_interp.h"
#include "view/frame/coords.h"
#include "view/frame/renderer.h"
#include "view/ui/tools.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_flight.h"
#include "view/ui/viewer_mouse.h"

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

// The tools of the flat views and the 3D view's mouse: a test that ends
// inside a drag, a spin or a flight leaves the next one none of it.
TEST(ProgramState, TheToolsAndThe3DMouseComeBack)
{
    reset_program_state();
    const int kept_mode = mode;
    const float kept_scale = person.scale;

    mode = kept_mode + 3;
    flat_press.down = 1;
    flat_press.press_view = 2;
    selection_drag.lockaxis = 1;
    paint_selection.dragselect = 1;
    cursor_drag.positioncursor = 1;
    view3d_drag.spinning3d = 1;
    flight.viewer_flying = 1;
    flight.fly_steps_remaining = 12;
    walk_speeds.walkvel_forward = 3.5f;
    person.scale = kept_scale * 2 + 1;

    reset_program_state();

    EXPECT_EQ(mode, kept_mode);
    EXPECT_EQ(flat_press.down, 0);
    EXPECT_EQ(flat_press.press_view, -1);
    EXPECT_EQ(selection_drag.lockaxis, 0);
    EXPECT_EQ(paint_selection.dragselect, 0);
    EXPECT_EQ(cursor_drag.positioncursor, 0);
    EXPECT_EQ(view3d_drag.spinning3d, 0);
    EXPECT_EQ(flight.viewer_flying, 0);
    EXPECT_EQ(flight.fly_steps_remaining, 0);
    EXPECT_EQ(walk_speeds.walkvel_forward, 0.0f);
    EXPECT_EQ(person.scale, kept_scale);
}

// How symbols of the library are named in the lists of restored and kept
// globals, and which are no globals of the program at all.
TEST(ProgramGlobals, SymbolsAreNamedAsTheListsNameThem)
{
    struct row {
        const char *member;
        char kind;
        const char *section;
        const char *demangled;
        const char *entry;
    };
    const row rows[] = {
        {"world.cpp.o", 'B', ".bss", "world", "world"},
        {"prefs.cpp.o", 'D', ".data", "prefs", "prefs"},
        {"undo.cpp.o", 'b', ".bss", "(anonymous namespace)::undo_list", "undo.cpp: undo_list"},
        {"list.cpp.o", 'b', ".bss", "fast_list", "list.cpp: fast_list"},
        {"write_dvs.cpp.o", 'B', ".bss", "material_filename[abi:cxx11]", "material_filename"},
        {"window.cpp.o", 'b', ".bss", "reshape(Togl*)::laid_out_as", "window.cpp: reshape::laid_out_as"},
        {"normals.cpp.o", 'b', ".bss",
         "crease_corners<(anonymous namespace)::listed_surfaces, (anonymous namespace)::vertex_slots>("
         "(anonymous namespace)::listed_surfaces const&, unsigned long, (anonymous namespace)::vertex_slots "
         "const&, float)::fans",
         "normals.cpp: crease_corners::fans"},
        {"normals.cpp.o", 'b', ".bss", "(anonymous namespace)::vertex_slots::scratch() const::kept",
         "normals.cpp: vertex_slots::scratch::kept"},
        {"x.cpp.o", 'u', ".bss", "inline_counter()::n", "inline_counter::n"},
        {"x.cpp.o", 'B', ".tbss", "per_thread_scratch", "per_thread_scratch"},
        // not globals of the program
        {"prefs.cpp.o", 'd', ".data.rel.ro.local", "keylist", ""},
        {"world.cpp.o", 'T', ".text", "new_world()", ""},
        {"x.cpp.o", 'r', ".rodata", "names", ""},
        {"edges.cpp.o", 'b', ".bss", "guard variable for edgelist_connected_surfaces(listitem*, surface_t*)::none",
         ""},
        {"x.cpp.o", 'd', ".data.rel.ro", "vtable for Undoable", ""},
        {"x.cpp.o", 'd', ".data.rel.local.DW.ref.__gxx_personality_v0", "DW.ref.__gxx_personality_v0", ""},
        {"x.cpp.o", 'b', ".bss", "std::__ioinit", ""},
        {"x.cpp.o", 'b', ".bss", "__odr_asan.world", ""},
    };
    for (const row &r : rows)
        EXPECT_EQ(global_entry_name(r.member, r.kind, r.section, r.demangled), r.entry) << r.demangled;
}

namespace {

// The failure message for a global that is on neither list: what to add,
// and where.
std::string what_to_do_with(const std::string &name, const std::string &member)
{
    const bool seen_by_all = name.find(": ") == std::string::npos;
    return "the global \"" + name + "\" (in " + member +
           ") is neither restored by the test reset nor declared kept. Either put it back between tests in "
           "tests/support/program_state.cpp (" +
           (seen_by_all ? "PLAIN(" + name + ") in plain_values, or " : std::string()) +
           "a step of the reset that puts it back, with \"" + name +
           "\" in restored_by_steps), or add {\"" + name +
           "\", \"<why it may outlive a test>\"} to the kept list in tests/support/program_globals.cpp";
}

}  // namespace

// Every writable global of the program is either put back by the reset or
// declared kept with a reason: a new one fails here, by its name, until it
// is one or the other, so that no test can leave it changed for the next.
TEST(ProgramGlobals, EveryWritableGlobalIsRestoredByTheResetOrDeclaredKept)
{
    std::string problem;
    const std::map<std::string, std::string> globals = writable_globals_of(ZORV_LIBRARY, &problem);
    ASSERT_TRUE(problem.empty()) << problem;
    // The reading found what is surely there.
    ASSERT_TRUE(globals.count("world"));
    ASSERT_TRUE(globals.count("undo.cpp: undo_list"));

    std::map<std::string, std::string> listed;
    for (const std::string &name : globals_the_reset_restores())
        EXPECT_TRUE(listed.emplace(name, "restored by the reset").second) << name << " is restored twice";
    for (const kept_global &k : globals_kept_between_tests()) {
        EXPECT_TRUE(k.why && *k.why) << k.name << " is kept without a reason";
        auto there = listed.emplace(k.name, "kept");
        EXPECT_TRUE(there.second) << k.name << " is both " << there.first->second << " and kept";
    }
    for (const auto &global : globals)
        if (!listed.count(global.first))
            ADD_FAILURE() << what_to_do_with(global.first, global.second);
    // A name the lists keep after its global is gone or renamed would hide
    // the new name's entry: the lists name only what the library has.
    for (const auto &entry : listed)
        EXPECT_TRUE(globals.count(entry.first))
            << "\"" << entry.first << "\" is " << entry.second
            << " in the test reset's lists, but the library has no such global: take it off, or name it as the "
               "library now does";
}
