// Vertex and surface-corner records: constructors, copies and release.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/types.h"

vertex_t *new_vertex();
vertex_t *new_vertex_set(float x, float y, float z);
// Copies every field, owner, flags, index, bone and selection order included;
// the copy has a serial of its own.
vertex_t *vertex_clone(const vertex_t *v);
void vertex_set_point(vertex_t *v, const point3_t *p);
void vertex_set_bone(vertex_t *v, intptr_t bone);
intptr_t vertex_get_bone(const vertex_t *v);
void vertex_free(vertex_t *v);
// Deletes the vertex from its owner (object_delete_vertex); 0 without owner.
int vertex_delete(vertex_t *v);
void point_swap_yz(point3_t *p);

svertex_t *new_svertex(vertex_t *vertex, float u, float v);
svertex_t *svertex_clone(const svertex_t *sv);
void svertex_free(svertex_t *sv);

extern "C" {
// Releases every vertex of the list and the list.
void zv_vertexlist_free(listitem **list);
}
