// Optimizing: coincident vertices of the selected objects merged into one,
// and duplicate and degenerate surfaces (and objects left empty) removed.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/scratch_vector.h"
#include "core/types.h"

// How many objects the last surface optimization deleted.
extern int optimize_surfaces_objects_deleted;

// Merges the vertices of obj that lie exactly on one position into the first
// of them in list order (every corner is pointed at it), then the children's,
// then drops repeated references to one vertex within each surface. Answers
// the number of vertices removed. A NaN coordinate never matches; -0.0 and
// 0.0 are one position.
int object_optimize(object_t *obj);
// surface_optimize on every surface of obj; answers the references removed.
int object_optimize_surface_vertices(object_t *obj);
// 1 when a and b have the same corner count and every vertex of a is
// referenced by b.
int surface_compare(const surface_t *a, const surface_t *b);
// Removes from obj's tree the surfaces that repeat an earlier surface of their
// object (surface_compare) and the bad ones (one corner, or a polygon of two)
// with the vertices only they used; an object left with neither children nor
// vertices is deleted (a light is never empty: it stays). Answers the number
// of surfaces removed; *deleted is 1 when obj itself went.
int object_optimize_surfaces(object_t *obj, int *deleted);

// The surfaces of obj that repeat an earlier one, in list order: through a
// table of corner sets, and by comparing every pair (the literal method, for
// comparisons).
std::vector<surface_t *> find_duplicate_surfaces(object_t *obj);
std::vector<surface_t *> find_duplicate_surfaces_pairwise(object_t *obj);
// For each vertex of the list in order, the vertex it merges into (itself
// when it is the first at its position): through a hash of positions, and by
// scanning every later vertex (the literal method, for comparisons).
scratch_vector<vertex_t *> vertex_survivors(listitem *vertices);
scratch_vector<vertex_t *> vertex_survivors_pairwise(listitem *vertices);

// Commands optimize and optimize_surfaces: the selected objects, as one
// whole-model undo step; without selected objects they say so and record
// nothing.
void optimize_selected();
void selected_optimize_surfaces();
