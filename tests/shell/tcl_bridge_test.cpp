// The Tcl side of the program without a display: a plain interpreter whose
// procedures stand in for the scripts and record the words they receive.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/prefs.h"
#include "core/types.h"
#include "core/undo.h"
#include "core/world.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "shell/tcl_setup.h"
#include "support/scratch_folder.h"
#include "support/stub_interpreter.h"
#include "tk/tcl_bridge.h"
#include "tk/tcl_interp.h"
#include "view/ui/coor_display.h"

namespace fs = std::filesystem;

namespace {

using strings = std::vector<std::string>;

// Every procedure the core sends to records its name and arguments.
const char *const stub_procedures = R"tcl(
    set ::calls {}
    proc record {name args} { lappend ::calls [linsert $args 0 $name] }
    foreach p {display_message sync_ui set_undo_string set_redo_string set_progress_bar
               popup_3d_menu update_savefile_name show_tip .mbar.object.menu.texture} {
        proc $p args "record [list $p] {*}\$args"
    }
    proc tk_messageBox args { record tk_messageBox {*}$args; return ok }
)tcl";

// Each test gets a scratch folder and a fresh interpreter running stub_procedures; TearDown closes
// the interpreter before the folder is removed and clears any command result left over.
class TclBridge : public StubInterpreterTest, protected scratch_folder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(make_scratch("zorv-tcl"));
        open_interpreter(stub_procedures);
    }

    void TearDown() override
    {
        StubInterpreterTest::TearDown();
        remove_scratch();
        command_result_clear();
    }

    // The calls come back once: calling it and ignoring the answer clears the record before a
    // step, as the cases below do.
    std::vector<strings> recorded() { return recorded_calls(); }
};

// ---- text reaches the scripts unchanged ----

TEST_F(TclBridge, EveryHookPassesTextAsOneUnchangedWord)
{
    const std::string touched = dir + "/touched";
    // The text holds quotes, a command substitution, variable references, backslashes, a newline
    // and an unbalanced brace, each of which Tcl would act on if the text were parsed.
    const std::string text = "say \"hi\" [exec touch " + touched + "] $HOME ${x} \\ back\\slash\nnext {line";
    // The save-file name is the one hook that changes its text: startup_tell_ui turns each
    // backslash into a forward slash.
    const std::string slashed = "say \"hi\" [exec touch " + touched + "] $HOME ${x} / back/slash\nnext {line";
    struct hook_case {
        const char *what;
        std::function<void()> send;
        strings expected;
    };
    const std::vector<hook_case> cases = {
        {"display_message", [&] { display_message("%s", text.c_str()); }, {"display_message", text}},
        {"message_dialog",
         [&] { message_dialog("%s", text.c_str()); },
         {"tk_messageBox", "-title", "ZORV message", "-message", text, "-type", "ok", "-icon", "info", "-parent",
          "."}},
        {"set_undo_string", [&] { set_undo_string(text.c_str()); }, {"set_undo_string", text}},
        {"set_redo_string", [&] { set_redo_string(text.c_str()); }, {"set_redo_string", text}},
        {"tcl_call", [&] { tcl_call({"display_message", text, text}); }, {"display_message", text, text}},
        {"create_texture_menubutton",
         [&] { create_texture_menubutton(text.c_str(), 3); },
         {".mbar.object.menu.texture", "add", "command", "-label", text, "-command", "zorv set_texture 3"}},
        {"update_savefile_name",
         [&] {
             // One byte more than the text for the terminating null.
             filename = static_cast<char *>(myalloc((int)text.size() + 1));
             memcpy(filename, text.c_str(), text.size() + 1);
             // Tips off so the first recorded call is the save-file name; tips, filename and the
             // allocation are put back right after.
             prefs.show_startup_tips = 0;
             startup_tell_ui();
             myfree(filename);
             filename = nullptr;
             prefs.show_startup_tips = 1;
         },
         {"update_savefile_name", slashed}},
    };
    // Only the first call of each case is checked, since some hooks send more than one.
    for (const hook_case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded();
        c.send();
        std::vector<strings> calls = recorded();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0], c.expected);
    }

    tcl_set_string("plain", text.c_str());
    EXPECT_EQ(var("plain"), text);
    // display_coor_data stores both texts as the global variables coors and size, word for word.
    display_coor_data(text.c_str(), text.c_str());
    EXPECT_EQ(var("coors"), text);
    EXPECT_EQ(var("size"), text);
    EXPECT_FALSE(fs::exists(touched));
}

