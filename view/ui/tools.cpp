// The press, motion and release of the flat views' mouse tools: each event
// goes to the tool of the mode (the drags of the selection's box, the
// selecting, primitive, drawing, pan and zoom tools, the 3D cursor), the
// press decides which drag it starts, and the release gives the tool back.
// A drag that cannot end normally is dropped uncommitted.
#include "view/ui/tools.h"

#include "core/hooks.h"
#include "core/selection.h"
#include "core/undo.h"
#include "view/ui/coor_display.h"
#include "view/frame/coords.h"
#include "view/gl/draw2d.h"
#include "view/frame/overlays.h"
#include "view/ui/tool_parts.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/window.h"

flat_press_state flat_press;

// ---- helpers of the tools ----

bool flat_view(int view) { return view >= 0 && view <= 2 && winview[view]; }

point3_t minus(const point3_t &a, const point3_t &b) { return point3_t{a.x - b.x, a.y - b.y, a.z - b.z}; }

overlay_shape shape(int kind, const point3_t &a, const point3_t &b, int view)
{
    overlay_shape s;
    s.kind = kind;
    s.view = view;
    s.a = a;
    s.b = b;
    return s;
}

void add_new_object(const char *undo_name, object_t *obj)
{
    if (obj)
        add_undoable_world_add_object(undo_name, obj);
}

// The model point at the pixel, on the grid except for a rubber band.
static point3_t point_at(int x, int y, int view)
{
    point3_t p = {0, 0, 0};
    mouse_to_point(x, y, view, &p);
    if (mode != MODE_RUBBER_BAND)
        snap_to_grid(&p);
    return p;
}

// ---- press ----

// Shift held in a selecting tool: button 1 adds to the selection, buttons
// 2 and 3 remove from it.
static void take_shift(int button, int shift)
{
    flat_press_state &f = flat_press;
    f.multiselect = f.negateselect = 0;
    f.shiftpressed = shift;
    if (mode_is_selectable(mode) && shift) {
        if (button == 1)
            f.multiselect = 1;
        else
            f.negateselect = 1;
    }
}

// The drag of the tool itself: a rubber band with shift, else what the
// place of the press starts in the move, rotate and extrude tools, or the
// tool of the mode.
static void start_tool_drag(int view, int x, int y, int control)
{
    flat_press_state &f = flat_press;
    if (f.multiselect || f.negateselect) {
        mode = MODE_RUBBER_BAND;
        return;
    }
    if (mode <= MODE_EXTRUDE)
        mode = press_on_selection(view, x, y, control);
    if (mode != MODE_RUBBER_BAND) {
        snap_to_grid(&dragstart);
        snap_to_grid(&dragend);
        snap_to_grid(&f.startpoint);
    }
    selection_drag_first_feedback();
    f.lastpoint = f.startpoint;
}

void handle_mouse_down(int view, int x, int y, int button, int qualifiers)
{
    flat_press_state &f = flat_press;
    if (f.down || view < 0 || view > 3)
        return;
    f.down = 1;
    f.press_view = view;
    f.press_button = button;
    selection_drag_begin();
    if (view == 3) {
        handle_mouse_down_3d(x, y, button, qualifiers, 0);
        return;
    }
    if (!flat_view(view)) {
        f.down = 0;
        return;
    }
    f.lastmode = mode;
    const int shift = qualifier_shift(qualifiers), control = qualifier_control(qualifiers);
    // Control with shift paints the selection; control with button 1 is a
    // locked move or extrude, or a symmetric resize, even with alt.
    if (control && shift)
        paint_selection_press();
    else if (qualifier_alt(qualifiers) && !(control && button == 1))
        cursor_drag_press();
    point3_t p = {0, 0, 0};
    mouse_to_point(x, y, view, &p);
    f.startmousex = f.lastmousex = x;
    f.startmousey = f.lastmousey = y;
    f.startpoint = dragstart = dragend = p;
    if (cursor_drag.positioncursor) {
        move_3d_cursor(p);
        return;
    }
    take_shift(button, shift);
    // The paint selection works in the motion.
    if (paint_selection.dragselect || view_drag_press(button, control))
        return;
    start_tool_drag(view, x, y, control);
}

// ---- motion ----

static void motion_of_tool(int view, int x, int y, const point3_t &p)
{
    if (primitive_mode(mode))
        primitive_motion(view, p);
    else if (mode == MODE_RUBBER_BAND)
        rubber_band_motion(view, p);
    else if (drags_selection(mode))
        selection_drag_motion(view, x, p);
    else if (mode == MODE_PAN || mode == MODE_ZOOM_DRAG)
        view_drag_motion(view, x, y);
}

