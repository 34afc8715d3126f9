// Menu entries, file dialogs and the small commands of the scripts' menus:
// every text reaches the script procedure as one word, exactly as given, and
// dialog answers are kept whole.
#include <gtest/gtest.h>
#include <tcl.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/hooks_headless.h"
#include "core/prefs.h"
#include "shell/browser.h"
#include "shell/menus.h"
#include "shell/tcl_setup.h"
#include "support/scratch_folder.h"
#include "support/stub_interpreter.h"
#include "tk/tcl_interp.h"

namespace fs = std::filesystem;

namespace {

using strings = std::vector<std::string>;

// Each test starts with an empty record of headless calls and answers and with echo off; teardown
// clears both records again and turns echo back on, so no test sees another's calls and later
// suites get echo as before.
class MenusHeadless : public testing::Test {
  protected:
    void SetUp() override
    {
        // With the hooks set to null, the tests read what the menu functions sent from
        // headless_calls() and answer dialogs with headless_set_answer().
        set_ui_hooks(nullptr);
        headless_clear();
        headless_clear_answers();
        headless_set_echo(false);
    }
    void TearDown() override
    {
        headless_clear();
        headless_clear_answers();
        headless_set_echo(true);
    }
};

// Splits a Tcl list as the scripts would.
strings split_list(const std::string &text)
{
    // A null interpreter makes Tcl_SplitList leave no error message anywhere; only the return code
    // tells a bad list.
    int count = 0;
    const char **items = nullptr;
    // On a malformed list the single word "(not a list)" comes back, which equals no expected
    // text, so the comparing assertion fails and shows it.
    if (Tcl_SplitList(nullptr, text.c_str(), &count, &items) != TCL_OK)
        return {"(not a list)"};
    strings out(items, items + count);
    // Tcl hands the item pointers and their strings back in one allocation, so one Tcl_Free
    // releases all of them after they are copied into out.
    Tcl_Free(reinterpret_cast<char *>(items));
    return out;
}

// Holds quotes, a command substitution, two variable forms, a backslash, a newline and an
// unbalanced open brace, so any text pasted into a Tcl script instead of passed as one word would
// be split, substituted or fail to parse.
const std::string hostile = "say \"hi\" [exec touch FILE] $HOME ${x} back\\slash\nnext {line";

}  // namespace

// ---- file-type lists ----

TEST_F(MenusHeadless, filter_list_text)
{
    // Filters come as a null-terminated array of pairs: description, then pattern.
    char geometry[] = "Geometry files", zv[] = ".zv", dxf_desc[] = "DXF", dxf[] = "*.dxf *.DXF";
    char *one[] = {geometry, zv, nullptr};
    // Each pair becomes "{ { description } { pattern } } " with a trailing space, and pairs follow
    // one another in order.
    EXPECT_EQ(filter_array_to_string(one), "{ { Geometry files } { .zv } } ");
    char *two[] = {geometry, zv, dxf_desc, dxf, nullptr};
    EXPECT_EQ(filter_array_to_string(two), "{ { Geometry files } { .zv } } { { DXF } { *.dxf *.DXF } } ");
    // An array holding only the terminator and a null array both give the empty string.
    char *none[] = {nullptr};
    EXPECT_EQ(filter_array_to_string(none), "");
    EXPECT_EQ(filter_array_to_string(nullptr), "");
    // The C-string form gives the same text as the std::string form.
    EXPECT_STREQ(zv_filter_array_to_string(one), "{ { Geometry files } { .zv } } ");
}

// Descriptions with unbalanced braces, trailing backslashes and an empty brace pair must survive
// two rounds of Tcl list splitting, first into the pair and then into its two words, exactly as
// given.
TEST_F(MenusHeadless, filter_list_gives_back_braces_and_backslashes_unchanged)
{
    const strings descriptions = {"Odd {brace", "close} too", "back\\slash \\", "{}", "plain"};
    for (const std::string &d : descriptions) {
        SCOPED_TRACE(d);
        // The pattern carries an unbalanced brace too, so the pattern's quoting is tested as well
        // as the description's.
        std::string description = d, pattern = "*.x{";
        // The array needs writable char pointers; &s[0] gives them from the local copies.
        char *filters[] = {&description[0], &pattern[0], nullptr};
        strings pairs = split_list(filter_array_to_string(filters));
        ASSERT_EQ(pairs.size(), 1u);
        strings pair = split_list(pairs[0]);
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(pair[0], d);
        EXPECT_EQ(pair[1], "*.x{");
    }
}

