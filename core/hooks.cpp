// Dispatch of the user-interface hooks, debugf, and the headless recorder
// that stands in until the shell installs the Tcl implementation.
#include "core/hooks.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>

#include "core/busy.h"
#include "core/changes.h"
#include "core/hooks_headless.h"
#include "core/strformat.h"

// Nonzero turns on debugf; while it is zero, debugf prints nothing and answers 0.
int debug = 0;

void print_time()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    printf("%ld.%ld : ", (long)tv.tv_sec, (long)tv.tv_usec);
}

int debugf(const char *fmt, ...)
{
    if (!debug)
        return 0;
    print_time();
    va_list ap;
    va_start(ap, fmt);
    int n = vprintf(fmt, ap);
    va_end(ap);
    return n;
}

// ---- headless recorder ----

namespace {

// Every hook call, in the order it was made, kept until headless_clear empties it.
std::vector<hook_call> recorded;
std::map<std::string, std::string> answers;
// answer_for hands out this string's buffer, so the pointer a script call answers stays good only
// until the next call that looks up an answer.
std::string last_answer;
bool echo_dialogs = true;

void record(hook_call call) { recorded.push_back(std::move(call)); }

const char *answer_for(const std::string &proc)
{
    auto it = answers.find(proc);
    // A procedure with no answer set gives the empty string, not a null pointer.
    last_answer = it == answers.end() ? std::string() : it->second;
    return last_answer.c_str();
}

void h_display_message(const std::string &text) { record({"display_message", text}); }
void h_message_dialog(const std::string &text)
{
    if (echo_dialogs)
        printf("%s\n", text.c_str());
    record({"message_dialog", text});
}
void h_display_status() { record({"sync_ui"}); }
void h_set_progress_bar(int percent) { record({"set_progress_bar", std::to_string(percent)}); }
void h_set_undo_string(const std::string &label) { record({"set_undo_string", label}); }
void h_set_redo_string(const std::string &label) { record({"set_redo_string", label}); }
void h_redraw_all() { record({"redraw_all"}); }
// Without views there is nothing to draw and nobody to press Escape.
void h_redraw(int) {}
void h_texture_build(ZVImageStruct *) {}
void h_cache_material() {}
int h_check_escape_pressed() { return 0; }
const char *h_tcl_command(const std::string &text)
{
    record({"tcl_command", text});
    // The procedure is the text up to the first space, tab or newline: "select 3" looks up
    // "select", and a text with none of them is looked up whole.
    std::string proc = text.substr(0, text.find_first_of(" \t\n"));
    return answer_for(proc);
}
const char *h_tcl_call(const std::vector<std::string> &words)
{
    record(words);
    // A call with no words looks up the empty name, which answers the empty string unless an
    // answer was set for it.
    return answer_for(words.empty() ? std::string() : words[0]);
}

// The initializer is positional, so these entries must stay in the order of the fields of
// ui_hooks.
const ui_hooks headless_hooks = {
    h_display_message, h_message_dialog, h_display_status, h_set_progress_bar, h_set_undo_string,
    h_set_redo_string, h_redraw_all,     h_redraw,         h_cache_material,   h_check_escape_pressed,
    h_texture_build,
    h_tcl_command,     h_tcl_call,
};

// Until set_ui_hooks installs another implementation, and again after it is given null, the
// recorder answers every call.
const ui_hooks *current_hooks = &headless_hooks;

}  // namespace

const std::vector<hook_call> &headless_calls() { return recorded; }

void headless_clear() { recorded.clear(); }

// Returns copies, so clearing the record afterwards leaves the result intact.
std::vector<hook_call> headless_calls_named(const std::string &name)
{
    std::vector<hook_call> out;
    for (const auto &c : recorded)
        if (!c.empty() && c[0] == name)
            out.push_back(c);
    return out;
}

void headless_set_answer(const std::string &proc, const std::string &answer) { answers[proc] = answer; }

void headless_clear_answers() { answers.clear(); }

void headless_set_echo(bool on) { echo_dialogs = on; }

// ---- dispatch ----

void set_ui_hooks(const ui_hooks *hooks) { current_hooks = hooks ? hooks : &headless_hooks; }

const ui_hooks *get_ui_hooks() { return current_hooks; }

// The text is formatted once, traced through debugf when debugging is on, and only then handed to
// the hook.
void display_message(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vstrprintf(fmt, ap);
    va_end(ap);
    debugf("%s\n", text.c_str());
    current_hooks->display_message(text);
}

int message_dialog(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vstrprintf(fmt, ap);
    va_end(ap);
    current_hooks->message_dialog(text);
    return 1;
}

void display_status()
{
    current_hooks->display_status();
    debugf("done display status\n");
}

// Kept so that set_progress_bar_tick sends a step only once.
int current_progress = 0;

void set_progress_bar(int percent)
{
    current_progress = percent;
    current_hooks->set_progress_bar(percent);
    // Each percentage sent is also a busy checkpoint, with an empty label.
    busy_checkpoint("");
}

void set_progress_bar_tick(int total, int done)
{
    // A total of 0 would divide by zero; there is nothing to show progress of.
    if (total <= 0)
        return;
    // With total 250, done 75 gives 75 / 2.5 = 30, which is sent unless 30 was the last value;
    // done 80 gives 32, which is not a whole step of ten and is dropped.
    double percent = done / (total / 100.0);
    // The range test keeps the cast to int defined; NaN fails both comparisons and is dropped too.
    if (!(percent > -2147483648.0 && percent < 2147483648.0))
        return;
    int whole = (int)percent;
    // Zero is never sent, while 100 passes like any other step of ten.
    if (whole == 0 || whole % 10 != 0 || whole == current_progress)
        return;
    set_progress_bar(whole);
}

void set_undo_string(const char *label) { current_hooks->set_undo_string(label ? label : ""); }

void set_redo_string(const char *label) { current_hooks->set_redo_string(label ? label : ""); }

// A redraw request is where a change the model's layers announced has
// surely been made.
void redraw_all()
{
    model_changes_settle();
    current_hooks->redraw_all();
}

void redraw(int view)
{
    model_changes_settle();
    current_hooks->redraw(view);
}

void redraw_orth()
{
    model_changes_settle();
    current_hooks->redraw(0);
    current_hooks->redraw(1);
    current_hooks->redraw(2);
}

void redraw_3d()
{
    model_changes_settle();
    current_hooks->redraw(3);
}

void materials_changed() { current_hooks->cache_material(); }

int check_escape_pressed() { return current_hooks->check_escape_pressed(); }

void (*linked_var_changed_notify)(void *address) = nullptr;

void ui_update_linked_var(void *address)
{
    if (linked_var_changed_notify)
        linked_var_changed_notify(address);
}

const char *tcl_command(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vstrprintf(fmt, ap);
    va_end(ap);
    debugf("sending command to TCL: %s\n", text.c_str());
    return current_hooks->tcl_command(text);
}

// Unlike tcl_command, the words are not traced through debugf.
const char *tcl_call(const std::vector<std::string> &words) { return current_hooks->tcl_call(words); }

void create_texture_menubutton(const char *label, int index)
{
    // Index 0 puts a separator before the first entry, so entries must be added in index order.
    const std::string menu = ".mbar.object.menu.texture";
    if (index == 0)
        tcl_call({menu, "add", "separator"});
    // A null label becomes an empty one; the entry's command passes the index back to set_texture.
    tcl_call({menu, "add", "command", "-label", label ? label : "", "-command",
              "zorv set_texture " + std::to_string(index)});
}
