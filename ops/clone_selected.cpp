// Part copies of object trees: one copier walks a tree and asks a rule which
// vertices it clones, how it copies each surface and whether an empty copy
// stays. Corners find the clones of their vertices through the vertices'
// index fields, so a copy is linear in the size of the tree.
#include "ops/clone_selected.h"

#include <cstddef>
#include <vector>

#include "core/lights.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/scratch_vector.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"

namespace {

enum class copy_surface { skip, whole, kept_corners };

// What one copy takes from each object of a tree.
struct part_rule {
    bool (*vertex)(const object_t *obj, const vertex_t *v);
    copy_surface (*surface)(const object_t *obj, const surface_t *s);
    // Whether the copy of obj stays although it has neither vertices nor
    // children.
    bool (*keep_empty)(const object_t *obj);
};

bool is_selected(const object_t *obj) { return (obj->flags & OBJECT_SELECTED) != 0; }

object_t *copy_part(object_t *obj, const part_rule &rule);

// Fills `copy` with what the rule takes of obj and its tree. Out of memory,
// what is not yet in the copy is freed here, and the copy by the caller.
void fill_part(object_t *obj, object_t *copy, const part_rule &rule)
{
    object_copy_data(obj, copy);
    light_copy_settings(obj, copy);

    const int n = vertexlist_set_index(obj->vertices);
    scratch_vector<vertex_t *> clone_of((size_t)n, nullptr);
    listitem *vertex_tail = nullptr;
    int i = 0;
    list_lookahead vertex_ahead(obj->vertices);
    for (listitem *p = obj->vertices; p; p = p->next, i++, vertex_ahead.step()) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        if (!rule.vertex(obj, v))
            continue;
        vertex_t *c = vertex_clone(v);
        c->index = 0;
        try {
            object_add_vertex_tail(copy, c, &vertex_tail);
        } catch (...) {
            vertex_free(c);
            throw;
        }
        clone_of[(size_t)i] = c;
    }

    listitem *surface_tail = nullptr;
    list_lookahead surface_ahead(obj->surfaces);
    for (listitem *p = obj->surfaces; p; p = p->next, surface_ahead.step()) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        const copy_surface how = rule.surface(obj, s);
        if (how == copy_surface::skip)
            continue;
        surface_t *ns = new_surface();
        try {
            surface_copy_properties(s, ns);
            ns->source = nullptr;
            ns->centre = s->centre;
            bool complete = true;
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                const vertex_t *v = sv->vertex;
                vertex_t *target = v->owner == obj && v->index >= 0 && v->index < n && clone_of[(size_t)v->index]
                                       ? clone_of[(size_t)v->index]
                                       : nullptr;
                if (!target) {
                    complete = false;
                    continue;
                }
                svertex_t *nsv = surface_add_vertex(ns, target, sv->u, sv->v);
                if (nsv)
                    nsv->normal = sv->normal;
            }
            if (!ns->corners || (how == copy_surface::whole && !complete)) {
                surface_free(ns);
                continue;
            }
            object_add_surface_tail(copy, ns, &surface_tail);
        } catch (...) {
            surface_free(ns);
            throw;
        }
    }

    listitem *kid_tail = nullptr;
    for (listitem *k = obj->kids; k; k = k->next)
        if (object_t *kid = copy_part(static_cast<object_t *>(k->data), rule)) {
            try {
                object_add_child_tail(copy, kid, &kid_tail);
            } catch (...) {
                object_free(kid);
                throw;
            }
        }
}

// The copy of obj's tree by the rule, or null when it would be empty; out of
// memory, nothing of it is left.
object_t *copy_part(object_t *obj, const part_rule &rule)
{
    // The copy is in no tree of the model: an edit that keeps the lists of
    // what it changes (to give them back) must not keep the copy's.
    list_order_keeper outside_the_model;
    object_t *copy = new_object(obj->type);
    try {
        fill_part(obj, copy, rule);
    } catch (...) {
        object_free(copy);
        throw;
    }
    if (!copy->vertices && !copy->kids && !rule.keep_empty(obj)) {
        object_free(copy);
        return nullptr;
    }
    return copy;
}

bool never(const object_t *) { return false; }
bool any_vertex(const object_t *, const vertex_t *) { return true; }
copy_surface every_surface(const object_t *, const surface_t *) { return copy_surface::whole; }

// ---- the selected part, by select mode ----

