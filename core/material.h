// Materials and the global palette that surfaces index into.
#pragma once

#include "core/types.h"

extern material_t **palette;  // indexed by material index; entries are never removed
extern int num_palette;
extern int max_palette;

void material_init(material_t *m);
material_t *new_material();
void material_init_rgb(material_t *m, int colour);
material_t *new_material_rgb(int colour);
material_t *new_material_copy(material_t *m);

// The index of the first material whose diffuse colour is the 24-bit colour
// 0xRRGGBB; a new material is appended when there is none.
int rgb_to_index(int colour);
// Anything that changes the diffuse colour of a palette material in place
// calls this, so that rgb_to_index keeps finding the first match.
void palette_material_changed(int index);

int index_to_rgb(int index);
void long_rgb_to_floats(int colour, float *r, float *g, float *b);
int rgb_floats_to_long(float r, float g, float b);

extern "C" {
void zv_material_set_name(material_t *m, const char *name);
int zv_get_num_palette();
material_t *zv_palette_get_material(int index);
int zv_palette_append_material(material_t *m);
}
