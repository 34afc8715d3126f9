// The 3D viewer's camera as the scene exporters (POV-Ray, RenderMan) write
// it: where the eye is, where it looks, and the spin-mode turn, pan and zoom.
#pragma once

#include "core/types.h"

struct scene_camera {
    point3_t location;  // the eye
    point3_t dir;       // walk mode: the viewing direction
    point3_t origin;    // spin mode: the point the model turns about
    point3_t rot;       // spin mode: degrees about x (rot.x), y and z
    point3_t offset;    // spin mode: pan, in model units before scaling
    float scale;        // spin mode: zoom
    int walk;           // 1 in walk mode
};

// The viewer's camera as it stands now.
scene_camera scene_camera_from_viewer();
