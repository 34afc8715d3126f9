// The per-object drawing of a frame, kept between frames: an object that has
// not changed is drawn again from what was recorded the first time.
#pragma once

// What the drawing caches keep, and what makes them look again. Four keep
// drawing from one frame to the next:
// - this one: a display list per object, view context and way of drawing
//   (draw_kind), used again while the object's hash (vertices, surfaces,
//   corners, flags, texture) and the hash of what outside it the drawing
//   reads (state_hash: the drawing preferences, the palette's generation,
//   the select mode, the projection) are as they were. The object's hash is
//   taken again only once core/changes.h's counters have moved.
// - gl_mesh: an object's triangles, edges and marks in GL buffers, per object
//   and context group. Looked at again when the geometry counter has moved
//   (its geometry hashes then choose between keeping it, moving its vertices,
//   sending a part and building it again), built again when triangulate_quads
//   is not what it was built with. What the selection or another preference
//   changes (colours, widths, mark size, offsets) is set around its drawing,
//   never kept in it.
// - selection_overlay: the highlight of what is selected, holding raw
//   pointers to the selected vertices and surfaces; made again when the
//   selection counter or the select mode has moved. The pointers are good
//   only until the model next changes, which is why every change must say so.
// - drag_image: a view's still picture, keyed by the geometry counter, the
//   window's size and matrices, and at rest by a hash of the preferences,
//   palette, objects and lights.
// The rule they all trust: whatever changes the model bumps the counters
// before the next frame, model_geometry_changed for the geometry (places,
// surfaces, corners, normals, texture coordinates), model_selection_changed
// for the selection alone. The dispatcher does it after each command by what
// shell/dispatch.cpp's lists say the command may change; a tool, a record or
// a drag does it itself. A preference the drawing reads is either in
// state_hash or read while drawing, outside what is kept; one that shapes a
// kept array (triangulate_quads) is compared by the cache that keeps it.
// tests/display/cache_contract_test.cpp draws kept and direct after each
// drawing preference and each class of command, and runs every command said
// to change nothing drawn.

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
