// The preferences: the table and its defaults, the lookups by name, and the
// preferences file read back as a hostile input and saved atomically.
#include <gtest/gtest.h>
#include <tcl.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/comma_locale.h"
#include "core/grid_snap.h"
#include "core/hooks_headless.h"
#include "core/prefs.h"
#include "shell/prefs.h"
#include "shell/startup.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

// Checks through EXPECT_PRED2, so a failure prints both the text and the part that was searched
// for, not just a false result.
#define EXPECT_CONTAINS(text, part) EXPECT_PRED2(contains, text, part)

namespace {

// Answers whether part occurs anywhere in text. An empty part is found in any text, including an
// empty one.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The kinds a row of expected_defaults can have. kIntNoSave is an int entry that also carries
// PREF_NOSAVE, so it is left out of the saved file.
enum kind { kInt, kBool, kDouble, kHex, kString, kIntNoSave };

// One row of the expected table: a preference's name, its kind, and its default as text. The text
// is parsed according to the kind when it is compared.
struct expected_pref {
    const char *name;
    kind type;
    const char *value;  // as written in the table of defaults
};

// The rows are in the order pref_list holds the entries, because the table-order test compares row
// i with entry i. There are 205 rows, and one of them is kIntNoSave. That is why the saved-file
// test expects 204 entry lines, and why the plug-in test expects 207 entries after appending two.
const expected_pref expected_defaults[] = {
    {"num_surface_div", kInt, "16"},
    {"sphere_triangles", kBool, "FALSE"},
    {"extrude_num", kInt, "1"},
    {"grid", kDouble, "0.1"},
    {"drawgrid", kDouble, "1.0"},
    {"grid3d_square", kDouble, "1.0"},
    {"grid3d_size", kDouble, "20.0"},
    {"grid3d_show", kBool, "TRUE"},
    {"show_vertices", kBool, "TRUE"},
    {"show_drawgrid", kBool, "TRUE"},
    {"show_objectcentres", kBool, "FALSE"},
    {"gridsnap", kBool, "FALSE"},
    {"view3dmode", kInt, "0"},
    {"wireframe_move", kBool, "FALSE"},
    {"meshx", kInt, "8"},
    {"meshy", kInt, "8"},
    {"mesh_triangles", kBool, "FALSE"},
    {"realtimecolour", kBool, "TRUE"},
    {"frontwin_x", kInt, "183"},
    {"frontwin_y", kInt, "23"},
    {"frontwin_width", kInt, "430"},
    {"frontwin_height", kInt, "353"},
    {"sidewin_x", kInt, "620"},
    {"sidewin_y", kInt, "23"},
    {"sidewin_width", kInt, "400"},
    {"sidewin_height", kInt, "353"},
    {"planwin_x", kInt, "183"},
    {"planwin_y", kInt, "402"},
    {"planwin_width", kInt, "431"},
    {"planwin_height", kInt, "334"},
    {"3dwin_x", kInt, "620"},
    {"3dwin_y", kInt, "402"},
    {"3dwin_width", kInt, "400"},
    {"3dwin_height", kInt, "334"},
    {"cpwin_x", kInt, "0"},
    {"cpwin_y", kInt, "0"},
    {"cpwin_width", kInt, "800"},
    {"cpwin_height", kInt, "600"},
    {"vert_size", kInt, "4"},
    {"handle_size", kInt, "10"},
    {"independent_scaling", kBool, "TRUE"},
    {"axis_size", kDouble, "1.0"},
    {"show_axis", kBool, "FALSE"},
    {"output_vrml_normals", kBool, "FALSE"},
    {"output_vrml_textures", kBool, "TRUE"},
    {"handles_hollow", kBool, "FALSE"},
    {"hole_percent", kInt, "50"},
    {"undo_levels2", kInt, "500"},
    {"show_hidden_3d", kBool, "TRUE"},
    {"fit_view_after_load", kBool, "TRUE"},
    {"fit_view_factor", kDouble, "0.8"},
    {"init3d_x", kDouble, "0.0"},
    {"init3d_y", kDouble, "0.0"},
    {"init3d_z", kDouble, "5.0"},
    {"font_main", kString, "-*-helvetica-medium-r-normal-*-11-*-*-*-*-*-*-*"},
    {"font_menu", kString, "-*-helvetica-medium-r-normal-*-11-*-*-*-*-*-*-*"},
    {"col_background", kHex, "0x555555"},
    {"col_foreground", kHex, "0xFFFFFF"},
    {"col_line", kHex, "0xAAAAAA"},
    {"col_selline", kHex, "0xFFFFFF"},
    {"col_vert", kHex, "0x80FF"},
    {"col_selvert", kHex, "0xFF00"},
    {"col_box", kHex, "0xFF00"},
    {"col_grid", kHex, "0x454545"},
    {"col_axis", kHex, "0x777777"},
    {"col_3dgrid", kHex, "0xAAAAAA"},
    {"col_3dbackground", kHex, "0x555555"},
    {"view3dtextures", kBool, "TRUE"},
    {"spike_factor", kDouble, "0.2"},
    {"draw_moving_vertices", kBool, "FALSE"},
    {"revolve_degs", kInt, "360"},
    {"render_command_new", kString, "povray"},
    {"lightx", kDouble, "-100.0"},
    {"lighty", kDouble, "10.0"},
    {"lightz", kDouble, "100.0"},
    {"lightw", kDouble, "0.0"},
    {"font_char_offset", kDouble, "0.05"},
    {"fontpath", kString, "./fontwire.zv"},
    {"sgi_anim_frames", kInt, "20"},
    {"headlight", kBool, "TRUE"},
    {"balloon_help", kBool, "TRUE"},
    {"fov", kInt, "50"},
    {"orth_xcursor", kInt, "-1"},
    {"window_label_xy", kString, "Front (XY)"},
    {"window_label_zy", kString, "Side (ZY)"},
    {"window_label_xz", kString, "Plan (XZ)"},
    {"window_label_xyz", kString, "3D (XYZ)"},
    {"gl_concave", kBool, "TRUE"},
    {"allow_3d_spin", kBool, "TRUE"},
    {"spline_steps", kInt, "4"},
    {"output_rib_header", kBool, "TRUE"},
    {"rib_textures", kBool, "FALSE"},
    {"object_centre_size", kInt, "5"},
    {"pov_object_data", kBool, "TRUE"},
    {"pov_file_header", kString, ""},
    {"pov_use_object_data", kBool, "FALSE"},
    {"pov_active_pointer", kBool, "TRUE"},
    {"use_textures_for_background_images", kBool, "TRUE"},
    {"show_vertices_3d", kBool, "FALSE"},
    {"tk_strictmotif", kBool, "FALSE"},
    {"recalc_normals", kBool, "TRUE"},
    {"rotate_about_object_centre", kBool, "FALSE"},
    {"show_window_labels", kBool, "TRUE"},
    {"window_3d_width_percent", kInt, "50"},
    {"window_3d_height_percent", kInt, "50"},
    {"doublebuffer_orth", kBool, "TRUE"},
    {"tcl_socket_port", kInt, "1655"},
    {"rib_use_object_data", kBool, "FALSE"},
    {"zoom_factor_3d", kDouble, "1.1"},
    {"pick_pixel_range", kInt, "4"},
    {"walk_move_speed", kDouble, "0.01"},
    {"walk_turn_speed", kDouble, "0.1"},
    {"mouse_rotate_degs", kInt, "5"},
    {"key_rotate_degs_3d", kInt, "10"},
    {"show_selected_vertices_3d", kBool, "TRUE"},
    {"convexhull_precision", kDouble, "0.00001"},
    {"show_selected_vertices", kBool, "TRUE"},
    {"cylinder_has_ends", kBool, "TRUE"},
    {"allow_socket_commands", kBool, "FALSE"},
    {"show_3d_normals", kBool, "FALSE"},
    {"middle_button_drags_view", kBool, "TRUE"},
    {"zoom_factor_2d", kDouble, "1.05"},
    {"windows_show_console", kBool, "TRUE"},
    {"use_rgb_for_orth", kBool, "TRUE"},
    {"snap_near", kBool, "FALSE"},
    {"snap_near_pixels", kInt, "10"},
    {"filled_orth", kBool, "TRUE"},
    {"orth_textures", kBool, "TRUE"},
    {"orth_headlight", kBool, "TRUE"},
    {"right_button_zooms_view", kBool, "TRUE"},
    {"default_dir", kString, ""},
    {"pov_up_aspect", kDouble, "1.0"},
    {"pov_right_aspect", kDouble, "-1.33"},
    {"background_image_zoom_factor", kDouble, "1.01"},
    {"share_opengl_contexts", kBool, "TRUE"},
    {"load_file_path", kString, ""},
    {"save_file_path", kString, ""},
    {"texture_file_path", kString, ""},
    {"import_file_path", kString, ""},
    {"export_file_path", kString, ""},
    {"show_surfaces", kBool, "TRUE"},
    {"show_surfaces_3d", kBool, "FALSE"},
    {"move_wireframe_orth", kBool, "FALSE"},
    {"show_locked_3d", kBool, "TRUE"},
    {"revolve_segments", kInt, "12"},
    {"extrude_cap_end", kBool, "TRUE"},
    {"extrude_delete_original", kBool, "FALSE"},
    {"grid_object_x", kInt, "8"},
    {"grid_object_y", kInt, "8"},
    {"ellipse_segments", kInt, "16"},
    {"disk_segments", kInt, "12"},
    {"cylinder_segments", kInt, "12"},
    {"save_settings_on_exit", kBool, "TRUE"},
    {"extrude_flip_cap", kBool, "TRUE"},
    {"size_show_normals", kDouble, "0.2"},
    {"show_normals_orth", kBool, "FALSE"},
    {"grid_3d_line_width", kDouble, "1.0"},
    {"bb_line_width", kDouble, "1.0"},
    {"surface_line_width", kDouble, "1.0"},
    {"triangulate_quads", kBool, "TRUE"},
    {"show_startup_tips", kBool, "TRUE"},
    {"current_tip", kInt, "0"},
    {"shift_duplicated", kBool, "TRUE"},
    {"reduce_keep_original", kBool, "FALSE"},
    {"recentfiles0", kString, ""},
    {"recentfiles1", kString, ""},
    {"recentfiles2", kString, ""},
    {"recentfiles3", kString, ""},
    {"swap_3ds_yz", kInt, "1"},
    {"last_update_id", kDouble, "0.0"},
    {"polygon_offset", kBool, "TRUE"},
    {"uveditor_edgecol", kHex, "0xFFFFFF"},
    {"uveditor_selectedcol", kHex, "0xFF00"},
    {"uveditor_bgcol", kHex, "0x555555"},
    {"uveditor_antialias", kBool, "FALSE"},
    {"snap_together_distance", kDouble, "0.05"},
    {"realtime_manipulation", kBool, "TRUE"},
    {"optimize_3ds_import", kBool, "TRUE"},
    {"antialias_3d", kBool, "FALSE"},
    {"default_crease_angle", kDouble, "45.0"},
    {"printing_force_white_background", kBool, "TRUE"},
    {"printing_scale_to_fit", kBool, "TRUE"},
    {"printing_centre", kBool, "TRUE"},
    {"realtime_mirror", kIntNoSave, "0"},
    {"render_filename", kString, "zorvpovfile.pov"},
    {"render_type", kString, "POV"},
    {"render_command_param", kString, "+UV +UL +A0.2 +FT32 &"},
    {"wireframe_select_lines", kBool, "TRUE"},
    {"vrml2_use_object_name_as_desc", kBool, "FALSE"},
    {"preview_subdivisions_orth", kBool, "TRUE"},
    {"preview_subdivisions_3d", kBool, "TRUE"},
    {"show_proxy_subdivisions_3d", kBool, "TRUE"},
    {"revolve_offset", kDouble, "0.0"},
    {"subdivision_max_polys", kInt, "10000"},
    {"bevel_indent", kDouble, "0.05"},
    {"bevel_out", kDouble, "0.05"},
    {"indent_distance", kDouble, "0.1"},
    {"move_normal_distance", kDouble, "0.1"},
    {"zoom_accelerated", kBool, "TRUE"},
    {"zoom_accelerated_factor", kDouble, "1.01"},
    {"object_library_path", kString, ""},
    {"md2_swap_yz", kBool, "TRUE"},
    {"surface_selected_line_width", kDouble, "1.0"},
    {"ttfont_path", kString, ""},
    {"web_browser", kString, ""},
};

// Maps a kind to the exact flag word an entry must carry. The test compares with ==, so an entry
// with any extra flag fails. The final return is reached only for a value outside the enum.
int flags_of(kind k)
{
    switch (k) {
    case kInt: return PREF_INT;
    case kBool: return PREF_BOOLEAN;
    case kDouble: return PREF_DOUBLE;
    case kHex: return PREF_HEX;
    case kString: return PREF_STRING;
    case kIntNoSave: return PREF_INT | PREF_NOSAVE;
    }
    return 0;
}

// Walks pref_list from its head, so the vector is in list order: the static entries first, then
// any added with prefs_append_prefspec.
std::vector<prefspec *> entries()
{
    std::vector<prefspec *> v;
    for (listitem *item = pref_list; item; item = item->next)
        v.push_back(static_cast<prefspec *>(item->data));
    return v;
}

// Typed views of an entry's storage through its address. Each one is meaningful only for an entry
// whose flags match its type. They return references, so a test can write a value straight into
// the preference.
int &int_at(const prefspec *s) { return *static_cast<int *>(s->address); }
double &double_at(const prefspec *s) { return *static_cast<double *>(s->address); }
char *&string_at(const prefspec *s) { return *static_cast<char **>(s->address); }
unsigned char &key_at(const prefspec *s) { return *static_cast<unsigned char *>(s->address); }

// A value as text, exact enough to compare two runs.
std::string value_of(const prefspec *s)
{
    char buf[64];
    // The flags are checked in order: double, then string, then key, and anything else (int,
    // boolean, hex, unsaved int) is read as an int. %.17g prints enough digits to tell any two
    // doubles apart, so the default grid of 0.1 shows as 0.10000000000000001, the text the file
    // cases compare against. Strings are quoted, so an empty string reads "" and a null pointer
    // reads null.
    if (s->flags & PREF_DOUBLE) {
        snprintf(buf, sizeof buf, "%.17g", double_at(s));
        return buf;
    }
    if (s->flags & PREF_STRING)
        return string_at(s) ? "\"" + std::string(string_at(s)) + "\"" : "null";
    if (s->flags & PREF_KEY)
        return std::to_string(key_at(s));
    return std::to_string(int_at(s));
}

// Looks the name up with zv_prefs_get_spec and answers "missing" instead of crashing. A case
// naming an unknown preference then fails on its value compare.
std::string value_of(const char *name)
{
    prefspec *s = zv_prefs_get_spec(name);
    return s ? value_of(s) : "missing";
}

// Every entry's name mapped to its value_of text. Comparing one snapshot taken before a save with
// one taken after a load checks all preferences at once, plug-ins included. Entries sharing a name
// would collapse to the last one listed.
std::map<std::string, std::string> snapshot()
{
    std::map<std::string, std::string> m;
    for (prefspec *s : entries())
        m[s->name] = value_of(s);
    return m;
}

std::string read_file(const std::string &path)
{
    // Binary mode keeps \r and NUL bytes as they are. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string &path, const std::string &text)
{
    // Truncates any existing file and writes the bytes as given. Binary mode keeps \r\n and
    // embedded NULs, which the crlf and NUL file cases rely on.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> dialogs()
{
    std::vector<std::string> v;
    // The second argument of each message_dialog call recorded by the headless hooks since the
    // last headless_clear, in call order.
    for (const hook_call &c : headless_calls_named("message_dialog"))
        v.push_back(c.at(1));
    return v;
}

std::string joined(const std::vector<std::string> &v)
{
    // A | follows every item, the last one included. An empty list gives "" and one message gives
    // "text|", which is the form the read-only folder test expects.
    std::string s;
    for (const std::string &x : v)
        s += x + "|";
    return s;
}

// One file-reading case. It holds the text written as the preferences file and the result
// load_prefs_file must answer. It also holds a part that must appear in what was printed or shown
// (empty means nothing may be said at all), and value_of texts that named preferences must hold
// afterwards.
struct file_case {
    const char *what;
    std::string text;
    int result;
    std::string message;  // printed or shown in a dialog
    std::vector<std::pair<const char *, std::string>> values;
};

// Gives each test its own temporary HOME, with ZORV_HOME pointing to an install folder beneath it,
// and fresh defaults. TearDown restores the environment and the global ZORV_HOME pointer.
class Prefs : public testing::Test {
protected:
    std::string dir;
    std::map<std::string, std::string> saved_env;
    // The ZORV_HOME pointer that was in place before the test. It is put back in TearDown, after
    // the one made by set_zorv_home has been freed.
    char *saved_home = nullptr;

    void keep_env(const char *name)
    {
        const char *v = getenv(name);
        // An unset variable is recorded as a marker starting with byte 1. TearDown can then tell
        // an unset variable from one set to an empty string.
        saved_env[name] = v ? v : std::string("\x01unset");
    }

    void SetUp() override
    {
        // mkdtemp replaces the X's in place with a unique name, so the template must be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/zorv-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        keep_env("HOME");
        keep_env("ZORV_HOME");
        setenv("HOME", dir.c_str(), 1);
        setenv("ZORV_HOME", (dir + "/install").c_str(), 1);
        // ZORV_HOME is nulled before set_zorv_home runs. The installation-folder test expects the
        // path dir + "/install" taken from the environment just set. The previous pointer is kept
        // aside, not freed.
        saved_home = ZORV_HOME;
        ZORV_HOME = nullptr;
        set_zorv_home();
        // Defaults are loaded before every test. With echo off, hook calls are only recorded, and
        // headless_clear drops any calls left from the set-up.
        init_prefs();
        headless_set_echo(false);
        headless_clear();
    }

    void TearDown() override
    {
        // Restores each remembered variable, unsetting the ones that were unset before.
        for (auto &e : saved_env) {
            if (e.second == "\x01unset")
                unsetenv(e.first.c_str());
            else
                setenv(e.first.c_str(), e.second.c_str(), 1);
        }
        // The ZORV_HOME made during SetUp is released with Tcl_Free before the saved pointer goes
        // back.
        Tcl_Free(ZORV_HOME);
        ZORV_HOME = saved_home;
        // Write permission is given back first, because a test may leave the folder at 0555, and
        // remove_all could not then delete its entries.
        chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
        // The table-order and plug-in tests count on the list holding only the 205 static entries
        // after SetUp. The plug-in prefspecs a test appends live on that test's stack.
        init_prefs();
        headless_set_echo(true);
    }

    // The settings file sits directly in HOME, under the name .zorvprefs.
    std::string prefs_file() const { return dir + "/.zorvprefs"; }

    // Loads text as the preferences file; answers the result and what was
    // printed.
    int load(const std::string &text, std::string *out = nullptr)
    {
        write_file(prefs_file(), text);
        // load_prefs_file(0) is the reading that only prints: the telling-reading test shows that
        // it calls no display_message. Standard output is captured around it so its messages can
        // be compared.
        testing::internal::CaptureStdout();
        int r = load_prefs_file(0);
        std::string printed = testing::internal::GetCapturedStdout();
        if (out)
            *out = printed;
        return r;
    }

    // Each file read from the defaults: its result, what it said (or nothing)
    // and the values it left.
    template <size_t N> void expect_file_cases(const file_case (&cases)[N])
    {
        // Each case starts from defaults with the recorded hook calls cleared. A value or dialog
        // left by one case therefore cannot make the next case pass or fail.
        for (const file_case &c : cases) {
            SCOPED_TRACE(c.what);
            init_prefs();
            headless_clear();
            std::string printed;
            EXPECT_EQ(load(c.text, &printed), c.result);
            // Printed text and dialog texts are joined into one string, so an expected message may
            // come from either place.
            std::string said = printed + joined(dialogs());
            // An empty expected message requires full silence: nothing printed and no dialog,
            // which leaves joined() at "".
            if (c.message.empty())
                EXPECT_EQ(said, "");
            else
                EXPECT_CONTAINS(said, c.message);
            for (const auto &v : c.values)
                EXPECT_EQ(value_of(v.first), v.second) << v.first;
        }
    }

    // save_prefs answers 1 on success and 0 on the failures tested below. Its printed confirmation
    // is captured so the round-trip test can check it.
    int save(std::string *out = nullptr)
    {
        testing::internal::CaptureStdout();
        int r = save_prefs();
        std::string printed = testing::internal::GetCapturedStdout();
        if (out)
            *out = printed;
        return r;
    }

    // The names in the test folder. They show that a save leaves no temporary file beside the
    // settings file. The order is unspecified, but every comparison made has a single entry.
    std::vector<std::string> folder_entries() const
    {
        std::vector<std::string> v;
        for (const auto &e : fs::directory_iterator(dir))
            v.push_back(e.path().filename().string());
        return v;
    }
};

// ---- the table and its defaults ----

TEST_F(Prefs, EveryEntryHasItsNameTypeAndDefaultInTableOrder)
{
    std::vector<prefspec *> list = entries();
    const size_t n = sizeof expected_defaults / sizeof expected_defaults[0];
    // Guards the table itself: adding or dropping a row changes this count. The counts of 207 and
    // 204 further down are derived from 205.
    ASSERT_EQ(n, 205u);
    ASSERT_EQ(list.size(), n);
    EXPECT_EQ(num_prefspecs, (int)n);
    // pref_key has one element past the last entry, whose name is null, marking the end.
    EXPECT_EQ(pref_key[n].name, nullptr);
    for (size_t i = 0; i < n; i++) {
        const expected_pref &e = expected_defaults[i];
        const prefspec *s = list[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(s->name, e.name);
        EXPECT_EQ(s->flags, flags_of(e.type));
        switch (e.type) {
        case kInt:
        case kIntNoSave: EXPECT_EQ(int_at(s), atoi(e.value)); break;
        // A boolean is stored as the int 1 or 0. "TRUE" is the only text that gives 1.
        case kBool: EXPECT_EQ(int_at(s), strcmp(e.value, "TRUE") == 0 ? 1 : 0); break;
        case kDouble: EXPECT_EQ(double_at(s), strtod(e.value, nullptr)); break;
        // Colours are compared after strtoul and a cast to int, the way they are stored. Every
        // default here fits in 24 bits.
        case kHex: EXPECT_EQ(int_at(s), (int)strtoul(e.value, nullptr, 16)); break;
        case kString:
            ASSERT_NE(string_at(s), nullptr);
            EXPECT_STREQ(string_at(s), e.value);
            break;
        }
    }
    // The in-memory record carries tag ZV3P and version 12, while the saved file starts with "ZVPR
    // 12". dragselect_size has no row in the name table, yet it still defaults to 12, and
    // prefs_set_defaults restores it in the next test.
    EXPECT_EQ(memcmp(prefs.tag, "ZV3P", 4), 0);
    EXPECT_EQ(prefs.version, 12);
    EXPECT_EQ(prefs.dragselect_size, 12);
    // default_prefs holds no string pointer. Each string default is handed to prefs as a fresh
    // copy.
    EXPECT_EQ(default_prefs.font_main, nullptr);  // strings are handed out fresh
}

TEST_F(Prefs, SetDefaultsRestoresValuesAndNullsPluginStrings)
{
    char *plugin_text = nullptr;
    // A plug-in string entry has no default in the table, so after prefs_set_defaults it must be
    // null and not keep "kept?".
    prefspec plugin = {"plugin_text", PREF_STRING, &plugin_text};
    prefs_append_prefspec(&plugin);
    ASSERT_EQ(zv_prefs_set_string("plugin_text", "kept?"), 1);
    ASSERT_EQ(zv_prefs_set_string("render_type", "RIB"), 1);
    prefs.fov = 90;
    prefs.grid = 3.0;
    prefs.dragselect_size = 1;

    EXPECT_EQ(prefs_set_defaults(), 1);
    EXPECT_EQ(prefs.fov, 50);
    EXPECT_EQ(prefs.grid, 0.1);
    EXPECT_EQ(prefs.dragselect_size, 12);
    EXPECT_STREQ(prefs.render_type, "POV");
    EXPECT_STREQ(prefs.pov_file_header, "");
    EXPECT_EQ(plugin_text, nullptr);
}

// ---- where the strings' blocks come from ----

// An allocator that knows its blocks: each one it gives stays on its list
// until it takes it back, and taking back one it never gave is a failure.
std::set<char *> &recorded_blocks()
{
    // Function-static, so the set exists on first use and outlives each test. It must be empty
    // again once the malloc allocator is back.
    static std::set<char *> blocks;
    return blocks;
}
char *recording_allocate(size_t bytes)
{
    // Every block handed out is added to the set before it is returned, so a later release can be
    // checked against it.
    char *block = static_cast<char *>(malloc(bytes));
    recorded_blocks().insert(block);
    return block;
}
void recording_release(char *block)
{
    // erase answers how many blocks were removed. 0 means the block came from another allocator,
    // for instance malloc before the switch, and the expectation fails.
    EXPECT_EQ(recorded_blocks().erase(block), 1u) << "took back a block it never gave";
    free(block);
}
// The allocate and release pair given to prefs_use_string_allocator. Passing nullptr instead
// returns to malloc.
const pref_string_allocator recording_strings = {recording_allocate, recording_release};

// The string preferences (a plug-in's too) move into the blocks of the
// allocator they are given, keep their texts, and each block goes back to
// the allocator that gave it, also when the allocator changes again.
TEST_F(Prefs, StringsMoveToTheirAllocatorAndGoBackToTheOneThatGaveThem)
{
    // However the test ends, this destructor puts the default allocator back. The recording
    // allocator and its set then do not reach the next test.
    struct malloc_again {
        ~malloc_again() { prefs_use_string_allocator(nullptr); }
    } restore;
    char *plugin_text = nullptr;
    prefspec plugin = {"plugin_text", PREF_STRING, &plugin_text};
    prefs_append_prefspec(&plugin);
    ASSERT_EQ(zv_prefs_set_string("plugin_text", "a plug-in's"), 1);
    ASSERT_EQ(zv_prefs_set_string("render_type", "RIB"), 1);

    prefs_use_string_allocator(&recording_strings);
    EXPECT_STREQ(plugin_text, "a plug-in's");
    EXPECT_STREQ(prefs.render_type, "RIB");
    EXPECT_STREQ(prefs.pov_file_header, "");
    // After the switch, every string entry's pointer must be a recorded block, and the set must
    // hold exactly one block per string entry. That shows no string stayed in an old block and no
    // extra block was taken.
    size_t strings = 0;
    for (listitem *item = pref_list; item; item = item->next) {
        const prefspec *spec = static_cast<const prefspec *>(item->data);
        if (!(spec->flags & PREF_STRING))
            continue;
        strings++;
        EXPECT_EQ(recorded_blocks().count(*static_cast<char **>(spec->address)), 1u) << spec->name;
    }
    EXPECT_EQ(recorded_blocks().size(), strings);

    // Switching to the allocator already in use must move nothing, so render_type keeps its
    // pointer. Setting a new text afterwards hands the held block back, which erases it from the
    // set.
    char *held = prefs.render_type;
    prefs_use_string_allocator(&recording_strings);
    EXPECT_EQ(prefs.render_type, held) << "the allocator in use again moves nothing";
    ASSERT_EQ(zv_prefs_set_string("render_type", "POV"), 1);
    EXPECT_EQ(recorded_blocks().count(held), 0u);

    // Back to malloc: the set empties only if every recorded block went back through
    // recording_release, and the texts survive the move.
    prefs_use_string_allocator(nullptr);
    EXPECT_TRUE(recorded_blocks().empty());
    EXPECT_STREQ(prefs.render_type, "POV");
    EXPECT_STREQ(plugin_text, "a plug-in's");
    prefs_set_defaults();
    EXPECT_EQ(plugin_text, nullptr);
}

TEST_F(Prefs, PluginEntriesFollowTheStaticOnesAndNeverShadowThem)
{
    int own = 7;
    prefspec plugin = {"GRID", PREF_INT, &own};
    prefspec other = {"plugin_level", PREF_INT, &own};
    prefs_append_prefspec(&plugin);
    prefs_append_prefspec(&other);
    // Two appended entries make 205 + 2. The later one is the list's last element.
    EXPECT_EQ(num_prefspecs, 207);
    EXPECT_EQ(entries().back(), &other);
    // A plug-in named "GRID" does not take the name over. Lookup ignores case, yet "grid" still
    // answers the static entry pref_key[3], while "Plugin_Level" finds the plug-in.
    EXPECT_EQ(zv_prefs_get_spec("grid"), &pref_key[3]);
    EXPECT_EQ(zv_prefs_get_spec("Plugin_Level"), &other);

    // zv_prefs_list prints one line per entry with its name and flag word, and answers the count.
    // The flags give 1 for an int and 129 for realtime_mirror, an int with PREF_NOSAVE (1 + 128).
    testing::internal::CaptureStdout();
    EXPECT_EQ(zv_prefs_list(), 207);
    std::string listing = testing::internal::GetCapturedStdout();
    EXPECT_EQ(listing.rfind("num_surface_div 1\n", 0), 0u);
    EXPECT_CONTAINS(listing, "\nrealtime_mirror 129\n");
    EXPECT_CONTAINS(listing, "\nplugin_level 1\n");
}

// ---- lookups by name ----

struct lookup_case {
    // A call whose answer is turned into text, the text it must give, and the exact text it must
    // write to standard error (empty for none).
    const char *what;
    std::function<std::string()> call;
    std::string result;
    std::string error;  // on standard error
};

// Answers of every type become text so the cases compare as strings. %g prints -1.33 and 0.25 as
// written, and a null char pointer becomes "null", the answer of a failed string or key lookup.
std::string str(int v) { return std::to_string(v); }
std::string str(double v)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string str(const char *v) { return v ? v : "null"; }

TEST_F(Prefs, GettersAnswerByTypeAndReportWrongTypesAndMissingNames)
{
    // No static entry is a key, so the key getter is tested on a plug-in entry whose stored byte
    // is 'q'.
    unsigned char key = 'q';
    prefspec plugin_key = {"plugin_key", PREF_KEY, &key};
    prefs_append_prefspec(&plugin_key);

    // A failed lookup answers -1 for numbers and null for strings and keys. It writes a message
    // naming the function, and the type numbers in it are flag words: 1 int, 2 double, 4 hex, 8
    // string, 32 boolean, 129 unsaved int. The boolean and double messages say "is type number"
    // where the others say "actually type", and the texts are compared exactly.
    const lookup_case cases[] = {
        {"int", [] { return str(zv_prefs_get_int("num_surface_div")); }, "16", ""},
        {"int ignoring case", [] { return str(zv_prefs_get_int("NUM_Surface_DIV")); }, "16", ""},
        {"int not saved", [] { return str(zv_prefs_get_int("realtime_mirror")); }, "0", ""},
        {"boolean", [] { return str(zv_prefs_get_boolean("grid3d_show")); }, "1", ""},
        {"double", [] { return str(zv_prefs_get_double("pov_right_aspect")); }, "-1.33", ""},
        {"hex", [] { return str(zv_prefs_get_hex("col_vert")); }, str(0x80FF), ""},
        {"string", [] { return str(zv_prefs_get_string("render_command_param")); }, "+UV +UL +A0.2 +FT32 &",
         ""},
        {"key", [] { return str(zv_prefs_get_key("plugin_key")); }, "q", ""},
        {"int of a double", [] { return str(zv_prefs_get_int("grid")); }, "-1",
         "zv_prefs_get_int: pref grid is not type 'int' (actually type 2)\n"},
        {"boolean of an int", [] { return str(zv_prefs_get_boolean("fov")); }, "-1",
         "zv_prefs_get_boolean: pref fov is not type 'boolean' (is type number 1)\n"},
        {"double of a boolean", [] { return str(zv_prefs_get_double("gridsnap")); }, "-1",
         "zv_prefs_get_double: pref gridsnap is not type 'double' (is type number 32)\n"},
        {"hex of a string", [] { return str(zv_prefs_get_hex("fontpath")); }, "-1",
         "zv_prefs_get_hex: pref fontpath is not type 'hex' (actually type 8)\n"},
        {"string of a hex", [] { return str(zv_prefs_get_string("col_box")); }, "null",
         "zv_prefs_get_string: pref col_box is not type 'string' (actually type 4)\n"},
        {"key of an unsaved int", [] { return str(zv_prefs_get_key("realtime_mirror")); }, "null",
         "zv_prefs_get_key: pref realtime_mirror is not type 'key' (actually type 129)\n"},
        {"missing int", [] { return str(zv_prefs_get_int("nosuch")); }, "-1",
         "zv_prefs_get_int: nosuch not found in preferences\n"},
        {"missing boolean", [] { return str(zv_prefs_get_boolean("nosuch")); }, "-1",
         "zv_prefs_get_boolean: nosuch not found in preferences\n"},
        {"missing double", [] { return str(zv_prefs_get_double("nosuch")); }, "-1",
         "zv_prefs_get_double: nosuch not found in preferences\n"},
        {"missing hex", [] { return str(zv_prefs_get_hex("nosuch")); }, "-1",
         "zv_prefs_get_hex: nosuch not found in preferences\n"},
        {"missing string", [] { return str(zv_prefs_get_string("nosuch")); }, "null",
         "zv_prefs_get_string: nosuch not found in preferences\n"},
        {"missing key", [] { return str(zv_prefs_get_key("nosuch")); }, "null",
         "zv_prefs_get_key: nosuch not found in preferences\n"},
        {"null name", [] { return str(zv_prefs_get_int(nullptr)); }, "-1",
         "zv_prefs_get_int: (null) not found in preferences\n"},
    };
    // Standard error is captured around each call alone, so a message must come from that call.
    for (const lookup_case &c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        std::string result = c.call();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(Prefs, SettersStoreByTypeAndRefuseWrongTypesAndMissingNames)
{
    unsigned char key = 'q';
    prefspec plugin_key = {"plugin_key", PREF_KEY, &key};
    prefs_append_prefspec(&plugin_key);
    // Static, because the case lambdas capture nothing, and a lambda without captures can name
    // only a variable with static storage.
    static double plugin_number = 1.5;
    prefspec plugin_double = {"plugin_double", PREF_DOUBLE, &plugin_number};
    prefs_append_prefspec(&plugin_double);

    // The cases share state and run in order. "unknown key symbol" expects the z left by the case
    // before it, and "infinite double" and "int of a double" expect grid at the 0.25 set earlier.
    // Each answer is the result followed by the stored value, so "170" means result 1 and fov 70.
    const lookup_case cases[] = {
        {"int",
         [] {
             int r = zv_prefs_set_int("FOV", 70);
             return str(r) + str(prefs.fov);
         },
         "170", ""},
        {"boolean is 1 or 0",
         [] {
             // Any non-zero boolean is stored as 1.
             int r = zv_prefs_set_boolean("gridsnap", 5);
             return str(r) + str(prefs.gridsnap);
         },
         "11", ""},
        {"double",
         [] {
             int r = zv_prefs_set_double("grid", 0.25);
             return str(r) + str(prefs.grid);
         },
         "10.25", ""},
        {"hex",
         [] {
             int r = zv_prefs_set_hex("col_grid", 0x123456);
             return str(r) + str(prefs.col_grid);
         },
         "1" + str(0x123456), ""},
        {"string copies",
         [] {
             // The text is copied: changing the caller's array after the call leaves the
             // preference as it was.
             char text[] = "a \"b\" c";
             int r = zv_prefs_set_string("render_type", text);
             text[0] = 'X';
             return str(r) + str(prefs.render_type);
         },
         "1a \"b\" c", ""},
        {"string to null",
         [] {
             int r = zv_prefs_set_string("fontpath", nullptr);
             return str(r) + str(prefs.fontpath);
         },
         "1null", ""},
        {"key by name",
         [] {
             // A key name is taken in any case and read back in its own spelling, "Space".
             int r = zv_prefs_set_key("plugin_key", "space");
             return str(r) + zv_prefs_get_key("plugin_key");
         },
         "1Space", ""},
        {"key by character",
         [] {
             int r = zv_prefs_set_key("plugin_key", "z");
             return str(r) + zv_prefs_get_key("plugin_key");
         },
         "1z", ""},
        {"unknown key symbol",
         [] {
             int r = zv_prefs_set_key("plugin_key", "Escape");
             return str(r) + zv_prefs_get_key("plugin_key");
         },
         "-1z", "zv_prefs_set_key: 'Escape' is not a key symbol\n"},
        // Numbers meet the range every other way of setting them meets.
        {"int out of its range",
         [] {
             // The most negative int is written as -2147483647 - 1, because 2147483648 does not
             // fit in an int literal. vert_size only takes 1 to 50, so the call answers -1, the
             // value stays 4, and the message names the range.
             int r = zv_prefs_set_int("vert_size", -2147483647 - 1);
             return str(r) + str(prefs.vert_size);
         },
         "-14",
         "zv_prefs_set_int: '-2147483648' is not a valid value for vert_size (a whole number from 1 to 50) - it "
         "stays 4\n"},
        {"infinite double",
         [] {
             // -inf is outside grid's range, so grid keeps the 0.25 from the earlier double case.
             int r = zv_prefs_set_double("grid", -INFINITY);
             return str(r) + str(prefs.grid);
         },
         "-10.25",
         "zv_prefs_set_double: '-inf' is not a valid value for grid (a number from 0.000001 to 10000) - it stays "
         "0.25\n"},
        {"a plug-in's double without a range is finite",
         [] {
             // A plug-in double has no range, but it must still be finite. NaN is refused, while
             // -1e300 is taken as it is.
             int r = zv_prefs_set_double("plugin_double", std::nan(""));
             return str(r) + str(plugin_number);
         },
         "-11.5",
         "zv_prefs_set_double: 'nan' is not a valid value for plugin_double (a finite number) - it stays 1.5\n"},
        {"a plug-in's double within it",
         [] {
             int r = zv_prefs_set_double("plugin_double", -1e300);
             return str(r) + str(plugin_number);
         },
         "1-1e+300", ""},
        {"int of a double",
         [] {
             int r = zv_prefs_set_int("grid", 3);
             return str(r) + str(prefs.grid);
         },
         "-10.25", "zv_prefs_set_int: pref grid is not type 'int' (actually type 2)\n"},
        {"boolean of an int",
         [] {
             int r = zv_prefs_set_boolean("fov", 0);
             return str(r) + str(prefs.fov);
         },
         "-170", "zv_prefs_set_boolean: pref fov is not type 'boolean' (is type number 1)\n"},
        {"string of a double", [] { return str(zv_prefs_set_string("grid", "x")); }, "-1",
         "zv_prefs_set_string: pref grid is not type 'string' (actually type 2)\n"},
        {"missing double", [] { return str(zv_prefs_set_double("nosuch", 1.0)); }, "-1",
         "zv_prefs_set_double: nosuch not found in preferences\n"},
        {"missing hex", [] { return str(zv_prefs_set_hex("nosuch", 1)); }, "-1",
         "zv_prefs_set_hex: nosuch not found in preferences\n"},
    };
    for (const lookup_case &c : cases) {
        SCOPED_TRACE(c.what);
        headless_clear();
        testing::internal::CaptureStderr();
        std::string result = c.call();
        std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(result, c.result);
        // A refused number is said on the status line as well.
        std::vector<hook_call> told = headless_calls_named("display_message");
        if (error.find("is not a valid value") != std::string::npos) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0][1] + "\n", error.substr(error.find(": ") + 2));
        }
    }
}

TEST(PrefKeys, SymbolsAndCodesTranslateBothWays)
{
    // Every arrow key maps to code 0, so 0 reads back as "Up". sym_to_key ignores case and answers
    // 0 for an unknown or empty name, the same as an arrow. is_key_symbol is what tells an unknown
    // symbol from a known one.
    EXPECT_STREQ(key_to_sym(0), "Up");  // the arrows share code 0
    EXPECT_STREQ(key_to_sym(32), "Space");
    EXPECT_STREQ(key_to_sym('k'), "k");
    EXPECT_EQ(sym_to_key("down"), 0);
    EXPECT_EQ(sym_to_key("SPACE"), 32);
    EXPECT_EQ(sym_to_key("x"), 'x');
    EXPECT_EQ(sym_to_key("Escape"), 0);
    EXPECT_EQ(sym_to_key(""), 0);
    EXPECT_TRUE(is_key_symbol("left"));
    EXPECT_TRUE(is_key_symbol("#"));
    EXPECT_FALSE(is_key_symbol("Escape"));
    EXPECT_FALSE(is_key_symbol(""));
}

// ---- saving and reading back ----

const char *const awkward_text = "a b \"quoted\" back\\slash $HOME [exec touch /tmp/zorv-x] # ; {brace}\ttab"
                                 "\nnew line\r\xc3\xa9";

TEST_F(Prefs, EveryPreferenceSurvivesASaveAndALoad)
{
    int plugin_int = 0;
    char *plugin_text = nullptr;
    // The key codes include a blank, a quote, a tab and a byte above 127, which are the characters
    // most easily mangled by a text file.
    unsigned char keys[] = {0, 0, 0, 0, 0};
    const unsigned char key_codes[] = {'a', 32, '"', '\t', 200};
    prefspec plugin[] = {
        {"plugin_int", PREF_INT, &plugin_int}, {"plugin_text", PREF_STRING, &plugin_text},
        {"plugin_key0", PREF_KEY, &keys[0]},   {"plugin_key1", PREF_KEY, &keys[1]},
        {"plugin_key2", PREF_KEY, &keys[2]},   {"plugin_key3", PREF_KEY, &keys[3]},
        {"plugin_key4", PREF_KEY, &keys[4]},
    };
    for (prefspec &p : plugin)
        prefs_append_prefspec(&p);

    // Give every entry a value unlike its default; within its range, an
    // end of it.
    int i = 0;
    // i counts entries from 1 in list order. An entry with a range goes to its max, or to its min
    // when the value already equals the max, so it always differs from the default. Unranged
    // doubles alternate in sign, for example entry 4 gives 4.125 and entry 5 gives -5.125. A .125
    // fraction prints exactly with six decimals, so it reads back unchanged. The 60th entry, a
    // colour, gets -1 to show that a value with every bit set comes back.
    for (prefspec *s : entries()) {
        i++;
        const pref_range *r = prefs_range(s->name);
        if (r && (s->flags & PREF_DOUBLE))
            double_at(s) = strtod(double_at(s) == strtod(r->max, nullptr) ? r->min : r->max, nullptr);
        else if (r)
            int_at(s) = atoi(int_at(s) == atoi(r->max) ? r->min : r->max);
        else if (s->flags & PREF_DOUBLE)
            double_at(s) = (i % 2 ? -1 : 1) * (i + 0.125);
        else if (s->flags & PREF_HEX)
            int_at(s) = i == 60 ? -1 : 0x10000 * i + 0xAB;
        else if (s->flags & PREF_BOOLEAN)
            int_at(s) = !int_at(s);
        else if (s->flags & PREF_INT)
            int_at(s) = (i % 2 ? -1 : 1) * (1000 + i);
        else if (s->flags & PREF_STRING)
            prefspec_set_string(s, (std::string(awkward_text) + " " + s->name).c_str());
    }
    // Key entries match none of the branches above, so the plug-in keys get their values here.
    for (int k = 0; k < 5; k++)
        keys[k] = key_codes[k];
    std::map<std::string, std::string> before = snapshot();

    std::string printed;
    // On failure the dialogs are printed, so the reason for a refused save is visible.
    ASSERT_EQ(save(&printed), 1) << joined(dialogs());
    EXPECT_EQ(printed, "Settings have been saved to " + prefs_file() + "\n");

    // Defaults, plus zero for the plug-in int and keys, which have no table defaults. Every value
    // compared afterwards can then have come only from the file.
    prefs_set_defaults();
    plugin_int = 0;
    for (unsigned char &k : keys)
        k = 0;
    ASSERT_EQ(load_prefs_file(0), 1);
    std::map<std::string, std::string> after = snapshot();
    // realtime_mirror was changed by the loop, but it carries PREF_NOSAVE, so the load leaves it
    // at its default of 0.
    before["realtime_mirror"] = "0";  // never saved
    // Line breaks inside a string come back as blanks; everything else is kept.
    for (auto &b : before)
        if (b.second.find(awkward_text) != std::string::npos)
            for (char &c : b.second)
                if (c == '\n' || c == '\r')
                    c = ' ';
    for (auto &b : before)
        EXPECT_EQ(after[b.first], b.second) << b.first;
    EXPECT_TRUE(dialogs().empty()) << joined(dialogs());
    // The plug-in's record goes with the test: its string goes back first.
    prefs_set_defaults();
}

TEST_F(Prefs, SavedFileHoldsEverySavedEntryOnceInTableOrder)
{
    // These values are set and then undone by prefs_set_defaults. The same values are then set
    // again, so the file shows them over a freshly defaulted table.
    prefs.realtime_mirror = 1;
    prefs.grid = 0.0000001;
    prefs.col_vert = 0xabcdef;
    zv_prefs_set_string("render_type", "say \"hi\" \\ there");
    prefs_set_defaults();  // back to the defaults for the rest of the file...
    prefs.grid = 0.0000001;
    zv_prefs_set_string("render_type", "say \"hi\" \\ there");
    prefs.col_vert = 0xabcdef;
    prefs.realtime_mirror = 1;
    int plugin_int = 42;
    prefspec plugin = {"plugin_int", PREF_INT, &plugin_int};
    prefs_append_prefspec(&plugin);
    ASSERT_EQ(save(), 1);

    std::istringstream in(read_file(prefs_file()));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    // One header line, 204 saved entries and the plug-in's line. realtime_mirror is left out even
    // though it is set to 1.
    ASSERT_EQ(lines.size(), 1 + 204 + 1u);
    EXPECT_EQ(lines[0], "ZVPR 12");
    size_t at = 1;
    for (const expected_pref &e : expected_defaults) {
        if (e.type == kIntNoSave)
            continue;
        // Only the text up to the first blank is compared, so each line must begin with its
        // entry's name, in table order.
        EXPECT_EQ(lines[at].substr(0, lines[at].find(' ')), e.name);
        at++;
    }
    EXPECT_EQ(lines.back(), "plugin_int 42");
    std::string text = read_file(prefs_file());
    EXPECT_CONTAINS(text, "\nnum_surface_div 16\n");
    // Doubles are written with six decimals, so 0.0000001 is saved as 0.000000. Colours are
    // written in upper case after 0x, and booleans as TRUE and FALSE.
    EXPECT_CONTAINS(text, "\ngrid 0.000000\n");
    EXPECT_CONTAINS(text, "\nsphere_triangles FALSE\n");
    EXPECT_CONTAINS(text, "\ngrid3d_show TRUE\n");
    EXPECT_CONTAINS(text, "\ncol_vert 0xABCDEF\n");
    EXPECT_CONTAINS(text, "\nrender_type \"say \\\"hi\\\" \\\\ there\"\n");
    EXPECT_CONTAINS(text, "\npov_file_header \"\"\n");
    EXPECT_CONTAINS(text, "\nfov 50\n");
    EXPECT_EQ(text.find("realtime_mirror"), std::string::npos);
}

// A point is the decimal sign of the file under any locale: a file written
// by hand reads right under a comma locale, and one saved there has points.
TEST_F(Prefs, NumbersInTheFileHaveAPointWhateverTheLocale)
{
    // Switches the process to a locale whose decimal sign is a comma. active is false when that
    // locale is not installed.
    comma_locale de;
    ASSERT_TRUE(de.active) << "no de_DE.UTF-8 locale: scripts/install-deps.sh makes it";
    // The file's points must be read as decimal points even though the locale uses commas.
    ASSERT_EQ(load("ZVPR 12\ngrid 0.25\nmove_normal_distance -1.5\n"), 1);
    EXPECT_EQ(prefs.grid, 0.25);
    EXPECT_EQ(prefs.move_normal_distance, -1.5);

    prefs.grid = 0.125;
    prefs.move_normal_distance = 2.75;
    ASSERT_EQ(save(), 1);
    const std::string text = read_file(prefs_file());
    // After saving under the comma locale, the file still has points.
    EXPECT_CONTAINS(text, "\ngrid 0.125000\n");
    EXPECT_CONTAINS(text, "\nmove_normal_distance 2.750000\n");
    prefs_set_defaults();
    ASSERT_EQ(load(text), 1);
    EXPECT_EQ(prefs.grid, 0.125);
    EXPECT_EQ(prefs.move_normal_distance, 2.75);
}

// ---- reading hostile files ----

std::string long_string(size_t n) { return std::string(n, 'x'); }

TEST_F(Prefs, ReadingRefusesBadFilesAndKeepsWhatWasReadBefore)
{
    const std::string h = "ZVPR 12\n";
    // 300 x's, then " grid 5 ", then 700 x's, all inside one quoted string. grid must keep its
    // default, which shows that text past a short buffer is not taken as a new line.
    const std::string embedded = long_string(300) + " grid 5 " + long_string(700);
    // 21 words, one more than the twenty tokens a line may hold.
    const std::string words21 = "a b c d e f g h i j k l m n o p q r s t u";
    // A bad header or version answers 0 and reads nothing. The old-generation header answers 1
    // with advice to save the settings, yet fov stays 50. A line with the wrong word count ends
    // the reading with 0, but keeps what earlier lines set, such as grid 0.5. A line over the
    // limit (2 << 20 bytes) is skipped with a message while later lines are read. Bytes after a
    // NUL are dropped from their line, and a last line without a newline leaves meshx at 8.
    const file_case cases[] = {
        {"old generation",
         "ZV3P 12\nfov 20\n",
         1,
         "is a prefs file from an old version of ZORV.\nsave-settings",
         {{"fov", "50"}}},
        {"foreign header", "ZORV 12\nfov 20\n", 0, "is not a valid ZORV prefs file.", {{"fov", "50"}}},
        {"header case", "zvpr 12\nfov 20\n", 0, "is not a valid ZORV prefs file.", {{"fov", "50"}}},
        {"no header word", "\nfov 20\n", 0, "is not a valid ZORV prefs file.", {{"fov", "50"}}},
        {"version 11",
         "ZVPR 11\nfov 20\n",
         0,
         "The prefs file is from an older version of ZORV.",
         {{"fov", "50"}}},
        {"no version",
         "ZVPR\nfov 20\n",
         0,
         "The prefs file is from an older version of ZORV.",
         {{"fov", "50"}}},
        {"empty file", "", 1, "empty preferences file!\n", {}},
        {"long header",
         "ZVPR 12 " + words21 + "\nfov 20\n",
         1,
         "too many tokens near line 1",
         {{"fov", "20"}}},
        {"unknown names skipped", h + "no_such_pref 5\nfov 20\n", 1, "", {{"fov", "20"}}},
        {"comments and empty lines", h + "# fov 10\n\nfov 20\n", 1, "", {{"fov", "20"}}},
        {"blank before # is no comment",
         h + "grid 0.5\n #fov\nfov 20\n",
         0,
         "error reading prefs file (line 3) - expected token value pair - actually found 1 items ' #fov'",
         {{"grid", "0.5"}, {"fov", "50"}}},
        {"one word",
         h + "grid 0.5\nfov\nfov 20\n",
         0,
         "(line 3) - expected token value pair - actually found 1 items",
         {{"grid", "0.5"}, {"fov", "50"}}},
        {"three words",
         h + "fov 20 30\n",
         0,
         "(line 2) - expected token value pair - actually found 3 items",
         {{"fov", "50"}}},
        {"more than twenty words",
         h + "fov " + words21 + "\n",
         0,
         "too many tokens on line 2",
         {{"fov", "50"}}},
        {"strings unquote",
         h + "render_type \"a \\\"b\\\" \\\\c\"\nfontpath plain\n",
         1,
         "",
         {{"render_type", "\"a \"b\" \\c\""}, {"fontpath", "\"plain\""}}},
        {"crlf lines", h + "fov 30\r\ngrid 0.5\r\n", 1, "", {{"fov", "30"}, {"grid", "0.5"}}},
        {"last line without newline", h + "fov 20\nmeshx 3", 1, "", {{"fov", "20"}, {"meshx", "8"}}},
        {"string longer than a short buffer",
         h + "pov_file_header \"" + embedded + "\"\nfov 20\n",
         1,
         "",
         {{"pov_file_header", "\"" + embedded + "\""}, {"grid", "0.10000000000000001"}, {"fov", "20"}}},
        {"line over the limit",
         h + "pov_file_header \"" + long_string(2 << 20) + "\"\nfov 20\n",
         1,
         "prefs file line 2 is longer than",
         {{"pov_file_header", "\"\""}, {"fov", "20"}}},
        {"NUL ends a line",
         h + std::string("fov 20\0 30\n", 11) + "meshx 3\n",
         1,
         "",
         {{"fov", "20"}, {"meshx", "3"}}},
    };
    // Each case starts from fresh defaults with the hook records cleared.
    expect_file_cases(cases);
}

// Numbers are read as strtod reads them: the leading number, or 0 when the
// text starts with none. What no field can hold is refused, with the old
// value kept: infinity, not-a-number, an int beyond the int range, and a
// colour without its 0x or its digits (numbers outside a setting's own
// range: below).
TEST_F(Prefs, ValuesAreReadByTheirLeadingNumber)
{
    const std::string h = "ZVPR 12\n";
    // value_of's text for grid's default of 0.1, the value every refused grid keeps.
    const std::string kept = "0.10000000000000001";
    // Ints are cut toward zero (50.9 gives 50, -1.7 gives -1), and 0x10 reads as 16. Booleans take
    // a number or the words true and false in any case: "yes" gives 0, 0.9 gives 0, and "2on"
    // keeps 2. Colours need 0x and a digit: 0x1FFFFFFFF gives -1 and 0x-5 gives -5. 2147483647.9
    // cuts to 2147483647 and is kept, while 1e20 and -2147483649 are refused.
    const file_case cases[] = {
        {"numbers",
         h + "fov 50.9\north_xcursor -1.7\ngrid 2.5\nFOV_X 1\ncol_grid 0x123abc\ndisk_segments 0x10\n",
         1,
         "",
         {{"fov", "50"},
          {"orth_xcursor", "-1"},
          {"grid", "2.5"},
          {"col_grid", str(0x123abc)},
          {"disk_segments", "16"}}},
        {"names ignore case", h + "Fov 20\n", 1, "", {{"fov", "20"}}},
        {"booleans",
         h + "gridsnap 1\nshow_axis true\nsnap_near TRUE\ngrid3d_show false\nheadlight 0.9\n",
         1,
         "",
         {{"gridsnap", "1"},
          {"show_axis", "1"},
          {"snap_near", "1"},
          {"grid3d_show", "0"},
          {"headlight", "0"}}},
        {"text where a number is expected",
         h + "current_tip abc\nundo_levels2 \"\"\ndefault_crease_angle mm\nhole_percent 7\n",
         1,
         "",
         {{"current_tip", "0"}, {"undo_levels2", "0"}, {"default_crease_angle", "0"}, {"hole_percent", "7"}}},
        {"a number and then text",
         h + "fov 12abc\ngrid 2.5mm\north_xcursor -1x\n",
         1,
         "",
         {{"fov", "12"}, {"grid", "2.5"}, {"orth_xcursor", "-1"}}},
        {"boolean words",
         h + "gridsnap yes\nshow_axis 1\nsnap_near true\ngrid3d_show 2on\n",
         1,
         "",
         {{"gridsnap", "0"}, {"show_axis", "1"}, {"snap_near", "1"}, {"grid3d_show", "2"}}},
        {"hex with junk after its digits",
         h + "col_grid 0x12zz\ncol_axis 0x1FFFFFFFF\ncol_box 0x-5\n",
         1,
         "",
         {{"col_grid", str(0x12)}, {"col_axis", "-1"}, {"col_box", "-5"}}},
        {"hex without 0x", h + "col_grid 454545\n", 1, "'454545' is not a valid value for col_grid",
         {{"col_grid", str(0x454545)}}},
        {"hex without digits", h + "col_grid 0xZZ\n", 1, "'0xZZ' is not a valid value",
         {{"col_grid", str(0x454545)}}},
        {"double overflow", h + "grid 1e999\n", 1, "'1e999' is not a valid value for grid", {{"grid", kept}}},
        {"double nan", h + "grid nan\n", 1, "'nan' is not a valid value for grid", {{"grid", kept}}},
        {"double infinity", h + "grid -inf\n", 1, "'-inf' is not a valid value for grid", {{"grid", kept}}},
        {"int out of range",
         h + "fov 1e20\nmeshx -2147483649\nswap_3ds_yz 2147483647.9\n",
         1,
         "line 2: '1e20' is not a valid value for fov - ignored",
         {{"fov", "50"}, {"meshx", "8"}, {"swap_3ds_yz", "2147483647"}}},
        {"int infinity", h + "fov inf\n", 1, "'inf' is not a valid value for fov", {{"fov", "50"}}},
        {"boolean overflow", h + "gridsnap 1e999\n", 1, "'1e999' is not a valid value", {{"gridsnap", "0"}}},
    };
    // Each case starts from fresh defaults with the hook records cleared.
    expect_file_cases(cases);
}

// A number outside the range the settings window holds a setting to is
// refused as a value of the wrong type is, naming the range, and the old
// value stays; the ends of a range are taken. An int is cut toward zero
// before its range is looked at. A window's size is taken as it is: the
// program fits it to the screen where it lays the windows out.
TEST_F(Prefs, NumbersOutsideTheirSettingsRangeAreRefused)
{
    const std::string h = "ZVPR 12\n";
    // The end of every refusal message. It follows the range when the setting has one.
    const std::string ignored = " - ignored\n";
    // The ends of a range are accepted. 0.9 for vert_size cuts to 0, which is below 1. A refused
    // line does not stop the reading, so a later fov 30 is taken. A window's size has no range,
    // but its place does, so 32768 for cpwin_x is refused and 0 stays.
    const file_case cases[] = {
        {"the ends",
         h + "vert_size 1\nhandle_size 50\nlightw 0\nfit_view_factor 100\n",
         1,
         "",
         {{"vert_size", "1"}, {"handle_size", "50"}, {"lightw", "0"}, {"fit_view_factor", "100"}}},
        {"an int below", h + "vert_size 0\n", 1,
         "prefs file line 2: '0' is not a valid value for vert_size (a whole number from 1 to 50)" + ignored,
         {{"vert_size", "4"}}},
        {"an int above", h + "handle_size 51\n", 1,
         "prefs file line 2: '51' is not a valid value for handle_size (a whole number from 1 to 50)" + ignored,
         {{"handle_size", "10"}}},
        {"cut toward zero, then below", h + "vert_size 0.9\n", 1, "'0.9' is not a valid value for vert_size",
         {{"vert_size", "4"}}},
        {"a double below", h + "grid 0.0000009\n", 1,
         "'0.0000009' is not a valid value for grid (a number from 0.000001 to 10000)" + ignored,
         {{"grid", "0.10000000000000001"}}},
        {"a double above", h + "lightw 1.5\n", 1, "'1.5' is not a valid value for lightw (a number from 0 to 1)",
         {{"lightw", "0"}}},
        {"the lines after are read", h + "fov 0\nmeshx 3\nfov 30\n", 1, "'0' is not a valid value for fov",
         {{"fov", "30"}, {"meshx", "3"}}},
        {"a setting without a range", h + "swap_3ds_yz -7\n", 1, "", {{"swap_3ds_yz", "-7"}}},
        // The views bring their sizes within the screen themselves.
        {"a window's size", h + "frontwin_width 32767\ncpwin_height 0\n", 1, "",
         {{"frontwin_width", "32767"}, {"cpwin_height", "0"}}},
        {"a window's place", h + "cpwin_x 32768\n", 1, "'32768' is not a valid value for cpwin_x",
         {{"cpwin_x", "0"}}},
    };
    expect_file_cases(cases);
}

// At start-up the file is first read before the interface exists, quietly;
// the second reading, which reads every line again, also puts what it
// refused on the status line, and so in Help > Messages.
TEST_F(Prefs, TheReadingThatTellsShowsWhatTheFileRefused)
{
    const std::string text = "ZVPR 12\nvert_size 0\nfov 60\ngrid nan\n";
    const std::vector<std::string> refused = {
        "prefs file line 2: '0' is not a valid value for vert_size (a whole number from 1 to 50) - ignored",
        "prefs file line 4: 'nan' is not a valid value for grid - ignored"};
    std::string printed;
    // The quiet reading prints each refusal with its line number and calls display_message for
    // none of them.
    ASSERT_EQ(load(text, &printed), 1);
    EXPECT_EQ(printed, refused[0] + "\n" + refused[1] + "\n");
    EXPECT_TRUE(headless_calls_named("display_message").empty()) << "the first reading only prints";

    write_file(prefs_file(), text);
    testing::internal::CaptureStdout();
    // The telling reading prints the same text, and also sends each refusal, without its newline,
    // to display_message in file order.
    EXPECT_EQ(load_prefs_file_telling(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
    std::vector<hook_call> shown = headless_calls_named("display_message");
    ASSERT_EQ(shown.size(), 2u);
    for (size_t i = 0; i < shown.size(); i++)
        EXPECT_EQ(shown[i], (hook_call{"display_message", refused[i]}));
    EXPECT_EQ(prefs.fov, 60);
    EXPECT_EQ(prefs.vert_size, 4);

    // A line that ends the reading is told as well: the lines after it keep
    // their defaults.
    headless_clear();
    // A one-word line ends the reading with 0. The vert_size 9 after it is never read, so
    // vert_size stays 4, and the stop itself is told.
    write_file(prefs_file(), "ZVPR 12\nfov\nvert_size 9\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_prefs_file_telling(), 0);
    testing::internal::GetCapturedStdout();
    shown = headless_calls_named("display_message");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_CONTAINS(shown[0][1], "error reading prefs file (line 2) - expected token value pair");
    EXPECT_EQ(prefs.vert_size, 4);
}

// Each range belongs to one numeric setting, holds its default, and reads as
// two numbers in order.
TEST_F(Prefs, EveryRangeIsANumericSettingAndHoldsItsDefault)
{
    // Every range must name an existing entry of int or double type. Both of its ends must be
    // wholly a number, checked through strtod's end pointer, with min below max, and the default
    // must lie within them.
    for (size_t i = 0; i < num_pref_ranges; i++) {
        const pref_range *r = &pref_ranges[i];
        SCOPED_TRACE(r->name);
        prefspec *s = zv_prefs_get_spec(r->name);
        ASSERT_NE(s, nullptr);
        // prefs_range answers the first range with the name, so a name listed twice fails here on
        // its later copy.
        EXPECT_EQ(prefs_range(r->name), r) << "named once";
        EXPECT_TRUE(s->flags & (PREF_INT | PREF_DOUBLE));
        char *end = nullptr;
        const double low = strtod(r->min, &end);
        EXPECT_EQ(*end, '\0');
        const double high = strtod(r->max, &end);
        EXPECT_EQ(*end, '\0');
        EXPECT_LT(low, high);
        EXPECT_TRUE(prefs_value_in_range(s, (s->flags & PREF_DOUBLE) ? double_at(s) : int_at(s)));
    }
    EXPECT_EQ(prefs_range("no_such_setting"), nullptr);
    // The range lookup ignores case, just as the name lookup does.
    EXPECT_STREQ(prefs_range("VERT_SIZE")->max, "50");
}

// A setting that is not a finite number would make every point computed
// from it not a number: snapping to an infinite grid gives NaN coordinates.
// Read from a file, such a grid leaves the grid as it was.
TEST_F(Prefs, NonFiniteGridFromTheFileLeavesSnappedPointsFinite)
{
    // An infinite grid makes snap_to_grid produce NaN. With the default grid of 0.1, the same
    // point snaps to 0.3, -0.3 and 1.0.
    point3_t p = {0.26f, -0.34f, 1.0f};
    prefs.grid = INFINITY;
    prefs.gridsnap = 1;
    snap_to_grid(&p);
    EXPECT_TRUE(std::isnan(p.x)) << "an infinite grid spoils the point it snaps";

    init_prefs();
    // 1e999 overflows to infinity and is refused, so grid stays 0.1 while gridsnap is turned on.
    ASSERT_EQ(load("ZVPR 12\ngridsnap TRUE\ngrid 1e999\n"), 1);
    p = {0.26f, -0.34f, 1.0f};
    snap_to_grid(&p);
    EXPECT_FLOAT_EQ(p.x, 0.3f);
    EXPECT_FLOAT_EQ(p.y, -0.3f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
}

TEST_F(Prefs, MissingFileFallsBackToTheInstallationFolder)
{
    std::string printed;
    testing::internal::CaptureStdout();
    // With no file at HOME and none in the install folder, the reading answers 0 and prints where
    // it looked at each place.
    EXPECT_EQ(load_prefs_file(0), 0);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_CONTAINS(printed, "no ZORV settings file at " + prefs_file() + " - looking in $ZORV_HOME (" + dir +
                                 "/install).\n");
    EXPECT_CONTAINS(printed,
                    "No settings file found at \"" + dir + "/install/.zorvprefs\"\n - using default");

    // Neither a folder nor a FIFO in the file's place is read (a FIFO would
    // block the start).
    fs::create_directory(dir + "/install");
    // The install folder's copy has fov 20, so reading it is visible as fov changing from 50.
    write_file(dir + "/install/.zorvprefs", "ZVPR 12\nfov 20\n");
    for (int blocker = 0; blocker < 2; blocker++) {
        SCOPED_TRACE(blocker ? "fifo" : "folder");
        // remove_all clears whichever blocker the previous pass left, a folder or a FIFO. The FIFO
        // or folder must be passed over so that the install file is read, answering 1.
        fs::remove_all(prefs_file());
        if (blocker)
            ASSERT_EQ(mkfifo(prefs_file().c_str(), 0600), 0);
        else
            fs::create_directory(prefs_file());
        init_prefs();
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_prefs_file(0), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(prefs.fov, 20);
    }
}

TEST_F(Prefs, WithoutHomeNothingIsReadOrWritten)
{
    // Without HOME there is no file name. Loading answers 1 and keeps the defaults, and saving
    // answers 0. Each of the three calls shows the same dialog once.
    unsetenv("HOME");
    EXPECT_EQ(prefs_get_prefs_filename(), nullptr);
    EXPECT_EQ(load_prefs_file(0), 1);
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(prefs.fov, 50);
    std::vector<std::string> shown = dialogs();
    ASSERT_EQ(shown.size(), 3u);
    for (const std::string &d : shown)
        EXPECT_EQ(d, "can't get environment variable HOME");
}

// ---- saving that fails ----

TEST_F(Prefs, SaveReplacesTheOldFileAndKeepsItsPermissions)
{
    // An existing file with mode 0640 keeps that mode after the save. Only .zorvprefs is left in
    // the folder.
    write_file(prefs_file(), "old");
    chmod(prefs_file().c_str(), 0640);
    prefs.fov = 33;
    ASSERT_EQ(save(), 1);
    EXPECT_CONTAINS(read_file(prefs_file()), "\nfov 33\n");
    struct stat st;
    ASSERT_EQ(stat(prefs_file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{".zorvprefs"});
}

TEST_F(Prefs, SaveThroughALinkReplacesTheLinkedFile)
{
    fs::create_directory(dir + "/dotfiles");
    write_file(dir + "/dotfiles/zorvprefs", "old");
    fs::create_symlink(dir + "/dotfiles/zorvprefs", prefs_file());
    prefs.fov = 33;
    ASSERT_EQ(save(), 1);
    EXPECT_TRUE(fs::is_symlink(prefs_file()));
    EXPECT_CONTAINS(read_file(dir + "/dotfiles/zorvprefs"), "\nfov 33\n");
    EXPECT_EQ(fs::directory_iterator(dir + "/dotfiles")->path().filename(), "zorvprefs");
}

TEST_F(Prefs, FailedSaveLeavesTheOldFileAndNoTemporary)
{
    const std::string old_text = "ZVPR 12\nfov 20\n";

    // A folder in the way of the file: refused before anything is written.
    fs::create_directory(prefs_file());
    write_file(prefs_file() + "/inside", "kept");
    EXPECT_EQ(save(), 0);
    EXPECT_TRUE(fs::is_directory(prefs_file()));
    EXPECT_EQ(read_file(prefs_file() + "/inside"), "kept");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{".zorvprefs"});
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_CONTAINS(dialogs()[0], "can't open preferences file '" + prefs_file() + "' for writing (is a folder)");
    fs::remove_all(prefs_file());

    // A write that fails half-way: the file size limit stops it.
    write_file(prefs_file(), old_text);
    headless_clear();
    // A soft limit of 64 bytes makes the write fail part-way. The hard limit is kept at its old
    // value, because a lowered hard limit could not be raised again to restore the soft one.
    struct rlimit old_limit, small = {64, 0};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    small.rlim_max = old_limit.rlim_max;
    // Ignoring SIGXFSZ turns the oversize write into an error ("File too large") instead of
    // killing the process. The limit and the handler are restored right after the save, before any
    // output.
    sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int result = save();
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file(prefs_file()), old_text);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{".zorvprefs"});
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_CONTAINS(dialogs()[0], "File too large");

    // A folder that does not exist.
    headless_clear();
    // A HOME that does not exist makes the save fail with the system's "No such file or directory"
    // text in a single dialog.
    setenv("HOME", (dir + "/gone").c_str(), 1);
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"can't open preferences file '" + dir +
                                                  "/gone/.zorvprefs' for writing (No such file or directory) - settings not saved\n"});
}

// A settings file anyone may write, in a folder where no new file may be
// made: the save runs as an unprivileged user, for whom that holds.
TEST_F(Prefs, FailedSaveInAReadOnlyFolderLeavesTheOldFile)
{
    const std::string old_text = "ZVPR 12\nfov 20\n";
    write_file(prefs_file(), old_text);
    // The file is writable by anyone, but the folder (0555) takes no new entry. A privileged
    // process would pass both checks, so the save runs in an unprivileged child.
    ASSERT_EQ(chmod(prefs_file().c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    child_options unprivileged;
    unprivileged.unprivileged = true;
    child_result run = run_in_child(
        [&] {
            // The child first checks that the permissions really hold for it. Otherwise the result
            // would not show what this test is about.
            if (access(prefs_file().c_str(), W_OK) != 0 || access(dir.c_str(), W_OK) == 0)
                return std::string("the file should be writable and its folder not");
            std::string answer = std::to_string(save_prefs()) + "\n";
            return answer + joined(dialogs());
        },
        unprivileged);
    // The folder is made writable again at once, before any assertion can end the test.
    chmod(dir.c_str(), 0700);
    ASSERT_TRUE(run.finished) << run.problem;
    // Although the file itself is writable, the save answers 0 with a permission-denied dialog.
    // Nothing is printed, the old text stays, and no other entry appears.
    EXPECT_EQ(run.report, "0\ncan't open preferences file '" + prefs_file() +
                              "' for writing (Permission denied) - settings not saved\n|");
    EXPECT_EQ(run.printed, "");
    EXPECT_EQ(read_file(prefs_file()), old_text);
    EXPECT_EQ(folder_entries(), std::vector<std::string>{".zorvprefs"});
}

}  // namespace
