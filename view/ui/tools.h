// The tool modes of the flat views and their mouse tools: the table of named
// modes, the press, motion and release handlers with their state, the hit
// tests of the selection box and its handles, the resize and rotate
// feedback, and the polygon and line tools' drawn object.
#pragma once

#include "core/types.h"
#include "view/frame/overlays.h"

// ---- tool modes ----

enum {
    MODE_MOVE = 0,
    MODE_ROTATE = 1,
    MODE_EXTRUDE = 2,
    MODE_POLYGON = 20,
    MODE_POLYLINE = 21,  // closed lines
    MODE_LINE = 22,
    MODE_CIRCLE = 23,
    MODE_DISK = 24,
    MODE_RECT = 25,
    MODE_GRID = 26,
    MODE_MESH = 27,
    MODE_BOX = 28,
    MODE_CYLINDER = 29,
    MODE_SPHERE = 30,
    MODE_LIGHT = 31,
    MODE_ZOOM = 32,
    MODE_RUBBER_BAND = 99,  // no row: the selection box of a drag
    MODE_SUBMOVE = 100,
    MODE_SUBRESIZE = 101,
    MODE_SUBROTATE = 102,
    MODE_SUBEXTRUDE = 103,
    MODE_PAN = 105,       // no row
    MODE_ZOOM_DRAG = 106,  // no row
    MODE_SUBSTRETCH = 107,
    MODE_DRAWN = 108,  // no row: a drawn polygon or line was just finished
};

struct draw_mode_t {
    const char *name;
    int mode;
    int selectable;
};
extern const draw_mode_t draw_mode_table[];
extern const int num_draw_modes;  // 22

// The name of the first row with that number, or null (with a line on
// standard output).
const char *mode_to_string(int mode);
// The number of the first row with that exact name, or 999 (with a line).
int string_to_mode(const char *name);
int mode_is_selectable(int mode);
// Makes the numbered mode current and tells the scripts its name; a mode
// without a row is refused. Leaving the polygon or line tools drops the
// object being drawn.
void set_new_draw_mode(int mode);
// Command set_draw_mode: the same by name.
void set_new_draw_mode_string(const char *name);

// ---- tool state ----

extern int mode;               // the current tool mode
extern int drawmode_preserve;  // linked to Tcl: keep the tool after creating

// The press a drag of the flat views began with, kept until its release
// (view/ui/tools.cpp hands each event to the tool of the mode).
struct flat_press_state {
    int down = 0;                           // a button is held over a view
    int press_view = -1, press_button = 0;  // the view and button of the press; view -1 when none
    int lastmode = 0;                       // the mode the drag returns to
    int multiselect = 0, negateselect = 0;  // shift: the selection adds (button 1) or removes
    int shiftpressed = 0;                   // shift held: a primitive is square
    int startmousex = 0, startmousey = 0, lastmousex = 0, lastmousey = 0;  // window pixels
    point3_t startpoint = {0, 0, 0};        // model point of the press, on the grid
    point3_t lastpoint = {0, 0, 0};         // model point of the last event
};
extern flat_press_state flat_press;

// A drag of the selection's box: a move, a resize by a handle, a turn, an
// extrusion or a stretch (view/ui/tool_selection_drag.cpp).
struct selection_drag_state {
    // The box at the press: its corners and centre.
    point3_t boundmaxstart = {0, 0, 0}, boundminstart = {0, 0, 0}, boundcentrestart = {0, 0, 0};
    int resize_handle = 0;                  // the handle code a resize drags
    point3_t resize_handlexyz = {0, 0, 0};  // the pointer's offset inside that handle
    int symetricalresize = 0;               // control: the resize keeps the centre
    int lockaxis = 0;                       // control: a move or extrude keeps to one axis,
    int lockedaxis = 0;                     // 1 across, 2 down, 0 until the motion shows which
    point3_t lastdiff = {0, 0, 0};          // dragend - dragstart
};
extern selection_drag_state selection_drag;

// The object the polygon and line tools are drawing, not in the model yet
// (view/ui/tool_drawing.cpp).
struct drawing_tool_state {
    object_t *drawnobject = nullptr;
    surface_t *drawnsurface = nullptr;  // its one line surface
    vertex_t *lastvertexadded = nullptr;
    int lastlinedrawn = 0;              // a line from the last vertex to the pointer is shown,
    point3_t lastlineend = {0, 0, 0};   // ending there
};
extern drawing_tool_state drawing_tool;

// Control and shift paint the selection under the pointer
// (view/ui/tool_select.cpp).
struct paint_selection_state {
    int dragselect = 0;
    int recorded = 0;  // the selection it started from is an undo step already
};
extern paint_selection_state paint_selection;

// Alt drags the 3D cursor (view/ui/tool_cursor.cpp).
struct cursor_drag_state {
    int positioncursor = 0;
};
extern cursor_drag_state cursor_drag;

// ---- the polygon and line tools ----

void start_draw_object();
// The drawn object named and typed by the mode, with texture coordinates,
// normals and centre; null (and deleted) when it has no vertices.
object_t *finish_draw_object(int view);
void cancel_draw_object();
// Called by each frame of a flat view over the model (frame_hooks): the
// object being drawn.
void draw_tool_feedback(int view);

// ---- hit tests and box feedback ----

// dragend for a primitive drag from start to p: a square (and cube) with
// shift held, the depth from the drag's size with with_depth.
void set_new_dragend(int view, const point3_t *start, const point3_t *p, int with_depth);
// p strictly inside the selection box grown by margin on the view's axes.
int is_in_box(const point3_t *p, int view, float margin);
// The window pixel inside the selection box, or within boundbox_space
// pixels of it.
int is_in_bb(int mx, int my, int view);
// Edges included; the offsets of the point inside.
int in_irect(int x, int y, const irect_t *rect, int *out_dx, int *out_dy);
// The handle under the pixel: its code and the pointer's offset inside it.
int is_in_handle(int mx, int my, int view, int *out_code, float *out_offset);
// The selection box for a resize drag to p from the box at the press.
void resize_bounding_box(const point3_t *p, int view, int symmetric, int handle);
// Draws (or erases, drawn twice) the box at the press turned by degrees.
void rotate_bounding_box(float degrees, int view, const point3_t *centre);
void xor_stretch_box(int view, const point3_t *p, int handle);
// The lines a stretch drag prints on standard output for each pointer step.
void report_stretch(int view, const point3_t *p);
float calc_angle(const point3_t *p, const point3_t *centre, int view);
// The turn of a rotate drag dx pixels long: whole steps of
// mouse_rotate_degs (at least 1) degrees, one pixel one degree.
float rotate_drag_degrees(int dx);

// ---- the mouse handlers (view 3 goes to the 3D viewer's) ----

void handle_mouse_down(int view, int x, int y, int button, int qualifiers);
void handle_mouse_move(int view, int x, int y);
// The status line's size of the selection follows a change that the pointer
// did not make (a dialog, a key, undo), once the pointer has shown it: at
// each redraw request after the selection may have changed.
void refresh_selection_readout();
void handle_mouse_up(int view, int x, int y, int button);
// A drag that cannot end normally (its window lost the pointer grab) is
// dropped: nothing is committed and the tool goes back to its mode.
void cancel_mouse_drag();
// A button is held in a flat view.
int flat_drag_held();
// Start-up: a drag of the selection ends, uncommitted, when the selection
// changes under it.
void watch_selection_under_drags();
