// The program's own model file (.zv): the reader and writer of the current
// version, the reader of the older versions and the two writers of the older
// era, and the name of the model file last loaded or saved.
#pragma once

#include "core/types.h"

class atomic_file;

enum {
    ZV_FILE_VERSION = 11,
    // The older layouts, read by readfile_zv_old2.
    ZV_FILE_VERSION_OLD_MAX = 10,
};

// The model file last loaded or saved: its full name, its folder and its
// file part. Texture names are written relative to it.
void set_current_file(const char *path);
const char *current_file_fullname();
const char *current_file_folder();
const char *current_file_basename();

// ---- writing (version 11) ----

// Saves the world under path; answers 1 when the file was written and
// renamed into place, else 0 (the old file stays as it was).
int write_zv(const char *path);
// The same for any root record (a world made of a selection, a font).
int write_zv_object(const char *path, object_t *root);
// One record and its children; 0 as soon as a write fails.
int save_zv_object(atomic_file &file, object_t *obj);
// s between double quotes, a backslash before each double quote and
// backslash; line breaks become blanks so the record stays on its line.
int output_string(atomic_file &file, const char *s);

// "poly", "group", "light", "cube", "sphere", "world" (231 is a group).
const char *objecttype_to_string(int type);
// The reverse for exact words; any other word is a poly object (0).
int string_to_objecttype(const char *word);

// ---- reading ----

extern "C" {
// The importer entry for .zv files.
object_t *zv_import_zv(char *path);
}
// The root record of a file of any version, or null. Objects are not added
// to the world; the caller decides.
object_t *readfile_zv2(const char *path);

// ---- the older versions (0 to 10) ----

object_t *readfile_zv_old2(const char *path);
// "polygon" 0, "closedline" 1, "line" 2, "tmesh" 3; other words 0.
int string_to_surfacetype(const char *word);
const char *surfacetype_to_string(int type);  // null outside 0..3
// 0xRRGGBB <-> 0xBBGGRR.
int reverse_rgb(int colour);

// The world as a version-10 file, and the skeleton file; nothing in the
// program calls them.
int write_zv_old(const char *path);
int write_SKELETON(const char *path);
