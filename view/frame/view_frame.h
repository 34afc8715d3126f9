// A view's frame drawn at once: counted, timed, and announced when it will
// be long.
#pragma once

// Draws the view at once (mouse drags).
void redraw_view(int view);
// The same for a caller that has noted its change of the model already
// (draw_cache_note_change), once for several views.
void draw_view_now(int view);
// The frames each view has drawn (picking passes not counted).
extern unsigned long frames_drawn[4];
// Objects the last frame of some view left undrawn for want of memory (the
// most of any view); the status line says so while there are any.
int views_undrawn_objects();
