// The 3D view's mouse: the press, motion and release that start, steer and
// end a drag (handed to spin or walk mode), the rubber band that selects,
// the settings a drag lowers, and the timer that keeps a released spin and
// the walking speeds going.
#include "view/ui/viewer_mouse.h"

#include <cmath>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/prefs.h"
#include "tk/tcl_bridge.h"
#include "view/frame/pick.h"
#include "view/ui/redraw.h"
#include "view/frame/renderer.h"
#include "view/ui/tool_overlay.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_mouse_parts.h"
#include "view/ui/window.h"

view3d_drag_state view3d_drag;
view3d_drag_settings_state view3d_drag_settings;
view3d_timer_state view3d_timer;

namespace {

int button_bit(int button) { return button >= 1 && button <= 5 ? 1 << (button - 1) : 0; }

bool dragging() { return view3d_drag.spinning3d || view3d_drag.zooming3d || view3d_drag.panning3d; }

void lower_settings()
{
    const view3d_drag_state &d = view3d_drag;
    view3d_drag_settings_state &s = view3d_drag_settings;
    if (!s.antialias_lowered) {
        s.saved_antialias_3d = prefs.antialias_3d;
        prefs.antialias_3d = 0;
        s.antialias_lowered = true;
    }
    int flags = (d.spinning3d != 0) + (d.zooming3d != 0) + (d.panning3d != 0);
    if (prefs.wireframe_move && !s.wireframe_lowered && flags >= 1 && flags < 3) {
        s.saved_view3dmode = prefs.view3dmode;
        s.saved_view3dtextures = prefs.view3dtextures;
        prefs.view3dmode = 1;
        prefs.view3dtextures = 0;
        s.wireframe_lowered = true;
        redraw_3d();
    }
}

void restore_settings()
{
    view3d_drag_settings_state &s = view3d_drag_settings;
    if (s.antialias_lowered)
        prefs.antialias_3d = s.saved_antialias_3d;
    if (s.wireframe_lowered) {
        prefs.view3dmode = s.saved_view3dmode;
        prefs.view3dtextures = s.saved_view3dtextures;
    }
    s.antialias_lowered = s.wireframe_lowered = false;
}

void show_rubber_band(int x, int y)
{
    const view3d_drag_state &d = view3d_drag;
    overlay_shape band;
    band.kind = OVERLAY_PIXEL_RECT;
    band.view = 3;
    band.x = d.pressx;
    band.y = d.pressy;
    band.w = x - d.pressx;
    band.h = y - d.pressy;
    overlay_show(OVERLAY_SLOT_SHAPE, band);
}

}  // namespace

// ---- press, motion, release ----

void handle_mouse_down_3d(int x, int y, int button, int qualifiers, int time)
{
    view3d_drag_state &d = view3d_drag;
    d.lastmovex = d.pressx = d.lastdragx = x;
    d.lastmovey = d.pressy = d.lastdragy = y;
    d.current_qualifier = qualifiers;
    d.buttons3d |= button_bit(button);
    const int shift = qualifier_shift(qualifiers), control = qualifier_control(qualifiers);
    if ((button == 1 && control) || ((button == 2 || button == 3) && shift)) {
        d.selecting3d = 1;
        return;
    }
    if (button == 1) {
        d.spinning3d = 1;
        spin_press();
    } else if (button == 2) {
        d.panning3d = 1;
    } else if (button == 3) {
        if (person.walk || control)
            d.panning3d = 1;
        else
            d.zooming3d = 1;
    }
    if (dragging())
        lower_settings();
}

void handle_mouse_move_3d(int x, int y, int time)
{
    view3d_drag_state &d = view3d_drag;
    if (d.selecting3d) {
        show_rubber_band(x, y);
        d.lastdragx = x;
        d.lastdragy = y;
        return;
    }
    if (person.walk)
        walk_motion(x, y);
    else
        spin_motion(x, y);
    if (dragging()) {
        d.lastdragx = x;
        d.lastdragy = y;
    }
    d.lasttime = time;
    if (dragging())
        redraw_3d();
}

// The settings lowered for a drag come back once no button is held.
static void end_of_chord()
{
    const view3d_drag_settings_state &s = view3d_drag_settings;
    if (view3d_drag.buttons3d != 0 || !(s.antialias_lowered || s.wireframe_lowered))
        return;
    restore_settings();
    if (prefs.wireframe_move)
        redraw_3d();
    if (prefs.antialias_3d)
        redraw_3d();
}

void handle_mouse_up_3d(int x, int y, int button, int time)
{
    view3d_drag_state &d = view3d_drag;
    // The release of a drag that was cancelled (Escape, a lost grab) ends
    // nothing more: it would set the spin going from a stale motion.
    if (!(d.buttons3d & button_bit(button)))
        return;
    d.buttons3d &= ~button_bit(button);
    if (d.selecting3d) {
        overlay_erase(OVERLAY_SLOT_SHAPE);
        int click = x == d.pressx && y == d.pressy;
        // At least the pixel clicked: a region without width would be the
        // whole view to the pick matrix.
        int range = prefs.pick_pixel_range < 1 ? 1 : prefs.pick_pixel_range;
        int cx = x, cy = y, width = range, height = range;
        if (!click) {
            cx = (d.pressx + x) / 2;
            cy = (d.pressy + y) / 2;
            width = std::abs(x - d.pressx) > 0 ? std::abs(x - d.pressx) : 1;
            height = std::abs(y - d.pressy) > 0 ? std::abs(y - d.pressy) : 1;
        }
        int shift = qualifier_shift(d.current_qualifier);
        select_orth(cx, cy, width, height, 3, button == 1 && shift, button != 1 && shift, click);
        d.selecting3d = 0;
        end_of_chord();
        return;
    }
    if (button == 1) {
        spin_release(x, y, time);
        d.spinning3d = 0;
    } else {
        d.zooming3d = 0;
    }
    d.panning3d = 0;
    walk_stop();
    end_of_chord();
}

void cancel_mouse_drag_3d()
{
    view3d_drag_state &d = view3d_drag;
    overlay_erase(OVERLAY_SLOT_SHAPE);
    d.spinning3d = d.zooming3d = d.panning3d = d.selecting3d = 0;
    d.buttons3d = 0;
    walk_stop();
    restore_settings();
    redraw_3d();
}

// ---- the timer ----

static void timer_callback(void *) { timer_func(); }

void timer_on()
{
    if (prefs.allow_3d_spin && !view3d_timer.timerid)
        view3d_timer.timerid = tcl_create_timer(1, out_of_memory_guard<timer_callback>::call, nullptr);
}

void timer_off()
{
    if (view3d_timer.timerid) {
        tcl_delete_timer(view3d_timer.timerid);
        view3d_timer.timerid = nullptr;
    }
}

void timer_func()
{
    view3d_timer.timerid = nullptr;  // this run is the pending timer
    spin_tick();
    walk_tick();
    timer_on();
}

void handle_enter_3d() { timer_on(); }

void handle_leave_3d() { timer_off(); }
