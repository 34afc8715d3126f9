// Releasing objects and their geometry: recursive deletion with the clean-up
// of emptied parents, and the deletion of vertices and surfaces. Removing
// many items is one sweep over the owner's list, never a search per item.
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/flat_hash.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/list_sweep.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"

static void free_string(char **s)
{
    if (*s)
        myfree(*s);
    *s = nullptr;
}

// Freeing allocates nothing: it is how memory is had back when none is
// left (an edit that ran out gives its half-made model back, the history is
// cleared to make room), and it runs in destructors.
//
// Lights leave the registry once per deletion, not one search of it per
// light: deleting a tree (or a whole-model copy, whose lights are not
// registered at all) would otherwise cost the lights times the registry. The
// outermost deletion counts the lights it frees, then sweeps from the
// registry what is no longer a live object; a freed light is only looked up
// by its address, never read.
static int deletion_depth = 0;
static int lights_freed = 0;

static void deletion_begins() { deletion_depth++; }

static void deletion_ends()
{
    if (--deletion_depth > 0 || !lights_freed)
        return;
    lights_freed = 0;
    list_sweep(&lights, [](void *obj) { return !object_is_live(obj); });
}

void object_delete_actual(object_t *obj, int cleanup)
{
    if (!obj) {
        printf("NULL object passed to object_delete!\n");
        return;
    }
    debugf("object_delete %s %p\n", obj->name ? obj->name : "", (void *)obj);
    // A child's clean-up tries to delete this object again once its kids
    // list is empty; the bit turns that into a no-op.
    if (obj->flags & OBJECT_DELETING)
        return;
    obj->flags |= OBJECT_DELETING;
    deletion_begins();
    if (object_is_light(obj))
        lights_freed++;

    if (obj->subdivision) {
        debugf("freeing subdiv object\n");
        object_t *copy = obj->subdivision;
        obj->subdivision = nullptr;
        object_delete_actual(copy, 0);
    }

    // Each child unlinks itself from the head of the kids list.
    while (obj->kids) {
        object_t *child = static_cast<object_t *>(obj->kids->data);
        debugf("object_delete deleting child of %s %p\n", obj->name ? obj->name : "", (void *)child);
        listitem *before = obj->kids;
        object_delete_actual(child, 1);
        if (obj->kids == before) {
            // The child was not linked back to us; drop the cell so the
            // loop ends.
            obj->kids = before->next;
            myfree(before);
            obj->numkids--;
        }
    }

    if (obj->parent) {
        if (cleanup)
            object_remove_child(obj->parent, obj);
        else
            object_remove_child_nocleanup(obj->parent, obj);
    }

    free_string(&obj->name);
    free_string(&obj->data);
    free_string(&obj->url);
    zv_proplist_free(&obj->properties);
    debugf("freeing all vertices and list\n");
    list_free_each(&obj->vertices, [](void *v) { vertex_free(static_cast<vertex_t *>(v)); });
    debugf("freeing all surfaces and list\n");
    list_free_each(&obj->surfaces, [](void *s) { surface_free(static_cast<surface_t *>(s)); });
    debugf("freeing childrenlist\n");
    list_free(&obj->kids);
    debugf("freeing object structure %p\n", (void *)obj);
    object_ids_unregister(obj);
    obj->self = nullptr;
    myfree(obj);
    debugf("end object_delete \n");
    deletion_ends();
}

void object_delete(object_t *obj) { object_delete_actual(obj, 1); }

void object_delete_nocleanup(object_t *obj) { object_delete_actual(obj, 0); }

void object_free(object_t *obj)
{
    if (!obj) {
        printf("object_free called will NULL object - please report\n");
        return;
    }
    object_delete_actual(obj, 0);
}

// Takes parent's marked kids out of its kids in one pass. Answers the first
// cell taken, unlinked (the others are freed), or null when none was there.
static listitem *take_marked_kids(object_t *parent)
{
    listitem *first = nullptr;
    listitem **link = &parent->kids;
    while (listitem *cell = *link) {
        object_t *kid = static_cast<object_t *>(cell->data);
        if (!kid || !(kid->flags & OBJECT_LISTED) || kid->parent != parent) {
            link = &cell->next;
            continue;
        }
        *link = cell->next;
        kid->parent = nullptr;
        parent->numkids--;
        if (first)
            myfree(cell);
        else
            first = cell;
    }
    if (first)
        list_prepare_fast(nullptr, 0);
    return first;
}

