// The POV-Ray writer: a scene that reproduces the 3D view, with the
// viewer's camera, a light at each light object, one declared texture per
// palette material, and every object as triangles (textured objects as a
// UV-mapped mesh2).
#pragma once

#include <string>

#include "core/types.h"

extern "C" {
// The registered exporter: 1 when the file was written, 0 otherwise (the
// old file is left as it was).
int write_POV(char *filename, object_t *world);
}

// True when two corners are equal or the triangle has no area in single
// precision: such a triangle is left out.
bool pov_triangle_degenerate(const point3_t &a, const point3_t &b, const point3_t &c);
// The image_map type for a texture file name: its suffix lower-cased, with
// "bmp" (exactly) left empty, "jpg" as "jpeg" and "tif" as "tiff".
std::string pov_image_type(const char *texture_name);
