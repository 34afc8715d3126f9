// Selecting with the mouse in the flat views: the rubber band (a press
// outside the selection's box, or with shift), whose click picks what it
// lands on, and the paint selection of control and shift, which selects
// what passes under a small square at the pointer.
#include <cmath>
#include <cstdio>

#include "core/hooks.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "view/ui/coor_display.h"
#include "view/frame/coords.h"
#include "view/gl/draw2d.h"
#include "view/frame/pick.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"
#include "view/ui/window.h"

paint_selection_state paint_selection;

// ---- the rubber band ----

void rubber_band_motion(int view, const point3_t &p)
{
    dragend = p;
    overlay_show(OVERLAY_SLOT_SHAPE, shape(OVERLAY_BOX_STIPPLE, dragstart, dragend, view));
    show_size(&dragstart, &dragend);
}

void rubber_band_release(int view, int x, int y, const point3_t &p)
{
    const flat_press_state &f = flat_press;
    overlay_erase_all();
    int click = same_point(p, f.startpoint);
    // The band starts where its first corner is on screen now, as its
    // outline shows it: a pan, a zoom or a new window size during the drag
    // takes that corner along with the model.
    int sx = f.startmousex, sy = f.startmousey;
    point2xy(&f.startpoint, &sx, &sy, view);
    float hx = (x - sx) / 2.0f, hy = (y - sy) / 2.0f;
    float r = (float)(selectmode == SELECT_MODE_VERTEX ? prefs.vert_size : prefs.pick_pixel_range);
    if (hx == 0)
        hx = r / 2;
    if (hy == 0)
        hy = r / 2;
    // A region without width is no region to the pick matrix, which then
    // takes the whole view: a click picks at least the pixel it is on.
    int width = pixel_trunc(std::fabs(2 * hx)), height = pixel_trunc(std::fabs(2 * hy));
    select_orth(pixel_trunc(sx + hx), pixel_trunc(sy + hy), width < 1 ? 1 : width, height < 1 ? 1 : height,
                view, f.multiselect, f.negateselect, click);
}

// ---- the paint selection ----

void paint_selection_press()
{
    paint_selection.dragselect = 1;
    paint_selection.recorded = 0;
}

// Selects what lies under the 12-pixel square at the pointer; the first
// stroke records the selection it starts from, so that undo takes the whole
// paint back.
void paint_selection_motion(int view, int x, int y)
{
    const int c = 6;
    point3_t a, b;
    mouse_to_point(x + c, y + c, view, &a);
    mouse_to_point(x - c, y - c, view, &b);
    if (!paint_selection.recorded)
        add_undoable_change_selection("change selection");
    paint_selection.recorded = 1;
    select_all_inside(&a, &b, view, flat_press.multiselect, flat_press.negateselect);
    if (view_has_widget(view)) {
        set_draw_win(view);
        set_col(COL_FOREGROUND);
        draw_rect(view, x - c, y - c, 2 * c, 2 * c);
        show_drawing();
    }
}

void paint_selection_release()
{
    printf("dragselect end\n");
    paint_selection.dragselect = 0;
    redraw_all();
    display_status();
}