// ---- menu entries ----

TEST_F(MenusHeadless, menu_entries_send_their_texts_as_words)
{
    // Each text gets its own prefix, so an entry that swapped label, command and help would not
    // match.
    const std::string label = "Label " + hostile, command = "zorv " + hostile, help = "Help " + hostile;
    struct entry_case {
        std::function<void()> add;
        strings expected;
    };
    // Each case adds one entry and names the single call it must cause; the object entry is
    // expected to reach the same script procedure as the surface entry.
    const std::vector<entry_case> cases = {
        {[&] { zv_add_menu_item(".mbar.tools.menu", label.c_str(), command.c_str()); },
         {".mbar.tools.menu", "add", "command", "-label", label, "-command", command}},
        {[&] { zv_add_export_menu_item(label.c_str(), command.c_str()); }, {"add_export_menu_item", label, command}},
        {[&] { zv_add_tools_menu_item(label.c_str(), command.c_str(), help.c_str()); },
         {"add_tools_menu_item", label, command, help}},
        {[&] { zv_add_surface_menu_item(label.c_str(), command.c_str(), help.c_str()); },
         {"add_surface_menu_item", label, command, help}},
        {[&] { zv_add_vertex_menu_item(label.c_str(), command.c_str(), help.c_str()); },
         {"add_vertex_menu_item", label, command, help}},
        {[&] { zv_add_object_menu_item(label.c_str(), command.c_str(), help.c_str()); },
         {"add_surface_menu_item", label, command, help}},
    };
    for (const entry_case &c : cases) {
        // Cleared before each case, so the size check counts only that case's call.
        headless_clear();
        c.add();
        ASSERT_EQ(headless_calls().size(), 1u);
        EXPECT_EQ(headless_calls()[0], c.expected);
    }
}

TEST_F(MenusHeadless, obsolete_import_entry_only_explains)
{
    zv_add_import_menu_item();
    ASSERT_EQ(headless_calls().size(), 1u);
    const strings &call = headless_calls()[0];
    ASSERT_EQ(call[0], "message_dialog");
    // rfind with start position 0 can only match at the very beginning, so this checks that the
    // message starts with this text.
    EXPECT_EQ(call[1].rfind("zv_add_import_menu_item has been called from a plugin\n\nthis function is no longer "
                            "used and you should get a newer version of the plugin.\n",
                            0),
              0u);
    // The example is a call a plug-in can copy: id, suffix, description,
    // function and information line.
    EXPECT_NE(call[1].find("zv_register_file_importer(\"PF\", \".pf\", \"Point field files\", load_pointfield,"),
              std::string::npos);
}

// ---- file dialogs ----

