// The views as a new user meets them: every layout drawn at once, a model
// that is opened or imported framed in every view, the 3D camera's resets
// and remembered views, and the small habits of the move and rotate tools.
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

}  // namespace

// Fourteen switches, each with two screenshots compared pixel by pixel.
TEST(ui_views, every_layout_is_drawn_whole_right_after_switching)
{
    expect_script_passes("view_layouts_draw_at_once.tcl", 150);
}
