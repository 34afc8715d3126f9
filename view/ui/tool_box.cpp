// What the flat views' tools work out from the selection box: whether a
// pixel is inside it or on one of its handles, the box of a resize drag, the
// outlines of rotate and stretch drags, and the far corner of a primitive
// drag.
#include <cmath>
#include <cstdio>

#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "view/frame/coords.h"
#include "view/ui/tools.h"
#include "view/ui/window.h"

namespace {

float &axis_of(point3_t &p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

float axis_of(const point3_t &p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

// ---- primitive drags ----

void set_new_dragend(int view, const point3_t *start, const point3_t *p, int with_depth)
{
    dragend = *p;
    int across = view_axis_across(view), down_axis = view_axis_down(view), depth = view_axis_depth(view);
    if (across < 0)
        return;
    const point3_t d = {p->x - start->x, p->y - start->y, p->z - start->z};
    const float spread = (std::fabs(axis_of(d, across)) + std::fabs(axis_of(d, down_axis))) / 2;
    if (flat_press.shiftpressed) {
        // A square (a cube with depth) of the mean side, on the drag's side.
        for (int axis : {across, down_axis})
            axis_of(dragend, axis) = axis_of(d, axis) < 0 ? axis_of(*start, axis) - spread
                                                          : axis_of(*start, axis) + spread;
        if (with_depth)
            axis_of(dragend, depth) = axis_of(d, depth) < 0 ? axis_of(*start, depth) - spread
                                                            : axis_of(*start, depth) + spread;
    } else if (with_depth) {
        axis_of(dragend, depth) = axis_of(*start, depth) >= 0 ? axis_of(*p, depth) + spread
                                                              : axis_of(*p, depth) - spread;
    }
}

// ---- the selection box under the pointer ----

int is_in_box(const point3_t *p, int view, float margin)
{
    int across = view_axis_across(view), down_axis = view_axis_down(view);
    if (across < 0)
        return 0;
    const point3_t &max = currentselection->bbmax, &min = currentselection->bbmin;
    for (int axis : {across, down_axis}) {
        float c = axis_of(*p, axis);
        if (!(c > axis_of(min, axis) - margin && c < axis_of(max, axis) + margin))
            return 0;
    }
    return 1;
}

int is_in_bb(int mx, int my, int view)
{
    if (view < 0 || view > 2 || !winview[view])
        return 0;
    point3_t p;
    mouse_to_point(mx, my, view, &p);
    return is_in_box(&p, view, 0) || is_in_box(&p, view, boundbox_space / winview[view]->scale);
}

int in_irect(int x, int y, const irect_t *rect, int *out_dx, int *out_dy)
{
    if (x < rect->x || x > rect->x + rect->width || y < rect->y || y > rect->y + rect->height)
        return 0;
    *out_dx = x - rect->x;
    *out_dy = y - rect->y;
    return 1;
}

int is_in_handle(int mx, int my, int view, int *out_code, float *out_offset)
{
    *out_code = 0;
    irect_t handles[8];
    if (!selection_handle_rects(view, handles))
        return 0;
    for (int i = 0; i < 8; i++) {
        int dx, dy;
        if (in_irect(mx, my, &handles[i], &dx, &dy)) {
            *out_code = handle_codes[i];
            out_offset[0] = (float)dx;
            out_offset[1] = (float)dy;
            return 1;
        }
    }
    return 0;
}

// ---- resize, rotate and stretch drags ----

void resize_bounding_box(const point3_t *p, int view, int symmetric, int handle)
{
    const selection_drag_state &start = selection_drag;  // the box at the press
    int across = view_axis_across(view), down_axis = view_axis_down(view);
    if (across < 0)
        return;
    point3_t anchor = start.boundcentrestart, factor = {1, 1, 1};
    point3_t d = {p->x - flat_press.startpoint.x, p->y - flat_press.startpoint.y, p->z - flat_press.startpoint.z};
    if (symmetric)
        d = point3_t{2 * d.x, 2 * d.y, 2 * d.z};
    const point3_t size = {std::fabs(start.boundmaxstart.x - start.boundminstart.x),
                           std::fabs(start.boundmaxstart.y - start.boundminstart.y),
                           std::fabs(start.boundmaxstart.z - start.boundminstart.z)};

    // Where the handle's side goes: grow = +1 when the drag along the axis
    // widens the box, the anchor on the opposite side.
    auto stretch = [&](int axis, int grow, const point3_t &fixed) {
        float s = axis_of(size, axis);
        float wanted = s + grow * axis_of(d, axis);
        axis_of(factor, axis) = s == 0 ? 1 : std::fmax(wanted, 0.0f) / s;
        if (!symmetric)
            axis_of(anchor, axis) = axis_of(fixed, axis);
    };
    if (handle & 4)
        stretch(across, -1, start.boundmaxstart);
    else if (handle & 8)
        stretch(across, +1, start.boundminstart);
    // Window y runs down: model y is up in views 0 and 1, z is down in view 2.
    bool y_up = view != 2;
    if (handle & 1)
        stretch(down_axis, y_up ? +1 : -1, y_up ? start.boundminstart : start.boundmaxstart);
    else if (handle & 2)
        stretch(down_axis, y_up ? -1 : +1, y_up ? start.boundmaxstart : start.boundminstart);

    if (symmetric && (handle == 5 || handle == 6 || handle == 9 || handle == 10)) {
        float mean = (axis_of(factor, across) + axis_of(factor, down_axis)) / 2;
        factor = point3_t{mean, mean, mean};
    }
    point3_t &max = currentselection->bbmax, &min = currentselection->bbmin;
    for (int axis = 0; axis < 3; axis++) {
        float a = axis_of(anchor, axis), f = axis_of(factor, axis);
        axis_of(max, axis) = a + (axis_of(start.boundmaxstart, axis) - a) * f;
        axis_of(min, axis) = a + (axis_of(start.boundminstart, axis) - a) * f;
    }
    recalc_bb_info();
}

void rotate_bounding_box(float degrees, int view, const point3_t *centre)
{
    const selection_drag_state &start = selection_drag;  // the box at the press
    point3_t middle;
    if (!centre) {
        middle = point3_t{(start.boundminstart.x + start.boundmaxstart.x) / 2,
                          (start.boundminstart.y + start.boundmaxstart.y) / 2,
                          (start.boundminstart.z + start.boundmaxstart.z) / 2};
        centre = &middle;
    }
    xor_rotated_box(view, &start.boundminstart, &start.boundmaxstart, centre, degrees);
}

void report_stretch(int view, const point3_t *p)
{
    int mx = 0, my = 0;
    point2xy(p, &mx, &my, view);
    printf("win %d\n", view);
    printf("point %f %f %f\n", p->x, p->y, p->z);
    printf("mx y %d %d\n", mx, my);
}

void xor_stretch_box(int view, const point3_t *p, int handle)
{
    const selection_drag_state &start = selection_drag;  // the box at the press
    report_stretch(view, p);
    xor_stretched_rect(view, &start.boundminstart, &start.boundmaxstart, p, handle);
}

float calc_angle(const point3_t *p, const point3_t *centre, int view)
{
    point3_t d = {p->x - centre->x, p->y - centre->y, p->z - centre->z}, s = {0, 0, 0};
    point2screen(&d, &s, view);
    float degrees = view == 1 ? s.z : s.x;
    return (float)(degrees * M_PI / 180.0);
}

float rotate_drag_degrees(int dx)
{
    // A step below one degree would divide by zero.
    int step = prefs.mouse_rotate_degs < 1 ? 1 : prefs.mouse_rotate_degs;
    return (float)(step * (dx / step));
}
