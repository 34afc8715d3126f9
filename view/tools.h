// The tool modes of the flat views and their mouse tools: the table of named
// modes, the press, motion and release handlers with their state, the hit
// tests of the selection box and its handles, the resize and rotate
// feedback, and the polygon and line tools' drawn object.
#pragma once

#include "core/types.h"
#include "view/overlays.h"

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

// ---- tool state (between a press and its release) ----

extern int mode;      // the current tool mode
extern int lastmode;  // the mode a drag returns to
extern int down;      // a button is held in a flat view
extern int dragselect, positioncursor, multiselect, negateselect, shiftpressed;
extern int lockaxis, lockedaxis, symetricalresize;
extern int startmousex, startmousey, lastmousex, lastmousey;
extern point3_t startpoint, lastpoint, lastdiff;
extern point3_t boundmaxstart, boundminstart, boundcentrestart;
extern int resize_handle;
extern point3_t resize_handlexyz;
extern object_t *drawnobject;
extern surface_t *drawnsurface;
extern vertex_t *lastvertexadded;
extern int lastlinedrawn;
extern point3_t lastlineend;
extern int drawmode_preserve;  // linked to Tcl: keep the tool after creating
// The view and button of the press the state belongs to, or -1.
extern int press_view, press_button;

// ---- the polygon and line tools ----

void start_draw_object();
// The drawn object named and typed by the mode, with texture coordinates,
// normals and centre; null (and deleted) when it has no vertices.
object_t *finish_draw_object(int view);
void cancel_draw_object();
// Called by each frame of a view over the model: the object being drawn and
// the tools' outlines.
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
