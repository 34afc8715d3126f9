// Alt with a button in a flat view drags the 3D cursor, the depth that
// later mouse points take; the tool of the mode stays as it was.
#include "view/frame/coords.h"
#include "view/frame/overlays.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"

cursor_drag_state cursor_drag;

void cursor_drag_press() { cursor_drag.positioncursor = 1; }

void move_3d_cursor(const point3_t &p)
{
    xor_cursor_all();
    cursor = p;
    xor_cursor_all();
}

void cursor_drag_release(const point3_t &p)
{
    move_3d_cursor(p);
    cursor_drag.positioncursor = 0;
}
