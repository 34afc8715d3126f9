// Drawing in window pixels: choosing the view to draw in, the colour
// preferences by index, XOR drawing for rubber bands, and the 2D primitives
// the overlays and the mouse tools draw with.
#pragma once

// Indices of the colour preferences for set_col.
enum {
    COL_FOREGROUND = 0,
    COL_BACKGROUND = 1,
    COL_LINE = 2,
    COL_SELLINE = 3,
    COL_VERT = 4,
    COL_SELVERT = 5,
    COL_BOX = 6,
    COL_GRID = 7,
    COL_AXIS = 8,
    COL_3DGRID = 9,
    COL_3DBACKGROUND = 10,
};

// On while a frame is drawn: XOR shapes are then part of it. Between frames
// each XOR shape is shown as soon as it is drawn.
void frame_drawing(int on);
// Shows at once what was drawn between frames into the drawing window
// (XOR shapes show themselves).
void show_drawing();
// Makes the view's context current and sets a projection in window pixels:
// origin at the top left, y down.
void set_draw_win(int view);
// Loads that projection for a window of this size; the multiply form puts it
// after what the projection holds (a pick region), and resets the modelview.
void load_pixel_projection(int width, int height);
void multiply_pixel_projection(int width, int height);
// The colour preference of that index (0..10) as the current colour.
void set_col(int index);
// The 0xRRGGBB value of the colour preference of that index; 0 outside.
int col_value(int index);
void xor_mode(int on);
void xor_mode_stipple(int on);
void gl_flush();

// Primitives in window pixels of the current drawing window; the view
// argument does not change the window.
void draw_point(int view, int x, int y);
void fill_rect(int view, int x, int y, int w, int h);
void draw_rect(int view, int x, int y, int w, int h);
void draw_line(int view, int x1, int y1, int x2, int y2);
void draw_line_width(int view, int x1, int y1, int x2, int y2, float width);
void xor_line(int view, int x1, int y1, int x2, int y2);
void xor_rect(int view, int x, int y, int w, int h);
void xor_rect_stipple(int view, int x, int y, int w, int h);
void clr_window(int view);
void x_draw_ellipse(int view, int cx, int cy, int rx, int ry);
void xor_ellipse(int view, int cx, int cy, int rx, int ry);
