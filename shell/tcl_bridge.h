// What the rest of the program uses of the Tcl side: sending to the scripts,
// Tcl variables, timers, the linked variables, the coordinate displays and
// the progress bar. Each call does nothing (or answers empty) while there is
// no interpreter. The interpreter itself is in shell/tcl_interp.h.
#pragma once

struct point3_t;
struct prefspec;

extern int unsaved_changes;   // shared with the scripts; the core leaves it alone
extern int escape_pressed;    // shared with the scripts; the core does not read it

// Start-up: Tcl and Tk, the `zorv` word and the view widget package; changes
// into the home directory. Answers 1, or 0 when Tcl or Tk cannot start.
int init_tcl_stuff(int argc, char **argv);
// Links the shared variables of `linkvars` and every preference.
void link_c_and_ui_vars();
void prefs_link_to_tcl();
// The seventeen user-interface scripts, in their order; stops at the first
// that fails. Answers 1 when every one was read.
int read_zorvtcl_files();
// One script, as given or under the home directory. Answers 1 when read.
int eval_tcl_file(const char *path);

void tcl_trace_error(const char *where);
const char *tcl_eval_file(const char *path);  // the interpreter's result
void tcl_update();
void handle_tcl_events();
// A timer of the event loop calling fn(data) once; answers its token, or
// null when there is no interpreter (nothing is scheduled then).
void *tcl_create_timer(int milliseconds, void (*fn)(void *), void *data);
// A token of a timer that has not run yet; null does nothing.
void tcl_delete_timer(void *token);
void tcl_set_string(const char *name, const char *value);  // null sets ""
const char *tcl_get_string(const char *name);              // null when unset
void tcl_set_int(const char *name, int value);
// Calls of script procedures (tcl_call) are numbered from 1 as they start.
// A failed call answers its error text, so a caller that reads the answer
// asks whether its own call (number tcl_calls_made() + 1 when it starts) is
// the last that failed.
unsigned long tcl_calls_made();
unsigned long tcl_last_failed_call();
void tcl_get_window_coors(int *x, int *y);
void tcl_get_window_size(int *width, int *height);

// A linked variable changed in C: the row of `linkvars` at that address, else
// the preference stored there.
void ui_update_linked_var(void *address);
void ui_update_linked_vars();
// The same without naming each variable on standard output.
void ui_update_linked_vars_quietly();
// A preference (all of them) changed in C; unlinked ones are left alone.
void tcl_update_linked_pref(const prefspec *spec);
void tcl_update_linked_prefs();

// The coordinate and size texts of the status area.
void display_coor_data(const char *coors, const char *size);
void show_coors(const point3_t *point);
void show_coors_and_bb(const point3_t *point, const point3_t *max, const point3_t *min);
void show_coors_and_point(const point3_t *point, const point3_t *v);
void show_angle(float degrees);
void show_size(const point3_t *a, const point3_t *b);
void show_coors_and_len(const point3_t *point, const point3_t *p, const point3_t *q);

void popup_3d_menu(int x, int y);
// Handler of menu_credits.
void credits_popup();

extern "C" {
// Links one preference as the Tcl variable "prefs_" + its name.
void zv_tcl_link_pref(prefspec *spec);
}