TEST_F(TclBridge, ZorvWordPassesWordsAndResultUnchanged)
{
    const std::string text = "a \"q\" [exec touch " + dir + "/touched] $x \\ \n {";
    // The lambda captures nothing, so it converts to the plain function pointer the command table
    // stores.
    auto echo = [](int argc, char **argv) {
        for (int i = 1; i < argc; i++)
            command_result_append_string(argv[i]);
    };
    void (*echo_fn)(int, char **) = echo;
    zv_add_command_full("t_echo", reinterpret_cast<void *>(echo_fn), 2, "argv", nullptr, nullptr);

    // Evaluating ready-made words with Tcl_EvalObjv skips parsing, so the text reaches the handler
    // as one word; the reference counts are held across the call because the caller keeps the
    // objects.
    Tcl_Obj *words[] = {Tcl_NewStringObj("zorv", -1), Tcl_NewStringObj("t_echo", -1),
                        Tcl_NewStringObj(text.c_str(), -1), Tcl_NewStringObj("|", -1)};
    for (Tcl_Obj *w : words)
        Tcl_IncrRefCount(w);
    EXPECT_EQ(Tcl_EvalObjv(ip, 4, words, 0), TCL_OK);
    // The handler appends each of its words, so the result is the text followed by "|".
    EXPECT_EQ(std::string(Tcl_GetStringResult(ip)), text + "|");
    for (Tcl_Obj *w : words)
        Tcl_DecrRefCount(w);
    EXPECT_FALSE(fs::exists(dir + "/touched"));
}

TEST_F(TclBridge, ZorvWordAlwaysSucceedsAndFailuresTravelAsText)
{
    // A bad name or a wrong argument count comes back as the result text, not as a Tcl error;
    // stdout is captured because such failures also print.
    EXPECT_EQ(eval("zorv"), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(eval("zorv no_such_command"), "command not found");
    EXPECT_EQ(eval("zorv start_web_browser"),
              "incorrect number of args for start_web_browser (should be 1, got 0) - usage:\n    <string url>");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(eval("string length [zorv list]") != "0", true);
}

// An outer command whose handler makes the scripts run another command keeps
// its own answer; the inner one answers its caller.
void outer_fn()
{
    // Appends its own answer, runs a second zorv command through the scripts, then appends "after"
    // only if the inner call answered with its own text; "lost" would show that nesting mixed the
    // two answers.
    command_result_append_string("before ");
    std::string inner = tcl_command("set ::inner [zorv t_inner]");
    command_result_append_string(inner == "inner answer" ? "after" : "lost");
}
void inner_fn() { command_result_append_string("inner answer"); }
// Runs the inner command but adds no answer of its own.
void quiet_fn() { tcl_command("zorv t_inner"); }

TEST_F(TclBridge, ANestedCommandLeavesTheOuterAnswerAlone)
{
    zv_add_command_full("t_outer", reinterpret_cast<void *>(outer_fn), 0, nullptr, nullptr, nullptr);
    zv_add_command_full("t_inner", reinterpret_cast<void *>(inner_fn), 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(eval("zorv t_outer"), "before after");
    EXPECT_EQ(eval("set ::inner"), "inner answer");
    zv_add_command_full("t_quiet", reinterpret_cast<void *>(quiet_fn), 0, nullptr, nullptr, nullptr);
    // An outer command with no answer of its own stays empty.
    EXPECT_EQ(eval("zorv t_quiet"), "");
}

TEST_F(TclBridge, ErrorsInSentCommandsAreTracedAndTheirTextReturned)
{
    testing::internal::CaptureStdout();
    // tcl_command answers with the error text and prints a trace headed by the command that
    // failed.
    std::string r = tcl_command("error {broken here}");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, "broken here");
    EXPECT_EQ(printed.rfind("TCL ERROR IN ZORV in error {broken here}:\nbroken here\nStack Trace:\n", 0), 0u)
        << printed;

    testing::internal::CaptureStdout();
    // An unknown procedure fails the same way, and its name shows up in both the answer and the
    // trace.
    r = tcl_call({"no_such_procedure", "x"});
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(r.find("no_such_procedure"), std::string::npos);
    EXPECT_NE(printed.find("TCL ERROR IN ZORV in no_such_procedure x:"), std::string::npos);
}

TEST_F(TclBridge, StatusUndoAndProgressSendTheirProcedures)
{
    // Six calls in this order; a null undo string is sent as an empty word, and numbers are sent
    // as decimal text.
    display_status();
    set_undo_string(nullptr);
    set_redo_string("");
    set_progress_bar(40);
    popup_3d_menu(12, -3);
    credits_popup();
    std::vector<strings> calls = recorded();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], (strings{"sync_ui"}));
    EXPECT_EQ(calls[1], (strings{"set_undo_string", ""}));
    EXPECT_EQ(calls[2], (strings{"set_redo_string", ""}));
    EXPECT_EQ(calls[3], (strings{"set_progress_bar", "40"}));
    EXPECT_EQ(current_progress, 40);
    EXPECT_EQ(calls[4], (strings{"popup_3d_menu", "12", "-3"}));
    // credits_popup goes through tk_messageBox, whose stub answers "ok"; word 4 is the message
    // that follows "-title", the title and "-message".
    EXPECT_EQ(calls[5].at(4).rfind("CREDITS\n", 0), 0u);
    EXPECT_EQ(var("tkms"), "ok");
}

