// Vertex and surface optimization. Coincident vertices are found through an
// exact-position hash and duplicate surfaces through a table of corner sets,
// so both are linear in the object's size; the pairwise scans they stand in
// for are kept for comparisons.
#include "ops/optimize.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/list_sweep.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "core/world.h"

// Reset by selected_optimize_surfaces, raised once for each object deleted anywhere in the
// recursion, and read by that command's final dialog.
int optimize_surfaces_objects_deleted = 0;

namespace {

// Unnamed objects print as an empty name.
const char *name_of(const object_t *obj) { return obj->name ? obj->name : ""; }

vertex_t *corner_vertex(listitem *c) { return static_cast<svertex_t *>(c->data)->vertex; }

// The distinct vertices of a surface, sorted by address.
std::vector<const vertex_t *> corner_set(const surface_t *s)
{
    std::vector<const vertex_t *> set;
    for (listitem *c = s->corners; c; c = c->next)
        set.push_back(corner_vertex(c));
    // Sorting and then removing neighbours that are equal gives a key that does not depend on ring
    // order or starting corner. For example, corners B, A, C, A become {A, B, C}.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

// Counts the cells of the corner list rather than trusting numvert.
int corner_count(const surface_t *s)
{
    int n = 0;
    for (listitem *c = s->corners; c; c = c->next)
        n++;
    return n;
}

// Mixes the pointer hashes in sequence, seeded with the set size. The result depends on order, but
// corner_set always sorts, so equal sets hash alike.
struct set_hash {
    size_t operator()(const std::vector<const vertex_t *> &set) const
    {
        size_t h = set.size();
        for (const vertex_t *v : set)
            h ^= std::hash<const void *>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    }
};

bool is_bad_surface(const surface_t *s)
{
    const int n = corner_count(s);
    // A two-corner surface of any other type, such as the lines add_grid makes, is kept. A surface
    // with no corners is not counted as bad either.
    return n == 1 || (n == 2 && surface_get_type(s) == SURFACE_POLYGON);
}

// Whether an ancestor of obj (not obj itself) is in the set.
bool has_ancestor_in(const object_t *obj, const std::unordered_set<const object_t *> &set)
{
    for (const object_t *p = obj->parent; p; p = p->parent)
        if (set.count(p))
            return true;
    return false;
}

}  // namespace

// ---- vertices ----

scratch_vector<vertex_t *> vertex_survivors(listitem *vertices)
{
    // map.find answers the first vertex in list order at that exact position. When it answers
    // null, as for a NaN coordinate, the vertex survives as itself.
    vertex_map map(vertices);
    scratch_vector<vertex_t *> out;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        vertex_t *first = map.find(v->x, v->y, v->z);
        out.push_back(first ? first : v);
    }
    return out;
}

// Quadratic in the number of vertices. A later vertex is linked only once, to the earliest vertex
// equal to it, because the outer loop reaches that one first. The first vertex at a position is
// never linked, so it maps to itself.
scratch_vector<vertex_t *> vertex_survivors_pairwise(listitem *vertices)
{
    std::unordered_map<const vertex_t *, vertex_t *> link;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        for (listitem *q = p->next; q; q = q->next) {
            vertex_t *w = static_cast<vertex_t *>(q->data);
            if (!link.count(w) && w->x == v->x && w->y == v->y && w->z == v->z)
                link[w] = v;
        }
    }
    scratch_vector<vertex_t *> out;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        auto it = link.find(v);
        out.push_back(it == link.end() ? v : it->second);
    }
    return out;
}

int object_optimize_surface_vertices(object_t *obj)
{
    int removed = 0;
    for (listitem *p = obj->surfaces; p; p = p->next)
        removed += surface_optimize(static_cast<surface_t *>(p->data));
    return removed;
}

int object_optimize(object_t *obj)
{
    if (!obj)
        return 0;
    debugf("Optimizing object '%s' %p  vertices %d, surfaces %d\n", name_of(obj), (void *)obj, obj->numvert,
           obj->numsurf);
    set_progress_bar(1);
    display_message("looking for duplicates in %d vertices of object %s...", obj->numvert, name_of(obj));
    set_progress_bar(5);
    scratch_vector<vertex_t *> survivor = vertex_survivors(obj->vertices);
    const int n = (int)survivor.size();
    // This loop only advances the progress bar; the survivors are already known.
    for (int i = 0; i < n; i++)
        set_progress_bar_tick(n, i + 1);
    // Indices are reset to list positions so that a corner's vertex index selects its survivor.
    // The corners must therefore use vertices of this object's own list.
    vertexlist_set_index(obj->vertices);
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next) {
            svertex_t *sv = static_cast<svertex_t *>(c->data);
            // Every corner is pointed at its survivor before any vertex is freed, so no corner is
            // left on a freed vertex.
            sv->vertex = survivor[sv->vertex->index];
        }
    display_message("removing duplicates");
    int i = 0;
    // The sweep visits vertices in list order, the order survivor was built in, so i counts the
    // visited items and keeps survivor[i] aligned. Answering true drops the vertex; only vertices
    // that are not their own survivor are freed.
    const int removed = list_sweep(&obj->vertices, [&](void *data) {
        vertex_t *v = static_cast<vertex_t *>(data);
        if (survivor[i++] == v)
            return false;
        vertex_free(v);
        return true;
    });
    obj->numvert -= removed;
    if (removed)
        printf("%d duplicate vertices removed from object %s\n", removed, name_of(obj));
    int total = removed;
    // The total includes the vertices removed in the children. Corner references removed by
    // surface_optimize are reported but not added to it.
    for (listitem *k = obj->kids; k; k = k->next)
        total += object_optimize(static_cast<object_t *>(k->data));
    // Merging can leave one surface naming a vertex twice, for instance a quad whose two corners
    // merged. This pass removes such repeats.
    const int references = object_optimize_surface_vertices(obj);
    if (references)
        printf("%d duplicate vertex references removed from surfaces\n", references);
    set_progress_bar(0);
    return total;
}

