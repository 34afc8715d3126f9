// Object records: constructors, names, accessors, the setters that act on a
// whole tree, and the adding and removing of vertices and surfaces.
#include "core/object.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/flat_hash.h"
#include "core/lights.h"
#include "core/list_sweep.h"
#include "core/memory.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "core/world.h"

// ---- constructors and names ----

object_t *new_object(int type)
{
    object_t *obj;
    // Lights are built by new_light; every other type gets a block from myalloc that is
    // value-initialised, so any field not set below starts at zero or null.
    if (type == OBJECT_LIGHT) {
        obj = new_light();
    } else {
        obj = static_cast<object_t *>(myalloc(sizeof(object_t)));
        if (obj)
            *obj = object_t{};
    }
    if (!obj)
        return nullptr;
    obj->self = obj;
    obj->objclass = &ZVCoreObjectClass;
    obj->name = nullptr;
    // Lights start named "light", other types get an empty string. If string_set_value throws, the
    // block is freed and the exception passes on before object_ids_register runs, so no half-built
    // object stays registered.
    try {
        string_set_value(&obj->name, type == OBJECT_LIGHT ? "light" : "");
    } catch (...) {
        myfree(obj);  // not yet registered: nothing else knows it
        throw;
    }
    obj->texture_repeat_x = obj->texture_repeat_y = 1.0f;
    obj->texture_offset_x = obj->texture_offset_y = 0.0f;
    obj->loc = {0.0f, 0.0f, 0.0f};
    // The indices with i % 4 == 0 are 0, 4 and 8, the diagonal of the nine-entry rotation, so rot
    // starts as the identity.
    for (int i = 0; i < 9; i++)
        obj->rot[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    obj->scale = {1.0f, 1.0f, 1.0f};
    obj->type = (int16_t)type;
    obj->flags = OBJECT_VISIBLE;
    // Each new object takes the preferred crease angle at the time it is made; changing the
    // preference later leaves existing objects alone.
    obj->crease = (float)prefs.default_crease_angle;
    // Registration comes last, after every field is set, so the registry never sees a partly
    // filled object.
    object_ids_register(obj);
    return obj;
}

object_t *new_group() { return new_object(OBJECT_GROUP); }

object_t *new_world() { return new_object(OBJECT_WORLD); }

void object_set_name(object_t *obj, const char *s) { string_set_value(&obj->name, s); }

void object_set_url(object_t *obj, const char *s) { string_set_value(&obj->url, s); }

void object_set_userdata(object_t *obj, const char *s) { string_set_value(&obj->data, s); }

char *zv_object_get_name(object_t *obj) { return obj->name; }

char *zv_object_get_data(object_t *obj) { return obj->data; }

char *zv_object_get_url(object_t *obj) { return obj->url; }

void object_copy_data(const object_t *src, object_t *dst)
{
    // A null on either side, or copying an object onto itself, leaves dst untouched.
    if (!src || !dst || src == dst)
        return;
    string_set_value(&dst->name, src->name);
    string_set_value(&dst->data, src->data);
    string_set_value(&dst->url, src->url);
    // Only these four bits are taken from src; every other bit of dst stays as it was. Scale,
    // type, vertex and surface lists, counts and kids of dst are never touched.
    const uint8_t copied = OBJECT_VISIBLE | OBJECT_SELECTED | OBJECT_LOCKED | OBJECT_CARRY;
    dst->flags = (uint8_t)((dst->flags & ~copied) | (src->flags & copied));
    dst->has_texture = src->has_texture;
    dst->texture = src->texture;
    dst->texture_repeat_x = src->texture_repeat_x;
    dst->texture_repeat_y = src->texture_repeat_y;
    dst->texture_offset_x = src->texture_offset_x;
    dst->texture_offset_y = src->texture_offset_y;
    dst->loc = src->loc;
    memcpy(dst->rot, src->rot, sizeof(dst->rot));
    dst->crease = src->crease;
    dst->subdivision_level = src->subdivision_level;
}

// ---- accessors ----

listitem *zv_object_get_vertexlist(object_t *obj) { return obj->vertices; }
listitem *zv_object_get_surfacelist(object_t *obj) { return obj->surfaces; }
int zv_object_get_num_vertices(object_t *obj) { return obj->numvert; }
int zv_object_get_num_surfaces(object_t *obj) { return obj->numsurf; }
int zv_object_get_num_children(object_t *obj) { return obj->numkids; }
int zv_object_get_type(object_t *obj) { return obj->type; }
object_t *zv_object_get_parent(object_t *obj) { return obj->parent; }
int zv_object_get_texture_index(object_t *obj) { return obj->texture; }
int zv_object_has_texture(object_t *obj) { return obj->has_texture; }
float zv_object_get_texture_repeat_x(object_t *obj) { return obj->texture_repeat_x; }
float zv_object_get_texture_repeat_y(object_t *obj) { return obj->texture_repeat_y; }
float zv_object_get_texture_offset_x(object_t *obj) { return obj->texture_offset_x; }
float zv_object_get_texture_offset_y(object_t *obj) { return obj->texture_offset_y; }
point3_t *zv_object_get_centre(object_t *obj) { return &obj->loc; }
void zv_object_set_centre(object_t *obj, const point3_t *p) { obj->loc = *p; }
float zv_object_get_crease_angle(object_t *obj) { return obj->crease; }
int zv_object_is_subdivided(object_t *obj) { return obj->subdivision ? 1 : 0; }
object_t *zv_object_get_subdivision(object_t *obj) { return obj->subdivision; }
int zv_object_get_subdivision_level(object_t *obj) { return obj->subdivision_level; }

void zv_object_get_contents(object_t *obj, int *numvert, int *numsurf, int *numkids,
                            listitem **vertices, listitem **surfaces, listitem **kids)
{
    *numvert = obj->numvert;
    *numsurf = obj->numsurf;
    *numkids = obj->numkids;
    *vertices = obj->vertices;
    *surfaces = obj->surfaces;
    *kids = obj->kids;
}

object_t *object_of_vertex(const vertex_t *v) { return v->owner; }
object_t *object_of_surface(const surface_t *s) { return s->owner; }
int zv_vertex_get_index(vertex_t *v) { return v->index; }

int zv_object_get_vertex_index(object_t *obj, vertex_t *v) { return list_index(obj->vertices, v); }

// Walks i cells from the head, so the cost grows with i. A negative i, or an i at or past the
// length, answers null. For example, with a three-item list, i = 2 gives the third item and i = 3
// gives null.
static void *item_at(listitem *list, int i)
{
    if (i < 0)
        return nullptr;
    for (; list && i > 0; list = list->next, i--) {
    }
    return list ? list->data : nullptr;
}

vertex_t *zv_object_get_vertex_at_index(object_t *obj, int i)
{
    return static_cast<vertex_t *>(item_at(obj->vertices, i));
}

vertex_t *object_get_vertex_at(object_t *obj, int i) { return zv_object_get_vertex_at_index(obj, i); }

surface_t *object_get_surface_at(object_t *obj, int i)
{
    return static_cast<surface_t *>(item_at(obj->surfaces, i));
}

object_t *object_get_kid_at(object_t *obj, int i) { return static_cast<object_t *>(item_at(obj->kids, i)); }

// ---- setters over a tree ----

void object_set_texture_repeat(object_t *obj, float x, float y)
{
    // The repeat is set on obj and on each preview copy down its subdivision chain, but not on its
    // kids.
    for (; obj; obj = obj->subdivision) {
        obj->texture_repeat_x = x;
        obj->texture_repeat_y = y;
    }
}

void object_set_texture_offset(object_t *obj, float x, float y)
{
    for (; obj; obj = obj->subdivision) {
        obj->texture_offset_x = x;
        obj->texture_offset_y = y;
    }
}

void zv_object_set_crease_angle(object_t *obj, float angle)
{
    if (!obj)
        return;
    // The angle goes to obj, to each kid's whole tree, and to the subdivision copy and that copy's
    // own chain. The recursion stops at a null object.
    obj->crease = angle;
    for (listitem *k = obj->kids; k; k = k->next)
        zv_object_set_crease_angle(static_cast<object_t *>(k->data), angle);
    zv_object_set_crease_angle(obj->subdivision, angle);
}

// Applies fn to every surface of obj and its descendants; answers the count.
template <class Fn>
static int for_tree_surfaces(object_t *obj, Fn fn)
{
    int n = 0;
    // n counts obj's own surfaces, and each kid's total is added after them. Subdivision copies
    // are never visited, so they keep their old surface settings.
    for (listitem *p = obj->surfaces; p; p = p->next, n++)
        fn(static_cast<surface_t *>(p->data));
    for (listitem *k = obj->kids; k; k = k->next)
        n += for_tree_surfaces(static_cast<object_t *>(k->data), fn);
    return n;
}

int object_set_surface_type(object_t *obj, int type)
{
    // Answers the number of surfaces the type was applied to, counted over obj and all its
    // descendants.
    return for_tree_surfaces(obj, [type](surface_t *s) { surface_set_type(s, type); });
}

int object_set_col_index(object_t *obj, int index)
{
    return for_tree_surfaces(obj, [index](surface_t *s) { surface_set_col(s, index); });
}

int object_set_surface_shading(object_t *obj, int on)
{
    return for_tree_surfaces(obj, [on](surface_t *s) { surface_set_shading(s, on); });
}

int object_set_twosided_faces(object_t *obj, int on)
{
    return for_tree_surfaces(obj, [on](surface_t *s) { surface_set_twosided(s, on); });
}

void object_reverse_normals(object_t *obj)
{
    for_tree_surfaces(obj, [](surface_t *s) { surface_reverse_normal(s); });
}

static void set_tree_flag(object_t *obj, uint8_t bit, int on)
{
    // Only kids are followed here, not subdivision copies.
    if (on)
        obj->flags |= bit;
    else
        obj->flags &= (uint8_t)~bit;
    for (listitem *k = obj->kids; k; k = k->next)
        set_tree_flag(static_cast<object_t *>(k->data), bit, on);
}

void object_set_visible(object_t *obj, int on)
{
    if (!obj)
        return;
    set_tree_flag(obj, OBJECT_VISIBLE, on);
    // Hiding raises the global objects_are_hidden flag, but showing never lowers it; only
    // reset_hide_lock clears it.
    if (!on)
        objects_are_hidden = 1;
}

void object_set_locked(object_t *obj, int on)
{
    if (!obj)
        return;
    set_tree_flag(obj, OBJECT_LOCKED, on);
    // Any nonzero on sets the bit, but only exactly 1 raises objects_are_locked.
    if (on == 1)
        objects_are_locked = 1;
}

void reset_hide_lock()
{
    // With no world, nothing is shown or unlocked, yet both global flags are still cleared.
    if (world) {
        object_set_visible(world, 1);
        object_set_locked(world, 0);
    }
    objects_are_hidden = 0;
    objects_are_locked = 0;
}

// ---- adding vertices ----

static const char NULL_POINT_MSG[] = "warning - attempt to add null point to object\n";
static const char NULL_SURFACE_MSG[] = "warning - attempt to add null surface to object\n";

// Appends through *tail, the last cell of *head (null: found once here).
static listitem *append_at_tail(listitem **head, listitem **tail, void *data)
{
    // When *tail is null and the list is not empty, the end is found by one walk. Later calls that
    // pass the same tail append in constant time, as long as the list is not changed in between by
    // anything else.
    if (!*tail && *head)
        *tail = list_end(*head);
    *tail = list_add_item_fast(head, *tail, data);
    return *tail;
}

// tail appends with list_add_item, head puts the item at the front, and kept_tail appends through
// a tail cell the caller keeps across calls.
enum class link_at { tail, head, kept_tail };

// Links a vertex or surface into one of obj's lists, makes obj its owner and
// keeps the count; a null item is refused with `null_msg`.
template <class Item>
static int link_item(object_t *obj, Item *item, listitem *object_t::*list, int object_t::*count,
                     const char *null_msg, link_at where, listitem **tail = nullptr)
{
    // A null item prints the message to stdout and answers 0; neither the list nor any kept order
    // is touched.
    if (!item) {
        fputs(null_msg, stdout);
        return 0;
    }
    // The list is recorded before it changes, so an active list_order_keeper can later restore the
    // order it had before this link.
    list_order_keeper::about_to_change(obj, list);
    switch (where) {
    case link_at::tail:
        list_add_item(&(obj->*list), item);
        break;
    case link_at::head:
        list_add_item_head(&(obj->*list), item);
        break;
    case link_at::kept_tail:
        append_at_tail(&(obj->*list), tail, item);
        break;
    }
    // The owner and the count are updated together with the link, so numvert and numsurf stay
    // equal to the lengths of their lists.
    item->owner = obj;
    (obj->*count)++;
    return 1;
}

int object_add_vertex(object_t *obj, vertex_t *v)
{
    return link_item(obj, v, &object_t::vertices, &object_t::numvert, NULL_POINT_MSG, link_at::tail);
}

int object_add_vertex_head(object_t *obj, vertex_t *v)
{
    return link_item(obj, v, &object_t::vertices, &object_t::numvert, NULL_POINT_MSG, link_at::head);
}

int object_add_vertex_tail(object_t *obj, vertex_t *v, listitem **tail)
{
    return link_item(obj, v, &object_t::vertices, &object_t::numvert, NULL_POINT_MSG, link_at::kept_tail,
                     tail);
}

// A null point is refused before any vertex is allocated, and null is answered.
vertex_t *object_add_new_vertex(object_t *obj, const point3_t *p)
{
    if (!p) {
        fputs(NULL_POINT_MSG, stdout);
        return nullptr;
    }
    vertex_t *v = new_vertex_set(p->x, p->y, p->z);
    object_add_vertex(obj, v);
    return v;
}

vertex_t *object_add_new_vertex_tail(object_t *obj, const point3_t *p, listitem **tail)
{
    if (!p) {
        fputs(NULL_POINT_MSG, stdout);
        return nullptr;
    }
    vertex_t *v = new_vertex_set(p->x, p->y, p->z);
    object_add_vertex_tail(obj, v, tail);
    return v;
}

vertex_t *object_add_new_vertex_head(object_t *obj, const point3_t *p)
{
    if (!p) {
        printf("warning object_add_new_vertex_head - attempt to add null point to object\n");
        return nullptr;
    }
    vertex_t *v = new_vertex_set(p->x, p->y, p->z);
    object_add_vertex_head(obj, v);
    return v;
}

// An existing vertex at the point is reused if object_find_vertex_point finds one; *created tells
// the caller which case happened (1 means a new vertex). New vertices go to the head of obj's
// list.
vertex_t *object_add_new_vertex_reuse_status(object_t *obj, const point3_t *p, int *created)
{
    if (!p) {
        fputs(NULL_POINT_MSG, stdout);
        return nullptr;
    }
    vertex_t *v = object_find_vertex_point(obj, p);
    if (created)
        *created = v ? 0 : 1;
    if (v)
        return v;
    v = new_vertex_set(p->x, p->y, p->z);
    object_add_vertex_head(obj, v);
    return v;
}

vertex_t *object_add_new_vertex_reuse(object_t *obj, const point3_t *p)
{
    return object_add_new_vertex_reuse_status(obj, p, nullptr);
}

vertex_t *object_add_new_vertex_reuse_status_map(object_t *obj, const point3_t *p, int *created,
                                                 vertex_map *map)
{
    if (!p) {
        fputs(NULL_POINT_MSG, stdout);
        return nullptr;
    }
    // The lookup goes through map instead of obj's list. A new vertex is added both to obj and to
    // map, so later finds through the same map see it.
    vertex_t *v = map->find(*p);
    if (created)
        *created = v ? 0 : 1;
    if (v)
        return v;
    v = new_vertex_set(p->x, p->y, p->z);
    object_add_vertex_head(obj, v);
    map->add_head(v);
    return v;
}

vertex_t *object_add_new_vertex_reuse_map(object_t *obj, const point3_t *p, vertex_map *map)
{
    return object_add_new_vertex_reuse_status_map(obj, p, nullptr, map);
}

void object_add_vertices(object_t *obj, listitem *list)
{
    // Each vertex is put at the head, so the added ones end up reversed in front of the old ones:
    // adding a, b, c gives c, b, a, then obj's earlier vertices. Nothing checks for duplicates.
    for (listitem *p = list; p; p = p->next)
        object_add_vertex_head(obj, static_cast<vertex_t *>(p->data));
}

// The set starts with obj's own vertices, so a vertex already in obj, or named twice in list, is
// linked only once. New ones are appended at the tail in list order through one kept tail. Null
// entries are skipped silently.
void object_add_vertices_unique(object_t *obj, listitem *list)
{
    std::unordered_set<const vertex_t *> present;
    for (listitem *p = obj->vertices; p; p = p->next)
        present.insert(static_cast<vertex_t *>(p->data));
    listitem *tail = nullptr;
    for (listitem *p = list; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        if (!v)
            continue;
        if (present.insert(v).second)
            object_add_vertex_tail(obj, v, &tail);
        // The owner is set even for a vertex that was already present.
        v->owner = obj;
    }
}

int zv_object_add_vertices_from_float_array(object_t *obj, const float *floats, int n)
{
    // Answers the index the first new vertex gets. Vertices go to the tail, so with 5 vertices and
    // n = 2 this is 5, and the new ones sit at 5 and 6. floats must hold 3 * n values.
    int first = obj->numvert;
    listitem *tail = nullptr;
    for (int i = 0; i < n; i++) {
        point3_t p = {floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]};
        object_add_new_vertex_tail(obj, &p, &tail);
    }
    return first;
}

