// Start-up: the command line, the home directory, command-line file names and
// their imports, the version answers and the last steps before the main loop.
#include <gtest/gtest.h>
#include <tcl.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/hooks.h"
#include "core/hooks_headless.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/world.h"
#include "model_commands_fixture.h"
#include "shell/startup.h"
#include "support/child_process.h"

namespace {

using strings = std::vector<std::string>;

// Parses the words as a command line after the program's name; answers what
// was printed.
std::string parse(strings words, command_line *out)
{
    // The program's name goes first, so argv[0] is "zorv" and words.size() after the insert is the
    // argc that parse_command_line gets.
    words.insert(words.begin(), "zorv");
    // Each argv entry points into a string held in words, so words must stay alive and unchanged
    // until parse_command_line returns; &w[0] gives a writable char * as main's argv has.
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    // A null entry ends argv, as it does for main.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    *out = parse_command_line((int)words.size(), argv.data());
    return testing::internal::GetCapturedStdout();
}

// parse sets the globals debug and debugmem, so TearDown puts both back to 0 and the next test
// starts with the switches off.
class CommandLine : public testing::Test {
protected:
    void TearDown() override
    {
        debug = 0;
        debugmem = 0;
    }
};

TEST_F(CommandLine, OptionsMatchWholeWordsAndFilesKeepTheirOrder)
{
    command_line cl;
    // Traced: "-debugx", "-" and "-Debug" are each reported as unknown, so only exact,
    // case-sensitive words match; "-dynamic" and "-debug" print their lines in command-line order;
    // "b.zv" and "a.zv" are kept as files in the order given.
    std::string printed = parse({"b.zv", "-debugx", "-dynamic", "-debug", "a.zv", "-", "-Debug"}, &cl);
    EXPECT_EQ(printed, "unknown argument '-debugx'\nDYNAMIC TCL enabled\nDEBUG mode enabled\n"
                       "unknown argument '-'\nunknown argument '-Debug'\n");
    EXPECT_FALSE(cl.help);
    EXPECT_EQ(cl.files, (strings{"b.zv", "a.zv"}));
    EXPECT_EQ(debug, 1);
    EXPECT_EQ(debugmem, 0);
    EXPECT_EQ(use_dynamic_tcl, 1);
}

TEST_F(CommandLine, DebugmemSwitchesTheAllocatorChecks)
{
    command_line cl;
    // Only the flag is looked at: no record is made while it is on.
    EXPECT_EQ(parse({"-debugmem"}, &cl), "DEBUG MEMORY mode enabled\n");
    EXPECT_EQ(debugmem, 1);
    EXPECT_EQ(debug, 0);
}

TEST_F(CommandLine, HelpPrintsTheUsageAndStopsTheWalk)
{
    command_line cl;
    // "-help" ends the walk, so "b.zv" is never kept as a file and "-bogus" is never reported;
    // "a.zv" came before it and is kept.
    std::string printed = parse({"-debug", "a.zv", "-help", "b.zv", "-bogus"}, &cl);
    EXPECT_TRUE(cl.help);
    EXPECT_EQ(cl.files, (strings{"a.zv"}));
    // rfind(..., 0) == 0 checks a prefix: the debug line printed before "-help", then the usage
    // text opening with the version.
    EXPECT_EQ(printed.rfind("DEBUG mode enabled\nZORV 4.0f", 0), 0u) << printed;
    EXPECT_NE(printed.find(std::string("\nBuild ") + build_date + " " + build_time + "\n\n"), std::string::npos);
    EXPECT_NE(printed.find("usage: zorv [-debug] [-debugmem] [-dynamic] [file ...] \n\n"), std::string::npos);
    EXPECT_EQ(printed.find("unknown argument"), std::string::npos);
}

// zorv_main is expected to end the process on "-help", so it runs in a child; finished being false
// means the lambda never returned.
TEST_F(CommandLine, HelpEndsTheProgramWithStatusZero)
{
    char program[] = "zorv", help[] = "-help";
    char *argv[] = {program, help, nullptr};
    child_result run = run_in_child([&] {
        zorv_main(2, argv);
        return std::string("zorv_main returned");
    });
    EXPECT_FALSE(run.finished) << run.report;
    EXPECT_EQ(run.status, 0) << run.problem;
    EXPECT_EQ(run.printed.rfind("ZORV 4.0f", 0), 0u) << run.printed;
    EXPECT_NE(run.printed.find("usage: zorv [-debug] [-debugmem] [-dynamic] [file ...] \n\n"), std::string::npos)
        << run.printed;
}

namespace {

// The file a save past the file-size limit aims at, as the program ends.
std::string limited_target;

// Runs from atexit in the child, after zorv_main ends: it tries to write 64 KiB, well past the
// 1000-byte limit, and prints the outcome with the error text.
void save_past_the_limit()
{
    atomic_file f;
    // The && chain stops at the first failing step, so commit is tried only after open and puts
    // succeed; error() is printed either way.
    bool saved = f.open(limited_target.c_str()) && f.puts(std::string(64 * 1024, 'x').c_str()) && f.commit();
    printf("save %s: %s\n", saved ? "done" : "failed", f.error());
    fflush(stdout);
}

}  // namespace

// Under `ulimit -f` the program lives on through a save that grows past the
// limit, which fails with a reason like any other write error. The save runs
// as the started program ends, the signal's default disposition in place
// before the start.
TEST(Startup, FileSizeLimitMakesASaveFailInsteadOfEndingTheProgram)
{
    char tmpl[] = "/tmp/zorv-limit-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    limited_target = std::string(tmpl) + "/model.zv";
    std::ofstream(limited_target) << "the old file\n";
    char program[] = "zorv", help[] = "-help";
    char *argv[] = {program, help, nullptr};
    child_result run = run_in_child([&] {
        // Soft and hard limits are both 1000 bytes, so the child cannot raise the limit again.
        struct rlimit limit = {1000, 1000};
        // With SIGXFSZ at its default disposition, growing a file past the limit would end the
        // process, so the expected "File too large" line appears only if the started program keeps
        // the signal from ending it.
        if (signal(SIGXFSZ, SIG_DFL) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
            atexit(save_past_the_limit) != 0)
            return std::string("can't set the limit up");
        zorv_main(2, argv);
        return std::string("zorv_main returned");
    });
    // Status 0 shows the child ended through the help path's exit rather than by a signal.
    EXPECT_EQ(run.status, 0) << run.problem << run.report;
    EXPECT_NE(run.printed.find("save failed: File too large\n"), std::string::npos) << run.printed;
    std::stringstream kept;
    kept << std::ifstream(limited_target).rdbuf();
    EXPECT_EQ(kept.str(), "the old file\n");
    // Only model.zv is left in the folder, so the failed save leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmpl), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(tmpl);
}

TEST(CommandLineFiles, RelativeNamesJoinTheStartupDirectory)
{
    struct path_case {
        const char *name, *startup_dir, *expected;
    };
    // Traced: a relative name is joined with a single slash, even when the directory ends in one;
    // ".." stays as written; absolute and drive-letter names come back unchanged; an empty
    // start-up directory leaves the name alone.
    const path_case cases[] = {
        {"model.zv", "/home/me/start", "/home/me/start/model.zv"},
        {"sub/model.zv", "/home/me/start/", "/home/me/start/sub/model.zv"},
        {"../model.zv", "/home/me/start", "/home/me/start/../model.zv"},
        {"/abs/model.zv", "/home/me/start", "/abs/model.zv"},
        {"C:\\models\\a.zv", "/home/me/start", "C:\\models\\a.zv"},
        {"model.zv", "", "model.zv"},
    };
    for (const path_case &c : cases)
        EXPECT_EQ(command_line_file_path(c.name, c.startup_dir), c.expected) << c.name;

    // Long names are never cut.
    std::string deep(600, 'd');
    // 600 characters plus the name: the joined path comes back at full length.
    EXPECT_EQ(command_line_file_path("m.zv", "/" + deep), "/" + deep + "/m.zv");
}

// The headless hooks record each call the core sends; echo is off so the calls print nothing, and
// init_prefs restores the default show_startup_tips each test relies on.
class StartupSteps : public testing::Test {
protected:
    void SetUp() override
    {
        headless_clear();
        headless_set_echo(false);
        init_prefs();
    }
    void TearDown() override
    {
        // filename is released with myfree, so tests must allocate it with myalloc.
        if (filename)
            myfree(filename);
        filename = nullptr;
        headless_set_echo(true);
        headless_clear();
        init_prefs();
    }

