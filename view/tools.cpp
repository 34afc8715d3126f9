// The tool modes of the flat views and the press, motion and release of
// their mouse tools: selecting, moving, resizing, rotating and extruding the
// selection, drawing polygons and lines, dragging out primitives, placing
// lights and the 3D cursor, panning and zooming.
#include "view/tools.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/extrude.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/transform.h"
#include "shell/tcl_bridge.h"
#include "view/coords.h"
#include "view/draw2d.h"
#include "view/overlays.h"
#include "view/pick.h"
#include "view/redraw.h"
#include "view/renderer.h"
#include "view/tool_overlay.h"
#include "view/viewer_mouse.h"
#include "view/window.h"
#include "view/zoom.h"

// Each row gives a tool's name, its mode number and whether shift-clicks select in it. "subselect"
// and "submove" share 100, so lookups by number find "subselect".
const draw_mode_t draw_mode_table[] = {
    {"move", 0, 1},        {"rotate", 1, 1},     {"extrude", 2, 1},     {"polygon", 20, 0},
    {"polyline", 21, 0},   {"line", 22, 0},      {"circle", 23, 0},     {"disk", 24, 0},
    {"rect", 25, 0},       {"grid", 26, 0},      {"mesh", 27, 0},       {"box", 28, 0},
    {"cylinder", 29, 0},   {"sphere", 30, 0},    {"light", 31, 0},      {"zoom", 32, 0},
    {"subselect", 100, 0}, {"submove", 100, 0},  {"subresize", 101, 0}, {"subrotate", 102, 0},
    {"subextrude", 103, 0}, {"substretch", 107, 0},
};
// The row count comes from the array's size, so a row added to the table is looked up with no
// other change.
const int num_draw_modes = sizeof draw_mode_table / sizeof draw_mode_table[0];

// mode is the tool in force, changed for the length of a drag. lastmode is what a release goes
// back to.
int mode = 0;
int lastmode = 0;
// Set by a press and cleared by its release or a cancel: while it is set, further presses are
// ignored.
int down = 0;
int dragselect = 0, positioncursor = 0, multiselect = 0, negateselect = 0, shiftpressed = 0;
// lockaxis asks for a locked drag. lockedaxis is 0 until the first clear motion chooses 1
// (horizontal) or 2 (vertical).
int lockaxis = 0, lockedaxis = 0, symetricalresize = 0;
// Window pixels: at the press, and at the last motion handled.
int startmousex = 0, startmousey = 0, lastmousex = 0, lastmousey = 0;
// Model points: startpoint is the press point, snapped unless the drag is a rubber band. lastpoint
// is the previous motion. lastdiff is the move so far from dragstart.
point3_t startpoint = {0, 0, 0}, lastpoint = {0, 0, 0}, lastdiff = {0, 0, 0};
// The selection box at the press: resizes scale from it, and a cancel puts it back.
point3_t boundmaxstart = {0, 0, 0}, boundminstart = {0, 0, 0}, boundcentrestart = {0, 0, 0};
int resize_handle = 0;
point3_t resize_handlexyz = {0, 0, 0};
// The polygon or line being drawn. It stays outside the world until the drawing finishes.
object_t *drawnobject = nullptr;
surface_t *drawnsurface = nullptr;
vertex_t *lastvertexadded = nullptr;
int lastlinedrawn = 0;
point3_t lastlineend = {0, 0, 0};
// When set, a finished drawing or primitive leaves its tool on instead of going back to move.
int drawmode_preserve = 0;
// -1 with no press held. A drag's motion and release count only in press_view, and only
// press_button's release ends it.
int press_view = -1, press_button = 0;

// A paint selection records the selection it starts from once, at its first
// stroke, so that undo takes the whole paint back.
static int paint_recorded = 0;

// ---- the mode table ----

static const draw_mode_t *row_of_mode(int number)
{
    // Linear search; the first row with the number wins.
    for (int i = 0; i < num_draw_modes; i++)
        if (draw_mode_table[i].mode == number)
            return &draw_mode_table[i];
    return nullptr;
}

static const draw_mode_t *row_of_name(const char *name)
{
    // A null name never enters the loop and so finds no row.
    for (int i = 0; name && i < num_draw_modes; i++)
        if (strcmp(draw_mode_table[i].name, name) == 0)
            return &draw_mode_table[i];
    return nullptr;
}

const char *mode_to_string(int number)
{
    // Example: 100 gives "subselect", the first of its two rows.
    const draw_mode_t *row = row_of_mode(number);
    if (!row) {
        printf("ERROR!!! mode %d has no equiv string!\n", number);
        return nullptr;
    }
    return row->name;
}

