// A new surface over the selected vertices, in the order they were selected:
// in their object when they share one, else as a new object of its own.
#pragma once

#include "core/list.h"
#include "core/selection_undo.h"
#include "core/types.h"

extern "C" {
// 1 when every vertex of the list has the same owner; an empty list says so
// on standard output and answers 1.
int zv_vertexlist_in_same_object(listitem *vertices);
}
// A new surface at the head of the owner's surface list, one corner per
// vertex in order, each with the texture coordinates the vertex has in the
// first surface of the object that uses it (else 0, 0); the object's
// normals are recomputed.
surface_t *create_surface_from_vertices(listitem *vertices);
// A new polygon object with clones of the vertices, in order, and one
// surface over them (texture coordinates 0), with its normals; in no tree.
object_t *create_surface_object_from_vertices(listitem *vertices);

// Command createsurface.
void selected_create_surface();
