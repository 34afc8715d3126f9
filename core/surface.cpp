// Surfaces: the record and its corners, the stored flag byte and the public
// flag word, and operations on lists of surfaces.
#include "core/surface.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/list_sweep.h"
#include "core/material.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "core/world.h"

static bool surface_is_full(const surface_t *s)
{
    if (s->numvert < SURFACE_MAX_CORNERS)
        return false;
    // The message is printed and true is answered without touching the ring, so numvert, a 16-bit
    // count, never wraps from 65535 to 0.
    printf("surface %p already has %d corners - corner not added\n", static_cast<const void *>(s),
           SURFACE_MAX_CORNERS);
    return true;
}

// Appends a corner behind the known last cell of the ring (null: empty ring).
static void append_corner(surface_t *s, svertex_t *sv, listitem **tail)
{
    *tail = list_add_item_fast(&s->corners, *tail, sv);
    // numvert is kept by hand beside the list: every path that links or unlinks a corner cell also
    // adjusts it.
    s->numvert++;
}

// One counter is shared by every surface. It is incremented before it is assigned, so the first
// surface gets 1 and 0 means none has been made yet.
static uint64_t last_surface_serial = 0;

surface_t *new_surface()
{
    surface_t *s = static_cast<surface_t *>(myalloc(sizeof(surface_t)));
    s->corners = nullptr;
    s->numvert = 0;
    // Defaults: material 1, type bits 0, and only the two-sided bit set.
    s->material = 1;
    s->normal = point3_t{0, 0, 0};
    s->flags = SURF_TWOSIDED;
    s->owner = nullptr;
    s->centre = point3_t{0, 0, 0};
    s->index = 0;
    s->source = nullptr;
    // For example, after three surfaces the latest serial is 3, and the next surface made gets 4.
    s->serial = ++last_surface_serial;
    return s;
}

uint64_t surface_latest_serial() { return last_surface_serial; }

void surface_free(surface_t *s)
{
    if (!s)
        return;
    // The corner records are released; the vertices they point at stay in their object.
    zv_svlist_free(&s->corners);
    myfree(s);
}

void delete_surface(surface_t *s)
{
    // The surface is unlinked from its owner first, so the owner's list never holds a released
    // record.
    if (s->owner)
        object_remove_surface(s->owner, s);
    surface_free(s);
}

void surface_copy_properties(const surface_t *src, surface_t *dst)
{
    dst->material = src->material;
    dst->normal = src->normal;
    // Only the listed bits are copied and all others are cleared. dst's two-sided default from
    // new_surface is overwritten, so dst is two-sided only if src is.
    dst->flags = src->flags & (SURF_TYPE_MASK | SURF_SHADED | SURF_TWOSIDED | SURF_SELECTED | SURF_MARK);
    dst->source = src->source;
}

surface_t *surface_clone(const surface_t *s)
{
    surface_t *copy = new_surface();
    surface_copy_properties(s, copy);
    // The kept tail lets each cloned corner be appended in constant time, in the source's order.
    listitem *tail = nullptr;
    for (listitem *p = s->corners; p; p = p->next)
        append_corner(copy, svertex_clone(static_cast<svertex_t *>(p->data)), &tail);
    return copy;
}

// Appends behind *tail, the last cell as the caller last knew it (null: not
// known yet), and keeps *tail up to date; without a tail, walks the list.
static void append_kept(listitem **head, listitem **tail, void *data)
{
    if (!tail) {
        list_add_item(head, data);
        return;
    }
    // On the first call *tail is null, so the walk starts at the head. For example, if obj already
    // has 100 vertices, the walk passes 100 cells once; later calls start at the kept cell and
    // walk no further.
    listitem *last = *tail ? *tail : *head;
    if (last)
        while (last->next)
            last = last->next;
    *tail = list_add_item_fast(head, last, data);
}

