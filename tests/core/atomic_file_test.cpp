// What a save may replace: only a regular file, reached through symbolic
// links; a write past a file-size limit is a failure like any other; and the
// temporary files of saves that were ended half way are cleared. A file of
// many megabytes, written behind the caller, arrives whole, or not at all
// when the save fails or is abandoned.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace {

using strings = std::vector<std::string>;

const char old_text[] = "the old file\n";
const char new_text[] = "the new file\n";

class AtomicFileTest : public testing::Test, protected scratch_folder {
protected:
    void SetUp() override { ASSERT_TRUE(make_scratch("zorv-atomic")); }
    void TearDown() override { remove_scratch(); }

    // A whole save of `text`; false with *why set when it failed.
    static bool save(const std::string &target, const char *text, std::string *why)
    {
        atomic_file f;
        bool saved = f.open(target.c_str()) && f.puts(text) && f.commit();
        *why = f.error();
        return saved;
    }

    // The temporary file a save of `target` has open now, and nothing else
    // besides the folder's files before the save.
    std::string temporary_of(const strings &before) const
    {
        strings now = folder_names(), added;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
        return added.size() == 1 ? added[0] : "";
    }
};

bool make_socket(const std::string &at)
{
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (at.size() >= sizeof addr.sun_path)
        return false;
    memcpy(addr.sun_path, at.c_str(), at.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        close(fd);
    return made;
}

struct file_identity {
    mode_t mode;
    ino_t inode;
};

file_identity identity_of(const std::string &p)
{
    struct stat st = {};
    lstat(p.c_str(), &st);
    return {st.st_mode, st.st_ino};
}

// Some megabytes of numbered lines, with a line longer than any block.
std::string big_text()
{
    std::string text;
    for (int i = 0; text.size() < (5u << 20); i++)
        text += std::to_string(i) + " a line of the model\n";
    text += std::string(3u << 20, 'x') + "\n";
    for (int i = 0; i < 1000; i++)
        text += std::to_string(i) + " after the long line\n";
    return text;
}

// `text` to a save through every way of writing, in pieces of uneven size.
bool write_in_pieces(atomic_file &f, const std::string &text)
{
    size_t at = 0, piece = 1;
    for (int turn = 0; at < text.size(); turn++) {
        size_t n = std::min(piece, text.size() - at);
        std::string part = text.substr(at, n);
        bool ok = turn % 3 == 0 ? f.write(part.data(), n)
                  : turn % 3 == 1 ? f.printf("%s", part.c_str())
                                  : f.puts(part.c_str());
        if (!ok)
            return false;
        at += n;
        piece = piece * 7 % 1000003 + 1;
    }
    return true;
}

// What a writer that goes by the file's name does: opens it, emptying it,
// and writes.
void write_by_name(const std::string &name, const char *text)
{
    if (FILE *f = fopen(name.c_str(), "w")) {
        fputs(text, f);
        fclose(f);
    }
}

}  // namespace

