// Triangle-list files (.tri): the text format of one triangle per line,
// which the program reads and writes, and the big-endian Alias
// object-separated triangle format, which it reads. One importer serves both
// and tells them apart by the Alias magic number.
#pragma once

#include <cstdio>

#include "core/types.h"

class atomic_file;

enum { ALIAS_TRI_MAGIC = 123322 };

extern "C" {
// The registered importer: the Alias reader for a file that starts with the
// magic number, the text reader otherwise.
object_t *zv_import_aliastri(char *file);
// 1 when the file starts with the big-endian Alias magic number.
int alias_tri_check_magic(char *file);
object_t *zv_import_tri(char *file);
// The registered exporter: every child of the world, in order.
int write_tri(char *file, object_t *world);
}
// One object and its children; false once a write has failed.
bool write_tri_object(atomic_file &out, object_t *obj);
// The Alias reader itself.
object_t *load_alias_tri(const char *file);

// The four bytes of a 32-bit value reversed.
int BigLong(int v);