// The corner of a moved copy: the old corner's texture place and normal on
// vertex v, at the head of the copy or behind its last corner.
static void add_moved_corner(surface_t *copy, const svertex_t *old, vertex_t *v, int head, listitem **corner_tail)
{
    // The new corner gets the old corner's u, v and normal but the given vertex.
    svertex_t *sv = new_svertex(v, old->u, old->v);
    sv->normal = old->normal;
    if (head) {
        // The head form prepends, which reverses the order of the corners. list_add_item_head does
        // not count, so numvert is raised here.
        list_add_item_head(&copy->corners, sv);
        copy->numvert++;
    } else {
        append_corner(copy, sv, corner_tail);
    }
}

static surface_t *clone_translate(surface_t *s, object_t *obj, const point3_t *offset, int head,
                                  listitem **created, vertex_map *map, listitem **vertex_tail,
                                  listitem **created_tail, moved_vertices *moved = nullptr)
{
    surface_t *copy = new_surface();
    surface_copy_properties(s, copy);
    listitem *corner_tail = nullptr;
    // Each corner's vertex is resolved in this order: a vertex already recorded in moved for this
    // source vertex; then a vertex of obj found at the moved place; and only then a new clone.
    for (listitem *p = s->corners; p; p = p->next) {
        svertex_t *old = static_cast<svertex_t *>(p->data);
        vertex_t *v = moved ? moved->of(old->vertex, obj) : nullptr;
        if (v) {
            add_moved_corner(copy, old, v, head, &corner_tail);
            continue;
        }
        // The target place is the source vertex's position plus offset.
        point3_t at{old->vertex->x + offset->x, old->vertex->y + offset->y, old->vertex->z + offset->z};
        // The map, when given, replaces the search of obj's vertices by place.
        v = map ? map->find(at) : object_find_vertex_point(obj, &at);
        if (!v) {
            // The clone keeps the source vertex's other data and is then moved to the target
            // place.
            v = vertex_clone(old->vertex);
            vertex_set_point(v, &at);
            // append_kept only links the cell, so the owner and obj's vertex count are set here by
            // hand.
            if (vertex_tail) {
                append_kept(&obj->vertices, vertex_tail, v);
                v->owner = obj;
                obj->numvert++;
            } else {
                object_add_vertex(obj, v);
            }
            // The map is kept in step, so a later corner at the same place finds this vertex
            // instead of making another.
            if (map)
                map->add_tail(v);
            // created receives only vertices made here, never ones that were reused.
            if (created)
                append_kept(created, created_tail, v);
        }
        // A place with a NaN matches nothing, not even itself: each corner
        // there gets a vertex of its own.
        if (moved && !std::isnan(at.x) && !std::isnan(at.y) && !std::isnan(at.z))
            moved->remember(old->vertex, v);
        add_moved_corner(copy, old, v, head, &corner_tail);
    }
    return copy;
}

surface_t *surface_clone_translate(surface_t *s, object_t *obj, const point3_t *offset, int head)
{
    // The four public forms differ only in which of created, map, the tails and moved they pass; a
    // null switches that feature off.
    return clone_translate(s, obj, offset, head, nullptr, nullptr, nullptr, nullptr);
}

surface_t *surface_clone_translate_track(surface_t *s, object_t *obj, const point3_t *offset,
                                         int head, listitem **created)
{
    return clone_translate(s, obj, offset, head, created, nullptr, nullptr, nullptr);
}

surface_t *surface_clone_translate_map(surface_t *s, object_t *obj, const point3_t *offset,
                                       int head, vertex_map *map, listitem **vertex_tail)
{
    return clone_translate(s, obj, offset, head, nullptr, map, vertex_tail, nullptr);
}

surface_t *surface_clone_translate_track_map(surface_t *s, object_t *obj, const point3_t *offset,
                                             int head, listitem **created, vertex_map *map,
                                             listitem **vertex_tail, listitem **created_tail,
                                             moved_vertices *moved)
{
    return clone_translate(s, obj, offset, head, created, map, vertex_tail, created_tail, moved);
}

void surface_translate_vertices(surface_t *s, const point3_t *offset)
{
    // The shared vertices themselves move, so every other surface using them moves as well.
    for (listitem *p = s->corners; p; p = p->next) {
        vertex_t *v = static_cast<svertex_t *>(p->data)->vertex;
        v->x += offset->x;
        v->y += offset->y;
        v->z += offset->z;
    }
}

