// The convex hull of the selected vertices as a new object: one polygon, the
// 2D hull, when they lie in a plane; otherwise the closed triangle mesh of
// the 3D hull, computed exactly on coordinates quantised to 1/100000.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "ops/hull3d.h"

// Handler of convexhull.
void selected_make_convex_hull();

// ---- the 3D hull ----

// The hull's integer points: each coordinate times 100000, truncated toward
// zero, in list order, in place of what `points` held. 0 (and `points` left
// empty) when a coordinate is not a number or its quantised value does not
// fit in 32 bits.
int hull_read_vertices(listitem *vertices, std::vector<hull_point> *points);
// A new object "convexhull" outside the world: one triangle per face,
// prepended in face order, over vertices at the quantised positions (one per
// position); normals computed.
object_t *hull_make_object(const std::vector<hull_point> &points, const std::vector<hull_face> &faces);

// ---- the 2D hull ----

struct hull2d_point {
    float a, b;  // the projected coordinates
};

// Makes the polygon of the 2D hull of the vertices (at least 3) projected on
// the view plane their first three span, and adds it to the world undoably;
// 1 when an object was made.
int convex_hull_2d(listitem *vertices);
// The hull of the points P[0..n) (indices into pts; P has room for n + 1)
// by monotone chains: answers m, with the hull in P[0..m), counterclockwise,
// starting at the point of least a (of those, the greatest b). Points on an
// edge of the hull are left out.
int hull2d_build(const hull2d_point *pts, int *P, int n);
// One chain: sorts V[0..n) (by a ascending, b descending; `high` reverses
// both), keeps the chain at its head and answers its length.
int hull2d_make_chain(const hull2d_point *pts, int *V, int n, bool high);
// 1 when (V[i] - V[j]) x (V[k] - V[j]) <= 0: V[j] is no corner of a
// counterclockwise chain ..., V[k], V[j], V[i].
int hull2d_ccw(const hull2d_point *pts, const int *V, int i, int j, int k);
// A new unnamed object outside the world with one polygon over the listed
// vertices' positions at the hull entries P[0..m) (indices into the list).
object_t *hull2d_make_object(const int *P, int m, listitem *vertices);

// For debugging, on standard output: the points pts[0..n) as "a, b" lines,
// and the hull entries P[0..m) as their indices, each followed by a blank,
// on one line.
void hull2d_print_points(const hull2d_point *pts, int n);
void hull2d_print_hull(const int *P, int m);