// Renaming over a FIFO, a device or a socket replaces it with a file, which
// is not what saving to that name can mean; a folder cannot be replaced at
// all. Each is refused before anything is written, a link to one as well.
TEST_F(AtomicFileTest, WhatIsNotARegularFileIsRefusedAndKept)
{
    struct special_case {
        const char *name;
        const char *why;
    };
    const special_case cases[] = {
        {"folder", "is a folder"},
        {"fifo", "is a FIFO"},
        {"socket", "is a socket"},
        {"device", "is a device"},
        {"link-to-fifo", "is a FIFO"},
    };
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    write_file("folder/inside", old_text);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    ASSERT_TRUE(make_socket(path("socket")));
    ASSERT_EQ(symlink("fifo", path("link-to-fifo").c_str()), 0);
    // Only root can make a device; a copy of the null device here is
    // harmless if it were replaced.
    bool have_device = mknod(path("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    strings before = folder_names();
    for (const special_case &c : cases) {
        if (std::string(c.name) == "device" && !have_device)
            continue;
        SCOPED_TRACE(c.name);
        file_identity was = identity_of(path(c.name));
        atomic_file f;
        EXPECT_FALSE(f.open(path(c.name).c_str()));
        EXPECT_STREQ(f.error(), c.why);
        EXPECT_FALSE(f.ok());
        EXPECT_FALSE(f.puts(new_text));
        EXPECT_FALSE(f.commit());
        EXPECT_STREQ(f.error(), c.why) << "the first failure is the one told";
        file_identity now = identity_of(path(c.name));
        EXPECT_EQ(now.mode, was.mode);
        EXPECT_EQ(now.inode, was.inode);
        EXPECT_EQ(folder_names(), before) << "no temporary file is made";
    }
    EXPECT_EQ(read_file(path("folder/inside")), old_text);
}

// Between the open and the rename the name may come to mean something else:
// what it names then is looked at again.
TEST_F(AtomicFileTest, TargetThatBecomesAFifoDuringTheSaveIsKept)
{
    std::string target = write_file("model", old_text);
    atomic_file f;
    ASSERT_TRUE(f.open(target.c_str()));
    EXPECT_TRUE(f.puts(new_text));
    ASSERT_EQ(unlink(target.c_str()), 0);
    ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    EXPECT_FALSE(f.commit());
    EXPECT_STREQ(f.error(), "is a FIFO");
    EXPECT_TRUE(S_ISFIFO(identity_of(target).mode));
    EXPECT_EQ(folder_names(), strings{"model"});
}

// The file a link names is replaced, in its own folder, and every link on
// the way stays the link it was.
TEST_F(AtomicFileTest, SaveThroughLinksReplacesTheFileTheyName)
{
    struct link_case {
        const char *save_to;
        strings links;  // name, what it points at; in pairs
    };
    const link_case cases[] = {
        {"here", {"here", "real/model"}},
        {"away/link", {"away/link", "../real/model"}},
        {"chain", {"chain", "here", "here", "real/model"}},
        {"through/model", {"through", "real"}},
    };
    for (const link_case &c : cases) {
        SCOPED_TRACE(c.save_to);
        std::filesystem::remove_all(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(path("away").c_str(), 0755), 0);
        std::string real = write_file("real/model", old_text);
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        for (size_t i = 0; i + 1 < c.links.size(); i += 2)
            ASSERT_EQ(symlink(c.links[i + 1].c_str(), path(c.links[i]).c_str()), 0);
        strings before = folder_names(), before_real = folder_names(path("real"));

        atomic_file f;
        ASSERT_TRUE(f.open(path(c.save_to).c_str())) << f.error();
        EXPECT_EQ(folder_names(path("real")).size(), 2u) << "the temporary file is beside the file it replaces";
        EXPECT_TRUE(f.puts(new_text));
        EXPECT_TRUE(f.commit()) << f.error();

        EXPECT_EQ(read_file(real), new_text);
        EXPECT_EQ(identity_of(real).mode & 07777, 0640u);
        for (size_t i = 0; i + 1 < c.links.size(); i += 2) {
            EXPECT_TRUE(S_ISLNK(identity_of(path(c.links[i])).mode)) << c.links[i];
            EXPECT_EQ(std::filesystem::read_symlink(path(c.links[i])).string(), c.links[i + 1]);
        }
        EXPECT_EQ(folder_names(), before);
        EXPECT_EQ(folder_names(path("real")), before_real);
    }
}

// A link that names nothing is refused rather than followed: the file it
// names would be made wherever the link happens to point. The link stays.
TEST_F(AtomicFileTest, LinkThatNamesNothingIsRefusedAndKept)
{
    struct dangling_case {
        const char *link, *points_at, *why;
    };
    const dangling_case cases[] = {
        {"gone", "nowhere/model", "the link points nowhere"},
        {"missing", "model", "the link points nowhere"},
        {"loop", "loop", "the link leads round in a loop"},
    };
    for (const dangling_case &c : cases)
        ASSERT_EQ(symlink(c.points_at, path(c.link).c_str()), 0);
    strings before = folder_names();
    for (const dangling_case &c : cases) {
        SCOPED_TRACE(c.link);
        std::string why;
        EXPECT_FALSE(save(path(c.link), new_text, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(S_ISLNK(identity_of(path(c.link)).mode));
        EXPECT_EQ(std::filesystem::read_symlink(path(c.link)).string(), c.points_at);
        EXPECT_EQ(folder_names(), before) << "nothing is made where the link points";
    }
}

// `ulimit -f`: the write past the limit fails with a reason; the save is a
// failed one and the old file stays whole. The limit is met in the last
// write of a small file, and by the writer's thread in a big one.
TEST_F(AtomicFileTest, WritePastAFileSizeLimitFailsAndKeepsTheOldFile)
{
    struct {
        long long limit;
        size_t size;
    } cases[] = {{1000, 64 * 1024}, {3 << 20, 16u << 20}};
    for (const auto &c : cases) {
        std::string target = write_file("model", old_text);
        child_options small_limit;
        small_limit.file_size_limit = c.limit;
        child_result run = run_in_child(
            [&] {
                atomic_file f;
                bool saved = f.open(target.c_str()) && write_in_pieces(f, std::string(c.size, 'x')) && f.commit();
                return std::string(saved ? "saved" : "failed") + ": " + f.error();
            },
            small_limit);
        ASSERT_TRUE(run.finished) << run.problem;
        EXPECT_EQ(run.report, "failed: File too large") << c.size << " bytes";
        EXPECT_EQ(read_file(target), old_text);
        EXPECT_EQ(folder_names(), strings{"model"});
    }
}

// A save of many megabytes replaces an old file as big, byte for byte, and
// leaves nothing else in the folder; one abandoned half way (the writer's
// thread still holding blocks) leaves the old file and nothing else.
TEST_F(AtomicFileTest, BigSavesArriveWholeOrNotAtAll)
{
    const std::string text = big_text(), older = big_text() + "the old end\n";
    std::string target = write_file("model", older);
    {
        atomic_file f;
        ASSERT_TRUE(f.open(target.c_str()));
        ASSERT_TRUE(write_in_pieces(f, text.substr(0, text.size() / 2)));
    }
    EXPECT_EQ(read_file(target), older);
    EXPECT_EQ(folder_names(), strings{"model"});

    atomic_file f;
    ASSERT_TRUE(f.open(target.c_str()));
    ASSERT_TRUE(write_in_pieces(f, text));
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_TRUE(read_file(target) == text) << "the saved file differs from what was written";
    EXPECT_EQ(folder_names(), strings{"model"});
}

// A save that was ended half way (the program killed) leaves its temporary
// file; the next save of the same target removes it, and nothing that is
// only like it: other names, other kinds of file, a file of another user or
// linked elsewhere, and the temporary of a save still running.
TEST_F(AtomicFileTest, NextSaveClearsTemporariesOfInterruptedSavesOnly)
{
    std::string target = write_file("model", old_text);
    strings before = folder_names();
    // A save of the same target in progress, from elsewhere.
    atomic_file running;
    ASSERT_TRUE(running.open(target.c_str()));
    std::string running_temp = temporary_of(before);
    ASSERT_FALSE(running_temp.empty());

    before = folder_names();
    child_result killed = run_in_child([&] {
        atomic_file f;
        if (!f.open(target.c_str()) || !f.puts(new_text) || !f.close_temporary())
            return std::string("the save could not begin: ") + f.error();
        _exit(9);  // ended before the rename, as by a kill
    });
    ASSERT_EQ(killed.status, 9) << killed.problem << killed.report;
    std::string stale = temporary_of(before);
    ASSERT_FALSE(stale.empty()) << "the interrupted save left its temporary file";
    ASSERT_EQ(stale.rfind("model", 0), 0u);
    std::string tail = stale.substr(5);  // what follows the target's name
    std::string stem = tail.substr(0, tail.size() - 6);

    // Names the writer never gives this target's temporaries.
    for (const std::string &name :
         {"model" + tail.substr(0, tail.size() - 1), "model" + tail + "x", "model" + stem + "abc-de", "other" + tail})
        write_file(name, "not ours");
    // Its names, on what no interrupted save leaves.
    ASSERT_EQ(mkdir(path("model" + stem + "Folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path("model" + stem + "Fifo00").c_str(), 0600), 0);
    write_file("kept", "not ours");
    ASSERT_EQ(symlink("kept", path("model" + stem + "Linked").c_str()), 0);
    write_file("model" + stem + "Hardln", "not ours");
    ASSERT_EQ(link(path("model" + stem + "Hardln").c_str(), path("hard").c_str()), 0);
    std::string others = write_file("model" + stem + "Others", "not ours");
    uid_t someone_else = geteuid() == 65534 ? 0 : 65534;
    if (chown(others.c_str(), someone_else, (gid_t)-1) != 0)
        unlink(others.c_str());  // only root can give a file away

    strings expected = folder_names();
    auto stale_entry = std::find(expected.begin(), expected.end(), stale);
    ASSERT_NE(stale_entry, expected.end());
    expected.erase(stale_entry);
    std::string why;
    EXPECT_TRUE(save(target, new_text, &why)) << why;
    EXPECT_EQ(folder_names(), expected);
    EXPECT_EQ(read_file(target), new_text);
    EXPECT_EQ(read_file(path("model" + stem + "Linked")), "not ours");

    running.abort();
    expected.erase(std::find(expected.begin(), expected.end(), running_temp));
    EXPECT_EQ(folder_names(), expected);
}

// A writer that writes the file by its name (a plug-in's exporter) is given
// a temporary name ending in the target's suffix. What it leaves there
// replaces the target once it is a file and the target is still one; a
// stale temporary of that kind goes at the next save, one whose name ends
// in another suffix stays.
TEST_F(AtomicFileTest, FileWrittenByNameReplacesTheTargetOnlyWhenBothAreFiles)
{
    std::string target = write_file("scene.pov", old_text);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    write_file("scene.pov.zorv-save-Ab12Cd.pov", "stale");
    write_file("scene.pov.zorv-save-Ab12Cd.rib", "not ours");
    write_file("scene.pov.zorv-save-Ab12Cd.povx", "not ours");
    const strings kept = {"scene.pov", "scene.pov.zorv-save-Ab12Cd.povx", "scene.pov.zorv-save-Ab12Cd.rib"};

    struct writer_case {
        const char *what;
        std::function<void(const std::string &temp)> write;  // what the writer does with its file
        bool replaced;
        const char *why;
    };
    const writer_case cases[] = {
        {"writes the file", [](const std::string &t) { write_by_name(t, new_text); }, true, ""},
        {"removes it", [](const std::string &t) { unlink(t.c_str()); }, false, "No such file or directory"},
        {"leaves a FIFO", [](const std::string &t) { unlink(t.c_str()), mkfifo(t.c_str(), 0600); }, false,
         "the exporter left something other than a file"},
        {"sees the target become a FIFO",
         [&](const std::string &t) {
             write_by_name(t, new_text);
             unlink(target.c_str()), mkfifo(target.c_str(), 0600);
         },
         false, "is a FIFO"},
    };
    for (const writer_case &c : cases) {
        SCOPED_TRACE(c.what);
        unlink(target.c_str());
        write_file("scene.pov", old_text);
        chmod(target.c_str(), 0640);
        atomic_file f;
        ASSERT_TRUE(f.open_for_writer(target.c_str())) << f.error();
        const std::string temp = f.temporary_name();
        EXPECT_EQ(temp.rfind(target + ".zorv-save-", 0), 0u) << temp;
        EXPECT_EQ(temp.substr(temp.size() - 4), ".pov");
        EXPECT_EQ(identity_of(temp).mode & 07777, 0640u);
        c.write(temp);
        EXPECT_EQ(f.commit_written(), c.replaced);
        EXPECT_STREQ(f.error(), c.why);
        if (std::string(c.what) != "sees the target become a FIFO")
            EXPECT_EQ(read_file(target), c.replaced ? new_text : old_text);
        EXPECT_EQ(folder_names(), kept) << "the stale temporary goes, the one written now too";
    }
    EXPECT_TRUE(S_ISFIFO(identity_of(target).mode));
}
