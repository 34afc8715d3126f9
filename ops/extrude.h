// Extrusion: copies of the whole selected surfaces moved along a vector and
// joined to them by walls; and the sweep of the current object along a
// remembered path line, with the linking helpers the revolve also uses.
#pragma once

#include <cstddef>

#include "core/list.h"
#include "core/types.h"
#include "ops/modify_geometry.h"

class vertex_map;

// Undo name "extrude".
class UndoableExtrude : public UndoableModifyGeometry {
public:
    explicit UndoableExtrude(const point3_t &vector) : vector(vector) {}
    ~UndoableExtrude() override = default;
    void execute() override;

    point3_t vector;
};

// How many vertices of the objects the last extrusion looked up new points
// among: those already at a point of a wall row or a cap, not the whole
// objects.
extern size_t extrude_vertices_indexed;

// Handler of extrude_dist: the whole selected surfaces extruded by (x, y, z);
// a vector that is not finite is refused.
void selected_extrude_dist(float x, float y, float z);
// The same with the vector to - from (the extrude mouse tool).
void extrude_selected(const point3_t *from, const point3_t *to);

// Walls of every edge of the list that no other surface of the list shares
// (consecutive corners; a line has no closing edge), `segments` rows each;
// each owner joins *objects once. Answers the number of edges walled.
int extrude_surfacelist_sides(listitem *surfaces, const point3_t *vector, int segments,
                              listitem **objects, listitem **added_surfaces,
                              listitem **added_vertices);
// The wall strip of one edge a-b of s in obj. A point of a row reuses a
// vertex of obj exactly there (looked up in `map` when given), else a new
// vertex goes to the head of obj's list and to *added_vertices.
void extrude_edge_wall(object_t *obj, surface_t *s, svertex_t *a, svertex_t *b,
                       const point3_t *vector, int segments, listitem **added_surfaces,
                       listitem **added_vertices, vertex_map *map = nullptr);
// Moved copies of the surfaces at the head of their owners' lists (flip:
// corners reversed); answers the copies, newest first.
listitem *extrude_cap_end(listitem *surfaces, const point3_t *vector, int flip,
                          listitem **added_vertices);

// ---- extrusion along a path ----

// The line object the sweep follows; not owned, checked before each use.
extern object_t *extrude_path_object;

// The sweep of one object along a path line, one geometry-edit step. Undo
// name "extrude along path".
class UndoableExtrudePath : public UndoableModifyGeometry {
public:
    UndoableExtrudePath(object_t *obj, surface_t *path) : obj(obj), path(path) {}
    void execute() override;

    object_t *obj;
    surface_t *path;
};

// Handlers of define_extrude_path and extrude_along_path; 1 on success.
extern "C" {
int zv_define_path_object();
int zv_extrude_along_path();
}
// The path object's single line surface, or null when the path is not (or
// no longer) usable.
surface_t *extrude_path_surface();
// Sweeps obj along the path's corners into the record's lists: rings of
// copied vertices at each later corner and link surfaces between them.
// Answers 0 (changing nothing) when the path has fewer than two corners.
int extrude_object_along_surface(object_t *obj, surface_t *path, listitem **added_vertices,
                                 listitem **added_surfaces);

// New vertices (in no object) copying the whole records of the list, each
// moved by -offset, in list order.
listitem *copy_pointlist(listitem *vertices, const point3_t *offset);
// Copies of the surfaces over the new vertex list: corner k of a copy uses
// the new vertex at the position of the source corner's vertex in the old
// list; texture coordinates 0; result in reverse order.
listitem *copy_surfacelist(listitem *surfaces, listitem *vertices, listitem *new_vertices);
// The walls joining a ring of surfaces over the old vertices to the same
// ring over the new vertices: a quad per edge, a triangle where a point
// keeps its position. Result newest first; the surfaces are in no object.
listitem *create_link_surfaces(listitem *surfaces, listitem *vertices, listitem *new_vertices);
// 1 when every vertex of the list is in the first vertex's owner (or the
// list is empty).
int vertices_owned_by_same_object(listitem *vertices);
