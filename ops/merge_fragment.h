// Combining and splitting whole objects: merging the selected objects into
// one, fragmenting or exploding them into one object per surface, and
// cutting the selected surfaces away into new objects. Each is one
// whole-model undo step, taken only once the command has checked that it
// can do its work.
#pragma once

#include "core/list.h"
#include "core/types.h"

// Moves every vertex and surface of the source tree to the head of the
// target's lists (positions unchanged) and deletes the source tree.
void object_merge_into(object_t *source, object_t *target);
// One new top-level polygon object per surface of the tree, each with clones
// of the surface's vertices moved by distance along the surface's stored
// normal, then deletes the tree; answers the new objects.
listitem *object_fragment(object_t *obj, float distance);

// Commands object_merge, object_fragment, object_explode <distance> and
// surface_create_object. Merge, fragment and explode refuse a selection that
// holds a light at any depth.
void selected_object_merge();
void selected_object_fragment();
// A distance that is not finite is refused.
void selected_object_explode(float distance);
void selected_surfaces_create_object();