// ---- adding surfaces ----

int object_add_surface(object_t *obj, surface_t *s)
{
    return link_item(obj, s, &object_t::surfaces, &object_t::numsurf, NULL_SURFACE_MSG, link_at::tail);
}

int object_add_surface_head(object_t *obj, surface_t *s)
{
    return link_item(obj, s, &object_t::surfaces, &object_t::numsurf, NULL_SURFACE_MSG, link_at::head);
}

int object_add_surface_tail(object_t *obj, surface_t *s, listitem **tail)
{
    return link_item(obj, s, &object_t::surfaces, &object_t::numsurf, NULL_SURFACE_MSG,
                     link_at::kept_tail, tail);
}

void object_add_surfaces(object_t *obj, listitem *list)
{
    // Like object_add_vertices, the surfaces end up at the front in reverse order.
    for (listitem *p = list; p; p = p->next)
        object_add_surface_head(obj, static_cast<surface_t *>(p->data));
}

surface_t *zv_object_add_triangle(object_t *obj, vertex_t *a, vertex_t *b, vertex_t *c)
{
    surface_t *s = new_surface();
    surface_add_tri_refs(s, a, b, c);
    // The triangle goes to the head, so it becomes obj's first surface.
    object_add_surface_head(obj, s);
    return s;
}

