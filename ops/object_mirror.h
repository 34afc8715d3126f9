// Object mirror: a mirrored copy of each selected object's own geometry
// added to it, sharing the vertices that lie on the mirror plane.
#pragma once

#include "core/list.h"
#include "core/types.h"
#include "ops/modify_geometry.h"

// The plane by side: 0 x = max x, 1 y = max y, 2 z = max z, 3 x = min x,
// 4 y = min y, 5 z = min z of the object's vertices; 6 x = 0, 7 y = 0,
// 8 z = 0; any other side reflects nothing (the copy lies in place). Each
// surface gets a copy with its corners in reverse order, over clones of its
// vertices (or the vertices themselves on the plane); the clones and copies
// go to the head of obj's lists and are prepended to *new_vertices and
// *new_surfaces. Answers 1, or 0 for an object without vertices.
int object_mirror(object_t *obj, int side, listitem **new_vertices, listitem **new_surfaces);

// Mirrors the own geometry of every selected object that no other selected
// object holds.
class UndoableObjectMirror : public UndoableModifyGeometry {
public:
    explicit UndoableObjectMirror(int side) : side(side) {}
    ~UndoableObjectMirror() override = default;
    void execute() override;

    int side;
};

// Command object_mirror <side>.
void selected_object_mirror(int side);
