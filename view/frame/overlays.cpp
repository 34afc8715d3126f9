// The overlays of the flat views, drawn in window pixels over the model: the
// selection box, vertex marks, the XOR shapes of the mouse tools, the 3D
// cursor, lights, new objects in wire and the grid.
#include "view/frame/overlays.h"

#include <GL/gl.h>

#include <cmath>

#include "core/matrix.h"
#include "core/selection.h"
#include "core/prefs.h"
#include "view/frame/coords.h"
#include "view/gl/draw2d.h"
#include "view/gl/gl_capture.h"
#include "view/gl/view_records.h"

const int boundbox_space = 16;
const int cursorsize = 20;
point3_t dragstart = {0, 0, 0}, dragend = {0, 0, 0};

static bool visible_unlocked(const object_t *obj)
{
    return (obj->flags & OBJECT_VISIBLE) && !(obj->flags & OBJECT_LOCKED);
}

// A size of 1 draws a single pixel. Any other size draws a square centred on the point, hollow or
// filled by prefs.handles_hollow: size 5 at pixel (40, 30) has half 2, so the square starts at
// (38, 28) and is 5 pixels wide.
void draw_vert_size(const point3_t *p, int view, int size)
{
    int x = 0, y = 0;
    point2xy(p, &x, &y, view);
    if (size == 1) {
        draw_point(view, x, y);
        return;
    }
    int half = size / 2;
    if (prefs.handles_hollow)
        draw_rect(view, x - half, y - half, size, size);
    else
        fill_rect(view, x - half, y - half, size, size);
}

void draw_vert(const point3_t *p, int view) { draw_vert_size(p, view, prefs.vert_size); }

void draw_vert_line(const point3_t *p, const point3_t *q, int view)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    point2xy(p, &x1, &y1, view);
    point2xy(q, &x2, &y2, view);
    draw_line(view, x1, y1, x2, y2);
}

// The box lies boundbox_space pixels outside the selection's projected bounds. In views 0 and 1
// the max corner's pixel y is above the min's, so top sits below the min and height comes out
// negative: with y0 = 100, y1 = 40 and a space of 16, top is 116 and height is -92, reaching up to
// 24. View 2 gives a positive height.
int bounding_box_rect(int view, int *left, int *top, int *width, int *height)
{
    if (!currentselection->valid || view < 0 || view > 2)
        return 0;
    int x1 = 0, y1 = 0, x0 = 0, y0 = 0;
    point2xy(&currentselection->bbmax, &x1, &y1, view);
    point2xy(&currentselection->bbmin, &x0, &y0, view);
    const int s = boundbox_space;
    *left = x0 - s;
    *width = x1 - x0 + 2 * s;
    if (view == 2) {
        *top = y0 - s;
        *height = y1 - y0 + 2 * s;
    } else {
        *top = y0 + s;
        *height = y1 - y0 - 2 * s;
    }
    return 1;
}

// By the header's bit scheme, 5 is top with left, 9 is top with right, 6 is bottom with left and
// 10 is bottom with right. 17, 18, 20 and 24 add the side-middle bit to top, bottom, left and
// right. xor_stretched_rect moves a corner only for the first four.
const int handle_codes[8] = {5, 9, 6, 10, 17, 18, 20, 24};

int selection_handle_rects(int view, irect_t out[8])
{
    if (!currentselection->valid || view < 0 || view > 2)
        return 0;
    int x1 = 0, y1 = 0, x0 = 0, y0 = 0;
    point2xy(&currentselection->bbmax, &x1, &y1, view);
    point2xy(&currentselection->bbmin, &x0, &y0, view);
    const int space = boundbox_space, a = prefs.handle_size;
    // Unlike bounding_box_rect, this sorts the edges, so the handles sit inside the box whichever
    // way the view turns y.
    const int L = (x0 < x1 ? x0 : x1) - space, R = (x0 < x1 ? x1 : x0) + space;
    const int T = (y0 < y1 ? y0 : y1) - space, B = (y0 < y1 ? y1 : y0) + space;
    // The middle handles are centred on their side: with L = 10, R = 110 and a handle size of 6,
    // cx is 57, so the square spans 57 to 63 about x = 60.
    const int cx = (R - L) / 2 + L - a / 2, cy = (B - T) / 2 + T - a / 2;
    const int places[8][2] = {{L, T},      {R - a, T},     {L, B - a},  {R - a, B - a},
                              {cx, T},     {cx, B - a},    {L, cy},     {R - a, cy}};
    for (int i = 0; i < 8; i++)
        out[i] = irect_t{places[i][0], places[i][1], a, a};
    return 1;
}