int string_to_mode(const char *name)
{
    const draw_mode_t *row = row_of_name(name);
    if (!row) {
        printf("ERROR!!! mode %s has no equiv number!\n", name ? name : "");
        // 999 stands for an unknown name; it matches no row, so mode_is_selectable gives 0 for it.
        return 999;
    }
    return row->mode;
}

int mode_is_selectable(int number)
{
    const draw_mode_t *row = row_of_mode(number);
    return row ? row->selectable : 0;
}

// True only for the polygon, polyline and line drawing tools, the range between MODE_POLYGON and
// MODE_LINE.
static bool drawing_mode(int m) { return m >= MODE_POLYGON && m <= MODE_LINE; }

static void switch_to_row(const draw_mode_t *row)
{
    mode = row->mode;
    // The mode and the interface's tool display change together, so that both show the same tool.
    tcl_call({"set_draw_mode_ui", row->name});
}

void set_new_draw_mode(int number)
{
    // A drag held while the tool changes ends first: its release would act
    // in the new tool with the state of the old one.
    if (flat_drag_held())
        cancel_mouse_drag();
    // Tests the tool being left: its unfinished drawing and rubber line are dropped even when the
    // new number turns out to be unknown.
    if (drawing_mode(mode)) {
        overlay_erase_all();
        cancel_draw_object();
        lastlinedrawn = 0;
        redraw_all();
    }
    const draw_mode_t *row = row_of_mode(number);
    if (!row) {
        printf("ERROR!!! set_new_draw_mode_string %d has no equiv string!\n", number);
        return;
    }
    switch_to_row(row);
}

void set_new_draw_mode_string(const char *name)
{
    const draw_mode_t *row = row_of_name(name);
    if (!row) {
        printf("ERROR!!! set_new_draw_mode %s has no equiv number!\n", name ? name : "");
        return;
    }
    set_new_draw_mode(row->mode);
}

// What a frame of a flat view draws of the tools over the model: the
// polygon or line being drawn, which is not in the model yet, and the
// outlines on screen.
void draw_tool_feedback(int view)
{
    // The drawn object is not in the model yet, so the views' model drawing would not show it
    // without this call.
    if (drawnobject && view >= 0 && view <= 2)
        draw_object_wire_2d(drawnobject, view, 1);
    overlay_frame(view);
}

// ---- helpers of the handlers ----

