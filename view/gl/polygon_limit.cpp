// The most corners a polygon may have for GL.
#include "view/gl/polygon_limit.h"

#include <cstdio>
#include <set>
#include <utility>


namespace {

// Over-long polygons already reported, by surface and corner count.
std::set<std::pair<const surface_t *, int>> reported_long;

const int max_polygon_corners = 32768;

}  // namespace

bool polygon_over_corner_limit(const surface_t *s)
{
    return (s->flags & SURF_TYPE_MASK) == SURFACE_POLYGON && s->numvert > max_polygon_corners;
}

bool polygon_too_long(const surface_t *s)
{
    if (!polygon_over_corner_limit(s))
        return false;
    if (reported_long.size() > 4096)
        reported_long.clear();
    if (reported_long.insert({s, s->numvert}).second)
        printf("surface vertices exceed 32768\n");
    return true;
}
