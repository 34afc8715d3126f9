// The user-interface hooks the core calls. The shell installs the Tcl
// implementation at start-up; until then (and in tests) a headless recorder
// answers, keeping every call as the words a Tcl procedure would receive.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

extern int debug;  // -debug: debugf output and the dispatcher's trace

int debugf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void print_time();

void display_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int message_dialog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void display_status();
void set_progress_bar(int percent);
// Shows done of total on the progress bar in steps of ten percent.
void set_progress_bar_tick(int total, int done);
void set_undo_string(const char *label);
void set_redo_string(const char *label);
void redraw_all();

// Fixed command text for the scripts (and plug-ins); never paste outside text
// into it: use tcl_call.
const char *tcl_command(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Calls a script procedure with each word as one argument, exactly as given.
const char *tcl_call(const std::vector<std::string> &words);
inline const char *tcl_call(std::initializer_list<std::string> words)
{
    return tcl_call(std::vector<std::string>(words));
}

// The implementation behind the hooks. Texts arrive already formatted.
struct ui_hooks {
    void (*display_message)(const std::string &text);
    void (*message_dialog)(const std::string &text);
    void (*display_status)();
    void (*set_progress_bar)(int percent);
    void (*set_undo_string)(const std::string &label);
    void (*set_redo_string)(const std::string &label);
    void (*redraw_all)();
    const char *(*tcl_command)(const std::string &text);
    const char *(*tcl_call)(const std::vector<std::string> &words);
};

// Installs an implementation; null restores the headless recorder.
void set_ui_hooks(const ui_hooks *hooks);
const ui_hooks *get_ui_hooks();
