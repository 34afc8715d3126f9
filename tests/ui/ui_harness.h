// Runs the real program under a private Xvfb with a home folder made from
// the scripts in tcl/ plus a test script, and reports how it ended.
//
// The test script (tests/ui/scripts/<name>, with tests/ui/harness.tcl put in
// front) is handed over in the environment variable ZORV_TEST_SCRIPT, which
// tcl/zorv.tcl sources once start-up is over; ZORV_TEST_FOLDER names the
// run's folder, where screenshots go. The harness procedures check what the
// program shows (pixels of a screenshot, widgets, variables, frames drawn)
// and print one line per failed check; `test_done` ends the program with
// status 0 when every check passed.
//
// Displays are taken from :90 upwards (ZORV_UI_DISPLAY_FIRST and
// ZORV_UI_DISPLAY_COUNT change the range); ZORV_UI_KEEP=1 keeps the run's
// folder for a look at its output and screenshots.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ui_run {
    int status = -1;         // exit status, or -1 when it did not exit normally
    bool timed_out = false;  // killed after the time limit
    std::string output;      // standard output and standard error together
    std::string folder;      // the run's folder (removed unless kept)
    std::map<std::string, std::string> home_files;  // HOME's files after the run, by name
    std::map<std::string, std::string> folder_files;  // the run folder's files after the run, by name
    bool passed() const;     // status 0, test_done reached, no failed check
    std::vector<std::string> failures() const;  // the failed checks' lines
};

struct ui_options {
    int time_limit_seconds = 60;
    // Lines of the preferences file the run starts with (after the header);
    // tips are off unless a test turns them on.
    std::vector<std::string> prefs = {"show_startup_tips 0"};
    // Files written into the run's folder before the start, by name; the
    // program starts in that folder.
    std::map<std::string, std::string> files;
    // Files copied into the run's folder before the start: name there (may
    // name a folder below it, made as needed) to the file to copy.
    std::map<std::string, std::string> copies;
    // Words of the command line after the program's name.
    std::vector<std::string> args;
};

// Runs the script tests/ui/scripts/<name> and answers how the program ended.
ui_run run_ui_script(const std::string &name, const ui_options &options = ui_options());