// Reversing the ring flips the winding; the stored normal field is left unchanged.
void surface_reverse_normal(surface_t *s) { list_reverse(&s->corners); }

// Both turn the ring by moving one cell of the corner list from one end to
// the other: nothing is allocated, so a turn cannot stop halfway with a
// corner gone.
void surface_change_vertex_order(surface_t *s)
{
    // With fewer than two corners there is nothing to turn.
    if (s->numvert < 2 || !s->corners || !s->corners->next)
        return;
    // The first cell moves to the end: A B C D becomes B C D A.
    listitem *first = s->corners;
    s->corners = first->next;
    first->next = nullptr;
    list_end(s->corners)->next = first;
    list_prepare_fast(nullptr, 0);
}

void surface_change_vertex_order2(surface_t *s)
{
    if (s->numvert < 2 || !s->corners || !s->corners->next)
        return;
    // The walk stops at the second-to-last cell, so that the last cell can move to the front: A B
    // C D becomes D A B C.
    listitem *p = s->corners;
    while (p->next->next)
        p = p->next;
    listitem *last = p->next;
    p->next = nullptr;
    last->next = s->corners;
    s->corners = last;
    list_prepare_fast(nullptr, 0);
}

int object_surface_change_vertex_order(object_t *obj)
{
    int has_line = 0;
    // Every surface is turned, lines included; the line test only sets the answer.
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        surface_change_vertex_order(s);
        if (surface_get_type(s) == SURFACE_LINE)
            has_line = 1;
    }
    return has_line;
}

// ---- corners ----

int surface_add_svertex(surface_t *s, svertex_t *sv)
{
    if (surface_is_full(s))
        return 0;
    // The corner is appended at the end of the ring.
    list_add_item(&s->corners, sv);
    s->numvert++;
    return 1;
}

int surface_add_svertex_head(surface_t *s, svertex_t *sv)
{
    if (surface_is_full(s))
        return 0;
    list_add_item_head(&s->corners, sv);
    s->numvert++;
    return 1;
}

svertex_t *surface_add_vertex(surface_t *s, vertex_t *vertex, float u, float v)
{
    if (!vertex) {
        // A corner without a vertex would crash every reader of the ring.
        printf("surface_add_vertex - NULL vertex being added to surface - not good\n");
        return nullptr;
    }
    // Fullness is checked before new_svertex, so no corner is made that would have to be dropped.
    if (surface_is_full(s))
        return nullptr;
    svertex_t *sv = new_svertex(vertex, u, v);
    surface_add_svertex(s, sv);
    return sv;
}

svertex_t *surface_add_vertex_head(surface_t *s, vertex_t *vertex, float u, float v)
{
    if (surface_is_full(s))
        return nullptr;
    svertex_t *sv = new_svertex(vertex, u, v);
    surface_add_svertex_head(s, sv);
    return sv;
}

void surface_add_tri_refs(surface_t *s, vertex_t *a, vertex_t *b, vertex_t *c)
{
    surface_add_vertex(s, a, 0, 0);
    surface_add_vertex(s, b, 0, 0);
    surface_add_vertex(s, c, 0, 0);
}

void surface_add_quad_refs(surface_t *s, vertex_t *a, vertex_t *b, vertex_t *c, vertex_t *d)
{
    surface_add_vertex(s, a, 0, 0);
    // The quad's corners get the unit square's texture places in order: (0,0), (1,0), (1,1),
    // (0,1). The triangle's corners all get (0,0).
    surface_add_vertex(s, b, 1, 0);
    surface_add_vertex(s, c, 1, 1);
    surface_add_vertex(s, d, 0, 1);
}

int surface_remove_svertex(surface_t *s, svertex_t *sv)
{
    // When sv is not in the ring, numvert stays unchanged and 0 is answered.
    if (!list_remove_item(&s->corners, sv))
        return 0;
    s->numvert--;
    return 1;
}

int surface_delete_svertex(surface_t *s, svertex_t *sv)
{
    // A corner that is not in the ring is not released; the caller still holds it.
    if (!surface_remove_svertex(s, sv))
        return 0;
    svertex_free(sv);
    return 1;
}