    strings names() const
    {
        strings out;
        for (const hook_call &c : headless_calls())
            out.push_back(c.empty() ? "" : c[0]);
        return out;
    }
};

TEST_F(StartupSteps, FailedImportsLeaveNoSaveFileName)
{
    testing::internal::CaptureStdout();
    // Neither file exists: the relative name is joined with "/start", the absolute one kept, and
    // since nothing loaded, filename stays null.
    import_command_line_files({"missing.zv", "/abs/other.zv"}, "/start");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("importing /start/missing.zv\n"), std::string::npos);
    EXPECT_NE(printed.find("importing /abs/other.zv\n"), std::string::npos);
    EXPECT_EQ(filename, nullptr);
}

TEST_F(StartupSteps, TheScriptsLearnTheFileThenRefreshThenShowTheTip)
{
    const char name[] = "C:\\models\\a b.zv";
    // sizeof name counts the terminating null, so the copy is a complete C string from the same
    // allocator TearDown frees with.
    filename = static_cast<char *>(myalloc(sizeof name));
    memcpy(filename, name, sizeof name);
    startup_tell_ui();
    // startup_tell_ui rewrites the backslashes in filename itself, then sends the save name, the
    // refresh and the tip, in that order.
    EXPECT_EQ(names(), (strings{"update_savefile_name", "sync_ui", "show_tip"}));
    EXPECT_EQ(headless_calls()[0], (hook_call{"update_savefile_name", "C:/models/a b.zv"}));
    EXPECT_STREQ(filename, "C:/models/a b.zv");
}

