// The Delaunay triangulation of the selected vertices projected on a view
// plane: the lower faces of the exact convex hull of the points lifted onto
// a paraboloid. Triangles go into the vertices' object when they share one,
// else into a new object over copies of them.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/selection_undo.h"
#include "core/types.h"
#include "ops/hull3d.h"

// Surfaces already added to their objects: execute selects them; undo takes
// them out (the record owns them then) and redo puts them back at the head of
// their owners' lists.
class UndoableAddSurfaces : public UndoableSelection {
public:
    explicit UndoableAddSurfaces(listitem *surfaces) : surfaces(surfaces) {}
    ~UndoableAddSurfaces() override;
    void execute() override;
    void undo() override;
    void redo() override;

    listitem *surfaces;  // surface_t; the cells are the record's
    int removed = 0;
};

// Handler of delaunay: view 0 projects on (x, y), 1 on (z, y), 2 on (x, z).
void selected_delaunay(int view);

// The lifted points of the vertices, in list order, in place of what `points`
// held: with (a, b) a vertex's projected coordinates, X = a * 1000 and
// Y = b * 1000 truncated toward zero, and Z = X^2 + Y^2. 0 (and `points` left
// empty) when a coordinate is not a number or X or Y reaches DT_COORD_LIMIT
// in magnitude.
const int64_t DT_COORD_LIMIT = (int64_t)1 << 29;
int dt_lift_vertices(listitem *vertices, int view, std::vector<hull_point> *points);
// Keeps, in their order, the lower faces of the lifted hull: those whose
// normal points down, each listed counterclockwise as seen from below.
void dt_keep_lower_faces(const std::vector<hull_point> &points, std::vector<hull_face> *faces);
