// The linear map of the flat views between model units and window pixels,
// the mouse point in the 3D cursor's plane, and grid and vertex snapping.
#include "view/frame/coords.h"

#include <cmath>

#include "core/object.h"
#include "core/world.h"
#include "core/prefs.h"
#include "view/gl/view_records.h"

float initscale = 100;
point3_t cursor = {0, 0, 0};

namespace {

// The per-axis sign of the flat map. Model y is negated so that it grows up the window. Model x
// and z keep their sign, so in view 2 z grows down the window.
const float axis_sign[3] = {1, -1, 1};

// Only views 0-2 have a flat map. Any other view gives null, which the functions below treat as a
// reason to write nothing, or to answer 0 from pixels_to_distance.
ZVView *flat_view(int view) { return view >= 0 && view <= 2 ? winview[view] : nullptr; }

float &component(point3_t &p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

float component(const point3_t &p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Saturates far outside any window, where the plain conversion would
// overflow.
int round_pixel(float s) { return pixel_trunc(s + 0.5f); }

}  // namespace

int pixel_trunc(double s)
{
    // Only NaN compares unequal to itself.
    if (s != s)
        return 0;
    if (s <= -PIXEL_LIMIT)
        return -PIXEL_LIMIT;
    if (s >= PIXEL_LIMIT)
        return PIXEL_LIMIT;
    // After the two clamps, |s| is below 2^24, so the cast cannot overflow.
    return (int)s;
}

int nearest_pixel(float s) { return pixel_trunc(std::floor(s + 0.5f)); }

int view_axis_across(int view)
{
    switch (view) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 0;
    default: return -1;
    }
}

int view_axis_down(int view)
{
    switch (view) {
    case 0: return 1;
    case 1: return 1;
    case 2: return 2;
    default: return -1;
    }
}

int view_axis_depth(int view)
{
    switch (view) {
    case 0: return 2;
    case 1: return 0;
    case 2: return 1;
    default: return -1;
    }
}

// Example: with scale 100, halfsize.y 150 and pan.y 0, model y = 1 gives s.y = -100 + 150 = 50,
// which is above the middle of the window.
void point2screen(const point3_t *p, point3_t *out, int view)
{
    ZVView *v = flat_view(view);
    if (!v)
        return;
    point3_t s;
    for (int k = 0; k < 3; k++)
        component(s, k) = axis_sign[k] * v->scale * component(*p, k) + v->halfsize[k] + v->pan[k];
    *out = s;
}

void screen2point(const point3_t *s, point3_t *out, int view)
{
    ZVView *v = flat_view(view);
    if (!v)
        return;
    point3_t p;
    for (int k = 0; k < 3; k++)
        component(p, k) = axis_sign[k] * (component(*s, k) - v->halfsize[k] - v->pan[k]) / v->scale;
    *out = p;
}

// Rounds with round_pixel, which truncates toward zero. So a negative coordinate of -0.8 goes to
// pixel 0, not -1.
void point2xy(const point3_t *p, int *out_x, int *out_y, int view)
{
    if (!flat_view(view))
        return;
    point3_t s;
    point2screen(p, &s, view);
    *out_x = round_pixel(component(s, view_axis_across(view)));
    *out_y = round_pixel(component(s, view_axis_down(view)));
}

void point3towin(const point3_t *p, int view, int *out_x, int *out_y) { point2xy(p, out_x, out_y, view); }

point3_t *mouse_to_point(int mx, int my, int view, point3_t *out)
{
    ZVView *v = flat_view(view);
    if (!v)
        return out;
    point3_t s = {v->halfsize[0] + v->pan[0], v->halfsize[1] + v->pan[1], v->halfsize[2] + v->pan[2]};
    component(s, view_axis_across(view)) = (float)mx;
    component(s, view_axis_down(view)) = (float)my;
    screen2point(&s, out, view);
    int depth = view_axis_depth(view);
    component(*out, depth) = component(cursor, depth);
    return out;
}

void size_to_pixels(const point3_t *size, int *out_w, int *out_h, int view)
{
    ZVView *v = flat_view(view);
    if (!v)
        return;
    *out_w = round_pixel(component(*size, view_axis_across(view)) * v->scale);
    *out_h = round_pixel(component(*size, view_axis_down(view)) * v->scale);
}

float pixels_to_distance(int n, int view)
{
    ZVView *v = flat_view(view);
    // Example: 10 pixels at scale 100 is 0.1 model units.
    return v ? n / v->scale : 0.0f;
}

void point3dto2d(const point3_t *p, float *out_h, float *out_v, int view)
{
    if (!flat_view(view))
        return;
    *out_h = component(*p, view_axis_across(view));
    *out_v = component(*p, view_axis_down(view));
}

// ---- snapping ----

void snap_near(point3_t *p, int view)
{
    if (!flat_view(view) || !world)
        return;
    vertex_t *nearest = find_nearest_vertex(world, p, nullptr);
    if (!nearest)
        return;
    float dx = nearest->x - p->x, dy = nearest->y - p->y, dz = nearest->z - p->z;
    // The distance is measured in model units, so the pixel threshold is converted at this view's
    // scale before it is compared.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= pixels_to_distance(prefs.snap_near_pixels, view)) {
        p->x = nearest->x;
        p->y = nearest->y;
        p->z = nearest->z;
    }
}

// ---- depth of a drag in one plane ----

void set_av_depth(const point3_t *a, const point3_t *b, point3_t *out, int view)
{
    int depth = view_axis_depth(view);
    if (depth < 0)
        return;
    point3_t d = {std::fabs(b->x - a->x), std::fabs(b->y - a->y), std::fabs(b->z - a->z)};
    // The mean of the drag's two in-plane extents. A drag 2 wide and 4 high gives 3.
    float mean = (component(d, view_axis_across(view)) + component(d, view_axis_down(view))) / 2;
    float &c = component(*out, depth);
    // Moves the depth away from zero by the mean and keeps its sign. With a mean of 3, a depth of
    // 1 becomes 4 and a depth of -1 becomes -4.
    c = c >= 0 ? c + mean : c - mean;
}

void set_av_depth_box(const point3_t *a, const point3_t *b, point3_t *out_a, point3_t *out_b, int view)
{
    int depth = view_axis_depth(view);
    if (depth < 0)
        return;
    *out_a = *a;
    *out_b = *b;
    point3_t d = {std::fabs(b->x - a->x), std::fabs(b->y - a->y), std::fabs(b->z - a->z)};
    // Half of that mean goes to each corner. If both corners share depth d, a 2-by-4 drag gives e
    // = 1.5, so the corners end at d + 1.5 and d - 1.5, a span of 3 centred on d.
    float e = (component(d, view_axis_across(view)) + component(d, view_axis_down(view))) / 4;
    component(*out_a, depth) += e;
    component(*out_b, depth) -= e;
}
