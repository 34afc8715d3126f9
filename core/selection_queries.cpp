// Queries that hand the selection to other operations, and the marking
// helpers they share. Every query is one depth-first walk of the world tree
// (an object before its children); membership is decided by flag and mark
// bits, never by searching a list.
#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/world.h"

// Lists of children hold object_t pointers in their data, so this cast is how every walk below
// steps from a kids list item to the child object.
static object_t *as_object(listitem *p) { return static_cast<object_t *>(p->data); }
// Corner lists hold svertex_t records rather than vertices, and the vertex is reached through
// their vertex field; the vertex flags tested and set below are read this way.
static vertex_t *corner_vertex(listitem *c) { return static_cast<svertex_t *>(c->data)->vertex; }

// Calls fn(obj) for every object of the tree, depth first.
template <class Fn>
static void each_object(object_t *obj, Fn &fn)
{
    // The object is handled before any of its children, so callers that prepend to a list end up
    // with the last-walked object first.
    fn(obj);
    // Recursion depth equals the depth of the tree, and a null kids list ends the walk at a leaf.
    for (listitem *k = obj->kids; k; k = k->next)
        each_object(as_object(k), fn);
}

// Calls fn(obj) for every object of the tree that is selected or lies below a
// selected object (in group mode: every object of a selected top-level tree).
template <class Fn>
static void each_object_in_selected_tree(object_t *obj, bool inside, Fn &fn)
{
    // Once an object is selected, inside stays true for its whole subtree, so unselected
    // descendants of a selected object are visited too; callers start with false at world.
    inside = inside || (obj->flags & OBJECT_SELECTED);
    if (inside)
        fn(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        each_object_in_selected_tree(as_object(k), inside, fn);
}

// ---- the selected items ----

listitem *zv_selection_get_vertices()
{
    // Items are prepended as they are found, so the list runs in reverse walk order; a null world
    // gives a null list.
    listitem *list = nullptr;
    auto take = [&](object_t *o) {
        for (listitem *p = o->vertices; p; p = p->next)
            if (static_cast<vertex_t *>(p->data)->flags & VERTEX_SELECTED)
                list_add_item_head(&list, p->data);
    };
    if (world)
        each_object(world, take);
    return list;
}

listitem *zv_selection_get_vertices_ordered()
{
    // Only the data pointers of the existing nodes are rearranged, so no nodes are allocated or
    // freed and the caller still owns one list.
    listitem *list = zv_selection_get_vertices();
    // A stable sort gives the order of an exchange sort whenever the pick
    // numbers differ, at n log n.
    std::vector<vertex_t *> order;
    for (listitem *p = list; p; p = p->next)
        order.push_back(static_cast<vertex_t *>(p->data));
    // Ascending selection_order puts the earliest pick first; for example, picks numbered 3, 1, 2
    // come back as 1, 2, 3. Equal numbers keep the reverse-walk order of the unsorted list.
    std::stable_sort(order.begin(), order.end(), [](const vertex_t *a, const vertex_t *b) {
        return a->selection_order < b->selection_order;
    });
    size_t i = 0;
    // This walks the same list that filled the vector, so i stays below the vector size.
    for (listitem *p = list; p; p = p->next)
        p->data = order[i++];
    return list;
}

listitem *zv_selection_get_surfaces()
{
    listitem *list = nullptr;
    auto take = [&](object_t *o) {
        for (listitem *p = o->surfaces; p; p = p->next)
            if (static_cast<surface_t *>(p->data)->flags & SURF_SELECTED)
                list_add_item_head(&list, p->data);
    };
    if (world)
        each_object(world, take);
    return list;
}

// Selected objects are taken at any depth, not just at the top level.
listitem *zv_selection_get_objects()
{
    listitem *list = nullptr;
    auto take = [&](object_t *o) {
        if (o->flags & OBJECT_SELECTED)
            list_add_item_head(&list, o);
    };
    if (world)
        each_object(world, take);
    return list;
}

// Only direct children of world count as groups; a selected object deeper in the tree is not
// returned here.
listitem *zv_selection_get_groups()
{
    listitem *list = nullptr;
    if (!world)
        return nullptr;
    for (listitem *k = world->kids; k; k = k->next)
        if (as_object(k)->flags & OBJECT_SELECTED)
            list_add_item_head(&list, k->data);
    return list;
}

// A poly object is taken if it or any ancestor is selected, even when its own flag is clear.
listitem *zv_selection_get_poly_objects()
{
    listitem *list = nullptr;
    auto take = [&](object_t *o) {
        if (o->type == OBJECT_POLY)
            list_add_item_head(&list, o);
    };
    if (world)
        each_object_in_selected_tree(world, false, take);
    return list;
}

// Objects with at least one selected vertex (surface) of their own.
static listitem *objects_with_selected(bool vertices)
{
    listitem *list = nullptr;
    auto take = [&](object_t *o) {
        // Returning at the first hit keeps each object in the list at most once, however many of
        // its items are selected.
        if (vertices) {
            for (listitem *p = o->vertices; p; p = p->next)
                if (static_cast<vertex_t *>(p->data)->flags & VERTEX_SELECTED) {
                    list_add_item_head(&list, o);
                    return;
                }
        } else {
            for (listitem *p = o->surfaces; p; p = p->next)
                if (static_cast<surface_t *>(p->data)->flags & SURF_SELECTED) {
                    list_add_item_head(&list, o);
                    return;
                }
        }
    };
    if (world)
        each_object(world, take);
    return list;
}

listitem *zv_selection_get_part_selected_objects()
{
    // Vertex and surface modes give objects owning a selected item, object mode the selected
    // objects and group mode the selected top-level objects; any other mode gives null.
    switch (selectmode) {
    case SELECT_MODE_VERTEX:
        return objects_with_selected(true);
    case SELECT_MODE_SURFACE:
        return objects_with_selected(false);
    case SELECT_MODE_OBJECT:
        return zv_selection_get_objects();
    case SELECT_MODE_GROUP:
        return zv_selection_get_groups();
    default:
        return nullptr;
    }
}

listitem *zv_selection_get_part_selected_toplevel_objects()
{
    listitem *objects = zv_selection_get_part_selected_objects();
    listitem *list = nullptr, *last = nullptr;
    // Several partly selected objects can share one top-level ancestor, and the set keeps that
    // ancestor to a single entry.
    std::unordered_set<object_t *> seen;
    for (listitem *p = objects; p; p = p->next) {
        object_t *top = object_top_ancestor(as_object(p));
        // An object for which object_top_ancestor gives null is skipped.
        if (top && seen.insert(top).second)
            last = list_add_item_fast(&list, last, top);
    }
    // The intermediate list is freed before returning, so only the deduplicated list reaches the
    // caller.
    list_free(&objects);
    return list;
}

// ---- surfaces and vertices an operation acts on ----

listitem *find_selected_whole_surfaces()
{
    listitem *list = nullptr;
    if (selectmode == SELECT_MODE_SURFACE)
        return zv_selection_get_surfaces();
    // In vertex mode a surface counts as whole only when every one of its corners is a selected
    // vertex.
    if (selectmode == SELECT_MODE_VERTEX) {
        if (world)
            object_get_surfaces_fully_selected(world, &list);
        return list;
    }
    // Modes other than surface and vertex print this message and give a null list.
    printf("find_selected_whole_surfaces only valid in surface or vertex select mode\n");
    return nullptr;
}

static listitem *items_of(object_t *o, bool surfaces) { return surfaces ? o->surfaces : o->vertices; }

// Every surface (vertex) of every object of the selected top-level trees.
static listitem *items_of_selected_trees(bool surfaces)
{
    listitem *list = nullptr;
    auto take = [&](object_t *o) {
        for (listitem *p = items_of(o, surfaces); p; p = p->next)
            list_add_item_head(&list, p->data);
    };
    if (world)
        each_object_in_selected_tree(world, false, take);
    return list;
}

listitem *zv_selection_get_whole_surfaces_all()
{
    listitem *list = nullptr;
    // Each mode maps to its own notion of whole surfaces; object mode satisfies the mode check
    // that object_get_surfaces_of_selected_objects makes.
    switch (selectmode) {
    case SELECT_MODE_SURFACE:
    case SELECT_MODE_VERTEX:
        return find_selected_whole_surfaces();
    case SELECT_MODE_OBJECT:
        if (world)
            object_get_surfaces_of_selected_objects(world, &list);
        return list;
    case SELECT_MODE_GROUP:
        return items_of_selected_trees(true);
    default:
        return nullptr;
    }
}

listitem *zv_selection_get_vertices_all()
{
    listitem *list = nullptr;
    // This mirrors zv_selection_get_whole_surfaces_all, giving vertices in place of surfaces for
    // each mode.
    switch (selectmode) {
    case SELECT_MODE_VERTEX:
        return zv_selection_get_vertices();
    case SELECT_MODE_SURFACE:
        return find_vertices_of_selected_surfaces();
    case SELECT_MODE_OBJECT:
        if (world)
            object_get_vertices_of_selected_objects(world, &list);
        return list;
    case SELECT_MODE_GROUP:
        return items_of_selected_trees(false);
    default:
        return nullptr;
    }
}

listitem *find_vertices_of_selected_surfaces()
{
    if (selectmode != SELECT_MODE_SURFACE) {
        printf("find_vertices_of_selected_surfaces not called in surface mode\n");
        return nullptr;
    }
    listitem *list = nullptr;
    if (world) {
        // Marking overwrites VERTEX_MARK throughout the world, so marks a caller set beforehand do
        // not survive this query.
        object_mark_vertices_of_selected_surfaces(world);
        object_get_vertices_marked(world, &list);
    }
    return list;
}

listitem *selection_get_part_selected_surfaces()
{
    listitem *list = nullptr;
    // In surface mode this returns every surface sharing at least one vertex with a selected
    // surface, the selected surfaces included.
    if (selectmode == SELECT_MODE_SURFACE) {
        if (world) {
            object_mark_vertices_of_selected_surfaces(world);
            object_get_surfaces_part_marked(world, &list);
        }
        return list;
    }
    if (selectmode == SELECT_MODE_VERTEX) {
        // In vertex mode this returns every surface with at least one selected corner.
        if (world)
            object_get_surfaces_part_selected(world, &list);
        return list;
    }
    printf("selection_get_part_selected_surfaces doesn't work in this selection mode\n");
    return nullptr;
}

// Adds every surface (vertex) of the selected objects of the tree.
static void items_of_selected_objects(object_t *obj, listitem **list, bool surfaces, const char *who)
{
    // Outside object mode the message names the calling function through who, and nothing is added
    // to the list.
    if (selectmode != SELECT_MODE_OBJECT) {
        printf("%s not called in OBJECT mode\n", who);
        return;
    }
    // The list is added to and never reset, so items already in *list stay in place.
    auto take = [&](object_t *o) {
        if (o->flags & OBJECT_SELECTED)
            for (listitem *p = items_of(o, surfaces); p; p = p->next)
                list_add_item_head(list, p->data);
    };
    each_object(obj, take);
}

void object_get_vertices_of_selected_objects(object_t *obj, listitem **list)
{
    items_of_selected_objects(obj, list, false, "object_get_vertices_of_selected_objects");
}

void object_get_surfaces_of_selected_objects(object_t *obj, listitem **list)
{
    items_of_selected_objects(obj, list, true, "object_get_surfaces_of_selected_objects");
}

// ---- marking helpers ----

void object_vertices_mark(object_t *obj, int on)
{
    // Any nonzero on sets VERTEX_MARK and zero clears it, on every vertex of the tree.
    auto mark = [on](object_t *o) {
        for (listitem *p = o->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            v->flags = on ? (v->flags | VERTEX_MARK) : (v->flags & ~VERTEX_MARK);
        }
    };
    each_object(obj, mark);
}

// A vertex shared by several corners is simply marked again, so the result is the same however
// many corners reach it.
void mark_vertices_of_svertexlist(listitem *corners)
{
    for (listitem *c = corners; c; c = c->next)
        corner_vertex(c)->flags |= VERTEX_MARK;
}

static void mark_vertices_of_surfaces(object_t *obj, bool selected)
{
    auto mark = [selected](object_t *o) {
        // Each object's vertex marks are cleared before that object's surfaces are marked, so only
        // the surfaces chosen in this call leave marks.
        for (listitem *p = o->vertices; p; p = p->next)
            static_cast<vertex_t *>(p->data)->flags &= ~VERTEX_MARK;
        for (listitem *p = o->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            // The flag is first reduced to a bool so that it can be compared with selected,
            // picking either the selected or the unselected surfaces.
            if (((s->flags & SURF_SELECTED) != 0) == selected)
                mark_vertices_of_svertexlist(s->corners);
        }
    };
    each_object(obj, mark);
}

void object_mark_vertices_of_selected_surfaces(object_t *obj) { mark_vertices_of_surfaces(obj, true); }

void object_mark_vertices_of_unselected_surfaces(object_t *obj)
{
    mark_vertices_of_surfaces(obj, false);
}

void object_get_vertices_marked(object_t *obj, listitem **list) { object_get_marked_vertices(obj, list); }

// Adds each surface of the tree for which test(corners with the bit, all
// corners) holds.
template <class Test>
static void surfaces_by_corner_bits(object_t *obj, uint8_t bit, listitem **list, Test test)
{
    auto take = [&](object_t *o) {
        for (listitem *p = o->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            // with counts the corners whose vertex carries the bit, and all counts every corner of
            // the surface.
            int with = 0, all = 0;
            for (listitem *c = s->corners; c; c = c->next, all++)
                if (corner_vertex(c)->flags & bit)
                    with++;
            // For example, a quad with two selected corners gives with=2 and all=4, so it passes
            // the partial test but not the full one.
            if (test(with, all))
                list_add_item_head(list, s);
        }
    };
    each_object(obj, take);
}

void object_get_surfaces_part_marked(object_t *obj, listitem **list)
{
    surfaces_by_corner_bits(obj, VERTEX_MARK, list, [](int with, int) { return with > 0; });
}

void object_get_surfaces_part_selected(object_t *obj, listitem **list)
{
    surfaces_by_corner_bits(obj, VERTEX_SELECTED, list, [](int with, int) { return with > 0; });
}

void find_surfaces_with_selected_vertex(object_t *obj, listitem **list)
{
    object_get_surfaces_part_selected(obj, list);
}

void object_get_surfaces_fully_selected(object_t *obj, listitem **list)
{
    // A surface with no corners gives with=0 and all=0, so it passes this test and is added.
    surfaces_by_corner_bits(obj, VERTEX_SELECTED, list, [](int with, int all) { return with == all; });
}

// ---- deleting the selected surfaces ----

// Recounts the three counts from the flag bits, for after a deletion that
// took selected items away.
static void selection_recount()
{
    // The three counts are rebuilt by one walk of the whole world, in place of adjusting them for
    // each removed item.
    int nv = 0, ns = 0, no = 0;
    auto count = [&](object_t *o) {
        if (o->flags & OBJECT_SELECTED)
            no++;
        for (listitem *p = o->vertices; p; p = p->next)
            if (static_cast<vertex_t *>(p->data)->flags & VERTEX_SELECTED)
                nv++;
        for (listitem *p = o->surfaces; p; p = p->next)
            if (static_cast<surface_t *>(p->data)->flags & SURF_SELECTED)
                ns++;
    };
    if (world)
        each_object(world, count);
    // currentselection must point at a selection here, because all three counts are written
    // through it.
    currentselection->num_vertices = nv;
    currentselection->num_surfaces = ns;
    currentselection->num_objects = no;
}

void selected_surfaces_delete_with_vertices()
{
    // The list is gathered according to the current select mode before anything is deleted, so it
    // names only surfaces that still exist.
    listitem *list = zv_selection_get_whole_surfaces_all();
    surfacelist_delete_with_vertices(list);
    // Only the list itself is freed here, after surfacelist_delete_with_vertices has already dealt
    // with the surfaces it named.
    list_free(&list);
    // The deleted surfaces and vertices, and any object left empty, may have
    // been selected: the counts must describe what is left.
    selection_recount();
    // The bounding box is recomputed only after the recount, once the deleted geometry is gone,
    // and listeners are told last so they see the final state.
    find_bounding_box();
    selection_changed("delete_with_vertices");
}