TEST_F(MenusHeadless, dialogs_send_title_and_filters_and_answer_the_choice)
{
    char desc[] = "Geometry files", pattern[] = ".zv";
    char *filters[] = {desc, pattern, nullptr};
    // The list text the filters above must turn into, as checked in filter_list_text.
    const std::string list = "{ { Geometry files } { .zv } } ";
    const std::string title = "Title " + hostile;
    struct dialog_case {
        const char *proc;
        std::function<const char *()> open;
        // Save and export dialogs are expected to send a reset of the scripts' file-type choice
        // before the dialog call itself.
        bool resets_filter;
    };
    const std::vector<dialog_case> cases = {
        {"get_opentexturename", [&] { return zv_get_open_texturefilename(title.c_str(), filters); }, false},
        {"get_loadfilename", [&] { return zv_get_load_filename(title.c_str(), filters); }, false},
        {"get_importfilename", [&] { return zv_get_import_filename(title.c_str(), filters); }, false},
        {"get_savefilename", [&] { return zv_get_save_filename(title.c_str(), filters); }, true},
        {"get_exportfilename", [&] { return zv_get_export_filename(title.c_str(), filters); }, true},
    };
    for (const dialog_case &c : cases) {
        SCOPED_TRACE(c.proc);
        headless_clear();
        // An answer over 600 characters long checks that the chosen name comes back whole, not cut
        // at some buffer size.
        const std::string answer = std::string("/models/") + c.proc + "/" + std::string(600, 'n') + ".zv";
        headless_set_answer(c.proc, answer);
        // The returned C string is compared by content against the std::string.
        EXPECT_EQ(c.open(), answer);
        strings expected_call = {c.proc, title, list};
        if (c.resets_filter) {
            ASSERT_EQ(headless_calls().size(), 2u);
            // The reset must come first, as its own tcl_command call, and the dialog call second.
            EXPECT_EQ(headless_calls()[0], (strings{"tcl_command", "set fsBox(currentfilter) 0"}));
            EXPECT_EQ(headless_calls()[1], expected_call);
        } else {
            ASSERT_EQ(headless_calls().size(), 1u);
            EXPECT_EQ(headless_calls()[0], expected_call);
        }
    }

    headless_clear();
    // The folder dialog gets only the title, no file-type list, and its 300-character answer must
    // come back whole too.
    headless_set_answer("get_exportfolder", "/export/" + std::string(300, 'f'));
    EXPECT_EQ(std::string(zv_get_export_folder(title.c_str())), "/export/" + std::string(300, 'f'));
    EXPECT_EQ(headless_calls()[0], (strings{"get_exportfolder", title}));
}

// Each dialog function's returned text must stay as it was when another dialog is used afterwards.
TEST_F(MenusHeadless, each_dialog_keeps_its_own_answer_until_used_again)
{
    headless_set_answer("get_loadfilename", "/a/load.zv");
    headless_set_answer("get_importfilename", "/a/import.3ds");
    const char *loaded = zv_get_load_filename("Load", nullptr);
    const char *imported = zv_get_import_filename("Import", nullptr);
    EXPECT_STREQ(loaded, "/a/load.zv");
    EXPECT_STREQ(imported, "/a/import.3ds");

    // An empty answer stands for a cancelled dialog: the load gives "", and the pointer the import
    // gave earlier still reads its own name.
    headless_set_answer("get_loadfilename", "");  // cancelled
    EXPECT_STREQ(zv_get_load_filename("Load", nullptr), "");
    EXPECT_STREQ(imported, "/a/import.3ds");
}

// ---- small commands ----

TEST_F(MenusHeadless, update_ui_refreshes_the_scripts)
{
    update_ui();
    // Exactly one sync_ui call is expected.
    EXPECT_EQ(headless_calls_named("sync_ui").size(), 1u);
}

TEST_F(MenusHeadless, escape_never_interrupts)
{
    EXPECT_EQ(menus_check_escape_pressed(), 0);
}

TEST_F(MenusHeadless, web_browser_without_a_setting_shows_the_address)
{
    // prefs is global, so the setting is saved here and put back at the end for later tests.
    char *saved = prefs.web_browser;
    char empty[] = "";
    // The cast gives both list elements the type char *, so a null setting and an empty one are
    // each tried.
    for (char *setting : {static_cast<char *>(nullptr), empty}) {
        headless_clear();
        prefs.web_browser = setting;
        start_web_browser("file:///tmp/read me.html");
        ASSERT_EQ(headless_calls().size(), 1u);
        EXPECT_EQ(headless_calls()[0],
                  (strings{"message_dialog", "Please visit: file:///tmp/read me.html\n\n(No web browser is specified in "
                                             "the ZORV settings. To set one, open File->Settings and select the "
                                             "Advanced tab)"}));
    }
    prefs.web_browser = saved;
}

