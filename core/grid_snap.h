// Snapping points to the grid: the rounding itself, and the grid setting
// applied when grid snapping is on.
#pragma once

#include "core/types.h"

// Each coordinate to the nearest multiple of its spacing, halves away from
// zero. A spacing of 0 or less (or not a number) leaves its coordinate alone.
void snap_to_grid_float(point3_t *p, float gx, float gy, float gz);
// snap_to_grid_float with the grid setting on all three axes, when grid
// snapping is on; otherwise nothing.
void snap_to_grid(point3_t *p);
