// The one Tcl interpreter and its Tk main window, for the code that talks to
// Tcl and Tk directly.
#pragma once

#include <tcl.h>
#include <tk.h>

extern Tcl_Interp *interp;        // null until start-up creates it
extern Tk_Window tkmainwindow;    // null without Tk
extern Display *display;          // the main window's display
