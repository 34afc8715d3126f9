// The RWX reader: clumps of vertices, triangles and quadrilaterals from a
// RenderWare script, one object per clump.
#pragma once

#include "core/types.h"

extern "C" {
// A group holding one object per completed top-level clump (a clump opened
// inside another becomes its child), or null when the file does not open.
object_t *zv_import_rwx(char *file);
}
