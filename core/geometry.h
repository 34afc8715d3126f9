// Geometric answers about single surfaces: normals, planes, area, planarity,
// convexity, triangulation, edge midpoints and repeated corners.
#pragma once

#include "core/list.h"
#include "core/types.h"

class vertex_map;

// The same coordinates, compared as numbers: -0 equals 0 and a NaN matches
// nothing.
inline bool same_point(const point3_t &a, const point3_t &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

void surface_calc_normal(surface_t *s);
// (b - a) x (c - a), unnormalised.
point3_t cross_at(const point3_t *a, const point3_t *b, const point3_t *c);
void calc_normal(const point3_t *a, const point3_t *b, const point3_t *c, point3_t *out);
// Unit length; a zero vector becomes (1, 0, 0).
void normalize_point(point3_t *p);
// The view plane a face with normal n is seen flat in: 0 front, 1 side,
// 2 plan, -1 on a tie for the largest component.
int normal_find_plane(const point3_t *n);
int points_are_coplanar(listitem *points);

// Convexity classes of the projected corner ring.
enum {
    CONVEX_NOT = 0,
    CONVEX_NOT_DEGENERATE = 1,
    CONVEX_DEGENERATE = 2,
    CONVEX_CCW = 3,
    CONVEX_CW = 4,
};
int surface_convexity_class(surface_t *s);
int surface_is_convex(surface_t *s);

// False when a corner has a coordinate that is NaN or infinite: such a
// polygon is never handed to a tessellator.
bool surface_corners_finite(const surface_t *s);
// New triangle surfaces without owner over the corners of s, or null (also
// when a corner is not finite).
listitem *surface_get_triangulations(surface_t *s);
// Replaces s in obj by its triangles; answers the list of them (the caller
// frees the cells only) or null, changing nothing.
listitem *surface_triangulate(object_t *obj, surface_t *s);
// The vertex at the middle of edge a-b, with a corner for it in s; null when
// a and b are not neighbours in the ring.
vertex_t *surface_insert_vertex(surface_t *s, vertex_t *a, vertex_t *b, int *created);
// The same with the midpoint looked up in `map`, built by the caller over the
// owner's vertices for one operation (a new vertex is added to it).
vertex_t *surface_insert_vertex_map(surface_t *s, vertex_t *a, vertex_t *b, int *created,
                                    vertex_map *map);
// Drops corners repeating an earlier corner's vertex; answers the pairs found.
int surface_optimize(surface_t *s);
int point_inside_box2(int view, const point3_t *p, const point3_t *max, const point3_t *min);

extern "C" {
float zv_surface_calculate_area(surface_t *s);
listitem *zv_object_get_triangle_surfaces(object_t *obj);
}
