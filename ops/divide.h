// Dividing and joining surfaces without moving vertices: divide surfaces
// (midpoints on every edge, each surface a fan of quads about its centre),
// divide edge (the triangles on one edge split at its midpoint), insert
// vertex (a midpoint on every selected edge) and combine surfaces (adjacent
// surfaces of one object become one polygon over their outline).
#pragma once

#include "core/list.h"
#include "core/types.h"
#include "ops/modify_geometry.h"

// Undo name "divide surfaces".
class UndoableDivideSurfaces : public UndoableModifyGeometry {
public:
    void execute() override;
};

// Undo name "divide edge".
class UndoableDivideEdges : public UndoableModifyGeometry {
public:
    void execute() override;
};

// Undo name "insert vertex".
class UndoableInsertVertex : public UndoableModifyGeometry {
public:
    void execute() override;
};

// Undo name "combine surfaces".
class UndoableCombineSurfaces : public UndoableModifyGeometry {
public:
    void execute() override;
};

// Command handlers: surface_subdivide, divide_edge, insert_vertex and
// combine_surfaces.
void selected_subdivide_surfaces();
void selected_divide_edges();
void selected_insert_vertex();
void selected_combine_surfaces();

// Splits the triangle s at the midpoint of its edge a-b into two triangles
// of the same winding, into the record's lists (s leaves its object).
// Answers 1 when it divided, else 0 with nothing changed.
int surface_divide_edge(surface_t *s, vertex_t *a, vertex_t *b, listitem **added_vertices,
                        listitem **added_surfaces, listitem **removed_vertices,
                        listitem **removed_surfaces);

extern "C" {
// Diagnostic for plug-in authors: names every corner whose vertex is not in
// the object's vertex list.
void zv_object_check_integrity(object_t *obj);
}
