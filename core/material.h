// Materials: the record with its defaults, copies, names, and the 24-bit
// colour conversions the file formats use. The palette that holds them is in
// core/palette.h, included here for the many callers that want both.
#pragma once

#include "core/types.h"

void material_init(material_t *m);
// Each answers null, after printing "can't alloc material", when the block
// cannot be had.
material_t *new_material();
void material_init_rgb(material_t *m, int colour);
material_t *new_material_rgb(int colour);
// Every field copied; the copy owns its own name and property list.
material_t *new_material_copy(material_t *m);
// Frees the record with its name and properties.
void material_free(material_t *m);

// 24-bit colours are 0xRRGGBB. Float colours run 0..1; each channel converts
// to a byte truncated and clamped to 0..255 (NaN gives 0).
void long_rgb_to_floats(int colour, float *r, float *g, float *b);
void long_rgb_to_floatv(int colour, float *v);  // v[3] = 1
int rgb_floats_to_long(float r, float g, float b);
int rgb_floatv_to_long(const float *v);
// Channels already in 0..255.
int rgb_float255v_to_long(const float *v);
// Blue in the high byte, red in the low one.
int rgb_floatv_to_long_sgi(const float *v);

extern "C" {
void zv_material_set_name(material_t *m, const char *name);
}

#include "core/palette.h"