// ---- surfaces ----

int surface_compare(const surface_t *a, const surface_t *b)
{
    // The test is not symmetric when a repeats a vertex. For a = {A, A, B} and b = {A, B, C}, both
    // have three corners and b holds every vertex of a, so the answer is 1, while (b, a) answers
    // 0.
    if (a->numvert != b->numvert)
        return 0;
    for (listitem *c = a->corners; c; c = c->next)
        if (!surface_contains_vertex(b, corner_vertex(c)))
            return 0;
    return 1;
}

// s repeats an earlier r when surface_compare(r, s). An earlier r without
// repeated corners has as many distinct vertices as corners, so it matches
// exactly the s with the same corner set: a table lookup. The rare r with a
// repeated corner is compared directly.
std::vector<surface_t *> find_duplicate_surfaces(object_t *obj)
{
    std::unordered_set<std::vector<const vertex_t *>, set_hash> plain;
    std::vector<const surface_t *> repeating;
    std::vector<surface_t *> duplicates;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        std::vector<const vertex_t *> set = corner_set(s);
        // When s repeats a corner, it has fewer distinct vertices than corners. No earlier plain r
        // of the same count can then fit inside it, so only the repeating list has to be searched.
        const bool no_repeats = (int)set.size() == corner_count(s);
        bool duplicate = no_repeats && plain.count(set);
        // For each earlier r with repeats, this checks every vertex of r against s's sorted
        // distinct set with a binary search. That is exactly surface_compare(r, s).
        for (size_t i = 0; i < repeating.size() && !duplicate; i++) {
            const surface_t *r = repeating[i];
            if (r->numvert != s->numvert)
                continue;
            bool inside = true;
            for (listitem *c = r->corners; c && inside; c = c->next)
                inside = std::binary_search(set.begin(), set.end(), corner_vertex(c));
            duplicate = inside;
        }
        if (duplicate)
            duplicates.push_back(s);
        // A duplicate is still inserted. A plain set already in the table leaves the table
        // unchanged, while a repeating surface becomes one more candidate for later surfaces.
        if (no_repeats)
            plain.insert(std::move(set));
        else
            repeating.push_back(s);
    }
    return duplicates;
}

std::vector<surface_t *> find_duplicate_surfaces_pairwise(object_t *obj)
{
    // A surface that is already marked is never tested again. The second loop then reports the
    // marked surfaces in list order.
    std::unordered_set<const surface_t *> marked;
    std::vector<surface_t *> duplicates;
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *q = p->next; q; q = q->next) {
            surface_t *s = static_cast<surface_t *>(q->data);
            if (!marked.count(s) && surface_compare(static_cast<surface_t *>(p->data), s))
                marked.insert(s);
        }
    for (listitem *p = obj->surfaces; p; p = p->next)
        if (marked.count(static_cast<surface_t *>(p->data)))
            duplicates.push_back(static_cast<surface_t *>(p->data));
    return duplicates;
}

