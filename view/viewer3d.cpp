// The 3D viewer. Only its walk-mode switch exists yet, shared with the
// scripts.
#include "view/viewer3d.h"

int person_walk_vehicle = 0;
