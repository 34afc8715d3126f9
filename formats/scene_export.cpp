// Helpers of the scene exporters over objects and surfaces.
#include "formats/scene_export.h"

#include <cstdio>

#include "core/material.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/texture.h"

// The stored u and v are multiplied by the object's repeat, then moved by its offset when asked.
// For example, u 0.5 with repeat 2 gives 1.0, and 1.25 with an offset of 0.25.
texcoord displayed_texcoord(const object_t *obj, const svertex_t *corner, bool with_offset)
{
    texcoord t{corner->u * obj->texture_repeat_x, corner->v * obj->texture_repeat_y};
    if (with_offset) {
        t.u += obj->texture_offset_x;
        t.v += obj->texture_offset_y;
    }
    return t;
}

const char *object_texture_name(const object_t *obj)
{
    // The id is checked against the bounds of the texture table and for an empty slot before any
    // lookup, so a stale or out-of-range id gives null instead of indexing past the table.
    if (!obj->has_texture || obj->texture < 0 || obj->texture >= numtextures || !texture[obj->texture])
        return nullptr;
    return texture_id_to_name(obj->texture);
}

int object_has_smooth_surface(const object_t *obj)
{
    // This stops at the first smooth-shaded surface; an object with no surfaces gives 0.
    for (listitem *p = obj->surfaces; p; p = p->next)
        if (surface_get_shading(static_cast<surface_t *>(p->data)))
            return 1;
    return 0;
}

std::vector<int> materials_in_order(const object_t *obj)
{
    std::vector<int> order;
    // There is one flag per possible index, so each material is added once, at its first surface.
    // For example, materials 3, 1, 3, 2 give the order 3, 1, 2.
    std::vector<bool> seen(1 << 16);  // a material index is 16 bits
    for (listitem *p = obj->surfaces; p; p = p->next) {
        int m = static_cast<surface_t *>(p->data)->material;
        if (!seen[(size_t)m]) {
            seen[(size_t)m] = true;
            order.push_back(m);
        }
    }
    return order;
}

std::vector<std::vector<surface_t *>> surfaces_by_material(const object_t *obj, const std::vector<int> &order)
{
    // Each material is mapped to its place in `order`, with -1 for the rest, so surfaces whose
    // material is not in `order` are left out of every group.
    std::vector<int> position(1 << 16, -1);
    for (size_t k = 0; k < order.size(); k++)
        position[(size_t)order[k]] = (int)k;
    std::vector<std::vector<surface_t *>> groups(order.size());
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        int k = position[s->material];
        if (k >= 0)
            groups[(size_t)k].push_back(s);
    }
    return groups;
}

const material_t *scene_material(int index)
{
    if (index >= 0 && index < num_palette && palette[index])
        return palette[index];
    // A function-local static is built once, on the first call for an index without a palette
    // entry. Its name is freed and set to null, so the defaults carry no name.
    static const material_t fallback = [] {
        material_t m;
        material_init(&m);
        myfree(m.name);
        m.name = nullptr;
        return m;
    }();
    return &fallback;
}

bool skip_surface_without_corners(const surface_t *s)
{
    // A null corner list and a zero corner count are both skipped.
    if (s->corners && s->numvert > 0)
        return false;
    printf("ignoring surface without corners\n");
    return true;
}
