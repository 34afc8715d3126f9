// The global palette: a growable array of materials whose positions are the
// material indices that surfaces carry. Entries are never removed or
// reordered, so an index stays valid for the whole run.
#pragma once

#include <vector>

#include "core/types.h"

extern material_t **palette;
extern int num_palette;
extern int max_palette;  // 20 entries at first, then doubled when full

// Starts the palette over with the fifteen default materials, zorvmat0 to
// zorvmat14, telling the scripts about each. Called once at start-up, after
// the scripts are loaded.
void create_palette();

// 1 when the two materials count as equal: diffuse, ambient, emissive and
// specular red, green and blue compared in hundredths (truncated), then
// transparency and shininess exactly. Alphas and names do not count.
int material_compare(const material_t *a, const material_t *b);
// The first palette material equal to m, -1 if none.
int find_material(const material_t *m);
// The index of the first material whose diffuse colour is the 24-bit colour
// 0xRRGGBB; a new material is appended when there is none (-1 when it cannot
// be made).
int rgb_to_index(int colour);
// Takes from the running import's budget the materials that rgb_to_index
// would append for these colours (the distinct ones no material has yet),
// so that a reader refused before it looks any up adds none. False once
// the budget is refused.
bool palette_take_new_colours(const std::vector<int> &colours);
// The index of the first palette material equal to m, which is then freed;
// else m is appended. The palette owns m either way (-1, m freed, when it
// cannot be appended).
int palette_share_material(material_t *m);
// Anything that changes a palette material in place calls this, so that the
// lookups keep finding the first match.
void palette_material_changed(int index);

// These take an index below num_palette; they do not check it.
int index_to_rgb(int index);
void index_to_3f(int index, float *r, float *g, float *b);
// "#rrggbb" in one static buffer that the next call overwrites.
char *index_to_string(int index);

// Handlers of the commands of the same names. Each does nothing for an index
// outside the palette.
int new_palette_entry(int index);
void edit_palette_entry(int index);
void set_palette_entry(int index, float r, float g, float b, float ar, float ag, float ab, float er,
                       float eg, float eb, float sr, float sg, float sb, float shininess,
                       float transparency);

void print_material(const material_t *m);
void print_palette();

extern "C" {
int zv_get_num_palette();
// Null, with a message, for an index outside the palette.
material_t *zv_palette_get_material(int index);
// Appends m, tells the scripts about its button, answers its index. During
// an import m is first taken from the import budget: -1, m not appended
// (nor freed), once the budget is refused.
int zv_palette_append_material(material_t *m);
// find_material, or the index of an appended copy of m.
int zv_palette_get_new_material_index(material_t *m);
char *zv_material_get_name_index(int index);
int zv_material_has_transparency(int index);
int zv_material_index_to_rgb(int index);
}
