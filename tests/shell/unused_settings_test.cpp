// The settings dialog says of some preferences that the file keeps them but
// nothing uses them (Settings(unused) in tcl/zorvprefs.tcl). Both ways the
// label must be true: nothing in the program reads a preference so marked,
// and every preference that nothing reads is marked.
#include <gtest/gtest.h>
#include <tcl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/prefs.h"

namespace fs = std::filesystem;

namespace {

using names = std::set<std::string>;

// Evaluates a script after the settings dialog's script in a Tcl without
// Tk (the table and its helpers need none) and answers its result as a list.
std::vector<std::string> settings_list(const std::string &script)
{
    Tcl_Interp *interp = Tcl_CreateInterp();
    std::vector<std::string> out;
    std::string path = std::string(ZORV_SOURCE_DIR) + "/tcl/zorvprefs.tcl";
    if (Tcl_EvalFile(interp, path.c_str()) != TCL_OK || Tcl_Eval(interp, script.c_str()) != TCL_OK) {
        ADD_FAILURE() << Tcl_GetStringResult(interp);
    } else {
        Tcl_Obj **items;
        int count;
        Tcl_ListObjGetElements(interp, Tcl_GetObjResult(interp), &count, &items);
        for (int i = 0; i < count; i++)
            out.push_back(Tcl_GetString(items[i]));
    }
    Tcl_DeleteInterp(interp);
    return out;
}

// The places that are not readers: the table and its record, the dialog
// itself, and the save step, which writes the window geometry into the
// preferences without reading it.
bool is_reader(const fs::path &relative)
{
    static const names not_readers = {"core/prefs.h", "core/prefs.cpp", "tcl/zorvprefs.tcl", "shell/prefs_save.cpp"};
    return !not_readers.count(relative.generic_string());
}

// Each preference of `wanted` that the program's code or scripts name as a
// field of the record (prefs.NAME, prefs._NAME), as a linked variable
// (prefs_NAME) or as a quoted name ("NAME"), with the first file found.
std::map<std::string, std::string> read_somewhere(const names &wanted)
{
    std::map<std::string, std::string> found;
    const std::regex mention(R"((prefs\._?|prefs_|")([A-Za-z0-9_]+))");
    const fs::path root = ZORV_SOURCE_DIR;
    for (const char *folder : {"core", "tk", "ops", "view", "formats", "text", "shell", "plugins", "tcl"}) {
        for (const auto &entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            const fs::path relative = fs::relative(entry.path(), root);
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".tcl") || !is_reader(relative))
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (auto it = std::sregex_iterator(s.begin(), s.end(), mention); it != std::sregex_iterator(); ++it) {
                std::string name = (*it)[2];
                if (wanted.count(name) && !found.count(name))
                    found[name] = relative.generic_string();
            }
        }
    }
    return found;
}

names static_preferences()
{
    names all;
    for (const prefspec *spec = pref_key; spec->name; spec++)
        all.insert(spec->name);
    return all;
}

names marked_unused()
{
    std::vector<std::string> list = settings_list("set Settings(unused)");
    return names(list.begin(), list.end());
}

}  // namespace

TEST(UnusedSettings, MarkedPreferencesAreRowsThatNothingReads)
{
    const names unused = marked_unused();
    ASSERT_FALSE(unused.empty());
    const std::vector<std::string> rows = settings_list("prefs_names");
    const names all = static_preferences();
    for (const std::string &name : unused) {
        EXPECT_NE(std::find(rows.begin(), rows.end(), name), rows.end()) << name << " has no row";
        EXPECT_TRUE(all.count(name)) << name << " is no preference";
    }
    for (const auto &read : read_somewhere(unused))
        ADD_FAILURE() << read.first << " is marked unused but " << read.second << " reads it";
}

TEST(UnusedSettings, EveryPreferenceNothingReadsIsMarked)
{
    // Read under names the scripts compose: prefs_recentfiles$i and
    // prefs_${kind}_file_path.
    const names composed = {"recentfiles0",     "recentfiles1",     "recentfiles2",    "recentfiles3",
                            "load_file_path",   "save_file_path",   "import_file_path", "export_file_path",
                            "texture_file_path"};
    const names all = static_preferences();
    const std::map<std::string, std::string> read = read_somewhere(all);
    const names unused = marked_unused();
    for (const std::string &name : all)
        if (!read.count(name) && !unused.count(name) && !composed.count(name))
            ADD_FAILURE() << name << ": nothing reads it, and its label does not say so";
}