TEST_F(TclBridge, TextureMenuGetsASeparatorBeforeTheFirstEntry)
{
    // Two entries give three calls, because only the first entry is preceded by a separator.
    create_texture_menubutton("brick", 0);
    create_texture_menubutton("wood", 1);
    std::vector<strings> calls = recorded();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (strings{".mbar.object.menu.texture", "add", "separator"}));
    EXPECT_EQ(calls[1].at(4), "brick");
    EXPECT_EQ(calls[1].at(6), "zorv set_texture 0");
    EXPECT_EQ(calls[2].at(6), "zorv set_texture 1");
}

// ---- progress bar in steps of ten ----

TEST_F(TclBridge, ProgressTicksMoveInStepsOfTenAndNeverDivideByZero)
{
    struct tick {
        int total, done;
        const char *sent;  // null: nothing
    };
    // Traced: 20 of 200 is 10 percent and is sent; 21 of 200 is still 10 and sends nothing;
    // repeating 20 sends nothing; 40 of 200 sends 20; 1 of 200 sends nothing; a total of zero or
    // below sends nothing whatever is done; 3 of 3 sends 100; 5 of 50 sends 10.
    const tick ticks[] = {
        {200, 20, "10"}, {200, 21, nullptr}, {200, 20, nullptr}, {200, 40, "20"}, {200, 1, nullptr},
        {0, 0, nullptr}, {0, 5, nullptr},    {-5, 3, nullptr},   {3, 3, "100"},   {50, 5, "10"},
    };
    // The bar starts at 0 and the record is cleared, so the first tick is measured from 0.
    set_progress_bar(0);
    recorded();
    for (const tick &t : ticks) {
        SCOPED_TRACE(std::to_string(t.total) + "/" + std::to_string(t.done));
        set_progress_bar_tick(t.total, t.done);
        std::vector<strings> calls = recorded();
        if (t.sent) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], (strings{"set_progress_bar", t.sent}));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

// ---- coordinate displays ----

TEST_F(TclBridge, CoordinateDisplaysFormatTheirTexts)
{
    const point3_t p = {1, -2.5f, 3.125f}, a = {0, 0, 0}, b = {2, 0, 0}, c = {-1, 4, 2};
    struct display_case {
        const char *what;
        std::function<void()> show;
        const char *coors, *size;
    };
    // Traced: coordinates show two decimals, so 3.125 shows as 3.12; equal box corners show the
    // corner itself; a box shows width, height and depth with the sign of the first corner minus
    // the second; show_size shows 1.00 for -1 minus 0; an angle has one decimal; a distance has
    // three.
    const std::vector<display_case> cases = {
        {"show_coors", [&] { show_coors(&p); }, "X1.00 Y-2.50 Z3.12", " "},
        {"bb flat", [&] { show_coors_and_bb(&p, &c, &c); }, "X1.00 Y-2.50 Z3.12", "X-1.00 Y4.00 Z2.00"},
        {"bb", [&] { show_coors_and_bb(&p, &b, &a); }, "X1.00 Y-2.50 Z3.12", "W 2.00 H 0.00 D 0.00"},
        {"bb signed", [&] { show_coors_and_bb(&p, &a, &b); }, "X1.00 Y-2.50 Z3.12", "W -2.00 H 0.00 D 0.00"},
        {"point", [&] { show_coors_and_point(&p, &c); }, "X1.00 Y-2.50 Z3.12", "V X -1.00  Y 4.00  Z 2.00"},
        {"angle", [&] { show_angle(-12.25f); }, "-12.2 degrees", ""},
        {"size", [&] { show_size(&c, &a); }, " ", "W 1.00 H 4.00 D 2.00"},
        {"len", [&] { show_coors_and_len(&p, &a, &b); }, "X1.00 Y-2.50 Z3.12", "Distance: 2.000"},
    };
    for (const display_case &d : cases) {
        SCOPED_TRACE(d.what);
        d.show();
        EXPECT_EQ(var("coors"), d.coors);
        EXPECT_EQ(var("size"), d.size);
    }
}

