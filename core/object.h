// Objects of the world tree: constructors, accessors, adding and removing
// geometry, recursive deletion with clean-up, cloning, centres, tree-wide
// attribute setters, lookups, unique names and the debug printers.
#pragma once

#include <vector>

#include "core/flat_hash.h"
#include "core/hierarchy.h"
#include "core/list.h"
#include "core/types.h"

class vertex_map;

// ---- constructors and names ----

// Type 2 makes a light (named "light"); other types a plain record with the
// empty name. Every object gets a fresh serial id.
object_t *new_object(int type);
object_t *new_group();
object_t *new_world();

// Each frees the old string and stores a copy (null for null).
void object_set_name(object_t *obj, const char *s);
void object_set_url(object_t *obj, const char *s);
void object_set_userdata(object_t *obj, const char *s);
// Name, data and url (copies), the visible, selected, locked and carry bits,
// texture settings, loc, rot, crease and subdivision level.
void object_copy_data(const object_t *src, object_t *dst);

object_t *object_of_vertex(const vertex_t *v);
object_t *object_of_surface(const surface_t *s);
vertex_t *object_get_vertex_at(object_t *obj, int i);
surface_t *object_get_surface_at(object_t *obj, int i);
object_t *object_get_kid_at(object_t *obj, int i);

// ---- setters over a tree ----

// On obj and its subdivision copy (not its children).
void object_set_texture_repeat(object_t *obj, float x, float y);
void object_set_texture_offset(object_t *obj, float x, float y);
// Each answers how many surfaces of the tree it changed.
int object_set_surface_type(object_t *obj, int type);
int object_set_col_index(object_t *obj, int index);
int object_set_surface_shading(object_t *obj, int on);
int object_set_twosided_faces(object_t *obj, int on);
void object_reverse_normals(object_t *obj);
void object_set_visible(object_t *obj, int on);
void object_set_locked(object_t *obj, int on);
void reset_hide_lock();

// ---- adding geometry ----

// Each answers 1, or 0 with a message for a null vertex or surface.
int object_add_vertex(object_t *obj, vertex_t *v);
int object_add_vertex_head(object_t *obj, vertex_t *v);
vertex_t *object_add_new_vertex(object_t *obj, const point3_t *p);
vertex_t *object_add_new_vertex_head(object_t *obj, const point3_t *p);
// The first vertex of obj exactly at p, else a new one put at the head.
vertex_t *object_add_new_vertex_reuse(object_t *obj, const point3_t *p);
vertex_t *object_add_new_vertex_reuse_status(object_t *obj, const point3_t *p, int *created);
// The same, looked up in `map`, which the caller built over obj's vertices for
// one operation; a new vertex is added to the map.
vertex_t *object_add_new_vertex_reuse_map(object_t *obj, const point3_t *p, vertex_map *map);
vertex_t *object_add_new_vertex_reuse_status_map(object_t *obj, const point3_t *p, int *created,
                                                 vertex_map *map);
// Appends through *tail, the last cell of obj's vertex list (start it at
// null: it is found once, then kept), so bulk builders never walk the list.
// The list must change only through these calls meanwhile.
int object_add_vertex_tail(object_t *obj, vertex_t *v, listitem **tail);
vertex_t *object_add_new_vertex_tail(object_t *obj, const point3_t *p, listitem **tail);
// Prepends the vertices in list order (they end up reversed at the head).
void object_add_vertices(object_t *obj, listitem *list);
// Appends the vertices not yet in obj; every vertex of the list gets obj as owner.
void object_add_vertices_unique(object_t *obj, listitem *list);

int object_add_surface(object_t *obj, surface_t *s);
int object_add_surface_head(object_t *obj, surface_t *s);
// Appends through *tail, as object_add_vertex_tail.
int object_add_surface_tail(object_t *obj, surface_t *s, listitem **tail);
// Prepends each surface of the list in order.
void object_add_surfaces(object_t *obj, listitem *list);

// ---- removing without releasing ----

