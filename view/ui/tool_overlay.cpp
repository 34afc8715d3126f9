// The XOR outlines of the mouse tools, kept per slot with the views they
// are on screen in.
#include "view/ui/tool_overlay.h"

#include <GL/gl.h>

#include "view/gl/draw2d.h"
#include "view/frame/frame_hooks.h"
#include "view/frame/overlays.h"
#include "view/ui/window.h"

namespace {

// One slot's shape and the views it is on screen in; bit v of shown set means the XOR shape is
// drawn in view v now, so erasing draws it again only there.
struct slot_state {
    overlay_shape shape;
    unsigned shown = 0;  // bit per view
};

slot_state slots[OVERLAY_SLOTS];

bool in_view(const overlay_shape &s, int view)
{
    if (s.kind == OVERLAY_NONE)
        return false;
    // A shape with view -1 goes to the flat views 0-2 and never to view 3; for example, view -1
    // asked about view 3 answers false.
    return s.view < 0 ? view >= 0 && view <= 2 : view == s.view;
}

// XOR, so drawing twice erases.
void draw_in_view(const overlay_shape &s, int view)
{
    switch (s.kind) {
    case OVERLAY_BOX: xor_2d_box(view, &s.a, &s.b, 0); break;
    case OVERLAY_BOX_STIPPLE: xor_2d_box_stipple(view, &s.a, &s.b, 0); break;
    case OVERLAY_CIRCLE: xor_2d_circle(view, &s.a, &s.b, 0); break;
    case OVERLAY_LINE: xor_2d_line(view, &s.a, &s.b); break;
    case OVERLAY_CROSS: xor_2d_cross(view, &s.a, s.half); break;
    case OVERLAY_ROTATED_BOX: xor_rotated_box(view, &s.a, &s.b, &s.c, s.angle); break;
    case OVERLAY_STRETCH_BOX: xor_stretched_rect(view, &s.a, &s.b, &s.c, s.handle); break;
    case OVERLAY_PIXEL_RECT:
        set_draw_win(view);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor3ub(255, 255, 255);
        xor_rect_stipple(view, s.x, s.y, s.w, s.h);
        break;
    default: break;
    }
}

// Drawing the XOR shape again over each view whose bit is set removes it; the reset shape then
// reads as OVERLAY_NONE through overlay_get.
void erase_slot(slot_state &st)
{
    for (int view = 0; view <= 3; view++)
        if (st.shown & (1u << view))
            draw_in_view(st.shape, view);
    st.shown = 0;
    st.shape = overlay_shape();
}

}  // namespace

void overlay_show(int slot, const overlay_shape &shape)
{
    if (slot < 0 || slot >= OVERLAY_SLOTS)
        return;
    slot_state &st = slots[slot];
    // The old shape is erased first, or it would stay on screen. Bits are set only for views with
    // a widget, so a later erase draws only where this drew.
    erase_slot(st);
    st.shape = shape;
    for (int view = 0; view <= 3; view++) {
        if (in_view(shape, view) && view_has_widget(view)) {
            draw_in_view(shape, view);
            st.shown |= 1u << view;
        }
    }
}

void overlay_erase(int slot)
{
    if (slot >= 0 && slot < OVERLAY_SLOTS)
        erase_slot(slots[slot]);
}

void overlay_erase_all()
{
    for (slot_state &st : slots)
        erase_slot(st);
}

// Nothing is drawn here: the coming redraw clears the outlines, and an XOR erase afterwards would
// put them back.
void overlay_forget_all()
{
    for (slot_state &st : slots)
        st = slot_state();
}

void overlay_frame(int view)
{
    // After the model is redrawn, the shapes are drawn once more, so the shown bits stay true.
    for (slot_state &st : slots)
        if (st.shown & (1u << view))
            draw_in_view(st.shape, view);
}

// Every frame draws the shapes from the moment this file is part of the
// program.
[[gnu::constructor]] static void register_overlays() { frame_hooks.overlays = overlay_frame; }

unsigned overlay_shown_views(int slot) { return slot >= 0 && slot < OVERLAY_SLOTS ? slots[slot].shown : 0; }

const overlay_shape &overlay_get(int slot)
{
    // A slot out of range gets this empty shape, so the returned reference is always valid.
    static const overlay_shape none;
    return slot >= 0 && slot < OVERLAY_SLOTS ? slots[slot].shape : none;
}
