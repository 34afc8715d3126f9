// The viewer's flight to a location and direction (command viewer_flyto):
// the location moves in equal steps while the direction turns from the
// start's to the target's.
#pragma once

#include "core/types.h"

struct flight_state {
    point3_t fly_dest_pos = {0, 0, 0}, fly_dest_dir = {0, 0, 0};    // the target
    point3_t fly_start_pos = {0, 0, 0}, fly_start_dir = {0, 0, 0};  // where the viewer set off
    point3_t fly_step_move = {0, 0, 0};                             // the location's step
    int fly_steps = 0, fly_count = 0, fly_steps_remaining = 0;
    float fly_dir_vector_angle = 0;  // between the start's and the target's direction, radians
    int viewer_flying = 0;
};
extern flight_state flight;

// Flies the viewer in `steps` steps to the location and direction. The
// flight runs to its end inside the call, each frame drawn at once: no
// event is handled meanwhile. Fewer than 1 step jumps there in one frame. A
// direction whose angle to the present one is not defined (their dot
// product outside -1..1) flies nowhere.
void person_flyto(int steps, float x, float y, float z, float dx, float dy, float dz);
void viewer_flyto_start(int steps, const point3_t *pos, const point3_t *dir);
// One step of the flight: location and direction. Answers viewer_flying.
int viewer_fly_tick();
// One frame of the flight: the view drawn at once, then a step. Answers 1
// while the flight goes on.
int viewer_fly_frame();