int object_remove_vertex(object_t *obj, vertex_t *v);
int object_remove_surface(object_t *obj, surface_t *s);
int object_remove_surfacelist(object_t *obj, listitem *list);
// Each item is removed from its own owner; the owner field is kept so that
// the put-back functions can return it.
void surfacelist_remove(listitem *list);
void vertexlist_remove(listitem *list);
// Each item goes to the head of its recorded owner's list.
void surfacelist_put_back(listitem *list);
void vertexlist_put_back(listitem *list);

// The vertex and surface lists of objects that change while a keeper is
// active, each kept as it was before its first change, so that a change that
// fails halfway can be given back with every list as it was. Keepers nest;
// only the innermost one keeps. Taking a copy of a list costs a walk of it,
// once per list and keeper.
class list_order_keeper {
public:
    list_order_keeper();
    ~list_order_keeper();
    list_order_keeper(const list_order_keeper &) = delete;
    list_order_keeper &operator=(const list_order_keeper &) = delete;

    // Stops keeping and puts each kept list back as it was (its items owned
    // by its object again). An item that was added since is out of the
    // model, and is freed by whoever made it; one that was removed is back,
    // so nothing kept may have been freed. The cells every list needs are
    // had before any list changes: answers false, with every list as the
    // change left them, when they could not be.
    bool restore();
    // Called before an item joins or leaves one of obj's lists.
    static void about_to_change(object_t *obj, listitem *object_t::*items);

private:
    struct kept_list {
        object_t *obj;
        listitem *object_t::*items;
        std::vector<void *> order;
    };
    // Where each object's lists are in `kept` (index + 1; 0: not kept), so
    // that an edit over many objects finds each in constant time.
    struct kept_places {
        size_t vertices, surfaces;
    };
    std::vector<kept_list> kept;
    flat_hash<pointer_key, kept_places> places;
    list_order_keeper *outer;
};

// While one is alive no keeper keeps anything: for a change that gives the
// model back by other means (a copy of it), and may free the objects whose
// lists it changes.
class lists_unkept {
public:
    lists_unkept();
    ~lists_unkept();
    lists_unkept(const lists_unkept &) = delete;
    lists_unkept &operator=(const lists_unkept &) = delete;

private:
    list_order_keeper *paused;
};

// ---- deleting ----

// Removes and releases v and every corner that uses it; a surface left
// without corners goes too. Answers 0 when obj itself was deleted because it
// was left empty, else 1.
int object_delete_vertex(object_t *obj, vertex_t *v);
// object_delete_vertex for every vertex of the list, in one pass.
int object_delete_vertices(object_t *obj, listitem *list);
int object_delete_surface(object_t *obj, surface_t *s);
// Releases the vertices of s's corners that no other surface of obj uses.
void object_delete_surface_points(object_t *obj, surface_t *s);
void object_delete_surface_and_points(object_t *obj, surface_t *s);

// Recursive deletion. With clean-up, a parent other than the world left with
// no children and no vertices is deleted too, and so on upwards.
void object_delete_actual(object_t *obj, int cleanup);
void object_delete(object_t *obj);
void object_delete_nocleanup(object_t *obj);
void object_free(object_t *obj);
// Deletes every object of the list without clean-up and frees the list; an
// object already gone (a child of an earlier one, a repeat) is skipped.
void objectlist_free(listitem **list);
// Deletes every object of the list with clean-up; the list stays. Objects
// already gone are skipped.
void objectlist_delete(listitem *list);

// ---- finding ----

// 1 for the world and for live objects whose parent chain reaches it.
int object_exists(const object_t *obj);
object_t *object_top_ancestor(object_t *obj);
int object_contains_vertex(object_t *obj, const vertex_t *v);
// Position of the first vertex exactly at p, -1 if none.
int find_point_pos(listitem *vertexlist, const point3_t *p);
int object_point_index(object_t *obj, const point3_t *p);
vertex_t *object_find_vertex_point(object_t *obj, const point3_t *p);
// The same through a map built over the list for one operation. The position
// answers read the found vertex's index field, so the caller numbers the list
// (vertexlist_set_index) after its last change.
int find_point_pos_map(const vertex_map *map, const point3_t *p);
vertex_t *object_find_vertex_point_map(const vertex_map *map, const point3_t *p);
// The first object named `name`, depth first from root (null root: the world).
object_t *find_named_object(const char *name, object_t *root);