bool selected_object_vertex(const object_t *obj, const vertex_t *) { return is_selected(obj); }
copy_surface selected_object_surface(const object_t *obj, const surface_t *)
{
    return is_selected(obj) ? copy_surface::whole : copy_surface::skip;
}
bool selected_light(const object_t *obj) { return object_is_light(obj) && is_selected(obj); }

bool selected_vertex(const object_t *, const vertex_t *v) { return (v->flags & VERTEX_SELECTED) != 0; }
// Copied only when every corner found a clone.
copy_surface fully_selected_surface(const object_t *, const surface_t *) { return copy_surface::whole; }

bool marked_vertex(const object_t *, const vertex_t *v) { return (v->flags & VERTEX_MARK) != 0; }
copy_surface selected_surface(const object_t *, const surface_t *s)
{
    return (s->flags & SURF_SELECTED) ? copy_surface::whole : copy_surface::skip;
}

// ---- the part that is not selected ----

bool unselected_vertex(const object_t *, const vertex_t *v) { return !(v->flags & VERTEX_SELECTED); }
copy_surface corners_at_unselected(const object_t *, const surface_t *) { return copy_surface::kept_corners; }
copy_surface unselected_surface(const object_t *, const surface_t *s)
{
    return (s->flags & SURF_SELECTED) ? copy_surface::skip : copy_surface::whole;
}
bool unselected_object_vertex(const object_t *obj, const vertex_t *) { return !is_selected(obj); }
copy_surface unselected_object_surface(const object_t *obj, const surface_t *)
{
    return is_selected(obj) ? copy_surface::skip : copy_surface::whole;
}
bool unselected_light(const object_t *obj) { return object_is_light(obj) && !is_selected(obj); }
bool any_light(const object_t *obj) { return object_is_light(obj); }

}  // namespace

object_t *object_clone_selected_part(object_t *obj)
{
    if (!obj)
        return nullptr;
    switch (selectmode) {
    case SELECT_MODE_GROUP:
        return is_selected(obj) ? copy_part(obj, {any_vertex, every_surface, any_light}) : nullptr;
    case SELECT_MODE_OBJECT:
        return copy_part(obj, {selected_object_vertex, selected_object_surface, selected_light});
    case SELECT_MODE_VERTEX:
        return copy_part(obj, {selected_vertex, fully_selected_surface, never});
    case SELECT_MODE_SURFACE:
        return copy_part(obj, {marked_vertex, selected_surface, never});
    default:
        return nullptr;
    }
}

object_t *object_copy_unselected_part(object_t *obj)
{
    if (!obj)
        return nullptr;
    switch (selectmode) {
    case SELECT_MODE_VERTEX:
        return copy_part(obj, {unselected_vertex, corners_at_unselected, any_light});
    case SELECT_MODE_SURFACE:
        return copy_part(obj, {marked_vertex, unselected_surface, any_light});
    default:
        return copy_part(obj, {unselected_object_vertex, unselected_object_surface, unselected_light});
    }
}

// One walk of the surfaces: a corner of an unselected surface marks its
// vertex for good (the index field, scratch here, says so), one of a
// selected surface takes the mark away unless that has happened, whichever
// surface comes first.
void mark_vertices_kept_by_surface_delete(object_t *obj)
{
    if (!obj)
        return;
    for (listitem *p = obj->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        v->flags |= VERTEX_MARK;
        v->index = 0;
    }
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        const bool selected = (s->flags & SURF_SELECTED) != 0;
        for (listitem *c = s->corners; c; c = c->next) {
            vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
            if (!selected) {
                v->flags |= VERTEX_MARK;
                v->index = 1;
            } else if (v->index == 0) {
                v->flags &= ~VERTEX_MARK;
            }
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        mark_vertices_kept_by_surface_delete(static_cast<object_t *>(k->data));
}

listitem *clone_selected(int ignored)
{
    (void)ignored;
    if (!world || nothing_is_selected())
        return nullptr;
    if (selectmode == SELECT_MODE_SURFACE)
        object_mark_vertices_of_selected_surfaces(world);
    listitem *copies = nullptr, *tail = nullptr;
    try {
        for (listitem *k = world->kids; k; k = k->next)
            if (object_t *copy = object_clone_selected_part(static_cast<object_t *>(k->data))) {
                try {
                    tail = list_add_item_fast(&copies, tail, copy);
                } catch (...) {
                    object_free(copy);
                    throw;
                }
            }
        objectlist_calc_normals(copies);
    } catch (...) {
        objectlist_free(&copies);
        throw;
    }
    return copies;
}
