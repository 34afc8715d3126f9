// The XOR outlines a mouse tool keeps on screen while it works. Each slot
// holds one shape; every frame of a view draws the shapes shown there again,
// so a redraw in the middle of a drag leaves nothing behind, and erasing
// draws a shape once more exactly where it was drawn.
#pragma once

#include "core/types.h"

enum overlay_kind {
    OVERLAY_NONE = 0,
    OVERLAY_BOX,           // the rectangle of a and b in each flat view
    OVERLAY_BOX_STIPPLE,   // the same, dotted
    OVERLAY_CIRCLE,        // the rectangle of a and b with its inscribed ellipse
    OVERLAY_LINE,          // from a to b
    OVERLAY_CROSS,         // at a, half arms of `half` pixels
    OVERLAY_ROTATED_BOX,   // the rectangle of a (min) and b (max) turned about c by `angle` degrees
    OVERLAY_STRETCH_BOX,   // the rectangle of a (min) and b (max) with the `handle` corner at c
    OVERLAY_PIXEL_RECT,    // dotted window rectangle x, y, w, h (the 3D view's rubber band)
};

// The slots of the tools: the outline of what is dragged, a line from the
// press (or the last polygon vertex), and a cross at the pointer.
enum { OVERLAY_SLOT_SHAPE = 0, OVERLAY_SLOT_LINE, OVERLAY_SLOT_CROSS, OVERLAY_SLOT_SELECTION, OVERLAY_SLOTS };

struct overlay_shape {
    int kind = OVERLAY_NONE;
    int view = -1;  // one view, or -1 for views 0, 1 and 2
    point3_t a = {0, 0, 0}, b = {0, 0, 0}, c = {0, 0, 0};
    float angle = 0;
    int handle = 0;
    int half = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

// Erases what the slot showed and shows the shape instead.
void overlay_show(int slot, const overlay_shape &shape);
void overlay_erase(int slot);
void overlay_erase_all();
// The views about to be drawn again lose the outlines without an erase.
void overlay_forget_all();
// Called by the frame of a view after it has drawn the model: the shapes
// shown in that view are drawn again.
void overlay_frame(int view);
// Bit v set when the slot's shape is on screen in view v.
unsigned overlay_shown_views(int slot);
const overlay_shape &overlay_get(int slot);
