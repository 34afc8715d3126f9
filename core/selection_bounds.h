// The box around the current selection, kept in the selection record.
#pragma once

#include <vector>

#include "core/types.h"

// The box of one object's own vertices, grown from bound_init in list order.
struct object_box {
    const object_t *obj;
    point3_t max, min;
};

// Recomputes the box, validity, centre, size and view flags of
// *currentselection from the selected items; with nothing selected only
// `valid` is cleared.
void find_bounding_box();
// The same when the selection is known to be exactly `items`, vertices or
// (surfaces set) surfaces, each selected, and nothing else: the box comes from
// the items alone, without a walk of the model. Answers 0, having changed
// nothing, where only the walk can tell the box (a corner at zero, whose
// sign the walk's order decides); the caller then calls find_bounding_box.
int find_bounding_box_of_items(listitem *items, int surfaces);
// The same when the caller's own walk grew max/min (from bound_init) by
// exactly the selected items, in the order find_bounding_box meets them.
void set_bounding_box(point3_t max, point3_t min);
// find_bounding_box with only objects selected (object and tree mode),
// where `boxes` holds the boxes of the objects' vertices in the order of a
// walk of the world that visits each object before its children; an object
// not found at its place there has its vertices walked.
void find_bounding_box_of_objects(const std::vector<object_box> &boxes);
// centre and size of *currentselection from its corners.
void recalc_bb_info();

// Grow max/min by the selected items below obj: selected vertices, the
// corners of selected surfaces (a shared vertex is simply taken again), and
// the vertices of selected objects (in group mode, of every object of a
// selected top-level tree) with the locations of selected lights.
void find_extent_of_selected_vertices(object_t *obj, point3_t *max, point3_t *min);
void find_extent_of_selected_surfaces(object_t *obj, point3_t *max, point3_t *min);
void find_extent_of_selected_objects(object_t *obj, point3_t *max, point3_t *min);
