// A private folder for a test's files under /tmp: made in a fixture's SetUp,
// removed with all it holds in its TearDown, after its rights are given back
// (tests take them away to make saves and reads fail).
#pragma once

#include <string>
#include <vector>

class scratch_folder {
public:
    // Answers whether the folder, named after `prefix`, was made.
    bool make_scratch(const char *prefix);
    // A folder that cannot be removed fails the test.
    void remove_scratch();

    std::string path(const std::string &name) const { return dir + "/" + name; }
    // Writes the bytes of `text` to a file of the folder; answers its path.
    std::string write_file(const std::string &name, const std::string &text) const;
    static std::string read_file(const std::string &path);
    // The sorted names in the folder, or in another one; none where it
    // cannot be read.
    std::vector<std::string> folder_names(const std::string &folder = "") const;

    std::string dir;
};
