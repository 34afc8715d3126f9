// The labels of the orthographic views, drawn with GL over the finished
// frame in an X font.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The label of an orthographic view, drawn with GL over the finished frame.
void draw_window_label(int view);
// A label's UTF-8 text as the label font's byte codes; '?' where it has none.
std::string label_to_latin1(const char *text);
// An X colour of 8-bit components in the window's colormap: the pixel, or -1.
long alloc_colour(Display *display, Window window, int r, int g, int b);
