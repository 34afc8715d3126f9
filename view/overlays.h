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
// The handles' places, as the box draws them: for the handle test of the
// resize tool. Answers 0 (and fills nothing) without a valid selection.
int bounding_box_rect(int view, int *left, int *top, int *width, int *height);

void xor_orth_cross(int view, int x, int y, int half);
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

// A visible, unlocked light: a cross and a small circle at its location.
void draw_light(int view, object_t *light);
// The 2D wire drawing of an object tree in views 0, 1 and 2.
void draw_object_all(object_t *obj, int selected);
void draw_object_wire_2d(object_t *obj, int view, int selected);
// The grid and axes of a flat view.
void draw_orth_grid(int view);
