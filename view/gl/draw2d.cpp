// Drawing in window pixels: the drawing window, the colour preferences by
// index, XOR drawing and the 2D primitives.
#include "view/gl/draw2d.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "core/prefs.h"
#include "view/gl/gl_capture.h"
#include "view/gl/gl_state.h"
#include "view/gl/materials_gl.h"
#include "view/gl/view_records.h"

void multiply_pixel_projection(int width, int height)
{
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::gluOrtho2D(0, width, 0, height);
    gl_capture::glScalef(1, -1, 1);
    gl_capture::glTranslatef(0, (GLfloat)-height, 0);
    gl_capture::glMatrixMode(GL_MODELVIEW);
    gl_capture::glLoadIdentity();
}

void load_pixel_projection(int width, int height)
{
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::glLoadIdentity();
    multiply_pixel_projection(width, height);
}

namespace {

int drawing_view = -1;    // the window set_draw_win chose last
bool in_frame = false;    // a frame is being drawn

bool double_buffered() { return drawing_view == 3 || prefs.doublebuffer_orth; }

// A shape is flushed to be seen at once, except inside a frame drawn into
// the back buffer, which the frame's swap shows whole: there a flush would
// only cut the frame's work in pieces for GL.
void flush_shape()
{
    if (!(in_frame && double_buffered()))
        glFlush();
}

// XOR shapes drawn between frames go where the frame is (the back buffer of
// a double-buffered view) and are shown at once.
void show_xor()
{
    flush_shape();
    if (!in_frame && drawing_view >= 0 && double_buffered())
        present_frame(drawing_view);
}

}  // namespace

void frame_drawing(int on) { in_frame = on != 0; }

void show_drawing() { show_xor(); }

void set_draw_win(int view)
{
    if (view < 0 || view > 3)
        return;
    drawing_view = view;
    platform_make_window_current(view);
    const window_geom_t &geom = window_geom[view];
    glViewport(0, 0, geom.width, geom.height);
    load_pixel_projection(geom.width, geom.height);
}

int col_value(int index)
{
    switch (index) {
    case COL_FOREGROUND: return prefs.col_foreground;
    case COL_BACKGROUND: return prefs.col_background;
    case COL_LINE: return prefs.col_line;
    case COL_SELLINE: return prefs.col_selline;
    case COL_VERT: return prefs.col_vert;
    case COL_SELVERT: return prefs.col_selvert;
    case COL_BOX: return prefs.col_box;
    case COL_GRID: return prefs.col_grid;
    case COL_AXIS: return prefs.col_axis;
    case COL_3DGRID: return prefs.col_3dgrid;
    case COL_3DBACKGROUND: return prefs.col_3dbackground;
    default: return 0;
    }
}

void set_col(int index) { gl_col_long(col_value(index)); }

void xor_mode(int on)
{
    if (on) {
        if (old_opengl) {
            gl_capture::glEnable(GL_BLEND);
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
            glLineStipple(1, 0x0F0F);
        } else {
            gl_capture::glEnable(GL_COLOR_LOGIC_OP);
            glLogicOp(GL_XOR);
        }
    } else {
        if (old_opengl)
            gl_capture::glDisable(GL_BLEND);
        else
            gl_capture::glDisable(GL_COLOR_LOGIC_OP);
        gl_capture::glDisable(GL_LINE_STIPPLE);
    }
}

void xor_mode_stipple(int on)
{
    xor_mode(on);
    if (on) {
        glLineStipple(1, 0x0F0F);
        if (!old_opengl)
            gl_capture::glEnable(GL_LINE_STIPPLE);
    }
}

void gl_flush() { glFlush(); }

// Pixel centres: a line or point at integer pixel coordinates lights the
// pixel it names, whatever the rasteriser's rounding.
static void vertex_at(int x, int y) { gl_capture::glVertex2f(x + 0.5f, y + 0.5f); }

void draw_point(int view, int x, int y)
{
    gl_capture::glBegin(GL_POINTS);
    vertex_at(x, y);
    gl_capture::glEnd();
}

// A negative size extends the rectangle to the left of x or above y.
static void normalise_rect(int &x, int &y, int &w, int &h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
}

void fill_rect(int view, int x, int y, int w, int h)
{
    normalise_rect(x, y, w, h);
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl_capture::glBegin(GL_QUADS);
    gl_capture::glVertex2i(x, y);
    gl_capture::glVertex2i(x + w, y);
    gl_capture::glVertex2i(x + w, y + h);
    gl_capture::glVertex2i(x, y + h);
    gl_capture::glEnd();
    flush_shape();
}

void draw_rect(int view, int x, int y, int w, int h)
{
    normalise_rect(x, y, w, h);
    gl_capture::glBegin(GL_LINE_LOOP);
    vertex_at(x, y);
    vertex_at(x + w, y);
    vertex_at(x + w, y + h);
    vertex_at(x, y + h);
    gl_capture::glEnd();
    glLineWidth(1);
}

void draw_line(int view, int x1, int y1, int x2, int y2)
{
    gl_capture::glBegin(GL_LINES);
    vertex_at(x1, y1);
    vertex_at(x2, y2);
    gl_capture::glEnd();
    flush_shape();
}

void draw_line_width(int view, int x1, int y1, int x2, int y2, float width)
{
    glLineWidth(width);
    draw_line(view, x1, y1, x2, y2);
    glLineWidth(1);
}

void xor_line(int view, int x1, int y1, int x2, int y2)
{
    xor_mode(1);
    draw_line(view, x1, y1, x2, y2);
    xor_mode(0);
    show_xor();
}

void xor_rect(int view, int x, int y, int w, int h)
{
    xor_mode(1);
    draw_rect(view, x, y, w, h);
    xor_mode(0);
    show_xor();
}

void xor_rect_stipple(int view, int x, int y, int w, int h)
{
    xor_mode_stipple(1);
    draw_rect(view, x, y, w, h);
    xor_mode_stipple(0);
    show_xor();
}

void clr_window(int view)
{
    set_gl_clear_col(prefs.col_background);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    flush_shape();
}

static void ellipse_loop(int cx, int cy, int rx, int ry, int points)
{
    gl_capture::glBegin(GL_LINE_LOOP);
    for (int k = 0; k < points; k++) {
        double a = k * 6.284 / points;
        gl_capture::glVertex2f((float)(std::cos(a) * rx + cx), (float)(std::sin(a) * ry + cy));
    }
    gl_capture::glEnd();
}

void x_draw_ellipse(int view, int cx, int cy, int rx, int ry)
{
    ellipse_loop(cx, cy, rx, ry, 40);
    flush_shape();
}

void xor_ellipse(int view, int cx, int cy, int rx, int ry)
{
    xor_mode(1);
    ellipse_loop(cx, cy, rx, ry, 50);
    xor_mode(0);
    show_xor();
}
