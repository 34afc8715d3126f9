// The drags of the selection's box in the flat views: a move, a resize by a
// handle, a turn, an extrusion and a stretch, from the press that picks one
// by where it lands to the release that hands it to the operation as one
// undo step.
#include <cmath>
#include <cstdlib>

#include "core/hooks.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/world.h"
#include "ops/extrude.h"
#include "ops/scale.h"
#include "ops/transform.h"
#include "view/ui/coor_display.h"
#include "view/frame/overlays.h"
#include "view/frame/renderer.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"

// Holds the drag in progress. selection_drag_begin resets it at every press, press_on_selection
// fills in the handle and the control flags, the motions and releases read it, and
// selection_drag_restore_box uses its corners to undo what the drag did to the box.
selection_drag_state selection_drag;

namespace {

// Shifts both corners by the same amount and then recomputes the box's derived values. The motion
// and the release pass only the step since the previous event (p minus flat_press.lastpoint), so
// the box builds up the whole offset bit by bit: a pointer at x 3 and then at x 5 moves it 2.
void move_box_corners(const point3_t &by)
{
    point3_t &max = currentselection->bbmax, &min = currentselection->bbmin;
    max = point3_t{max.x + by.x, max.y + by.y, max.z + by.z};
    min = point3_t{min.x + by.x, min.y + by.y, min.z + by.z};
    recalc_bb_info();
}

void show_selection_stipple()
{
    overlay_show(OVERLAY_SLOT_SELECTION,
                 shape(OVERLAY_BOX_STIPPLE, currentselection->bbmin, currentselection->bbmax));
}

// The centre a rotate drag turns about.
point3_t rotation_centre()
{
    // The centre is the current object's location when that setting is on and there is a current
    // object. Otherwise it is the press point, which start_tool_drag has already snapped to the
    // grid.
    object_t *current = get_current_object();
    if (prefs.rotate_about_object_centre && current)
        return current->loc;
    return dragstart;
}

// ---- motion: the model drawn as it would be (live), or an outline ----

// Moves and extrusions: the box goes along with the pointer.
void move_motion(int view, const point3_t &p)
{
    selection_drag_state &d = selection_drag;
    dragend = p;
    // lastdiff is the whole offset from the press, and the live redraw and the xor feedback draw
    // from it. The box corners, by contrast, move by the per-event step.
    d.lastdiff = minus(dragend, dragstart);
    move_box_corners(minus(p, flat_press.lastpoint));
    // Only a move is drawn live. An extrusion shares this motion but always gets the outline, even
    // when realtime manipulation is on.
    if (mode == MODE_SUBMOVE && prefs.realtime_manipulation) {
        // Every view is drawn again: the outlines go with the old frames.
        overlay_forget_all();
        redraw_with_move(view, &d.lastdiff);
    } else {
        xor_selected(view, &d.lastdiff);
        show_selection_stipple();
    }
    overlay_show(OVERLAY_SLOT_LINE, shape(OVERLAY_LINE, dragstart, dragend));
    show_coors_and_len(&dragend, &dragstart, &dragend);
}

void resize_motion(int view, const point3_t &p)
{
    selection_drag_state &d = selection_drag;
    dragend = p;
    // resize_bounding_box works out the box from its state at the press, so it takes the absolute
    // pointer position and not a step.
    resize_bounding_box(&dragend, view, d.symetricalresize, d.resize_handle);
    if (prefs.realtime_manipulation) {
        overlay_forget_all();
        redraw_with_scale(view, &d.boundmaxstart, &d.boundminstart, &currentselection->bbmin,
                          &currentselection->bbmax);
    } else {
        show_selection_stipple();
    }
    show_size(&currentselection->bbmin, &currentselection->bbmax);
}

void rotate_motion(int view, int x, const point3_t &p)
{
    // The angle comes from the horizontal pixel distance from the press alone. Vertical pointer
    // motion never turns the selection.
    float a = rotate_drag_degrees(x - flat_press.startmousex);
    point3_t centre = rotation_centre();
    dragend = p;
    if (prefs.realtime_manipulation) {
        overlay_forget_all();
        redraw_with_rotate(view, &centre, -a);
    } else {
        overlay_shape outline = shape(OVERLAY_ROTATED_BOX, selection_drag.boundminstart,
                                      selection_drag.boundmaxstart, view);
        // The outline is the box as it was at the press, turned by a about the centre, so repeated
        // motions never add up turns.
        outline.c = centre;
        outline.angle = a;
        overlay_show(OVERLAY_SLOT_SHAPE, outline);
    }
    show_angle(a);
}

void stretch_motion(int view, const point3_t &p)
{
    // A stretch only reports and draws its outline. At the release, selection_drag_release has no
    // stretch case, so it falls to the default and applies nothing.
    report_stretch(view, &p);
    overlay_shape outline =
        shape(OVERLAY_STRETCH_BOX, selection_drag.boundminstart, selection_drag.boundmaxstart, view);
    outline.c = p;
    outline.handle = selection_drag.resize_handle;
    overlay_show(OVERLAY_SLOT_SHAPE, outline);
}

// ---- release: the operation, when the drag came to anything ----

void move_release(int view, const point3_t &p)
{
    // Both points are on the grid: startpoint was snapped at the press, and the release point
    // comes from point_at.
    const point3_t &start = flat_press.startpoint;
    // A press inside the box is a move, whatever lies under it: released
    // where it began, it moves nothing.
    if (same_point(p, start)) {
        redraw_all();
        return;
    }
    display_message("moving...");
    // This last step brings the box to the release point. The translate then moves the model by
    // the whole offset from the press.
    move_box_corners(minus(p, flat_press.lastpoint));
    point3_t by = minus(p, start);
    selected_translate(&by);
}

void resize_release(int view, const point3_t &p)
{
    selection_drag_state &d = selection_drag;
    dragend = p;
    // Here dragstart is the press point. A release there leaves the box and the model as they
    // were.
    if (same_point(dragstart, dragend)) {
        redraw_all();
        return;
    }
    display_message("resizing...");
    // The box is recomputed at the release point, and then the model is scaled from the box at the
    // press to this new box.
    resize_bounding_box(&dragend, view, d.symetricalresize, d.resize_handle);
    selected_scale_to_bound(&d.boundmaxstart, &d.boundminstart, &currentselection->bbmax, &currentselection->bbmin);
}

void rotate_release(int view, int x, const point3_t &p)
{
    dragend = p;
    float a = rotate_drag_degrees(x - flat_press.startmousex);
    // A pointer that moved less than one step also gives 0. With realtime manipulation the live
    // redraw showed a turned model, and redraw_all puts the plain model back.
    if (a == 0) {
        if (prefs.realtime_manipulation)
            redraw_all();
        return;
    }
    display_message("rotating...");
    point3_t centre = rotation_centre();
    rotate_selected(a, view, &centre);
}

}  // namespace

