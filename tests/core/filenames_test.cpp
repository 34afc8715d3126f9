// File names taken apart and put together, with both separators, at any
// length; the exported buffer forms refuse what does not fit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/filenames.h"

namespace fs = std::filesystem;

namespace {

// One row of the name table: the name given, the expected answers of the absolute and relative
// checks, then the expected path and file part.
struct name_case {
    const char *name;
    int absolute;
    int relative;
    const char *path;  // null: the current directory
    const char *file;
};

// Both separators count, and a drive letter counts only when a separator follows it. So "C:a.zv"
// and "..a.zv" are neither absolute nor relative and stay whole as the file. "/model.zv" has an
// empty path, and a trailing separator leaves an empty file part.
const name_case name_cases[] = {
    {"C:\\models\\a.zv", 1, 1, "C:\\models", "a.zv"},
    {"C:/a.zv", 1, 1, "C:", "a.zv"},
    {"models/a.zv", 0, 1, "models", "a.zv"},
    {".\\a.zv", 0, 1, ".", "a.zv"},
    {"./a.zv", 0, 1, ".", "a.zv"},
    {"../a.zv", 0, 1, "..", "a.zv"},
    {"..a.zv", 0, 1, nullptr, "..a.zv"},
    {"a.zv", 0, 0, nullptr, "a.zv"},
    {"/model.zv", 1, 1, "", "model.zv"},
    {"dir/sub\\a.zv", 0, 1, "dir/sub", "a.zv"},
    {"/home/me/", 1, 1, "/home/me", ""},
    {"C:a.zv", 0, 0, nullptr, "C:a.zv"},
    {"", 0, 0, nullptr, ""},
};

}  // namespace

TEST(filenames, table_of_names)
{
    // Rows with a null path expect the working directory, so it is read once here and must not be
    // empty.
    std::string cwd = current_directory();
    ASSERT_FALSE(cwd.empty());
    for (const name_case &c : name_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zv_filename_has_abs_path(c.name), c.absolute);
        EXPECT_EQ(zv_filename_has_relative_path(c.name), c.relative);
        // The string forms and the buffer forms must give the same answers for each row.
        EXPECT_EQ(filename_get_path(c.name), c.path ? std::string(c.path) : cwd);
        EXPECT_EQ(filename_get_file(c.name), c.file);
        // One buffer serves both buffer calls: the path is compared before the file call
        // overwrites it.
        char buf[ZV_FILENAME_BUFSIZE];
        EXPECT_STREQ(zv_filename_get_path(c.name, buf), c.path ? c.path : cwd.c_str());
        EXPECT_STREQ(zv_filename_get_file(c.name, buf), c.file);
    }
}

TEST(filenames, concat_adds_one_separator_only_where_needed)
{
    // A separator is added only when the path is non-empty and does not already end in either
    // separator. An empty name still gets one, so "dir" and "" give "dir/".
    const struct {
        const char *path, *name, *joined;
    } cases[] = {
        {"dir/", "a.zv", "dir/a.zv"},   {"dir\\", "a.zv", "dir\\a.zv"}, {"dir", "a.zv", "dir/a.zv"},
        {"", "a.zv", "a.zv"},           {"/", "a.zv", "/a.zv"},         {"dir", "", "dir/"},
    };
    for (const auto &c : cases) {
        char buf[ZV_FILENAME_BUFSIZE];
        EXPECT_EQ(filename_concat_path_file(c.path, c.name), c.joined);
        EXPECT_STREQ(zv_filename_concat_path_file(c.path, c.name, buf), c.joined);
    }
    char buf[ZV_FILENAME_BUFSIZE];
    // A null path acts like an empty one: the name comes back alone.
    EXPECT_STREQ(zv_filename_concat_path_file(nullptr, "a.zv", buf), "a.zv");
}

TEST(filenames, long_names_are_never_cut)
{
    // A 300-character folder and a 400-character file are longer than the buffer forms take, but
    // the string forms return them whole.
    std::string folder(300, 'd'), file(400, 'f');
    std::string name = "/" + folder + "/" + file;
    EXPECT_EQ(filename_get_path(name), "/" + folder);
    EXPECT_EQ(filename_get_file(name), file);
    EXPECT_EQ(filename_concat_path_file("/" + folder, file), name);

    // The buffer forms refuse instead: the answer is null, the buffer empty.
    char buf[ZV_FILENAME_BUFSIZE];
    // The buffer is filled with 'x' first, so an empty result shows that a refusal writes a
    // terminator at the start rather than leaving old bytes.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(zv_filename_get_file(name.c_str(), buf), nullptr);
    EXPECT_STREQ(buf, "");
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(zv_filename_concat_path_file("dir", file.c_str(), buf), nullptr);
    EXPECT_STREQ(buf, "");
    // 255 characters still fit.
    std::string longest(255, 'n');
    EXPECT_STREQ(zv_filename_get_file(longest.c_str(), buf), longest.c_str());
}

TEST(filenames, separators_turned_in_place)
{
    // The name mixes both separators. Each turning function changes the array in place and returns
    // the same pointer it was given.
    char name[] = "C:\\models/sub\\a.zv";
    EXPECT_EQ(zv_unbackslash_string(name), name);
    EXPECT_STREQ(name, "C:/models/sub/a.zv");
    // Turning back gives backslashes everywhere, also where the name first had forward slashes.
    EXPECT_STREQ(zv_backslash_string(name), "C:\\models\\sub\\a.zv");
    EXPECT_EQ(zv_unbackslash_string(nullptr), nullptr);
}

TEST(filenames, size_and_existence_of_files_and_folders)
{
    // mkdtemp replaces the XXXXXX in tmpl, so tmpl then names the new directory.
    char tmpl[] = "/tmp/zorv-names-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path dir = tmpl;
    // The temporary stream is closed at the end of the statement, so all seven bytes are on disk
    // before the size is read.
    std::ofstream(dir / "seven.zv") << "1234567";

    EXPECT_EQ(zv_get_filesize((dir / "seven.zv").c_str()), 7);
    EXPECT_EQ(zv_file_exists((dir / "seven.zv").c_str()), 1);
    // A directory counts as existing, not only a regular file.
    EXPECT_EQ(zv_file_exists(dir.c_str()), 1);
    // A missing file reports size 0 and does not exist.
    EXPECT_EQ(zv_get_filesize((dir / "missing.zv").c_str()), 0);
    EXPECT_EQ(zv_file_exists((dir / "missing.zv").c_str()), 0);
    EXPECT_EQ(zv_file_exists(nullptr), 0);
    fs::remove_all(dir);
}