// The address reaches the browser as one word, whatever it holds; the
// browser setting stays shell text.
TEST(web_browser, address_is_one_shell_word)
{
    // mkdtemp replaces the six X's and creates the folder, so each run gets its own.
    char tmpl[] = "/tmp/zorv-browser-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // The shell-code addresses below would create this file if any part of them ran.
    const std::string touched = std::string(tmpl) + "/touched";
    // Cases: a space with & and ?, a quote with ; and a command, $( ) and backticks, mixed quotes
    // and backslashes, and the empty address.
    const strings addresses = {
        "http://example.org/a b?x=1&y=2",
        "it's; touch " + touched,
        "$(touch " + touched + ")`touch " + touched + "`",
        "\"quoted\" \\back\\ ' '' end'",
        "",
    };
    for (const std::string &address : addresses) {
        SCOPED_TRACE(address);
        // printf '[%s]' repeats its format for each word, so the output shows how the shell split
        // the address: "a b" as one word prints "[a b]", as two "[a][b]".
        std::string command = web_browser_command("printf '[%s]'", address);
        // The command must end in " &", so the browser would run in the background.
        EXPECT_EQ(command.substr(command.size() - 2), " &");
        FILE *shell = popen(command.c_str(), "r");
        ASSERT_NE(shell, nullptr);
        std::string out;
        char buf[256];
        size_t got;
        // Reads until the pipe closes, which happens once printf has finished writing.
        while ((got = fread(buf, 1, sizeof buf, shell)) > 0)
            out.append(buf, got);
        pclose(shell);
        EXPECT_EQ(out, "[" + address + "]");
    }
    // No address ran any of its embedded commands.
    EXPECT_FALSE(fs::exists(touched));
    fs::remove_all(tmpl);
}

// ---- through a Tcl interpreter ----

namespace {

// Stand-ins for the scripts' procedures that record the words they get.
const char *const recording_procedures = R"tcl(
    set ::calls {}
    foreach p {add_export_menu_item add_tools_menu_item add_surface_menu_item add_vertex_menu_item
               get_opentexturename get_loadfilename get_importfilename get_savefilename
               get_exportfilename get_exportfolder .mbar.tools.menu} {
        proc $p args "lappend ::calls \[linsert \$args 0 [list $p]\]; return \[lindex \$args 0\]"
    }
)tcl";

class MenusTcl : public StubInterpreterTest, protected scratch_folder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(make_scratch("zorv-menus"));
        open_interpreter(recording_procedures);
    }
    void TearDown() override
    {
        // The interpreter is torn down before the scratch folder is removed.
        StubInterpreterTest::TearDown();
        remove_scratch();
    }
    std::vector<strings> calls() { return recorded_calls(); }
};

}  // namespace

TEST_F(MenusTcl, texts_arrive_unchanged_and_nothing_in_them_runs)
{
    // The exec target lies in the scratch folder, so a substitution anywhere would leave a file
    // there, checked below.
    const std::string text = "say \"hi\" [exec touch " + dir + "/touched] $HOME ${x} back\\slash\nnext {line";
    const char *t = text.c_str();
    char desc[] = "Files", pattern[] = ".zv";
    char *filters[] = {desc, pattern, nullptr};
    const std::string list = "{ { Files } { .zv } } ";

    zv_add_menu_item(".mbar.tools.menu", t, t);
    zv_add_export_menu_item(t, t);
    zv_add_tools_menu_item(t, t, t);
    zv_add_surface_menu_item(t, t, t);
    zv_add_vertex_menu_item(t, t, t);
    zv_add_object_menu_item(t, t, t);
    // The stand-ins answer their first argument, the title: the answer comes
    // back whole too.
    EXPECT_EQ(std::string(zv_get_open_texturefilename(t, filters)), text);
    EXPECT_EQ(std::string(zv_get_load_filename(t, filters)), text);
    EXPECT_EQ(std::string(zv_get_import_filename(t, filters)), text);
    EXPECT_EQ(std::string(zv_get_save_filename(t, filters)), text);
    EXPECT_EQ(std::string(zv_get_export_filename(t, filters)), text);
    EXPECT_EQ(std::string(zv_get_export_folder(t)), text);

    // All twelve calls, in the order made; the object entry is expected under the surface
    // procedure's name.
    const std::vector<strings> expected = {
        {".mbar.tools.menu", "add", "command", "-label", text, "-command", text},
        {"add_export_menu_item", text, text},
        {"add_tools_menu_item", text, text, text},
        {"add_surface_menu_item", text, text, text},
        {"add_vertex_menu_item", text, text, text},
        {"add_surface_menu_item", text, text, text},
        {"get_opentexturename", text, list},
        {"get_loadfilename", text, list},
        {"get_importfilename", text, list},
        {"get_savefilename", text, list},
        {"get_exportfilename", text, list},
        {"get_exportfolder", text},
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_FALSE(fs::exists(dir + "/touched"));
    // The save and export calls left the global fsBox(currentfilter) at 0.
    EXPECT_STREQ(Tcl_GetVar2(ip, "fsBox", "currentfilter", TCL_GLOBAL_ONLY), "0");
}

namespace {

// Globals, so the capture-free lambdas below can use them.
char filter_desc[] = "Files", filter_pattern[] = ".zv";
char *one_filter[] = {filter_desc, filter_pattern, nullptr};

// Every dialog, opened with the one file type above.
const std::vector<std::pair<const char *, std::function<const char *()>>> all_dialogs = {
    {"get_opentexturename", [] { return zv_get_open_texturefilename("t", one_filter); }},
    {"get_loadfilename", [] { return zv_get_load_filename("t", one_filter); }},
    {"get_importfilename", [] { return zv_get_import_filename("t", one_filter); }},
    {"get_savefilename", [] { return zv_get_save_filename("t", one_filter); }},
    {"get_exportfilename", [] { return zv_get_export_filename("t", one_filter); }},
    {"get_exportfolder", [] { return zv_get_export_folder("t"); }},
};

}  // namespace

// The error text of a broken dialog is no file name: an export would write a
// file named after it.
TEST_F(MenusTcl, a_dialog_that_fails_chooses_nothing)
{
    for (const auto &[proc, open] : all_dialogs) {
        SCOPED_TRACE(proc);
        ASSERT_EQ(Tcl_Eval(ip, (std::string("proc ") + proc + " args { error {no dialog here} }").c_str()), TCL_OK);
        // gtest's internal capture collects what the call prints to standard output.
        testing::internal::CaptureStdout();
        std::string answer = open();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answer, "");
        EXPECT_NE(printed.find("no dialog here"), std::string::npos);
    }
}

