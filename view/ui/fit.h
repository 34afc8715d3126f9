// Centring the flat views on the selection or a point, and fitting the whole
// model or the selection into them.
#pragma once

#include "core/types.h"

// Pans the view so that the selection centre is in the middle of its window;
// nothing for a negative view or an invalid selection box.
void goto_selected(int view);
// Centres views 0, 2 and 1 on p, then redraws them.
void goto_point(const point3_t *p);
// Command goto_selected_all: the three flat views and the 3D view.
void goto_selected_all();
// The factor that makes a box of this size fill the view's window, or -1
// when the box has no extent in the view or the window no size.
float calc_fit_scale(int view, const point3_t *size);
// Command fit_all: the whole model into the flat views.
void fit_all();
void fit_selected(int view);
// Command fit_selected_all: the selection into the front, plan and side
// views; also what a file read in is fitted with. The 3D view stays as it
// is.
void fit_selected_all();
