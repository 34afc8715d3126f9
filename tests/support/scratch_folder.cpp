// A test's private folder of files.
#include "support/scratch_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// mkdtemp replaces the six X's in place with random characters and makes the folder with
// owner-only rights; on failure `dir` is left as it was.
bool scratch_folder::make_scratch(const char *prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return false;
    dir = pattern;
    return true;
}

void scratch_folder::remove_scratch()
{
    if (dir.empty())
        return;
    std::error_code error;
    // Rights go back to the top folder first so the walk can list it. Then each real subfolder
    // gets them too, so its entries can be listed and removed. Symlinks are skipped so nothing
    // outside the folder is changed.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(dir, error);
    // symlink_status also counts a leftover dangling link as still present.
    if (error || fs::exists(fs::symlink_status(dir)))
        ADD_FAILURE() << "could not remove " << dir << ": " << error.message();
    // Cleared so that a second call returns at once.
    dir.clear();
}

std::string scratch_folder::write_file(const std::string &name, const std::string &text) const
{
    // The stream is a temporary, so it is flushed and closed before the path is returned; a failed
    // open writes nothing and is not reported.
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
}

std::string scratch_folder::read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing file gives empty text.
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> scratch_folder::folder_names(const std::string &folder) const
{
    std::vector<std::string> names;
    // An empty `folder` means the test's own folder.
    if (DIR *d = opendir(folder.empty() ? dir.c_str() : folder.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir's order is unspecified, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}
