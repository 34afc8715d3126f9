// Make hole and spike of the whole selected surfaces. Replaced surfaces are
// taken out of their objects in one sweep at the end.
#include "ops/hole_spike.h"

#include <vector>

#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "ops/surface_centre.h"
#include "core/prefs.h"

namespace {

surface_t *as_surface(const listitem *p) { return static_cast<surface_t *>(p->data); }

}  // namespace

// ---- make hole ----

surface_t *surface_make_hole(object_t *obj, surface_t *s, float scale, int no_inner,
                             listitem **added_vertices, listitem **added_surfaces)
{
    // Only polygons of three or more corners get a hole; anything else returns null with nothing
    // added.
    if (s->numvert < 3 || surface_get_type(s) != SURFACE_POLYGON)
        return nullptr;
    std::vector<svertex_t *> corners = surface_corner_array(s);
    const size_t n = corners.size();
    std::vector<vertex_t *> clones(n);
    // The centre is the plain mean of the corners, summed in double. Corners (0,0,0), (4,0,0),
    // (4,4,0) and (0,4,0) give (2,2,0), and scale 0.5 pulls (4,4,0) to (3,3,0).
    double gx = 0, gy = 0, gz = 0;
    for (size_t i = 0; i < n; i++) {
        clones[i] = vertex_clone(corners[i]->vertex);
        gx += clones[i]->x;
        gy += clones[i]->y;
        gz += clones[i]->z;
    }
    const float cx = (float)(gx / n), cy = (float)(gy / n), cz = (float)(gz / n);
    for (vertex_t *v : clones) {
        v->x = cx + (v->x - cx) * scale;
        v->y = cy + (v->y - cy) * scale;
        v->z = cz + (v->z - cz) * scale;
        object_add_vertex_head(obj, v);
    }
    // Texture coordinates are scaled about 0.5 by the same factor: with scale 0.5, u = 1 becomes
    // 0.75 and u = 0 becomes 0.25.
    auto scaled_u = [scale](float u) { return scale * (u - 0.5f) + 0.5f; };
    for (size_t i = 0; i < n; i++) {
        // j wraps to 0, so the last quad joins corner n-1 to corner 0.
        size_t j = (i + 1) % n;
        surface_t *quad = new_surface();
        surface_copy_look(s, quad);
        svertex_t *ring[4] = {
            new_svertex(corners[i]->vertex, corners[i]->u, corners[i]->v),
            new_svertex(corners[j]->vertex, corners[j]->u, corners[j]->v),
            new_svertex(clones[j], scaled_u(corners[j]->u), scaled_u(corners[j]->v)),
            new_svertex(clones[i], scaled_u(corners[i]->u), scaled_u(corners[i]->v)),
        };
        // With scale > 1 the corners are pushed at the head, which reverses the quad's corner
        // order.
        for (svertex_t *sv : ring) {
            if (scale > 1)
                surface_add_svertex_head(quad, sv);
            else
                surface_add_svertex(quad, sv);
        }
        object_add_surface_head(obj, quad);
        list_add_item_head(added_surfaces, quad);
    }
    // Walking i downward with head inserts leaves the clones in index order at the front of
    // *added_vertices.
    for (size_t i = n; i-- > 0;)
        list_add_item_head(added_vertices, clones[i]);
    // With no_inner set, only the ring of quads is built and null is returned.
    if (no_inner)
        return nullptr;
    surface_t *inner = new_surface();
    surface_copy_look(s, inner);
    for (size_t i = 0; i < n; i++)
        surface_add_vertex(inner, clones[i], scaled_u(corners[i]->u), scaled_u(corners[i]->v));
    object_add_surface_head(obj, inner);
    list_add_item_head(added_surfaces, inner);
    return inner;
}

