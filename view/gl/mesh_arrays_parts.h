// Small helpers the files that make the drawing arrays share
// (mesh_arrays.cpp, mesh_normals.cpp); private to them.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "view/gl/mesh_arrays.h"

namespace mesh_parts {

inline svertex_t *corner_of(const listitem *c) { return static_cast<svertex_t *>(c->data); }

inline int surface_type(const surface_t *s) { return s->flags & SURF_TYPE_MASK; }

// The corners of the triangles of a polygon of n (3 or 4) corners that no
// tessellator splits, three a triangle, the provoking one last: a quad is
// the strip 0, 1, 3, 2 as GL takes it, (0, 1, 3) then (3, 1, 2).
inline const int *corner_order(int n)
{
    static const int triangle[3] = {0, 1, 2}, quad[6] = {0, 1, 3, 3, 1, 2};
    return n == 3 ? triangle : quad;
}

// Whether every corner of the ring is on a vertex of the object's list.
inline bool all_known(const uint32_t *ring, int n)
{
    for (int i = 0; i < n; i++)
        if (ring[i] == MESH_NO_VERTEX)
            return false;
    return true;
}

}  // namespace mesh_parts