int surface_remove_vertex(surface_t *s, vertex_t *v)
{
    // Every corner on v is released and unlinked in one sweep. For example, if v is used by two
    // corners of a five-corner surface, 2 is answered and numvert drops to 3.
    int removed = list_sweep(&s->corners, [v](void *data) {
        svertex_t *sv = static_cast<svertex_t *>(data);
        if (sv->vertex != v)
            return false;
        svertex_free(sv);
        return true;
    });
    s->numvert -= removed;
    return removed;
}

int surface_replace_vertex_all(surface_t *s, vertex_t *old_vertex, vertex_t *new_vertex)
{
    int changed = 0;
    for (listitem *p = s->corners; p; p = p->next) {
        svertex_t *sv = static_cast<svertex_t *>(p->data);
        if (sv->vertex == old_vertex) {
            // Only the vertex pointer changes; the corner keeps its u, v and normal.
            sv->vertex = new_vertex;
            changed++;
        }
    }
    return changed;
}

listitem *zv_surface_clone_svlist(surface_t *s)
{
    listitem *copy = nullptr, *tail = nullptr;
    // A deep copy of the corners, in order; the surface itself is not changed.
    for (listitem *p = s->corners; p; p = p->next)
        tail = list_add_item_fast(&copy, tail, svertex_clone(static_cast<svertex_t *>(p->data)));
    return copy;
}

void zv_svlist_free(listitem **list)
{
    list_free_each(list, [](void *c) { svertex_free(static_cast<svertex_t *>(c)); });
}

listitem *zv_surface_replace_svlist(surface_t *s, listitem *list)
{
    int n = list_count(list);
    // On refusal the surface keeps its corners, the caller still owns list, and null is answered.
    // An empty old ring also answers null.
    if (n > SURFACE_MAX_CORNERS) {
        printf("surface %p can't take %d corners (at most %d) - corners not replaced\n",
               static_cast<void *>(s), n, SURFACE_MAX_CORNERS);
        return nullptr;
    }
    // The old ring is handed back, and the caller now owns it, for example to release with
    // zv_svlist_free.
    listitem *old = s->corners;
    s->corners = list;
    s->numvert = (uint16_t)n;
    return old;
}

listitem *zv_surface_remove_svlist(surface_t *s)
{
    listitem *old = s->corners;
    // The detached ring is the caller's; the surface is left with no corners and a count of 0.
    s->corners = nullptr;
    s->numvert = 0;
    return old;
}

listitem *surface_remove_svertexlist(surface_t *s) { return zv_surface_remove_svlist(s); }

// ---- queries on one surface ----

int surface_vertex_index(const surface_t *s, const vertex_t *v)
{
    int i = 0;
    // The answer is the position of the first corner on v, counted from 0, or -1 when no corner
    // uses v.
    for (listitem *p = s->corners; p; p = p->next, i++)
        if (static_cast<svertex_t *>(p->data)->vertex == v)
            return i;
    return -1;
}

svertex_t *surface_get_svertex(const surface_t *s, const vertex_t *v)
{
    for (listitem *p = s->corners; p; p = p->next)
        if (static_cast<svertex_t *>(p->data)->vertex == v)
            return static_cast<svertex_t *>(p->data);
    return nullptr;
}

int surface_contains_vertex(const surface_t *s, const vertex_t *v)
{
    return surface_get_svertex(s, v) != nullptr;
}

// The same test, with the arguments in the other order.
int point_in_surface(const vertex_t *v, const surface_t *s) { return surface_contains_vertex(s, v); }

int surface_contains_vertex_pair(const surface_t *s, const vertex_t *a, const vertex_t *b)
{
    // This tests only that both are present, not that they are adjacent in the ring.
    return surface_contains_vertex(s, a) && surface_contains_vertex(s, b);
}

svertex_t *surface_get_svertex_at(const surface_t *s, int i)
{
    return static_cast<svertex_t *>(list_get_item(s->corners, i));
}

vertex_t *surface_get_vertex(const surface_t *s, int i)
{
    svertex_t *sv = surface_get_svertex_at(s, i);
    // When there is no corner at i, the answer is null rather than a vertex.
    return sv ? sv->vertex : nullptr;
}

