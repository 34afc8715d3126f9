// The DXF reader: lines, polylines, 3D faces, circles, arcs, text and
// blocks with their insertions, from an ASCII drawing.
#pragma once

#include "core/types.h"

extern "C" {
// The importer: a container of type 999 whose children are the drawing's
// objects, or null (with the reason on the status line and standard output).
object_t *zv_import_dxf(char *file);
}

object_t *load_dxf_file(const char *file);
// The 0xRRGGBB colour of a DXF colour number. 0 to 255 are the drawing
// colours; a negative number (a layer switched off) has the colour of its
// size; 256 (by layer) and anything else give colour 7, the default.
int dxf_group_value(int colour);
// The colour number later entities take when they give none: it carries
// over from one import to the next, as the drawing program's current colour.
int dxf_current_colour();
