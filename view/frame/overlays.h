// What the flat views draw over the model in window pixels: vertex marks,
// the selection box with its handles, XOR drag boxes and circles, crosses and
// the 3D cursor, lights, the 2D wire drawing of new objects and the grid.
#pragma once

#include "core/types.h"

extern const int boundbox_space;  // pixels between the selection and its box
extern const int cursorsize;      // half-size of the 3D cursor's cross
// The corners of the drag in progress; the mouse tools set them.
extern point3_t dragstart, dragend;

void draw_vert_size(const point3_t *p, int view, int size);
void draw_vert(const point3_t *p, int view);
void draw_vert_line(const point3_t *p, const point3_t *q, int view);
// The selection box of the view with its eight handles.
void draw_bounding_box(int view);
// A rectangle of window pixels.
struct irect_t {
    int x, y, width, height;
};
// The codes of the handles (bits: 1 top, 2 bottom, 4 left, 8 right, 16 the
// middle of a side) in the order the resize tool tests them: top-left,
// top-right, bottom-left, bottom-right, top, bottom, left and right side.
extern const int handle_codes[8];
// The eight handle squares of the selection box in that order, where the box
// draws them and the resize tool finds them. Answers 0 without a valid
// selection or for another view than 0-2.
int selection_handle_rects(int view, irect_t out[8]);
// The handles' places, as the box draws them: for the handle test of the
// resize tool. Answers 0 (and fills nothing) without a valid selection.
int bounding_box_rect(int view, int *left, int *top, int *width, int *height);

void xor_orth_cross(int view, int x, int y, int half);
// The XOR shapes of the mouse tools between two model points: the _2d forms
// in one flat view, the others in views 0, 1 and 2.
void xor_2d_box(int view, const point3_t *p, const point3_t *q, int margin);
void xor_2d_circle(int view, const point3_t *p, const point3_t *q, int margin);
void xor_2d_line(int view, const point3_t *p, const point3_t *q);
void xor_2d_cross(int view, const point3_t *p, int half);
void xor_3d_box(const point3_t *p, const point3_t *q, int margin);
void xor_3d_box_stipple(const point3_t *p, const point3_t *q, int margin);
void xor_2d_box_stipple(int view, const point3_t *p, const point3_t *q, int margin);
void xor_bounding_box();
void xor_bounding_box_stipple();
void xor_drag_box();
void xor_drag_2d_box_stipple(int view);
void xor_3d_circle(const point3_t *p, const point3_t *q, int margin);
void xor_drag_circle();

void draw_cross(int view, const point3_t *p, int half);
void xor_cross_point(int view, const point3_t *p, int half);
void xor_cursor(int view);
void xor_cross_all(const point3_t *p, int half);
void xor_cursor_all();
void xor_selected(int view, const point3_t *amount);
void xor_3dline(const point3_t *p, const point3_t *q);
// The points hold window pixels in the view's two axes.
void draw_rotated_rect(int view, const point3_t *a, const point3_t *b, const point3_t *c, const point3_t *d);
// The rectangle of min and max in the view's plane turned about centre by
// degrees as a rotate drag turns it (view 0 about z by minus the angle, view
// 1 about x by the angle, view 2 about y by minus the angle); loads the
// global rotation matrix.
void xor_rotated_box(int view, const point3_t *min, const point3_t *max, const point3_t *centre, float degrees);
// The window rectangle of min and max with the corner the handle names (5,
// 9, 10 or 6) moved to p's pixel.
void xor_stretched_rect(int view, const point3_t *min, const point3_t *max, const point3_t *p, int handle);

// A visible, unlocked light: a cross and a small circle at its location.
void draw_light(int view, object_t *light);
// The 2D wire drawing of an object tree in views 0, 1 and 2.
void draw_object_all(object_t *obj, int selected);
void draw_object_wire_2d(object_t *obj, int view, int selected);
// The grid and axes of a flat view.
void draw_orth_grid(int view);
