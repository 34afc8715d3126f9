// The 3D view's mouse: spin, pan and zoom in spin mode, walking and turning
// speeds in walk mode, the rubber band that selects, the timer that applies
// a released spin and the walking speeds, and the viewer's flight.
#include "view/viewer_mouse.h"

#include <cmath>
#include <cstdio>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/prefs.h"
#include "tk/tcl_bridge.h"
#include "view/pick.h"
#include "view/redraw.h"
#include "view/renderer.h"
#include "view/tool_overlay.h"
#include "view/viewer3d.h"
#include "view/window.h"
#include "view/zoom.h"

int current_qualifier = 0;
int lastmovex = 0, lastmovey = 0, lasttime = 0;
int pressx = 0, pressy = 0, lastdragx = 0, lastdragy = 0;
int spinning3d = 0, zooming3d = 0, panning3d = 0, selecting3d = 0;
float walkvel_forward = 0, walkvel_turn = 0, walkvel_up = 0, walkvel_left = 0;
int saved_antialias_3d = 0, saved_view3dmode = 0, saved_view3dtextures = 0;
int buttons3d = 0;
void *timerid = nullptr;

point3_t fly_dest_pos, fly_dest_dir, fly_start_pos, fly_start_dir, fly_step_move;
int fly_steps = 0, fly_count = 0, fly_steps_remaining = 0;
float fly_dir_vector_angle = 0;
int viewer_flying = 0;

namespace {

// Settings lowered for the drag in progress, put back when its last button
// comes up: a chord never saves the lowered values as the user's own.
bool antialias_lowered = false, wireframe_lowered = false;

int button_bit(int button) { return button >= 1 && button <= 5 ? 1 << (button - 1) : 0; }

bool dragging() { return spinning3d || zooming3d || panning3d; }

// A speed that is not a number stops.
float speed(float v) { return std::isfinite(v) ? v : 0.0f; }

void lower_settings()
{
    if (!antialias_lowered) {
        saved_antialias_3d = prefs.antialias_3d;
        prefs.antialias_3d = 0;
        antialias_lowered = true;
    }
    int flags = (spinning3d != 0) + (zooming3d != 0) + (panning3d != 0);
    if (prefs.wireframe_move && !wireframe_lowered && flags >= 1 && flags < 3) {
        saved_view3dmode = prefs.view3dmode;
        saved_view3dtextures = prefs.view3dtextures;
        prefs.view3dmode = 1;
        prefs.view3dtextures = 0;
        wireframe_lowered = true;
        redraw_3d();
    }
}

void restore_settings()
{
    if (antialias_lowered)
        prefs.antialias_3d = saved_antialias_3d;
    if (wireframe_lowered) {
        prefs.view3dmode = saved_view3dmode;
        prefs.view3dtextures = saved_view3dtextures;
    }
    antialias_lowered = wireframe_lowered = false;
}

void show_rubber_band(int x, int y)
{
    overlay_shape band;
    band.kind = OVERLAY_PIXEL_RECT;
    band.view = 3;
    band.x = pressx;
    band.y = pressy;
    band.w = x - pressx;
    band.h = y - pressy;
    overlay_show(OVERLAY_SLOT_SHAPE, band);
}

}  // namespace

// ---- press, motion, release ----

void handle_mouse_down_3d(int x, int y, int button, int qualifiers, int time)
{
    lastmovex = pressx = lastdragx = x;
    lastmovey = pressy = lastdragy = y;
    current_qualifier = qualifiers;
    buttons3d |= button_bit(button);
    const int shift = qualifier_shift(qualifiers), control = qualifier_control(qualifiers);
    if ((button == 1 && control) || ((button == 2 || button == 3) && shift)) {
        selecting3d = 1;
        return;
    }
    if (button == 1) {
        spinning3d = 1;
        person.rotinc.x = person.rotinc.y = 0;
    } else if (button == 2) {
        panning3d = 1;
    } else if (button == 3) {
        if (person.walk || control)
            panning3d = 1;
        else
            zooming3d = 1;
    }
    if (dragging())
        lower_settings();
}

