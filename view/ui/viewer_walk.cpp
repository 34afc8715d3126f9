// Walk mode of the 3D mouse: a drag sets the viewer's speeds by the
// pointer's distance from the press, like a joystick (button 1 forward and
// turning, button 2 or 3 up and sideways); the timer moves the viewer by
// them.
#include <cmath>

#include "core/hooks.h"
#include "core/prefs.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/viewer_mouse_parts.h"

walk_speeds_state walk_speeds;

namespace {

// A speed that is not a number stops.
float speed(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void walk_motion(int x, int y)
{
    const view3d_drag_state &d = view3d_drag;
    walk_speeds_state &w = walk_speeds;
    if (d.spinning3d) {
        w.walkvel_forward = speed((d.pressy - y) * (float)prefs.walk_move_speed);
        w.walkvel_turn = speed((d.pressx - x) * (float)prefs.walk_turn_speed);
    }
    if (d.panning3d) {
        w.walkvel_up = speed((d.pressy - y) * (float)prefs.walk_move_speed);
        w.walkvel_left = speed((d.pressx - x) * (float)prefs.walk_move_speed);
    }
}

void walk_stop() { walk_speeds = {}; }

void walk_tick()
{
    const walk_speeds_state &w = walk_speeds;
    // Each speed moves or turns the viewer by a tenth of itself per tick.
    const struct {
        float speed;
        void (*step)(float);
    } moves[] = {{w.walkvel_forward, viewer_move_forward},
                 {w.walkvel_turn, viewer_turn_left},
                 {w.walkvel_up, viewer_move_up},
                 {w.walkvel_left, viewer_move_left}};
    bool walked = false;
    for (const auto &m : moves) {
        if (m.speed != 0) {
            m.step(m.speed / 10);
            walked = true;
        }
    }
    if (walked)
        redraw_3d();
}
