// Revolve: each selected object swept around a coordinate axis, ring by
// ring, the rings joined by link surfaces; with an offset the sweep is a
// screw.
#pragma once

#include "core/list.h"
#include "core/types.h"

// When set (the default), revolving takes the closed lines and lines of the
// profile out of the object and leaves them out of the end cap.
extern int delete_extruded_lines;

// A new list with, per vertex of the input, a copy of the whole vertex record
// turned by the global rotation matrix; where the copy lands exactly on the
// input vertex, the input vertex itself is listed instead (except for the
// first vertex, whose copy is always kept).
listitem *copy_pointlist_rotate(listitem *vertices);

// The revolution of one object tree: `segments` rings over `degrees`, moving
// `offset` along the axis per full turn; axis 0 x, 1 y, 2 z (any other turns
// and moves nothing). A full turn without offset closes onto the object's
// own vertices.
void revolve_object(object_t *obj, int axis, float degrees, int segments, float offset);

// Command revolve <axis>: rotate_form_selected_objects_param with the
// revolve_degs, revolve_segments and revolve_offset settings. Refused,
// recording nothing, for an axis other than 0, 1 or 2, degrees not above 0,
// fewer than 1 segment or no selected objects; an object inside another selected one is revolved with
// it, once.
void rotate_form_selected_objects(int axis);
void rotate_form_selected_objects_param(int axis, float degrees, int segments, float offset);