namespace {

bool flat_view(int view) { return view >= 0 && view <= 2 && winview[view]; }

point3_t minus(const point3_t &a, const point3_t &b) { return point3_t{a.x - b.x, a.y - b.y, a.z - b.z}; }

bool same_point(const point3_t &a, const point3_t &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Moves both corners by the same vector and recomputes the box's derived values from them.
void move_box_corners(const point3_t &by)
{
    point3_t &max = currentselection->bbmax, &min = currentselection->bbmin;
    max = point3_t{max.x + by.x, max.y + by.y, max.z + by.z};
    min = point3_t{min.x + by.x, min.y + by.y, min.z + by.z};
    recalc_bb_info();
}

// Chooses the axis at the first motion that moves further along one axis than the other; equal
// distances leave it open. Example: press at (100,100), pointer at (110,103): dx 10 > dy 3 gives
// axis 1, and y is held at 100 for the rest of the drag.
void apply_axis_lock(int *x, int *y)
{
    if (!lockaxis)
        return;
    if (lockedaxis == 0) {
        int dx = std::abs(*x - startmousex), dy = std::abs(*y - startmousey);
        if (dy < dx)
            lockedaxis = 1;
        else if (dx < dy)
            lockedaxis = 2;
    }
    if (lockedaxis == 1)
        *y = startmousey;
    else if (lockedaxis == 2)
        *x = startmousex;
}

point3_t point_at(int x, int y, int view)
{
    point3_t p = {0, 0, 0};
    mouse_to_point(x, y, view, &p);
    // Rubber-band corners follow the pointer unsnapped; every other tool works on grid points.
    if (mode != MODE_RUBBER_BAND)
        snap_to_grid(&p);
    return p;
}

overlay_shape shape(int kind, const point3_t &a, const point3_t &b, int view = -1)
{
    overlay_shape s;
    s.kind = kind;
    s.view = view;
    s.a = a;
    s.b = b;
    return s;
}

void show_selection_stipple()
{
    overlay_show(OVERLAY_SLOT_SELECTION,
                 shape(OVERLAY_BOX_STIPPLE, currentselection->bbmin, currentselection->bbmax));
}

// The centre a rotate drag turns about.
point3_t rotation_centre()
{
    // The object's location when the preference asks for it and there is a current object;
    // otherwise the press point.
    object_t *current = get_current_object();
    if (prefs.rotate_about_object_centre && current)
        return current->loc;
    return dragstart;
}

// The outline a primitive drag shows, by mode.
int primitive_outline(int m)
{
    switch (m) {
    case MODE_CIRCLE:
    case MODE_DISK:
    case MODE_SPHERE: return OVERLAY_CIRCLE;
    case MODE_RECT:
    case MODE_GRID:
    case MODE_MESH:
    case MODE_BOX:
    case MODE_CYLINDER: return OVERLAY_BOX;
    default: return OVERLAY_NONE;
    }
}

// Pan and zoom drags draw the view quickly: no fill when the setting asks
// for wireframe moves, no antialiasing.
template <typename F> void quick_redraw(F draw)
{
    // The two settings are lowered only for the call and then restored, so draw must not change
    // them itself.
    int filled = prefs.filled_orth, antialias = prefs.antialias_3d;
    if (prefs.move_wireframe_orth)
        prefs.filled_orth = 0;
    prefs.antialias_3d = 0;
    draw();
    prefs.filled_orth = filled;
    prefs.antialias_3d = antialias;
}

void add_new_object(const char *undo_name, object_t *obj)
{
    // A maker that returns null adds no undo step.
    if (obj)
        add_undoable_world_add_object(undo_name, obj);
}

}  // namespace

// ---- press ----

void handle_mouse_down(int view, int x, int y, int button, int qualifiers)
{
    // A second press while one is held is ignored, and so is a view number outside 0 to 3.
    if (down || view < 0 || view > 3)
        return;
    down = 1;
    press_view = view;
    press_button = button;
    lockaxis = symetricalresize = lockedaxis = 0;
    // Saved before the 3D hand-off, so a cancel of any drag has the box of the press.
    boundmaxstart = currentselection->bbmax;
    boundminstart = currentselection->bbmin;
    boundcentrestart = currentselection->centre;
    // down stays set, so the release and a cancel are routed to the 3D handlers.
    if (view == 3) {
        handle_mouse_down_3d(x, y, button, qualifiers, 0);
        return;
    }
    if (!flat_view(view)) {
        // A flat view without a widget takes no drag, so the press is undone.
        down = 0;
        return;
    }
    lastmode = mode;
    const int shift = qualifier_shift(qualifiers), control = qualifier_control(qualifiers);
    const int alt = qualifier_alt(qualifiers);
    if (control && shift) {
        dragselect = 1;
        paint_recorded = 0;
    } else if (control && button == 1) {
        // a locked move or extrude, or a symmetric resize: below
    } else if (alt) {
        positioncursor = 1;
        // The cursor is drawn with XOR: this draws over the old cursor and erases it, and the
        // second XOR below draws it at the press point.
        xor_cursor_all();
    }
    point3_t p = {0, 0, 0};
    mouse_to_point(x, y, view, &p);
    startmousex = lastmousex = x;
    startmousey = lastmousey = y;
    startpoint = dragstart = dragend = p;
    if (positioncursor) {
        cursor = p;
        xor_cursor_all();
        return;
    }
    multiselect = negateselect = 0;
    shiftpressed = shift;
    // In a tool whose row is selectable, shift with button 1 adds to the selection and shift with
    // any other button takes away from it.
    if (mode_is_selectable(mode) && shift) {
        if (button == 1)
            multiselect = 1;
        else
            negateselect = 1;
    }
    if (dragselect)
        return;
    // Buttons 2 and 3 do nothing in a drawing tool. Without a shift selection, button 2 pans and
    // button 3 zooms; control with button 3 pans. With shift in a selectable tool they fall
    // through to a rubber band.
    if (button == 2 || button == 3) {
        if (drawing_mode(mode))
            return;
        if ((button == 3 && control) || (button == 2 && !multiselect && !negateselect)) {
            mode = MODE_PAN;
            return;
        }
        if (button == 3 && !multiselect && !negateselect) {
            mode = MODE_ZOOM_DRAG;
            return;
        }
    }
    lastdiff = point3_t{0, 0, 0};
    lastmode = mode;
    boundmaxstart = currentselection->bbmax;
    boundminstart = currentselection->bbmin;
    if (multiselect || negateselect) {
        mode = MODE_RUBBER_BAND;
        return;
    }
    // The selection tools decide here: a press inside a valid selection's box turns into its
    // sub-tool, and a press outside it starts a rubber band.
    if (mode <= MODE_EXTRUDE) {
        if (currentselection->valid && is_in_bb(x, y, view)) {
            float offset[2] = {0, 0};
            // A resize needs a handle under the pointer and a box with extent in this view;
            // otherwise move mode moves.
            if (mode == MODE_MOVE && is_in_handle(x, y, view, &resize_handle, offset) &&
                currentselection->view_extent[view]) {
                mode = MODE_SUBRESIZE;
                resize_handlexyz = point3_t{offset[0], offset[1], 0};
                symetricalresize = control;
            } else if (mode == MODE_MOVE) {
                mode = MODE_SUBMOVE;
                lockaxis = control;
            } else if (mode == MODE_ROTATE) {
                mode = MODE_SUBROTATE;
            } else {
                mode = MODE_SUBEXTRUDE;
                lockaxis = control;
            }
        } else {
            mode = MODE_RUBBER_BAND;
        }
    }
    if (mode != MODE_RUBBER_BAND) {
        snap_to_grid(&dragstart);
        snap_to_grid(&dragend);
        snap_to_grid(&startpoint);
    }
    // A live move, resize or rotate in surface mode marks the selected surfaces' vertices, so
    // redraws can move them. Without live drawing, a stippled outline of the box shows instead, as
    // it does for extrude.
    bool live = prefs.realtime_manipulation;
    if (mode >= MODE_SUBMOVE && mode <= MODE_SUBROTATE && live) {
        if (selectmode == SELECT_MODE_SURFACE)
            object_mark_vertices_of_selected_surfaces(world);
    } else if ((mode >= MODE_SUBMOVE && mode <= MODE_SUBROTATE) || mode == MODE_SUBEXTRUDE) {
        show_selection_stipple();
    }
    lastpoint = startpoint;
}

// ---- motion ----

static void motion_of_drawing_tool(int view, const point3_t &p)
{
    // With a vertex placed, the rubber line runs from it to the pointer, snapped to the grid and
    // to nearby points, and lastlineend keeps its end. Before the first vertex only the cross
    // shows.
    if (lastvertexadded) {
        point3_t q = p;
        snap_to_grid(&q);
        if (prefs.snap_near)
            snap_near(&q, view);
        const point3_t last = {lastvertexadded->x, lastvertexadded->y, lastvertexadded->z};
        overlay_show(OVERLAY_SLOT_LINE, shape(OVERLAY_LINE, last, q));
        overlay_shape cross = shape(OVERLAY_CROSS, q, q);
        cross.half = 5;
        overlay_show(OVERLAY_SLOT_CROSS, cross);
        show_coors_and_len(&q, &last, &q);
        lastlineend = q;
        lastlinedrawn = 1;
    } else {
        lastlinedrawn = 0;
        point3_t q = p;
        if (prefs.snap_near)
            snap_near(&q, view);
        overlay_shape cross = shape(OVERLAY_CROSS, q, q);
        cross.half = 5;
        overlay_show(OVERLAY_SLOT_CROSS, cross);
        show_coors(&q);
    }
}

// The pointer's position with the selection's size (or its two vertices'
// distance, or its one vertex).
static void show_pointer_and_selection(const point3_t &p)
{
    // A selection of two vertices shows their distance as the box's diagonal; a single vertex
    // shows its point; larger ones show the box.
    ZVSelection *sel = currentselection;
    if (!sel->valid)
        show_coors(&p);
    else if (sel->num_vertices == 2)
        show_coors_and_len(&p, &sel->bbmax, &sel->bbmin);
    else if (sel->num_vertices == 1)
        show_coors_and_point(&p, &sel->centre);
    else
        show_coors_and_bb(&p, &sel->bbmax, &sel->bbmin);
}

static bool readout_shown = false;  // the pointer has shown its readout once

static void motion_without_button(int view, int x, int y, const point3_t &p)
{
    // A handle code picks the resize cursor. It applies only in move mode with the active-pointer
    // preference and a box with extent in this view. Inside the box the tool's cursor shows,
    // elsewhere the plain one.
    ZVSelection *sel = currentselection;
    readout_shown = true;
    if (!sel->valid) {
        win_set_handle_cursor(view, 0);
        show_pointer_and_selection(p);
        return;
    }
    int code = 0;
    float offset[2];
    if (mode == MODE_MOVE && prefs.pov_active_pointer && is_in_handle(x, y, view, &code, offset) &&
        sel->view_extent[view])
        win_set_handle_cursor(view, code);
    else if (is_in_bb(x, y, view))
        win_set_mode_cursor(view, mode);
    else
        win_set_handle_cursor(view, 0);
    show_pointer_and_selection(p);
}

void refresh_selection_readout()
{
    static unsigned shown_generation = 0;
    // Updates once per selection change, only after the pointer has shown its readout, and not
    // while a button is held or a drawing tool is on.
    if (!readout_shown || down || drawing_mode(mode) || shown_generation == model_selection_generation)
        return;
    shown_generation = model_selection_generation;
    // The selection's part follows; the pointer's position stays as shown.
    const char *shown = tcl_get_string("coors");
    std::string coors = shown ? shown : "";
    show_pointer_and_selection(lastpoint);
    tcl_set_string("coors", coors.c_str());
}

static void motion_of_drag(int view, int x, int y, const point3_t &p)
{
    const bool live = prefs.realtime_manipulation;
    switch (mode) {
    case MODE_CIRCLE:
    case MODE_DISK:
    case MODE_RECT:
    case MODE_GRID:
    case MODE_MESH:
    case MODE_BOX:
    case MODE_CYLINDER:
    case MODE_SPHERE: {
        // Depth counts from MODE_BOX on: the solid primitives get a third extent.
        bool depth = mode >= MODE_BOX;
        set_new_dragend(view, &dragstart, &p, depth);
        overlay_show(OVERLAY_SLOT_SHAPE, shape(primitive_outline(mode), dragstart, dragend));
        show_size(&dragstart, &dragend);
        break;
    }
    case MODE_RUBBER_BAND:
        dragend = p;
        overlay_show(OVERLAY_SLOT_SHAPE, shape(OVERLAY_BOX_STIPPLE, dragstart, dragend, view));
        show_size(&dragstart, &dragend);
        break;
    case MODE_SUBMOVE:
    case MODE_SUBEXTRUDE:
        dragend = p;
        // lastdiff is the whole move from dragstart; the box moves only by the step since the last
        // motion. Example: dragstart (0,0,0), lastpoint (1,0,0), p (3,0,0): lastdiff (3,0,0), and
        // the box moves by 2.
        lastdiff = minus(dragend, dragstart);
        move_box_corners(minus(p, lastpoint));
        if (mode == MODE_SUBMOVE && live) {
            // Every view is drawn again: the outlines go with the old frames.
            overlay_forget_all();
            redraw_with_move(view, &lastdiff);
        } else {
            xor_selected(view, &lastdiff);
            show_selection_stipple();
        }
        overlay_show(OVERLAY_SLOT_LINE, shape(OVERLAY_LINE, dragstart, dragend));
        show_coors_and_len(&dragend, &dragstart, &dragend);
        break;
    case MODE_SUBRESIZE:
        dragend = p;
        resize_bounding_box(&dragend, view, symetricalresize, resize_handle);
        if (live) {
            overlay_forget_all();
            redraw_with_scale(view, &boundmaxstart, &boundminstart, &currentselection->bbmin,
                              &currentselection->bbmax);
        } else {
            show_selection_stipple();
        }
        show_size(&currentselection->bbmin, &currentselection->bbmax);
        break;
    case MODE_SUBROTATE: {
        // The angle comes from the horizontal pixels since the press. The live redraw turns by its
        // negative, and the outline turns by it.
        float a = rotate_drag_degrees(x - startmousex);
        point3_t centre = rotation_centre();
        dragend = p;
        if (live) {
            overlay_forget_all();
            redraw_with_rotate(view, &centre, -a);
        } else {
            overlay_shape outline = shape(OVERLAY_ROTATED_BOX, boundminstart, boundmaxstart, view);
            outline.c = centre;
            outline.angle = a;
            overlay_show(OVERLAY_SLOT_SHAPE, outline);
        }
        show_angle(a);
        break;
    }
    case MODE_PAN:
        // Pans by the pixels moved since the last motion, not since the press.
        quick_redraw([&] { move_view(view, (float)(x - lastmousex), (float)(y - lastmousey)); });
        break;
    case MODE_ZOOM_DRAG: {
        int dy = y - lastmousey;
        quick_redraw([&] {
            // Accelerated zoom takes the pixel step. Otherwise only its sign counts: down calls
            // scale_win2 and up calls scale_win, each by the preference's factor.
            if (prefs.zoom_accelerated)
                zoom_view(view, -dy);
            else if (dy > 0)
                scale_win2(view, (float)prefs.zoom_factor_2d);
            else if (dy < 0)
                scale_win(view, (float)prefs.zoom_factor_2d);
        });
        break;
    }
    case MODE_SUBSTRETCH: {
        report_stretch(view, &p);
        overlay_shape outline = shape(OVERLAY_STRETCH_BOX, boundminstart, boundmaxstart, view);
        outline.c = p;
        outline.handle = resize_handle;
        overlay_show(OVERLAY_SLOT_SHAPE, outline);
        break;
    }
    default: break;
    }
}

void handle_mouse_move(int view, int x, int y)
{
    if (view == 3) {
        handle_mouse_move_3d(x, y, 0);
        return;
    }
    if (!flat_view(view))
        return;
    // A drag belongs to the view it started in.
    if (down && view != press_view)
        return;
    // The lock is applied to the pixels before they become a model point, so the point lies on the
    // locked line.
    apply_axis_lock(&x, &y);
    point3_t p = point_at(x, y, view);
    // Drawing tools show their rubber line with or without a button held.
    if (drawing_mode(mode))
        motion_of_drawing_tool(view, p);
    if (down) {
        if (positioncursor) {
            xor_cursor_all();
            cursor = p;
            xor_cursor_all();
            show_coors(&p);
            return;
        }
        if (dragselect) {
            // A paint stroke selects inside a 12-pixel square around the pointer, and outlines
            // that square on screen.
            const int c = 6;
            point3_t a, b;
            mouse_to_point(x + c, y + c, view, &a);
            mouse_to_point(x - c, y - c, view, &b);
            // One undo record for the whole paint, before its first stroke changes anything.
            if (!paint_recorded)
                add_undoable_change_selection("change selection");
            paint_recorded = 1;
            select_all_inside(&a, &b, view, multiselect, negateselect);
            if (view_has_widget(view)) {
                set_draw_win(view);
                set_col(COL_FOREGROUND);
                draw_rect(view, x - c, y - c, 2 * c, 2 * c);
                show_drawing();
            }
            return;
        }
        motion_of_drag(view, x, y, p);
        // Recorded after the drag step, which measures from the previous values.
        lastpoint = p;
        lastmousex = x;
        lastmousey = y;
        gl_flush();
        return;
    }
    if (!drawing_mode(mode))
        motion_without_button(view, x, y, p);
    lastpoint = p;
    lastmousex = x;
    lastmousey = y;
}

// ---- release ----

static void release_drawing_tool(int view, int button, point3_t p)
{
    if (prefs.snap_near)
        snap_near(&p, view);
    overlay_erase(OVERLAY_SLOT_LINE);
    lastlinedrawn = 0;
    // A release on the vertex placed last, or with any button but 1, ends the drawing.
    bool again = lastvertexadded && same_point(p, point3_t{lastvertexadded->x, lastvertexadded->y, lastvertexadded->z});
    if (button == 1 && !again) {
        if (!drawnobject)
            start_draw_object();
        vertex_t *v = object_add_new_vertex(drawnobject, &p);
        // A vertex the surface refuses is taken out of the object again before the drawing is
        // finished.
        if (v && surface_add_vertex(drawnsurface, v, 0, 0)) {
            lastvertexadded = v;
            redraw_orth();
            return;
        }
        // The surface holds no more corners: it is finished as it stands.
        if (v)
            object_delete_vertex(drawnobject, v);
    }
    overlay_erase_all();
    // The finished object goes into the world through an undo step. MODE_DRAWN then sends the tool
    // back to move, unless drawmode_preserve is set.
    object_t *obj = finish_draw_object(view);
    add_new_object("add object", obj);
    lastvertexadded = nullptr;
    if (!drawmode_preserve)
        mode = MODE_DRAWN;
    redraw_all();
}

static void release_primitive(int view, const point3_t &p)
{
    const bool depth = mode >= MODE_BOX;
    // A sphere's end starts at the raw release point before set_new_dragend works on it.
    if (mode == MODE_SPHERE)
        dragend = p;
    set_new_dragend(view, &dragstart, &p, depth);
    overlay_erase(OVERLAY_SLOT_SHAPE);
    // A drag with no extent makes each tool's regular shape, except rectangles, grids and meshes,
    // which use the two points as they are.
    const bool extent = !same_point(dragstart, dragend);
    object_t *obj = nullptr;
    const char *label = nullptr;
    // Example: startpoint (0,0,0) and dragend (4,2,0) give (2,1,0), where circles and disks are
    // moved to.
    const point3_t middle = {(startpoint.x + dragend.x) / 2, (startpoint.y + dragend.y) / 2,
                             (startpoint.z + dragend.z) / 2};
    switch (mode) {
    case MODE_CIRCLE:
        obj = extent ? add_circle(view, &dragstart, &dragend) : create_regular_elipse(view);
        if (obj)
            translate_object(obj, &middle);
        label = "add ellipse";
        break;
    case MODE_DISK:
        obj = extent ? add_disk(view, &startpoint, &dragend) : create_regular_disk(view);
        if (obj)
            translate_object(obj, &middle);
        label = "add disk";
        break;
    case MODE_RECT:
        obj = add_rect(view, &startpoint, &dragend);
        label = "add rect";
        break;
    case MODE_GRID:
        obj = add_grid(view, &startpoint, &dragend);
        label = "add grid";
        break;
    case MODE_MESH:
        obj = add_mesh(view, &startpoint, &dragend);
        label = "add mesh";
        break;
    case MODE_BOX:
        obj = extent ? add_cube(view, &dragstart, &dragend) : create_regular_cube(&dragend);
        label = "add box";
        break;
    case MODE_CYLINDER: {
        // With no extent, make_regular_shape gives the two corners. The cylinder is then scaled to
        // their size and moved to their centre.
        if (!extent)
            make_regular_shape(view, &dragstart, &dragend, &dragstart, 1);
        obj = new_cylinder(view);
        if (obj) {
            point3_t size, centre;
            calc_size(&dragstart, &dragend, &size);
            calc_centre(&dragstart, &dragend, &centre);
            scale_object_point(obj, &size);
            translate_object(obj, &centre);
        }
        label = "add cylinder";
        break;
    }
    case MODE_SPHERE:
        obj = extent ? add_sphere(view, &dragstart, &dragend) : create_regular_sphere(&dragstart);
        label = "add sphere";
        break;
    // Other modes make nothing and redraw nothing.
    default: return;
    }
    add_new_object(label, obj);
    redraw_all();
}

static void release_light(const point3_t &p)
{
    object_t *light = new_object(OBJECT_LIGHT);
    register_light(light);
    // The light is registered before it is placed and before its undo step.
    light->loc = p;
    add_new_object("add light", light);
    redraw_all();
}

static void release_rubber_band(int view, int x, int y, const point3_t &p)
{
    // A release on the press point is a click, which select_orth takes as such.
    int click = same_point(p, startpoint);
    // The band starts where its first corner is on screen now, as its
    // outline shows it: a pan, a zoom or a new window size during the drag
    // takes that corner along with the model.
    int sx = startmousex, sy = startmousey;
    point2xy(&startpoint, &sx, &sy, view);
    // The region is centred halfway between the corners. Example: sx 100 and x 140 give hx 20, a
    // centre at 120 and a width of 40. A side of zero becomes the pick range, r/2 either way.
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
                view, multiselect, negateselect, click);
}