TEST_F(StartupSteps, WithoutAFileOrTipsOnlyTheRefreshIsSent)
{
    prefs.show_startup_tips = 0;
    // With no filename and tips off, only sync_ui is left to send.
    startup_tell_ui();
    EXPECT_EQ(names(), (strings{"sync_ui"}));
}

TEST(Program, VersionAndPlatform)
{
    EXPECT_STREQ(get_version_string(), "ZORV 4.0f");
    EXPECT_EQ(zv_get_version_number(), 4.0);
    EXPECT_STREQ(zv_get_platform(), "Linux");
    // The build date and time have fixed lengths of 11 and 8 characters.
    EXPECT_EQ(strlen(build_date), 11u);
    EXPECT_EQ(strlen(build_time), 8u);
}

TEST(Program, HomeComesFromTheEnvironmentElseTheCurrentDirectory)
{
    const char *env = getenv("ZORV_HOME");
    std::string saved_env = env ? env : "";
    char *saved_home = ZORV_HOME;
    // Cleared so each set_zorv_home call below starts without a home value; the old pointer is put
    // back at the end.
    ZORV_HOME = nullptr;

    setenv("ZORV_HOME", "/opt/zorv", 1);
    set_zorv_home();
    EXPECT_STREQ(ZORV_HOME, "/opt/zorv");

    unsetenv("ZORV_HOME");
    set_zorv_home();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_STREQ(ZORV_HOME, cwd);

    // The value is released with Tcl_Free, the allocator set_zorv_home's result is expected to
    // come from.
    Tcl_Free(ZORV_HOME);
    ZORV_HOME = saved_home;
    if (env)
        setenv("ZORV_HOME", saved_env.c_str(), 1);
}

TEST(Program, ExitingAndSignalPrintTheirLines)
{
    testing::internal::CaptureStdout();
    exiting();
    // Each handler prints one line, and got_signal's line does not show which signal it got.
    got_signal(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "exiting\ngot signal\n");
}

}  // namespace

// ---- the registries and the files named on the command line ----

namespace {

// The built-in importers and exporters are registered so the native files written below can be
// loaded.
class StartupImports : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_importers();
        zv_register_internal_file_exporters();
    }
    void TearDown() override
    {
        if (filename)
            myfree(filename);
        filename = nullptr;
        ModelCommandsTest::TearDown();
    }
};

TEST_F(StartupImports, EachFileIsImportedInOrderAsItsOwnStep)
{
    write_file("a.zv", native_file_text({"first"}));
    std::string b = write_file("b.zv", native_file_text({"second", "third"}));
    // "a.zv" is relative and joined with dir; b is already a full path and is imported as written.
    std::string printed = stdout_of([&] { import_command_line_files({"a.zv", b}, dir); });
    EXPECT_NE(printed.find("importing " + dir + "/a.zv\n"), std::string::npos) << printed;
    EXPECT_EQ(kid_names(world), (strings{"first", "second", "third"}));
    // Two undo steps for two files: each import is its own step, so an undo takes back one file.
    EXPECT_EQ(undo_count, 2);
    EXPECT_EQ(undo_label(), "load file");
    ASSERT_NE(filename, nullptr);
    // filename names the last file that loaded.
    EXPECT_EQ(std::string(filename), b);

    headless_clear();
    startup_tell_ui();
    // The save name sent to the scripts is that same last file.
    EXPECT_EQ(headless_calls_named("update_savefile_name"), (std::vector<hook_call>{{"update_savefile_name", b}}));
}

TEST_F(StartupImports, TheSaveFileNameIsTheLastFileThatLoaded)
{
    std::string a = write_file("a b.zv", native_file_text({"only"}));
    write_file("empty.zv", "ZORVb\nOBJECT world\nkids 0\n");
    write_file("bad.zv", "not a model\n");
    std::string printed = stdout_of([&] {
        // Traced: "a b.zv" loads; "missing.zv" prints only its importing line; "empty.zv" reports
        // it holds no objects; "bad.zv" fails; "-x.zv" is taken as a file name and not as an
        // option.
        import_command_line_files({"a b.zv", "missing.zv", "empty.zv", "bad.zv", "-x.zv"}, dir);
    });
    EXPECT_EQ(printed, "importing " + a + "\nimporting " + dir + "/missing.zv\nimporting " + dir +
                           "/empty.zv\nimport file: " + dir + "/empty.zv holds no objects - nothing was loaded\n"
                           "importing " + dir + "/bad.zv\nimporting " + dir + "/-x.zv\n");
    EXPECT_EQ(kid_names(world), strings{"only"});
    EXPECT_EQ(undo_count, 1);
    ASSERT_NE(filename, nullptr);
    // Every file after "a b.zv" failed or held nothing, so the save name stays with it.
    EXPECT_EQ(std::string(filename), a);
}

}  // namespace
