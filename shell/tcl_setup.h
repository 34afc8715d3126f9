// The program's side of Tcl: starting Tcl and Tk, the `zorv` command word,
// the user-interface scripts, the hooks that talk to them, and the variables
// and preferences linked to Tcl variables.
#pragma once

// Declared, not included, so that a plug-in linking a preference builds
// without Tcl's headers.
struct Tcl_Interp;
struct prefspec;
struct ui_hooks;

extern int unsaved_changes;   // shared with the scripts; the core leaves it alone
extern int escape_pressed;    // shared with the scripts; the core does not read it

// Start-up: Tcl and Tk, the `zorv` word and the view widget package; changes
// into the home directory. Answers 1, or 0 when Tcl or Tk cannot start.
int init_tcl_stuff(int argc, char **argv);
// Makes ip the program's interpreter: registers the word `zorv` and sends the
// user-interface hooks to it. init_tcl_stuff does this; a test may attach a
// plain interpreter whose procedures stand in for the scripts.
void tcl_bridge_attach(Tcl_Interp *ip);
// Forgets the interpreter (the caller deletes it); the hooks go back to the
// headless recorder.
void tcl_bridge_detach();

// The user-interface hooks that talk to the scripts through `interp`.
const ui_hooks *tcl_ui_hooks();
// The preferences' change notifier: tells Tcl about one linked preference,
// or all of them (null).
void tcl_mirror_prefs(const prefspec *spec);

// Links the shared variables of `linkvars` and every preference.
void link_c_and_ui_vars();
void prefs_link_to_tcl();
// The seventeen user-interface scripts, in their order; stops at the first
// that fails. Answers 1 when every one was read.
int read_zorvtcl_files();
// One script, as given or under the home directory. Answers 1 when read.
int eval_tcl_file(const char *path);

// A linked variable changed in C: the row of `linkvars` at that address, else
// the preference stored there. The notifier behind ui_update_linked_var
// (core/hooks.h) while an interpreter is attached.
void tcl_update_linked_var(void *address);
void ui_update_linked_vars();
// The same without naming each variable on standard output.
void ui_update_linked_vars_quietly();
// A preference (all of them) changed in C; unlinked ones are left alone.
void tcl_update_linked_pref(const prefspec *spec);
void tcl_update_linked_prefs();

void popup_3d_menu(int x, int y);
// Handler of menu_credits.
void credits_popup();

extern "C" {
// Links one preference as the Tcl variable "prefs_" + its name.
void zv_tcl_link_pref(prefspec *spec);
}
