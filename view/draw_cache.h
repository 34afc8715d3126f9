// The per-object drawing of a frame, kept between frames: an object that has
// not changed is drawn again from what was recorded the first time.
#pragma once

#include "core/types.h"

// The ways the tree draws one object.
enum draw_kind {
    DRAW_OBJECT,    // render_object with vertex names
    DRAW_HIDDEN,    // render_object of a hidden object in the 3D view, unnamed
    DRAW_PROXY,     // the surfaces of a subdivision preview, unnamed
    DRAW_EDGES,     // the black edges of a subdivision preview
    DRAW_INACTIVE,  // the grey outline of a locked object
};

// Draws obj the given way, from the cache where it may.
void draw_object_cached(object_t *obj, int view, draw_kind kind, int selected, int filled);
// The direct drawing itself.
void draw_object_direct(object_t *obj, int view, draw_kind kind, int selected, int filled);
