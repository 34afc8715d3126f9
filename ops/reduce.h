// Polygon reduction: each selected object (and its children) becomes a
// triangle mesh that loses its cheapest vertices by edge collapses until it
// keeps a percentage of them. A collapse costs the edge's length times a
// curvature term; border vertices cost far more and texture seams more.
// The mesh and its collapses are in reduce_mesh.h.
#pragma once

#include "core/list.h"
#include "core/types.h"

// Handler of reduce: the percentage of vertices each object keeps.
void selected_objects_reduce(int percentage);

// The counters of the current command.
extern int reduce_vertices_removed, reduce_triangles_removed;
// What the reductions of the current command left out: surfaces that are no
// polygon of three or more corners, and vertices no triangle used.
extern int reduce_surfaces_dropped, reduce_unused_vertices_dropped;

// For tests: take each collapse by a scan of every vertex (the cheapest,
// the first of equals) instead of from the heap. Both give the same result.
extern bool reduce_scan_for_minimum;

extern "C" {
// Reduces obj and, recursively, its children: with keep, each result is a
// new object outside the world; without, the object's geometry is replaced
// and the object itself is the result. Answers the list of results (objects
// without triangles give none). A negative percentage reduces nothing.
listitem *zv_object_reduce(object_t *obj, int percentage, int keep);
}

// A new reduced copy of obj's geometry, or null when it has no triangles (or
// the percentage is negative, or its mesh broke a rule of the reduction,
// which is reported on standard error: obj is then left as it was).
object_t *reduce(object_t *obj, int percentage);