void draw_bounding_box(int view)
{
    int l, t, w, h;
    if (!bounding_box_rect(view, &l, &t, &w, &h))
        return;
    draw_rect(view, l, t, w, h);
    irect_t handles[8];
    // The box is drawn whenever there is a valid selection, but the handles only where the
    // selection has extent in this view.
    if (!currentselection->view_extent[view] || !selection_handle_rects(view, handles))
        return;
    for (const irect_t &r : handles)
        fill_rect(view, r.x, r.y, r.width, r.height);
}

// ---- XOR shapes of the mouse tools ----

void xor_orth_cross(int view, int x, int y, int half)
{
    xor_line(view, x - half, y, x + half, y);
    xor_line(view, x, y - half, x, y + half);
}

// The window coordinates of p in the view's two axes, unrounded.
static void window_axes(const point3_t *p, int view, float *a, float *b)
{
    point3_t s;
    point2screen(p, &s, view);
    point3dto2d(&s, a, b, view);
}

// The corners are projected without rounding, so an empty drag (both corners on the same sub-pixel
// place) is caught. When cross_when_empty is set it is shown as a cross of half 7. The circle
// passes false and always gets a rectangle.
static void xor_box_in_view(int view, const point3_t *p, const point3_t *q, int margin, bool stipple,
                            bool cross_when_empty)
{
    if (!view_has_widget(view))
        return;
    set_draw_win(view);  // the colour is the context's: set it after
    set_col(COL_FOREGROUND);
    float a, b, c, d;
    window_axes(p, view, &a, &b);
    window_axes(q, view, &c, &d);
    if (cross_when_empty && a == c && b == d) {
        xor_orth_cross(view, pixel_trunc(a), pixel_trunc(b), 7);
        return;
    }
    int x = pixel_trunc(a), y = pixel_trunc(b), w = pixel_trunc(c) - x, h = pixel_trunc(d) - y;
    // The margin widens the box only when p is the minimum corner on every axis, as bbmin is for
    // bbmax. Corners in any other order are drawn without it.
    bool first_is_min = p->x <= q->x && p->y <= q->y && p->z <= q->z;
    if (margin && first_is_min) {
        // Views 0 and 1 turn model y downwards, view 2 keeps z as it is.
        int down = view == 2 ? 1 : -1;
        x -= margin;
        w += 2 * margin;
        // In views 0 and 1 down is -1: y moves down by the margin and the already negative height
        // grows by twice the margin, so both edges move outwards.
        y -= down * margin;
        h += down * 2 * margin;
    }
    if (stipple)
        xor_rect_stipple(view, x, y, w, h);
    else
        xor_rect(view, x, y, w, h);
}

void xor_2d_box(int view, const point3_t *p, const point3_t *q, int margin)
{
    xor_box_in_view(view, p, q, margin, false, true);
}

void xor_2d_box_stipple(int view, const point3_t *p, const point3_t *q, int margin)
{
    xor_box_in_view(view, p, q, margin, true, true);
}

// This draws the same box in each flat view, and views without a widget are skipped inside
// xor_box_in_view. Because the drawing is XOR, a second call with the same corners erases the box.
void xor_3d_box(const point3_t *p, const point3_t *q, int margin)
{
    for (int view : {1, 2, 0})
        xor_2d_box(view, p, q, margin);
}

void xor_3d_box_stipple(const point3_t *p, const point3_t *q, int margin)
{
    for (int view : {1, 2, 0})
        xor_2d_box_stipple(view, p, q, margin);
}

// The margin is 0, so the XOR box lies on the selection's bounds rather than boundbox_space
// outside them.
void xor_bounding_box() { xor_3d_box(&currentselection->bbmin, &currentselection->bbmax, 0); }

void xor_bounding_box_stipple() { xor_3d_box_stipple(&currentselection->bbmin, &currentselection->bbmax, 0); }

void xor_drag_box() { xor_3d_box(&dragstart, &dragend, 0); }

void xor_drag_2d_box_stipple(int view) { xor_2d_box_stipple(view, &dragstart, &dragend, 0); }