// Whether the item a pick finds is selected, in the select mode the pick
// was made in.
static bool item_is_selected(void *item)
{
    switch (selectmode) {
    case SELECT_MODE_GROUP: {
        // Group mode tests the flag of the item's top ancestor, since the whole tree is selected
        // as one.
        object_t *top = object_top_ancestor(static_cast<object_t *>(item));
        return top && (top->flags & OBJECT_SELECTED);
    }
    case SELECT_MODE_OBJECT: return static_cast<object_t *>(item)->flags & OBJECT_SELECTED;
    case SELECT_MODE_SURFACE: return static_cast<surface_t *>(item)->flags & SURF_SELECTED;
    case SELECT_MODE_VERTEX: return static_cast<vertex_t *>(item)->flags & VERTEX_SELECTED;
    default: return true;
    }
}

// A click inside the selection's box that lands on something not selected
// (another object standing inside the box) picks that, as a click outside
// the box would: moving the selection by nothing is not what it meant.
static bool click_picks_unselected(int view)
{
    // Picks at the press pixel with the same range as a click. Only the nearest hit decides, and
    // its selection replaces the old one when that hit is not selected.
    int range = selectmode == SELECT_MODE_VERTEX ? prefs.vert_size : prefs.pick_pixel_range;
    if (range < 1)
        range = 1;
    std::vector<GLuint> records;
    int hits = pick_hits(startmousex, startmousey, range, range, view, &records);
    listitem *nearest = hits_to_list(hits, records.data(), 1);
    bool other = nearest && !item_is_selected(nearest->data);
    // The hit list is freed before the pick acts, whatever it found.
    list_free(&nearest);
    if (other)
        processHits(hits, records.data(), 0, 0, 1);
    return other;
}

