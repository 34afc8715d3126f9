// Saving is atomic and honest: a save that cannot be completed answers 0,
// says so, leaves the old file as it was and leaves no temporary file.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/world.h"
#include "native_test_support.h"
#include "support/child_process.h"

namespace {

std::vector<std::string> entries_of(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

const char old_text[] = "ZORVb\nOBJECT world\nkids 0\n";

// What a save run in a child answered and told the user, one line each.
std::string save_report(int answer)
{
    std::string report = "answer " + std::to_string(answer) + "\n";
    for (const hook_call &call : headless_calls())
        if (call[0] == "message_dialog" || call[0] == "display_message")
            report += (call[0] == "message_dialog" ? "dialog " : "message ") + call.at(1) + "\n";
    return report;
}

}  // namespace

class NativeSaveTest : public NativeTest {
protected:
    void SetUp() override
    {
        NativeTest::SetUp();
        make_unit_cube(world);
        headless_set_echo(false);
    }
    void TearDown() override
    {
        headless_set_echo(true);
        NativeTest::TearDown();
    }

    // The one dialog of a refused save, naming the file.
    void expect_failure_reported(const std::string &target)
    {
        std::vector<hook_call> dialogs = headless_calls_named("message_dialog");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_NE(dialogs[0][1].find(target), std::string::npos) << dialogs[0][1];
        EXPECT_TRUE(headless_calls_named("display_message").empty()) << "no success is reported";
    }
};

TEST_F(NativeSaveTest, SaveIntoAMissingFolderAnswersZero)
{
    std::string target = path("no/such/folder/a.zv");
    EXPECT_EQ(write_zv(target.c_str()), 0);
    expect_failure_reported(target);
    EXPECT_EQ(headless_calls_named("message_dialog")[0][1],
              "can't open file '" + target + "' for writing - No such file or directory");
    EXPECT_TRUE(entries_of(dir).empty());
}

// A folder, a FIFO or a link to nothing is not a file a model can replace:
// the save is refused before anything is written and each stays as it was.
TEST_F(NativeSaveTest, SaveOverWhatIsNotARegularFileIsRefusedAndKeepsIt)
{
    ASSERT_EQ(mkdir(path("folder.zv").c_str(), 0755), 0);
    write_file("folder.zv/inside", "kept");
    ASSERT_EQ(mkfifo(path("fifo.zv").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere/model.zv", path("dangling.zv").c_str()), 0);
    const std::vector<std::string> all = {"dangling.zv", "fifo.zv", "folder.zv"};
    const std::vector<std::string> reasons = {"the link points nowhere", "is a FIFO", "is a folder"};
    for (size_t i = 0; i < all.size(); i++) {
        const std::string &name = all[i];
        SCOPED_TRACE(name);
        headless_clear();
        std::string target = path(name);
        struct stat was, now;
        ASSERT_EQ(lstat(target.c_str(), &was), 0);
        EXPECT_EQ(stdout_of([&] { EXPECT_EQ(write_zv(target.c_str()), 0); }), "");
        expect_failure_reported(target);
        EXPECT_EQ(headless_calls_named("message_dialog")[0][1],
                  "can't open file '" + target + "' for writing - " + reasons[i]);
        ASSERT_EQ(lstat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_ino, was.st_ino);
        EXPECT_EQ(entries_of(dir), all);
    }
    EXPECT_EQ(read_file(path("folder.zv/inside")), "kept");
}

// A file anyone may write, in a folder where no new file may be made: the
// temporary file cannot be made, so nothing is written at all. The save runs
// as an unprivileged user, for whom the folder's permissions hold.
TEST_F(NativeSaveTest, SaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    std::string target = write_file("model.zv", old_text);
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    child_options unprivileged;
    unprivileged.unprivileged = true;
    child_result run = run_in_child(
        [&] {
            if (access(target.c_str(), W_OK) != 0 || access(dir.c_str(), W_OK) == 0)
                return std::string("the file should be writable and its folder not");
            return save_report(write_zv(target.c_str()));
        },
        unprivileged);
    chmod(dir.c_str(), 0755);
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_EQ(run.report, "answer 0\ndialog can't open file '" + target + "' for writing - Permission denied\n");
    EXPECT_EQ(read_file(target), old_text);
    EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"model.zv"}));
}

// A disk that fills up half way: the file-size limit makes a write fail in
// the middle of the file.
TEST_F(NativeSaveTest, WriteErrorInTheMiddleKeepsTheOldFile)
{
    for (int i = 0; i < 40; i++)
        make_unit_cube(world);
    std::string target = write_file("model.zv", old_text);
    child_options small_disk;
    small_disk.file_size_limit = 2000;
    child_result run = run_in_child([&] { return save_report(write_zv(target.c_str())); }, small_disk);
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_EQ(run.report,
              "answer 0\ndialog An error occured when writing the .zv file \"" + target + "\" - File too large\n");
    EXPECT_EQ(run.printed, "error writing " + target + ": File too large\n");
    EXPECT_EQ(read_file(target), old_text);
    EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"model.zv"}));
}

TEST_F(NativeSaveTest, SuccessfulSaveReplacesTheFileAndKeepsItsPermissions)
{
    std::string target = write_file("model.zv", old_text);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(write_zv(target.c_str()), 1); }), "written file " + target + " OK\n");
    EXPECT_NE(read_file(target), old_text);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"model.zv"}));
}

TEST_F(NativeSaveTest, SaveThroughASymbolicLinkReplacesTheFileItNames)
{
    std::string real = write_file("real.zv", old_text);
    std::string link = path("link.zv");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(write_zv(link.c_str()), 1); }), "written file " + link + " OK\n");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(read_file(real), old_text);
    EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"link.zv", "real.zv"}));
}

TEST(AtomicFile, AbandonedFileLeavesTheTargetAndNothingElse)
{
    char tmpl[] = "/tmp/zorv-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl, target = dir + "/t.txt";
    {
        atomic_file f;
        ASSERT_TRUE(f.open(target.c_str()));
        EXPECT_TRUE(f.puts("never seen"));
        EXPECT_EQ(entries_of(dir).size(), 1u) << "the temporary file is beside the target";
    }
    EXPECT_TRUE(entries_of(dir).empty());
    {
        atomic_file f;
        ASSERT_TRUE(f.open(target.c_str()));
        EXPECT_TRUE(f.printf("%d %s\n", 7, "seven"));
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(entries_of(dir), (std::vector<std::string>{"t.txt"}));
    EXPECT_EQ(unlink(target.c_str()), 0);
    EXPECT_EQ(rmdir(dir.c_str()), 0);
}
