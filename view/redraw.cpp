// Redraw requests. Each ends in request_redisplay, which coalesces them per
// view until the event loop is idle.
#include "view/redraw.h"

#include "view/window.h"

void redraw(int view)
{
    if (view == VIEW_3D)
        redraw_3d();
    else if (view >= VIEW_FRONT && view <= VIEW_PLAN)
        request_redisplay(view);
}

void redraw_orth()
{
    request_redisplay(VIEW_FRONT);
    request_redisplay(VIEW_SIDE);
    request_redisplay(VIEW_PLAN);
}

void redraw_3d() { request_redisplay(VIEW_3D); }

void view_redraw_all()
{
    redraw_orth();
    redraw_3d();
}
