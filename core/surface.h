// Surfaces: the record, its corners, its attribute bits and the public flag
// word, and operations on lists of surfaces.
#pragma once

#include "core/list.h"
#include "core/types.h"

class vertex_map;
class moved_vertices;

// The most corners a surface holds: its corner count is 16 bits.
constexpr int SURFACE_MAX_CORNERS = 65535;

surface_t *new_surface();
// The serial of the latest surface made (0 before the first): a surface made
// after this moment has a greater one.
uint64_t surface_latest_serial();
// Releases the corners, the corner list and the record; the vertices stay.
void surface_free(surface_t *s);
// Removes the surface from its owner and releases it.
void delete_surface(surface_t *s);
// Material, normal, type, shaded, two-sided, selected and mark bits and the
// source pointer; not the corners, owner, centre or index.
void surface_copy_properties(const surface_t *src, surface_t *dst);
surface_t *surface_clone(const surface_t *s);

// A copy of s moved by offset, whose corners use vertices of obj: a vertex of
// obj lying exactly on a moved corner is reused, else a clone of the corner's
// vertex is appended to obj (and, for the tracking form, to *created).
// head != 0 prepends the corners, reversing the winding. The surface is not
// added to obj.
surface_t *surface_clone_translate(surface_t *s, object_t *obj, const point3_t *offset, int head);
surface_t *surface_clone_translate_track(surface_t *s, object_t *obj, const point3_t *offset,
                                         int head, listitem **created);
// The same with the lookup done in `map`, built by the caller over obj's
// vertices for one operation; new vertices are added to the map. A caller
// cloning many surfaces also passes the last cells of obj's vertex list and
// of *created (start them at null: they are found once, then kept), so
// that no append walks a list; the lists must change only through these
// calls meanwhile.
surface_t *surface_clone_translate_map(surface_t *s, object_t *obj, const point3_t *offset,
                                       int head, vertex_map *map,
                                       listitem **vertex_tail = nullptr);
// `moved`, when given, keeps what each corner's vertex moved to, for the
// next surfaces cloned with the same offset (see moved_vertices).
surface_t *surface_clone_translate_track_map(surface_t *s, object_t *obj, const point3_t *offset,
                                             int head, listitem **created, vertex_map *map,
                                             listitem **vertex_tail = nullptr,
                                             listitem **created_tail = nullptr,
                                             moved_vertices *moved = nullptr);

void surface_translate_vertices(surface_t *s, const point3_t *offset);
void surface_reverse_normal(surface_t *s);
void surface_change_vertex_order(surface_t *s);
void surface_change_vertex_order2(surface_t *s);
// Rotates the corners of every surface of obj; 1 if any surface is a line.
int object_surface_change_vertex_order(object_t *obj);

// Corners. numvert is 16-bit: a surface refuses a corner beyond 65,535 (the
// adders then answer 0 or null and the caller keeps the corner).
int surface_add_svertex(surface_t *s, svertex_t *sv);
int surface_add_svertex_head(surface_t *s, svertex_t *sv);
svertex_t *surface_add_vertex(surface_t *s, vertex_t *vertex, float u, float v);
svertex_t *surface_add_vertex_head(surface_t *s, vertex_t *vertex, float u, float v);
void surface_add_tri_refs(surface_t *s, vertex_t *a, vertex_t *b, vertex_t *c);
void surface_add_quad_refs(surface_t *s, vertex_t *a, vertex_t *b, vertex_t *c, vertex_t *d);
int surface_delete_svertex(surface_t *s, svertex_t *sv);
int surface_remove_svertex(surface_t *s, svertex_t *sv);
int surface_remove_vertex(surface_t *s, vertex_t *v);
int surface_replace_vertex_all(surface_t *s, vertex_t *old_vertex, vertex_t *new_vertex);
listitem *surface_remove_svertexlist(surface_t *s);

// Queries on one surface.
int surface_contains_vertex(const surface_t *s, const vertex_t *v);
int point_in_surface(const vertex_t *v, const surface_t *s);
int surface_contains_vertex_pair(const surface_t *s, const vertex_t *a, const vertex_t *b);
int surface_vertex_index(const surface_t *s, const vertex_t *v);
svertex_t *surface_get_svertex(const surface_t *s, const vertex_t *v);
svertex_t *surface_get_svertex_at(const surface_t *s, int i);
vertex_t *surface_get_vertex(const surface_t *s, int i);

// Attributes (stored flag byte).
void surface_set_type(surface_t *s, int type);
int surface_get_type(const surface_t *s);
void surface_set_shading(surface_t *s, int on);
int surface_get_shading(const surface_t *s);
void surface_set_twosided(surface_t *s, int on);
int surface_get_twosided(const surface_t *s);
void surface_set_col(surface_t *s, int index);
// Material of a packed 0xRRGGBB colour, appended to the palette if new.
void surface_set_rgb_long(surface_t *s, int rgb);
void surface_print(const surface_t *s);
// Debug printer: "surface %p numvert %d", then a line per corner with its
// vertex and the vertex's position.
void print_surface(const surface_t *s);

// Surfaces that use a vertex; new lists the caller frees with list_free.
listitem *surfaces_of_vertex(vertex_t *v);
listitem *object_get_surfaces_of_vertex(object_t *obj, vertex_t *v);
listitem *surfaces_of_object_vertex(object_t *obj, vertex_t *v);

// Prepends obj's marked vertices to *list in list order, then its children's.
void object_get_marked_vertices(object_t *obj, listitem **list);
// Removes the surfaces from their owners, releases them, then deletes every
// vertex of theirs that no surface uses any more. The list is not released.
void surfacelist_delete_with_vertices(listitem *list);
// Releases every surface of obj and its children; answers how many.
int object_delete_surfaces(object_t *obj);

extern "C" {
listitem *zv_surface_clone_svlist(surface_t *s);
void zv_svlist_free(listitem **list);
listitem *zv_surface_replace_svlist(surface_t *s, listitem *list);
listitem *zv_surface_remove_svlist(surface_t *s);

// The public flag word: type in the low four bits, 0x10 shaded, 0x20 two-sided.
int zv_surface_get_flags(surface_t *s);
void zv_surface_set_flags(surface_t *s, int flags);
int zv_surface_get_col(surface_t *s);
point3_t *zv_surface_get_normal(surface_t *s);
void zv_surface_set_normal(surface_t *s, const point3_t *p);

int zv_vertex_is_used_by_surface(vertex_t *v);

listitem *zv_surfacelist_get_surfaces_with_col(listitem *list, int col);
// Data values are the material indices themselves, each once.
listitem *zv_surfacelist_get_cols_used(listitem *list);
listitem *zv_surfacelist_get_objects(listitem *list);
listitem *zv_surfacelist_get_vertices(listitem *list);
int zv_surfacelist_set_indexes(listitem *list);
void zv_surfacelist_free(listitem **list);
}