static void release_drag(int view, int x, int y, int button, const point3_t &p)
{
    const bool live = prefs.realtime_manipulation;
    if (drawing_mode(mode)) {
        release_drawing_tool(view, button, p);
        return;
    }
    if (mode >= MODE_CIRCLE && mode <= MODE_SPHERE) {
        release_primitive(view, p);
        return;
    }
    switch (mode) {
    case MODE_LIGHT: release_light(p); break;
    case MODE_RUBBER_BAND:
        overlay_erase_all();
        release_rubber_band(view, x, y, p);
        break;
    case MODE_SUBMOVE:
        overlay_erase_all();
        if (!same_point(p, startpoint)) {
            display_message("moving...");
            // The box takes the last step first; the selection is then moved once, by the whole
            // drag from startpoint.
            move_box_corners(minus(p, lastpoint));
            point3_t by = minus(p, startpoint);
            selected_translate(&by);
        } else if (!click_picks_unselected(view)) {
            redraw_all();
        }
        break;
    case MODE_SUBRESIZE:
        overlay_erase_all();
        dragend = p;
        if (!same_point(dragstart, dragend)) {
            display_message("resizing...");
            resize_bounding_box(&dragend, view, symetricalresize, resize_handle);
            // Scales from the box at the press to the box as resize_bounding_box leaves it.
            selected_scale_to_bound(&boundmaxstart, &boundminstart, &currentselection->bbmax,
                                    &currentselection->bbmin);
        } else {
            redraw_all();
        }
        break;
    case MODE_SUBROTATE: {
        overlay_erase_all();
        dragend = p;
        float a = rotate_drag_degrees(x - startmousex);
        // With no turn a redraw is needed only after a live drag, whose frames showed a turned
        // selection.
        if (a != 0) {
            display_message("rotating...");
            point3_t centre = rotation_centre();
            rotate_selected(a, view, &centre);
        } else if (live) {
            redraw_all();
        }
        break;
    }
    case MODE_SUBEXTRUDE:
        dragend = p;
        overlay_erase_all();
        if (!same_point(p, startpoint))
            extrude_selected(&startpoint, &p);
        break;
    case MODE_ZOOM_DRAG:
        // Unless views scale on their own, the other views take this view's zoom.
        if (!prefs.independent_scaling)
            zv_sync_zoom(view);
        redraw(view);
        break;
    case MODE_PAN: redraw(view); break;
    default: overlay_erase_all(); break;
    }
}

