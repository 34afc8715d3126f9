// The OpenGL frames of the views.
#pragma once

// Prepares the 3D view's GL state at start-up.
void init_view3d();
// One frame of an orthographic view (0-2), drawn and shown at once.
void redisplay_orth(int view);
// One frame of the 3D view, drawn and shown at once.
void redraw_3d_real();
