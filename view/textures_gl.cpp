// Texture images as OpenGL textures. The texture table does not exist yet:
// no id has an image (PENDING.md).
#include "view/textures_gl.h"

int bind_texture_id(int id) { return 0; }
