// The 3D viewer: its camera, its mouse handling and the walk mode.
#pragma once

extern int person_walk_vehicle;  // walk mode; linked to Tcl