// The enclosing rectangle is drawn first. That call also selects the view's window and colour,
// which the ellipse then draws with. The ellipse is centred halfway between the corners: with a =
// 10 and c = 31, dx is floor(10.5) = 10, giving a centre of 20 and a radius of 10.
void xor_2d_circle(int view, const point3_t *p, const point3_t *q, int margin)
{
    if (!view_has_widget(view))
        return;
    xor_box_in_view(view, p, q, margin, false, false);
    float a, b, c, d;
    window_axes(p, view, &a, &b);
    window_axes(q, view, &c, &d);
    int dx = pixel_trunc(std::floor((c - a) / 2)), dy = pixel_trunc(std::floor((d - b) / 2));
    xor_ellipse(view, pixel_trunc(a + dx), pixel_trunc(b + dy), std::abs(dx), std::abs(dy));
}

void xor_3d_circle(const point3_t *p, const point3_t *q, int margin)
{
    for (int view : {0, 1, 2})
        xor_2d_circle(view, p, q, margin);
}

void xor_drag_circle() { xor_3d_circle(&dragstart, &dragend, 0); }

// ---- crosses and the 3D cursor ----

void draw_cross(int view, const point3_t *p, int half)
{
    int x = 0, y = 0;
    point2xy(p, &x, &y, view);
    draw_line(view, x - half, y, x + half, y);
    draw_line(view, x, y - half, x, y + half);
}

// This draws in whatever window and colour are current, so callers such as xor_cursor must select
// them first; xor_2d_cross does.
void xor_cross_point(int view, const point3_t *p, int half)
{
    int x = 0, y = 0;
    point2xy(p, &x, &y, view);
    xor_orth_cross(view, x, y, half);
}

void xor_cursor(int view) { xor_cross_point(view, &cursor, cursorsize); }

void xor_cross_all(const point3_t *p, int half)
{
    for (int view : {0, 2, 1})
        xor_2d_cross(view, p, half);
}

void xor_2d_cross(int view, const point3_t *p, int half)
{
    if (!view_has_widget(view))
        return;
    set_draw_win(view);
    set_col(COL_FOREGROUND);
    xor_cross_point(view, p, half);
}

void xor_cursor_all() { xor_cross_all(&cursor, cursorsize); }

void xor_selected(int view, const point3_t *amount) {}

void xor_2d_line(int view, const point3_t *p, const point3_t *q)
{
    if (!view_has_widget(view))
        return;
    set_draw_win(view);
    set_col(COL_FOREGROUND);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    point2xy(p, &x1, &y1, view);
    point2xy(q, &x2, &y2, view);
    xor_line(view, x1, y1, x2, y2);
}

void xor_3dline(const point3_t *p, const point3_t *q)
{
    for (int view : {0, 2, 1})
        xor_2d_line(view, p, q);
}

// The corners already hold window pixels, so only their two view axes are read. The edges run a,
// b, c, d and back to a, in the caller's colour.
void draw_rotated_rect(int view, const point3_t *a, const point3_t *b, const point3_t *c, const point3_t *d)
{
    if (!view_has_widget(view))
        return;
    set_draw_win(view);
    float h[4], v[4];
    const point3_t *corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; i++)
        point3dto2d(corners[i], &h[i], &v[i], view);
    for (int i = 0; i < 4; i++) {
        int j = (i + 1) % 4;
        xor_line(view, pixel_trunc(h[i]), pixel_trunc(v[i]), pixel_trunc(h[j]), pixel_trunc(v[j]));
    }
}

