// The camera of the 3D view, which its frame looks through and the viewer's
// commands and mouse move.
#pragma once

#include "core/types.h"

// The camera of the 3D view. Spin mode turns the model about origin in front
// of a fixed eye; walk mode moves the eye along dir.
struct Person_t {
    point3_t origin;    // spin mode: the point the model turns about
    point3_t location;  // the eye
    point3_t dir;       // walk mode: viewing direction (row 2 of matrix)
    point3_t rot;       // spin mode: degrees about x (rot.x) and y (rot.y)
    point3_t rotinc;    // spin mode: the turn per timer tick, negated
    float scale;        // spin mode: zoom
    float move;         // step of a keyboard move
    float move_angle;   // step of a keyboard turn, degrees
    int walk;           // 1 in walk mode
    point3_t offset;    // spin mode: pan, model units before scaling
    float matrix[16];   // walk mode: orientation, column-major; row 1 is up
};

extern Person_t person;
