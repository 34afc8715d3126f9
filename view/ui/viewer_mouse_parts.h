// The two modes of the 3D mouse, for the handlers and the timer
// (view/ui/viewer_mouse.cpp): spin mode (view/ui/viewer_spin.cpp) and walk mode
// (view/ui/viewer_walk.cpp). Private to those files.
#pragma once

// ---- spin mode ----

// A press of button 1 stops a spin that was coasting.
void spin_press();
// A motion of the drag in progress: turn, zoom or pan by the pointer's
// steps since the last event.
void spin_motion(int x, int y);
// The release of button 1: the spin coasts on at the speed of the last
// motion when the release came with it.
void spin_release(int x, int y, int time);
// The timer's step: a coasting spin turns on. Redraws when it did.
void spin_tick();

// ---- walk mode ----

// A motion of the drag in progress: the speeds follow the pointer's
// distance from the press.
void walk_motion(int x, int y);
void walk_stop();
// The timer's step: the viewer moves and turns by the speeds. Redraws when
// it did.
void walk_tick();