void handle_mouse_move_3d(int x, int y, int time)
{
    if (selecting3d) {
        show_rubber_band(x, y);
        lastdragx = x;
        lastdragy = y;
        return;
    }
    if (person.walk) {
        if (spinning3d) {
            walkvel_forward = speed((pressy - y) * (float)prefs.walk_move_speed);
            walkvel_turn = speed((pressx - x) * (float)prefs.walk_turn_speed);
        }
        if (panning3d) {
            walkvel_up = speed((pressy - y) * (float)prefs.walk_move_speed);
            walkvel_left = speed((pressx - x) * (float)prefs.walk_move_speed);
        }
    } else {
        if (spinning3d) {
            lastmovex = lastdragx;
            lastmovey = lastdragy;
            person.rot.x += y - lastdragy;
            person.rot.y += x - lastdragx;
        }
        if (zooming3d) {
            if (prefs.zoom_accelerated)
                zoom_view(3, lastdragy - y);
            else if (y < lastdragy)
                zv_person_scale_mult((float)prefs.zoom_factor_3d);
            else if (y > lastdragy)
                zv_person_scale_div((float)prefs.zoom_factor_3d);
        }
        if (panning3d) {
            person.offset.x -= (x - lastdragx) / 100.0f / person.scale;
            person.offset.y += (y - lastdragy) / 100.0f / person.scale;
        }
    }
    if (dragging()) {
        lastdragx = x;
        lastdragy = y;
    }
    lasttime = time;
    if (dragging())
        redraw_3d();
}

// The settings lowered for a drag come back once no button is held.
static void end_of_chord()
{
    if (buttons3d != 0 || !(antialias_lowered || wireframe_lowered))
        return;
    restore_settings();
    if (prefs.wireframe_move)
        redraw_3d();
    if (prefs.antialias_3d)
        redraw_3d();
}

void handle_mouse_up_3d(int x, int y, int button, int time)
{
    // The release of a drag that was cancelled (Escape, a lost grab) ends
    // nothing more: it would set the spin going from a stale motion.
    if (!(buttons3d & button_bit(button)))
        return;
    buttons3d &= ~button_bit(button);
    if (selecting3d) {
        overlay_erase(OVERLAY_SLOT_SHAPE);
        int click = x == pressx && y == pressy;
        // At least the pixel clicked: a region without width would be the
        // whole view to the pick matrix.
        int range = prefs.pick_pixel_range < 1 ? 1 : prefs.pick_pixel_range;
        int cx = x, cy = y, width = range, height = range;
        if (!click) {
            cx = (pressx + x) / 2;
            cy = (pressy + y) / 2;
            width = std::abs(x - pressx) > 0 ? std::abs(x - pressx) : 1;
            height = std::abs(y - pressy) > 0 ? std::abs(y - pressy) : 1;
        }
        int shift = qualifier_shift(current_qualifier);
        select_orth(cx, cy, width, height, 3, button == 1 && shift, button != 1 && shift, click);
        selecting3d = 0;
        end_of_chord();
        return;
    }
    if (button == 1) {
        debugf("last pos %d %d, release pos %d %d\n", lastmovex, lastmovey, x, y);
        // Only a spin coasts on: a walking viewer does not show the turn,
        // and would be drawn again every tick for nothing.
        if (time == lasttime && !person.walk) {
            person.rotinc.y = (float)(lastmovex - x);
            person.rotinc.x = (float)(lastmovey - y);
        } else {
            person.rotinc = point3_t{0, 0, 0};
        }
        spinning3d = 0;
    } else {
        zooming3d = 0;
    }
    panning3d = 0;
    walkvel_forward = walkvel_turn = walkvel_up = walkvel_left = 0;
    end_of_chord();
}

void cancel_mouse_drag_3d()
{
    overlay_erase(OVERLAY_SLOT_SHAPE);
    spinning3d = zooming3d = panning3d = selecting3d = 0;
    buttons3d = 0;
    walkvel_forward = walkvel_turn = walkvel_up = walkvel_left = 0;
    restore_settings();
    redraw_3d();
}

// ---- the timer ----

static void timer_callback(void *) { timer_func(); }

void timer_on()
{
    if (prefs.allow_3d_spin && !timerid)
        timerid = tcl_create_timer(1, out_of_memory_guard<timer_callback>::call, nullptr);
}

void timer_off()
{
    if (timerid) {
        tcl_delete_timer(timerid);
        timerid = nullptr;
    }
}