void object_replace_surfaceref(object_t *obj, vertex_t *old_vertex, vertex_t *new_vertex);
// The material all surfaces share, -1 when two differ (or there are none).
int object_surfaces_find_same_material(object_t *obj);
int vertexlist_set_index(listitem *list);

// The Euclidean distance.
float points_dist(const point3_t *a, const point3_t *b);
vertex_t *find_nearest_vertex(object_t *obj, const point3_t *p, float *dist);
point3_t *point_find_nearest(const point3_t *p, listitem *list);
point3_t *find_closest(const point3_t *v, listitem *list, const point3_t *exclude);

// ---- cloning and centres ----

object_t *object_clone(object_t *obj);
void object_calculate_centre(object_t *obj);
void object_calculate_centre_recurse(object_t *obj);
void object_calculate_mincentre(object_t *obj);

// ---- debug printers ----

void list_objects();
void print_objects(object_t *obj, int depth);
void object_validate(object_t *obj, int depth);

extern "C" {
char *zv_object_get_name(object_t *obj);
char *zv_object_get_data(object_t *obj);
char *zv_object_get_url(object_t *obj);

listitem *zv_object_get_vertexlist(object_t *obj);
listitem *zv_object_get_surfacelist(object_t *obj);
int zv_object_get_num_vertices(object_t *obj);
int zv_object_get_num_surfaces(object_t *obj);
int zv_object_get_num_children(object_t *obj);
int zv_object_get_type(object_t *obj);
object_t *zv_object_get_parent(object_t *obj);
int zv_object_get_texture_index(object_t *obj);
int zv_object_has_texture(object_t *obj);
float zv_object_get_texture_repeat_x(object_t *obj);
float zv_object_get_texture_repeat_y(object_t *obj);
float zv_object_get_texture_offset_x(object_t *obj);
float zv_object_get_texture_offset_y(object_t *obj);
point3_t *zv_object_get_centre(object_t *obj);
void zv_object_set_centre(object_t *obj, const point3_t *p);
float zv_object_get_crease_angle(object_t *obj);
void zv_object_set_crease_angle(object_t *obj, float angle);
int zv_object_is_subdivided(object_t *obj);
object_t *zv_object_get_subdivision(object_t *obj);
int zv_object_get_subdivision_level(object_t *obj);
void zv_object_get_contents(object_t *obj, int *numvert, int *numsurf, int *numkids,
                            listitem **vertices, listitem **surfaces, listitem **kids);

int zv_vertex_get_index(vertex_t *v);
int zv_object_get_vertex_index(object_t *obj, vertex_t *v);
vertex_t *zv_object_get_vertex_at_index(object_t *obj, int i);
int zv_object_vertexlist_set_indexes(object_t *obj);

// Appends n vertices from n x, y, z triples; answers the old vertex count.
int zv_object_add_vertices_from_float_array(object_t *obj, const float *floats, int n);
// A new triangle prepended to obj's surfaces.
surface_t *zv_object_add_triangle(object_t *obj, vertex_t *a, vertex_t *b, vertex_t *c);
surface_t *zv_object_add_triangle_uv(object_t *obj, vertex_t *a, vertex_t *b, vertex_t *c,
                                     float ua, float va, float ub, float vb, float uc, float vc);

// Answers how many vertices were removed (not released).
int zv_object_remove_vertexlist(object_t *obj, listitem *list);
// Removes and releases every surface of the list; answers how many.
int zv_object_delete_surfaces(object_t *obj, listitem *list);

// Static buffers that the next call overwrites.
char *zv_world_get_unique_object_name(const char *prefix, int n);
char *zv_list_get_unique_object_name(const char *name, int n, listitem *list);
}
