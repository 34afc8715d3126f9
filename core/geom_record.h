// Geometry records: an object's vertex and surface lists taken out of it, so
// that operations can swap, clone or hand over geometry between objects.
#pragma once

#include "core/list.h"
#include "core/types.h"

// One myalloc block. Once the lists are detached from their object the
// record owns them.
struct ZVGeom_t {
    object_t *source;    // the object the geometry came from, or null
    listitem *vertices;  // vertex_t
    listitem *surfaces;  // surface_t
    int numvert;
    int numsurf;
};

ZVGeom_t *new_geometry();

extern "C" {
// Releases the record's vertices, surfaces, their lists and the record.
void zv_geometry_free(ZVGeom_t *g);
// A record that only refers to obj's lists: they stay in obj.
ZVGeom_t *zv_object_get_geometry(object_t *obj);
// A record that takes obj's lists: obj is left empty.
ZVGeom_t *zv_object_remove_geometry(object_t *obj);
// obj takes g's lists and counts (overwriting its own: remove them first) and
// becomes the owner of every vertex and surface; g is left empty and is
// answered for the caller to release.
ZVGeom_t *zv_object_set_geometry(object_t *obj, ZVGeom_t *g);
void zv_object_swap_geometry(object_t *a, object_t *b);
// Deep copies: vertices in the same order, surfaces in reverse order, each
// corner pointing at the copy of its vertex. The copies still name obj as
// owner until a zv_object_set_geometry.
ZVGeom_t *zv_object_clone_geometry(object_t *obj);
// dst's geometry goes into the answered record, then dst takes src's; src is
// left empty.
ZVGeom_t *zv_object_transfer_geometry(object_t *dst, object_t *src);
// dst's geometry is released, then dst takes src's; src is left empty.
void zv_object_replace_geometry(object_t *dst, object_t *src);
void zv_object_delete_all_geometry(object_t *obj);
void zv_object_vertices_set_owner(object_t *obj);
void zv_object_surfaces_set_owner(object_t *obj);
}
