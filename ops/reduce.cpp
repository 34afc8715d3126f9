// Polygon reduction by edge collapses over a progressive-mesh copy of each
// object (reduce_mesh.h): the command, and each object's reduction with its
// children's.
#include "ops/reduce.h"

#include <cstdio>

#include "core/geom_record.h"
#include "core/hooks.h"
#include "core/mesh.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "ops/reduce_mesh.h"

// The counters add up over every object one command reduces; selected_objects_reduce zeroes them
// first, so its closing message reports that command alone.
int reduce_vertices_removed = 0, reduce_triangles_removed = 0;
int reduce_surfaces_dropped = 0, reduce_unused_vertices_dropped = 0;
bool reduce_scan_for_minimum = false;

namespace {

// Surfaces that no triangle comes from: lines and polygons of fewer than
// three corners.
int surfaces_without_triangles(const object_t *obj)
{
    int n = 0;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // A surface counts when it is not a polygon or has fewer than three corners, the exact
        // opposite of the test tree_has_polygons uses.
        n += surface_get_type(s) != SURFACE_POLYGON || s->numvert < 3;
    }
    return n;
}

bool has_selected_ancestor(const object_t *obj)
{
    // Walks every ancestor up to the root: if any is selected, reduce_tree reaches obj through
    // that ancestor.
    for (const object_t *p = obj->parent; p; p = p->parent)
        if (p->flags & OBJECT_SELECTED)
            return true;
    return false;
}

// Whether obj or a descendant has a polygon to reduce.
bool tree_has_polygons(const object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (surface_get_type(s) == SURFACE_POLYGON && s->numvert >= 3)
            return true;
    }
    for (listitem *k = obj->kids; k; k = k->next)
        if (tree_has_polygons(static_cast<object_t *>(k->data)))
            return true;
    return false;
}

}  // namespace

object_t *reduce(object_t *obj, int percentage)
{
    // Zero is allowed and collapses every vertex away.
    if (percentage < 0)
        return nullptr;
    ZVMesh_t *mesh = zv_object_to_mesh(obj);
    if (!mesh)
        return nullptr;
    // pm_mesh copies positions, corners, coordinates, flags and materials out of the mesh, so the
    // mesh can be freed once the starting counts are taken.
    pm_mesh r(mesh);
    const int start_vertices = r.vertex_count(), start_triangles = r.triangle_count();
    zv_mesh_free(mesh);
    // The count is taken after building, so a result is refused only for a rule broken while
    // computing costs or collapsing.
    const int failures = reduce_invariant_failures;
    r.ComputeAllEdgeCollapseCosts();
    // The 64-bit product keeps a large percentage times the vertex count from overflowing. For
    // example, 1000 vertices at 50 give a target of 500; at 150 the target of 1500 exceeds the
    // count, so no collapse happens.
    const long long target = (long long)percentage * start_vertices / 100;
    printf("Object with %d vertices, %d triangles, target vertices = %lld\n", start_vertices, start_triangles, target);
    // A broken rule leaves the object as it was: the broken mesh is no
    // result to hand on.
    if (reduce_invariant_failures != failures || !r.reduce_to(target))
        return nullptr;
    printf("Complete - vertices %d, triangles %d\n", r.vertex_count(), r.triangle_count());
    reduce_vertices_removed += start_vertices - r.vertex_count();
    reduce_triangles_removed += start_triangles - r.triangle_count();
    // Counts obj's surfaces that gave no triangle, which the reduced copy therefore lacks.
    reduce_surfaces_dropped += surfaces_without_triangles(obj);
    reduce_unused_vertices_dropped += r.unused_dropped();

    object_t *out = r.make_object();
    // The new object takes obj's other data; its normals are recomputed because the collapses
    // changed the triangles.
    object_copy_data(obj, out);
    object_calc_normals(out);
    return out;
}

