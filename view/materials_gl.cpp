// Palette materials as the renderer sets them in OpenGL. The renderer keeps
// nothing of the palette yet, so there is nothing to bring up to date.
#include "view/materials_gl.h"

void cache_material() {}
