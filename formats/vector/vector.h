// The vector reader: 2D polylines laid in the XZ plane as open lines of one
// object.
#pragma once

#include "core/types.h"

extern "C" {
// One object holding a line per polyline of the file, or null when the file
// does not open or is damaged (the reason on standard output).
object_t *zv_import_vector(char *file);
}
