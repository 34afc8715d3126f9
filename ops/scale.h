// Scaling, move-to, recentring and mirroring of objects and the selection,
// with their undo records and commands.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"
#include "core/vertex_positions.h"
#include "ops/transform.h"

// ---- direct operations: no undo ----

// Multiplies the object's centre, scale factors and vertices componentwise
// by the factors (about the origin), then every descendant's.
void object_scale(object_t *obj, float sx, float sy, float sz);
void scale_object_point(object_t *obj, const point3_t *factors);
// The object's centre and vertices become (p - from) * factors + to;
// children stay.
void object_scale_about(object_t *obj, const point3_t *from, const point3_t *factors, const point3_t *to);
// The same map on what the select mode says is selected, below obj.
void selection_scale(object_t *obj, const point3_t *from, const point3_t *factors, const point3_t *to);

// ---- undoable operations on the selection ----

// Command scale: factors about the selection centre. These commands refuse
// numbers that are not finite (ops/command_numbers.h).
void selected_scale(float sx, float sy, float sz);
// Command size_to (through selection_size_to_f): the selection's extents
// become the target's, about its centre; an axis without extent, or with a
// negative target, keeps its size.
void selection_size_to(const point3_t *target);
void selection_size_to_f(float x, float y, float z);
// The end of a resize drag: the selection goes from the old box onto the new.
void selected_scale_to_bound(const point3_t *old_max, const point3_t *old_min, const point3_t *new_max,
                             const point3_t *new_min);
// Command move_to: moves the selection so that its centre lands on (x, y, z).
void selection_move_to_f(float x, float y, float z);
// Commands object_recentre and object_mincentre: the selected objects'
// centres (and their descendants') become the centre, or the minimum corner,
// of their geometry; no vertex moves.
void selected_recentre();
void selected_mincentre();
// Records the centres of the listed objects before the caller changes them.
void add_undoable_object_centres(const char *name, listitem *objects);
// Command mirror: the selection mirrored about its centre across axis 0 x,
// 1 y or 2 z; other axes are refused.
void selected_mirror(int axis);

// ---- undo records ----

// Maps the targets by (p - from) * factors + to; undo maps them back with
// the reciprocal factors, so no factor may be 0 or lack a finite reciprocal.
class UndoableScale : public Undoable {
public:
    UndoableScale(const point3_t &from, const point3_t &factors, const point3_t &to)
        : from(from), factors(factors), to(to)
    {
    }
    void execute() override;
    void undo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    point3_t from, factors, to;
    selection_targets targets;

private:
    bool captured = false;
    kept_positions kept;
};

// The same map for factors that cannot be undone by arithmetic (0, or
// without a finite reciprocal): the positions and centres it changes are kept
// and put back exactly.
class UndoableScaleExact : public Undoable {
public:
    UndoableScaleExact(const point3_t &from, const point3_t &factors, const point3_t &to)
        : from(from), factors(factors), to(to)
    {
    }
    void execute() override;
    void undo() override;
    void redo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override { undo(); }

    point3_t from, factors, to;
    selection_targets targets;

private:
    void apply();
    void refresh();
    vertex_positions before;
    std::vector<point3_t> centres_before;  // of targets.objects, in order
    bool captured = false;
};

// Centres of a set of objects; the caller changes them after recording.
class UndoableChangeObjectCentre : public Undoable {
public:
    explicit UndoableChangeObjectCentre(listitem *objects);
    void execute() override;
    void undo() override;
    void redo() override;

    std::vector<object_t *> objects;  // not owned
    std::vector<point3_t> old_centres;
    std::vector<point3_t> new_centres;  // taken by undo
};

// Mirrors the targets about the selection centre taken when first executed;
// a second mirror undoes it.
class UndoableMirror : public Undoable {
public:
    explicit UndoableMirror(int axis) : axis(axis) {}
    void execute() override;
    void undo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    int axis;  // 0 x, 1 y, 2 z
    point3_t centre = {0.0f, 0.0f, 0.0f};
    selection_targets targets;

private:
    bool captured = false;
    kept_positions kept;
};
