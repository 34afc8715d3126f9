// The surfaces of a sweep: a ring of surfaces copied over a new ring of
// vertices, and the link surfaces joining two rings (revolve).
#pragma once

#include "core/list.h"
#include "core/types.h"

// Per surface (answered in reverse order), a new surface with its properties
// whose corners use the vertices of new_vertices at the places the corners'
// vertices have in `vertices`; texture coordinates 0.
listitem *copy_surfacelist(listitem *surfaces, listitem *vertices, listitem *new_vertices);
// Per edge of each surface (a line has no closing edge), a link from the
// ring over `vertices` to the ring at the same places of new_vertices:
// corners B, B', A', A, leaving out B' when it lies exactly on B and A when
// it lies exactly on A' (a quad, or a triangle at a point on the axis);
// new-surface defaults with the surface's material, texture coordinates 0.
// Answered newest first.
listitem *create_link_surfaces(listitem *surfaces, listitem *vertices, listitem *new_vertices);
