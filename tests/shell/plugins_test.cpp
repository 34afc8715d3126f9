// The plug-in loader: which files of the plugins folder it loads, what it
// makes of each Init result (a thrown exception too) and missing entry
// point, files and folders other users could change, FIFOs, the texts the
// scripts ask for, and a sample plug-in's preference taking its saved value
// at start-up.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/home.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/undo.h"
#include "shell/commands.h"
#include "shell/plugins.h"
#include "shell/model_commands_fixture.h"
#include "support/child_process.h"
#include "tk/tcl_string.h"

namespace fs = std::filesystem;

namespace {

std::string probe(const std::string &name) { return std::string(ZORV_PROBE_PLUGIN_DIR) + "/probe_" + name + ".p"; }

std::string sample(const std::string &name) { return std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/" + name + ".p"; }

std::vector<std::string> loaded_paths()
{
    std::vector<std::string> out;
    for (listitem *p = pluginlist; p; p = p->next)
        out.push_back(static_cast<plugin_t *>(p->data)->path);
    return out;
}

class PluginsTest : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        // No plug-in below a folder others can write (and that is not
        // sticky) is loaded: the scratch folder is made in the home folder,
        // or in the build tree where the home is not trusted, and what the
        // test makes there gets the usual modes whatever the umask.
        const char *home = getenv("HOME");
        std::string parent = home && *home && plugin_folder_unsafe(home).empty()
                                 ? std::string(home)
                                 : fs::path(ZORV_PROBE_PLUGIN_DIR).parent_path().string();
        std::string pattern = parent + "/plugin-scratch-XXXXXX";
        if (mkdtemp(&pattern[0])) {
            fs::remove(dir);
            dir = fs::canonical(pattern).string();
        } else {
            ADD_FAILURE() << "can't make " << pattern;
        }
        saved_umask = umask(022);
        plugins_forget_all();
        saved_home = ZORV_HOME;
        ZORV_HOME = tcl_strdup(dir.c_str());
        fs::create_directory(path("plugins"));
        commands_at_start = list_count(usercommands);
    }
    void TearDown() override
    {
        plugins_forget_all();
        // The commands plug-ins registered stay for the run, as in the program.
        allocations_at_start += list_count(usercommands) - commands_at_start;
        Tcl_Free(ZORV_HOME);
        ZORV_HOME = saved_home;
        umask(saved_umask);
        ModelCommandsTest::TearDown();
    }

    // A copy of a built plug-in in the scratch plugins folder.
    std::string install(const std::string &from, const std::string &name)
    {
        std::string to = path("plugins/" + name);
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to;
    }

    // Loads through the folder loader; answers what it printed.
    std::string load_folder(int *result = nullptr)
    {
        int r = 0;
        std::string out = stdout_of([&] { r = load_all_plugins(); });
        if (result)
            *result = r;
        return out;
    }

    // plugin_load with an info record built from the path, as the command does.
    static int load(const std::string &p, std::string *printed = nullptr)
    {
        int r = 0;
        std::string out = stdout_of([&] { r = std::atoi(run({"plugin_load", p}).c_str()); });
        if (printed)
            *printed = out;
        return r;
    }

    // A plug-in's entry points into that plug-in's copy, which only the
    // test that loaded it uses.
    static void forget_preference(const char *name)
    {
        prefspec *spec = zv_prefs_get_spec(name);
        ASSERT_NE(spec, nullptr);
        list_remove_item(&pref_list, spec);
        num_prefspecs--;
    }

    // The home as the user keeps it: mode 0700, the user's, its plugins
    // folder (0755) holding tools.p (0755); `other`, a folder a case made
    // beside them, is gone. Nothing is loaded.
    void trusted_home_with_tools(const std::string &other)
    {
        plugins_forget_all();
        if (chown(dir.c_str(), geteuid(), getegid()) != 0)
            ADD_FAILURE() << "can't take back " << dir;
        chmod(dir.c_str(), 0700);
        fs::remove_all(other);
        fs::remove_all(path("plugins"));
        fs::create_directory(path("plugins"));
        chmod(path("plugins").c_str(), 0755);
        chmod(install(probe("ok1"), "tools.p").c_str(), 0755);
    }

    // Each test loads its own copy of a sample, so that no state of an
    // earlier test's copy is seen.
    std::string sample_copy(const std::string &name) { return install(sample(name), name + ".p"); }

