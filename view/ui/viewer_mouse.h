// The 3D view's mouse: the drag in progress (spin, pan and zoom in spin
// mode, walking speeds in walk mode, the rubber band that selects), the
// settings a drag lowers, and the 1 ms timer that keeps a released spin and
// the walking speeds going. Spin mode is view/ui/viewer_spin.cpp, walk mode
// view/ui/viewer_walk.cpp, the flight view/ui/viewer_flight.h.
#pragma once

#include "core/types.h"

// The drag in progress, from a press in the 3D view to the release of its
// last button.
struct view3d_drag_state {
    int current_qualifier = 0;                             // modifier bits of the last press
    int pressx = 0, pressy = 0, lastdragx = 0, lastdragy = 0;  // pointer at the press and the last handled event
    int lastmovex = 0, lastmovey = 0;                      // pointer before the last spin motion
    int lasttime = 0;                                      // X time of the last motion
    int spinning3d = 0, zooming3d = 0, panning3d = 0, selecting3d = 0;
    int buttons3d = 0;                                     // buttons held (bit b - 1 for button b)
};
extern view3d_drag_state view3d_drag;

// The settings a drag lowers (no antialiasing; wireframe with
// wireframe_move), and the user's own values set aside until its last
// button comes up: a chord never saves the lowered values as the user's.
struct view3d_drag_settings_state {
    int saved_antialias_3d = 0, saved_view3dmode = 0, saved_view3dtextures = 0;
    bool antialias_lowered = false, wireframe_lowered = false;
};
extern view3d_drag_settings_state view3d_drag_settings;

// Walk mode's speeds: set by a drag like a joystick, applied by the timer.
struct walk_speeds_state {
    float walkvel_forward = 0, walkvel_turn = 0, walkvel_up = 0, walkvel_left = 0;
};
extern walk_speeds_state walk_speeds;

// The 1 ms timer while the pointer is in the 3D view and allow_3d_spin is
// on. At most one is pending; each run re-arms it.
struct view3d_timer_state {
    void *timerid = nullptr;  // the pending timer's token
};
extern view3d_timer_state view3d_timer;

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

void timer_on();
void timer_off();
void timer_func();
