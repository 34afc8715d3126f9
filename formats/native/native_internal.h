// What the readers and writers of the native model file share among
// themselves: a buffered input that knows how much of the file is left, the
// placement of a record read in its parent's frame, and linear appends.
#pragma once

#include <string>

#include "core/list.h"
#include "core/types.h"
#include "formats/text_input.h"

// Deeper than any model made by hand; a file nesting further is refused
// before the recursion can exhaust the stack.
enum { NATIVE_MAX_DEPTH = 1000 };
// False, with the message, for a record nested deeper than that.
bool native_depth_allowed(int depth, int line);

// The text input of the formats with what the native readers add: whole
// lines with their line feed kept, and runs of bytes whose length the file
// gives, checked against the rest of the file.
class native_input : public text_input {
public:
    // The next line, of any length, up to and with its line feed (a last
    // line may have none). Answers its length, 0 at the end of the file, -1
    // on a read error.
    long read_raw_line(std::string &line);
    // Exactly n bytes into out; false when the file ends first.
    bool read_bytes(std::string &out, long long n);
};

// Puts a record read in its parent's frame into world coordinates: the
// position turns with the parent, the rotation becomes the parent's times
// the local one, the vertices turn with it, and the object moves by the
// turned position plus the parent's location.
void native_place_in_parent(object_t *obj, const float *local_rot, point3_t local_pos);
// Appends a corner through *tail (null at first, then kept). A surface
// holds at most 65,535 corners; beyond that the corner is dropped and
// false answered.
bool native_append_corner(surface_t *s, listitem **tail, vertex_t *v, float u, float v_coord);
// Appends obj to the lights through a kept tail, so that a file of many
// lights registers them in linear time.
void native_register_light(object_t *obj, listitem **tail);
// Text written inside a quoted string or on one line: line breaks become
// blanks.
std::string native_one_line(const char *s);
