// The stored centre of a surface: the mean of its corner positions, and the
// mean texture coordinates that subdivision and spikes give a centre vertex.
#pragma once

#include "core/types.h"

extern "C" {
// Leaves the centre as it was for a surface without corners.
void zv_surface_calc_centre(surface_t *s);
// The same, and the mean texture coordinates of the corners go to *u and *v
// (both 0 without corners).
void zv_surface_calc_centre_uv(surface_t *s, float *u, float *v);
}
