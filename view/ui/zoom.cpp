// Zoom and pan of the views: the scale and pans of the flat views, the 3D
// camera's zoom, the reaction to a new window size, and the View menu's zoom,
// reset and clear-selection commands.
#include "view/ui/zoom.h"

#include <cmath>

#include "core/hooks.h"
#include "core/selection.h"
#include "core/prefs.h"
#include "view/frame/coords.h"
#include "view/ui/redraw.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"

// Only views 0-2 have a flat scale and pan; view 3 and any other number give null, and
// winview[view] may itself be null, so callers must test the result.
static ZVView *flat_view(int view) { return view >= 0 && view <= 2 ? winview[view] : nullptr; }

// NaN fails every comparison, so it is caught first. Infinities clamp to the nearest limit: 5e9
// gives 1e9 and -inf gives 1e-6.
float clamp_zoom_scale(float wanted, float old)
{
    if (std::isnan(wanted))
        return old;
    if (wanted < ZOOM_SCALE_MIN)
        return ZOOM_SCALE_MIN;
    if (wanted > ZOOM_SCALE_MAX)
        return ZOOM_SCALE_MAX;
    return wanted;
}

// A view outside 0-3 is ignored before winview or window_geom is indexed.
void handle_resize(int view, int width, int height)
{
    if (view < 0 || view > 3)
        return;
    if (ZVView *v = winview[view]) {
        // Each half under the model axis the window axis shows; the 3D view
        // keeps x and y.
        int across = view == 3 ? 0 : view_axis_across(view), down = view == 3 ? 1 : view_axis_down(view);
        // For example, a width of 801 gives a half-size of 400.5.
        v->halfsize[across] = width / 2.0f;
        v->halfsize[down] = height / 2.0f;
    }
    // window_geom is updated even when the view has no winview record.
    window_geom[view].width = width;
    window_geom[view].height = height;
    if (view == 3)
        handle_resize_3d(width, height);
    else
        redraw(view);
}

void handle_expose(int view) { redraw(view); }

// Multiplies the scale by f (within the zoom range) and the two shown pans by
// the factor actually applied.
static void scale_view_by(int view, float f)
{
    ZVView *v = flat_view(view);
    // NaN fails f > 0, so it is refused here with zero, negative and infinite factors.
    if (!v || !(f > 0) || !std::isfinite(f))
        return;
    // For example, scale 8e8 and f 2 clamp to 1e9, so the factor applied is 1.25. The pans take
    // that same 1.25, which keeps the centred model point where it is.
    float scale = clamp_zoom_scale(v->scale * f, v->scale);
    float applied = scale / v->scale;
    v->scale = scale;
    v->pan[view_axis_across(view)] *= applied;
    v->pan[view_axis_down(view)] *= applied;
}

void scale_win_nr(int view, float f) { scale_view_by(view, f); }

void scale_win2_nr(int view, float f)
{
    // The test comes before 1/f, so zero, negative and non-finite factors never reach the
    // division.
    if (f > 0 && std::isfinite(f))
        scale_view_by(view, 1 / f);
}

void scale_win(int view, float f)
{
    scale_win_nr(view, f);
    redraw_view(view);
}

void scale_win2(int view, float f)
{
    scale_win2_nr(view, f);
    redraw_view(view);
}

void zoom_view(int view, int n)
{
    if (view < 0 || view > 3) {
        display_message("zoomview: there is no view %d (views are 0 to 3)", view);
        return;
    }
    // Not std::abs: INT_MIN has no positive int.
    int steps = n > ZOOM_STEPS_MAX || n < -ZOOM_STEPS_MAX ? ZOOM_STEPS_MAX : n < 0 ? -n : n;
    float f = (float)prefs.zoom_accelerated_factor;
    // Each step multiplies or divides by the same factor. The 3D camera is zoomed only while
    // person.walk is false.
    for (int i = 0; i < steps; i++) {
        if (view != 3) {
            if (n > 0)
                scale_win_nr(view, f);
            else
                scale_win2_nr(view, f);
        } else if (!person.walk && f > 0 && std::isfinite(f)) {
            if (n > 0)
                zv_person_scale_mult(f);
            else
                zv_person_scale_div(f);
        }
    }
    // One redraw after all the steps, not one per step.
    if (view == 3)
        redraw_3d();
    else
        redraw_view(view);
}

void zv_sync_zoom(int view)
{
    ZVView *v = flat_view(view);
    if (!v)
        return;
    // The source view is included in this loop. Views without a record are skipped.
    for (int other = 0; other <= 2; other++)
        if (winview[other])
            winview[other]->scale = v->scale;
    redraw_orth();
}

void move_view(int view, float dx, float dy)
{
    if (ZVView *v = flat_view(view)) {
        v->pan[view_axis_across(view)] += dx;
        v->pan[view_axis_down(view)] += dy;
    }
    redraw_view(view);
}

void home_windows()
{
    // Pans are zeroed on all three model axes, with no redraw; callers redraw.
    for (int view = 0; view <= 2; view++)
        if (ZVView *v = winview[view])
            v->pan[0] = v->pan[1] = v->pan[2] = 0;
}

void windows_reset_scale()
{
    // The 3D view's scale is reset with the flat ones.
    for (int view = 0; view <= 3; view++)
        if (ZVView *v = winview[view])
            v->scale = initscale;
    redraw_all();
}

// ---- the View menu's commands ----

static void zoom_flat_views(bool in)
{
    // Each flat view is scaled by 1.5 (in) or divided by 1.5 (out) and redrawn on its own, in the
    // order 0, 2, 1.
    for (int view : {0, 2, 1}) {
        if (in)
            scale_win(view, 1.5f);
        else
            scale_win2(view, 1.5f);
    }
}

void zoom_in() { zoom_flat_views(true); }

void zoom_out() { zoom_flat_views(false); }

void zoom_in_win(int view)
{
    // A view of -1, or scaling that is not independent, zooms all three flat views together.
    if (prefs.independent_scaling && view != -1)
        scale_win(view, 1.5f);
    else
        zoom_in();
}

void zoom_out_win(int view)
{
    if (prefs.independent_scaling && view != -1)
        scale_win2(view, 1.5f);
    else
        zoom_out();
}

void reset_views()
{
    // Scales are reset before pans and the 3D person, and one full redraw follows the last of
    // them.
    windows_reset_scale();
    home_windows();
    person_reset();
    redraw_all();
}

void clear_selection_refresh()
{
    // The undo record is taken before clearing, so undo brings back the selection as it was.
    add_undoable_change_selection("clear selection");
    clear_selection();
    display_status();
    redraw_all();
}
