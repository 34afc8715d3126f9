// Picking in the views: the pick region, the key table that names records
// on the GL name stack, the picking pass and the hits turned into a change
// of the selection.
#pragma once

#include <GL/gl.h>

#include <vector>

#include "core/list.h"

// The pick region: centre x, y in GL window coordinates (origin bottom
// left), its size and the viewport.
struct pick_matrix_info_t {
    double x, y, width, height;
    int viewport[4];
};
extern pick_matrix_info_t pick_matrix_info;
extern GLuint *selectbuf;
extern int selectbufsize;

// The key naming a record in the pass being drawn (0 is never a key), and
// the record of a key of the last pass, or null. Keys are handed out again
// by every pass, so a key never reaches a record that has gone since.
GLuint pick_key(void *record);
void *pick_record(GLuint key);
void pick_keys_clear();

// Within a frame that picks: the pick matrix on the projection, and the
// select buffer, select mode and an empty name stack.
void apply_pick_matrix();
void start_select_pass();

// The hit records of a picking pass of view 0-3 with the region centred at
// window pixel (x, y) (y from the top), in GL's layout; answers their count.
// The keys in them name records through pick_record until the next pass.
int pick_hits(int x, int y, int width, int height, int view, std::vector<GLuint> *records);
// Picks in view 0-3 with the region centred at window pixel (x, y) (y from
// the top); add and remove are the modifier flags, nearest_only keeps one
// hit.
void select_orth(int x, int y, int width, int height, int view, int add, int remove, int nearest_only);
// The names of the hit records as a list of records (keys through the key
// table), as the selection wants them: each name prepended, or the single
// nearest (on equal depths the later wins).
listitem *hits_to_list(int hits, const GLuint *buffer, int nearest_only);
void processHits(int hits, GLuint *buffer, int add, int remove, int nearest_only);
