// A generated model shared by the benchmarks: a flat grid of quads.
#pragma once

#include <vector>

#include "core/object.h"
#include "core/surface.h"

// n x n unit quads in the plane z = 0, wound to face +z, over (n + 1)^2
// shared vertices numbered row by row; normals are not computed.
inline object_t *make_grid(int n)
{
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<vertex_t *> v;
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++) {
            point3_t p = {(float)x, (float)y, 0.0f};
            v.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
        }
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x;
            surface_t *s = new_surface();
            surface_add_quad_refs(s, v[a], v[a + 1], v[a + n + 2], v[a + n + 1]);
            object_add_surface_tail(obj, s, &surface_tail);
        }
    return obj;
}
