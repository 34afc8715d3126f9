// Snapping points to the grid.
#include "core/grid_snap.h"

#include <cmath>

#include "core/prefs.h"

static float snap_coordinate(float c, float g)
{
    if (!(g > 0.0f))
        return c;
    // Half a spacing is added toward c's sign and the quotient truncated toward zero: c = -2.5, g
    // = 1 gives trunc(-3.0) = -3; c = 1.2, g = 0.5 gives trunc(2.9) times 0.5 = 1.0.
    const double h = c >= 0.0f ? g / 2.0 : -g / 2.0;
    return (float)(g * std::trunc((c + h) / g));
}

void snap_to_grid_float(point3_t *p, float gx, float gy, float gz)
{
    p->x = snap_coordinate(p->x, gx);
    p->y = snap_coordinate(p->y, gy);
    p->z = snap_coordinate(p->z, gz);
}

void snap_to_grid(point3_t *p)
{
    if (prefs.gridsnap)
        snap_to_grid_float(p, (float)prefs.grid, (float)prefs.grid, (float)prefs.grid);
}
