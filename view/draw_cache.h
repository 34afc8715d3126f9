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
    // DRAW_OBJECT of a flat view in two drawings, one after the other.
    DRAW_OBJECT_BODY,  // render_object_body
    DRAW_OBJECT_OVER,  // render_object_over
};

// 1 (the default): objects are drawn from the cache where they may; 0 draws
// every object directly (for comparing the two).
extern int draw_cache_enabled;
// 1 (the default): the cache draws from the objects' GL buffers where it
// may; 0 keeps display lists for every kind (for comparing the two).
extern int draw_buffers_enabled;

// Draws obj the given way, from the cache where it may.
void draw_object_cached(object_t *obj, int view, draw_kind kind, int selected, int filled);
// The direct drawing itself.
void draw_object_direct(object_t *obj, int view, draw_kind kind, int selected, int filled);

// Each step of a live drag calls this: which objects' own vertices it moves
// is looked at again.
void draw_cache_drag_step();
// The step of the live drag now drawn (what gl_mesh_show_drawn_places takes).
unsigned draw_cache_current_drag_step();

// Forgets every kept drawing.
void draw_cache_clear();
// The number of kept drawings and meshes.
int draw_cache_size();
