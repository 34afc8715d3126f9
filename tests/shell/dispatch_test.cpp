// The command table and the dispatcher: the word limit, the lookup order,
// the argument count, the typed call of every template, and `list`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks_headless.h"
#include "shell/commands.h"

namespace {

// Written by the handlers below and read by the tests after run. received holds each argument as
// its type letter followed by its value, so -42 passed as an int shows as "d-42"; calls counts
// handler entries.
std::vector<std::string> received;
int calls = 0;

std::string shown(int v) { return "d" + std::to_string(v); }
// %g drops trailing zeros, so 2.5 shows as "f2.5" and a float of 3 as "f3", matching the words the
// tests pass in.
std::string shown(float v)
{
    char buf[64];
    snprintf(buf, sizeof buf, "f%g", (double)v);
    return buf;
}
std::string shown(char *s) { return std::string("s") + s; }

// One instantiation per template; its parameter types pick the shown overloads, and the pack
// expands in argument order. received is replaced rather than appended to.
template <typename... A>
void record_args(A... args)
{
    calls++;
    received = {shown(args)...};
}

void record_none()
{
    calls++;
    received.clear();
}

// Copies argv[0] too, so a test sees the command's own name first, as NoTemplateAndArgvTemplate
// expects.
void record_argv(int argc, char **argv)
{
    calls++;
    received.assign(argv, argv + argc);
}

// Adds 100 rather than 1, so the count shows which handler ran: one call of record_none and then
// one of this gives 101.
void other_handler() { calls += 100; }

// Counts before throwing, so a test can tell that the handler was entered before the failure.
void out_of_memory()
{
    calls++;
    throw std::bad_alloc();
}

// The same failure behind a "df" template, for the typed call path.
void out_of_memory_with(int, float)
{
    calls++;
    throw std::bad_alloc();
}

// Commands are registered with untyped handler pointers; the row's template, not the pointer's
// type, decides how the dispatcher calls the handler.
void *fn(void (*f)()) { return reinterpret_cast<void *>(f); }
// Handler whose parameters are A..., to be paired with the template that spells the same types,
// such as fn_of<int, float>() with "df".
template <typename... A>
void *fn_of()
{
    return reinterpret_cast<void *>(&record_args<A...>);
}

// Cells of user commands that a test added, kept reachable once the test is
// over so that later tests start from the same lookup.
listitem *retired = nullptr;

class Dispatch : public testing::Test {
protected:
    // Head of the user command list when the test began; TearDown unwinds the list down to it.
    listitem *first_user_command = nullptr;

    void SetUp() override
    {
        first_user_command = usercommands;
        received.clear();
        calls = 0;
    }

    // Added commands go on at the head of usercommands, so popping cells until the head saved in
    // SetUp comes back removes this test's commands and leaves the earlier cells in place.
    // Clearing the result keeps one test's answer from reaching the next.
    void TearDown() override
    {
        while (usercommands != first_user_command) {
            listitem *cell = usercommands;
            usercommands = cell->next;
            cell->next = retired;
            retired = cell;
        }
        command_result_clear();
    }

    // Runs the words as one command; answers do_command's result and keeps
    // what was printed.
    int run(std::vector<std::string> words, std::string *printed = nullptr)
    {
        // Pointers into the strings of the local copy of words, which outlives the call; &w[0]
        // gives the writable char * that handlers with "s" receive, and the closing null mirrors
        // the argv of main.
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        // CaptureStdout must be paired with GetCapturedStdout even when the caller does not ask
        // for the text, or the capture would stay open.
        testing::internal::CaptureStdout();
        int r = do_command((int)words.size(), argv.data());
        std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        return r;
    }

