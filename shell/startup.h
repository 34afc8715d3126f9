// Start-up: the command line, the home directory, the version, the start-up
// steps in their fixed order, and the main loop.
#pragma once

#include <string>
#include <vector>

#include "core/home.h"
#include "core/version.h"

// Always 1 in practice: the Tcl and Tk libraries and the scripts are read.
extern int use_dynamic_tcl;
// A myalloc copy of the last command-line file imported, or null.
extern char *filename;
extern double version_number;  // 4.0
extern const char build_date[];  // "Mmm dd yyyy"
extern const char build_time[];  // "hh:mm:ss"

struct command_line {
    bool help = false;  // -help: the program is to end at once with status 0
    std::vector<std::string> files;  // model files, in command-line order
};

// Walks the arguments, switching -debug, -debugmem and -dynamic on and
// reporting unknown options; -help prints the usage and stops the walk.
command_line parse_command_line(int argc, char **argv);
// ZORV_HOME from the environment, else the current directory.
void set_zorv_home();
// A command-line name resolved against the directory the program was started
// in; an absolute name stays as it is.
std::string command_line_file_path(const std::string &name, const std::string &startup_dir);
// Imports each named file in order; `filename` keeps the last success.
void import_command_line_files(const std::vector<std::string> &files, const std::string &startup_dir);
// The last start-up steps before the main loop: the save-file name, a full
// refresh of the scripts and the start-up tip.
void startup_tell_ui();


// The whole start-up; never returns.
[[noreturn]] void zorv_main(int argc, char **argv);
// Runs the Tk event loop; ends the program with status 0 once no main window
// is left.
[[noreturn]] void zorv_mainloop();

// Exported helpers the program neither calls nor installs.
void exiting();
void got_signal(int signal);

extern "C" {
double zv_get_version_number();
const char *zv_get_platform();  // "Linux"
}