// ---- attributes ----

void surface_set_type(surface_t *s, int type)
{
    // Only the type bits are replaced; bits of type outside the mask are dropped.
    s->flags = (uint8_t)((s->flags & ~SURF_TYPE_MASK) | (type & SURF_TYPE_MASK));
}

int surface_get_type(const surface_t *s) { return s->flags & SURF_TYPE_MASK; }

static void set_bit(uint8_t *flags, int bit, bool on)
{
    *flags = (uint8_t)(on ? (*flags | bit) : (*flags & ~bit));
}

void surface_set_shading(surface_t *s, int on) { set_bit(&s->flags, SURF_SHADED, on != 0); }

int surface_get_shading(const surface_t *s) { return (s->flags & SURF_SHADED) ? 1 : 0; }

// Only the low bit of on counts: on = 2 clears the bit. surface_set_shading sets its bit for any
// nonzero value.
void surface_set_twosided(surface_t *s, int on) { set_bit(&s->flags, SURF_TWOSIDED, (on & 1) != 0); }

int surface_get_twosided(const surface_t *s) { return (s->flags & SURF_TWOSIDED) ? 1 : 0; }

int zv_surface_get_flags(surface_t *s)
{
    // The public word is rebuilt bit by bit, so the stored byte's layout need not match the public
    // one.
    return surface_get_type(s) | (surface_get_shading(s) ? ZV_SURF_SHADED : 0) |
           (surface_get_twosided(s) ? ZV_SURF_TWOSIDED : 0);
}

void zv_surface_set_flags(surface_t *s, int flags)
{
    surface_set_type(s, flags & ZV_SURF_TYPE_MASK);
    set_bit(&s->flags, SURF_SHADED, (flags & ZV_SURF_SHADED) != 0);
    set_bit(&s->flags, SURF_TWOSIDED, (flags & ZV_SURF_TWOSIDED) != 0);
}

// The index is cut to 16 bits.
void surface_set_col(surface_t *s, int index) { s->material = (uint16_t)index; }

int zv_surface_get_col(surface_t *s) { return s->material; }

void surface_set_rgb_long(surface_t *s, int rgb) { surface_set_col(s, rgb_to_index(rgb)); }

// The pointer is into the record itself and is valid only while the surface exists.
point3_t *zv_surface_get_normal(surface_t *s) { return &s->normal; }

void zv_surface_set_normal(surface_t *s, const point3_t *p) { s->normal = *p; }

void surface_print(const surface_t *s)
{
    printf("Surface %p, vertlist %p, object %p, numvert %d, type %d, selected %d, marked %d\n",
           static_cast<const void *>(s), static_cast<void *>(s->corners),
           static_cast<void *>(s->owner), s->numvert, surface_get_type(s),
           (s->flags & SURF_SELECTED) ? 1 : 0, (s->flags & SURF_MARK) ? 1 : 0);
}

void print_surface(const surface_t *s)
{
    printf("surface %p numvert %d\n", static_cast<const void *>(s), s->numvert);
    for (listitem *p = s->corners; p; p = p->next) {
        const vertex_t *v = static_cast<const svertex_t *>(p->data)->vertex;
        printf("%p  %f %f %f\n", static_cast<const void *>(v), v->x, v->y, v->z);
    }
}

// ---- surfaces of a vertex ----

listitem *object_get_surfaces_of_vertex(object_t *obj, vertex_t *v)
{
    listitem *found = nullptr;
    for (listitem *p = obj->surfaces; p; p = p->next)
        if (surface_contains_vertex(static_cast<surface_t *>(p->data), v))
            list_add_item_head(&found, p->data);
    return found;
}

listitem *surfaces_of_vertex(vertex_t *v)
{
    // A vertex without an owner gets a message and an empty list.
    if (!v->owner) {
        printf("vertex %p not found in whole world!\n", static_cast<void *>(v));
        return nullptr;
    }
    return object_get_surfaces_of_vertex(v->owner, v);
}

