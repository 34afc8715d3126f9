// The 3D view's mouse: spinning, panning and zooming the model, walking and
// turning the viewer, the rubber band that selects, the 1 ms timer that
// keeps a released spin and the walking speeds going, and the viewer's
// flight to a location and direction.
#pragma once

#include "core/types.h"

extern int current_qualifier;  // modifier bits of the last press in the 3D view
extern int lastmovex, lastmovey, lasttime;
extern int pressx, pressy, lastdragx, lastdragy;
extern int spinning3d, zooming3d, panning3d, selecting3d;
extern float walkvel_forward, walkvel_turn, walkvel_up, walkvel_left;
extern int saved_antialias_3d, saved_view3dmode, saved_view3dtextures;
// Buttons held in the 3D view (bit b - 1 for button b).
extern int buttons3d;

// time is the X server time of the event in milliseconds; the flat views'
// handlers pass 0.
void handle_mouse_down_3d(int x, int y, int button, int qualifiers, int time);
void handle_mouse_move_3d(int x, int y, int time);
void handle_mouse_up_3d(int x, int y, int button, int time);
// A drag whose release will not come: every drag flag and the speeds are
// cleared and the settings set aside for it come back.
void cancel_mouse_drag_3d();

// The pointer entered or left the 3D view: the timer starts or stops.
void handle_enter_3d();
void handle_leave_3d();

// The 1 ms timer while the pointer is in the 3D view and allow_3d_spin is
// on. At most one is pending; each run re-arms it.
extern void *timerid;
void timer_on();
void timer_off();
void timer_func();

// ---- the flight (command viewer_flyto) ----

extern point3_t fly_dest_pos, fly_dest_dir, fly_start_pos, fly_start_dir, fly_step_move;
extern int fly_steps, fly_count, fly_steps_remaining;
extern float fly_dir_vector_angle;
extern int viewer_flying;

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
