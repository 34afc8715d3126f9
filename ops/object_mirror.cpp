// Object mirror: the clones find each other through the vertices' index
// fields, so a mirror is linear in the object's size.
#include "ops/object_mirror.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "core/bounds.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/vertex.h"

namespace {

// Answers a pointer to the vertex's x for axis 0, y for axis 1 and z for any other value. Callers
// pass it only once axis is 0, 1 or 2.
float *axis_of(vertex_t *v, int axis) { return axis == 0 ? &v->x : axis == 1 ? &v->y : &v->z; }

}  // namespace

int object_mirror(object_t *obj, int side, listitem **new_vertices, listitem **new_surfaces)
{
    if (!obj || !obj->vertices)
        return 0;
    point3_t max = {BOUND_EMPTY_MAX, BOUND_EMPTY_MAX, BOUND_EMPTY_MAX};
    point3_t min = {BOUND_EMPTY_MIN, BOUND_EMPTY_MIN, BOUND_EMPTY_MIN};
    // After this loop max and min hold the largest and smallest coordinate of the object's
    // vertices on each axis. Only the pair for the chosen axis is read below.
    for (listitem *p = obj->vertices; p; p = p->next) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        if (v->x > max.x) max.x = v->x;
        if (v->y > max.y) max.y = v->y;
        if (v->z > max.z) max.z = v->z;
        if (v->x < min.x) min.x = v->x;
        if (v->y < min.y) min.y = v->y;
        if (v->z < min.z) min.z = v->z;
    }
    int axis = -1;
    float plane = 0.0f;
    bool about_origin = false;
    // side % 3 picks the axis. Sides 0 to 2 take the plane from the maximum, 3 to 5 from the
    // minimum, and 6 to 8 use 0. For example, side 4 gives axis 1 and the plane y = min y. A side
    // out of range leaves axis at -1, so no vertex is marked or moved and every vertex is cloned
    // in place.
    if (side >= 0 && side <= 8) {
        axis = side % 3;
        const float maxs[3] = {max.x, max.y, max.z}, mins[3] = {min.x, min.y, min.z};
        if (side < 3)
            plane = maxs[axis];
        else if (side < 6)
            plane = mins[axis];
        else
            about_origin = true;
    }

    // The loops below use the vertex index as the vertex's position in obj->vertices, and the
    // answer as the number of vertices, which sizes image.
    const int n = vertexlist_set_index(obj->vertices);
    std::vector<vertex_t *> image((size_t)n, nullptr);
    std::vector<vertex_t *> clones;
    int i = 0;
    for (listitem *p = obj->vertices; p; p = p->next, i++) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        // The mark is cleared on every vertex first, so afterwards only the vertices on the plane
        // carry it.
        v->flags &= ~VERTEX_MARK;
        // The comparison is exact. A plane taken from the maximum or minimum is a real coordinate,
        // so the extreme vertices always match it. Around the origin the plane is 0, so only
        // coordinates equal to 0 (including -0.0) are shared.
        if (axis >= 0 && *axis_of(v, axis) == plane) {
            v->flags |= VERTEX_MARK;  // on the plane: shared by both halves
            image[(size_t)i] = v;
            continue;
        }
        vertex_t *c = vertex_clone(v);
        if (axis >= 0) {
            float *coordinate = axis_of(c, axis);
            *coordinate = about_origin ? -*coordinate : 2.0f * plane - *coordinate;
        }
        // image maps each list position to the vertex a copied corner should use: the clone, or
        // the original vertex when it lies on the plane.
        image[(size_t)i] = c;
        clones.push_back(c);
    }

    // Every copy is built before any copy joins obj->surfaces, so this loop walks only the
    // original surfaces.
    std::vector<surface_t *> copies;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        surface_t *copy = new_surface();
        surface_copy_properties(s, copy);
        copy->source = nullptr;
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            // A corner whose vertex carries an index outside 0..n−1 is left out of the copy
            // instead of indexing image.
            const int at = sv->vertex->index;
            if (at < 0 || at >= n)
                continue;
            // Prepending reverses the corner order. When the call answers null, no corner was
            // added and the normal is not copied.
            if (svertex_t *nsv = surface_add_vertex_head(copy, image[(size_t)at], sv->u, sv->v))
                nsv->normal = sv->normal;
        }
        copies.push_back(copy);
    }
    // Clones and copies join the object only after all copying is done. Each is also prepended to
    // the caller's lists, which execute passes as the record's added_vertices and added_surfaces.
    for (vertex_t *c : clones) {
        object_add_vertex_head(obj, c);
        list_add_item_head(new_vertices, c);
    }
    for (surface_t *s : copies) {
        object_add_surface_head(obj, s);
        list_add_item_head(new_surfaces, s);
    }
    object_calc_normals(obj);
    return 1;
}

// Only new geometry is added and no existing corner list is rewritten, so no backup_svlists is
// needed. An ancestor set makes each skip test cost only the depth of the object.
void UndoableObjectMirror::execute()
{
    listitem *objects = zv_selection_get_objects();
    std::unordered_set<const object_t *> selected;
    for (listitem *p = objects; p; p = p->next)
        selected.insert(static_cast<object_t *>(p->data));
    for (listitem *p = objects; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        bool inside = false;
        for (const object_t *a = obj->parent; a && !inside; a = a->parent)
            inside = selected.count(a) > 0;
        if (!inside)
            object_mirror(obj, side, &added_vertices, &added_surfaces);
    }
    // Only the list of selected objects is freed here, not the objects in it.
    list_free(&objects);
    find_bounding_box();
    redraw_all();
    display_status();
}

void selected_object_mirror(int side)
{
    // The selection is recorded here, before add_undoable receives the record, not inside execute.
    UndoableObjectMirror *u = new UndoableObjectMirror(side);
    u->record_selection();
    add_undoable("Mirror geometry", u);
}
