// The VRML 2.0 (VRML97) writer: a plain file whose top-level objects sit in
// one Group, or a prototype library with one PROTO per top-level object.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

extern "C" {
// The registered exporters: 1 when the file was written, 0 otherwise (the
// old file is left as it was).
int write_vrml2(char *filename, object_t *world);
int write_vrml2_proto(char *filename, object_t *world);
}
int write_vrml2_file(const char *filename, object_t *world, bool proto);

// The PROTO names of the top-level objects that are not lights, in order:
// each name made a valid VRML identifier (characters an identifier cannot
// hold become `_`, a leading digit gets a `_` before it, a keyword or node
// type name a `_` after it) and unique (`_2`, `_3`, ... after a name taken).
std::vector<std::string> vrml2_proto_names(object_t *world);