void timer_func()
{
    timerid = nullptr;  // this run is the pending timer
    if (person.rotinc.x != 0 || person.rotinc.y != 0) {
        // A spin left running for hours would otherwise grow the angles
        // until a float can no longer take a step and the model stops.
        person.rot.x = std::fmod(person.rot.x, 360.0f) - person.rotinc.x;
        person.rot.y = std::fmod(person.rot.y, 360.0f) - person.rotinc.y;
        redraw_3d();
    }
    bool walked = false;
    if (walkvel_forward != 0) {
        viewer_move_forward(walkvel_forward / 10);
        walked = true;
    }
    if (walkvel_turn != 0) {
        viewer_turn_left(walkvel_turn / 10);
        walked = true;
    }
    if (walkvel_up != 0) {
        viewer_move_up(walkvel_up / 10);
        walked = true;
    }
    if (walkvel_left != 0) {
        viewer_move_left(walkvel_left / 10);
        walked = true;
    }
    if (walked)
        redraw_3d();
    timer_on();
}

void handle_enter_3d() { timer_on(); }

void handle_leave_3d() { timer_off(); }

// ---- the flight ----

namespace {

void normalise(point3_t *v)
{
    float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (len > 0) {
        v->x /= len;
        v->y /= len;
        v->z /= len;
    }
}

}  // namespace

void viewer_flyto_start(int steps, const point3_t *pos, const point3_t *dir)
{
    fly_dest_pos = *pos;
    fly_dest_dir = *dir;
    fly_start_pos = person.location;
    fly_start_dir = person.dir;
    fly_steps = steps;
    fly_count = 0;
    fly_steps_remaining = steps;
    float parts = steps >= 1 ? (float)steps + 1 : 1.0f;  // in float: the most steps an int holds, and one
    fly_step_move = point3_t{(fly_dest_pos.x - fly_start_pos.x) / parts, (fly_dest_pos.y - fly_start_pos.y) / parts,
                             (fly_dest_pos.z - fly_start_pos.z) / parts};
    const point3_t &a = fly_start_dir, &b = fly_dest_dir;
    float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    // Two unit directions that are the same can give a product a rounding
    // past 1; that is still an angle of 0, not "no angle".
    const float rounding = 1e-5f;
    if (dot > 1 && dot <= 1 + rounding)
        dot = 1;
    else if (dot < -1 && dot >= -1 - rounding)
        dot = -1;
    fly_dir_vector_angle = std::acos(dot);
    viewer_flying = std::isnan(fly_dir_vector_angle) ? 0 : 1;
}

int viewer_fly_tick()
{
    if (!viewer_flying)
        return 0;
    if (fly_count > 0) {
        person.location.x += fly_step_move.x;
        person.location.y += fly_step_move.y;
        person.location.z += fly_step_move.z;
    }
    if (fly_count > fly_steps) {
        viewer_flying = 0;
        return 0;
    }
    normalise(&fly_dest_dir);
    normalise(&fly_start_dir);
    float t = (float)fly_count / (float)fly_steps;
    const point3_t &a = fly_start_dir, &b = fly_dest_dir;
    point3_t dir = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    normalise(&dir);
    person_set_direction(&person, &dir);
    printf("dest DIR %f %f %f\n", b.x, b.y, b.z);
    printf("START DIR %f %f %f\n", a.x, a.y, a.z);
    printf("div %fzn", t);
    printf("NEW DIR %f %f %f\n\n", dir.x, dir.y, dir.z);
    fly_steps_remaining--;
    fly_count++;
    return 1;
}

int viewer_fly_frame()
{
    if (!viewer_flying)
        return 0;
    redraw_view(3);
    viewer_fly_tick();
    return viewer_flying;
}

void person_flyto(int steps, float x, float y, float z, float dx, float dy, float dz)
{
    // A place that is not a number ("inf", "nan" as the command reads them)
    // would leave the viewer nowhere, with no way back by steps.
    for (float v : {x, y, z, dx, dy, dz}) {
        if (!std::isfinite(v)) {
            display_message("viewer_flyto: the location and direction must be six finite numbers");
            return;
        }
    }
    const point3_t pos = {x, y, z}, dir = {dx, dy, dz};
    viewer_flyto_start(steps, &pos, &dir);
    if (!viewer_flying)
        return;
    if (steps < 1) {
        // No steps to take: the viewer is there at once.
        viewer_flying = 0;
        person.location = pos;
        person_set_direction(&person, &dir);
        redraw_3d();
        return;
    }
    // The whole flight, frame by frame, before the command returns: a
    // script that asks where the viewer is next finds it at the end.
    while (viewer_fly_frame()) {
    }
    // The last step moves the eye after the last frame; the view shows
    // where it ended.
    redraw_3d();
}
