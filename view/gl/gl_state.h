// The GL state of the frame being drawn, which every drawing file reads:
// flat or 3D, drawing or picking, and what the implementation offers.
#pragma once

// 1 while a flat view's frame is drawn, 0 in the 3D frame.
extern int proj;
// GL_RENDER normally, GL_SELECT while a picking pass draws.
extern int render_mode;
// The implementation reports version 1.0; it has texture objects.
extern int old_opengl;
extern int tex_obj_EXT;