    char *saved_home = nullptr;
    int commands_at_start = 0;
    mode_t saved_umask = 022;
};

TEST_F(PluginsTest, OnlyNamesEndingInDotPAreLoadedFromTheFolder)
{
    install(probe("ok1"), "tools.p");
    install(probe("ok1"), "tools.p.bak");
    install(probe("ok1"), "tools.P");
    install(probe("ok1"), "p");
    write_file("plugins/notes.txt", "not a plug-in");
    int result = 0;
    std::string out = load_folder(&result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(loaded_paths(), std::vector<std::string>{path("plugins/tools.p")});
    EXPECT_NE(out.find("Loading plugins from: " + path("plugins") + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("loaded plugin " + path("plugins/tools.p") + "\n"), std::string::npos) << out;
    // Init got the entry's name, the folder and the full path.
    EXPECT_EQ(run({"probe_ok1"}), "tools.p|" + path("plugins") + "|" + path("plugins/tools.p"));

    EXPECT_TRUE(plugin_file_name("a.p"));
    EXPECT_TRUE(plugin_file_name(".p"));
    for (const char *name : {"p", "", "a.pp", "a.P", "a.p.bak", "a.so"})
        EXPECT_FALSE(plugin_file_name(name)) << name;
}

TEST_F(PluginsTest, InitResultsDecideWhetherThePluginIsListed)
{
    struct init_case {
        const char *probe;
        int loaded;
        std::string printed;  // what the loader says of it
    } cases[] = {
        {"ok0", 1, "about ok0\n"},
        {"ok1", 1, "about ok1\n"},
        {"refused", 0, "\aInitialisation of plugin " + probe("refused") + " failed\n"},
        // An exception out of Init is a failure like -1, not the end of the program.
        {"throws", 0,
         "\aInitialisation of plugin " + probe("throws") + " failed: it threw an exception (probe throws cannot start)\n"},
        // Its About and Info throwing cost it its texts, not the program.
        {"texts_throw", 1, "\nloaded plugin " + probe("texts_throw") + "\n"},
    };
    for (const init_case &c : cases) {
        SCOPED_TRACE(c.probe);
        plugins_forget_all();
        std::string printed;
        EXPECT_EQ(load(probe(c.probe), &printed), c.loaded);
        EXPECT_EQ(loaded_paths().size(), (size_t)c.loaded);
        // Init ran in each case, and what it registered stays, refused or not.
        EXPECT_NE(find_command((std::string("probe_") + c.probe).c_str()), nullptr);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    // The command passes an information record built from the path.
    EXPECT_EQ(run({"probe_ok1"}), "probe_ok1.p|" + std::string(ZORV_PROBE_PLUGIN_DIR) + "|" + probe("ok1"));
}

TEST_F(PluginsTest, MissingEntryPointsAndFilesThatAreNotPluginsAreRefused)
{
    struct refusal {
        std::string file;
        const char *message;
        const char *command_not_registered;
    } cases[] = {
        {probe("no_init"), "ZORVPluginInit not found in plugin file ", "probe_no_init"},
        {probe("no_exit"), "ZORVPluginExit not found in plugin file ", "probe_no_exit"},
        {write_file("text.p", "this is not a shared object\n"), "failed to load plugin '", nullptr},
        {path("missing.p"), "not loading plugin '", nullptr},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.file);
        std::string printed;
        EXPECT_EQ(load(c.file, &printed), 0);
        EXPECT_NE(printed.find(std::string(c.message) + c.file), std::string::npos) << printed;
        if (c.command_not_registered) {  // refused before its Init was run
            EXPECT_EQ(find_command(c.command_not_registered), nullptr);
        }
    }
    EXPECT_TRUE(loaded_paths().empty());
}

// At start-up a plug-in whose Init throws is refused and the others load.
TEST_F(PluginsTest, AnInitThatThrowsAtStartUpLeavesTheOthersLoading)
{
    std::string bad = install(probe("throws"), "bad.p"), good = install(probe("ok1"), "good.p");
    int result = 0;
    std::string out = load_folder(&result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(loaded_paths(), std::vector<std::string>{good});
    EXPECT_NE(out.find("Initialisation of plugin " + bad + " failed: it threw an exception"), std::string::npos) << out;
}

// A plug-in runs with the user's rights, so one that anybody but the user
// and root could have written or replaced is not run: each case starts
// from the trusted home and changes one thing.
TEST_F(PluginsTest, PluginsOthersCouldChangeAreRefusedWithTheReason)
{
    const std::string folder = path("plugins"), tools = path("plugins/tools.p"), open = path("open");
    const std::string anyone = " can be changed by any user of this machine";
    const uid_t nobody = 65534;
    auto fresh = [&] { trusted_home_with_tools(open); };
    fresh();
    ASSERT_EQ(load(tools), 1) << "the untouched home is trusted";

    struct refusal {
        const char *what;
        std::function<bool()> make;  // false: it cannot be made by this user
        std::string reason;
        bool whole_folder;  // the folder loader skips the folder
        // Loaded by name all the same: only the folder's owner and root may
        // rename or remove the entries of a sticky folder.
        bool loads_by_name = false;
    } cases[] = {
        {"a plugins folder of mode 1777", [&] { return chmod(folder.c_str(), 01777) == 0; },
         "the folder " + folder + anyone + " (its sticky bit does not stop them adding files)", true, true},
        {"a plugins folder its group can write", [&] { return chmod(folder.c_str(), 0775) == 0; },
         "the folder " + folder + " can be changed by the users of its group", true},
        {"a plugins folder of mode 1770", [&] { return chmod(folder.c_str(), 01770) == 0; },
         "the folder " + folder + " can be changed by the users of its group (its sticky bit does not stop them adding files)",
         true, true},
        {"a home folder anyone can write", [&] { return chmod(dir.c_str(), 0777) == 0; }, "the folder " + dir + anyone,
         true},
        {"a home folder its group can write", [&] { return chmod(dir.c_str(), 0770) == 0; },
         "the folder " + dir + " can be changed by the users of its group", true},
        // Its owner may remove what others put in a sticky folder.
        {"a sticky home folder owned by another user",
         [&] { return chmod(dir.c_str(), 01777) == 0 && chown(dir.c_str(), nobody, nobody) == 0; },
         "the folder " + dir + " belongs to another user (uid 65534)", true},
        {"a plug-in of mode 1666", [&] { return chmod(tools.c_str(), 01666) == 0; }, "the file " + tools + anyone, false},
        {"a plug-in its group can write", [&] { return chmod(tools.c_str(), 0775) == 0; },
         "the file " + tools + " can be changed by the users of its group", false},
        {"a symlink to a plug-in in a folder anyone can write",
         [&] {
             fs::create_directory(open);
             fs::rename(tools, open + "/tools.p");
             fs::create_symlink(open + "/tools.p", tools);
             return chmod(open.c_str(), 0777) == 0;
         },
         "the folder " + open + anyone, false},
        {"a plug-in owned by another user", [&] { return chown(tools.c_str(), nobody, nobody) == 0; },
         "the file " + tools + " belongs to another user (uid 65534)", false},
        {"a plugins folder owned by another user", [&] { return chown(folder.c_str(), nobody, nobody) == 0; },
         "the folder " + folder + " belongs to another user (uid 65534)", true},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (!c.make()) {  // another user's file takes root to make
            fprintf(stderr, "not tried as this user: %s\n", c.what);
            continue;
        }
        int result = -1;
        std::string out = load_folder(&result);
        EXPECT_EQ(result, c.whole_folder ? 0 : 1);
        std::string told = c.whole_folder ? "skipping the plugins of " + folder + ": " + c.reason + "\n"
                                          : "not loading plugin '" + tools + "': " + c.reason + "\n";
        EXPECT_NE(out.find(told), std::string::npos) << out;
        // Loaded by name, the file is refused for the same reason.
        EXPECT_EQ(load(tools, &out), c.loads_by_name ? 1 : 0) << out;
        if (!c.loads_by_name) {
            EXPECT_NE(out.find("not loading plugin '" + tools + "': " + c.reason + "\n"), std::string::npos) << out;
        }
        EXPECT_EQ(loaded_paths().size(), c.loads_by_name ? 1u : 0u);
    }
}

// In a sticky folder such as /tmp only an entry's owner (or the folder's, or
// root) may rename or remove it, so a path through one is as safe as the
// entry below it: each case starts from the trusted home and loads tools.p
// through a sticky folder, by the folder loader and by name.
TEST_F(PluginsTest, PluginsUnderAStickyFolderAreLoaded)
{
    const std::string tools = path("plugins/tools.p"), shared = path("shared");
    auto fresh = [&] { trusted_home_with_tools(shared); };
    struct accepted {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a home folder of mode 1777", [&] { chmod(dir.c_str(), 01777); }},
        {"a home folder of mode 1770", [&] { chmod(dir.c_str(), 01770); }},
        {"a symlink to a plug-in in a folder of mode 1777",
         [&] {
             fs::create_directory(shared);
             chmod(shared.c_str(), 01777);
             fs::rename(tools, shared + "/tools.p");
             fs::create_symlink(shared + "/tools.p", tools);
         }},
    };
    for (const accepted &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.make();
        int result = 0;
        std::string out = load_folder(&result);
        EXPECT_EQ(result, 1) << out;
        EXPECT_EQ(loaded_paths(), std::vector<std::string>{tools}) << out;
        plugins_forget_all();
        EXPECT_EQ(load(tools, &out), 1) << out;
    }
}

// A FIFO named like a plug-in is refused at once by the folder loader and by
// plugin_load, and the folder's other plug-ins load. The loads run in a child
// so that a wait on the FIFO would end in its time limit, not hang the tests.
TEST_F(PluginsTest, AFifoIsRefusedWithoutWaitingOnIt)
{
    std::string tools = install(probe("ok1"), "tools.p"), fifo = path("plugins/pipe.p");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    child_result r = run_in_child([&] {
        std::string report = std::to_string(load_all_plugins()) + " " + run({"plugin_load", fifo});
        for (const std::string &p : loaded_paths())
            report += " " + p;
        return report;
    });
    ASSERT_TRUE(r.finished) << r.problem << "\n" << r.printed;
    EXPECT_EQ(r.report, "1 0 " + tools);
    const std::string refused = "not loading plugin '" + fifo + "': it is not a regular file\n";
    size_t first = r.printed.find(refused);
    ASSERT_NE(first, std::string::npos) << r.printed;
    EXPECT_NE(r.printed.find(refused, first + 1), std::string::npos) << "refused by plugin_load too\n" << r.printed;
}

TEST_F(PluginsTest, AMissingFolderLoadsNothing)
{
    fs::remove(path("plugins"));
    int result = 1;
    std::string out = load_folder(&result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(out.find("can't open plugin dir " + path("plugins") + " - no plugins will be loaded\n"),
              std::string::npos)
        << out;
}

TEST_F(PluginsTest, TheScriptsTextsAboutThePlugins)
{
    EXPECT_EQ(run({"get_plugin_list"}), "\n");
    EXPECT_EQ(run({"get_plugin_info_all"}), "\"");

    std::string a = install(probe("ok1"), "a.p"), b = install(probe("no_texts"), "b.p");
    ASSERT_EQ(load(a), 1);
    ASSERT_EQ(load(b), 1);
    EXPECT_EQ(run({"get_plugin_list"}), "\"" + a + "\" \"" + b + "\" \n");
    EXPECT_EQ(run({"get_plugin_info_all"}), "\"a.p\t\tabout ok1\nb.p\t\t\n");
    // One whose texts throw costs the summary (Help > About) its line's
    // text, not the program.
    std::string c = install(probe("texts_throw"), "c.p");
    ASSERT_EQ(load(c), 1);
    EXPECT_EQ(run({"get_plugin_info_all"}), "\"a.p\t\tabout ok1\nb.p\t\t\nc.p\t\t\n");
    EXPECT_EQ(run({"get_plugin_about", c}), "");
    EXPECT_EQ(run({"get_plugin_info", c}), "");
    EXPECT_EQ(run({"get_plugin_about", a}), "about ok1");
    EXPECT_EQ(run({"get_plugin_info", a}), "info ok1");
    EXPECT_EQ(run({"get_plugin_about", b}), "");  // it has no such entry
    // Only the stored path itself names a plug-in.
    std::string back = a;
    back[back.rfind('/')] = '\\';
    EXPECT_EQ(run({"get_plugin_about", back}), "");
    EXPECT_EQ(run({"get_plugin_info", "a.p"}), "");
    EXPECT_EQ(zv_get_world(), world);
    EXPECT_STREQ(zv_get_zorv_homedir(), dir.c_str());
}

// A plug-in's preference gets its saved value from the second reading of the
// preferences file, in the order of the start-up sequence.
TEST_F(PluginsTest, APluginPreferenceTakesItsSavedValueAtStartUp)
{
    const char *old_home = getenv("HOME");
    std::string saved_home_env = old_home ? old_home : "";
    setenv("HOME", dir.c_str(), 1);
    write_file(".zorvprefs", "ZVPR 12\nnudge_distance 0.5\n");
    install(sample("nudge"), "nudge.p");

    load_prefs_file(1);
    EXPECT_EQ(zv_prefs_get_spec("nudge_distance"), nullptr);
    load_folder();
    EXPECT_EQ(zv_prefs_get_double("nudge_distance"), 0.1);  // its own default
    load_prefs_file(1);
    EXPECT_EQ(zv_prefs_get_double("nudge_distance"), 0.5);
    // The plug-in told the settings dialog about its field.
    ASSERT_EQ(headless_calls_named("prefs_add_setting").size(), 1u);
    EXPECT_EQ(headless_calls_named("prefs_add_setting")[0],
              (hook_call{"prefs_add_setting", "Plug-ins", "double", "nudge_distance", "Nudge distance"}));

    if (old_home)
        setenv("HOME", saved_home_env.c_str(), 1);
    else
        unsetenv("HOME");
    forget_preference("nudge_distance");
}

}  // namespace

namespace {

// ---- the sample plug-ins ----

// A triangle and a two-corner line in one object under the world.
object_t *make_triangle_and_line()
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    zv_object_add_vertices_from_float_array(obj, corners, 3);
    vertex_t *v[3];
    for (int i = 0; i < 3; i++)
        v[i] = object_get_vertex_at(obj, i);
    zv_object_add_triangle(obj, v[0], v[1], v[2]);
    surface_t *line = new_surface();
    surface_add_vertex(line, v[0], 0, 0);
    surface_add_vertex(line, v[1], 0, 0);
    surface_set_type(line, 2);
    object_add_surface(obj, line);
    return obj;
}

TEST_F(PluginsTest, MeshStatsCountsTheModelsSurfacesByKind)
{
    ASSERT_EQ(load(sample_copy("mesh_stats")), 1);
    EXPECT_EQ(run({"mesh_stats"}), "objects 0 vertices 0 triangles 0 quads 0 polygons 0 lines 0");
    make_group_of_two(world);
    make_triangle_and_line();
    EXPECT_EQ(run({"mesh_stats"}), "objects 4 vertices 15 triangles 1 quads 7 polygons 0 lines 1");
    ASSERT_EQ(headless_calls_named("add_tools_menu_item").size(), 1u);
    EXPECT_EQ(headless_calls_named("add_tools_menu_item")[0][2], "display_message [zorv mesh_stats]");
}

const char off_pyramid[] =
    "OFF\n"
    "# a square pyramid\n"
    "5 6 0\n"
    "0 0 0\n1 0 0\n1 0 1\n0 0 1\n0.5 1 0.5\n"
    "4 0 1 2 3\n"
    "3 0 4 1 255 0 0\n"  // a colour after the indices is skipped
    "3 1 4 2\n3 2 4 3\n3 3 4 0\n"
    "2 0 4\n";  // two corners: a line

TEST_F(PluginsTest, TheOffImporterReadsPolygonsAndLinesAsOneUndoStep)
{
    ASSERT_EQ(load(sample_copy("off_import")), 1);
    ASSERT_NE(zv_get_file_importer_by_suffix(".off"), nullptr);
    const std::string file = write_file("pyramid.off", off_pyramid);
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(run({"load_file", file}), ""); }),
              "OFF import: 5 vertices, 6 faces from " + file + "\n");
    ASSERT_EQ(world->numkids, 1);
    object_t *obj = static_cast<object_t *>(world->kids->data);
    EXPECT_TREE_VALID(world);
    EXPECT_EQ(obj->numvert, 5);
    ASSERT_EQ(obj->numsurf, 6);
    std::vector<surface_t *> surfaces = list_items<surface_t>(obj->surfaces);
    std::vector<vertex_t *> vertices = list_items<vertex_t>(obj->vertices);
    EXPECT_EQ(corner_vertices(surfaces[0]), (std::vector<vertex_t *>{vertices[0], vertices[1], vertices[2], vertices[3]}));
    EXPECT_EQ(corner_vertices(surfaces[1]), (std::vector<vertex_t *>{vertices[0], vertices[4], vertices[1]}));
    EXPECT_EQ(surface_get_type(surfaces[5]), 2);
    EXPECT_POINT_EQ(*vertices[4], 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(undo_label(), "load file");
    UNDO();
    EXPECT_EQ(world->numkids, 0);
}

TEST_F(PluginsTest, TheOffImporterRefusesDamagedFilesAndAddsNothing)
{
    ASSERT_EQ(load(sample_copy("off_import")), 1);
    struct damaged {
        const char *what, *text;
    } cases[] = {
        {"not OFF", "PLY\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
        {"no counts", "OFF\n"},
        {"counts larger than the file", "OFF\n2000000000 2000000000 0\n0 0 0\n"},
        {"negative count", "OFF\n-3 1 0\n"},
        {"a missing coordinate", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1\n"},
        {"a word for a number", "OFF\n3 1 0\n0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n"},
        {"an index past the vertices", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n"},
        {"a negative index", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n"},
        {"a face of no corners", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n0\n"},
        {"a face cut short at its line end", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1\n2\n"},
        {"fewer faces than counted", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
    };
    for (const damaged &c : cases) {
        SCOPED_TRACE(c.what);
        headless_clear();
        run({"load_file", write_file("bad.off", c.text)});
        EXPECT_EQ(world->numkids, 0);
        EXPECT_EQ(undo_label(), "");
        ASSERT_EQ(headless_calls_named("message_dialog").size(), 1u);
        EXPECT_EQ(headless_calls_named("message_dialog")[0][1].rfind("OFF import of '" + path("bad.off") + "' failed: ", 0),
                  0u);
    }
}

TEST_F(PluginsTest, NudgeMovesTheSelectionByItsPreference)
{
    ASSERT_EQ(load(sample_copy("nudge")), 1);
    object_t *cube = make_unit_cube(world);
    zv_select_object(cube);
    run({"nudge", "1", "0", "-1"});
    EXPECT_POINT_EQ(*object_get_vertex_at(cube, 0), 0.1f, 0.0f, -0.1f);
    ASSERT_EQ(zv_prefs_set_double("nudge_distance", 2.0), 1);
    run({"nudge", "0", "1", "0"});
    EXPECT_POINT_EQ(*object_get_vertex_at(cube, 0), 0.1f, 2.0f, -0.1f);
    EXPECT_EQ(undo_label(), "move selection");
    UNDO();
    UNDO();
    EXPECT_POINT_EQ(*object_get_vertex_at(cube, 0), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(headless_calls_named("add_tools_menu_item").size(), 6u);
    forget_preference("nudge_distance");
}

}  // namespace

namespace {

// The lines a command prints.
std::vector<std::string> output_lines(const std::string &command)
{
    std::vector<std::string> lines;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return lines;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
        std::string line = buf;
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    pclose(p);
    return lines;
}

// Plug-ins find the program's zv_ functions by their plain names: each one
// the library defines has C linkage and is in the program's dynamic table.
TEST(PluginApi, EveryZvFunctionIsExportedByTheProgramUnderItsPlainName)
{
    std::set<std::string> exported;
    for (const std::string &line : output_lines("nm -D --defined-only '" ZORV_BINARY "'"))
        exported.insert(line.substr(line.rfind(' ') + 1));
    std::vector<std::string> mangled, missing;
    int functions = 0;
    for (const std::string &line : output_lines("nm --defined-only '" ZORV_LIBRARY "'")) {
        size_t at = line.rfind(' ');
        if (at == std::string::npos || at < 2 || line[at - 1] != 'T')
            continue;
        std::string name = line.substr(at + 1);
        if (name.rfind("zv_", 0) == 0) {
            functions++;
            if (!exported.count(name))
                missing.push_back(name);
        } else if (name.rfind("_Z", 0) == 0 && name.find("zv_") != std::string::npos &&
                   std::isdigit((unsigned char)name[2]) && name.find("zv_") == name.find_first_not_of("0123456789", 2)) {
            mangled.push_back(name);
        }
    }
    EXPECT_GT(functions, 100);
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(mangled, std::vector<std::string>{});
}

}  // namespace
