// The UI test runner: a private Xvfb, a home folder assembled for the run,
// the program started in it with the test script, and a time limit.
#include "ui_harness.h"

#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char *const done_marker = "UI-TEST-DONE";
const char *const failure_marker = "UI-CHECK-FAIL";

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// In a child: a test runner killed at its time limit takes the program
// with it.
void die_with_parent()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// Waits for a child for at most `seconds`; kills it after that.
int wait_child(pid_t pid, int seconds, bool *timed_out)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *timed_out = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


// Beside the program in the build tree, not in the shared temporary folder:
// the program loads no plug-in below a folder others can write.
// Whether no one but its owner (this user or root) can change the folder or
// any folder above it: the program loads plug-ins only from such a place.
bool folder_is_private(const fs::path &folder)
{
    std::error_code error;
    fs::path at = fs::canonical(folder, error);
    if (error)
        return false;
    for (;; at = at.parent_path()) {
        struct stat st;
        if (stat(at.c_str(), &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) ||
            (st.st_uid != getuid() && st.st_uid != 0))
            return false;
        if (at == at.root_path())
            return true;
    }
}

// Each run's folder: in the home folder, or beside the program where the
// home folder is not private (plug-ins copied into a run must load).
fs::path make_run_folder()
{
    const char *home = getenv("HOME");
    fs::path parent = home && *home && folder_is_private(home) ? fs::path(home) : fs::path(ZORV_BINARY).parent_path();
    std::string pattern = (parent / "zorv-ui-XXXXXX").string();
    if (!mkdtemp(&pattern[0]))
        return fs::path();
    return pattern;
}

// Text as one Tcl word whatever it holds (a source folder with spaces,
// brackets or dollars in its path): each character Tcl gives a meaning to
// is escaped.
std::string tcl_word(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (strchr(" \t;$[]{}\"\\", c))
            out += '\\';
        out += c;
    }
    return out;
}

// ZORV_HOME holds the scripts, the font model and the test script; HOME the
// preferences file.
void assemble_home(const fs::path &folder, const std::string &script, const ui_options &options)
{
    fs::create_directories(folder / "zorv" / "tcl");
    fs::create_directories(folder / "home");
    for (const auto &entry : fs::directory_iterator(fs::path(ZORV_SOURCE_DIR) / "tcl"))
        fs::copy_file(entry.path(), folder / "zorv" / "tcl" / entry.path().filename());
    // The font model add_text reads by default comes with the installation.
    fs::copy_file(fs::path(ZORV_SOURCE_DIR) / "fontwire.zv", folder / "zorv" / "fontwire.zv");
    std::string test = "source " + tcl_word((fs::path(ZORV_SOURCE_DIR) / "tests/ui/harness.tcl").string()) + "\n";
    test += read_file(fs::path(ZORV_SOURCE_DIR) / "tests/ui/scripts" / script);
    write_file(folder / "zorv" / "test.tcl", test);
    std::string prefs = "ZVPR 12\n";
    for (const std::string &line : options.prefs)
        prefs += line + "\n";
    write_file(folder / "home" / ".zorvprefs", prefs);
    for (const auto &file : options.files)
        write_file(folder / file.first, file.second);
    for (const auto &copy : options.copies) {
        fs::create_directories((folder / copy.first).parent_path());
        fs::copy_file(copy.second, folder / copy.first);
    }
}

pid_t start_program(const fs::path &folder, int display, const std::vector<std::string> &args)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    die_with_parent();
    std::string out = (folder / "output.txt").string();
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    setenv("ZORV_HOME", (folder / "zorv").c_str(), 1);
    setenv("ZORV_TEST_SCRIPT", (folder / "zorv" / "test.tcl").c_str(), 1);
    setenv("ZORV_TEST_FOLDER", folder.c_str(), 1);
    std::vector<char *> argv = {const_cast<char *>(ZORV_BINARY)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    execv(ZORV_BINARY, argv.data());
    _exit(127);
}

}  // namespace

bool ui_run::passed() const
{
    return status == 0 && !timed_out && output.find(done_marker) != std::string::npos && failures().empty();
}

std::vector<std::string> ui_run::failures() const
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(failure_marker) != std::string::npos)
            lines.push_back(line);
    return lines;
}

ui_run run_ui_script(const std::string &name, const ui_options &options)
{
    ui_run run;
    fs::path folder = make_run_folder();
    if (folder.empty()) {
        run.output = "can't make a folder for the run";
        return run;
    }
    run.folder = folder.string();
    assemble_home(folder, name, options);
    xvfb server;
    if (server.display() < 0) {
        run.output = "no free display for Xvfb";
    } else {
        pid_t pid = start_program(folder, server.display(), options.args);
        run.status = wait_child(pid, options.time_limit_seconds, &run.timed_out);
        run.output = read_file(folder / "output.txt");
    }
    for (const auto &entry : fs::directory_iterator(folder / "home"))
        if (entry.is_regular_file())
            run.home_files[entry.path().filename().string()] = read_file(entry.path());
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            run.folder_files[entry.path().filename().string()] = read_file(entry.path());
    if (!getenv("ZORV_UI_KEEP") || strcmp(getenv("ZORV_UI_KEEP"), "1") != 0)
        fs::remove_all(folder);
    return run;
}
