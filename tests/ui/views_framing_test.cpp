// The views as a new user meets them: every layout drawn at once, a model
// that is opened or imported fitted into the flat views, the 3D camera's
// resets and remembered views, and a click of the move tool.
#include <gtest/gtest.h>

#include "ui_harness.h"

namespace {

// Runs a script with a time limit fit for its screenshots; a failure shows
// the run's whole output.
void expect_script_passes(const char *script, int seconds = 60, const ui_options &given = ui_options())
{
    ui_options options = given;
    options.time_limit_seconds = seconds;
    ui_run run = run_ui_script(script, options);
    EXPECT_TRUE(run.passed()) << script << ": status " << run.status << (run.timed_out ? ", timed out" : "")
                              << "\n" << run.output;
}

// Without grids, what is not background in a view is the model. The run's
// folder holds a box of 20 x 52 x 27 units away from the origin, as a VRML
// file (whose reader shows no progress, so nothing lets the views come on
// screen while it reads).
ui_options framing_options()
{
    ui_options options;
    options.prefs.push_back("show_drawgrid 0");
    options.prefs.push_back("grid3d_show 0");
    options.files["tall.wrl"] =
        "#VRML V1.0 ascii\nSeparator {\n"
        "  Coordinate3 { point [ 10 0 -5, 30 0 -5, 30 52 -5, 10 52 -5, 10 0 22, 30 0 22, 30 52 22, 10 52 22 ] }\n"
        "  IndexedFaceSet { coordIndex [ 0,3,2,1,-1, 4,5,6,7,-1, 0,1,5,4,-1, 1,2,6,5,-1, 2,3,7,6,-1, "
        "3,0,4,7,-1 ] }\n}\n";
    return options;
}

}  // namespace

// Fourteen switches, each with two screenshots compared pixel by pixel.
TEST(ui_views, every_layout_is_drawn_whole_right_after_switching)
{
    expect_script_passes("view_layouts_draw_at_once.tcl", 150);
}

TEST(ui_views, a_model_opened_or_imported_is_fitted_in_the_flat_views_and_leaves_the_3d_camera)
{
    expect_script_passes("model_framed_after_open_import.tcl", 90, framing_options());
}

// The tall box named on the command line, with "fit view after load" on
// (its default).
TEST(ui_views, a_file_named_on_the_command_line_is_fitted_in_the_flat_views)
{
    ui_options options = framing_options();
    options.args = {"tall.wrl"};
    expect_script_passes("model_framed_after_open_import.tcl", 90, options);
}

TEST(ui_views, remembered_views_come_back_and_reset_and_new_level_the_3d_camera)
{
    expect_script_passes("view3d_views_come_back.tcl");
}

TEST(ui_views, a_click_inside_the_selection_box_moves_nothing_and_the_size_follows_dialogs)
{
    expect_script_passes("move_tool_click_and_size_readout.tcl");
}
