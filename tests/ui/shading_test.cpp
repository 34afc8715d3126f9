// How the views shade and mark the model, as the user sees it: flat faces in
// one shade each, lit by the headlights along the view or, with them off,
// by the global ambient light alone; selected objects whose shape the marks leave visible;
// wireframe lines of dark materials that show on the background.
#include <gtest/gtest.h>

#include "ui_harness.h"

namespace {

void expect_passed(const char *script)
{
    ui_options options;
    options.prefs.push_back("show_drawgrid 0");
    options.prefs.push_back("grid3d_show 0");
    ui_run run = run_ui_script(script, options);
    EXPECT_TRUE(run.passed()) << "status " << run.status << (run.timed_out ? " (timed out)" : "") << ", output:\n"
                              << run.output;
}

}  // namespace

TEST(ui_shading, flat_faces_show_one_shade_white_in_the_headlight_and_nearly_black_without_it)
{
    expect_passed("shading_flat_faces.tcl");
}

TEST(ui_shading, a_selected_thin_object_keeps_its_face_and_edges_and_dark_wireframes_show)
{
    expect_passed("shading_selected_and_wireframe.tcl");
}
