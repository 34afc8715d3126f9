// The program as the user sees it: started under Xvfb, driven by a test
// script through Tcl, and checked on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "ui_harness.h"

namespace {

// The failure text: exit status, a mark for a time-out and the whole output of the run.
std::string describe(const ui_run &run)
{
    return "status " + std::to_string(run.status) + (run.timed_out ? " (timed out)" : "") + ", output:\n" +
           run.output;
}

// Passing needs exit status 0, the done marker in the output and no failure line.
void expect_passed(const char *script, const ui_options &options = ui_options())
{
    ui_run run = run_ui_script(script, options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

// Views that show only their background colour: no grids.
ui_options without_grids()
{
    // Appended after the default options' line, so start-up tips stay off as well.
    ui_options options;
    options.prefs.push_back("show_drawgrid 0");
    options.prefs.push_back("grid3d_show 0");
    return options;
}

}  // namespace

// The waiting helpers of the harness: what is met goes on, what is not fails
// with a line naming what was awaited, and the run ends by itself.
TEST(ui, harness_waits_fail_with_what_they_awaited_and_never_hang)
{
    // The script is meant to fail its waits on purpose. The run has to end by itself with status
    // 1, not through the time limit.
    ui_run run = run_ui_script("harness_waits.tcl");
    EXPECT_EQ(run.status, 1) << describe(run);
    EXPECT_FALSE(run.timed_out) << describe(run);
    // Compares the whole list, so a missing, extra or reordered failure line fails the test.
    EXPECT_EQ(run.failures(), (std::vector<std::string>{
                                  "UI-CHECK-FAIL: waited 100 ms for a condition that never holds",
                                  "UI-CHECK-FAIL: waited 100 ms for a window that is never made",
                                  "UI-CHECK-FAIL: no message box to press 'ok' showed (a script that shows no box)",
                                  "UI-CHECK-FAIL: waited 100 ms for a new frame of xy (nothing asked for)",
                                  "UI-CHECK-FAIL: waited 100 ms for a message box to press 'ok'",
                                  "UI-CHECK-FAIL: a message box to press 'no' never showed",
                              }))
        << describe(run);
}

// Without grids, the views' pixels can be checked against the background colour alone.
TEST(ui, views_show_their_background_colour) { expect_passed("views_background.tcl", without_grids()); }

TEST(ui, redraw_requests_coalesce_into_one_frame_per_view) { expect_passed("redraw_coalescing.tcl"); }

TEST(ui, menu_entries_run_their_commands) { expect_passed("menu_runs_command.tcl"); }

// Grids are off here too, so that a view's pixels show only what the script draws or expects.
TEST(ui, view_menu_shows_one_view_or_all) { expect_passed("view_layout.tcl", without_grids()); }

// Also run without grids.
TEST(ui, settings_dialog_applies_valid_fields_only) { expect_passed("settings_dialog.tcl", without_grids()); }

TEST(ui, script_procedures_show_the_words_they_get) { expect_passed("script_procedures.tcl"); }

TEST(ui, select_mode_buttons_set_the_mode_and_follow_the_core) { expect_passed("select_mode_buttons.tcl"); }

TEST(ui, colour_editor_changes_a_palette_material) { expect_passed("palette_editor.tcl"); }

TEST(ui, edit_menu_undoes_and_redoes_with_the_core_labels) { expect_passed("edit_menu_undo.tcl"); }

TEST(ui, edit_menu_and_keys_copy_paste_cut_delete_and_duplicate) { expect_passed("edit_clipboard.tcl"); }

TEST(ui, surface_vertex_and_object_edits_check_their_dialogs) { expect_passed("object_edit_menus.tcl"); }

TEST(ui, destroyed_view_widget_is_forgotten) { expect_passed("widget_destroyed.tcl"); }

TEST(ui, create_menu_adds_each_primitive_as_one_step) { expect_passed("create_menu.tcl"); }

TEST(ui, text_dialogs_create_truetype_and_font_model_text) { expect_passed("text_dialogs.tcl"); }

TEST(ui, create_menu_refuses_shapes_too_big_to_hold) { expect_passed("create_refuses_huge_counts.tcl"); }

TEST(ui, created_objects_group_and_undo_through_the_menus) { expect_passed("create_group_undo.tcl"); }

TEST(ui, transform_dialog_sends_numbers_and_refuses_other_text) { expect_passed("transform_dialog.tcl"); }

TEST(ui, hiding_and_locking_objects_enables_unhide_and_unlock) { expect_passed("hide_lock_objects.tcl"); }

TEST(ui, object_menu_sets_commits_and_steps_subdivision) { expect_passed("subdivision_menu.tcl"); }

TEST(ui, surface_menu_extrudes_a_selected_surface_and_undo_takes_it_back)
{
    expect_passed("surface_edits_menu.tcl");
}

TEST(ui, vertex_menu_hulls_and_triangulates_and_object_menu_reduces)
{
    expect_passed("hull_delaunay_reduce_menus.tcl");
}

TEST(ui, hull_and_delaunay_leave_their_frames_to_the_event_loop)
{
    expect_passed("hull_delaunay_frames_after.tcl");
}

TEST(ui, file_menu_saves_the_command_line_model_under_another_name_and_opens_it)
{
    // Run with a starting model given on the command line.
    ui_options options;
    // One object body shared by both objects: three vertices and one surface of three references.
    const std::string object = "numvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x10\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n";
    // The native file holds two objects of the same triangle; the second is moved two units along
    // x.
    options.files["start.zv"] = "ZORVb\nOBJECT world\nkids 2\nOBJECT poly\nname \"left\"\n" + object +
                                "OBJECT poly\nname \"right\"\nloc 2 0 0\n" + object;
    // The program opens start.zv at start, because the run begins in its folder.
    options.args = {"start.zv"};
    ui_run run = run_ui_script("file_open_save_as.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
    // The copy is a native file holding both objects, written whole.
    const std::string &copy = run.folder_files["copy.zv"];
    // Checks that the copy starts with the native header.
    EXPECT_EQ(copy.rfind("ZORVb\n", 0), 0u) << copy;
    EXPECT_NE(copy.find("name \"left\""), std::string::npos) << copy;
    EXPECT_NE(copy.find("name \"right\""), std::string::npos) << copy;
    // A name holding ".zv." counts as a temporary file the save left behind.
    for (const auto &file : run.folder_files)
        EXPECT_EQ(file.first.find(".zv."), std::string::npos) << "a temporary file was left: " << file.first;
}

// A native model of n x n quads split into triangles over a bumpy square
// two units wide: 2 n^2 triangles.
std::string bumpy_grid_model(int n)
{
    std::ostringstream out;
    // (n + 1)² vertices: n = 160 gives 25,921.
    out << "ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nname \"grid\"\nnumvert " << (n + 1) * (n + 1) << "\n";
    // x and y run from −1 to 1 in steps of 2/n. z is one of 0, 0.02, 0.04, 0.06 or 0.08; for i =
    // 1, j = 0, 7 mod 5 = 2 gives 0.04.
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            out << -1 + 2.0 * i / n << " " << -1 + 2.0 * j / n << " " << 0.1 * ((i * 7 + j * 3) % 5) / 5 << "\n";
    // Two triangles per quad: n = 160 gives 51,200.
    out << "numsurf " << 2 * n * n << "\n";
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // Corners of the quad at column i, row j: a and b on row j, c and d above them on row
            // j + 1. For n = 2 and i = j = 0: a = 0, b = 1, c = 4, d = 3.
            int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            // Triangles a, b, c and a, c, d share the diagonal a–c and wind the same way.
            out << "SURF 0x10\nrefs 3\n" << a << " 0 0\n" << b << " 0 0\n" << c << " 0 0\n";
            out << "SURF 0x10\nrefs 3\n" << a << " 0 0\n" << c << " 0 0\n" << d << " 0 0\n";
        }
    out << "kids 0\n";
    return out.str();
}

// Clicks, a drag and undo on a model of 51,200 triangles: the frames each
// view draws and the times the geometry goes to GL.
TEST(ui, a_big_model_is_drawn_again_only_where_a_change_shows_and_sent_to_gl_once_per_change)
{
    ui_options options;
    // 160 × 160 quads, the model of 51,200 triangles.
    options.files["big.zv"] = bumpy_grid_model(160);
    expect_passed("big_model_frames.tcl", options);
}

TEST(ui, long_work_shows_a_line_and_a_busy_cursor_until_the_program_is_idle)
{
    expect_passed("long_work_shows_itself.tcl");
}

TEST(ui, file_new_asks_before_dropping_unsaved_changes) { expect_passed("file_new_asks_first.tcl"); }

TEST(ui, file_open_refuses_a_file_no_reader_reads_and_keeps_the_model) { expect_passed("file_open_refusals.tcl"); }

// Files that make nothing through File > Import, the sample OFF plug-in's
// format among them: a box says why, the status line ends with the refusal.
TEST(ui, an_import_that_makes_nothing_says_why)
{
    ui_options options;
    // Both VRML files share this start and differ only in the commas between their numbers.
    const std::string vrml = "#VRML V1.0 ascii\nSeparator {\n  Coordinate3 { point [ 0 0 0";
    options.files["no-commas.wrl"] = vrml + " 1 0 0 1 1 0 ] }\n  IndexedFaceSet { coordIndex [ 0 1 2 -1 ] }\n}\n";
    options.files["commas.wrl"] = vrml + ", 1 0 0, 1 1 0 ] }\n  IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n}\n";
    // Eight bytes each: a four-letter tag and a four-byte number with nothing after. The length is
    // given because the literals hold zero bytes, where a plain C string would end.
    options.files["cut.bsp"] = std::string("IBSP\x2e\0\0\0", 8);
    options.files["cut.md2"] = std::string("IDP2\x08\0\0\0", 8);
    options.files["empty.tri"] = "";
    options.files["garbage.zv"] = "garbage\n";
    options.files["garbage.off"] = "garbage\n";
    // The plug-in goes into zorv/plugins under the run's ZORV_HOME, so its reader is there for
    // garbage.off.
    options.copies["zorv/plugins/off_import.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/off_import.p";
    ui_run run = run_ui_script("import_refusals_say_why.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

// The bones come from the sample plug-in, as a user who has it gets them.
TEST(ui, file_new_drops_the_bones_and_resets_the_views)
{
    ui_options options;
    // Copied into zorv/plugins, like the OFF plug-in above.
    options.copies["zorv/plugins/bone_demo.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/bone_demo.p";
    expect_passed("file_new_starts_afresh.tcl", options);
}

TEST(ui, file_save_selection_refuses_nothing_and_the_texture_chooser_marks_changes)
{
    expect_passed("file_save_selection_texture_marks.tcl");
}

TEST(ui, file_keys_work_over_the_views_and_not_in_a_dialogs_text_field) { expect_passed("file_keys.tcl"); }

TEST(ui, import_dialog_lists_model_files_whatever_the_case_of_their_suffixes)
{
    expect_passed("import_dialog_any_case.tcl");
}

TEST(ui, export_dialog_adds_suffixes_reports_and_takes_exporter_texts_as_they_stand)
{
    expect_passed("export_suffix_status_texts.tcl");
}

TEST(ui, destroying_the_main_window_ends_the_program_with_status_0)
{
    // Status 0 and no time-out: closing the window ends the program by itself.
    ui_run run = run_ui_script("destroy_main_window.tcl");
    EXPECT_EQ(run.status, 0) << describe(run);
    EXPECT_FALSE(run.timed_out);
    EXPECT_NE(run.output.find("destroying the main window"), std::string::npos) << describe(run);
}

TEST(ui, quit_saves_the_settings_and_ends_with_status_0)
{
    // The script's quit path should write the preferences file and end cleanly.
    ui_run run = run_ui_script("quit_saves_settings.tcl");
    EXPECT_EQ(run.status, 0) << describe(run);
    const std::string &prefs = run.home_files[".zorvprefs"];
    // The saved file starts with the same header the harness writes.
    EXPECT_EQ(prefs.rfind("ZVPR 12\n", 0), 0u) << prefs;
    // The leading newline anchors the match at the start of a line.
    EXPECT_NE(prefs.find("\ngrid 0.25"), std::string::npos) << prefs;
    EXPECT_EQ(run.home_files["left-open.txt"], "kept on quitting");
    // The marker shows standard output still reached the run's output after quitting.
    EXPECT_NE(run.output.find("STANDARD-OUTPUT-KEPT"), std::string::npos) << describe(run);
}

TEST(ui, hierarchy_window_lists_selects_hides_and_orders_objects) { expect_passed("hierarchy_window.tcl"); }

TEST(ui, dialogs_open_over_the_main_window_and_close_on_escape) { expect_passed("dialogs_centred_escape.tcl"); }

TEST(ui, undo_keys_in_a_text_field_leave_the_model_alone) { expect_passed("keys_undo_in_text_fields.tcl"); }

TEST(ui, status_row_keeps_undo_and_redo_in_view_at_800x600) { expect_passed("status_row_800x600.tcl"); }

TEST(ui, palette_strip_scrolls_to_every_material) { expect_passed("palette_strip_scrolls.tcl"); }

TEST(ui, palette_strip_keeps_the_materials_of_an_undone_import) { expect_passed("palette_import_undone.tcl"); }

// Tk's grid takes no row past 9,999: a strip laid out by rows printed an
// error for every later material and left its button out.
TEST(ui, palette_strip_shows_every_material_past_ten_thousand)
{
    ui_run run = run_ui_script("palette_strip_past_ten_thousand.tcl");
    // Both messages are cut to 4,000 characters, so a failing run does not flood the log.
    EXPECT_TRUE(run.passed()) << describe(run).substr(0, 4000);
    // Any Tcl error line fails the test, even when every check passed.
    EXPECT_EQ(run.output.find("TCL ERROR"), std::string::npos) << run.output.substr(0, 4000);
}

TEST(ui, properties_dialog_checks_fields_and_sends_text_unchanged) { expect_passed("object_properties.tcl"); }

TEST(ui, help_file_and_tools_menus_reach_about_formats_import_export_and_shell)
{
    expect_passed("help_file_tools.tcl");
}

TEST(ui, created_objects_show_in_every_view_and_the_wheel_zooms) { expect_passed("create_fit_zoom.tcl"); }

TEST(ui, saved_window_sizes_that_do_not_fit_the_screen_are_brought_within_it)
{
    ui_options options;
    // Four sizes that cannot fit: the largest 16-bit value, the largest int, zero and a negative
    // one.
    options.prefs.insert(options.prefs.end(), {"frontwin_width 32767", "3dwin_width 2147483647", "sidewin_height 0",
                                               "planwin_width -5"});
    ui_run run = run_ui_script("window_sizes.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
    // The first refusal is checked word for word, with its range.
    EXPECT_NE(run.output.find("preference frontwin_width 32767 is not a size between 1 and 1024"),
              std::string::npos)
        << describe(run);
    // Only the start of the second refusal is checked: its name and value.
    EXPECT_NE(run.output.find("preference 3dwin_width 2147483647"), std::string::npos) << describe(run);
}

TEST(ui, export_dialog_writes_the_scene_model_in_every_scene_format)
{
    ui_options options;
    // The scene model and its BMP are copied from the fixtures into the run folder under their own
    // names.
    for (const char *name : {"scene.zv", "blue.bmp"}) {
        std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/formats/scene/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        options.files[name] = bytes.str();
    }
    ui_run run = run_ui_script("export_every_scene_format.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
    // Nothing but the written files: no temporary file was left behind.
    const std::set<std::string> written = {"scene.zv", "scene.vr", "scene.iv", "scene.massive", "scene.pov",
                                           "scene.rib", "scene1.wrl", "scene2.wrl", "scene3.wrl", "scene.dvs.vmf",
                                           "scene.dvs.vgf"};
    // Only names starting with "scene" are checked. Any of them not in the list counts as a
    // leftover.
    for (const auto &file : run.folder_files)
        if (file.first.rfind("scene", 0) == 0)
            EXPECT_TRUE(written.count(file.first)) << "a file besides the exports: " << file.first;
}

TEST(ui, file_render_exports_the_scene_and_runs_the_renderer_in_the_background)
{
    expect_passed("render_from_file_menu.tcl");
}

TEST(ui, file_render_scene_file_under_home_is_one_file_for_exporter_and_renderer)
{
    expect_passed("render_scene_file_in_home.tcl");
}

// With the sample plug-ins loaded, as a user who has them: their entries,
// the plug-ins window and the animation bar of their bones are walked too.
// The walk takes about fifty seconds on an idle machine and several times
// that on a loaded one; its limit only has to catch a walk that hangs.
TEST(ui, every_listed_command_is_reached_from_the_interface)
{
    ui_options options;
    // Ten minutes, well above the walk's usual time, only to catch a hang.
    options.time_limit_seconds = 600;
    // All four sample plug-ins go into zorv/plugins, so they load at start.
    for (const char *plugin : {"bone_demo.p", "mesh_stats.p", "nudge.p", "off_import.p"})
        options.copies[std::string("zorv/plugins/") + plugin] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/" + plugin;
    ui_run run = run_ui_script("commands_reachable.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

TEST(ui, file_menu_imports_a_3ds_file_and_exports_it_as_md2_and_tri)
{
    ui_options options;
    std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/formats/3ds/cube_with_diffuse_texture.3DS",
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The fixture is stored under a lower-case suffix.
    options.files["cube.3ds"] = bytes.str();
    ui_run run = run_ui_script("import_3ds_export_md2_tri.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
    // A name holding ".md2." or ".tri." counts as a temporary file the export left behind.
    for (const auto &file : run.folder_files)
        for (const char *temporary : {".md2.", ".tri."})
            EXPECT_EQ(file.first.find(temporary), std::string::npos) << "a temporary file was left: " << file.first;
    // Checks that the export starts with the MD2 tag. A missing out.md2 reads as an empty string
    // here, and that fails the compare.
    EXPECT_EQ(run.folder_files["out.md2"].compare(0, 4, "IDP2"), 0);
}

// Real files of other programs through the File menu: in, out, back in and
// through a native save; damaged and misnamed ones refused with a reason.
TEST(ui, real_files_import_export_read_back_and_damaged_ones_say_why)
{
    // Reads a fixture whole, in binary.
    auto fixture = [](const std::string &name) {
        std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/formats/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    ui_options options;
    options.time_limit_seconds = 120;
    const std::string test1 = fixture("3ds/test1.3ds"), faerie = fixture("md2/faerie.md2"),
                      sphere = fixture("lightwave/sphere_with_mat_gloss_10pc.lwo");
    options.files["test1.3ds"] = test1;
    options.files["cube_with_diffuse_texture.3DS"] = fixture("3ds/cube_with_diffuse_texture.3DS");
    options.files["faerie.md2"] = faerie;
    options.files["sphere_with_mat_gloss_10pc.lwo"] = sphere;
    options.files["lineTest.dxf"] = fixture("dxf/lineTest.dxf");
    // Damaged inputs: an empty MD2 and the first halves of a 3DS file and a LightWave object.
    options.files["empty.md2"] = "";
    options.files["cut.3ds"] = test1.substr(0, test1.size() / 2);
    options.files["cut.lwo"] = sphere.substr(0, sphere.size() / 2);
    // Misnamed inputs: MD2 bytes under three other suffixes and 3DS bytes under .md2.
    for (const char *misnamed : {"faerie-as.3ds", "faerie-as.lwo", "faerie-as.vec"})
        options.files[misnamed] = faerie;
    options.files["test1-as.md2"] = test1;
    // A LightWave scene loading the sphere fixture and an object that does not exist.
    options.files["scene.lws"] = "LWSC\n1\n\nLoadObject sphere_with_mat_gloss_10pc.lwo\nShadowOptions 7\n\n"
                                 "LoadObject missing.lwo\nShadowOptions 7\n";
    ui_run run = run_ui_script("import_real_files_round_trip.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

TEST(ui, the_box_tool_drags_out_a_box_and_a_rubber_band_selects_objects_that_a_drag_moves)
{
    expect_passed("mouse_box_rubber_band.tcl", without_grids());
}

TEST(ui, a_handle_drag_resizes_and_the_rotate_tool_turns_the_selection) { expect_passed("mouse_resize_rotate.tcl"); }

TEST(ui, the_3d_view_spins_by_mouse_and_walks_by_keys) { expect_passed("view3d_spin_walk.tcl"); }

TEST(ui, the_3d_views_walk_ends_when_cut_short_and_a_flight_is_over_when_it_returns) { expect_passed("view3d_interrupted.tcl"); }

TEST(ui, drags_interrupted_by_keys_commit_nothing) { expect_passed("mouse_interrupted_drags.tcl", without_grids()); }

TEST(ui, plugins_window_lists_the_plugins_and_loads_one_whose_command_runs)
{
    ui_options options;
    // Only nudge goes under zorv/plugins. The other two are put in the run folder itself.
    options.copies["zorv/plugins/nudge.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/nudge.p";
    options.copies["mesh_stats.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/mesh_stats.p";
    // Its About and Info texts throw.
    options.copies["speechless.p"] = std::string(ZORV_PROBE_PLUGIN_DIR) + "/probe_texts_throw.p";
    // Starts the run with nudge's own preference already set.
    options.prefs.push_back("nudge_distance 0.5");
    ui_run run = run_ui_script("plugins_window.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
    // The trailing newline makes the logged path match whole, under this run's folder.
    EXPECT_NE(run.output.find("loaded plugin " + run.folder + "/zorv/plugins/nudge.p\n"), std::string::npos)
        << describe(run);
}

TEST(ui, animation_bar_steps_the_time_of_a_two_bone_arm)
{
    ui_options options;
    options.copies["zorv/plugins/bone_demo.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/bone_demo.p";
    ui_run run = run_ui_script("bones_animation.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

// A 24-bit BMP of w x h pixels, each given its (r, g, b) by `colour`.
template <class Colour>
std::string bmp_of(int w, int h, Colour colour)
{
    // Each row is padded to a multiple of four bytes: w = 64 gives 192, w = 5 gives 15, rounded up
    // to 16. The file is the 54-byte header plus the rows.
    int row = (w * 3 + 3) / 4 * 4, size = 54 + row * h;
    // A 14-byte file header followed by a 40-byte information header.
    std::string b(54, '\0');
    // Stores v little-endian, lowest byte first.
    auto put32 = [&](int at, int v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = (char)((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B', b[1] = 'M';
    // File size at byte 2, the pixel data's offset at 10 and the information header's size at 14.
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    // A positive height stores the rows bottom-up, so y = 0 is the bottom row.
    put32(22, h);
    // One plane and 24 bits per pixel. Compression at byte 30 stays zero, meaning none.
    b[26] = 1, b[28] = 24;
    // Size of the pixel data.
    put32(34, row * h);
    for (int y = 0; y < h; y++) {
        std::string line(row, '\0');
        for (int x = 0; x < w; x++) {
            int rgb = colour(x, y);
            // Pixels are stored blue first: 0xff0000 becomes the bytes 00 00 ff.
            line[x * 3 + 0] = (char)(rgb & 0xff);
            line[x * 3 + 1] = (char)((rgb >> 8) & 0xff);
            line[x * 3 + 2] = (char)((rgb >> 16) & 0xff);
        }
        b += line;
    }
    return b;
}

// A checkerboard of 8-pixel squares, red in the bottom-left square.
std::string checker_bmp(int w, int h)
{
    return bmp_of(w, h, [](int x, int y) {
        // The bottom-left 8 × 8 square is red.
        if (x < 8 && y < 8)
            return 0xff0000;
        // Other squares alternate by the parity of their square's column plus row. x = 8, y = 0 is
        // dark; x = 16, y = 0 is light.
        return ((x / 8) + (y / 8)) % 2 ? 0x282828 : 0xdcdcdc;
    });
}

TEST(ui, uv_editor_moves_the_coordinates_of_a_textured_box_and_undoes)
{
    ui_options options;
    // 64 × 64 pixels: eight squares a side.
    options.files["checker.bmp"] = checker_bmp(64, 64);
    ui_run run = run_ui_script("uv_editor.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

TEST(ui, textures_and_background_images_from_the_menus)
{
    expect_passed("textures_and_backgrounds.tcl");
}

TEST(ui, texture_window_names_a_texture_that_is_not_loaded)
{
    ui_options options;
    options.files["checker.bmp"] = checker_bmp(64, 64);
    // A second, smaller texture beside the first.
    options.files["other.bmp"] = checker_bmp(16, 16);
    expect_passed("texture_window_names_missing_textures.tcl", options);
}

TEST(ui, tips_go_round_in_order) { expect_passed("tips_in_order.tcl"); }

TEST(ui, operation_dialogs_refuse_counts_out_of_range) { expect_passed("operation_dialogs_refuse_counts.tcl"); }

TEST(ui, file_import_reads_a_dxf_drawing_and_a_vrml_scene)
{
    ui_options options;
    // DXF group codes and values on alternate lines, with CRLF endings. The first 3DFACE is a 2 ×
    // 2 square at z = 0. The second has a fourth corner equal to its third, which DXF takes as a
    // triangle. The LINE runs from (0,0,0) to (3,3,3).
    options.files["plan.dxf"] =
        "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
        "0\r\n3DFACE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n2\r\n21\r\n0\r\n31\r\n0\r\n"
        "12\r\n2\r\n22\r\n2\r\n32\r\n0\r\n13\r\n0\r\n23\r\n2\r\n33\r\n0\r\n"
        "0\r\n3DFACE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n0\r\n21\r\n2\r\n31\r\n0\r\n"
        "12\r\n0\r\n22\r\n2\r\n32\r\n2\r\n13\r\n0\r\n23\r\n2\r\n33\r\n2\r\n"
        "0\r\nLINE\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n11\r\n3\r\n21\r\n3\r\n31\r\n3\r\n"
        "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    // A VRML 1 red unit cube moved four units along x.
    options.files["scene.wrl"] = "#VRML V1.0 ascii\nSeparator {\n  Material { diffuseColor 1 0 0 }\n"
                                 "  Translation { translation 4 0 0 }\n  Cube { width 1 height 1 depth 1 }\n}\n";
    // A VRML 2 file with a single box.
    options.files["later.wrl"] = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
    ui_run run = run_ui_script("import_scenes.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}
