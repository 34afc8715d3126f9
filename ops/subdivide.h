// Object subdivision: one step turns every polygon into quads and relaxes the
// vertices; the preview copy of an object with a subdivision level is made
// from it, and the subdivide and commit commands bake it into the geometry.
#pragma once

#include <string>
#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"

// The highest level an object can hold (the level is stored in a byte).
constexpr int SUBDIVISION_LEVEL_MAX = 255;

extern "C" {
// One subdivision step of obj as a new object outside the world tree, whose
// surfaces name the surface they stem from in their source field (passed on
// when obj is itself a preview copy); null, with a line on standard output,
// when the result would hold no surface. obj is not changed, except that the
// stored centres of its polygons other than triangles and quads are brought
// up to date.
object_t *zv_object_subdivide(object_t *obj);
// `level` steps, each over the previous result; null for a level below 1 or
// when a step gives nothing.
object_t *zv_object_subdivide_to_level(object_t *obj, int level);
// Sets obj's preview level and builds its preview copy. Answers the previous
// level; -1 when the subdivision gave nothing. A level outside 0..255 or a
// preview beyond the subdivision_max_polys setting is refused with a message
// and answers the previous level, changing nothing.
int zv_object_set_subdivision_level(object_t *obj, int level);
}

// The relaxation of a subdivision step: every vertex used by a surface moves
// to the mean of the stored centres of the surfaces using it (a surface that
// uses it twice counts twice); unused vertices stay.
void smooth_vertices_new(object_t *obj);

// How many surfaces `level` steps give obj: a quad gives 4, a triangle 3, any
// other polygon 3 per corner, lines nothing, and each further step 4 per
// surface. A level below 1 answers obj's surface count. The wide count
// saturates at LLONG_MAX, the other at INT_MAX; the text is the exact count
// while it fits 64 bits and its power of ten past that ("about 2.6e120").
long long subdivision_projected_surfaces_wide(const object_t *obj, int level);
int subdivision_projected_surfaces(const object_t *obj, int level);
std::string subdivision_projected_text(const object_t *obj, int level);

// The step by the literal methods its fast paths stand in for: each midpoint
// looked up by scanning the new object's vertex list, and the centres and
// the relaxation computed over the finished object. For comparisons.
object_t *object_subdivide_scanning(object_t *obj);

// One step applied to the selected polygon objects themselves. Undo name
// "subdivide"; undo and redo are the same exchange.
class UndoableSubdivide : public Undoable {
public:
    UndoableSubdivide() = default;
    ~UndoableSubdivide() override;
    void execute() override;
    void undo() override;
    void redo() override;
    // Until the objects take their new geometry nothing in the model has
    // changed; what was made is the record's and goes with it.
    bool rolls_back() const override { return !swapped; }

    listitem *objects = nullptr;  // object_t: the objects changed
    // object_t, one per changed object, outside the world: the geometry that
    // is not in the model.
    listitem *holders = nullptr;

protected:
    void exchange();
    void add_pair(object_t *obj, object_t *holder);
    // add_pair, freeing the result when there is no room to keep it.
    void add_result(object_t *obj, object_t *result);
    void swap_in_new_geometry();
    bool swapped = false;

private:
    listitem *objects_tail = nullptr, *holders_tail = nullptr;
};

// The preview levels of the selected polygon objects baked into their
// geometry. Undo name "commit subdivisions".
class UndoableCommitSubdivisions : public UndoableSubdivide {
public:
    UndoableCommitSubdivisions() = default;
    void execute() override;
    void undo() override;
    void redo() override;

    std::vector<int> old_levels;  // one per object, in step with the lists
};

// The preview level of one object. Undo name "change subdivision level";
// redo runs execute again.
class UndoableObjectChangeSubdivision : public Undoable {
public:
    UndoableObjectChangeSubdivision(object_t *obj, int level) : obj(obj), new_level(level) {}
    void execute() override;
    void undo() override;
    // The new preview is made whole before it replaces the old one.
    bool rolls_back() const override { return !changed; }

    object_t *obj;
    int new_level;
    bool changed = false;
    int old_level = 0;
};

// Command handlers: object_subdivision, commit_subdivisions, and
// object_set_subdivision_level <object id> <level> (an id that names no
// object in the world does nothing).
void selected_subdivide_objects();
void selected_commit_subdivisions();
void cmd_object_set_subdivision_level(int id, int level);
