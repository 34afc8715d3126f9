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
    // DRAW_OBJECT of a flat view in two drawings, one after the other: the
    // first the same in every flat view, the second free to send the edges
    // as segments where that view allows.
    DRAW_OBJECT_BODY,  // render_object_body
    DRAW_OBJECT_OVER,  // render_object_over
};

// 1 (the default): objects are drawn from the cache where they may; 0 draws
// every object directly (for comparing the two).
extern int draw_cache_enabled;

// Draws obj the given way, from the cache where it may.
void draw_object_cached(object_t *obj, int view, draw_kind kind, int selected, int filled);
// The direct drawing itself.
void draw_object_direct(object_t *obj, int view, draw_kind kind, int selected, int filled);

// Anything that may have changed the model calls this (the redraw requests,
// the commands, the views' events and direct redraws do): until the next
// call, an object's hash is taken once and trusted by every view.
void draw_cache_note_change();

// Forgets every kept drawing.
void draw_cache_clear();
// The number of kept drawings, and of those that send edges as segments.
int draw_cache_size();
int draw_cache_segment_entries();