// ---- the press ----

void selection_drag_begin()
{
    selection_drag_state &d = selection_drag;
    // The flags are cleared at every press, 3D view included. Only press_on_selection sets them
    // again, and it does so only in the move and extrude cases.
    d.lockaxis = d.symetricalresize = d.lockedaxis = 0;
    // These corners are the reference for the resize, the rotate outline, the stretch outline and
    // the restore on cancel.
    d.boundmaxstart = currentselection->bbmax;
    d.boundminstart = currentselection->bbmin;
    d.boundcentrestart = currentselection->centre;
    d.lastdiff = point3_t{0, 0, 0};
}

void apply_axis_lock(int *x, int *y)
{
    selection_drag_state &d = selection_drag;
    if (!d.lockaxis)
        return;
    const int startx = flat_press.startmousex, starty = flat_press.startmousey;
    // The axis is chosen at the first event whose distances differ. For a press at 100,100 and a
    // pointer at 110,103, dx 10 is more than dy 3, so the axis is 1 and y stays at 100 for the
    // rest of the drag. Equal distances leave it undecided.
    if (d.lockedaxis == 0) {
        int dx = std::abs(*x - startx), dy = std::abs(*y - starty);
        if (dy < dx)
            d.lockedaxis = 1;
        else if (dx < dy)
            d.lockedaxis = 2;
    }
    if (d.lockedaxis == 1)
        *y = starty;
    else if (d.lockedaxis == 2)
        *x = startx;
}

