// Helpers the primitive makers share: points in a view's plane, the radii of
// a drag, and the floor under segment counts taken from the preferences.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/surface.h"
#include "core/types.h"

namespace primitives {

// (a, b) in the view's plane with depth 0. Views other than 1 and 2 are
// taken as the front view.
inline point3_t plane_point(int view, float a, float b)
{
    switch (view) {
    case 1:
        return {0.0f, b, a};
    case 2:
        return {a, 0.0f, b};
    default:
        return {a, b, 0.0f};
    }
}

// A point at distance d along the view's depth axis.
inline point3_t depth_point(int view, float d)
{
    switch (view) {
    case 1:
        return {d, 0.0f, 0.0f};
    case 2:
        return {0.0f, d, 0.0f};
    default:
        return {0.0f, 0.0f, d};
    }
}

// The coordinate along the view's depth axis.
inline float depth_of(int view, const point3_t &p)
{
    return view == 1 ? p.x : view == 2 ? p.y : p.z;
}

// Half the drag's extents on the view's two axes; other views give 0 and 0.
void drag_radii(int view, const point3_t *p1, const point3_t *p2, float *rx, float *ry);

// A count below 1 divides by zero or builds nothing: it becomes `minimum`,
// and `line` says so on standard output.
inline int raise_count(int n, int minimum, const char *line)
{
    if (n >= 1)
        return n;
    fputs(line, stdout);
    return minimum;
}

// The count raise_count gives, without saying so.
inline int raised_count(int n, int minimum) { return n >= 1 ? n : minimum; }

// The sphere divisions (num_surface_div), raised as above.
int sphere_divisions();

// The most vertices, and the most surfaces, one maker builds: far more than
// an interactive model holds, and little enough that the shape still fits in
// memory and its counts in an int.
constexpr int64_t MAX_SHAPE_ITEMS = int64_t(1) << 24;

// What a maker is about to build, counted in 64 bits from its settings.
struct shape_size {
    int64_t vertices;
    int64_t surfaces;
    int64_t corners;  // of its largest surface
};

// True when the shape is within the limits above. Otherwise nothing may be
// made: a message names the settings (`settings`, such as "meshx 100000 and
// meshy 100000") and says why, and the answer is false.
bool shape_fits(const std::string &settings, const shape_size &size);
// The settings text for one named count, "name value".
std::string setting_text(const char *name, int64_t value);

}  // namespace primitives
