// The camera that the scene exporters write, taken from the 3D viewer.
#include "formats/scene_camera.h"

#include "view/ui/viewer3d.h"

scene_camera scene_camera_from_viewer()
{
    scene_camera c{};
    c.location = person.location;
    c.dir = person.dir;
    c.origin = person.origin;
    c.rot = person.rot;
    c.offset = person.offset;
    c.scale = person.scale;
    c.walk = person.walk;
    return c;
}
