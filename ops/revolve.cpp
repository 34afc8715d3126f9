// Revolve: the ring copies, the link surfaces between rings and the end
// cap; each ring costs its size.
#include "ops/revolve.h"

#include <unordered_set>
#include <vector>

#include "core/hooks.h"
#include "core/list_sweep.h"
#include "core/matrix.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "ops/extrude.h"

int delete_extruded_lines = 1;

namespace {

const double PI = 3.141592653589793;

vertex_t *as_vertex(listitem *p) { return static_cast<vertex_t *>(p->data); }

bool same_position(const vertex_t *a, const vertex_t *b) { return a->x == b->x && a->y == b->y && a->z == b->z; }

// The ring of copies turned by the global matrix and then moved by offset;
// an input vertex is listed itself where its copy lands exactly on it.
listitem *copy_ring(listitem *vertices, const point3_t &offset);

// Frees the copies of a ring that have not joined the object (the ring's
// entries that differ from the input vertex at their place; a placed one is
// null), and the ring's cells.
void free_unplaced_ring(listitem **ring, listitem *vertices)
{
    listitem *v = vertices;
    for (listitem *p = *ring; p; p = p->next, v = v ? v->next : nullptr)
        if (p->data && (!v || p->data != v->data))
            vertex_free(as_vertex(p));
    list_free(ring);
}

// Frees the surfaces of the list that have not joined the object (a placed
// one is null), and the cells.
void free_unplaced_surfaces(listitem **surfaces)
{
    for (listitem *p = *surfaces; p; p = p->next)
        if (p->data)
            surface_free(static_cast<surface_t *>(p->data));
    list_free(surfaces);
}

listitem *copy_ring(listitem *vertices, const point3_t &offset)
{
    listitem *ring = nullptr, *tail = nullptr;
    bool first = true;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = as_vertex(p);
        vertex_t *copy = nullptr;
        try {
            copy = vertex_clone(v);
            rotate_point_3d(reinterpret_cast<point3_t *>(copy));
            copy->x += offset.x;
            copy->y += offset.y;
            copy->z += offset.z;
            if (!first && same_position(copy, v)) {
                vertex_free(copy);
                copy = v;
            }
            first = false;
            tail = list_add_item_fast(&ring, tail, copy);
        } catch (...) {
            if (copy && copy != v)
                vertex_free(copy);
            free_unplaced_ring(&ring, vertices);
            throw;
        }
    }
    return ring;
}

bool is_line_kind(const surface_t *s)
{
    const int type = surface_get_type(s);
    return type == SURFACE_CLOSED_LINE || type == SURFACE_LINE;
}

// The rings, their surfaces and the links between them, placed in obj.
void revolve_rings(object_t *obj, int axis, float degrees, int segments, float offset, listitem *V, listitem *S,
                   std::vector<listitem *> &ring, std::vector<listitem *> &ring_surfaces,
                   std::vector<listitem *> &links)
{
    const double step = degrees * PI / 180.0 / segments;
    const double screw_step = degrees / 360.0 * offset / segments;
    const bool turns = axis >= 0 && axis <= 2;
    const bool full_turn = degrees == 360.0f && offset == 0.0f && segments >= 2;

    for (int i = 0; i < segments; i++) {
        const float angle = turns ? (float)((i + 1) * step) : 0.0f;
        set_global_matrix_rotate(axis == 0 ? angle : 0.0f, axis == 1 ? angle : 0.0f, axis == 2 ? angle : 0.0f);
        point3_t move = {0.0f, 0.0f, 0.0f};
        // A screw moves every ring point along the axis before it is compared
        // with its source, so a point on the axis is copied, not shared, and
        // the profile itself never moves.
        if (turns && offset != 0.0f) {
            const float along = (float)((i + 1) * screw_step);
            (axis == 0 ? move.x : axis == 1 ? move.y : move.z) = along;
        }
        ring[(size_t)i] = copy_ring(V, move);
    }
    for (int i = 0; i < segments; i++)
        ring_surfaces[(size_t)i] = copy_surfacelist(S, V, ring[(size_t)i]);
    for (int i = 0; i < segments; i++) {
        const bool last = i == segments - 1;
        listitem *to = last && full_turn ? V : ring[(size_t)i];
        links[(size_t)i] = i == 0 ? create_link_surfaces(S, V, to)
                                  : create_link_surfaces(ring_surfaces[(size_t)i - 1], ring[(size_t)i - 1], to);
    }

    // The profile's lines have served as templates of the links; S keeps
    // their addresses only until it is freed below.
    if (delete_extruded_lines)
        obj->numsurf -= list_sweep(&obj->surfaces, [](void *data) {
            surface_t *s = static_cast<surface_t *>(data);
            if (!is_line_kind(s))
                return false;
            surface_free(s);
            return true;
        });

    // Each item placed (or freed) is taken off its list, so that what is
    // left there is what the caller frees when memory runs out. A ring's
    // copies are new to the object; its other entries are the object's own.
    listitem *vertex_tail = nullptr;
    for (int i = 0; i < segments; i++) {
        listitem *v_at = V;
        for (listitem *p = ring[(size_t)i]; p; p = p->next, v_at = v_at ? v_at->next : nullptr) {
            vertex_t *v = as_vertex(p);
            if (v_at && v == v_at->data) {
                p->data = nullptr;
                continue;
            }
            object_add_vertex_tail(obj, v, &vertex_tail);
            p->data = nullptr;
        }
        const bool last = i == segments - 1;
        for (listitem *p = ring_surfaces[(size_t)i]; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (last && !(delete_extruded_lines && is_line_kind(s))) {
                surface_reverse_normal(s);
                object_add_surface_head(obj, s);
            } else {
                surface_free(s);
            }
            p->data = nullptr;
        }
        for (listitem *p = links[(size_t)i]; p; p = p->next) {
            object_add_surface_head(obj, static_cast<surface_t *>(p->data));
            p->data = nullptr;
        }
        list_free(&ring[(size_t)i]);
        list_free(&ring_surfaces[(size_t)i]);
        list_free(&links[(size_t)i]);
    }
}

}  // namespace

