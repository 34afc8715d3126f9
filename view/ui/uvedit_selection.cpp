// What the texture-coordinate editor selects: picking surfaces by their
// outlines or single corners in a window rectangle, the select modes, and the
// selection's box with its handles.
#include "view/ui/uvedit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/prefs.h"
#include "core/surface.h"

namespace {

// Liang-Barsky: does the segment touch the closed rectangle?
bool segment_touches_rect(float x0, float y0, float x1, float y1, float left, float top, float right, float bottom)
{
    // t0 and t1 bound the part of the segment, as a parameter from 0 to 1, that is still inside
    // the rectangle. Each p and q pair is one edge: left, right, top, then bottom. A zero-length
    // segment has all p equal to zero, so the test becomes a point-in-rectangle test on the signs
    // of q. For example, segment (0,0)-(10,0) against left 5, right 20, top -1, bottom 1 gives t0
    // = 0.5 and t1 = 1, so it returns true.
    float t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; i++) {
        // The segment runs parallel to this edge. It can only touch if its start is on the inner
        // side, that is, q is not negative.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // r is where the line crosses this edge. When p is negative the line enters here, so r
        // raises t0; when p is positive the line leaves, so r lowers t1.
        float r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        // Only a strictly empty interval fails. A segment that meets the rectangle at a single
        // point, where t0 equals t1, still counts, which matches a closed rectangle.
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace

// ---- selection ----

std::vector<svertex_t *> UVEdit::corners_of(int place) const
{
    // The records come in ring order, so the corner index of a uv_corner_ref is a position in this
    // list.
    std::vector<svertex_t *> out;
    for (listitem *p = shown[(size_t)place].surface->corners; p; p = p->next)
        out.push_back(static_cast<svertex_t *>(p->data));
    return out;
}

std::vector<surface_t *> UVEdit::selected_surface_records() const
{
    std::vector<surface_t *> out;
    // The order follows the selection order, not the order of shown.
    for (int place : selected_surfaces)
        out.push_back(shown[(size_t)place].surface);
    return out;
}

std::vector<svertex_t *> UVEdit::selected_corner_records() const
{
    // Each surface's ring is walked once, whatever the number of corners
    // selected in it.
    std::unordered_map<int, std::vector<svertex_t *>> rings;
    std::vector<svertex_t *> out;
    for (const uv_corner_ref &c : selected_corners) {
        auto ring = rings.find(c.surface);
        if (ring == rings.end())
            ring = rings.emplace(c.surface, corners_of(c.surface)).first;
        // A corner index at or past the end of its surface's ring yields nothing rather than being
        // read.
        if ((size_t)c.corner < ring->second.size())
            out.push_back(ring->second[(size_t)c.corner]);
    }
    return out;
}

std::vector<svertex_t *> UVEdit::edit_corners() const
{
    // The individually selected corners come first, then every corner of each selected surface. No
    // duplicates are removed, which does not matter to calc_bb because it takes only minimums and
    // maximums.
    std::vector<svertex_t *> out = selected_corner_records();
    for (int place : selected_surfaces)
        for (listitem *p = shown[(size_t)place].surface->corners; p; p = p->next)
            out.push_back(static_cast<svertex_t *>(p->data));
    return out;
}

void UVEdit::clear_selection()
{
    // surface_is_selected keeps one flag per shown place and is only zeroed, because the apply and
    // select code index it by place. corner_is_selected is a set, so it can simply be emptied.
    selected_surfaces.clear();
    std::fill(surface_is_selected.begin(), surface_is_selected.end(), 0);
    selected_corners.clear();
    corner_is_selected.clear();
    // The box stays invalid, and mouse_in_bb returns false, until calc_bb runs again.
    box_valid = 0;
}

void UVEdit::select_all()
{
    clear_selection();
    for (int place = 0; place < (int)shown.size(); place++) {
        // In surface mode every place is selected. Otherwise every corner from 0 up to numvert - 1
        // of every place is selected. Each vector and its flag structure are filled together so
        // that they stay in step.
        if (select_mode == UV_SELECT_SURFACES) {
            selected_surfaces.push_back(place);
            surface_is_selected[(size_t)place] = 1;
            continue;
        }
        for (int c = 0; c < shown[(size_t)place].surface->numvert; c++) {
            selected_corners.push_back({place, c});
            corner_is_selected.insert(corner_key({place, c}));
        }
    }
    calc_bb();
    redisplay();
}

// The hits of one pick, in drawing order, join the selection (add), leave it
// (remove), or each go to its head (neither; the selection was cleared), in
// one pass over the hits and at most one over the selection.
void UVEdit::apply_surface_hits(const std::vector<int> &hits, int add_flag, int remove_flag)
{
    if (remove_flag) {
        // Flags are cleared first. One pass over the selection then keeps the entries still
        // flagged, in their old order. A hit that was not selected changes nothing.
        for (int place : hits)
            surface_is_selected[(size_t)place] = 0;
        std::vector<int> kept;
        for (int place : selected_surfaces)
            if (surface_is_selected[(size_t)place])
                kept.push_back(place);
        selected_surfaces.swap(kept);
        return;
    }
    std::vector<int> fresh;
    // Each new hit is flagged as it is taken, so a place hit twice enters only once.
    for (int place : hits)
        if (!surface_is_selected[(size_t)place]) {
            surface_is_selected[(size_t)place] = 1;
            fresh.push_back(place);
        }
    // Without add_flag the selection was just cleared by select. Reversing and inserting at the
    // front puts the last hit first: hits 3, 7, 9 give 9, 7, 3. With add_flag they are appended as
    // 3, 7, 9.
    if (!add_flag)
        std::reverse(fresh.begin(), fresh.end());
    selected_surfaces.insert(add_flag ? selected_surfaces.end() : selected_surfaces.begin(), fresh.begin(),
                             fresh.end());
}

void UVEdit::apply_corner_hits(const std::vector<uv_corner_ref> &hits, int add_flag, int remove_flag)
{
    if (remove_flag) {
        for (const uv_corner_ref &c : hits)
            corner_is_selected.erase(corner_key(c));
        std::vector<uv_corner_ref> kept;
        for (const uv_corner_ref &c : selected_corners)
            if (corner_is_selected.count(corner_key(c)))
                kept.push_back(c);
        selected_corners.swap(kept);
        return;
    }
    std::vector<uv_corner_ref> fresh;
    // The second member returned by insert is true only for a corner not already in the set. That
    // tests membership and marks the corner in one step.
    for (const uv_corner_ref &c : hits)
        if (corner_is_selected.insert(corner_key(c)).second)
            fresh.push_back(c);
    if (!add_flag)
        std::reverse(fresh.begin(), fresh.end());
    selected_corners.insert(add_flag ? selected_corners.end() : selected_corners.begin(), fresh.begin(),
                            fresh.end());
}

// Picking is done here rather than by GL selection: the same hits, in the
// order the outlines and corners are drawn, in one pass.
void UVEdit::select(int x1, int y1, int x2, int y2, int add_flag, int remove_flag)
{
    // With neither flag the pick replaces the selection.
    if (!add_flag && !remove_flag)
        clear_selection();
    // The pick's centre and size are kept in window pixels, taken from the two corners of the
    // drag.
    pick_x = (x1 + x2) / 2.0f;
    pick_y = (y1 + y2) / 2.0f;
    pick_w = (float)std::abs(x1 - x2);
    pick_h = (float)std::abs(y1 - y2);
    // A click with no drag becomes a square of pick_pixel_range pixels centred on the point.
    if (pick_w == 0 && pick_h == 0)
        pick_w = pick_h = (float)prefs.pick_pixel_range;
    // Each side is at least 1 pixel, so a drag along one axis still has depth. For example, a drag
    // from (10,20) to (30,20) gives a rectangle from x 10 to 30 and y 19.5 to 20.5.
    float w = std::max(pick_w, 1.0f), h = std::max(pick_h, 1.0f);
    float left = pick_x - w / 2, right = pick_x + w / 2, top = pick_y - h / 2, bottom = pick_y + h / 2;

    std::vector<int> surface_hits;
    std::vector<uv_corner_ref> corner_hits;
    for (int place = 0; place < (int)shown.size(); place++) {
        const surface_t *s = shown[(size_t)place].surface;
        std::vector<float> xs, ys;
        // Each corner is projected into window coordinates once, in ring order. Position i is the
        // corner index used in corner_hits.
        for (listitem *p = s->corners; p; p = p->next) {
            const svertex_t *c = static_cast<const svertex_t *>(p->data);
            float mx, my;
            textureuv_to_mouse(c->u, c->v, &mx, &my);
            xs.push_back(mx);
            ys.push_back(my);
        }
        size_t n = xs.size();
        if (select_mode == UV_SELECT_CORNERS) {
            for (size_t i = 0; i < n; i++) {
                // Corners are tested inclusively against the rectangle. Corner mode never tests
                // outlines.
                if (xs[i] >= left && xs[i] <= right && ys[i] >= top && ys[i] <= bottom)
                    corner_hits.push_back({place, (int)i});
            }
            continue;
        }
        // A surface of type 2 is not closed: its last corner is not joined back to its first.
        bool closed = surface_get_type(s) != 2;
        // A surface with one corner is tested as a zero-length segment. A surface with no corners
        // is never hit.
        bool hit = n == 1 && segment_touches_rect(xs[0], ys[0], xs[0], ys[0], left, top, right, bottom);
        // The edges run from i to i + 1, and the last one wraps to corner 0 only on a closed
        // surface. The loop stops at the first edge that touches.
        for (size_t i = 0; !hit && n > 1 && i < n; i++) {
            size_t j = i + 1;
            if (j == n) {
                if (!closed)
                    break;
                j = 0;
            }
            hit = segment_touches_rect(xs[i], ys[i], xs[j], ys[j], left, top, right, bottom);
        }
        if (hit)
            surface_hits.push_back(place);
    }
    apply_surface_hits(surface_hits, add_flag, remove_flag);
    apply_corner_hits(corner_hits, add_flag, remove_flag);
    // The box is recomputed only when something was hit. A miss that cleared the selection leaves
    // box_valid at 0, as clear_selection set it.
    if (!surface_hits.empty() || !corner_hits.empty())
        calc_bb();
    redisplay();
}

void UVEdit::change_select_mode(int mode)
{
    // A mode outside the two known ones, or the current mode, only redraws.
    if ((mode != UV_SELECT_SURFACES && mode != UV_SELECT_CORNERS) || mode == select_mode) {
        redisplay();
        return;
    }
    if (mode == UV_SELECT_CORNERS) {
        // The old list is copied before clear_selection empties it.
        std::vector<int> surfaces = selected_surfaces;
        clear_selection();
        for (int place : surfaces)
            for (int c = 0; c < shown[(size_t)place].surface->numvert; c++) {
                selected_corners.push_back({place, c});
                corner_is_selected.insert(corner_key({place, c}));
            }
    } else {
        std::vector<uv_corner_ref> corners = selected_corners;
        clear_selection();
        for (const uv_corner_ref &c : corners)
            if (!surface_is_selected[(size_t)c.surface]) {
                selected_surfaces.push_back(c.surface);
                surface_is_selected[(size_t)c.surface] = 1;
            }
    }
    // The mode changes only after the lists have been rebuilt, so calc_bb sees the new selection.
    select_mode = mode;
    calc_bb();
    redisplay();
}

void UVEdit::calc_bb()
{
    std::vector<svertex_t *> corners = edit_corners();
    // The box is invalid when there are no corners to edit.
    box_valid = corners.empty() ? 0 : 1;
    if (!box_valid)
        return;
    // The box is seeded from the first corner, so no sentinel values are needed.
    box_min[0] = box_max[0] = corners[0]->u;
    box_min[1] = box_max[1] = corners[0]->v;
    for (const svertex_t *c : corners) {
        box_min[0] = std::min(box_min[0], c->u);
        box_max[0] = std::max(box_max[0], c->u);
        box_min[1] = std::min(box_min[1], c->v);
        box_max[1] = std::max(box_max[1], c->v);
    }
    // box_extent is false when every corner lies on one point, for example when a single corner is
    // selected.
    box_extent = box_min[0] != box_max[0] || box_min[1] != box_max[1];
}

bool UVEdit::mouse_in_bb(int mx, int my) const
{
    if (!box_valid)
        return false;
    float u, v, du, dv;
    mouse_to_textureuv((float)mx, (float)my, &u, &v);
    // The box is widened on each side by space pixels, converted to texture units, so the margin
    // stays the same on screen at any zoom. At zoom 2 with a texture 256 wide and space 4, du is 4
    // / 2 / 256, about 0.0078.
    pixels_to_textureuv((float)space, (float)space, &du, &dv);
    return u >= box_min[0] - du && u <= box_max[0] + du && v >= box_min[1] - dv && v <= box_max[1] + dv;
}

void UVEdit::box_window_rect(int *left, int *top, int *right, int *bottom) const
{
    float x0, y0, x1, y1;
    // v grows upward while window y grows downward, because v = 1 - ty / height. So the top-left
    // corner of the window rectangle is (min u, max v), and the bottom-right is (max u, min v).
    textureuv_to_mouse(box_min[0], box_max[1], &x0, &y0);
    textureuv_to_mouse(box_max[0], box_min[1], &x1, &y1);
    *left = (int)x0;
    *top = (int)y0;
    *right = (int)x1;
    *bottom = (int)y1;
}

int UVEdit::is_in_handle(int mx, int my, int *code) const
{
    int left, top, right, bottom;
    // The handles are squares s pixels wide, laid inside the box grown by space on each side: four
    // at the corners and four at the edge midpoints. The method returns 1 with the handle's code,
    // or 1 with code 2 outside the box. It returns 0 with code 0 inside the box where there is no
    // handle.
    box_window_rect(&left, &top, &right, &bottom);
    int s = prefs.handle_size;
    int L = left - space, T = top - space, R = right + space, B = bottom + space;
    // cx and cy are the top-left of a handle centred on the grown box's midline. With L = 90, R =
    // 210 and s = 10, cx is 60 + 90 - 5 = 145, so the square spans 145 to 155 around 150.
    int cx = (R - L) / 2 + L - s / 2, cy = (B - T) / 2 + T - s / 2;
    // Handles are checked in this order and the first match wins. On a small box where squares
    // overlap, the corner handles take precedence over the edge handles.
    const struct {
        int x, y, code;
    } handles[] = {{L, T, 5},          {R - s, T, 9},      {L, B - s, 6},  {R - s, B - s, 10},
                   {cx, T, 17},        {cx, B - s, 18},    {L, cy, 20},    {R - s, cy, 24}};
    for (const auto &h : handles)
        if (mx >= h.x && mx < h.x + s && my >= h.y && my < h.y + s) {
            *code = h.code;
            return 1;
        }
    // This test uses the box without the space margin, inclusive on all sides.
    bool inside = mx >= left && mx <= right && my >= top && my <= bottom;
    *code = inside ? 0 : 2;
    return *code != 0;
}
