// The camera that the scene exporters write, taken from the 3D viewer.
#include "formats/scene_camera.h"

#include "core/prefs.h"
#include "view/viewer3d.h"

// The viewer keeps only its walk-mode switch so far, so the camera is the
// one the 3D view starts with: the eye at the init3d preferences looking
// down -z, no turn, no pan, scale 1.
scene_camera scene_camera_from_viewer()
{
    scene_camera c{};
    c.location = point3_t{(float)prefs.init3d_x, (float)prefs.init3d_y, (float)prefs.init3d_z};
    c.dir = point3_t{0, 0, -1};
    c.scale = 1;
    c.walk = person_walk_vehicle ? 1 : 0;
    return c;
}
