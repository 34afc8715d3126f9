// Texture coordinates from the geometry: planar projection on a view plane
// normalised over a box, and spherical projection around a box centre.
#pragma once

#include "core/list.h"
#include "core/types.h"

// Mapping types; the planar ones follow the view numbering.
enum {
    UVMAP_FRONT = 0,      // u from x, v from y
    UVMAP_SIDE = 1,       // u from z, v from y
    UVMAP_PLAN = 2,       // u from x, v from 1 - z
    UVMAP_SPHERICAL = 3,  // only for lists of surfaces
};

// (value - min) / extent, with 0 wherever that is undefined or infinite in
// the denominator (a zero extent maps every value to 0).
float uvmap_normalise(float value, float min, float extent);

// Planar coordinates for every corner of obj's surfaces over obj's box (the
// extent of its whole subtree, the minimum of its own vertices), then the
// same for each child over the child's own box. A type outside 1 and 2 maps
// as the front view.
void calc_texture_coors(object_t *obj, int type);

// Planar (0, 1, 2) or spherical (3) coordinates for every corner of the
// listed surfaces over the box min..max; any other type sets them to 0.
void surfaces_calc_texture_coors_bound(listitem *surfaces, int type, const point3_t *min,
                                       const point3_t *max);

// surfaces_calc_texture_coors_bound over the current selection box.
void surfaces_calc_texture_coors(listitem *surfaces, int type);

// ---- helpers nothing calls, kept for trying other mappings out ----

// The angle of (x, y) from the x axis, counterclockwise, in turns from 0 up
// to 1; prints it as "at <turns> <degrees>degs". (0, 0) has the angle 0; a
// coordinate that is not a number gives one.
float xyztoangle(float x, float y);
// The heading of the direction (x, z) about the y axis, in turns from 0 up
// to 1: 0 along +z, a quarter along +x.
float xyztoh(float x, float z);
// The heading of v (as xyztoh) and its pitch above the xz plane, in turns
// from -1/4 (straight down) to 1/4 (straight up).
void xyztohp(const point3_t *v, float *heading, float *pitch);
// Cylindrical coordinates for every corner of obj's surfaces (not its
// children's) around the vertical axis through the centre of obj's own box:
// u the corner's heading, v its height normalised over the box. Prints
// "u %f, v %f" for each corner.
void crap_calc_texture_coors(object_t *obj);
