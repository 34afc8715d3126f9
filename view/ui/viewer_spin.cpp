// Spin mode of the 3D mouse: button 1 turns the model one degree per pixel,
// button 2 (or 3 with control) pans, button 3 zooms; a spin released in
// motion coasts on, turned by the timer.
#include <cmath>

#include "core/hooks.h"
#include "core/prefs.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/viewer_mouse_parts.h"
#include "view/ui/zoom.h"

void spin_press() { person.rotinc.x = person.rotinc.y = 0; }

void spin_motion(int x, int y)
{
    view3d_drag_state &d = view3d_drag;
    if (d.spinning3d) {
        d.lastmovex = d.lastdragx;
        d.lastmovey = d.lastdragy;
        person.rot.x += y - d.lastdragy;
        person.rot.y += x - d.lastdragx;
    }
    if (d.zooming3d) {
        if (prefs.zoom_accelerated)
            zoom_view(3, d.lastdragy - y);
        else if (y < d.lastdragy)
            zv_person_scale_mult((float)prefs.zoom_factor_3d);
        else if (y > d.lastdragy)
            zv_person_scale_div((float)prefs.zoom_factor_3d);
    }
    if (d.panning3d) {
        person.offset.x -= (x - d.lastdragx) / 100.0f / person.scale;
        person.offset.y += (y - d.lastdragy) / 100.0f / person.scale;
    }
}

void spin_release(int x, int y, int time)
{
    const view3d_drag_state &d = view3d_drag;
    debugf("last pos %d %d, release pos %d %d\n", d.lastmovex, d.lastmovey, x, y);
    // Only a spin coasts on: a walking viewer does not show the turn,
    // and would be drawn again every tick for nothing.
    if (time == d.lasttime && !person.walk) {
        person.rotinc.y = (float)(d.lastmovex - x);
        person.rotinc.x = (float)(d.lastmovey - y);
    } else {
        person.rotinc = point3_t{0, 0, 0};
    }
}

void spin_tick()
{
    if (person.rotinc.x != 0 || person.rotinc.y != 0) {
        // A spin left running for hours would otherwise grow the angles
        // until a float can no longer take a step and the model stops.
        person.rot.x = std::fmod(person.rot.x, 360.0f) - person.rotinc.x;
        person.rot.y = std::fmod(person.rot.y, 360.0f) - person.rotinc.y;
        redraw_3d();
    }
}