listitem *surfaces_of_object_vertex(object_t *obj, vertex_t *v)
{
    listitem *found = nullptr, *tail = nullptr;
    for (listitem *p = obj->surfaces; p; p = p->next)
        if (surface_contains_vertex(static_cast<surface_t *>(p->data), v))
            tail = list_add_item_fast(&found, tail, p->data);
    return found;
}

int zv_vertex_is_used_by_surface(vertex_t *v)
{
    if (!v->owner)
        return 0;
    // Only the owner's own surfaces are searched.
    for (listitem *p = v->owner->surfaces; p; p = p->next)
        if (surface_contains_vertex(static_cast<surface_t *>(p->data), v))
            return 1;
    return 0;
}

// ---- lists of surfaces ----

listitem *zv_surfacelist_get_surfaces_with_col(listitem *list, int col)
{
    listitem *found = nullptr;
    for (listitem *p = list; p; p = p->next)
        if (static_cast<surface_t *>(p->data)->material == col)
            list_add_item_head(&found, p->data);
    return found;
}

listitem *zv_surfacelist_get_cols_used(listitem *list)
{
    // The material index is 16-bit, so every value fits. Materials come out in order of first
    // appearance: for surfaces of materials 3, 1, 3 the result is 3, 1.
    std::vector<bool> seen(65536);  // one per 16-bit material index
    listitem *cols = nullptr, *tail = nullptr;
    for (listitem *p = list; p; p = p->next) {
        int m = static_cast<surface_t *>(p->data)->material;
        if (seen[m])
            continue;
        seen[m] = true;
        // Each index is stored as the data pointer itself; no memory is allocated for it.
        tail = list_add_item_fast(&cols, tail, reinterpret_cast<void *>((intptr_t)m));
    }
    return cols;
}

listitem *zv_surfacelist_get_objects(listitem *list)
{
    std::unordered_set<object_t *> seen;
    listitem *owners = nullptr, *tail = nullptr;
    for (listitem *p = list; p; p = p->next) {
        object_t *o = static_cast<surface_t *>(p->data)->owner;
        // Owners come out in order of first appearance; a null owner is listed once, like any
        // other.
        if (seen.insert(o).second)
            tail = list_add_item_fast(&owners, tail, o);
    }
    return owners;
}

static void clear_vertex_marks_tree(object_t *obj)
{
    for (listitem *p = obj->vertices; p; p = p->next)
        static_cast<vertex_t *>(p->data)->flags &= ~VERTEX_MARK;
    for (listitem *k = obj->kids; k; k = k->next)
        clear_vertex_marks_tree(static_cast<object_t *>(k->data));
}

void object_get_marked_vertices(object_t *obj, listitem **list)
{
    for (listitem *p = obj->vertices; p; p = p->next)
        if (static_cast<vertex_t *>(p->data)->flags & VERTEX_MARK)
            list_add_item_head(list, p->data);
    for (listitem *k = obj->kids; k; k = k->next)
        object_get_marked_vertices(static_cast<object_t *>(k->data), list);
}

listitem *zv_surfacelist_get_vertices(listitem *list)
{
    if (!world)
        return nullptr;
    // Clearing all marks first keeps stale marks out of the result. Each vertex is then listed
    // once, however many corners use it; vertices outside the world tree are never collected. The
    // marks stay set afterwards.
    clear_vertex_marks_tree(world);
    for (listitem *p = list; p; p = p->next)
        for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next)
            static_cast<svertex_t *>(c->data)->vertex->flags |= VERTEX_MARK;
    listitem *found = nullptr;
    object_get_marked_vertices(world, &found);
    return found;
}

int zv_surfacelist_set_indexes(listitem *list)
{
    int i = 0;
    for (listitem *p = list; p; p = p->next)
        static_cast<surface_t *>(p->data)->index = i++;
    // Each surface's index becomes its position in the list, and the count is answered.
    return i;
}

void zv_surfacelist_free(listitem **list)
{
    for (listitem *p = *list; p; p = p->next)
        surface_free(static_cast<surface_t *>(p->data));
    list_free(list);
}

// Objects each once, in order of first appearance.
static void add_unique(std::vector<object_t *> &objects, std::unordered_set<object_t *> &seen,
                       object_t *o)
{
    // Null is skipped.
    if (o && seen.insert(o).second)
        objects.push_back(o);
}

