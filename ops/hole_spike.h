// Make hole and spike: each whole selected surface replaced by a ring of
// quads around a scaled copy of its outline, or by a fan of triangles
// meeting at a point above its centre.
#pragma once

#include "core/list.h"
#include "core/types.h"
#include "ops/modify_geometry.h"

// Undo name "make hole".
class UndoableMakeHole : public UndoableModifyGeometry {
public:
    void execute() override;
};

// Undo name "spike surfaces".
class UndoableSpike : public UndoableModifyGeometry {
public:
    void execute() override;
};

// Handlers of surface_make_hole and surface_spike.
void selected_surfaces_make_hole();
void selected_spike_surfaces();

// The ring of quads of one polygon s of obj about its outline scaled by
// `scale` about the corners' mean (corner order reversed when scale > 1):
// the scaled clones go to the head of obj's vertices and the front of
// *added_vertices, the quads to the head of obj's surfaces and of
// *added_surfaces. With no_inner 0 an inner surface over the clones is
// built too and answered; otherwise null. A line or a surface of fewer than
// three corners gets nothing. s itself is left where it is.
surface_t *surface_make_hole(object_t *obj, surface_t *s, float scale, int no_inner,
                             listitem **added_vertices, listitem **added_surfaces);
