// The highlight of the selected surfaces and vertices, kept in GL buffers
// from one change of the selection (or the geometry) to the next, so that a
// frame draws it without walking the model, at a cost that follows what is
// selected. It keeps raw pointers into the model on the contract written in
// view/frame/draw_cache.h: every change of the model bumps core/changes.h.
#pragma once

// The selected surfaces' outlines (not culled) and the selected vertices, as
// render_selected_surfaces and render_selected_vertices draw them at the
// vertices' stored places. Each answers false, having drawn nothing, where
// it cannot stand in for them (a picking pass, outlines drawn one by one, a
// live drag of an object whose polygons the tessellator splits); the caller
// then draws them itself. During a live drag they show the drawn places.
bool overlay_draw_selected_surfaces(int view);
bool overlay_draw_selected_vertices(int view);

// Forgets what is kept (the buffers are deleted in their contexts).
void overlay_clear();

// 1 (the default): the highlight of an object with at least half of its
// surfaces selected is drawn over the places its mesh holds, as that mesh
// numbers its vertices, instead of from corners gathered one by one (whose
// drawn places a live drag takes at each step); 0 gathers them (for
// comparing the two).
extern int overlay_outlines_over_meshes;
// Counter for tests: objects whose selected outlines a frame drew that way.
extern unsigned long overlay_outlines_drawn_over_meshes;
