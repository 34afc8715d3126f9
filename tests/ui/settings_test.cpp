// The settings dialog as a whole: every preference the program has at run
// time reached, shown and changed through a field of its own, and the
// subdivision limit's message pointing at a field that is there; and every
// way of setting a number, whose safe values come back after a restart.
#include <gtest/gtest.h>

#include <sstream>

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

// Set every way and saved in one run; the next run starts with that file,
// plus two unsafe lines that the start refuses in Help > Messages.
TEST(ui, numbers_set_every_way_are_checked_alike_and_read_back_after_a_restart)
{
    ui_options options;
    options.copies["zorv/plugins/nudge.p"] = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/nudge.p";
    ui_run first = run_ui_script("settings_set_every_way.tcl", options);
    ASSERT_TRUE(first.passed()) << describe(first);
    const std::string saved = first.home_files[".zorvprefs"];
    ASSERT_EQ(saved.rfind("ZVPR 12\n", 0), 0u) << saved;

    options.prefs.clear();
    std::istringstream lines(saved.substr(saved.find('\n') + 1));
    for (std::string line; std::getline(lines, line);)
        options.prefs.push_back(line);
    options.prefs.push_back("vert_size -2147483648");
    options.prefs.push_back("grid 0");
    ui_run second = run_ui_script("settings_read_back.tcl", options);
    EXPECT_TRUE(second.passed()) << describe(second);
}