// Deletes the live objects of the list (a list may hold a group and its
// child, or one object twice); the list is the caller's own, no kids list.
// Deleting them one by one would search a parent's kids for each, so all
// are first detached in one sweep per parent; with clean-up, a former parent
// left with no children and no vertices then goes as the one-by-one deletion
// would have taken it (emptiness only grows while objects are deleted, so
// checking at the end takes the same parents). Nothing is allocated: the
// objects are told by a flag bit, and each former parent is noted in the
// first cell its sweep took out.
static void delete_live_objects(listitem *list, int cleanup)
{
    bool any = false;
    for (listitem *p = list; p; p = p->next)
        if (object_is_live(p->data)) {
            static_cast<object_t *>(p->data)->flags |= OBJECT_LISTED;
            any = true;
        }
    if (!any)
        return;
    // By serial: serials are never reused, so a freed address taken by a
    // new record is not mistaken for the object it was.
    listitem *former = nullptr, **former_end = &former;
    for (listitem *p = list; p; p = p->next) {
        object_t *parent = object_is_live(p->data) ? static_cast<object_t *>(p->data)->parent : nullptr;
        // A target its parent's kids did not hold keeps its parent field:
        // its deletion reports that, and its parent is no former parent.
        listitem *cell = parent ? take_marked_kids(parent) : nullptr;
        if (!cell)
            continue;
        if (!cleanup || parent == world) {
            myfree(cell);
            continue;
        }
        cell->data = reinterpret_cast<void *>((intptr_t)parent->serial);
        cell->next = nullptr;
        *former_end = cell;
        former_end = &cell->next;
    }

    deletion_begins();
    // A repeat, or a child of an earlier one, is gone by its turn.
    for (listitem *p = list; p; p = p->next)
        if (object_is_live(p->data)) {
            object_t *obj = static_cast<object_t *>(p->data);
            obj->flags &= (uint8_t)~OBJECT_LISTED;
            object_delete_actual(obj, cleanup);
        }
    while (listitem *cell = former) {
        former = cell->next;
        object_t *parent = object_from_id((int)reinterpret_cast<intptr_t>(cell->data));
        myfree(cell);
        if (parent && !parent->kids && !parent->vertices)
            object_delete(parent);
    }
    deletion_ends();
}

void objectlist_free(listitem **list)
{
    delete_live_objects(*list, 0);
    list_free(list);
}

void objectlist_delete(listitem *list) { delete_live_objects(list, 1); }

// ---- vertices ----

// Drops from every surface of obj the corners whose vertex `gone` accepts,
// and the surfaces this leaves without corners.
template <class Pred>
static void remove_corners_of(object_t *obj, Pred gone)
{
    obj->numsurf -= list_sweep(&obj->surfaces, [&](void *data) {
        surface_t *s = static_cast<surface_t *>(data);
        int dropped = list_sweep(&s->corners, [&](void *c) {
            svertex_t *sv = static_cast<svertex_t *>(c);
            if (!gone(sv->vertex))
                return false;
            svertex_free(sv);
            return true;
        });
        s->numvert = (uint16_t)(s->numvert - dropped);
        if (s->corners)
            return false;
        surface_free(s);
        return true;
    });
}

// An object left with nothing is deleted (never the world); answers 0 then.
static int delete_if_emptied(object_t *obj)
{
    if (obj->vertices || obj->surfaces || obj->kids || obj == world)
        return 1;
    debugf("removing empty object %p \n", (void *)obj);
    object_delete(obj);
    return 0;
}

int object_delete_vertex(object_t *obj, vertex_t *v)
{
    if (!list_remove_item(&obj->vertices, v)) {
        printf("object_delete_vertex vertex %p not found in object %p\n", (void *)v, (void *)obj);
        return 1;
    }
    obj->numvert--;
    remove_corners_of(obj, [v](const vertex_t *x) { return x == v; });
    vertex_free(v);
    return delete_if_emptied(obj);
}

int object_delete_vertices(object_t *obj, listitem *list)
{
    const size_t listed = (size_t)list_count(list);
    pointer_set wanted(listed), found(listed);
    for (listitem *p = list; p; p = p->next)
        wanted.insert(p->data);
    std::vector<vertex_t *> freed;
    obj->numvert -= list_sweep(&obj->vertices, [&](void *v) {
        if (!wanted.contains(v))
            return false;
        found.insert(v);
        freed.push_back(static_cast<vertex_t *>(v));
        return true;
    });
    for (listitem *p = list; p; p = p->next)
        if (!found.contains(p->data))
            printf("object_delete_vertex vertex %p not found in object %p\n", p->data, (void *)obj);
    if (freed.empty())
        return 1;
    remove_corners_of(obj, [&](const vertex_t *x) { return found.contains(x); });
    for (vertex_t *v : freed)
        vertex_free(v);
    return delete_if_emptied(obj);
}

// ---- surfaces ----

int object_delete_surface(object_t *obj, surface_t *s)
{
    if (!object_remove_surface(obj, s))
        return 0;
    surface_free(s);
    return 1;
}

int zv_object_delete_surfaces(object_t *obj, listitem *list)
{
    pointer_set gone((size_t)list_count(list));
    for (listitem *p = list; p; p = p->next)
        gone.insert(p->data);
    int n = list_sweep(&obj->surfaces, [&](void *s) {
        if (!gone.contains(s))
            return false;
        surface_free(static_cast<surface_t *>(s));
        return true;
    });
    obj->numsurf -= n;
    return n;
}

void object_delete_surface_points(object_t *obj, surface_t *s)
{
    std::unordered_set<const vertex_t *> unused;
    for (listitem *c = s->corners; c; c = c->next)
        unused.insert(static_cast<svertex_t *>(c->data)->vertex);
    for (listitem *p = obj->surfaces; p && !unused.empty(); p = p->next) {
        const surface_t *other = static_cast<surface_t *>(p->data);
        if (other == s)
            continue;
        for (listitem *c = other->corners; c; c = c->next)
            unused.erase(static_cast<svertex_t *>(c->data)->vertex);
    }
    if (unused.empty())
        return;
    obj->numvert -= list_sweep(&obj->vertices, [&](void *v) {
        if (!unused.count(static_cast<vertex_t *>(v)))
            return false;
        vertex_free(static_cast<vertex_t *>(v));
        return true;
    });
}

void object_delete_surface_and_points(object_t *obj, surface_t *s)
{
    object_delete_surface_points(obj, s);
    object_delete_surface(obj, s);
}
