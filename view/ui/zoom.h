// Zooming and panning the views, and how a flat view follows a new window
// size.
#pragma once

// Scales of the views (pixels per unit, and the 3D camera's zoom) stay
// within these, so that no zoom can make a map that divides by zero or
// overflows.
constexpr float ZOOM_SCALE_MIN = 1e-6f;
constexpr float ZOOM_SCALE_MAX = 1e9f;
// The most steps one zoomview command takes.
constexpr int ZOOM_STEPS_MAX = 1000;

// wanted clamped into the range above; a wanted value that is not a number
// keeps the old one.
float clamp_zoom_scale(float wanted, float old);

// The reshape of a view: half-sizes and window_geom, then a redraw (views
// 0-2) or the new perspective (view 3).
void handle_resize(int view, int width, int height);
void handle_expose(int view);

// Scale and pan of the view's two window axes multiplied (divided) by f, so
// the model point at the window centre stays; the _nr forms do not draw.
void scale_win_nr(int view, float f);
void scale_win2_nr(int view, float f);
void scale_win(int view, float f);
void scale_win2(int view, float f);
// Command zoomview: n steps of zoom_accelerated_factor, in (n > 0) or out.
// A view outside 0-3 is refused with a message.
void zoom_view(int view, int n);
// Views 0-2 take the scale of this view.
extern "C" void zv_sync_zoom(int view);
// Pans the view's window axes by dx, dy pixels and draws it.
void move_view(int view, float dx, float dy);
void home_windows();
void windows_reset_scale();

// The view commands of the View menu and the keys.
void zoom_in();
void zoom_out();
void zoom_in_win(int view);
void zoom_out_win(int view);
void reset_views();
void clear_selection_refresh();
