// Redraw requests. Each ends in request_redisplay, which coalesces them per
// view until the event loop is idle.
#include "view/ui/redraw.h"

#include "view/ui/tools.h"
#include "view/ui/window.h"

void view_redraw(int view)
{
    if (view >= VIEW_FRONT && view <= VIEW_3D)
        request_redisplay(view);
    refresh_selection_readout();
}

void view_redraw_all()
{
    for (int view = VIEW_FRONT; view <= VIEW_3D; view++)
        request_redisplay(view);
    refresh_selection_readout();
}
