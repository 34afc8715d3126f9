// Button 2 pans a flat view and button 3 zooms it (control and button 3
// pans too), whatever the tool; the tool is back at the release.
#include "core/hooks.h"
#include "core/prefs.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"
#include "view/ui/zoom.h"

// Pan and zoom drags draw the view quickly: no fill when the setting asks
// for wireframe moves, no antialiasing.
template <typename F> static void quick_redraw(F draw)
{
    int filled = prefs.filled_orth, antialias = prefs.antialias_3d;
    if (prefs.move_wireframe_orth)
        prefs.filled_orth = 0;
    prefs.antialias_3d = 0;
    draw();
    prefs.filled_orth = filled;
    prefs.antialias_3d = antialias;
}

bool view_drag_press(int button, int control)
{
    if (button != 2 && button != 3)
        return false;
    // The drawing tools finish their object at the release instead.
    if (drawing_mode(mode))
        return true;
    // In a selecting tool shift with button 2 or 3 removes from the
    // selection by rubber band instead.
    const bool selecting = flat_press.multiselect || flat_press.negateselect;
    if ((button == 3 && control) || (button == 2 && !selecting)) {
        mode = MODE_PAN;
        return true;
    }
    if (button == 3 && !selecting) {
        mode = MODE_ZOOM_DRAG;
        return true;
    }
    return false;
}

void view_drag_motion(int view, int x, int y)
{
    const int dx = x - flat_press.lastmousex, dy = y - flat_press.lastmousey;
    if (mode == MODE_PAN) {
        quick_redraw([&] { move_view(view, (float)dx, (float)dy); });
        return;
    }
    quick_redraw([&] {
        if (prefs.zoom_accelerated)
            zoom_view(view, -dy);
        else if (dy > 0)
            scale_win2(view, (float)prefs.zoom_factor_2d);
        else if (dy < 0)
            scale_win(view, (float)prefs.zoom_factor_2d);
    });
}

void view_drag_release(int view)
{
    // Without independent scaling the other flat views take the new zoom.
    if (mode == MODE_ZOOM_DRAG && !prefs.independent_scaling)
        zv_sync_zoom(view);
    redraw(view);
}
