// The pieces of the flat views' mouse tools: what each tool does at a press,
// a motion and a release, for the handlers (view/ui/tools.cpp) that hand each
// event to the tool of the mode, and the helpers the tools share. Private to
// the tools' files.
#pragma once

#include "core/geometry.h"
#include "core/types.h"
#include "view/ui/tool_overlay.h"

// ---- shared by the tools ----

bool flat_view(int view);
bool drawing_mode(int m);     // polygon, closed line, line
bool primitive_mode(int m);   // circle to sphere
bool drags_selection(int m);  // move, resize, rotate, extrude, stretch
point3_t minus(const point3_t &a, const point3_t &b);
overlay_shape shape(int kind, const point3_t &a, const point3_t &b, int view = -1);
// The new object as one undo step; nothing for none.
void add_new_object(const char *undo_name, object_t *obj);

// ---- drags of the selection's box ----

// At every press: the box as it stands, no axis lock, no symmetric resize.
void selection_drag_begin();
// With the axis lock on, the pointer keeps to the axis its first motion
// showed.
void apply_axis_lock(int *x, int *y);
// The mode a press of the move, rotate or extrude tool starts: a drag of
// the box when it lands on it, the rubber band when not.
int press_on_selection(int view, int x, int y, int control);
// What the press shows of the drag it starts.
void selection_drag_first_feedback();
void selection_drag_motion(int view, int x, const point3_t &p);
void selection_drag_release(int view, int x, const point3_t &p);
// A drag dropped: the box goes back to where it was at the press.
void selection_drag_restore_box();

// ---- selecting: the rubber band and the paint ----

void rubber_band_motion(int view, const point3_t &p);
void rubber_band_release(int view, int x, int y, const point3_t &p);
void paint_selection_press();
void paint_selection_motion(int view, int x, int y);
void paint_selection_release();

// ---- the 3D cursor ----

void cursor_drag_press();
// The cursor erased where it was and drawn at p.
void move_3d_cursor(const point3_t &p);
void cursor_drag_release(const point3_t &p);

// ---- primitives and lights ----

void primitive_motion(int view, const point3_t &p);
void primitive_release(int view, const point3_t &p);
void light_release(const point3_t &p);

// ---- the polygon and line tools ----

void drawing_tool_motion(int view, const point3_t &p);
void drawing_tool_release(int view, int button, point3_t p);
// Leaving the drawing tools drops the object being drawn and its outlines.
void drawing_tool_drop();

// ---- pan and zoom ----

// Buttons 2 and 3 pan or zoom the view; answers whether the press is
// theirs (in the drawing tools it is, and does nothing).
bool view_drag_press(int button, int control);
void view_drag_motion(int view, int x, int y);
void view_drag_release(int view);

// ---- the pointer without a button ----

void hover_motion(int view, int x, int y, const point3_t &p);
