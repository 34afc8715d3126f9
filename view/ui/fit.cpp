// Centring and fitting the flat views: on the selection, on a point, or on
// the whole model.
#include "view/ui/fit.h"

#include <cstring>

#include "core/bounds.h"
#include "core/hooks.h"
#include "core/selection.h"
#include "core/world.h"
#include "core/prefs.h"
#include "view/frame/coords.h"
#include "view/ui/redraw.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"
#include "view/ui/zoom.h"

static void centre_view_on(int view, const point3_t *c)
{
    // View numbers outside 0 to 2, or views without a window, do nothing.
    ZVView *v = view >= 0 && view <= 2 ? winview[view] : nullptr;
    if (!v)
        return;
    // The pan is the centre scaled by the view's scale, with x and z negated and y not. Scale 2
    // and centre (1, 3, 5) give the pan (-2, 6, -10).
    v->pan[0] = -v->scale * c->x;
    v->pan[1] = v->scale * c->y;
    v->pan[2] = -v->scale * c->z;
}

static void multiply_scale(int view, float f)
{
    // clamp_zoom_scale is given both the new scale and the current one.
    if (ZVView *v = view >= 0 && view <= 2 ? winview[view] : nullptr)
        v->scale = clamp_zoom_scale(v->scale * f, v->scale);
}

void goto_selected(int view)
{
    if (view < 0 || !currentselection->valid)
        return;
    centre_view_on(view, &currentselection->centre);
}

void goto_point(const point3_t *p)
{
    for (int view : {0, 2, 1})
        centre_view_on(view, p);
    redraw_orth();
}

void goto_selected_all()
{
    if (!currentselection->valid)
        return;
    for (int view : {0, 2, 1})
        goto_selected(view);
    // Also aims the 3D view at the selection before everything is redrawn.
    set_3d_view_selection();
    redraw_all();
}

float calc_fit_scale(int view, const point3_t *size)
{
    ZVView *v = view >= 0 && view <= 2 ? winview[view] : nullptr;
    if (!v)
        return -1;
    float w = 0, h = 0;
    // The size is first projected onto the view's two screen axes and then multiplied by the
    // view's current scale.
    point3dto2d(size, &w, &h, view);
    w *= v->scale;
    h *= v->scale;
    if (w == 0 && h == 0)
        return -1;
    window_geom_t geom;
    win_get_geom(view, &geom);
    // Each ratio is window size over box size, and an axis with no extent is left out. A box of
    // 100 by 50 in an 800 by 600 window gives 8 and 12, and the smaller, 8, is returned so both
    // axes fit.
    float rw = w != 0 ? geom.width / w : 0, rh = h != 0 ? geom.height / h : 0;
    if (rw == 0 && rh == 0)
        return -1;
    if (rw == 0)
        return rh;
    if (rh == 0)
        return rw;
    return rw < rh ? rw : rh;
}

// The flat views are on screen (alone or with the others).
static bool flat_views_shown()
{
    if (!viewsetting)
        return false;
    for (const char *setting : {"all", "xy", "zy", "xz"})
        if (strcmp(viewsetting, setting) == 0)
            return true;
    return false;
}

void fit_all()
{
    point3_t max, min;
    bound_init(&max, &min);
    // Returns with no change when there is no world or find_object_bound returns less than 2.
    if (!world || find_object_bound(world, &max, &min) < 2)
        return;
    point3_t size, centre;
    find_box_size(&max, &min, &size);
    find_box_centre(&max, &min, &centre);
    // These are computed and logged even when the flat views are hidden.
    float front = calc_fit_scale(0, &size), plan = calc_fit_scale(2, &size), side = calc_fit_scale(1, &size);
    debugf("fit_all scalefront %f top %f side %f\n", front, plan, side);
    if (!flat_views_shown())
        return;
    // Indexed by view number, so entry 1 holds the side view's factor and entry 2 the plan's.
    const float factors[3] = {front, side, plan};
    for (int view : {0, 2, 1})
        if (factors[view] != -1)
            multiply_scale(view, factors[view] * (float)prefs.fit_view_factor);
    goto_point(&centre);
    redraw_all();
    display_message("viewing entire model");
}

void fit_selected(int view)
{
    if (view < 0 || view > 2)
        return;
    if (!currentselection->valid) {
        display_message("fit selection: nothing is selected");
        return;
    }
    float f = calc_fit_scale(view, &currentselection->size);
    // No fit is possible, so the view is only centred, not zoomed.
    if (f == -1) {
        goto_selected(view);
        redraw(view);
        return;
    }
    float factor = f * (float)prefs.fit_view_factor;
    // With independent scaling only this view zooms. Otherwise all three flat views take this
    // view's factor and all of them are redrawn.
    if (prefs.independent_scaling) {
        // A fit of exactly 1 leaves the scale alone, even when fit_view_factor is not 1.
        if (f != 1)
            multiply_scale(view, factor);
        goto_selected(view);
        redraw(view);
    } else {
        if (f != 1)
            for (int other : {0, 2, 1})
                multiply_scale(other, factor);
        goto_selected(view);
        redraw_orth();
    }
    display_message("viewing selection");
}

void fit_selected_all()
{
    // Without independent scaling, each call rescales all three views, so each later call starts
    // from the scales the earlier calls set.
    for (int view : {0, 2, 1})
        fit_selected(view);
}
