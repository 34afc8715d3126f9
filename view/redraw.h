// Redraw requests: every part of the program asks for views to be drawn
// again through these; the views coalesce them until the event loop is idle.
#pragma once

void redraw(int view);
void redraw_orth();
void redraw_3d();
// What redraw_all (core/hooks.h) does once the views exist: the orthographic
// views, then the 3D view.
void view_redraw_all();