// Each object's surfaces and vertices are swept once, so the cost is linear in
// the list and the objects it touches, however many surfaces go.
void surfacelist_delete_with_vertices(listitem *list)
{
    std::vector<object_t *> owners;
    std::unordered_set<object_t *> seen;
    for (listitem *p = list; p; p = p->next)
        add_unique(owners, seen, static_cast<surface_t *>(p->data)->owner);

    // Scratch bits start clear on everything the marks below are read from.
    for (object_t *o : owners)
        for (listitem *p = o->surfaces; p; p = p->next)
            static_cast<surface_t *>(p->data)->flags &= ~SURF_MARK;
    for (listitem *p = list; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (!s->owner)
            continue;
        s->flags &= ~SURF_MARK;
        for (listitem *c = s->corners; c; c = c->next)
            static_cast<svertex_t *>(c->data)->vertex->flags &= ~VERTEX_MARK;
    }

    // The surfaces to go (each once, though the list may repeat one) and the
    // vertices they used (each once, in order of first use).
    std::vector<surface_t *> doomed;
    std::vector<vertex_t *> work;
    for (listitem *p = list; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // Ownerless surfaces are left alone. A set mark means this surface was already taken: the
        // list S1, S2, S1 gives doomed S1, S2.
        if (!s->owner || (s->flags & SURF_MARK))
            continue;
        s->flags |= SURF_MARK;
        doomed.push_back(s);
        for (listitem *c = s->corners; c; c = c->next) {
            vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
            if (!(v->flags & VERTEX_MARK)) {
                v->flags |= VERTEX_MARK;
                work.push_back(v);
            }
        }
    }
    for (object_t *o : owners)
        o->numsurf -= list_sweep(&o->surfaces, [](void *data) {
            return (static_cast<surface_t *>(data)->flags & SURF_MARK) != 0;
        });
    for (surface_t *s : doomed)
        surface_free(s);

    // A vertex of the work list goes when no surface of its owner uses it any
    // more. The work vertices are still marked: unmark every vertex that a
    // surface of their owners still uses (and those without owner).
    std::vector<object_t *> vertex_owners;
    std::unordered_map<object_t *, listitem *> unused;  // per owner, in work order
    for (vertex_t *v : work) {
        // Ownerless vertices are unmarked so that they are never deleted. Each owner is added to
        // vertex_owners once.
        if (!v->owner)
            v->flags &= ~VERTEX_MARK;
        else if (unused.emplace(v->owner, nullptr).second)
            vertex_owners.push_back(v->owner);
    }
    for (object_t *o : vertex_owners)
        for (listitem *p = o->surfaces; p; p = p->next)
            for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next)
                static_cast<svertex_t *>(c->data)->vertex->flags &= ~VERTEX_MARK;
    std::unordered_map<object_t *, listitem *> tails;
    // The tail of each owner's list is kept so that appends take constant time; operator[] starts
    // both the list and the tail at null.
    for (vertex_t *v : work)
        if (v->flags & VERTEX_MARK)
            tails[v->owner] = list_add_item_fast(&unused[v->owner], tails[v->owner], v);

    // An owner emptied here is deleted with its clean-up; that can only take
    // ancestors left without children and vertices, never an owner still to
    // be visited (it keeps its vertices until its turn).
    for (object_t *o : vertex_owners) {
        // The reference lets list_free clear the map entry itself.
        listitem *&doomed_vertices = unused[o];
        if (doomed_vertices)
            object_delete_vertices(o, doomed_vertices);
        list_free(&doomed_vertices);
    }
}

int object_delete_surfaces(object_t *obj)
{
    int released = 0;
    // released counts every surface, here and below in the tree.
    for (listitem *p = obj->surfaces; p; p = p->next, released++)
        surface_free(static_cast<surface_t *>(p->data));
    // The list cells are released and the count is zeroed, so obj keeps no pointers to released
    // surfaces; its vertices stay.
    list_free(&obj->surfaces);
    obj->numsurf = 0;
    for (listitem *k = obj->kids; k; k = k->next)
        released += object_delete_surfaces(static_cast<object_t *>(k->data));
    return released;
}
