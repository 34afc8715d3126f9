// The texture-coordinate editor's edits of the selected coordinates, each
// an undo step: move, flip, rotate, resize, snap together and map anew, and
// the undo record that brings the open editor up to date.
#include "view/ui/uvedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/matrix.h"
#include "core/undo.h"
#include "view/frame/coords.h"
#include "core/hooks.h"

namespace {

// The mapping is null until uv_editor_set_remap_function is called, and remap_selected_surfaces
// refuses to run while it is null.
uv_remap_fn remap_function = nullptr;

// A new list of the items in order; out of memory, nothing is left.
template <class T>
listitem *list_of(const std::vector<T *> &items)
{
    // The tail pointer keeps the list in the vector's order. If adding throws, the partial list is
    // freed and the exception passed on.
    listitem *list = nullptr, *tail = nullptr;
    try {
        for (T *item : items)
            tail = list_add_item_fast(&list, tail, item);
    } catch (...) {
        list_free(&list);
        throw;
    }
    return list;
}

// ---- the corner arithmetic of the edits ----

void svlist_translate(const std::vector<svertex_t *> &corners, float du, float dv)
{
    for (svertex_t *c : corners) {
        c->u += du;
        c->v += dv;
    }
}

// Scaling is about uv (0,0), so callers translate the pivot to the origin first and back
// afterwards.
void svlist_scale(const std::vector<svertex_t *> &corners, float su, float sv)
{
    for (svertex_t *c : corners) {
        c->u *= su;
        c->v *= sv;
    }
}

}  // namespace

void uv_editor_set_remap_function(uv_remap_fn fn) { remap_function = fn; }


// ---- edits ----

void UVEdit::record(const char *name) const
{
    // The lists are built from the current selection and freed here after
    // add_undo_uveditor_texture_coords returns, on success and when it throws.
    listitem *surfaces = nullptr, *corners = nullptr;
    try {
        surfaces = list_of(selected_surface_records());
        corners = list_of(selected_corner_records());
        add_undo_uveditor_texture_coords(name, surfaces, corners);
    } catch (...) {
        list_free(&surfaces);
        list_free(&corners);
        throw;
    }
    list_free(&surfaces);
    list_free(&corners);
}

void UVEdit::translate_selection(float du, float dv)
{
    // Without a box, or with a zero move, no undo step is made.
    if (!box_valid || (du == 0 && dv == 0))
        return;
    // The record is taken before the corners change, so undo brings back the old coordinates.
    record("move texture coords");
    svlist_translate(edit_corners(), du, dv);
    calc_bb();
    redraw_all();
    redisplay();
}

void UVEdit::flip_selection(int f)
{
    if (!box_valid)
        return;
    record("flip texture coords");
    std::vector<svertex_t *> corners = edit_corners();
    // The flip mirrors about the box's centre: a nonzero f mirrors u and a zero f mirrors v. For
    // example, with a box u of 0.2..0.6 the middle is 0.4, and u 0.3 goes to -0.1, then 0.1, then
    // 0.5.
    float mid_u = (box_min[0] + box_max[0]) / 2, mid_v = (box_min[1] + box_max[1]) / 2;
    svlist_translate(corners, -mid_u, -mid_v);
    svlist_scale(corners, f ? -1 : 1, f ? 1 : -1);
    svlist_translate(corners, mid_u, mid_v);
    calc_bb();
    redraw_all();
    redisplay();
}

void UVEdit::rotate_selection_about_centre(float degrees)
{
    if (!box_valid)
        return;
    record("rotate texture coords");
    float cx, cy;
    // The turn is done in window pixels, not in uv, about the box's centre as the window shows it.
    // The result therefore goes through the current zoom and pan.
    textureuv_to_mouse((box_min[0] + box_max[0]) / 2, (box_min[1] + box_max[1]) / 2, &cx, &cy);
    set_global_matrix_rotate(0, 0, degrees * (float)M_PI / 180);
    for (svertex_t *c : edit_corners()) {
        float mx, my;
        textureuv_to_mouse(c->u, c->v, &mx, &my);
        point3_t p = {mx - cx, my - cy, 0};
        rotate_point_3d(&p);
        // Each turned point is offset by 0.5, passed through pixel_trunc and mapped back to uv
        // with mouse_to_textureuv.
        float x = (float)pixel_trunc(p.x + cx + 0.5f), y = (float)pixel_trunc(p.y + cy + 0.5f);
        mouse_to_textureuv(x, y, &c->u, &c->v);
    }
    // This method neither redisplays nor redraws; uv_cmd_rotate and mouserelease do both after
    // calling it.
    calc_bb();
}

