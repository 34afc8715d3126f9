// The Delaunay triangulation of the selected vertices projected on a view
// plane: the lower faces of the exact convex hull of the points lifted onto
// a paraboloid. Triangles go into the vertices' object when they share one,
// else into a new object over copies of them.
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "core/list.h"
#include "core/selection_undo.h"
#include "core/types.h"
#include "ops/hull3d.h"

// Surfaces added to one object as one step: execute has `make` add them,
// each put on the list it is given, and selects them; undo takes them out
// (the record owns them then) and redo puts them back at the head of the
// object's surfaces. Out of memory while they are made, those made leave the
// object and are freed, and the object's normals and the selection are as
// they were.
class UndoableAddSurfaces : public UndoableSelection {
public:
    UndoableAddSurfaces(object_t *owner, std::function<void(listitem **made)> make)
        : owner(owner), make(std::move(make))
    {
    }
    ~UndoableAddSurfaces() override;
    void execute() override;
    void undo() override;
    void redo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    object_t *owner;              // not owned
    listitem *surfaces = nullptr;  // surface_t; the cells are the record's
    int removed = 0;

private:
    std::function<void(listitem **made)> make;  // run once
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
// A face of the lifted hull is lower when its normal points down; it is then
// listed counterclockwise as seen from below.
bool dt_face_is_lower(const std::vector<hull_point> &points, const hull_face &f);
// Keeps the lower faces, in their order.
void dt_keep_lower_faces(const std::vector<hull_point> &points, std::vector<hull_face> *faces);

// ---- for trying the triangulation out on its own; nothing calls these ----

// Reads whole-number pairs "x y" from `in` up to its end, in place of what
// `points` held, each lifted to (x, y, x^2 + y^2). A point farther than 1000
// from the origin is printed after a warning that its coordinates might be
// too large. Answers the number of points, or -1 (and `points` left empty)
// after saying why on standard output: a word that is no whole number, a
// number without its pair, a coordinate of DT_COORD_LIMIT or more in size, or
// more points than the import budget allows.
int dt_read_vertices(std::vector<hull_point> *points, FILE *in = stdin);
// Writes a PostScript page on standard output: the hull's vertices as small
// circles and its lower faces as closed paths, with comment lines giving the
// numbers of vertices, faces and edges. Then turns on the hull checks
// (hull_checks, which nothing else turns on) and runs the Euler check of
// the hull on standard error. A face naming no point is counted but not drawn.
void dt_print_postscript(const std::vector<hull_point> &points, const std::vector<hull_face> &faces);
// The hull's own checks and print, under the names of the triangulation.
int dt_check_euler(int V, int E, int F);
int dt_checks(const std::vector<hull_point> &points, const std::vector<hull_face> &faces);
void dt_print_point(const hull_point &p);