    // A null result becomes "(null)" so string comparisons still report a readable value.
    std::string result() const
    {
        const char *r = command_result_get();
        return r ? r : "(null)";
    }
};

using strings = std::vector<std::string>;

TEST_F(Dispatch, NoWordsDoNothing)
{
    // The left-over text shows that even an empty command line clears the result while returning
    // 1.
    command_result_set("left over");
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(command_result_get(), nullptr);
}

TEST_F(Dispatch, TwentyWordsPassTheLimitAndTwentyOneAreRefused)
{
    // Nineteen arguments plus the name make twenty words, the most dispatch accepts; the argv
    // template lets one handler take them all.
    zv_add_command_full("t_many", reinterpret_cast<void *>(&record_argv), 19, "argv", nullptr, nullptr);
    strings words = {"t_many"};
    for (int i = 1; i <= 19; i++)
        words.push_back(std::to_string(i));
    EXPECT_EQ(run(words), 1);
    EXPECT_EQ(received, words);

    // A twenty-first word is refused: 0 is returned, a message printed, no handler called and the
    // old result cleared.
    words.push_back("20");
    calls = 0;
    command_result_set("left over");
    std::string printed;
    EXPECT_EQ(run(words, &printed), 0);
    EXPECT_EQ(printed, "max number of command parameters exceeded\n");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(command_result_get(), nullptr);
}

TEST_F(Dispatch, UnknownNameIsReportedAsTheResult)
{
    std::string printed;
    // An unknown name returns 0, prints its message after a bell character, and leaves a short
    // fixed text as the result.
    EXPECT_EQ(run({"no_such_command", "1"}, &printed), 0);
    EXPECT_EQ(printed, "\acommand no_such_command not found!\n");
    EXPECT_EQ(result(), "command not found");
    // Names are compared exactly.
    EXPECT_EQ(run({"LIST"}), 0);
    EXPECT_EQ(find_command("LIST"), nullptr);
}

TEST_F(Dispatch, WrongCountGivesTheUsageAndSkipsTheHandler)
{
    // Declared with three words but given two, the row is refused before the call; the same
    // message goes to the result and, with a newline, to stdout.
    zv_add_command_full("t_rotate", fn_of<float, float, float>(), 3, "fff", "<float x> <float y> <float z>",
                        "rotate");
    std::string printed;
    EXPECT_EQ(run({"t_rotate", "1", "2"}, &printed), 0);
    const std::string text =
        "incorrect number of args for t_rotate (should be 3, got 2) - usage:\n    <float x> <float y> <float z>";
    EXPECT_EQ(result(), text);
    EXPECT_EQ(printed, text + "\n");
    EXPECT_EQ(calls, 0);

    // A row without usage text still gets the usage line, ending in the four spaces of its indent.
    zv_add_command_full("t_bare", fn(record_none), 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(run({"t_bare", "extra"}), 0);
    EXPECT_EQ(result(), "incorrect number of args for t_bare (should be 0, got 1) - usage:\n    ");
    EXPECT_EQ(calls, 0);
}

struct template_case {
    const char *arg_template;
    void *handler;
    strings words;
    strings expected;
};

TEST_F(Dispatch, EveryTemplateCallsItsHandlerWithTypedValues)
{
    // Each known template with a handler of matching parameters; the last, "dffffffffffffff", is
    // one int followed by fourteen floats.
    const template_case cases[] = {
        {"d", fn_of<int>(), {"-42"}, {"d-42"}},
        {"f", fn_of<float>(), {"2.5"}, {"f2.5"}},
        {"s", fn_of<char *>(), {"a word"}, {"sa word"}},
        {"dd", fn_of<int, int>(), {"1", "2"}, {"d1", "d2"}},
        {"df", fn_of<int, float>(), {"3", "0.25"}, {"d3", "f0.25"}},
        {"ddd", fn_of<int, int, int>(), {"1", "2", "3"}, {"d1", "d2", "d3"}},
        {"dsd", fn_of<int, char *, int>(), {"1", "two", "3"}, {"d1", "stwo", "d3"}},
        {"dss", fn_of<int, char *, char *>(), {"1", "x", "y"}, {"d1", "sx", "sy"}},
        {"ss", fn_of<char *, char *>(), {"x", "y"}, {"sx", "sy"}},
        {"sss", fn_of<char *, char *, char *>(), {"x", "y", "z"}, {"sx", "sy", "sz"}},
        {"dsss", fn_of<int, char *, char *, char *>(), {"9", "x", "y", "z"}, {"d9", "sx", "sy", "sz"}},
        {"sd", fn_of<char *, int>(), {"x", "7"}, {"sx", "d7"}},
        {"ds", fn_of<int, char *>(), {"7", "x"}, {"d7", "sx"}},
        {"ff", fn_of<float, float>(), {"1.5", "-2"}, {"f1.5", "f-2"}},
        {"fff", fn_of<float, float, float>(), {"1", "2", "3.75"}, {"f1", "f2", "f3.75"}},
        {"ffffff",
         fn_of<float, float, float, float, float, float>(),
         {"1", "2", "3", "4", "5", "6"},
         {"f1", "f2", "f3", "f4", "f5", "f6"}},
        {"dffffff",
         fn_of<int, float, float, float, float, float, float>(),
         {"8", "1", "2", "3", "4", "5", "6"},
         {"d8", "f1", "f2", "f3", "f4", "f5", "f6"}},
        {"dffffffffffffff",
         fn_of<int, float, float, float, float, float, float, float, float, float, float, float, float, float,
               float>(),
         {"5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14.5"},
         {"d5", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14.5"}},
    };
    // Each case registers its own command named after its template, with nargs equal to the
    // template's length, so the count check passes and the names never clash. calls is reset so
    // each case must see exactly one call.
    for (const template_case &c : cases) {
        SCOPED_TRACE(c.arg_template);
        std::string name = std::string("t_") + c.arg_template;
        zv_add_command_full(name.c_str(), c.handler, (int)strlen(c.arg_template), c.arg_template, nullptr,
                            nullptr);
        strings words = c.words;
        words.insert(words.begin(), name);
        calls = 0;
        EXPECT_EQ(run(words), 1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(received, c.expected);
    }
}

TEST_F(Dispatch, NumbersAreConvertedWithoutChecks)
{
    zv_add_command_full("t_conv", fn_of<int, float, int, float>(), 4, "dfdf", nullptr, nullptr);
    // Not a known template: the words convert, then the call is refused.
    std::string printed;
    // The return is 1 although no call is made; only the printed text shows the refusal.
    EXPECT_EQ(run({"t_conv", "12abc", "1e1", "abc", "x"}, &printed), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(printed, "\aunknown arg template dfdf for command t_conv\ntemplates are: d, f, s, sd, ff, fff, "
                       "ffffff, dffffffffffffff\n where d=int, f=float, s=string (use NULL for no template)\n");

    // Words convert by their leading number: "12abc" gives 12 and "1e1" gives 10, while words with
    // no number, "abc" and "x", give 0 with no error.
    zv_add_command_full("t_df", fn_of<int, float>(), 2, "df", nullptr, nullptr);
    EXPECT_EQ(run({"t_df", "12abc", "1e1"}), 1);
    EXPECT_EQ(received, (strings{"d12", "f10"}));
    EXPECT_EQ(run({"t_df", "abc", "x"}), 1);
    EXPECT_EQ(received, (strings{"d0", "f0"}));
    // A number past the int range is its nearest end, never wrapped round.
    const std::pair<const char *, const char *> ends[] = {
        {"2147483647", "d2147483647"},  {"2147483648", "d2147483647"},        {"4294967297", "d2147483647"},
        {"-2147483648", "d-2147483648"}, {"-2147483649", "d-2147483648"},
        {"99999999999999999999999", "d2147483647"}, {"-99999999999999999999999", "d-2147483648"},
    };
    // Out-of-range words clamp: 4294967297, which wrapping to 32 bits would turn into 1, gives
    // 2147483647, and the "0" word shows the float argument is unaffected.
    for (const auto &e : ends) {
        EXPECT_EQ(run({"t_df", e.first, "0"}), 1);
        EXPECT_EQ(received, (strings{e.second, "f0"})) << e.first;
    }
}

TEST_F(Dispatch, BadTemplateCharactersRefuseTheCall)
{
    const char *const bad_type =
        "error - internal command - unknown parameter type - contact Halvex\n";
    // Two ways a template can fail to match its count: "dx" holds an unknown letter, and "d" is
    // one letter short of nargs 2. The count check passes for both, since two words are given, so
    // the refusal comes from the template.
    zv_add_command_full("t_bad", fn_of<int, int>(), 2, "dx", nullptr, nullptr);
    zv_add_command_full("t_short", fn_of<int, int>(), 2, "d", nullptr, nullptr);
    for (const char *name : {"t_bad", "t_short"}) {
        SCOPED_TRACE(name);
        std::string printed;
        EXPECT_EQ(run({name, "1", "2"}, &printed), 0);
        EXPECT_EQ(printed, bad_type);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(command_result_get(), nullptr);
    }
}

TEST_F(Dispatch, NoTemplateAndArgvTemplate)
{
    // zv_add_command gives a row with no template and no words, so the handler is called bare.
    zv_add_command("t_plain", fn(record_none));
    EXPECT_EQ(run({"t_plain"}), 1);
    EXPECT_EQ(calls, 1);

    // With "argv" the handler gets the whole word list, name first.
    zv_add_command_full("t_argv", reinterpret_cast<void *>(&record_argv), 2, "argv", nullptr, nullptr);
    EXPECT_EQ(run({"t_argv", "a", "b"}), 1);
    EXPECT_EQ(received, (strings{"t_argv", "a", "b"}));
}

TEST_F(Dispatch, UserCommandShadowsABuiltInAndReplacementReachesIt)
{
    // Scanned in the table itself, so the pointer is the built-in row even once a user row of the
    // same name exists.
    command_t *builtin = nullptr;
    for (int i = 0; i < num_commands; i++)
        if (strcmp(commands[i].name, "menu_credits") == 0)
            builtin = &commands[i];
    ASSERT_NE(builtin, nullptr);
    void *builtin_fn = builtin->fn;

    // User rows are looked up before the table, so this handler runs instead of the built-in.
    zv_add_command("menu_credits", fn(record_none));
    EXPECT_EQ(run({"menu_credits"}), 1);
    EXPECT_EQ(calls, 1);

    // Replacement acts on the first row found, the user one: calls goes from 1 to 101 while the
    // table row keeps its handler.
    EXPECT_EQ(zv_replace_command_function("menu_credits", fn(other_handler)), 1);
    EXPECT_EQ(run({"menu_credits"}), 1);
    EXPECT_EQ(calls, 101);
    EXPECT_EQ(builtin->fn, builtin_fn);

    // An unknown name answers 0.
    EXPECT_EQ(zv_replace_command_function("no_such_command", fn(other_handler)), 0);
}

TEST_F(Dispatch, ReplacingABuiltInKeepsItsArityAndTemplate)
{
    // The table row is modified in place and is shared with every later test, so it is copied here
    // and restored at the end.
    command_t *row = find_command("start_web_browser");
    ASSERT_NE(row, nullptr);
    command_t saved = *row;
    ASSERT_EQ(zv_replace_command_function("start_web_browser", fn_of<char *>()), 1);
    // The new handler is called through the row's kept "s" template, so it must take one char *;
    // only fn changes.
    EXPECT_EQ(run({"start_web_browser", "http://example.org/"}), 1);
    EXPECT_EQ(received, (strings{"shttp://example.org/"}));
    EXPECT_EQ(row->nargs, 1);
    EXPECT_STREQ(row->arg_template, "s");
    *row = saved;
}

TEST_F(Dispatch, AddedCommandsOwnCopiesOfTheirTexts)
{
    char name[] = "t_copied", usage[] = "<u>", description[] = "desc";
    zv_add_command_full(name, fn(record_none), 0, nullptr, usage, description);
    // Overwriting the caller's buffers after registration leaves the row intact, and lookup by the
    // old name still works, so name, usage and description are all held as copies.
    name[0] = usage[0] = description[0] = 'X';
    command_t *cmd = find_command("t_copied");
    ASSERT_NE(cmd, nullptr);
    EXPECT_STREQ(cmd->usage, "<u>");
    EXPECT_STREQ(cmd->description, "desc");
    EXPECT_EQ(cmd->arg_template, nullptr);

    // The short form's defaults, next to the full form above: nargs 0, no usage and the
    // description "user command".
    zv_add_command("t_user", fn(record_none));
    cmd = find_command("t_user");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->nargs, 0);
    EXPECT_EQ(cmd->usage, nullptr);
    EXPECT_STREQ(cmd->description, "user command");
}

TEST_F(Dispatch, ListPrintsUserCommandsNewestFirstThenTheTable)
{
    zv_add_command_full("t_first", fn(record_none), 0, nullptr, nullptr, nullptr);
    zv_add_command_full("t_second", fn_of<int>(), 1, "d", "<int n>", "the second");
    EXPECT_EQ(run({"list"}), 1);
    // The expected text is rebuilt from both lists in the order list uses: user commands from the
    // head, then the table. Each line is name, usage and description joined by single spaces, a
    // missing text being empty.
    std::string expected;
    for (listitem *item = usercommands; item; item = item->next) {
        const command_t *c = static_cast<const command_t *>(item->data);
        expected += std::string(c->name) + " " + (c->usage ? c->usage : "") + " " +
                    (c->description ? c->description : "") + "\n";
    }
    for (int i = 0; i < num_commands; i++)
        expected += std::string(commands[i].name) + " " + (commands[i].usage ? commands[i].usage : "") + " " +
                    (commands[i].description ? commands[i].description : "") + "\n";
    EXPECT_EQ(result(), expected);
    // A row with no texts ends in two spaces, as "t_first  " shows; t_second, added last, comes
    // first.
    EXPECT_EQ(result().rfind("t_second <int n> the second\nt_first  \n", 0), 0u);
    // Pins a neighbouring pair of table rows, so a change to the table's order shows here too.
    EXPECT_NE(result().find("\nlist  \nload_zv <filename> load an ZORV format file\n"), std::string::npos);
}

TEST(CommandResult, SetHexAndFormattedAppends)
{
    // The result is one owned text: each set replaces the last, passing back its own current text
    // keeps it, and null empties it.
    command_result_set("old");
    command_result_set("new");
    EXPECT_STREQ(command_result_get(), "new");
    command_result_set(command_result_get());  // its own text
    EXPECT_STREQ(command_result_get(), "new");
    command_result_set(nullptr);
    EXPECT_EQ(command_result_get(), nullptr);

    // Hex appends are lowercase with no prefix; -1 appears as its 32-bit pattern ffffffff.
    command_result_append_hex(255);
    command_result_append_string(" ");
    command_result_append_hex(-1);
    EXPECT_STREQ(command_result_get(), "ff ffffffff");

    // A 5000-character argument checks that appendf's output is not cut to a fixed buffer.
    const std::string long_text(5000, 'x');
    command_result_clear();
    command_result_appendf("%d:%s:%.1f", 7, long_text.c_str(), 0.5);
    EXPECT_EQ(std::string(command_result_get()), "7:" + long_text + ":0.5");
    command_result_clear();
}

// The whole command vocabulary in its stored order; the table holds the
// commands built so far, in this order.
const char *const vocabulary[] = {
    "add_text", "animator_advance_animation", "animator_get_current_time", "animator_get_max_time",
    "animator_set_current_time", "align_vertices_to_axis", "calc_surface_area", "clear_all",
    "clear_background_image", "clear_selection", "clipboard_copy", "clipboard_cut", "clipboard_paste",
    "clone_selection", "commit_subdivisions", "combine_surfaces", "convexhull", "copy_3d_win_to_clipboard",
    "createsurface", "create_text", "delaunay", "edit_palette_entry", "execute", "exporter_write_file",
    "exporter_select_file", "exporters_get_names", "exporters_get_descs", "extrude_along_path",
    "extrude_dist", "define_extrude_path", "delete", "divide_edge", "do_perspective", "duplicate",
    "file_select_texture", "file_select_background_image", "fit_selected_all", "fit_all", "flip_edge",
    "get_3d_cursor", "get_current_object", "get_world", "get_info", "get_importer_info",
    "get_exporter_info", "get_plugin_info_all", "get_plugin_info", "get_plugin_about", "get_plugin_list",
    "get_lights", "get_platform", "get_selected_objects", "get_selection_size", "get_selection_centre",
    "get_texture_repoff", "get_version_string", "get_version_number", "goto_selected_all", "group",
    "hide_selected", "hide_unselected", "insert_vertex", "inituv", "keypress", "list", "load_zv",
    "load_file", "load_file_select", "add_new_texture", "search_and_set_new_texture",
    "load_background_image", "lock_selected", "lock_unselected", "menu_credits", "mirror", "move",
    "move_to", "new_cube", "new_palette_entry", "prefs_set_defaults", "object_explode",
    "object_get_children", "object_get_type", "object_get_name", "object_get_surfaces",
    "object_get_vertices", "object_get_centre", "object_get_url", "object_get_data",
    "object_get_crease_angle", "object_set_crease_angle", "object_get_subdivision_level",
    "object_set_subdivision_level", "object_set_data", "object_calc_normals", "object_fragment",
    "object_merge", "object_mirror", "object_move_to_head", "object_recentre", "object_is_selected",
    "object_is_visible", "object_hide", "object_unhide", "object_set_value", "object_get_value",
    "object_select", "object_deselect", "object_mincentre", "object_snap_together_by_vertices", "optimize",
    "optimize_surfaces", "quad_from_triangle_pair", "person_get_loc_dir", "person_set_loc_dir",
    "person_level", "plugin_load", "recalc_normals_all", "redo", "redraw_all", "redraw_3d", "redraw_orth",
    "reduce", "reset_views", "remap_textures", "removesurface", "revolve", "rotate", "rotate_axis_angle",
    "rotate_about", "save_zv", "save_selection_zv", "save_settings", "set_no_texture", "scale",
    "select_all", "select_by_name", "select_part_selected_surfaces", "selection_get_num_vertices",
    "selection_get_num_surfaces", "selection_get_num_objects", "select_surfaces_by_material",
    "selected_texture_off", "set_col", "set_current_object_data", "set_current_object_name",
    "set_current_object_url", "set_draw_mode", "set_palette_entry", "set_select_mode", "set_spin_viewer",
    "set_texture", "set_texture_repeats", "set_texture_offsets", "set_surface_type",
    "set_view_3d_selection", "set_view_3d_cursor", "set_view_3d_origin", "set_walk_viewer", "size_to",
    "smooth_vertices", "snaptogether", "snaptogetherdistance", "snaptogrid", "surface_bevel",
    "surface_indent", "start_web_browser", "surface_change_vertex_order", "surface_create_object",
    "surface_flip_normals", "surface_make_hole", "surface_set_shaded", "surface_set_twosided",
    "surface_spike", "surface_spline", "test", "surface_subdivide", "surface_triangulate",
    "object_subdivision", "texture_set", "ttfont_create_text", "ungroup", "undo", "unhide", "unlock",
    "unselect_by_name", "unshare_vertices", "viewer_flyto", "window_draw_texture", "zoom_in", "zoom_out",
    "zoomview", "execute_surface_filter",
};

TEST(CommandTable, RowsFollowTheStoredOrderOfTheVocabulary)
{
    // Pinned so that the hard-coded bound of the search loop below matches the array.
    ASSERT_EQ(sizeof vocabulary / sizeof vocabulary[0], 193u);
    // The vocabulary's rows come first, in its order; the program's own
    // commands (the Create menu's create_*, the animation bar's bone count,
    // and those of the File menu and its dialogs) follow them.
    const std::set<std::string> own = {"animator_get_num_bones", "open_zv", "animator_clear_bones",
                                       "exporters_get_suffixes", "object_get_hide_lock",
                                       "person_get_view", "person_set_view"};
    // last starts at -1 so vocabulary index 0 passes, and a strictly rising index also rejects a
    // row listed twice. ours turns true at the first of the program's own rows, after which any
    // vocabulary row is an error.
    int last = -1;
    bool ours = false;
    for (int i = 0; i < num_commands; i++) {
        SCOPED_TRACE(commands[i].name);
        int at = -1;
        for (int v = 0; v < 193; v++)
            if (strcmp(vocabulary[v], commands[i].name) == 0)
                at = v;
        // Each row, of either kind, must carry a handler.
        EXPECT_NE(commands[i].fn, nullptr);
        if (at < 0) {
            ours = true;
            EXPECT_TRUE(strncmp(commands[i].name, "create_", 7) == 0 || own.count(commands[i].name))
                << "not a command of the vocabulary";
            continue;
        }
        EXPECT_FALSE(ours) << "a row of the vocabulary after the program's own rows";
        EXPECT_GT(at, last) << "out of order";
        last = at;
    }
}

// `list` names every row of the vocabulary once,
// each on a line of its own.
TEST(CommandTable, ListNamesEveryRowOfTheVocabulary)
{
    // list_commands writes into the result, so the result is cleared first and its text read back.
    command_result_clear();
    list_commands();
    std::string text = command_result_get() ? command_result_get() : "";
    std::map<std::string, int> listed;
    // Each line's first word is counted; when no newline follows the last line, npos ends the loop
    // instead of reading past the text.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        listed[line.substr(0, line.find(' '))]++;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // Names are gathered rather than asserted one by one, so a failure lists every missing or
    // repeated row at once.
    std::vector<std::string> missing, doubled;
    for (const char *row : vocabulary) {
        if (!listed.count(row))
            missing.push_back(row);
        if (listed.count(row) && listed[row] != 1)
            doubled.push_back(row);
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(doubled, std::vector<std::string>{});
    command_result_clear();
}

// A table row's expected name, count and texts, null where the row has none.
struct row_case {
    const char *name;
    int nargs;
    const char *arg_template, *usage, *description;
};

// Two null texts count as equal; null against any string, even an empty one, does not.
bool same_text(const char *a, const char *b) { return a == b || (a && b && strcmp(a, b) == 0); }

TEST(CommandTable, RowsOfTheShellAndViewCommands)
{
    // Rows with null templates and texts must stay null rather than empty strings, since same_text
    // tells the two apart.
    const row_case rows[] = {
        {"list", 0, nullptr, nullptr, nullptr},
        {"menu_credits", 0, nullptr, nullptr, nullptr},
        {"prefs_set_defaults", 0, nullptr, nullptr, nullptr},
        {"redraw_all", 0, nullptr, nullptr, "redraw 3D and orthographic windows"},
        {"redraw_3d", 0, nullptr, nullptr, "redraw 3d window"},
        {"redraw_orth", 0, nullptr, nullptr, "redraw orthograpic windows"},
        {"save_settings", 0, nullptr, nullptr, nullptr},
        {"start_web_browser", 1, "s", "<string url>", "start up a web browser with this URL"},
    };
    for (const row_case &r : rows) {
        SCOPED_TRACE(r.name);
        const command_t *c = nullptr;
        for (int i = 0; i < num_commands; i++)
            if (strcmp(commands[i].name, r.name) == 0)
                c = &commands[i];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->nargs, r.nargs);
        EXPECT_TRUE(same_text(c->arg_template, r.arg_template));
        EXPECT_TRUE(same_text(c->usage, r.usage));
        EXPECT_TRUE(same_text(c->description, r.description));
    }
}

// A command that runs out of memory is reported as "out of memory", on the
// status line and as its result, and the dispatcher answers normally for the
// next command.
TEST_F(Dispatch, OutOfMemoryInAHandlerIsReportedAndTheProgramGoesOn)
{
    // Both the bare and the typed call path are checked, as each must turn the bad_alloc into the
    // same report.
    zv_add_command("t_no_memory", fn(out_of_memory));
    zv_add_command_full("t_no_memory_typed", reinterpret_cast<void *>(&out_of_memory_with), 2, "df", nullptr,
                        nullptr);
    for (strings words : {strings{"t_no_memory"}, strings{"t_no_memory_typed", "3", "1.5"}}) {
        SCOPED_TRACE(words[0]);
        // Cleared each round so that the one expected display_message belongs to this command
        // alone.
        headless_clear();
        std::string printed;
        EXPECT_EQ(run(words, &printed), 0);
        EXPECT_EQ(printed, "command " + words[0] + " ran out of memory\n");
        EXPECT_EQ(result(), "out of memory");
        auto shown = headless_calls_named("display_message");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], (strings{"display_message", "out of memory"}));
    }
    // Both handlers were entered before failing.
    EXPECT_EQ(calls, 2);

    // A plain command after the failures still runs and returns 1.
    zv_add_command("t_plain_after", fn(record_none));
    EXPECT_EQ(run({"t_plain_after"}), 1);
    EXPECT_EQ(calls, 3);
}

}  // namespace
