// The view-widget calls the views are written against, on top of Togl 2.0:
// per-widget display and reshape functions in C, a lookup from a Tk window
// to its widget, and a notice when a widget is destroyed.
#pragma once

#include <togl.h>

typedef void (*Togl_Callback)(Togl *togl);

// Each sets one C function for the widget, replacing an earlier one, and
// points the widget's -displaycommand or -reshapecommand at the adapter.
// Setting the reshape function of a widget that is already mapped calls it
// once at once, since the widget's own first reshape has gone by.
void Togl_SetDisplayFunc(Togl *togl, Togl_Callback fn);
void Togl_SetReshapeFunc(Togl *togl, Togl_Callback fn);
// Called with the widget when it is destroyed; the owner must forget it.
void togl_set_destroy_func(Togl *togl, Togl_Callback fn);

// The widget whose Tk window is tkwin, or null (the interpreter's result is
// left empty either way).
Togl *Togl_TkWindowToTogl(Tk_Window tkwin);

// The Tcl command names the widgets are pointed at; a test may wrap them to
// watch the frames go by.
extern const char *const togl_display_command;
extern const char *const togl_reshape_command;
extern const char *const togl_destroy_command;
