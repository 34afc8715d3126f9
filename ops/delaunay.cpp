// The delaunay command and its undo record. Lifting is exact: the lifted
// coordinate is computed in 64-bit integers from the quantised projection, so
// the triangles are the exact Delaunay triangulation of the quantised points.
#include "ops/delaunay.h"

#include <cmath>
#include <cstdio>

#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "ops/extrude.h"

// ---- the record ----

UndoableAddSurfaces::~UndoableAddSurfaces()
{
    if (removed)
        zv_surfacelist_free(&surfaces);
    else
        list_free(&surfaces);
}

void UndoableAddSurfaces::execute()
{
    UndoableSelection::execute();
    clear_selection();
    zv_selection_select_by_surfaces(surfaces);
    find_bounding_box();
    selection_changed("create mesh");
    display_status();
}

void UndoableAddSurfaces::undo()
{
    // The selection goes back first, so that the one redo puts back still
    // holds the new surfaces.
    UndoableSelection::undo();
    surfacelist_remove(surfaces);
    removed = 1;
    display_status();
}

void UndoableAddSurfaces::redo()
{
    surfacelist_put_back(surfaces);
    removed = 0;
    UndoableSelection::redo();
    display_status();
}

// ---- lifting ----

namespace {

const vertex_t *as_vertex(const listitem *p) { return static_cast<const vertex_t *>(p->data); }

bool quantise(float c, int64_t *out)
{
    const double q = std::trunc((double)c * 1000.0);
    if (!(q > -(double)DT_COORD_LIMIT && q < (double)DT_COORD_LIMIT))
        return false;
    *out = (int64_t)q;
    return true;
}

}  // namespace

int dt_lift_vertices(listitem *vertices, int view, std::vector<hull_point> *points)
{
    points->clear();
    points->reserve((size_t)list_count(vertices));
    for (listitem *p = vertices; p; p = p->next) {
        const vertex_t *v = as_vertex(p);
        const float a = view == 1 ? v->z : v->x;
        const float b = view == 2 ? v->z : v->y;
        hull_point h;
        if (!quantise(a, &h.x) || !quantise(b, &h.y)) {
            points->clear();
            return 0;
        }
        h.z = h.x * h.x + h.y * h.y;
        points->push_back(h);
    }
    return 1;
}

void dt_keep_lower_faces(const std::vector<hull_point> &points, std::vector<hull_face> *faces)
{
    size_t kept = 0;
    for (const hull_face &f : *faces) {
        const hull_point &p0 = points[(size_t)f.v[0]], &p1 = points[(size_t)f.v[1]], &p2 = points[(size_t)f.v[2]];
        const __int128 nz = (__int128)(p1.x - p0.x) * (p2.y - p0.y) - (__int128)(p1.y - p0.y) * (p2.x - p0.x);
        if (nz < 0)
            (*faces)[kept++] = f;
    }
    faces->resize(kept);
}

// ---- the command ----

void selected_delaunay(int view)
{
    if (view < 0 || view > 2) {
        message_dialog("Delaunay: the view must be 0 (front), 1 (side) or 2 (plan)");
        return;
    }
    listitem *vertices = zv_selection_get_vertices();
    const int n = list_count(vertices);
    if (n <= 3) {
        message_dialog("Please select 4 or more vertices.");
        list_free(&vertices);
        return;
    }
    // Kept from call to call with their room, for the reason given in
    // hull3d.cpp.
    static std::vector<hull_point> points;
    static std::vector<hull_face> faces;
    static std::vector<vertex_t *> at;
    static std::vector<char> used;
    static vertex_map map;
    if (!dt_lift_vertices(vertices, view, &points)) {
        message_dialog("Unable to perform this function\nbecause one or more points lie more than %d units "
                       "from the origin in the view",
                       (int)(DT_COORD_LIMIT / 1000));
        list_free(&vertices);
        return;
    }
    const hull_status status = hull3d_build(points, &faces);
    if (status != HULL_OK) {
        if (status == HULL_OUT_OF_MEMORY)
            printf("Out of Memory!\n");
        else
            message_dialog("Unable to perform this function\nbecause one or more points are in the same position or plane");
        list_free(&vertices);
        return;
    }
    dt_keep_lower_faces(points, &faces);

    at.clear();
    for (listitem *p = vertices; p; p = p->next)
        at.push_back(static_cast<vertex_t *>(p->data));
    // The vertices the triangles use, counted first so that a new object's
    // position table is made once at its size.
    used.assign((size_t)n, 0);
    int num_used = 0;
    for (const hull_face &f : faces)
        for (int i : f.v)
            if (!used[(size_t)i]) {
                used[(size_t)i] = 1;
                num_used++;
            }
    const int same = vertices_owned_by_same_object(vertices);
    object_t *target = same ? at[0]->owner : new_object(0);
    listitem *added = nullptr;
    if (!same) {
        map.clear();
        map.reserve((size_t)num_used);
    }
    for (const hull_face &f : faces) {
        vertex_t *corner[3];
        // Reversed: counterclockwise in the projection.
        const int order[3] = {f.v[0], f.v[2], f.v[1]};
        for (int k = 0; k < 3; k++) {
            vertex_t *v = at[(size_t)order[k]];
            if (same) {
                corner[k] = v;
            } else {
                const point3_t pos{v->x, v->y, v->z};
                corner[k] = object_add_new_vertex_reuse_map(target, &pos, &map);
            }
        }
        surface_t *s = zv_object_add_triangle(target, corner[0], corner[1], corner[2]);
        if (same)
            list_add_item_head(&added, s);
    }
    object_calc_normals_force(target);
    // Counted before the record runs the hooks, which might start another
    // command over the kept arrays.
    const int triangles = (int)faces.size();
    if (same)
        add_undoable("create mesh", new UndoableAddSurfaces(added));
    else
        add_undoable_world_add_object("create mesh", target);

    const int left_out = n - num_used;
    if (left_out)
        display_message("delaunay: %d triangles; %d selected vertices left out, each at the position of another in the view",
                        triangles, left_out);
    else
        display_message("delaunay: %d triangles", triangles);
    redraw_all();
    list_free(&vertices);
    if (!same)
        message_dialog("A new object containing copies of the selected vertices was created\n"
                       "because all of the selected vertices were not owned by the same object");
}
