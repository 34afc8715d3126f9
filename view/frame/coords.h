// The map between model points and window pixels of the three flat views,
// the mouse point in the plane of the 3D cursor, and grid and vertex
// snapping.
#pragma once

#include "core/grid_snap.h"
#include "core/types.h"

// Screen coordinate of model coordinate k in a flat view:
//   s_k = sign_k * scale * p_k + halfsize_k + pan_k, sign = (+1, -1, +1).
// View 0 shows x across and y up, view 1 z across and y up, view 2 x across
// and z down the window.

extern float initscale;  // the scale a reset gives every view
extern point3_t cursor;  // the 3D cursor: the depth of mouse points

// The window pixel of p (rounded: + 0.5, truncated); another view than 0-2
// writes nothing.
void point2xy(const point3_t *p, int *out_x, int *out_y, int view);
void point3towin(const point3_t *p, int view, int *out_x, int *out_y);
// A screen coordinate to the nearest pixel, saturating far outside any
// window.
int nearest_pixel(float s);
// Window pixels are kept within +-PIXEL_LIMIT, far outside any window yet
// small enough that sums and differences of a few of them stay ints: a
// model a billion times wider than the window still draws its box.
const int PIXEL_LIMIT = 1 << 24;
// A screen coordinate truncated to a pixel as (int) does, saturating at the
// limit; not-a-number gives 0.
int pixel_trunc(double s);
// All three screen coordinates, unrounded; the inverse map.
void point2screen(const point3_t *p, point3_t *out, int view);
void screen2point(const point3_t *s, point3_t *out, int view);
// The model point under window pixel (mx, my), on the plane through the 3D
// cursor; answers out.
point3_t *mouse_to_point(int mx, int my, int view, point3_t *out);
// The view's two components of a size, in pixels (rounded), no offset.
void size_to_pixels(const point3_t *v, int *out_w, int *out_h, int view);
float pixels_to_distance(int n, int view);
// The view's two components of p, unscaled.
void point3dto2d(const point3_t *p, float *out_h, float *out_v, int view);
// The two model axes (0 x, 1 y, 2 z) a flat view shows across and down, and
// the one it looks along; -1 for another view.
int view_axis_across(int view);
int view_axis_down(int view);
int view_axis_depth(int view);

// Snapping to the grid is the core's (core/grid_snap.h).
// Onto the world's nearest vertex when it lies within snap_near_pixels.
void snap_near(point3_t *p, int view);

// Depth helpers for a two-corner drag in one plane (for plug-ins).
void set_av_depth(const point3_t *a, const point3_t *b, point3_t *out, int view);
void set_av_depth_box(const point3_t *a, const point3_t *b, point3_t *out_a, point3_t *out_b, int view);
