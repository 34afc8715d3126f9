// The user-interface hooks: everything the core asks of the layers above it
// (the scripts, the views, the renderer). The shell installs the real
// implementation at start-up; until then (and in tests) a headless recorder
// answers, keeping every call to the scripts as the words a Tcl procedure
// would receive.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct ZVImageStruct;

extern int debug;  // -debug: debugf output and the dispatcher's trace

int debugf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void print_time();

void display_message(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
int message_dialog(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void display_status();
void set_progress_bar(int percent);
// Moves the progress bar in steps of ten per cent; a total of 0 sends nothing.
void set_progress_bar_tick(int total, int done);
extern int current_progress;  // the last percentage sent to the progress bar
void set_undo_string(const char *label);
void set_redo_string(const char *label);
void redraw_all();
// Redraw requests; each view coalesces them until the event loop is idle.
void redraw(int view);
void redraw_orth();
void redraw_3d();
// Tells the renderer that a palette entry changed, so that what it keeps of
// the palette is brought up to date.
void materials_changed();
// Polled by long operations: 1 when the user asked to stop.
int check_escape_pressed();
// One entry of the Object > Texture menu per loaded texture (a separator
// before the first).
void create_texture_menubutton(const char *label, int index);

// A C variable that the scripts see as a linked Tcl variable changed: the
// interface is told, so that the traces and widgets bound to it follow. The
// shell sets the notifier while an interpreter is attached; without one the
// call does nothing.
extern void (*linked_var_changed_notify)(void *address);
void ui_update_linked_var(void *address);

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
    void (*redraw)(int view);
    void (*cache_material)();
    int (*check_escape_pressed)();
    void (*texture_build_for_all_windows)(ZVImageStruct *image);
    const char *(*tcl_command)(const std::string &text);
    const char *(*tcl_call)(const std::vector<std::string> &words);
};

// Installs an implementation; null restores the headless recorder.
void set_ui_hooks(const ui_hooks *hooks);
const ui_hooks *get_ui_hooks();
