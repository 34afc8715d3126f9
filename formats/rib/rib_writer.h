// The RenderMan RIB writer: an optional header with the image, projection,
// lights and the 3D viewer's camera, a point light per light object, and
// every object as a nested transform block of polygons.
#pragma once

#include "core/types.h"

extern "C" {
// The registered exporter: 1 when the file was written, 0 otherwise (the
// old file is left as it was).
int write_renderman(char *filename, object_t *world);
}
