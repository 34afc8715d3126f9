// Normal refresh after geometry changes: surface normals, corner normals by
// crease angle, and the subdivision preview copies.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/list.h"
#include "core/types.h"

// Face normals of every surface of obj and its descendants.
void object_calc_surface_normals(object_t *obj);
// Corner normals of obj and its descendants, each object by its own crease
// angle: 0 gives every corner its face normal, 180 the mean of all faces at
// the vertex; in between a corner blends in the neighbouring faces that meet
// its own at less than the crease angle. Uses the vertices' index fields.
void object_calc_vertex_normals(object_t *obj);
// After only `moved` changed place, obj's normals as object_calc_normals_only
// would leave them, provided they were up to date before: the face normals
// of the surfaces with a moved corner, and the corner normals at every
// vertex of those. Vertices of other objects in `moved` and obj's children
// are left alone; no preview refresh. Uses the vertices' mark bits and
// index fields.
//
// With a plan, the surfaces the refresh walked obj for are kept in it, and a
// later refresh with the same plan takes them from it without a walk: for a
// record that moves the same vertices back and forth while the surfaces of
// obj and their corners stay as they were (the undo and redo of a move).
struct normals_around_plan {
    bool known = false;
    std::vector<surface_t *> bent;    // with a moved corner, in list order
    std::vector<surface_t *> around;  // with a corner at a vertex of those
};
void object_calc_normals_around(object_t *obj, const std::vector<vertex_t *> &moved,
                                normals_around_plan *plan = nullptr);
// After surfaces of obj came, went or got other corners, and no vertex moved:
// obj's normals as object_calc_normals_only would leave them, provided they
// were up to date before. `reshaped` are the surfaces of obj that came or got
// other corners (their face normals and, at crease 0, their corners); `at`
// holds every vertex of obj at a corner of a surface that came, went or
// changed corners (the corner normals there). Other surfaces keep their face
// normals, since no vertex moved, and other vertices their corner normals,
// since the surfaces around them are as they were. Uses the vertices' mark
// bits and index fields.
void object_calc_normals_at(object_t *obj, const std::vector<surface_t *> &reshaped,
                            const std::vector<vertex_t *> &at);
// Vertices gathered object by object for object_calc_normals_around. An
// object touched at a quarter of its vertices or more is to be refreshed
// whole instead: its vertices are no longer kept.
class touched_objects {
  public:
    // v, in its owner (none: left out).
    void add(vertex_t *v);
    // The vertices of the corners, in `owner` (none: left out); the owner
    // counts as touched even without corners.
    void add_corners(object_t *owner, const listitem *corners);
    // The objects in the order they were first touched.
    const std::vector<object_t *> &objects() const { return order_; }
    // obj's vertices; null where obj is to be refreshed whole.
    const std::vector<vertex_t *> *few(object_t *obj) const;

  private:
    struct entry {
        std::vector<vertex_t *> few;
        bool whole = false;
    };
    entry *of(object_t *owner);
    void take(object_t *owner, entry *e, vertex_t *v);
    std::unordered_map<object_t *, entry> by_object_;
    std::vector<object_t *> order_;
};
// Surface normals, then corner normals, of the tree; no preview refresh.
void object_calc_normals_only(object_t *obj);
// The same, then the subdivision previews of the tree are rebuilt, whatever
// the recalc_normals setting.
void object_calc_normals_force(object_t *obj);
// object_calc_normals_force, only when the recalc_normals setting is on.
void object_calc_normals(object_t *obj);
void objectlist_calc_normals(listitem *list);
// object_calc_normals on every part-selected object.
void selected_calc_normals_force();
// With recalc_normals on: selected_calc_normals_force between two status
// messages; otherwise nothing.
void selected_calc_normals();

void selected_refresh_subdivisions();
void selected_refresh_subdivision_material();

// One subdivision step of obj: a new object outside the world, or null. The
// step belongs to the modelling operations, which the program registers at
// start-up; until one is registered a preview refresh only drops previews.
using subdivision_step_fn = object_t *(*)(object_t *obj);
void set_subdivision_step(subdivision_step_fn step);

extern "C" {
// Rebuilds the preview copy of obj and its descendants from their
// subdivision levels (level 0 removes a copy).
void zv_object_refresh_subdivision(object_t *obj);
void zv_objectlist_refresh_subdivisions(listitem *list);
// The copy's surfaces take the material, shaded and two-sided bits of the
// surfaces they stem from.
void zv_object_refresh_subdivision_material(object_t *obj);
}
