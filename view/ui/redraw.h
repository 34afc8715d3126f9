// The views' side of the redraw requests that the rest of the program makes
// through redraw, redraw_orth, redraw_3d and redraw_all (core/hooks.h): the
// views coalesce them until the event loop is idle.
#pragma once

// Views 0-3; other numbers ask for nothing.
void view_redraw(int view);
// What redraw_all does once the views exist: the orthographic views, then
// the 3D view.
void view_redraw_all();