void UVEdit::resize_selection(int dx, int dy, int handle_code)
{
    int left, top, right, bottom;
    box_window_rect(&left, &top, &right, &bottom);
    // The resize works in window pixels with the same handle bits as the drag outline. For
    // example, with left 100 and w 50, a left handle dragged dx 10 gives new_left 110, new_w 40
    // and su 0.8.
    int w = right - left, h = bottom - top;
    int new_left = left, new_top = top, new_w = w, new_h = h;
    if (handle_code & 1) {
        new_top += dy;
        new_h = h - dy;
    }
    if (handle_code & 4) {
        new_left += dx;
        new_w = w - dx;
    }
    if (handle_code & 2)
        new_h += dy;
    if (handle_code & 8)
        new_w += dx;
    // The width and height are kept non-negative, and the new top-left may not pass the old far
    // edge.
    new_w = std::max(new_w, 0);
    new_h = std::max(new_h, 0);
    new_left = std::min(new_left, left + w);
    new_top = std::min(new_top, top + h);
    // A zero width or height leaves its scale at 1 rather than dividing by zero.
    float su = w ? (float)new_w / w : 1, sv = h ? (float)new_h / h : 1;
    float ua, va, ub, vb;
    mouse_to_textureuv((float)left, (float)top, &ua, &va);
    mouse_to_textureuv((float)new_left, (float)new_top, &ub, &vb);
    std::vector<svertex_t *> corners = edit_corners();
    svlist_translate(corners, -ua, -va);
    svlist_scale(corners, su, sv);
    // The corners are moved so the old top-left goes to the origin, scaled, then moved to the new
    // top-left. There is no record or calc_bb here; mouserelease does both around the call.
    svlist_translate(corners, ub, vb);
}

void UVEdit::selected_snap_together()
{
    // Snapping acts on the selected corners only, never on the corners of selected surfaces.
    std::vector<svertex_t *> corners = selected_corner_records();
    if (corners.empty()) {
        printf("select some svs first\n");
        return;
    }
    listitem *list = list_of(corners);
    try {
        add_undo_uveditor_texture_coords("snap texture coords", nullptr, list);
    } catch (...) {
        list_free(&list);
        throw;
    }
    list_free(&list);
    // The mean is summed in double; for example, corners (0.2,0.4) and (0.4,0.8) both become
    // (0.3,0.6).
    double su = 0, sv = 0;
    for (const svertex_t *c : corners) {
        su += c->u;
        sv += c->v;
    }
    float mean_u = (float)(su / corners.size()), mean_v = (float)(sv / corners.size());
    for (svertex_t *c : corners) {
        c->u = mean_u;
        c->v = mean_v;
    }
    calc_bb();
    redisplay();
    redraw_all();
}

void UVEdit::remap_selected_surfaces(int kind)
{
    std::vector<surface_t *> surfaces = selected_surface_records();
    if (surfaces.empty()) {
        printf("no surfaces selected\n");
        return;
    }
    // A kind outside 0..4, or no mapping function, prints a message and makes no undo step.
    if (kind < 0 || kind > 4 || !remap_function) {
        printf("uv_remap: there is no mapping %d (0-4)\n", kind);
        return;
    }
    listitem *list = list_of(surfaces);
    try {
        add_undo_uveditor_texture_coords("remap texture coords", list, nullptr);
    } catch (...) {
        list_free(&list);
        throw;
    }
    // The bounds are the 3D box of every selected surface's vertices. The first corner seeds both
    // min and max, and the box is handed to the mapping.
    point3_t min = {0, 0, 0}, max = {0, 0, 0};
    bool first = true;
    for (const surface_t *s : surfaces)
        for (listitem *p = s->corners; p; p = p->next) {
            const vertex_t *v = static_cast<const svertex_t *>(p->data)->vertex;
            if (first) {
                min = max = {v->x, v->y, v->z};
                first = false;
            }
            min = {std::min(min.x, v->x), std::min(min.y, v->y), std::min(min.z, v->z)};
            max = {std::max(max.x, v->x), std::max(max.y, v->y), std::max(max.z, v->z)};
        }
    remap_function(list, kind, &min, &max);
    list_free(&list);
    calc_bb();
    redisplay();
    redraw_all();
}

// ---- the undo record ----

static void refresh_open_editor()
{
    // check_model comes first so that calc_bb and redisplay read surfaces that are still live
    // after the undo or redo.
    if (UVEdit *ed = current_uveditor) {
        ed->check_model();
        ed->calc_bb();
        ed->redisplay();
    }
}

void UndoableUVEditCoors::undo()
{
    UndoableChangeTextureCoords::undo();
    refresh_open_editor();
}

void UndoableUVEditCoors::redo()
{
    UndoableChangeTextureCoords::redo();
    refresh_open_editor();
}

void add_undo_uveditor_texture_coords(const char *name, listitem *surfaces, listitem *corners)
{
    add_undoable(name, new UndoableUVEditCoors(surfaces, corners));
}
