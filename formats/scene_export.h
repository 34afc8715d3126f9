// What the scene exporters share about the model: a corner's displayed
// texture coordinate, an object's texture file, its materials in order of
// first use, and the surfaces no format can hold.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

struct texcoord {
    float u, v;
};

// The texture coordinate a corner shows on screen: the stored u and v
// scaled by the object's texture repeat and, with `with_offset`, moved by
// its texture offset. Formats that place the texture in a transform of
// their own take the stored values instead.
texcoord displayed_texcoord(const object_t *obj, const svertex_t *corner, bool with_offset);

// The texture file name as the texture table holds it, or null when the
// object has no texture (or its id names no image).
const char *object_texture_name(const object_t *obj);

// 1 when any surface of the object is smooth-shaded.
int object_has_smooth_surface(const object_t *obj);

// The distinct material indices of the object's surfaces in order of first
// appearance in its surface list.
std::vector<int> materials_in_order(const object_t *obj);
// For each material of `order`, the object's surfaces of that material in
// surface-list order; one pass over the surfaces.
std::vector<std::vector<surface_t *>> surfaces_by_material(const object_t *obj, const std::vector<int> &order);

// The palette material of a surface's index; the defaults of a new material
// for an index past the palette (a damaged model), so every index writes.
const material_t *scene_material(int index);

// A surface without corners has nothing to write: true, with one line on
// standard output, for such a surface.
bool skip_surface_without_corners(const surface_t *s);