int object_optimize_surfaces(object_t *obj, int *deleted)
{
    // *deleted is zeroed first, so it holds a value even when obj is null.
    if (deleted)
        *deleted = 0;
    if (!obj)
        return 0;
    display_message("checking for duplicate surfaces from %d in object %s", obj->numsurf, name_of(obj));
    std::vector<surface_t *> duplicates = find_duplicate_surfaces(obj);
    if (!duplicates.empty()) {
        display_message("removing %d duplicates", (int)duplicates.size());
        // The keys are void pointers to match what list_sweep hands to the predicate.
        std::unordered_set<const void *> gone(duplicates.begin(), duplicates.end());
        obj->numsurf -= list_sweep(&obj->surfaces, [&](void *s) {
            if (!gone.count(s))
                return false;
            surface_free(static_cast<surface_t *>(s));
            return true;
        });
    }

    display_message("checking for bad polygons and single vertex surfaces in %d from %s", obj->numsurf,
                    name_of(obj));
    // Bad surfaces are found after the duplicates are freed. used_by_good gathers every vertex
    // that a remaining good surface uses.
    std::unordered_set<const void *> bad;
    std::unordered_set<const vertex_t *> used_by_good;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (is_bad_surface(s))
            bad.insert(s);
        else
            for (listitem *c = s->corners; c; c = c->next)
                used_by_good.insert(corner_vertex(c));
    }
    if (!bad.empty())
        printf("(%d surfaces with 1 or 2 vertices deleted from object %s)\n", (int)bad.size(), name_of(obj));
    display_message("removing surfaces and vertices from object %s", name_of(obj));
    if (!bad.empty()) {
        // Only vertices that a bad surface uses and no good surface uses are freed. A vertex that
        // no surface uses is not touched here.
        std::unordered_set<const void *> orphaned;
        for (listitem *p = obj->surfaces; p; p = p->next)
            if (bad.count(p->data))
                for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next)
                    if (!used_by_good.count(corner_vertex(c)))
                        orphaned.insert(corner_vertex(c));
        obj->numvert -= list_sweep(&obj->vertices, [&](void *v) {
            if (!orphaned.count(v))
                return false;
            vertex_free(static_cast<vertex_t *>(v));
            return true;
        });
        obj->numsurf -= list_sweep(&obj->surfaces, [&](void *s) {
            if (!bad.count(s))
                return false;
            surface_free(static_cast<surface_t *>(s));
            return true;
        });
    }
    set_progress_bar(0);
    int removed = (int)(duplicates.size() + bad.size());

    // A child may delete itself: walk a copy of the kids.
    std::vector<object_t *> kids;
    for (listitem *k = obj->kids; k; k = k->next)
        kids.push_back(static_cast<object_t *>(k->data));
    for (object_t *kid : kids)
        removed += object_optimize_surfaces(kid, nullptr);

    // Kids are handled first, so a parent whose only child deleted itself can go too. The test
    // looks at kids and vertices only; leftover surfaces do not keep an object alive.
    if (obj != world && !object_is_light(obj) && !obj->kids && !obj->vertices) {
        object_delete_nocleanup(obj);
        optimize_surfaces_objects_deleted++;
        if (deleted)
            *deleted = 1;
    }
    return removed;
}

// ---- commands ----

void optimize_selected()
{
    listitem *objects = zv_selection_get_objects();
    if (!objects) {
        display_message("optimize: not objects selected");
        return;
    }
    list_cells_freed objects_freed{objects};
    int removed = 0;
    // The lambda performs the whole edit as one undo step; removed is captured by reference and
    // read after it returns. An object selected together with its parent is optimized twice, and
    // the second pass finds nothing left to merge.
    add_undoable_all("optimize vertices", [&] {
        display_message("optimizing vertices...");
        for (listitem *p = objects; p; p = p->next)
            removed += object_optimize(static_cast<object_t *>(p->data));
        // Normals are recomputed after every selected object has been merged.
        selected_calc_normals();
    });
    display_message("optimize vertices done");
    redraw_all();
    message_dialog("Vertex optimization finished - vertices removed = %d", removed);
    display_status();
}

void selected_optimize_surfaces()
{
    // The counter is reset before the selection check, so an empty selection also leaves it at 0.
    optimize_surfaces_objects_deleted = 0;
    display_message("optimizing surfaces...");
    listitem *objects = zv_selection_get_objects();
    if (!objects) {
        display_message("optimize: not objects selected");
        return;
    }
    list_cells_freed objects_freed{objects};
    int removed = 0;
    add_undoable_all("optimize surfaces", [&] {
        std::unordered_set<const object_t *> selected;
        for (listitem *p = objects; p; p = p->next)
            selected.insert(static_cast<object_t *>(p->data));
        std::vector<object_t *> handled;
        for (listitem *p = objects; p; p = p->next) {
            object_t *obj = static_cast<object_t *>(p->data);
            // Objects under a selected ancestor are left to that ancestor's recursion. Otherwise a
            // kid could be optimized twice, or reached after the parent's pass had already deleted
            // it. Lights are skipped.
            if (!object_is_light(obj) && !has_ancestor_in(obj, selected))
                handled.push_back(obj);
        }
        // kept is built by appending at the tail, so it keeps the selection order, and deleted
        // objects never enter it.
        listitem *kept = nullptr, *tail = nullptr;
        list_cells_freed kept_freed{kept};
        for (object_t *obj : handled) {
            int deleted = 0;
            removed += object_optimize_surfaces(obj, &deleted);
            if (!deleted)
                tail = list_add_item_fast(&kept, tail, obj);
        }
        // Clearing and reselecting only kept also drops from the selection any deleted descendant
        // that had been selected.
        clear_selection();
        zv_selection_select_objectlist(kept);
        selected_refresh_subdivisions();
    });
    redraw_all();
    display_message("optimize surfaces done");
    message_dialog("Surface optimization finished.\n\nSurfaces (with one vertex or bad polygon) removed :%d\n"
                   "Objects (with no geometry or children) removed: %d",
                   removed, optimize_surfaces_objects_deleted);
    display_status();
}
