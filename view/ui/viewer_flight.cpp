// The viewer's flight to a location and direction: set up, stepped and
// drawn frame by frame to its end inside the command.
#include "view/ui/viewer_flight.h"

#include <cmath>
#include <cstdio>

#include "core/hooks.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"

flight_state flight;

namespace {

void normalise(point3_t *v)
{
    float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (len > 0) {
        v->x /= len;
        v->y /= len;
        v->z /= len;
    }
}

}  // namespace

void viewer_flyto_start(int steps, const point3_t *pos, const point3_t *dir)
{
    flight_state &f = flight;
    f.fly_dest_pos = *pos;
    f.fly_dest_dir = *dir;
    f.fly_start_pos = person.location;
    f.fly_start_dir = person.dir;
    f.fly_steps = steps;
    f.fly_count = 0;
    f.fly_steps_remaining = steps;
    float parts = steps >= 1 ? (float)steps + 1 : 1.0f;  // in float: the most steps an int holds, and one
    f.fly_step_move = point3_t{(f.fly_dest_pos.x - f.fly_start_pos.x) / parts,
                               (f.fly_dest_pos.y - f.fly_start_pos.y) / parts,
                               (f.fly_dest_pos.z - f.fly_start_pos.z) / parts};
    const point3_t &a = f.fly_start_dir, &b = f.fly_dest_dir;
    float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    // Two unit directions that are the same can give a product a rounding
    // past 1; that is still an angle of 0, not "no angle".
    const float rounding = 1e-5f;
    if (dot > 1 && dot <= 1 + rounding)
        dot = 1;
    else if (dot < -1 && dot >= -1 - rounding)
        dot = -1;
    f.fly_dir_vector_angle = std::acos(dot);
    f.viewer_flying = std::isnan(f.fly_dir_vector_angle) ? 0 : 1;
}

int viewer_fly_tick()
{
    flight_state &f = flight;
    if (!f.viewer_flying)
        return 0;
    if (f.fly_count > 0) {
        person.location.x += f.fly_step_move.x;
        person.location.y += f.fly_step_move.y;
        person.location.z += f.fly_step_move.z;
    }
    if (f.fly_count > f.fly_steps) {
        f.viewer_flying = 0;
        return 0;
    }
    normalise(&f.fly_dest_dir);
    normalise(&f.fly_start_dir);
    float t = (float)f.fly_count / (float)f.fly_steps;
    const point3_t &a = f.fly_start_dir, &b = f.fly_dest_dir;
    point3_t dir = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    normalise(&dir);
    person_set_direction(&person, &dir);
    printf("dest DIR %f %f %f\n", b.x, b.y, b.z);
    printf("START DIR %f %f %f\n", a.x, a.y, a.z);
    printf("div %fzn", t);
    printf("NEW DIR %f %f %f\n\n", dir.x, dir.y, dir.z);
    f.fly_steps_remaining--;
    f.fly_count++;
    return 1;
}

int viewer_fly_frame()
{
    if (!flight.viewer_flying)
        return 0;
    redraw_view(3);
    viewer_fly_tick();
    return flight.viewer_flying;
}

void person_flyto(int steps, float x, float y, float z, float dx, float dy, float dz)
{
    // A place that is not a number ("inf", "nan" as the command reads them)
    // would leave the viewer nowhere, with no way back by steps.
    for (float v : {x, y, z, dx, dy, dz}) {
        if (!std::isfinite(v)) {
            display_message("viewer_flyto: the location and direction must be six finite numbers");
            return;
        }
    }
    const point3_t pos = {x, y, z}, dir = {dx, dy, dz};
    viewer_flyto_start(steps, &pos, &dir);
    if (!flight.viewer_flying)
        return;
    if (steps < 1) {
        // No steps to take: the viewer is there at once.
        flight.viewer_flying = 0;
        person.location = pos;
        person_set_direction(&person, &dir);
        redraw_3d();
        return;
    }
    // The whole flight, frame by frame, before the command returns: a
    // script that asks where the viewer is next finds it at the end.
    while (viewer_fly_frame()) {
    }
    // The last step moves the eye after the last frame; the view shows
    // where it ended.
    redraw_3d();
}