void handle_mouse_up(int view, int x, int y, int button)
{
    if (!down)
        return;
    // The drag is dropped without its release taking effect.
    if (view != press_view) {
        // The pointer grab was lost to another window: drop the drag.
        cancel_mouse_drag();
        return;
    }
    if (button != press_button)
        return;  // a button pressed with the first; its release ends nothing
    // The press ends here, before any handler runs, so handlers that start new drags see no button
    // held.
    down = 0;
    press_view = -1;
    if (view == 3) {
        handle_mouse_up_3d(x, y, button, 0);
        return;
    }
    if (!flat_view(view))
        return;
    // Erases the cursor at its drag position before it is set to the release point and drawn
    // again.
    if (positioncursor)
        xor_cursor_all();
    apply_axis_lock(&x, &y);
    point3_t p = point_at(x, y, view);
    if (positioncursor) {
        cursor = p;
        xor_cursor_all();
        positioncursor = 0;
        return;
    }
    if (dragselect) {
        printf("dragselect end\n");
        dragselect = 0;
        redraw_all();
        display_status();
        return;
    }
    release_drag(view, x, y, button, p);

    // Drawing tools stay on. Primitives, lights, extrusions and finished drawings go back to move.
    // With drawmode_preserve, extrusions and finished drawings go back to lastmode while
    // primitives and lights stay. Every other sub-tool returns to lastmode.
    if (drawing_mode(mode)) {
        // the drawing tools stay
    } else if ((mode >= MODE_CIRCLE && mode <= MODE_LIGHT) || mode == MODE_SUBEXTRUDE || mode == MODE_DRAWN) {
        if (!drawmode_preserve)
            set_new_draw_mode(MODE_MOVE);
        else if (mode == MODE_SUBEXTRUDE || mode == MODE_DRAWN)
            set_new_draw_mode(lastmode);
    } else {
        set_new_draw_mode(lastmode);
    }
    display_status();
    gl_flush();
}