void UndoableMakeHole::execute()
{
    record_selection();
    listitem *whole = zv_selection_get_whole_surfaces_all();
    // hole_percent is a percentage: 50 gives scale 0.5, a hole outline at half size.
    const float scale = prefs.hole_percent / 100.0f;
    if (!whole) {
        display_message("surface make hole - no surfaces selected");
        abort();
        return;
    }
    const int total = list_count(whole);
    display_message("making hole in %d surfaces...", total);
    if (prefs.hole_percent < 0) {
        message_dialog("the hole %% setting is less than zero - set it to a positive number");
        list_free(&whole);
        abort();
        return;
    }
    // Undo puts each removed surface back at the head of its object's list;
    // held in the order of `whole`, the reverse of theirs, they go back in it.
    listitem *removed_tail = nullptr;
    int done = 0;
    // Holes are built without an inner surface. Each whole surface, with or without an owner, is
    // appended for removal in the order of whole.
    for (listitem *p = whole; p; p = p->next) {
        surface_t *s = as_surface(p);
        if (s->owner)
            surface_make_hole(s->owner, s, scale, 1, &added_vertices, &added_surfaces);
        removed_tail = list_add_item_fast(&removed_surfaces, removed_tail, s);
        set_progress_bar_tick(total, ++done);
    }
    // The replaced surfaces leave their objects in one sweep, after all holes are built.
    surfacelist_remove_unselect(removed_surfaces);
    list_free(&whole);

    set_progress_bar(0);
    // The new quads become the selection, and only their normals are recomputed.
    clear_selection();
    zv_selection_select_by_surfaces(added_surfaces);
    selected_calc_normals();
    redraw_all();
    display_message("make hole - done");
    display_status();
}

// ---- spike ----

void UndoableSpike::execute()
{
    listitem *whole = zv_selection_get_whole_surfaces_all();
    if (!whole) {
        message_dialog("Spike: no whole surfaces selected.");
        abort();
        return;
    }
    // Nothing is recorded until at least one surface has two or more corners and an owner;
    // otherwise the step aborts.
    bool any = false;
    for (listitem *p = whole; p && !any; p = p->next)
        any = as_surface(p)->numvert >= 2 && as_surface(p)->owner;
    if (!any) {
        display_message("no surfaces spiked");
        list_free(&whole);
        abort();
        return;
    }
    record_selection();
    const int total = list_count(whole);
    display_message("spiking %d surfaces...", total);
    const float factor = (float)prefs.spike_factor;
    listitem *removed_tail = nullptr;  // as in make hole
    int spiked = 0, done = 0;
    for (listitem *p = whole; p; p = p->next) {
        surface_t *s = as_surface(p);
        object_t *obj = s->owner;
        if (s->numvert >= 2 && obj) {
            float u = 0, v = 0;
            zv_surface_calc_centre_uv(s, &u, &v);
            // The apex sits at the surface's centre, raised along its normal by spike_factor. A
            // factor of 0 leaves the apex in the centre.
            point3_t at = s->centre;
            if (factor != 0) {
                at.x += s->normal.x * factor;
                at.y += s->normal.y * factor;
                at.z += s->normal.z * factor;
            }
            vertex_t *apex = object_add_new_vertex_head(obj, &at);
            list_add_item_head(&added_vertices, apex);
            std::vector<svertex_t *> corners = surface_corner_array(s);
            // Each edge, with the last corner wrapping to the first, gives a triangle to the apex,
            // which takes the centre's u and v. A two-corner surface gets two triangles over the
            // same pair, in opposite order.
            for (size_t i = 0; i < corners.size(); i++) {
                surface_t *t = new_surface();
                surface_copy_look(s, t);
                surface_add_svertex(t, svertex_clone(corners[i]));
                surface_add_svertex(t, svertex_clone(corners[(i + 1) % corners.size()]));
                surface_add_vertex(t, apex, u, v);
                object_add_surface_head(obj, t);
                list_add_item_head(&added_surfaces, t);
            }
            removed_tail = list_add_item_fast(&removed_surfaces, removed_tail, s);
            spiked++;
        }
        // On a user break the surfaces replaced so far are taken out, then the step is undone and
        // aborted.
        if (user_break()) {
            surfacelist_remove_unselect(removed_surfaces);
            list_free(&whole);
            set_progress_bar(0);
            display_message("spike cancelled");
            undo();
            abort();
            return;
        }
        set_progress_bar_tick(total, ++done);
    }
    surfacelist_remove_unselect(removed_surfaces);
    list_free(&whole);

    clear_selection();
    zv_selection_select_by_surfaces(added_surfaces);
    selected_calc_normals();
    set_progress_bar(0);
    redraw_all();
    display_message("surfaces spiked: %d", spiked);
    display_status();
}

void selected_surfaces_make_hole() { add_undoable("make hole", new UndoableMakeHole()); }

void selected_spike_surfaces() { add_undoable("spike surfaces", new UndoableSpike()); }
