// Whether the programs and packages of the install step are there.
#include "support/outside_tools.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Programs are looked for when the build is configured.
const char how_to_get_program[] = ": `make deps` installs it (scripts/install-deps.sh); run cmake again afterwards";
const char how_to_get_package[] = ": `make deps` installs it (scripts/install-deps.sh runs npm ci there)";

// Only regular files pass; directories and paths that stat cannot reach fail.
bool is_file(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string missing_program(const std::string &path, const char *what, const char *package)
{
    // An empty path is reported missing without a stat. A file that exists but cannot be executed
    // by this process is also reported missing.
    if (!path.empty() && is_file(path) && access(path.c_str(), X_OK) == 0)
        return "";
    return std::string(what) + " is missing (Debian package " + package + ", looked for at \"" + path + "\")" +
           how_to_get_program;
}

std::string missing_node_package(const std::string &node, const std::string &script, const char *package)
{
    std::string no_node = missing_program(node, "Node.js", "nodejs");
    if (!no_node.empty())
        return no_node;
    // The folder keeps its trailing slash. A script without any slash gives npos + 1 = 0, so the
    // folder is "" and node_modules is looked for relative to the current directory.
    std::string folder = script.substr(0, script.find_last_of('/') + 1);
    std::string modules = folder + "node_modules/" + package;
    if (is_file(modules + "/package.json"))
        return "";
    return std::string("the npm package ") + package + " is missing from " + folder +
           "node_modules" + how_to_get_package;
}