// The results of obj's tree appended through *tail.
static void reduce_tree(object_t *obj, int percentage, int keep, listitem **results, listitem **tail)
{
    // The tree is walked parent first, and the children are reduced even when obj gives no result.
    if (object_t *r = reduce(obj, percentage)) {
        if (keep) {
            // If the append throws, r is in no list yet, so it is freed here before the exception
            // goes on.
            try {
                *tail = list_add_item_fast(results, *tail, r);
            } catch (...) {
                object_free(r);
                throw;
            }
        } else {
            // obj takes r's geometry and r itself is freed, so obj stays in the world and is the
            // result.
            zv_object_replace_geometry(obj, r);
            object_free(r);
            *tail = list_add_item_fast(results, *tail, obj);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        reduce_tree(static_cast<object_t *>(k->data), percentage, keep, results, tail);
}

listitem *zv_object_reduce(object_t *obj, int percentage, int keep)
{
    // tail holds the last cell, so each append needs no walk of the list.
    listitem *results = nullptr, *tail = nullptr;
    reduce_tree(obj, percentage, keep, &results, &tail);
    return results;
}

void selected_objects_reduce(int percentage)
{
    const int keep = prefs.reduce_keep_original;
    // The counters are reset before any check can return, so a refused command reports nothing
    // from an earlier one.
    reduce_vertices_removed = reduce_triangles_removed = 0;
    reduce_surfaces_dropped = reduce_unused_vertices_dropped = 0;
    listitem *selected = zv_selection_get_objects();
    if (!selected) {
        display_message("Reduce: select some objects to reduce");
        return;
    }
    if (percentage < 0) {
        display_message("Reduce: the percentage of vertices to keep cannot be negative");
        list_free(&selected);
        return;
    }
    // A child selected with its parent is reduced with the parent, once.
    listitem *roots = nullptr, *roots_tail = nullptr;
    bool any_polygons = false;
    // Only roots are kept: an object under a selected ancestor would otherwise be reduced twice.
    for (listitem *p = selected; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        if (has_selected_ancestor(obj))
            continue;
        roots_tail = list_add_item_fast(&roots, roots_tail, obj);
        any_polygons = any_polygons || tree_has_polygons(obj);
    }
    list_free(&selected);
    // Without any polygon there is nothing to collapse, and the command stops before touching the
    // undo history.
    if (!any_polygons) {
        display_message("Reduce: the selected objects have no polygons to reduce");
        list_free(&roots);
        return;
    }
    list_cells_freed roots_freed{roots};
    display_message("reduce...");
    listitem *results = nullptr, *tail = nullptr;
    list_cells_freed results_freed{results};
    const auto reduce_roots = [&] {
        for (listitem *p = roots; p; p = p->next)
            reduce_tree(static_cast<object_t *>(p->data), percentage, keep, &results, &tail);
    };
    // With keep, the originals stay and the reduced copies are added to the world as one undoable
    // step.
    if (keep) {
        // The reduced copies are made outside the world, and a record that
        // runs out while they join it takes them out again: out of memory,
        // those outside it are freed.
        try {
            reduce_roots();
            zv_objectlist_refresh_subdivisions(results);
            if (results)
                add_undoable_world_add_objectlist("reduce", results);
        } catch (...) {
            // A result without a parent has not joined the world yet, so nothing else owns it and
            // it is freed here.
            for (listitem *p = results; p; p = p->next)
                if (!static_cast<object_t *>(p->data)->parent)
                    object_free(static_cast<object_t *>(p->data));
            throw;
        }
    } else {
        // Without keep, the changed geometry and the new selection are made inside one undoable
        // step, and the selection becomes the reduced objects.
        add_undoable_all("reduce", [&] {
            reduce_roots();
            clear_selection();
            zv_selection_select_objectlist(results);
            selected_refresh_subdivisions();
        });
    }
    display_status();
    redraw_all();
    // The longer message appears only when something besides vertices and triangles was left out.
    if (reduce_surfaces_dropped || reduce_unused_vertices_dropped)
        display_message("%d line surfaces and %d unused vertices dropped; vertices removed %d, triangles removed: %d",
                        reduce_surfaces_dropped, reduce_unused_vertices_dropped, reduce_vertices_removed,
                        reduce_triangles_removed);
    else
        display_message("vertices removed %d, triangles removed: %d", reduce_vertices_removed,
                        reduce_triangles_removed);
}