// Ends a drag of the flat views without committing it. restore_box puts the
// selection box back where it was at the press; a drag dropped because the
// selection changed keeps the new selection's box.
static void drop_flat_drag(bool restore_box)
{
    // Clears the press and its outlines before any redraw, so no frame draws a half-ended drag.
    down = 0;
    press_view = -1;
    overlay_erase_all();
    positioncursor = dragselect = 0;
    if (restore_box) {
        currentselection->bbmax = boundmaxstart;
        currentselection->bbmin = boundminstart;
        recalc_bb_info();
    }
    // Sub-tools go back to the tool of the press; drawing tools and the modes from MODE_CIRCLE to
    // MODE_ZOOM stay.
    if (!drawing_mode(mode) && !(mode >= MODE_CIRCLE && mode <= MODE_ZOOM))
        set_new_draw_mode(lastmode);
    redraw_all();
}

void cancel_mouse_drag()
{
    if (!down)
        return;
    // A 3D drag is cleared here and ended by the 3D handler.
    if (press_view == 3) {
        down = 0;
        press_view = -1;
        cancel_mouse_drag_3d();
        return;
    }
    // Nothing of the drag is kept: the box goes back to where it was.
    drop_flat_drag(true);
}

// True only for a held press in view 0, 1 or 2.
int flat_drag_held() { return down && press_view >= 0 && press_view <= 2; }

// The selection changed under a drag that edits it (an undo by key, a menu,
// a script): the drag was aimed at what was selected at its press, so it
// ends there, and its release does nothing.
static void selection_changed_under_drag(const char *, void *)
{
    // Only drags that edit the selection end; pans, zooms, bands and drawings go on.
    if (flat_drag_held() && ((mode >= MODE_SUBMOVE && mode <= MODE_SUBEXTRUDE) || mode == MODE_SUBSTRETCH))
        drop_flat_drag(false);
}

void watch_selection_under_drags()
{
    static bool watching = false;
    // Registers the callback once, however many times this is called.
    if (!watching)
        zv_add_selection_changed_callback(selection_changed_under_drag, nullptr);
    watching = true;
}