// A failure while the dialog is open (here a message box the stand-in
// interpreter lacks) is not the dialog's: the choice stands.
TEST_F(MenusTcl, a_failure_while_the_dialog_runs_keeps_the_choice)
{
    for (const auto &[proc, open] : all_dialogs) {
        SCOPED_TRACE(proc);
        ASSERT_EQ(Tcl_Eval(ip, (std::string("proc ") + proc +
                                " args { zorv execute_surface_filter none; return /chosen/model.zv }")
                                   .c_str()),
                  TCL_OK);
        testing::internal::CaptureStdout();
        std::string answer = open();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answer, "/chosen/model.zv");
        EXPECT_NE(printed.find("tk_messageBox"), std::string::npos);
    }
}

// The scripts call commands from inside their procedures; the file-type
// choice the save and export dialogs reset is the global one.
TEST_F(MenusTcl, save_and_export_reset_the_global_file_type_from_inside_a_procedure)
{
    // A command that opens the save or export dialog from C, so the reset runs while a Tcl
    // procedure's frame is active.
    Tcl_CreateObjCommand(
        ip, "open_dialog",
        [](ClientData, Tcl_Interp *, int objc, Tcl_Obj *const objv[]) -> int {
            std::string which = objc > 1 ? Tcl_GetString(objv[1]) : "";
            // Any word but "save" opens the export dialog.
            which == "save" ? zv_get_save_filename("t", one_filter) : zv_get_export_filename("t", one_filter);
            return TCL_OK;
        },
        nullptr, nullptr);
    for (const char *which : {"save", "export"}) {
        SCOPED_TRACE(which);
        // The global choice is set to 3 first so a reset is visible; the procedure then answers
        // whether a variable fsBox exists in its own frame.
        ASSERT_EQ(Tcl_Eval(ip, "set ::fsBox(currentfilter) 3\n"
                               "proc from_a_procedure {which} { open_dialog $which; info exists fsBox }"),
                  TCL_OK);
        ASSERT_EQ(Tcl_Eval(ip, (std::string("from_a_procedure ") + which).c_str()), TCL_OK);
        // "0" means the reset wrote no local fsBox inside the procedure.
        EXPECT_STREQ(Tcl_GetStringResult(ip), "0") << "the reset made a local variable";
        EXPECT_STREQ(Tcl_GetVar2(ip, "fsBox", "currentfilter", TCL_GLOBAL_ONLY), "0");
    }
}
