// Every way the model leaves the program (the native save, the preferences,
// each built-in exporter and a plug-in's exporter) goes through the safe
// save: what cannot be written over is refused, a failed write leaves the
// old file, nothing is left beside it, and the message says why. An export
// ended half way leaves a temporary file that the next export of that target
// removes.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "core/world.h"
#include "formats/native/native.h"
#include "model_commands_fixture.h"
#include "support/child_process.h"
#include "support/model_fixtures.h"

namespace {

namespace fs = std::filesystem;

// A plug-in's exporter: it writes the name it is given with the C library
// and answers whether every byte got there.
int plugin_export(char *name, object_t *)
{
    FILE *f = fopen(name, "w");
    if (!f)
        return 0;
    bool ok = fputs("plug-in export\n", f) >= 0;
    return fclose(f) == 0 && ok ? 1 : 0;
}

struct saver {
    const char *name;  // an exporter's id, or what else saves
    const char *suffix;
    // The file a save to name+suffix writes (the DVS exporter writes two
    // files beside the name it is given; the second is looked at here).
    const char *written_suffix;
    std::function<int(std::string &)> save;
};

std::vector<saver> all_savers()
{
    std::vector<saver> savers = {
        {"native", ".zv", "", [](std::string &p) { return write_zv(p.c_str()); }},
        {"preferences", ".prefs", "", [](std::string &p) { return save_prefs_file(p.c_str()); }},
    };
    for (listitem *k = zv_file_exporter_list; k; k = k->next) {
        file_exporter_t *e = static_cast<file_exporter_t *>(k->data);
        std::string id = e->id;
        savers.push_back({e->id, e->suffix, id == "DVS" ? ".vgf" : "",
                          [id](std::string &p) { return zv_exporter_write_file(id.c_str(), &p[0]); }});
    }
    return savers;
}

// What a folder holds: each name with its kind and, for a file, its bytes.
std::map<std::string, std::string> contents_of(const std::string &folder)
{
    std::map<std::string, std::string> held;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(folder, ec)) {
        fs::file_status st = fs::symlink_status(e.path());
        std::string what = fs::is_symlink(st)     ? "link to " + fs::read_symlink(e.path()).string()
                           : fs::is_regular_file(st) ? "file " + scratch_folder::read_file(e.path().string())
                                                     : "other " + std::to_string((int)st.type());
        held[e.path().filename().string()] = what;
    }
    return held;
}

// Fills the file system of `folder` to the last byte.
bool fill_up(const std::string &folder)
{
    FILE *f = fopen((folder + "/filler").c_str(), "w");
    if (!f)
        return false;
    std::string block(4096, 'f');
    while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
    }
    bool full = errno == ENOSPC;
    fclose(f);
    return full;
}

class ExportTargets : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_exporters();
        file_exporter_t *plugin = zv_register_file_exporter("PLUGIN", ".plg", "Plug-in", plugin_export, "a plug-in");
        ASSERT_NE(plugin, nullptr);
        make_quad(world);
    }

    std::string sub() const { return path("sub"); }
};

}  // namespace