int press_on_selection(int view, int x, int y, int control)
{
    selection_drag_state &d = selection_drag;
    // An invalid selection, or a press outside the box and its margin, turns the press into a
    // rubber band.
    if (!currentselection->valid || !is_in_bb(x, y, view))
        return MODE_RUBBER_BAND;
    float offset[2] = {0, 0};
    switch (mode) {
    case MODE_MOVE:
        // A handle counts only in the move tool, and only when the selection has extent in this
        // view. Anywhere else in the box, the press is a move.
        if (is_in_handle(x, y, view, &d.resize_handle, offset) && currentselection->view_extent[view]) {
            d.resize_handlexyz = point3_t{offset[0], offset[1], 0};
            d.symetricalresize = control;
            return MODE_SUBRESIZE;
        }
        d.lockaxis = control;
        return MODE_SUBMOVE;
    case MODE_ROTATE: return MODE_SUBROTATE;
    // start_tool_drag calls this only for modes up to MODE_EXTRUDE, so the default here is the
    // extrude tool.
    default: d.lockaxis = control; return MODE_SUBEXTRUDE;
    }
}

void selection_drag_first_feedback()
{
    // SUBMOVE to SUBROTATE covers the move, resize and rotate drags. With realtime manipulation
    // they draw no stipple; only the surface select mode marks vertices. Without it, they and the
    // extrusion show the stipple.
    if (mode >= MODE_SUBMOVE && mode <= MODE_SUBROTATE && prefs.realtime_manipulation) {
        if (selectmode == SELECT_MODE_SURFACE)
            object_mark_vertices_of_selected_surfaces(world);
    } else if ((mode >= MODE_SUBMOVE && mode <= MODE_SUBROTATE) || mode == MODE_SUBEXTRUDE) {
        show_selection_stipple();
    }
}

// ---- motion and release ----

void selection_drag_motion(int view, int x, const point3_t &p)
{
    switch (mode) {
    case MODE_SUBMOVE:
    case MODE_SUBEXTRUDE: move_motion(view, p); break;
    case MODE_SUBRESIZE: resize_motion(view, p); break;
    case MODE_SUBROTATE: rotate_motion(view, x, p); break;
    case MODE_SUBSTRETCH: stretch_motion(view, p); break;
    default: break;
    }
}

void selection_drag_release(int view, int x, const point3_t &p)
{
    // The outlines are erased before the operation runs, so none is left over the result.
    overlay_erase_all();
    switch (mode) {
    case MODE_SUBMOVE: move_release(view, p); break;
    case MODE_SUBRESIZE: resize_release(view, p); break;
    case MODE_SUBROTATE: rotate_release(view, x, p); break;
    case MODE_SUBEXTRUDE:
        dragend = p;
        // The extrusion runs from the press point to the release point. A release at the press
        // point extrudes nothing.
        if (!same_point(p, flat_press.startpoint))
            extrude_selected(&flat_press.startpoint, &p);
        break;
    default: break;
    }
}

void selection_drag_restore_box()
{
    // Moves and resizes change the box corners during the drag. This puts the corners from the
    // press back.
    currentselection->bbmax = selection_drag.boundmaxstart;
    currentselection->bbmin = selection_drag.boundminstart;
    recalc_bb_info();
}
