// The one Tcl interpreter and its Tk main window, for the code that talks to
// Tcl and Tk directly.
#pragma once

#include <tcl.h>
#include <tk.h>

struct prefspec;
struct ui_hooks;

extern Tcl_Interp *interp;        // null until start-up creates it
extern Tk_Window tkmainwindow;    // null without Tk
extern Display *display;          // the main window's display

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