// Each target a save cannot or must not write over, for each saver: the
// answer is 0, the folder holds what it held (no temporary beside it), and
// the message names the file and the reason. Each runs in a child: some
// need another user, a file-size limit or a file system of their own.
TEST_F(ExportTargets, EverySaverRefusesOrFailsWithTheReasonAndLeavesTheTarget)
{
    struct target_case {
        const char *what;
        const char *reason;
        // Makes the thing at `file`, a name in the folder `folder`; false
        // when the case cannot be made here.
        std::function<bool(const std::string &folder, const std::string &file)> make;
        child_options options;
        bool own_file_system = false;  // made in the child, which mounts it
    };
    child_options plain, unprivileged, small_files;
    unprivileged.unprivileged = true;
    small_files.file_size_limit = 4;
    auto old_file = [](const std::string &file, mode_t mode) {
        FILE *f = fopen(file.c_str(), "w");
        bool made = f && fputs("old\n", f) >= 0;
        return f && fclose(f) == 0 && made && chmod(file.c_str(), mode) == 0;
    };
    const target_case cases[] = {
        {"a FIFO", "is a FIFO", [](auto &, auto &f) { return mkfifo(f.c_str(), 0644) == 0; }, plain},
        {"a folder", "is a folder", [](auto &, auto &f) { return mkdir(f.c_str(), 0755) == 0; }, plain},
        {"a dangling link", "the link points nowhere",
         [](auto &, auto &f) { return symlink("nowhere/model", f.c_str()) == 0; }, plain},
        {"a looping link", "the link leads round in a loop",
         [](auto &, auto &f) { return symlink(fs::path(f).filename().c_str(), f.c_str()) == 0; }, plain},
        {"a link to a device", "is a device", [](auto &, auto &f) { return symlink("/dev/full", f.c_str()) == 0; },
         plain},
        {"a file in a read-only folder", "Permission denied",
         [&](auto &d, auto &f) { return old_file(f, 0666) && chmod(d.c_str(), 0555) == 0; }, unprivileged},
        {"a file under a file-size limit", "File too large", [&](auto &, auto &f) { return old_file(f, 0644); },
         small_files},
        {"a file on a full disk", "No space left on device",
         [&](auto &d, auto &f) {
             // A file system of its own, in this child only.
             if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount("tmpfs", d.c_str(), "tmpfs", 0, "size=64k") != 0)
                 return false;
             return old_file(f, 0644) && fill_up(d);
         },
         plain, true},
    };
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    for (const saver &s : all_savers()) {
        for (const target_case &c : cases) {
            SCOPED_TRACE(std::string(s.name) + " over " + c.what);
            fs::remove_all(sub());
            ASSERT_EQ(mkdir(sub().c_str(), 0755), 0);
            std::string name = sub() + "/model" + s.suffix, file = name + s.written_suffix;
            headless_clear();
            if (!c.own_file_system)
                ASSERT_TRUE(c.make(sub(), file));
            child_result run = run_in_child(
                [&] {
                    if (c.own_file_system && !c.make(sub(), file))
                        return std::string("cannot be made here");
                    auto before = contents_of(sub());
                    int answer = s.save(name);
                    std::string dialogs;
                    for (const std::string &d : texts_of("message_dialog"))
                        dialogs += d + "\n";
                    std::string report = "answer " + std::to_string(answer) + "\n";
                    if (contents_of(sub()) != before)
                        report += "the folder changed\n";
                    if (dialogs.find(name) == std::string::npos || dialogs.find(c.reason) == std::string::npos)
                        report += "the message does not name the file and the reason: " + dialogs;
                    return report;
                },
                c.options);
            chmod(sub().c_str(), 0755);
            ASSERT_TRUE(run.finished) << run.problem;
            if (run.report == "cannot be made here") {
                EXPECT_STREQ(c.what, "a file on a full disk") << "only a file system of its own may be missing";
                continue;
            }
            EXPECT_EQ(run.report, "answer 0\n");
        }
    }
}

// A save killed half way (here by the signal a file-size limit sends) leaves
// its temporary file beside the target; the next save of that target removes
// it and replaces the old file.
TEST_F(ExportTargets, TheNextSaveRemovesTheTemporaryOfAnInterruptedOne)
{
    child_options small_files;
    small_files.file_size_limit = 4;
    for (const saver &s : all_savers()) {
        SCOPED_TRACE(s.name);
        fs::remove_all(sub());
        ASSERT_EQ(mkdir(sub().c_str(), 0755), 0);
        std::string name = sub() + "/model" + s.suffix, file = name + s.written_suffix;
        write_file("sub/model" + std::string(s.suffix) + s.written_suffix, "old\n");
        const std::vector<std::string> before = folder_names(sub());
        child_result killed = run_in_child(
            [&] {
                signal(SIGXFSZ, SIG_DFL);
                return "answer " + std::to_string(s.save(name));
            },
            small_files);
        ASSERT_FALSE(killed.finished) << "the save should have been killed: " << killed.report;
        ASSERT_NE(folder_names(sub()), before) << "the killed save left its temporary file";
        EXPECT_EQ(read_file(file), "old\n");

        stdout_of([&] { EXPECT_EQ(s.save(name), 1); });
        std::vector<std::string> expected = before;
        if (std::string(s.name) == "DVS")
            expected = {"model.dvs.vgf", "model.dvs.vmf"};
        EXPECT_EQ(folder_names(sub()), expected);
        EXPECT_NE(read_file(file), "old\n");
    }
}

// A plug-in's exporter writes a temporary file by its name; what stands at
// the target by the time it is done is looked at again before the rename.
TEST_F(ExportTargets, APluginExportDoesNotReplaceWhatTheTargetBecameMeanwhile)
{
    static std::string target;
    target = path("scene.plg");
    write_file("scene.plg", "old\n");
    auto becomes_fifo = [](char *name, object_t *root) {
        int written = plugin_export(name, root);
        unlink(target.c_str());
        mkfifo(target.c_str(), 0644);
        return written;
    };
    ASSERT_EQ(zv_replace_exporter_function(".plg", becomes_fifo), 1);
    EXPECT_EQ(zv_exporter_write_file("PLUGIN", &target[0]), 0);
    EXPECT_TRUE(fs::is_fifo(target));
    EXPECT_EQ(folder_names(), std::vector<std::string>{"scene.plg"});
    std::vector<std::string> dialogs = texts_of("message_dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "Export Plug-in: '" + target +
                              "' was not written - it could not be put in place: is a FIFO. The file is as it was "
                              "before.");
}
