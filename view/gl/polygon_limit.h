// The most corners a polygon may have for GL, which the drawing and the
// arrays both keep.
#pragma once

#include "core/types.h"

// A polygon over the most corners GL is given: not drawn, and said once
// for each such surface (and again when its corner count changes).
bool polygon_too_long(const surface_t *s);
// The same without a word said: safe on any thread.
bool polygon_over_corner_limit(const surface_t *s);
