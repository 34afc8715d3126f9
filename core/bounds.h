// Boxes around object trees and the box helpers that other operations use.
#pragma once

#include "core/list.h"
#include "core/types.h"

// The corners every box search starts from: an empty box has max below and
// min above every real coordinate.
constexpr float BOUND_EMPTY_MAX = -3.4028235e38f;
constexpr float BOUND_EMPTY_MIN = 3.4028235e38f;

// Sets max and min to the empty corners.
void bound_init(point3_t *max, point3_t *min);
// Grows the box by one point; inline, since whole-model walks call it per
// corner and keep the box in registers.
inline void bound_add_point(const point3_t *p, point3_t *max, point3_t *min)
{
    if (p->x > max->x) max->x = p->x;
    if (p->y > max->y) max->y = p->y;
    if (p->z > max->z) max->z = p->z;
    if (p->x < min->x) min->x = p->x;
    if (p->y < min->y) min->y = p->y;
    if (p->z < min->z) min->z = p->z;
}

// Grows the box by the vertex of every corner of s, in corner order.
inline void bound_add_corners(const surface_t *s, point3_t *max, point3_t *min)
{
    for (const listitem *c = s->corners; c; c = c->next)
        bound_add_point(reinterpret_cast<const point3_t *>(static_cast<const svertex_t *>(c->data)->vertex), max,
                        min);
}

// Grows max/min by every point of the tree: a light by its location, other
// objects by their vertices; answers the number of points taken.
int find_object_bound(object_t *obj, point3_t *max, point3_t *min);
// out = max - min of the tree's box; answers the number of points (with none,
// out is meaningless and the caller tests the count).
int find_object_size(object_t *obj, point3_t *out);
// Componentwise minimum of obj's own vertices; (0, 0, 0) without vertices.
void find_object_min(object_t *obj, point3_t *out);
// out = (a - b) * 0.5 + b.
void find_box_centre(const point3_t *a, const point3_t *b, point3_t *out);
// out = |a - b| per component.
void find_box_size(const point3_t *a, const point3_t *b, point3_t *out);
