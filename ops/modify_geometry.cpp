// The shared undo record of the geometry edits: undo and redo move the
// recorded vertices and surfaces between their objects and the record, and
// exchange the backed-up corner lists.
#include "ops/modify_geometry.h"

#include <unordered_map>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/prefs.h"
#include "core/object.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/vertex.h"

UndoableModifyGeometry::~UndoableModifyGeometry()
{
    debugf("delting UndoableModifyGeometry\n");
    zv_selection_free(selection_after);
    zv_selection_free(selection_before);
    if (svlist_backups)
        free_svlists();
    // Only what is out of the model is the record's to free.
    listitem **out_vertices = done ? &removed_vertices : &added_vertices;
    listitem **out_surfaces = done ? &removed_surfaces : &added_surfaces;
    for (listitem *p = *out_vertices; p; p = p->next)
        vertex_free(static_cast<vertex_t *>(p->data));
    for (listitem *p = *out_surfaces; p; p = p->next)
        surface_free(static_cast<surface_t *>(p->data));
    list_free(&added_vertices);
    list_free(&added_surfaces);
    list_free(&removed_vertices);
    list_free(&removed_surfaces);
    printf("delting UndoableModifyGeometry DONE\n");
}

void UndoableModifyGeometry::record_selection()
{
    zv_selection_free(selection_before);
    selection_before = zv_selection_get_snapshot();
}

void UndoableModifyGeometry::backup_svlists(listitem *surfaces)
{
    for (listitem *p = surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        svlist_backup *b = static_cast<svlist_backup *>(myalloc(sizeof(svlist_backup)));
        b->surface = s;
        b->corners = zv_surface_clone_svlist(s);
        list_add_item_head(&svlist_backups, b);
    }
}

void UndoableModifyGeometry::swap_svlists()
{
    for (listitem *p = svlist_backups; p; p = p->next) {
        svlist_backup *b = static_cast<svlist_backup *>(p->data);
        // Both lists have been this surface's, so the corner limit holds.
        listitem *incoming = b->corners;
        b->corners = zv_surface_remove_svlist(b->surface);
        zv_surface_replace_svlist(b->surface, incoming);
    }
}

void UndoableModifyGeometry::free_svlists()
{
    for (listitem *p = svlist_backups; p; p = p->next) {
        svlist_backup *b = static_cast<svlist_backup *>(p->data);
        zv_svlist_free(&b->corners);
        myfree(b);
    }
    list_free(&svlist_backups);
}

// The corner normals at a vertex depend on every surface there, so the
// objects whose surfaces came or went, or changed corners, get theirs again,
// as the edit itself did; the corner copies alone would leave stale normals
// beside surfaces that came back or went. No vertex moves, so only the
// surfaces that came or changed corners get new face normals, and only the
// corners at their vertices and at those of the surfaces that went can
// change: an object of which they touch a few vertices has its normals
// refreshed there alone (see object_calc_normals_at), so that a small edit of
// a big model, its undo and its redo cost what they touch.
void UndoableModifyGeometry::refresh_normals(bool added_in)
{
    if (!prefs.recalc_normals)
        return;
    touched_objects touched;
    std::unordered_map<object_t *, std::vector<surface_t *>> reshaped;
    auto add = [&](listitem *surfaces, bool in) {
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            touched.add_corners(s->owner, s->corners);
            if (in && s->owner)
                reshaped[s->owner].push_back(s);
        }
    };
    add(added_surfaces, added_in);
    add(removed_surfaces, !added_in);
    for (listitem *p = svlist_backups; p; p = p->next) {
        const svlist_backup *b = static_cast<svlist_backup *>(p->data);
        touched.add_corners(b->surface->owner, b->surface->corners);
        touched.add_corners(b->surface->owner, b->corners);
        if (b->surface->owner)
            reshaped[b->surface->owner].push_back(b->surface);
    }
    for (object_t *obj : touched.objects()) {
        if (const std::vector<vertex_t *> *few = touched.few(obj))
            object_calc_normals_at(obj, reshaped[obj], *few);
        else
            object_calc_normals_only(obj);
    }
}

void UndoableModifyGeometry::refresh_views(bool box_known)
{
    selected_refresh_subdivisions();
    if (!box_known)
        find_bounding_box();
    redraw_all();
    display_status();
}

void UndoableModifyGeometry::undo()
{
    debugf("UndoableModifyGeometry::undo\n");
    zv_selection_free(selection_after);
    selection_after = zv_selection_get_snapshot();
    if (svlist_backups)
        swap_svlists();
    vertexlist_remove(added_vertices);
    surfacelist_remove(added_surfaces);
    vertexlist_put_back(removed_vertices);
    surfacelist_put_back(removed_surfaces);
    const bool boxed = zv_selection_restore_from_snapshot(selection_before, true);
    refresh_normals(false);
    refresh_views(boxed);
    done = 0;
}

void UndoableModifyGeometry::roll_back()
{
    if (svlist_backups)
        swap_svlists();
    done = 0;
    if (selection_before)
        zv_selection_restore_from_snapshot(selection_before, true);
    refresh_normals(false);
}

void UndoableModifyGeometry::redo()
{
    if (svlist_backups)
        swap_svlists();
    vertexlist_remove(removed_vertices);
    surfacelist_remove(removed_surfaces);
    vertexlist_put_back(added_vertices);
    surfacelist_put_back(added_surfaces);
    const bool boxed = zv_selection_restore_from_snapshot(selection_after, true);
    refresh_normals();
    refresh_views(boxed);
    done = 1;
}

void surface_copy_look(const surface_t *src, surface_t *dst)
{
    surface_copy_properties(src, dst);
    dst->flags &= (uint8_t)~(SURF_SELECTED | SURF_MARK);
    dst->source = nullptr;
}

std::vector<svertex_t *> surface_corner_array(const surface_t *s)
{
    std::vector<svertex_t *> out;
    out.reserve(s->numvert);
    for (listitem *c = s->corners; c; c = c->next)
        out.push_back(static_cast<svertex_t *>(c->data));
    return out;
}

void surfacelist_remove_unselect(listitem *surfaces)
{
    if (selectmode == SELECT_MODE_SURFACE)
        selection_unselect_surfaces(surfaces);
    surfacelist_remove(surfaces);
}
