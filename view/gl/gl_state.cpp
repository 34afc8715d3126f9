// The GL state of the frame being drawn.
#include "view/gl/gl_state.h"

#include <GL/gl.h>

int proj = 1;
int render_mode = GL_RENDER;
int old_opengl = 0;
int tex_obj_EXT = 0;
