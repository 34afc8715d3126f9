// Bevel and indent of the whole selected surfaces: new inner corners along
// the corner bisectors, straight runs filled in between their neighbours,
// and a quad per edge joining the old rim to the inner surface.
#include "ops/bevel.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/prefs.h"

namespace {

point3_t unit_from(const vertex_t *from, const vertex_t *to)
{
    point3_t d = {to->x - from->x, to->y - from->y, to->z - from->z};
    normalize_point(&d);
    return d;
}

point3_t cross(const point3_t &a, const point3_t &b)
{
    return point3_t{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void move_by(vertex_t *v, const point3_t &d)
{
    v->x += d.x;
    v->y += d.y;
    v->z += d.z;
}

// A new surface or vertex, in the record's list from the moment it is made.
surface_t *recorded_surface(listitem **added)
{
    surface_t *s = new_surface();
    try {
        list_add_item_head(added, s);
    } catch (...) {
        surface_free(s);
        throw;
    }
    return s;
}

vertex_t *recorded_vertex(listitem **added, const vertex_t *at)
{
    vertex_t *v = new_vertex_set(at->x, at->y, at->z);
    try {
        list_add_item_head(added, v);
    } catch (...) {
        vertex_free(v);
        throw;
    }
    return v;
}

// The arrays one surface's bevel fills, kept from one surface to the next
// so that a bevel of many surfaces allocates them once.
struct bevel_scratch {
    std::vector<svertex_t *> corners;
    std::vector<vertex_t *> inner_vertices;
};

// What surface_bevel does, except that s stays in its object: the record
// takes every bevelled surface out in one sweep.
surface_t *bevel_one(object_t *obj, surface_t *s, float inset, float out, listitem **added_vertices,
                     listitem **added_surfaces, listitem **removed_surfaces, bevel_scratch &scratch)
{
    std::vector<svertex_t *> &corners = scratch.corners;
    corners.clear();
    for (listitem *p = s->corners; p; p = p->next)
        corners.push_back(static_cast<svertex_t *>(p->data));
    const size_t n = corners.size();
    const point3_t rise = {s->normal.x * out, s->normal.y * out, s->normal.z * out};
    float reference = 0;
    // Each new vertex and surface is in the record from the moment it is
    // made: an edit that runs out of memory partway frees what it made.
    surface_t *inner = recorded_surface(added_surfaces);
    surface_copy_look(s, inner);

    _vlist *first = nullptr, *node = nullptr;
    std::vector<vertex_t *> &inner_vertices = scratch.inner_vertices;
    inner_vertices.clear();
    try {
        for (size_t i = 0; i < n; i++) {
            const vertex_t *p = corners[i]->vertex;
            const vertex_t *q = corners[(i + 1) % n]->vertex;
            const vertex_t *r = corners[(i + n - 1) % n]->vertex;
            point3_t e1 = unit_from(p, q), e2 = unit_from(p, r);
            point3_t b = {e1.x + e2.x, e1.y + e2.y, e1.z + e2.z};
            normalize_point(&b);
            point3_t offset = {b.x * inset, b.y * inset, b.z * inset};
            node = vlistnew(node);
            if (!first)
                first = node;
            // The turn measured against the surface's own normal: its sign
            // tells convex corners from reflex ones whatever way the plane lies.
            point3_t turn = cross(e1, e2);
            float u = turn.x * s->normal.x + turn.y * s->normal.y + turn.z * s->normal.z;
            if (std::fabs(u) > 0.0001f) {
                if (reference == 0)
                    reference = u;
                else if (u * reference < 0)
                    offset = point3_t{-offset.x, -offset.y, -offset.z};
                node->has_offset = 1;
            }
            vertex_t *w = recorded_vertex(added_vertices, p);
            if (node->has_offset) {
                offset = point3_t{offset.x + rise.x, offset.y + rise.y, offset.z + rise.z};
                move_by(w, offset);
                node->offset = offset;
            }
            node->vertex = w;
            surface_add_vertex(inner, w, 0, 0);
            object_add_vertex_head(obj, w);
            inner_vertices.push_back(w);
        }
    } catch (...) {
        vlistfree(first);
        throw;
    }
    object_add_surface_head(obj, inner);

    if (first && !vlistcalc(first))
        printf("Surface bevel error: need a surface with non-zero area\n");
    vlistfree(first);

    for (size_t i = 0; i < n; i++) {
        size_t j = (i + 1) % n;
        surface_t *wall = recorded_surface(added_surfaces);
        surface_copy_look(s, wall);
        surface_add_vertex(wall, corners[i]->vertex, corners[i]->u, corners[i]->v);
        surface_add_vertex(wall, corners[j]->vertex, corners[j]->u, corners[j]->v);
        surface_add_vertex(wall, inner_vertices[j], 0, 0);
        surface_add_vertex(wall, inner_vertices[i], 0, 0);
        object_add_surface_head(obj, wall);
    }
    list_add_item_head(removed_surfaces, s);
    return inner;
}

}  // namespace

// ---- the ring of new corners ----

_vlist *vlistnew(_vlist *previous)
{
    _vlist *node = static_cast<_vlist *>(myalloc(sizeof(_vlist)));
    node->vertex = nullptr;
    node->offset = point3_t{0, 0, 0};
    node->has_offset = 0;
    node->prev = previous;
    node->next = nullptr;
    if (previous)
        previous->next = node;
    return node;
}

void vlistfree(_vlist *first)
{
    _vlist *node = first;
    while (node) {
        _vlist *next = node->next;
        myfree(node);
        node = next == first ? nullptr : next;
    }
}

long double vlistdist(const vertex_t *a, const vertex_t *b)
{
    long double dx = (long double)a->x - b->x, dy = (long double)a->y - b->y, dz = (long double)a->z - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int vlistcalc(_vlist *first)
{
    _vlist *last = first;
    while (last->next && last->next != first)
        last = last->next;
    last->next = first;
    first->prev = last;

    // The fill starts at a node with an offset, so every run has one before it.
    _vlist *start = first;
    while (!start->has_offset) {
        start = start->next;
        if (start == first)
            return 0;
    }
    _vlist *before = start;
    for (_vlist *node = start->next; node != start; node = node->next) {
        if (node->has_offset) {
            before = node;
            continue;
        }
        _vlist *after = node;
        while (!after->has_offset)
            after = after->next;
        for (_vlist *r = node; r != after; r = r->next) {
            long double h = vlistdist(before->vertex, r->vertex);
            long double l = vlistdist(after->vertex, r->vertex);
            point3_t d = before->offset;
            if (l + h != 0) {
                const point3_t &a = before->offset, &b = after->offset;
                d = point3_t{(float)((a.x * l + b.x * h) / (l + h)), (float)((a.y * l + b.y * h) / (l + h)),
                             (float)((a.z * l + b.z * h) / (l + h))};
            }
            move_by(r->vertex, d);
            r->offset = d;
            r->has_offset = 1;
        }
        before = after;
        node = after;
        if (after == start)
            break;
    }
    return 1;
}

// ---- the operation ----

surface_t *surface_bevel(object_t *obj, surface_t *s, float inset, float out, listitem **added_vertices,
                         listitem **added_surfaces, listitem **removed_vertices,
                         listitem **removed_surfaces)
{
    bevel_scratch scratch;
    surface_t *inner = bevel_one(obj, s, inset, out, added_vertices, added_surfaces, removed_surfaces, scratch);
    object_remove_surface(obj, s);
    return inner;
}

namespace {
// The cells of lists an edit holds while it runs, freed however it ends.
struct held_lists {
    std::vector<listitem **> lists;
    ~held_lists()
    {
        for (listitem **l : lists)
            list_free(l);
    }
};
}  // namespace

void UndoableBevel::execute()
{
    listitem *whole = zv_selection_get_whole_surfaces_all();
    listitem *inner = nullptr, *objects = nullptr, *objects_tail = nullptr;
    held_lists held{{&whole, &inner, &objects}};
    if (!whole) {
        display_message(indent ? "surface indent: no surfaces selected" : "surface bevel: no surfaces selected");
        abort();
        return;
    }
    const int total = list_count(whole);
    record_selection();
    display_message(indent ? "indenting %d surfaces..." : "bevelling %d surfaces...", total);
    const float inset = (float)(indent ? prefs.indent_distance : prefs.bevel_indent);
    const float out = indent ? 0.0f : (float)prefs.bevel_out;

    std::unordered_set<object_t *> listed;
    bevel_scratch scratch;
    // Undo puts each removed surface back at the head of its object's list.
    // `whole` holds the surfaces in the reverse of their list order and
    // bevel_one prepends them: turned round, they go back in their order.
    const auto take_out_removed = [this] {
        list_reverse(&removed_surfaces);
        surfacelist_remove(removed_surfaces);
    };
    int done = 0;
    for (listitem *p = whole; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        object_t *obj = s->owner;
        if (!obj)
            continue;
        list_add_item_head(&inner, bevel_one(obj, s, inset, out, &added_vertices, &added_surfaces,
                                             &removed_surfaces, scratch));
        done++;
        if (listed.insert(obj).second)
            objects_tail = list_add_item_fast(&objects, objects_tail, obj);
        if (user_break()) {
            take_out_removed();
            display_message("operation cancelled.");
            set_progress_bar(0);
            undo();
            abort();
            return;
        }
        set_progress_bar_tick(total, done);
    }
    take_out_removed();

    objectlist_calc_normals(objects);
    clear_selection();
    zv_selection_select_by_surfaces(inner);
    set_progress_bar(0);
    redraw_all();
    display_message(indent ? "surfaces indented: %d" : "surfaces beveled: %d", done);
    display_status();
}

void selected_surfaces_bevel() { add_undoable("bevel", new UndoableBevel(0)); }

void selected_surfaces_indent() { add_undoable("indent", new UndoableBevel(1)); }
