// The VRML 1.0 and Inventor 2.1 writer: one text file with the lights, the
// palette as one Material node and the object tree as nested Separators of
// coordinates, face and line sets. The two formats differ only in the
// header line.
#pragma once

#include "core/types.h"

extern "C" {
// The registered exporters: 1 when the file was written, 0 otherwise (the
// old file is left as it was).
int write_vrml1(char *filename, object_t *world);
int write_inventor(char *filename, object_t *world);
}
int write_vrml1_or_inventor(const char *filename, object_t *world, bool inventor);
