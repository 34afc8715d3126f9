// The coordinate and size texts of the status area: the Tcl variables
// `coors` and `size`, which the status line shows.
#include "view/ui/coor_display.h"

#include <cmath>
#include <string>

#include "core/strformat.h"
#include "core/types.h"
#include "tk/tcl_bridge.h"

// "%3.2f" gives two decimals: (1, 2.5, -3) becomes "X1.00 Y2.50 Z-3.00".
static std::string coordinates(const point3_t *p) { return strprintf("X%3.2f Y%3.2f Z%3.2f", p->x, p->y, p->z); }

static std::string size_text(float w, float h, float d) { return strprintf("W %3.2f H %3.2f D %3.2f", w, h, d); }

void display_coor_data(const char *coors, const char *size)
{
    // Every call replaces both variables; callers pass " " or "" to blank one of them.
    tcl_set_string("coors", coors);
    tcl_set_string("size", size);
}

void show_coors(const point3_t *point) { display_coor_data(coordinates(point).c_str(), " "); }

void show_coors_and_bb(const point3_t *point, const point3_t *max, const point3_t *min)
{
    float w = max->x - min->x, h = max->y - min->y, d = max->z - min->z;
    // A box with no extent on any axis shows min's coordinates in place of a size: max = min = (1,
    // 2, 3) gives "X1.00 Y2.00 Z3.00".
    std::string size = (w != 0 || h != 0 || d != 0) ? size_text(w, h, d) : coordinates(min);
    display_coor_data(coordinates(point).c_str(), size.c_str());
}

void show_coors_and_point(const point3_t *point, const point3_t *v)
{
    std::string size = strprintf("V X %.2f  Y %.2f  Z %.2f", v->x, v->y, v->z);
    display_coor_data(coordinates(point).c_str(), size.c_str());
}

void show_angle(float degrees) { display_coor_data(strprintf("%.1f degrees", degrees).c_str(), ""); }

void show_size(const point3_t *a, const point3_t *b)
{
    // The differences are absolute, so the order of a and b does not matter.
    std::string size = size_text(std::fabs(b->x - a->x), std::fabs(b->y - a->y), std::fabs(b->z - a->z));
    display_coor_data(" ", size.c_str());
}

void show_coors_and_len(const point3_t *point, const point3_t *p, const point3_t *q)
{
    float dx = q->x - p->x, dy = q->y - p->y, dz = q->z - p->z;
    // Straight-line distance: p = (0, 0, 0) and q = (3, 4, 0) give "Distance: 5.000".
    std::string size = strprintf("Distance: %.3f", std::sqrt(dx * dx + dy * dy + dz * dz));
    display_coor_data(coordinates(point).c_str(), size.c_str());
}

