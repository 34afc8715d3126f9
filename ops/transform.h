// Translation and rotation: direct moves and rotations of objects and point
// lists, what a transform of the selection moves in each select mode, and the
// undoable moves and rotations of the selection with their commands.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/list.h"
#include "core/normals.h"
#include "core/types.h"
#include "core/undo.h"
#include "core/vertex_positions.h"

// ---- direct operations: no undo, no redraw ----

// Moves the object's centre and vertices (and those of its subdivision
// preview copy); children stay.
void translate_object_only(object_t *obj, const point3_t *v);
// translate_object_only on the object and every descendant.
void translate_object(object_t *obj, const point3_t *v);
// Moves the tree so that the object's centre lands on the origin, or on p.
void translate_object_zero(object_t *obj);
void translate_object_abs(object_t *obj, const point3_t *p);
void translate_objectlist(listitem *objects, const point3_t *v);
void translate_pointlist(listitem *vertices, const point3_t *v);

// The global rotation matrix about the origin, on the object's centre and
// vertices (and, for rotate_object, on every descendant's).
void rotate_object_only(object_t *obj);
void rotate_object(object_t *obj);
// Each vertex v becomes M (v - centre) + centre, M the global rotation matrix.
void pointlist_rotate_about(listitem *vertices, const point3_t *centre);
// The same on the object's vertices and centre, then on every descendant.
void object_rotate_about(object_t *obj, const point3_t *centre);

// Moves what the select mode says is selected, below obj.
void selection_translate(object_t *obj, const point3_t *v);
// Rotates the selection about centre by the global rotation matrix, a
// selected object with its whole subtree, then recomputes the selection box.
void rotate_selected_with_global_matrix(const point3_t *centre);

// Turns v about the axis through centre by factor times the projection of
// (v - centre) on the axis times 128/180 radians.
void vertex_twist_about(vertex_t *v, float factor, const point3_t *centre, const point3_t *axis);

// ---- what a transform of the selection moves ----

// Vertex mode: the selected vertices. Surface mode: the vertices of the
// selected surfaces, each once. Object mode: each selected object, alone or
// with its subtree. Group mode: every object of each selected top-level tree.
// A listed object moves its centre and its own vertices; each item is listed
// once, in depth-first order.
struct selection_targets {
    std::vector<vertex_t *> vertices;
    std::vector<object_t *> objects;
    std::vector<surface_t *> surfaces;  // surface mode: the selected surfaces
};

enum {
    TARGETS_OWN = 0,      // object mode: a selected object's children only when selected
    TARGETS_SUBTREE = 1,  // object mode: a selected object takes its whole subtree
};

// The targets below root (normally the world) in the current select mode.
void gather_selection_targets(object_t *root, int object_rule, selection_targets *out);
// With recalc_normals on, recomputes the normals (and subdivision previews)
// of the objects whose geometry the targets hold, between two status lines.
// With plans, each object refreshed around a few vertices keeps in its plan
// the surfaces it walked for (see object_calc_normals_around): a record that
// moves the same targets back and forth passes the same plans each time.
using normals_plans = std::unordered_map<object_t *, normals_around_plan>;
void targets_calc_normals(const selection_targets &targets, normals_plans *plans = nullptr);

// Where the targets of a change are before it: the listed vertices, each
// listed object's centre and own vertices (and its subdivision preview's),
// or a whole tree. A record keeps them before its run changes anything, and
// puts them back when the run runs out of memory partway; positions are
// given back exactly, which an inverse transform would not do.
class kept_positions {
public:
    void keep(const selection_targets &targets);
    void keep_tree(object_t *obj);
    void put_back() const;
    void release();

private:
    void keep_object(object_t *obj);
    vertex_positions vertices;
    std::vector<std::pair<object_t *, point3_t>> centres;
};
// After a record's first run ran out of memory: the kept positions put back
// and let go, the targets' normals and the selection box to match.
void put_back_targets(kept_positions *kept, const selection_targets &targets);

// ---- undoable operations on the selection ----

// Command move (through move_selection, with the vector of its three floats)
// and the end of a move drag; records "move selection". The commands'
// numbers that are not finite are refused (ops/command_numbers.h).
void selected_translate(const point3_t *v);
void move_selection(point3_t *v);
void cmd_move(float x, float y, float z);
// About centre in the view's plane (0, 1 or 2; others are refused), as a
// rotate drag in that view turns; records "rotate selected".
void rotate_selected(float degrees, int view, const point3_t *centre);
// Command rotate_axis_angle: axis 0 x, 1 y, 2 z (truncated; others are
// refused), about the selection centre.
void selection_rotate_axis_angle(float axis, float degrees);
// Commands rotate and rotate_about: Euler angles in degrees about the
// selection centre or about (x, y, z).
void rotate_selection_f(float rx, float ry, float rz);
void rotate_selection_about_f(float rx, float ry, float rz, float x, float y, float z);
// Command object_snap_together_by_vertices: with two vertices of different
// objects selected, moves the first one's object tree so that the first
// vertex lands on the second.
void allign_objects_using_2_vert();

// ---- undo records ----

// Each record takes its targets from the selection when it first executes
// and moves those same items on undo and redo (by the inverse transform).
// Out of memory while it first runs, it puts back the positions it kept.

class UndoableTranslateSelection : public Undoable {
public:
    explicit UndoableTranslateSelection(const point3_t &delta) : delta(delta) {}
    void execute() override;
    void undo() override;
    void redo() override;

    bool rolls_back() const override { return true; }
    void roll_back() override;

    point3_t delta;
    selection_targets targets;

private:
    void move_by(const point3_t &d, const char *message);
    bool captured = false;
    kept_positions kept;
    // The move, its undo and redo change positions alone, and the history
    // runs them only on the model as the move left it (or as it found it):
    // the surfaces around the targets stay the same ones.
    normals_plans plans;
};

class UndoableTranslateObject : public Undoable {
public:
    UndoableTranslateObject(const point3_t &delta, object_t *obj) : delta(delta), object(obj) {}
    void execute() override;
    void undo() override;

    bool rolls_back() const override { return true; }
    void roll_back() override;

    point3_t delta;
    object_t *object;  // not owned

private:
    void move_by(const point3_t &d);
    kept_positions kept;
};

class UndoableRotateSelected : public Undoable {
public:
    UndoableRotateSelected(float angle, int view, const point3_t &centre)
        : angle(angle), view(view), centre(centre)
    {
    }
    void execute() override;
    void undo() override;

    bool rolls_back() const override { return true; }
    void roll_back() override;

    float angle;  // radians
    int view;     // 0, 1 or 2
    point3_t centre;
    selection_targets targets;

private:
    bool captured = false;
    kept_positions kept;
};

class UndoableRotateSelected3f : public Undoable {
public:
    // Loads the global matrix with the rotation.
    UndoableRotateSelected3f(float rx, float ry, float rz, const point3_t &centre);
    void execute() override;
    void undo() override;
    void redo() override;

    bool rolls_back() const override { return true; }
    void roll_back() override;

    float rx, ry, rz;  // radians
    point3_t centre;
    selection_targets targets;

private:
    bool captured = false;
    kept_positions kept;
};
