// The four model views as the user meets them: attaching the view records to
// the widgets at start-up, the event handlers that lead to the tools, the
// pointer's view, cursors, keyboard qualifiers and the main loop.
#pragma once

#include "view/frame/view_frame.h"
#include "view/gl/view_records.h"

extern int current_window;  // the view under the pointer, or -1

// Start-up, before any window is made: every window and view size of the
// preferences is brought within 1 and the screen's size, with a line for
// each one changed, so that no saved size can stop the program starting.
void clamp_window_size_prefs(int screen_width, int screen_height);

// Start-up: attaches a view to each of the four widgets the scripts named in
// ToglWinName. A missing widget ends the program.
void create_ui(int argc, char **argv);
void make_tcl_window(int view);

// The pointer entered or left a view.
void enter_window(int view);
void leave_window(int view);

void win_get_geom(int view, window_geom_t *geom);
void win3d_get_geom(window_geom_t *geom);
void win_set_mode_cursor(int view, int mode);
void win_set_handle_cursor(int view, int code);

// Modifier bits of an X event state word.
int qualifier_shift(int state);
int qualifier_control(int state);
int qualifier_alt(int state);

// The Tk cursor name of a handle code; null for the default cursor (code 0)
// and for codes that leave the cursor unchanged (*keep set).
const char *cursor_for_code(int code, bool *keep);
// The Tk cursor name of a tool mode, or null to leave the cursor as it is.
const char *cursor_for_mode(int mode);

// Runs the Tk event loop until it returns (when no main window is left).
void win_mainloop();
