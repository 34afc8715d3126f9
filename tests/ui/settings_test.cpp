// The settings dialog as a whole: every preference the program has at run
// time reached, shown and changed through a field of its own, and the
// subdivision limit's message pointing at a field that is there.
#include <gtest/gtest.h>

#include "ui_harness.h"

namespace {

std::string describe(const ui_run &run)
{
    return "status " + std::to_string(run.status) + (run.timed_out ? " (timed out)" : "") + ", output:\n" +
           run.output;
}

}  // namespace

// With a plug-in that adds a preference of its own, which needs a field too.
TEST(ui, every_preference_has_a_settings_field_that_shows_and_changes_it)
{
    ui_options options;
    options.copies["zorv/plugins/nudge.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/nudge.p";
    options.time_limit_seconds = 170;
    ui_run run = run_ui_script("settings_every_preference.tcl", options);
    EXPECT_TRUE(run.passed()) << describe(run);
}

TEST(ui, subdivision_limit_message_shows_the_count_and_names_its_settings_field)
{
    ui_run run = run_ui_script("subdivision_limit_message.tcl");
    EXPECT_TRUE(run.passed()) << describe(run);
}
