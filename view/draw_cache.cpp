// The per-object drawing of a frame, kept between frames.
#include "view/draw_cache.h"

#include "view/draw_objects.h"

// Only DRAW_OBJECT passes the selected flag and vertex names. DRAW_OBJECT_BODY and
// DRAW_OBJECT_OVER have no case here and draw nothing.
void draw_object_direct(object_t *obj, int view, draw_kind kind, int selected, int filled)
{
    switch (kind) {
    case DRAW_OBJECT: render_object(obj, selected, view, filled, 1); break;
    case DRAW_HIDDEN: render_object(obj, 0, view, filled, 0); break;
    case DRAW_PROXY: render_object_surfaces(obj, 0, view, filled, 0); break;
    case DRAW_EDGES: render_selectable_surfaces(view, obj, 0, 0); break;
    case DRAW_INACTIVE: render_inactive_outline(view, obj); break;
    }
}

void draw_object_cached(object_t *obj, int view, draw_kind kind, int selected, int filled)
{
    // Draws directly every time, so nothing is kept between frames here.
    draw_object_direct(obj, view, kind, selected, filled);
}
