// The texture-coordinate editor's pointer: what a press starts, what
// motion shows, and what the release of each drag does.
#include "view/ui/uvedit.h"

#include <algorithm>

#include "core/prefs.h"
#include "core/hooks.h"

// ---- the pointer ----

float UVEdit::drag_angle() const
{
    // The angle is in degrees and comes from horizontal pointer travel since the press; for
    // example, 30 pixels to the right gives about 30.
    float step = (float)std::max(prefs.mouse_rotate_degs, 1);
    return step * ((float)(last_x - press_x) / step);
}

void UVEdit::mousepress(int x, int y, int button, int state)
{
    check_model();
    bool shift = state & ShiftMask, control = state & ControlMask;
    // Shift with button 1 adds and Shift with button 2 or 3 removes. Either one always starts a
    // rubber band.
    add = shift && button == 1;
    remove = shift && (button == 2 || button == 3);
    press_x = last_x = x;
    press_y = last_y = y;
    delta_x = delta_y = 0;
    drag = UV_DRAG_NONE;
    if (add || remove) {
        drag = UV_DRAG_RUBBER_BAND;
    } else if (button == 1) {
        int code = 0;
        // Button 1 outside the grown box starts a rubber band, which clears the selection on
        // release. On the ring (code 2) it rotates, on another handle it resizes, and elsewhere
        // inside the box it moves.
        if (!mouse_in_bb(x, y)) {
            drag = UV_DRAG_RUBBER_BAND;
        } else if (is_in_handle(x, y, &code)) {
            handle = code;
            drag = code == 2 ? UV_DRAG_ROTATE : UV_DRAG_RESIZE;
        } else {
            drag = UV_DRAG_MOVE;
        }
    } else if (button == 2) {
        drag = UV_DRAG_PAN;
    } else if (button == 3) {
        // Control with button 3 pans; button 3 alone zooms.
        drag = control ? UV_DRAG_PAN : UV_DRAG_ZOOM;
    } else if (button == 4 || button == 5) {  // the wheel
        // The wheel zooms by 10 in one step and starts no drag.
        zoom(button == 4 ? 10 : -10);
    }
    // The window is redisplayed only when a drag starts.
    if (drag != UV_DRAG_NONE)
        redisplay();
}

void UVEdit::mousemoving(int x, int y)
{
    float u, v;
    mouse_to_textureuv((float)x, (float)y, &u, &v);
    // The label shows the pointer's uv; catch keeps a missing label from raising an error.
    tcl_command("catch {$UI(uv_coor) configure -text \"%.3f %.3f\"}", u, v);
    switch (drag) {
    case UV_DRAG_NONE: {
        int code = 0;
        // Cursor 0 is shown outside the box or with no box, the handle's code on a handle, and 1
        // elsewhere inside.
        if (!box_valid || !mouse_in_bb(x, y))
            set_cursor(0);
        else if (is_in_handle(x, y, &code))
            set_cursor(code);
        else
            set_cursor(1);
        break;
    }
    case UV_DRAG_ZOOM:
        // Upward motion gives a positive zoom step.
        zoom(last_y - y);
        break;
    case UV_DRAG_PAN:
        // The pan is in texture pixels, so the window motion is divided by the zoom; for example,
        // 10 pixels at zoom 2 pans 5.
        pan[0] += (x - last_x) / zoom_factor;
        pan[1] += (y - last_y) / zoom_factor;
        break;
    default:
        break;
    }
    last_x = x;
    last_y = y;
    delta_x = x - press_x;
    delta_y = y - press_y;
    if (drag != UV_DRAG_NONE && drag != UV_DRAG_ZOOM)
        redisplay();  // panned, or with the drag's outline
}

void UVEdit::mouserelease(int x, int y, int button)
{
    check_model();
    // drag is cleared before acting, so the redisplay that follows draws no drag outline.
    int was = drag;
    last_x = x;
    last_y = y;
    drag = UV_DRAG_NONE;
    switch (was) {
    case UV_DRAG_RUBBER_BAND:
        select(press_x, press_y, x, y, add, remove);
        break;
    case UV_DRAG_MOVE:
        // Window pixels become uv by dividing by the zoom and the texture size, with v negated
        // because y runs down. For example, 64 pixels right at zoom 2 with width 256 gives du
        // 0.125.
        translate_selection((x - press_x) / zoom_factor / texture_width,
                            -(y - press_y) / zoom_factor / texture_height);
        break;
    case UV_DRAG_RESIZE:
        // A click without motion makes no resize undo step.
        if (x != press_x || y != press_y) {
            // The record is taken here because resize_selection records nothing itself.
            record("resize texture coords");
            resize_selection(x - press_x, y - press_y, handle);
            calc_bb();
            redraw_all();
        }
        break;
    case UV_DRAG_ROTATE: {
        float angle = drag_angle();
        // A zero angle makes no undo step.
        if (angle != 0) {
            rotate_selection_about_centre(angle);
            redraw_all();
        }
        break;
    }
    default:
        break;
    }
    // Zoom and pan drags were already shown during motion, so only the other drags redisplay here.
    if (was != UV_DRAG_NONE && was != UV_DRAG_ZOOM && was != UV_DRAG_PAN)
        redisplay();
    set_cursor(0);
}