// ---- variables, timers and the main window ----

TEST_F(TclBridge, VariablesAreSetAndReadGlobally)
{
    // A null string sets the variable to empty; an array element name such as fsBox(currentfilter)
    // works as a name; tcl_get_string answers null for a variable never set.
    tcl_set_string("v", nullptr);
    EXPECT_EQ(var("v"), "");
    tcl_set_int("n", -17);
    EXPECT_EQ(var("n"), "-17");
    tcl_set_string("fsBox(currentfilter)", "0");
    EXPECT_EQ(eval("set fsBox(currentfilter)"), "0");
    EXPECT_STREQ(tcl_get_string("n"), "-17");
    EXPECT_EQ(tcl_get_string("never_set"), nullptr);

    int x = 7, y = 8;
    tcl_get_window_coors(&x, &y);  // no main window: nothing is written
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST_F(TclBridge, TimersFireOnceFromTheEventLoop)
{
    struct timeline {
        int fired = 0;
        int fired_when_closed = -1;
    } t;
    // Due after 1 ms, but it can only fire while the event loop runs.
    tcl_create_timer(1, [](void *data) { static_cast<timeline *>(data)->fired++; }, &t);
    EXPECT_EQ(t.fired, 0) << "a timer waits for the event loop";
    // A later timer closes the watch: by then the first one has had every
    // chance to fire again. The loop ends with it, or after five seconds.
    Tcl_CreateTimerHandler(
        60, [](ClientData data) { static_cast<timeline *>(data)->fired_when_closed = static_cast<timeline *>(data)->fired; },
        &t);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Only timer events are run, until the later timer has recorded the count or five seconds
    // pass.
    while (t.fired_when_closed < 0 && std::chrono::steady_clock::now() < deadline)
        Tcl_DoOneEvent(TCL_TIMER_EVENTS);
    ASSERT_GE(t.fired_when_closed, 0) << "the event loop ran no timer within five seconds";
    EXPECT_EQ(t.fired_when_closed, 1) << "fired before the later timer";
    // update runs any events still waiting, so a second firing would show in fired.
    eval("update");
    EXPECT_EQ(t.fired, 1) << "fired once";
}

// ---- linked variables ----

class TclLinks : public TclBridge {
protected:
    void SetUp() override
    {
        // init_prefs comes before link_c_and_ui_vars; TearDown unlinks every preference's prefs_
        // variable while the interpreter still exists, then resets the preferences.
        TclBridge::SetUp();
        init_prefs();
        link_c_and_ui_vars();
    }
    void TearDown() override
    {
        for (listitem *item = pref_list; item; item = item->next) {
            prefspec *spec = static_cast<prefspec *>(item->data);
            Tcl_UnlinkVar(ip, ("prefs_" + std::string(spec->name)).c_str());
        }
        TclBridge::TearDown();
        init_prefs();
    }

    // Counts writes of a Tcl variable: Tcl learns of a change in C only
    // when it is told, and that is what scripts' traces and widgets see.
    void watch(const std::string &name)
    {
        // The write trace counts into ::writes(name), starting from 0.
        eval("set ::writes(" + name + ") 0; trace add variable ::" + name + " write {apply {{a b c} {incr ::writes(" +
             name + ")}}}");
    }
    int writes(const std::string &name) { return std::stoi(eval("set ::writes(" + name + ")")); }
};

TEST_F(TclLinks, SharedVariablesAreLinkedWithTheirAccess)
{
    EXPECT_EQ(var("zorv_version_string"), "ZORV 4.0f");
    EXPECT_EQ(std::stod(var("zorv_version_number")), 4.0);
    objects_are_hidden = 1;
    EXPECT_EQ(var("objects_are_hidden"), "1");
    objects_are_hidden = 0;
    EXPECT_EQ(var("undo_count"), std::to_string(undo_count));

    // Each read-only variable refuses a script's set with an error.
    for (const char *read_only :
         {"zorv_version_string", "zorv_version_number", "undo_count", "objects_are_hidden", "objects_are_locked"}) {
        SCOPED_TRACE(read_only);
        EXPECT_NE(Tcl_Eval(ip, (std::string("set ") + read_only + " 5").c_str()), TCL_OK);
    }
    // unsaved_changes and escape_pressed are writable from scripts, so they are reset to 0
    // afterwards.
    eval("set unsaved_changes 1; set escape_pressed 3");
    EXPECT_EQ(unsaved_changes, 1);
    EXPECT_EQ(escape_pressed, 3);
    unsaved_changes = escape_pressed = 0;

    watch("undo_count");
    // ui_update_linked_var tells Tcl of the C-side change, which fires the write trace once.
    ui_update_linked_var(&undo_count);
    EXPECT_EQ(writes("undo_count"), 1);
}

// The settings window holds its fields to the ranges every way of setting a
// number meets: the program gives them to the scripts, and prefs_range
// answers them, or a plug-in row's own, or nothing for a setting without
// one.
TEST_F(TclLinks, TheSettingsWindowTakesTheRangesTheFileIsReadWith)
{
    // The dictionary holds one entry per pref_ranges row, each valued "min max".
    EXPECT_EQ(eval("dict size $zorv_pref_ranges"), std::to_string(num_pref_ranges));
    for (size_t i = 0; i < num_pref_ranges; i++)
        EXPECT_EQ(eval(std::string("dict get $zorv_pref_ranges ") + pref_ranges[i].name),
                  std::string(pref_ranges[i].min) + " " + pref_ranges[i].max);
    eval("source {" ZORV_SOURCE_DIR "/tcl/zorvprefs.tcl}");
    // The dialogs' fields take both ends of every range. Their checks are
    // taken alone from the helpers' script, which needs Tk as a whole.
    eval(R"tcl(
        set f [open {)tcl" ZORV_SOURCE_DIR R"tcl(/tcl/zorvutil.tcl}]
        set command ""
        foreach line [split [read $f] \n] {
            append command $line \n
            if {[info complete $command]} {
                if {[regexp {^proc (util_is_number|util_is_integer|util_field_value) } $command]} {
                    eval $command
                }
                set command ""
            }
        }
        close $f
    )tcl");
    for (size_t i = 0; i < num_pref_ranges; i++) {
        const pref_range &r = pref_ranges[i];
        // A preference flagged PREF_INT is checked as an integer field, any other as a double.
        const char *kind = (zv_prefs_get_spec(r.name)->flags & PREF_INT) ? "int" : "double";
        for (const char *end : {r.min, r.max})
            EXPECT_EQ(Tcl_Eval(ip, (std::string("util_field_value ") + kind + " " + end + " " + r.min + " " + r.max)
                                       .c_str()),
                      TCL_OK)
                << r.name << " " << end << ": " << Tcl_GetStringResult(ip);
    }
    EXPECT_EQ(eval("prefs_range vert_size"), "1 50");
    EXPECT_EQ(eval("prefs_range walk_move_speed"), "0.000001 1000");
    EXPECT_EQ(eval("prefs_range swap_3ds_yz"), "");
    // Once a plug-in row is in Settings(ranges), prefs_range answers it.
    eval("dict set Settings(ranges) nudge_distance {0 5}");
    EXPECT_EQ(eval("prefs_range nudge_distance"), "0 5");
}

TEST_F(TclLinks, ScriptsChangePreferencesOfEveryType)
{
    // A boolean word such as "true" is stored as 1; the string value is stored literally, quotes,
    // brackets, dollar and backslash included.
    eval("set prefs_fov 70; set prefs_grid 0.25; set prefs_gridsnap true; set prefs_col_background 255");
    eval("set prefs_render_type {say \"hi\" [x] $y \\ z}");
    EXPECT_EQ(prefs.fov, 70);
    EXPECT_EQ(prefs.grid, 0.25);
    EXPECT_EQ(prefs.gridsnap, 1);
    EXPECT_EQ(prefs.col_background, 255);
    EXPECT_STREQ(prefs.render_type, "say \"hi\" [x] $y \\ z");
    // A value of the wrong kind is refused and the preference kept.
    EXPECT_NE(Tcl_Eval(ip, "set prefs_fov wide"), TCL_OK);
    EXPECT_EQ(prefs.fov, 70);
    // The one preference that is never saved is linked all the same.
    eval("set prefs_realtime_mirror 1");
    EXPECT_EQ(prefs.realtime_mirror, 1);
}

// Every way a number is set meets the one range check. A safe value (those
// the program's own dialogs and its users set) is taken, and after a restart
// (saved, the defaults, read) it is back; an unsafe one (an overflow, a
// negative size, a zero that divides or ends a loop, no finite number) is
// refused where the user sees it and the old value stays.
TEST_F(TclLinks, EveryWayOfSettingANumberTakesWhatIsSafeAndRefusesTheRest)
{
    const char *home = getenv("HOME");
    const bool had_home = home != nullptr;
    const std::string saved_home = had_home ? home : "";
    // HOME points at the scratch folder so the settings file read and written here is the test's
    // own; it is restored at the end.
    setenv("HOME", dir.c_str(), 1);
    const std::string file = dir + "/.zorvprefs";
    // Collects the text of each display_message call as one line each, clearing the record.
    auto told = [this] {
        std::string said;
        for (const strings &call : recorded())
            if (call.size() == 2 && call[0] == "display_message")
                said += call[1] + "\n";
        return said;
    };
    struct way {
        const char *what;
        // Sets the value; answers what the user was told.
        std::function<std::string(const prefspec *, const std::string &)> set;
    };
    const way ways[] = {
        {"the settings file",
         [&](const prefspec *spec, const std::string &value) {
             // A file with the header line and one setting, read by the same call start-up makes
             // once the interface is up.
             std::ofstream(file) << "ZVPR 12\n" << spec->name << " " << value << "\n";
             testing::internal::CaptureStdout();
             load_prefs_file_telling();  // start-up's reading once the interface is there
             testing::internal::GetCapturedStdout();
             return told();
         }},
        {"a linked variable",
         [&](const prefspec *spec, const std::string &value) {
             const std::string var = "prefs_" + std::string(spec->name);
             // Read before the set, so a refused set can be shown to leave the variable at its old
             // value.
             const double before = std::stod(this->var(var.c_str()));
             std::string said;
             if (Tcl_Eval(ip, ("set ::" + var + " " + value).c_str()) != TCL_OK) {
                 said = std::string("set: ") + Tcl_GetStringResult(ip) + "\n";
                 EXPECT_EQ(std::stod(this->var(var.c_str())), before) << "the variable takes the old value back";
             }
             return told() + said;
         }},
        {"the plug-in setters",
         [&](const prefspec *spec, const std::string &value) {
             // The plug-in setters report a refusal on stderr and answer -1, or answer 1 when the
             // value is taken.
             testing::internal::CaptureStderr();
             int r = (spec->flags & PREF_DOUBLE) ? zv_prefs_set_double(spec->name, std::stod(value))
                                                 : zv_prefs_set_int(spec->name, std::stoi(value));
             std::string said = testing::internal::GetCapturedStderr();
             EXPECT_EQ(r, said.empty() ? 1 : -1);
             return told() + said;
         }},
    };
    const struct {
        const char *name, *value;
        bool safe;
    } cases[] = {
        // What users set and the next start used to refuse.
        {"meshx", "2000", true},
        {"undo_levels2", "200000", true},
        {"subdivision_max_polys", "20000000", true},
        {"grid", "0.00005", true},
        {"snap_together_distance", "2000000", true},
        {"cpwin_x", "-25000", true},
        // An overflow, a negative size, a zero that ends a loop or divides,
        // numbers that are not finite.
        {"vert_size", "-2147483648", false},
        {"handle_size", "-1", false},
        {"meshx", "0", false},
        {"grid", "0", false},
        {"grid", "-inf", false},
        {"init3d_x", "nan", false},
    };
    // Reads the setting through its address as a double or an int, following the spec's flag.
    auto number = [](const prefspec *spec) {
        return (spec->flags & PREF_DOUBLE) ? *static_cast<double *>(spec->address)
                                           : *static_cast<int *>(spec->address);
    };
    for (const auto &w : ways)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(w.what) + ": " + c.name + " " + c.value);
            // Each case starts from the defaults with the record cleared, so no earlier case
            // carries over.
            init_prefs();
            recorded();
            const prefspec *spec = zv_prefs_get_spec(c.name);
            ASSERT_NE(spec, nullptr);
            const double before = number(spec);
            const std::string said = w.set(spec, c.value);
            // A refused value is named in quotes together with the setting, and the setting keeps
            // its old value.
            if (!c.safe) {
                EXPECT_NE(said.find("'" + std::string(c.value) + "' is not a valid value for " + c.name),
                          std::string::npos)
                    << said;
                EXPECT_EQ(number(spec), before);
                continue;
            }
            // A taken value is stored as given, and survives a save, a reset to defaults and a
            // fresh read with nothing refused.
            EXPECT_EQ(said, "");
            EXPECT_EQ(number(spec), std::stod(c.value));
            testing::internal::CaptureStdout();
            ASSERT_EQ(save_prefs_file(file.c_str()), 1);
            init_prefs();
            EXPECT_EQ(load_prefs_file_telling(), 1);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(told(), "") << "nothing saved is refused";
            EXPECT_EQ(number(spec), std::stod(c.value)) << "after a restart";
        }

    // Every Tcl command that writes the variable meets the check: incr past
    // the int range wraps into one Tcl takes as a negative int.
    init_prefs();
    EXPECT_NE(Tcl_Eval(ip, "incr ::prefs_vert_size 2147483647"), TCL_OK);
    // The refused incr leaves both the C value and the Tcl variable at 4.
    EXPECT_EQ(prefs.vert_size, 4);
    EXPECT_EQ(var("prefs_vert_size"), "4");
    // Text that is no number, which the link alone would store as 0.
    EXPECT_NE(Tcl_Eval(ip, "set ::prefs_grid {}"), TCL_OK);
    // The refused empty text leaves grid at 0.1.
    EXPECT_EQ(prefs.grid, 0.1);
    recorded();
    if (had_home)
        setenv("HOME", saved_home.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(TclLinks, ChangesInCReachTheLinkedVariables)
{
    for (const char *name : {"prefs_fov", "prefs_render_type", "prefs_grid"})
        watch(name);
    // A change made in C updates the linked variable and fires its write trace exactly once.
    zv_prefs_set_int("fov", 33);
    zv_prefs_set_string("render_type", "RIB");
    EXPECT_EQ(var("prefs_fov"), "33");
    EXPECT_EQ(var("prefs_render_type"), "RIB");
    EXPECT_EQ(writes("prefs_fov"), 1);
    EXPECT_EQ(writes("prefs_render_type"), 1);

    // Resetting to the defaults writes each linked variable again.
    prefs_set_defaults();
    EXPECT_EQ(var("prefs_fov"), "50");
    EXPECT_EQ(var("prefs_render_type"), "POV");
    EXPECT_EQ(writes("prefs_fov"), 2);

    std::string home = dir;
    setenv("HOME", home.c_str(), 1);
    std::ofstream(dir + "/.zorvprefs") << "ZVPR 12\ngrid 0.5\nfov 45\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_prefs_file(0), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(var("prefs_grid"), "0.5");
    EXPECT_EQ(writes("prefs_grid"), 2);  // defaults, then the file
    EXPECT_EQ(writes("prefs_fov"), 3);

    prefs.fov = 12;
    ui_update_linked_var(&prefs.fov);
    EXPECT_EQ(writes("prefs_fov"), 4);
    EXPECT_EQ(var("prefs_fov"), "12");

    int not_linked = 0;
    testing::internal::CaptureStdout();
    // An address that is not linked is reported on stdout and nothing is written.
    ui_update_linked_var(&not_linked);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ui_update_linked_var - variable not found\n");
}

TEST_F(TclLinks, PluginKeyPreferenceIsLinkedAsOneByte)
{
    // Both outlive the test: the fixture walks the preference list last.
    static unsigned char keys[4];
    static prefspec key = {"plugin_key", PREF_KEY, &keys[1]};
    // The bytes around keys[1] act as guards: a link that wrote more than one byte would change
    // them.
    keys[0] = 0xAA, keys[1] = ' ', keys[2] = 0xBB, keys[3] = 0xCC;
    prefs_append_prefspec(&key);
    zv_tcl_link_pref(&key);
    // The key byte is the space character, shown as 32.
    EXPECT_EQ(var("prefs_plugin_key"), "32");
    eval("set prefs_plugin_key 65");
    EXPECT_EQ(keys[1], 'A');
    EXPECT_EQ(keys[0], 0xAA);
    EXPECT_EQ(keys[2], 0xBB);
    EXPECT_EQ(keys[3], 0xCC);
    // The key name "Space" sets the same byte again.
    zv_prefs_set_key("plugin_key", "Space");
    EXPECT_EQ(var("prefs_plugin_key"), "32");
}

// ---- reading the scripts ----

class TclScripts : public TclBridge {
protected:
    std::string old_dir;
    char *saved_home = nullptr;

    void SetUp() override
    {
        TclBridge::SetUp();
        // The scripts are looked up as tcl/<name>, so the current directory and ZORV_HOME both
        // point at the scratch folder; TearDown restores both before the folder goes.
        old_dir = fs::current_path().string();
        saved_home = ZORV_HOME;
        // ZORV_HOME borrows dir's buffer, which stays valid while the fixture lives and is never
        // freed through ZORV_HOME.
        ZORV_HOME = const_cast<char *>(dir.c_str());
        fs::create_directory(dir + "/tcl");
        chdir(dir.c_str());
    }
    void TearDown() override
    {
        chdir(old_dir.c_str());
        ZORV_HOME = saved_home;
        TclBridge::TearDown();
    }

    void script(const std::string &name, const std::string &text) { std::ofstream(dir + "/tcl/" + name) << text; }

    // Answers read_zorvtcl_files' result, 1 when every script was read and 0 otherwise, and hands
    // back what it printed.
    int read(std::string *printed)
    {
        testing::internal::CaptureStdout();
        int r = read_zorvtcl_files();
        *printed = testing::internal::GetCapturedStdout();
        return r;
    }
};

// The order read_zorvtcl_files is expected to read the scripts in.
const char *const script_names[] = {
    "zorvkeys.tcl",   "zorvutil.tcl",    "combobox.tcl", "zorvops.tcl",     "zorvobject.tcl", "zorvhier.tcl",
    "zorvpalette.tcl", "zorvprefs.tcl",  "zorvfsbox.tcl", "zorvview.tcl",   "zorv.tcl",       "zorvuvedit.tcl",
    "zorvplugins.tcl", "zorvtips.tcl",   "zorvrender.tcl", "zorvttfont.tcl", "zorvobjlib.tcl",
};

TEST_F(TclScripts, AllSeventeenAreReadInOrder)
{
    // Each script appends its own name, so ::order records the reading order.
    for (const char *name : script_names)
        script(name, std::string("lappend ::order ") + name + "\n");
    std::string printed;
    EXPECT_EQ(read(&printed), 1);
    std::string expected;
    for (const char *name : script_names)
        expected += std::string(expected.empty() ? "" : " ") + name;
    EXPECT_EQ(var("order"), expected);
}

TEST_F(TclScripts, WithoutTheMainScriptNoneIsRead)
{
    for (const char *name : script_names)
        if (std::string(name) != "zorv.tcl")
            script(name, "lappend ::order x\n");
    std::string printed;
    EXPECT_EQ(read(&printed), 0);
    // var answers "(unset)" for a variable never set: no script ran, not even those that come
    // before zorv.tcl.
    EXPECT_EQ(var("order"), "(unset)");
    EXPECT_NE(printed.find("Can't find tcl/zorv.tcl.  Please set the environment variable ZORV_HOME"),
              std::string::npos);
}

TEST_F(TclScripts, AFailingScriptStopsTheRest)
{
    for (const char *name : script_names)
        script(name, std::string("lappend ::order ") + name + "\n");
    // zorvops.tcl is fourth, so only the three scripts before it run.
    script("zorvops.tcl", "error {bad script}\n");
    std::string printed;
    EXPECT_EQ(read(&printed), 0);
    EXPECT_EQ(var("order"), "zorvkeys.tcl zorvutil.tcl combobox.tcl");
    EXPECT_NE(printed.find("TCL ERROR IN ZORV in tcl/zorvops.tcl:\nbad script\n"), std::string::npos);

    fs::remove(dir + "/tcl/zorvops.tcl");
    // ::order is cleared so the second read is checked on its own.
    Tcl_UnsetVar(ip, "order", TCL_GLOBAL_ONLY);
    EXPECT_EQ(read(&printed), 0);
    EXPECT_EQ(var("order"), "zorvkeys.tcl zorvutil.tcl combobox.tcl");
    // A missing script is looked for relative to the current directory and then under ZORV_HOME,
    // and both places are named in the message.
    EXPECT_NE(printed.find("can't eval TCL file 'tcl/zorvops.tcl', tried " + dir +
                           "/tcl/zorvops.tcl too - file not found\n"),
              std::string::npos);
}

TEST_F(TclScripts, AScriptIsFoundUnderTheHomeDirectory)
{
    script("late.tcl", "set ::late 1\n");
    // From "/" the relative name fails, so the file can only be found under ZORV_HOME.
    chdir("/");
    std::string printed;
    testing::internal::CaptureStdout();
    EXPECT_EQ(eval_tcl_file("tcl/late.tcl"), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(var("late"), "1");
}

}  // namespace