void xor_rotated_box(int view, const point3_t *min, const point3_t *max, const point3_t *centre, float degrees)
{
    int across = view_axis_across(view), down = view_axis_down(view);
    // This returns before loading any matrix for a view whose axes are unknown.
    if (across < 0)
        return;
    float radians = (float)(degrees * M_PI / 180.0);
    switch (view) {
    case 0: set_global_matrix_rotate(0, 0, -radians); break;
    case 1: set_global_matrix_rotate(radians, 0, 0); break;
    default: set_global_matrix_rotate(0, -radians, 0); break;
    }
    // The corners in the view's plane at depth 0, in the order (min, min),
    // (min, max), (max, max), (max, min).
    const float lo[3] = {min->x, min->y, min->z}, hi[3] = {max->x, max->y, max->z};
    const float c[3] = {centre->x, centre->y, centre->z};
    const int pick[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    point3_t screen[4];
    // Each corner is taken relative to centre, with the third axis at zero, turned by the matrix
    // just loaded and moved back by centre, so the box turns about centre. This is done even when
    // the view has no widget.
    for (int i = 0; i < 4; i++) {
        float q[3] = {0, 0, 0};
        q[across] = (pick[i][0] ? hi : lo)[across] - c[across];
        q[down] = (pick[i][1] ? hi : lo)[down] - c[down];
        point3_t turned = {q[0], q[1], q[2]};
        rotate_point_3d(&turned);
        turned.x += c[0];
        turned.y += c[1];
        turned.z += c[2];
        point2screen(&turned, &screen[i], view);
    }
    if (!view_has_widget(view))
        return;
    set_draw_win(view);
    set_col(COL_FOREGROUND);
    draw_rotated_rect(view, &screen[0], &screen[1], &screen[2], &screen[3]);
}

void xor_stretched_rect(int view, const point3_t *min, const point3_t *max, const point3_t *p, int handle)
{
    if (!view_has_widget(view))
        return;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, px = 0, py = 0;
    point2xy(min, &x0, &y0, view);
    point2xy(max, &x1, &y1, view);
    point2xy(p, &px, &py, view);
    // Corners top-left, top-right, bottom-right, bottom-left; the top is the
    // maximum in views 0 and 1 (y up) and the minimum in view 2 (z down).
    int top = view == 2 ? y0 : y1, bottom = view == 2 ? y1 : y0;
    int xs[4] = {x0, x1, x1, x0}, ys[4] = {top, top, bottom, bottom};
    // Handles 5, 9, 10 and 6 pick corners 0 to 3. Any other handle, such as a side handle, leaves
    // every corner in place and the plain rectangle is drawn.
    int corner = handle == 5 ? 0 : handle == 9 ? 1 : handle == 10 ? 2 : handle == 6 ? 3 : -1;
    if (corner >= 0) {
        xs[corner] = px;
        ys[corner] = py;
    }
    set_draw_win(view);
    set_col(COL_FOREGROUND);
    for (int i = 0; i < 4; i++) {
        int j = (i + 1) % 4;
        xor_line(view, xs[i], ys[i], xs[j], ys[j]);
    }
}

// ---- lights and new objects ----

void draw_light(int view, object_t *light)
{
    // The mark is a cross of half 10 and a circle of radius 5 pixels about the light's location.
    if (!light || !visible_unlocked(light))
        return;
    draw_cross(view, &light->loc, 10);
    int x = 0, y = 0;
    point2xy(&light->loc, &x, &y, view);
    x_draw_ellipse(view, x, y, 5, 5);
}

// A surface with fewer than two corners draws nothing. Consecutive corners are joined, and the
// last is joined back to the first only for three or more corners and a type other than a line: a
// two-corner surface is one segment, and a line surface stays open.
static void draw_surface_outline_2d(const surface_t *s, int view)
{
    if (s->numvert < 2)
        return;
    const vertex_t *first = nullptr, *prev = nullptr;
    for (listitem *c = s->corners; c; c = c->next) {
        const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
        if (prev)
            draw_vert_line(reinterpret_cast<const point3_t *>(prev), reinterpret_cast<const point3_t *>(v), view);
        else
            first = v;
        prev = v;
    }
    if (s->numvert >= 3 && (s->flags & SURF_TYPE_MASK) != SURFACE_LINE)
        draw_vert_line(reinterpret_cast<const point3_t *>(prev), reinterpret_cast<const point3_t *>(first), view);
}

// Children are walked even when this object is hidden or locked. They inherit selected only from a
// visible, unlocked parent, since the flag is widened inside that branch. Lights get a mark in the
// vertex colour. Other objects get their edges in the line colour and, with prefs.show_vertices,
// their vertices.
void draw_object_wire_2d(object_t *obj, int view, int selected)
{
    if (!obj)
        return;
    if (visible_unlocked(obj)) {
        selected = selected || (obj->flags & OBJECT_SELECTED);
        if (obj->type == OBJECT_LIGHT) {
            set_col(selected ? COL_SELVERT : COL_VERT);
            draw_light(view, obj);
        } else {
            set_col(COL_LINE);
            for (listitem *s = obj->surfaces; s; s = s->next)
                draw_surface_outline_2d(static_cast<surface_t *>(s->data), view);
            set_col(selected ? COL_SELVERT : COL_VERT);
            if (prefs.show_vertices)
                for (listitem *v = obj->vertices; v; v = v->next)
                    draw_vert(static_cast<point3_t *>(v->data), view);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        draw_object_wire_2d(static_cast<object_t *>(k->data), view, selected);
}

void draw_object_all(object_t *obj, int selected)
{
    // Each view's window is selected before drawing, because draw_object_wire_2d draws in the
    // current one.
    for (int view = 0; view <= 2; view++) {
        set_draw_win(view);
        draw_object_wire_2d(obj, view, selected);
    }
}

// ---- the grid ----

// Lines every `spacing` pixels across and down the window, through the grid
// point nearest the window's top-left corner.
static void draw_grid_lines(int view, float spacing, float model_spacing, float width)
{
    const window_geom_t &geom = window_geom[view];
    point3_t corner, s;
    // The window's top-left pixel becomes a model point snapped to the grid, and the lines are
    // measured from that grid point.
    mouse_to_point(0, 0, view, &corner);
    snap_to_grid_float(&corner, model_spacing, model_spacing, model_spacing);
    // Rounded to the nearest pixel: the grid point is left of or above the
    // window, where truncating would put every line a pixel off.
    point2screen(&corner, &s, view);
    float fx, fy;
    point3dto2d(&s, &fx, &fy, view);
    int gx = nearest_pixel(fx), gy = nearest_pixel(fy);
    // Far from the origin single floats lose the grid point; start from the
    // first line inside the window in any case.
    float tx = gx < 0 ? std::floor(-gx / spacing) * spacing : 0;
    float ty = gy < 0 ? std::floor(-gy / spacing) * spacing : 0;
    glLineWidth(width);
    gl_capture::glBegin(GL_LINES);
    for (float t = tx; pixel_trunc(t) + gx < geom.width; t += spacing) {
        // The half-pixel offset puts each one-pixel line on a pixel centre, so it lands on a
        // single column.
        gl_capture::glVertex2f(pixel_trunc(t) + gx + 0.5f, 0);
        gl_capture::glVertex2f(pixel_trunc(t) + gx + 0.5f, (float)geom.height);
    }
    for (float t = ty; pixel_trunc(t) + gy < geom.height; t += spacing) {
        gl_capture::glVertex2f(0, pixel_trunc(t) + gy + 0.5f);
        gl_capture::glVertex2f((float)geom.width, pixel_trunc(t) + gy + 0.5f);
    }
    gl_capture::glEnd();
    // The width goes back to 1 for the drawing that follows.
    glLineWidth(1);
}

static bool draw_fine_grid(int view)
{
    // The !(spacing >= 5) test also turns away a NaN spacing, and grids finer than 5 pixels are
    // not drawn. The result tells the caller whether the fine grid was drawn.
    float spacing = (float)(prefs.grid * winview[view]->scale);
    if (!prefs.show_drawgrid || !(spacing >= 5))
        return false;
    set_col(COL_GRID);
    draw_grid_lines(view, spacing, (float)prefs.grid, 1);
    return true;
}

void draw_orth_grid(int view)
{
    if (view < 0 || view > 2 || !winview[view])
        return;
    ZVView *v = winview[view];
    float spacing = (float)(prefs.drawgrid * v->scale);
    // The origin's pixel is half the view's size plus its pan along each axis: a halfsize of 200
    // and a pan of -50 put the axis at 150.
    float origin_x = v->halfsize[view_axis_across(view)] + v->pan[view_axis_across(view)];
    float origin_y = v->halfsize[view_axis_down(view)] + v->pan[view_axis_down(view)];
    bool fine = draw_fine_grid(view);
    // Both grids answer to prefs.show_drawgrid, and the axes are left out whenever the coarse grid
    // is too fine to show.
    if (!prefs.show_drawgrid || !(spacing >= 5))
        return;
    set_col(COL_GRID);
    // The coarse lines are two pixels wide when the fine grid lies under them, so they stand out
    // from it.
    draw_grid_lines(view, spacing, (float)prefs.drawgrid, fine ? 2.0f : 1.0f);
    set_col(COL_AXIS);
    const window_geom_t &geom = window_geom[view];
    draw_line_width(view, pixel_trunc(origin_x), 0, pixel_trunc(origin_x), geom.height, 2);
    draw_line_width(view, 1, pixel_trunc(origin_y), geom.width - 1, pixel_trunc(origin_y), 2);
}
