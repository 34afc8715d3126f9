// Triangulate (polygons of more than three corners become triangles), flip
// edge (two triangles re-split along their other diagonal) and quadrangulate
// (two triangles become one quad), with the record that swaps surfaces.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/selection.h"
#include "core/types.h"
#include "core/undo.h"
#include "ops/modify_geometry.h"

// Undo name "triangulate".
class UndoableTriangulate : public UndoableModifyGeometry {
public:
    void execute() override;
};

// The i-th new surface takes the place of the i-th old one in its object (an
// old surface without a new one is only taken out). The record owns the
// surfaces out of the model: the new ones while undone, the old ones while
// applied. Redo runs execute again. Out of memory partway through execute,
// the objects' lists come back, and with them the selection and the normals.
class UndoableReplaceSurfaces : public Undoable {
public:
    UndoableReplaceSurfaces(listitem *old_surfaces, listitem *new_surfaces);
    ~UndoableReplaceSurfaces() override;
    void execute() override;
    void undo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    listitem *old_surfaces;  // surface_t
    listitem *new_surfaces;  // surface_t, each with the owner it will have

private:
    void exchange(listitem *out, listitem *in);
    std::vector<object_t *> owners;  // of the old surfaces, in order
    int applied = 0;
    ZVSelection *selection_before = nullptr;  // the last execute's
};

// The counters of the last triangulation.
extern int lines_ignored, polys_ignored, polys_triangulated;

// Handlers of surface_triangulate, flip_edge and quad_from_triangle_pair.
void selected_surface_triangulate();
void selected_flip_edge();
void selected_quad_from_triangle_pair();