surface_t *zv_object_add_triangle_uv(object_t *obj, vertex_t *a, vertex_t *b, vertex_t *c,
                                     float ua, float va, float ub, float vb, float uc, float vc)
{
    surface_t *s = new_surface();
    // Each corner gets its own texture coordinates, in the order a, b, c.
    surface_add_vertex(s, a, ua, va);
    surface_add_vertex(s, b, ub, vb);
    surface_add_vertex(s, c, uc, vc);
    object_add_surface_head(obj, s);
    return s;
}

// ---- removing without releasing ----

// ---- keeping lists as they were before a change ----

namespace {
// The innermost keeper that is recording. Keepers nest through their outer field, and lists_unkept
// can pause recording by setting this to null.
list_order_keeper *active_keeper = nullptr;

size_t cells_of(listitem *list)
{
    size_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

// Makes obj's list hold `order` (with obj as owner of each item) and the
// count its length, taking the cells it lacks from *spare.
template <class Item>
void put_in_order(object_t *obj, listitem *object_t::*items, int object_t::*count, const std::vector<void *> &order,
                  listitem **spare)
{
    // Existing cells are reused in place and only their data is rewritten. Missing cells come from
    // *spare, which restore fills beforehand, and surplus cells are freed. For example, a list now
    // 2 cells long with an order of 4 reuses 2 cells and takes 2 from spare.
    listitem **link = &(obj->*items);
    for (void *data : order) {
        if (!*link) {
            *link = *spare;
            *spare = (*spare)->next;
            (*link)->next = nullptr;
        }
        (*link)->data = data;
        // Each item gets obj back as its owner.
        static_cast<Item *>(data)->owner = obj;
        link = &(*link)->next;
    }
    // Whatever follows the last kept item is cut off and freed, which handles a list that grew
    // while it was recorded.
    listitem *rest = *link;
    *link = nullptr;
    list_free(&rest);
    obj->*count = (int)order.size();
}
}  // namespace

// A new keeper becomes the active one and remembers the keeper it shadows.
list_order_keeper::list_order_keeper() : outer(active_keeper) { active_keeper = this; }

list_order_keeper::~list_order_keeper()
{
    // A keeper is popped only if it is still the active one; restore may already have popped it.
    if (active_keeper == this)
        active_keeper = outer;
}

void list_order_keeper::about_to_change(object_t *obj, listitem *object_t::*items)
{
    list_order_keeper *k = active_keeper;
    // With no active keeper, or a null object, nothing is recorded.
    if (!k || !obj)
        return;
    bool added = false;
    // place holds the position in kept plus one, so 0 means this list of obj is not kept yet. Only
    // the first change to each list is recorded, which is the order to go back to.
    kept_places *at = k->places.insert(pointer_key{obj}, kept_places{0, 0}, &added);
    size_t &place = items == &object_t::vertices ? at->vertices : at->surfaces;
    if (place)
        return;
    // The copy is made whole before it is kept: out of memory, nothing is
    // kept and nothing has changed yet.
    // Sized once from the count: growing by doubling would copy the list
    // and take fresh pages again at each step.
    std::vector<void *> order;
    const int count = items == &object_t::vertices ? obj->numvert : obj->numsurf;
    if (count > 0)
        order.reserve((size_t)count);
    for (listitem *p = obj->*items; p; p = p->next)
        order.push_back(p->data);
    k->kept.push_back(kept_list{obj, items, std::move(order)});
    // The first kept list gets place 1, the second gets 2, and so on, so place is never 0 once a
    // list is kept.
    place = k->kept.size();
}

// Pauses recording for this scope; the destructor brings back whatever keeper was active before.
lists_unkept::lists_unkept() : paused(active_keeper) { active_keeper = nullptr; }

lists_unkept::~lists_unkept() { active_keeper = paused; }

bool list_order_keeper::restore()
{
    // The keeper stops recording first, so the rewriting below is not recorded by itself.
    if (active_keeper == this)
        active_keeper = outer;
    // Every cell the lists lack is had first: out of memory, no list has
    // changed.
    listitem *spare = nullptr;
    try {
        // Counts how many cells each list lacks compared with its kept order, and allocates all of
        // them before any list is touched. If allocation fails, the spares are freed and false is
        // answered with every list unchanged.
        for (const kept_list &l : kept)
            for (size_t n = cells_of(l.obj->*l.items); n < l.order.size(); n++)
                list_add_item_head(&spare, nullptr);
    } catch (...) {
        list_free(&spare);
        return false;
    }
    // From here nothing allocates: each list gets back its kept order, owners and count.
    for (const kept_list &l : kept) {
        if (l.items == &object_t::vertices)
            put_in_order<vertex_t>(l.obj, l.items, &object_t::numvert, l.order, &spare);
        else
            put_in_order<surface_t>(l.obj, l.items, &object_t::numsurf, l.order, &spare);
    }
    list_free(&spare);
    return true;
}

int object_remove_vertex(object_t *obj, vertex_t *v)
{
    // The list is recorded before removal. The vertex keeps its owner, which vertexlist_put_back
    // relies on. A vertex not in obj's list answers 0.
    list_order_keeper::about_to_change(obj, &object_t::vertices);
    if (!list_remove_item(&obj->vertices, v))
        return 0;
    obj->numvert--;
    return 1;
}

int object_remove_surface(object_t *obj, surface_t *s)
{
    list_order_keeper::about_to_change(obj, &object_t::surfaces);
    if (!list_remove_item(&obj->surfaces, s))
        return 0;
    obj->numsurf--;
    return 1;
}

// The items of a list carry their going bit while lists are swept of them:
// a sweep tests a flag of each item it passes, where a set of the items'
// addresses would be probed at random. No item carries the bit otherwise
// (flag words from files and plug-ins never set it). A sweep takes the bit
// off each item as it unlinks it; only when the sweeps did not meet every
// item once (one named twice, or not in its owner's list) does a last walk
// of the list take the bits off the rest.
template <class Item, uint8_t Bit> struct going_marks {
    // marked counts the non-null items given the bit, and unlinked counts those the sweeps took
    // out. When the two are equal, every bit has already been cleared.
    listitem *list;
    long marked = 0, unlinked = 0;
    // Marks every item of the list, calling `seen` with each.
    template <class Seen>
    going_marks(listitem *l, Seen seen) : list(l)
    {
        list_lookahead lookahead(list);
        try {
            for (listitem *p = list; p; p = p->next, lookahead.step())
                if (Item *item = static_cast<Item *>(p->data)) {
                    // The same item named twice in the list is marked twice, and counts twice in
                    // marked.
                    item->flags = (uint8_t)(item->flags | Bit);
                    marked++;
                    seen(item);
                }
        } catch (...) {
            // `seen` ran out of memory: no item keeps its bit.
            for (listitem *p = list; p; p = p->next)
                if (Item *item = static_cast<Item *>(p->data))
                    item->flags = (uint8_t)(item->flags & ~Bit);
            throw;
        }
    }
    // Marks the items without looking at them.
    explicit going_marks(listitem *l) : going_marks(l, [](Item *) {}) {}
    ~going_marks()
    {
        // For example, a list naming v twice gives marked = 2, but a sweep unlinks v once, so
        // unlinked = 1 and the walk below clears the remaining bits.
        if (unlinked == marked)
            return;
        for (listitem *p = list; p; p = p->next)
            if (Item *item = static_cast<Item *>(p->data))
                item->flags = (uint8_t)(item->flags & ~Bit);
    }
    // Unlinks the going items from one list, stopping once `expected` of
    // them went (when not negative); answers how many went.
    int sweep(listitem **head, long expected = -1)
    {
        // The test clears an item's bit as it unlinks it, so an item is taken at most once, and
        // the destructor usually has nothing left to clear.
        int n = list_sweep(
            head,
            [](void *data) {
                Item *item = static_cast<Item *>(data);
                if (!item || !(item->flags & Bit))
                    return false;
                item->flags = (uint8_t)(item->flags & ~Bit);
                return true;
            },
            expected);
        unlinked += n;
        return n;
    }
};
using going_vertices = going_marks<vertex_t, VERTEX_GOING>;
using going_surfaces = going_marks<surface_t, SURF_GOING>;

int zv_object_remove_vertexlist(object_t *obj, listitem *list)
{
    // Only items linked in obj's list are removed. Items owned by other objects are marked, then
    // lose their bits in gone's destructor. The removed ones keep obj as their owner.
    list_order_keeper::about_to_change(obj, &object_t::vertices);
    going_vertices gone(list);
    int n = gone.sweep(&obj->vertices);
    obj->numvert -= n;
    return n;
}

int object_remove_surfacelist(object_t *obj, listitem *list)
{
    list_order_keeper::about_to_change(obj, &object_t::surfaces);
    going_surfaces gone(list);
    int n = gone.sweep(&obj->surfaces);
    obj->numsurf -= n;
    return n;
}

// Removes the items of `list` from the lists of their owners: one sweep per
// owner, so taking many items out of one big object stays linear. The
// owners are counted as the items are marked; a sweep stops once its
// owner's items all went, so items taken from the head of a long list
// leave the rest of it unwalked.
template <class Item, uint8_t Bit>
static void remove_from_owners(listitem *list, listitem *object_t::*items, int object_t::*count)
{
    // owners keeps each owner once, in first-seen order, with its item count. place maps an owner
    // to its slot, and last skips the hash lookup while consecutive items share an owner. For
    // example, items a and b of obj1 and c of obj2 give [(obj1, 2), (obj2, 1)].
    std::vector<std::pair<object_t *, long>> owners;
    std::unordered_map<object_t *, size_t> place;
    object_t *last = nullptr;
    size_t last_place = 0;
    going_marks<Item, Bit> gone(list, [&](Item *item) {
        object_t *owner = item->owner;
        // Items with no owner are marked but counted for no one. No sweep takes them, so the
        // destructor clears their bits.
        if (!owner)
            return;
        if (owner != last) {
            auto found = place.emplace(owner, owners.size());
            if (found.second)
                owners.emplace_back(owner, 0);
            last = owner;
            last_place = found.first->second;
        }
        owners[last_place].second++;
    });
    // Every owner's list is recorded before any sweep changes one. Each sweep then stops after its
    // owner's count of items, and that number is taken off the owner's count.
    for (const auto &owner : owners)
        list_order_keeper::about_to_change(owner.first, items);
    // An item named twice counts twice but goes once: its owner's sweep
    // then runs to the end of the list.
    for (const auto &owner : owners)
        owner.first->*count -= gone.sweep(&(owner.first->*items), owner.second);
}

void surfacelist_remove(listitem *list)
{
    remove_from_owners<surface_t, SURF_GOING>(list, &object_t::surfaces, &object_t::numsurf);
}

void vertexlist_remove(listitem *list)
{
    remove_from_owners<vertex_t, VERTEX_GOING>(list, &object_t::vertices, &object_t::numvert);
}

// Puts each item back at the head of its recorded owner's list.
template <class Item>
static void put_back_to_owners(listitem *list, listitem *object_t::*items, int object_t::*count,
                               const char *orphan_msg)
{
    // Each item goes to the head of its owner's list, so putting back a, b of one owner gives b, a
    // in front of the items already there.
    list_lookahead lookahead(list);
    for (listitem *p = list; p; p = p->next, lookahead.step()) {
        Item *item = static_cast<Item *>(p->data);
        // An item with no owner is reported on stdout and left out; the rest still go back.
        if (!item->owner) {
            fputs(orphan_msg, stdout);
            continue;
        }
        list_add_item_head(&(item->owner->*items), item);
        (item->owner->*count)++;
    }
}

void surfacelist_put_back(listitem *list)
{
    put_back_to_owners<surface_t>(list, &object_t::surfaces, &object_t::numsurf,
                                  "surfacelist_put_back - surface has null parent object -can't put back\n");
}

void vertexlist_put_back(listitem *list)
{
    put_back_to_owners<vertex_t>(list, &object_t::vertices, &object_t::numvert,
                                 "vertexlist_put_back - vertex has null parent object -can't put back\n");
}
