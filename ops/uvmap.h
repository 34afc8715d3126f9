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