listitem *copy_pointlist_rotate(listitem *vertices) { return copy_ring(vertices, {0.0f, 0.0f, 0.0f}); }

void revolve_object(object_t *obj, int axis, float degrees, int segments, float offset)
{
    if (!obj || segments < 1)
        return;
    // What is made and not yet in the object is freed when memory runs
    // out, so that a failed revolve loses nothing beyond the model the
    // edit leaves.
    listitem *V = nullptr, *S = nullptr;
    std::vector<listitem *> ring, ring_surfaces, links;
    const auto free_unplaced = [&] {
        for (listitem *&r : ring)
            free_unplaced_ring(&r, V);
        for (listitem *&r : ring_surfaces)
            free_unplaced_surfaces(&r);
        for (listitem *&l : links)
            free_unplaced_surfaces(&l);
        list_free(&V);
        list_free(&S);
    };
    try {
        V = list_clone(obj->vertices);
        S = list_clone(obj->surfaces);
        ring.resize((size_t)segments);
        ring_surfaces.resize((size_t)segments);
        links.resize((size_t)segments);
        revolve_rings(obj, axis, degrees, segments, offset, V, S, ring, ring_surfaces, links);
    } catch (...) {
        free_unplaced();
        throw;
    }
    list_free(&V);
    list_free(&S);
    object_set_surface_shading(obj, 1);

    std::vector<object_t *> kids;
    for (listitem *k = obj->kids; k; k = k->next)
        kids.push_back(static_cast<object_t *>(k->data));
    for (object_t *kid : kids)
        revolve_object(kid, axis, degrees, segments, offset);
}

void rotate_form_selected_objects_param(int axis, float degrees, int segments, float offset)
{
    // Any other axis would make copies that neither turn nor move.
    if (axis < 0 || axis > 2) {
        message_dialog("revolve: there is no axis %d (0 is x, 1 is y, 2 is z)", axis);
        return;
    }
    if (!(degrees > 0.0f)) {
        message_dialog("The setting 'revolve degrees' is out of range (should be above 0)");
        return;
    }
    if (segments < 1) {
        message_dialog("The setting 'revolve segments' is out of range (should be 1 or more)");
        return;
    }
    listitem *objects = zv_selection_get_objects();
    if (!objects) {
        display_message("revolve: no objects selected");
        return;
    }
    list_cells_freed objects_freed{objects};
    std::unordered_set<const object_t *> selected;
    for (listitem *p = objects; p; p = p->next)
        selected.insert(static_cast<object_t *>(p->data));
    add_undoable_all("revolve", [&] {
        display_message("revolving...");
        for (listitem *p = objects; p; p = p->next) {
            object_t *obj = static_cast<object_t *>(p->data);
            bool inside = false;
            for (const object_t *a = obj->parent; a && !inside; a = a->parent)
                inside = selected.count(a) > 0;
            if (inside)
                continue;
            revolve_object(obj, axis, degrees, segments, offset);
            object_calc_normals_force(obj);
            object_calculate_centre(obj);
        }
    });
    find_bounding_box();
    redraw_all();
    display_status();
    display_message("revolve done");
}

void rotate_form_selected_objects(int axis)
{
    rotate_form_selected_objects_param(axis, (float)prefs.revolve_degs, prefs.revolve_segments,
                                       (float)prefs.revolve_offset);
}