void handle_mouse_move(int view, int x, int y)
{
    flat_press_state &f = flat_press;
    if (view == 3) {
        handle_mouse_move_3d(x, y, 0);
        return;
    }
    if (!flat_view(view))
        return;
    // A drag belongs to the view it started in.
    if (f.down && view != f.press_view)
        return;
    apply_axis_lock(&x, &y);
    point3_t p = point_at(x, y, view);
    if (drawing_mode(mode))
        drawing_tool_motion(view, p);
    if (f.down && cursor_drag.positioncursor) {
        move_3d_cursor(p);
        show_coors(&p);
        return;
    }
    if (f.down && paint_selection.dragselect) {
        paint_selection_motion(view, x, y);
        return;
    }
    if (f.down)
        motion_of_tool(view, x, y, p);
    else if (!drawing_mode(mode))
        hover_motion(view, x, y, p);
    f.lastpoint = p;
    f.lastmousex = x;
    f.lastmousey = y;
    if (f.down)
        gl_flush();
}

// ---- release ----

static void release_tool(int view, int x, int y, int button, const point3_t &p)
{
    if (drawing_mode(mode))
        drawing_tool_release(view, button, p);
    else if (primitive_mode(mode))
        primitive_release(view, p);
    else if (mode == MODE_LIGHT)
        light_release(p);
    else if (mode == MODE_RUBBER_BAND)
        rubber_band_release(view, x, y, p);
    else if (drags_selection(mode))
        selection_drag_release(view, x, p);
    else if (mode == MODE_PAN || mode == MODE_ZOOM_DRAG)
        view_drag_release(view);
    else
        overlay_erase_all();
}

// After a release: the drawing tools stay; a made object or an extrusion
// gives the move tool, or keeps the tool when asked to; every other drag
// goes back to the tool it started in.
static void give_the_tool_back()
{
    if (drawing_mode(mode))
        return;
    const bool made = (mode >= MODE_CIRCLE && mode <= MODE_LIGHT) || mode == MODE_DRAWN;
    if (!made && mode != MODE_SUBEXTRUDE)
        set_new_draw_mode(flat_press.lastmode);
    else if (!drawmode_preserve)
        set_new_draw_mode(MODE_MOVE);
    else if (mode == MODE_SUBEXTRUDE || mode == MODE_DRAWN)
        set_new_draw_mode(flat_press.lastmode);
}

void handle_mouse_up(int view, int x, int y, int button)
{
    flat_press_state &f = flat_press;
    if (!f.down)
        return;
    if (view != f.press_view) {
        // The pointer grab was lost to another window: drop the drag.
        cancel_mouse_drag();
        return;
    }
    if (button != f.press_button)
        return;  // a button pressed with the first; its release ends nothing
    f.down = 0;
    f.press_view = -1;
    if (view == 3) {
        handle_mouse_up_3d(x, y, button, 0);
        return;
    }
    if (!flat_view(view))
        return;
    apply_axis_lock(&x, &y);
    point3_t p = point_at(x, y, view);
    if (cursor_drag.positioncursor) {
        cursor_drag_release(p);
        return;
    }
    if (paint_selection.dragselect) {
        paint_selection_release();
        return;
    }
    release_tool(view, x, y, button, p);
    give_the_tool_back();
    display_status();
    gl_flush();
}

// ---- drags that end otherwise ----

// Ends a drag of the flat views without committing it. restore_box puts the
// selection box back where it was at the press; a drag dropped because the
// selection changed keeps the new selection's box.
static void drop_flat_drag(bool restore_box)
{
    flat_press.down = 0;
    flat_press.press_view = -1;
    overlay_erase_all();
    cursor_drag.positioncursor = paint_selection.dragselect = 0;
    if (restore_box)
        selection_drag_restore_box();
    if (!drawing_mode(mode) && !(mode >= MODE_CIRCLE && mode <= MODE_ZOOM))
        set_new_draw_mode(flat_press.lastmode);
    redraw_all();
}

void cancel_mouse_drag()
{
    if (!flat_press.down)
        return;
    if (flat_press.press_view == 3) {
        flat_press.down = 0;
        flat_press.press_view = -1;
        cancel_mouse_drag_3d();
        return;
    }
    // Nothing of the drag is kept: the box goes back to where it was.
    drop_flat_drag(true);
}

int flat_drag_held() { return flat_press.down && flat_press.press_view >= 0 && flat_press.press_view <= 2; }

// The selection changed under a drag that edits it (an undo by key, a menu,
// a script): the drag was aimed at what was selected at its press, so it
// ends there, and its release does nothing.
static void selection_changed_under_drag(const char *, void *)
{
    if (flat_drag_held() && drags_selection(mode))
        drop_flat_drag(false);
}

void watch_selection_under_drags()
{
    static bool watching = false;
    if (!watching)
        zv_add_selection_changed_callback(selection_changed_under_drag, nullptr);
    watching = true;
}
