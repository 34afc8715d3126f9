// What a new user meets at 800x600: messages that can be read whole,
// balloons on the screen, selection steps that leave a saved model saved,
// an extrude dialog whose OK extrudes, a texture-coordinate editor that
// fits, readable file types and a text size checked against its range.
#include <gtest/gtest.h>

#include "ui_harness.h"

namespace {

void expect_passed(const char *script)
{
    ui_run run = run_ui_script(script);
    EXPECT_TRUE(run.passed()) << "status " << run.status << (run.timed_out ? " (timed out)" : "")
                              << ", output:\n"
                              << run.output;
}

}  // namespace

TEST(ui_messages, long_messages_show_whole_in_a_balloon_and_the_log_and_old_ones_clear)
{
    expect_passed("status_messages.tcl");
}

TEST(ui_messages, selection_steps_and_their_undo_leave_an_opened_model_saved)
{
    expect_passed("selection_keeps_saved.tcl");
}

TEST(ui_messages, extrude_dialog_ok_and_apply_extrude_and_keep_only_keeps_the_settings)
{
    expect_passed("extrude_dialog_buttons.tcl");
}

TEST(ui_messages, texture_coordinate_editor_fits_800x600_and_opens_fitted) { expect_passed("uv_editor_fits.tcl"); }

TEST(ui_messages, file_dialogs_name_types_readably_and_text_size_is_checked)
{
    expect_passed("file_types_text_size.tcl");
}
