// Splines: each whole selected surface becomes a uniform quadratic B-spline
// curve through its corners, spline_steps points per curve segment.
#pragma once

#include "core/list.h"
#include "core/types.h"

// Appends `steps` new vertices (in no object, default fields) to *out: the
// curve segment controlled by a, b and c, from the midpoint of a and b
// towards the midpoint of b and c. With a tail (the last cell of *out, or
// null to have it found) the appends never walk the list.
void splinepoints(const point3_t *a, const point3_t *b, const point3_t *c, int steps, listitem **out,
                  listitem **tail = nullptr);
// How many corners the spline of s has: n x steps for a polygon or closed
// line of n corners, (n - 2) x steps + 2 for a line; n below 2 stays n.
long spline_corner_count(const surface_t *s, int steps);
// Replaces the surface's corners by its spline points (spline_steps per
// segment, texture coordinates 0); the vertices of the surface that no other
// surface of its owner uses are deleted, and the points go to the head of
// the owner's vertex list. 0 for a surface of fewer than 2 corners, else 1.
// `object` is not used: the owner is the surface's.
int surface_spline(surface_t *s, object_t *object);

// Command surface_spline: the whole selected surfaces, as one whole-model
// undo step "spline". Refused, recording nothing, without whole surfaces,
// with spline_steps below 1, or when a surface would pass 65,535 corners.
void spline_selected();
