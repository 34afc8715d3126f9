// The flat views' mouse tools on screen, each driven once by the pointer as
// a user drives it.
#include <gtest/gtest.h>

#include "ui_harness.h"

TEST(ui_mouse_tools, each_tool_of_the_flat_views_does_its_work_once)
{
    ui_run run = run_ui_script("mouse_every_tool.tcl");
    EXPECT_TRUE(run.passed()) << "status " << run.status << (run.timed_out ? " (timed out)" : "") << ", output:\n"
                              << run.output;
}
