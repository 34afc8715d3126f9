// The commands that change the object tree as undoable steps: `group` puts
// the selected top-level objects into a new group, `ungroup` dissolves the
// selected groups into their children.
#pragma once

#include <unordered_set>
#include <utility>
#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"

class ZVSelection;

// Handlers of the commands `group` and `ungroup`.
void group_selected_objects();
void ungroup_selected_objects();

// Record the step for the listed objects (the list stays the caller's).
void add_undoable_group(listitem *objects);
void add_undoable_ungroup(listitem *objects);

// The kids lists of some parents as a step found them, so that its undo can
// put every tree back in its order. Objects are kept with their serials: an
// object the step deleted (an emptied parent) is left out of the restored
// lists, and a list whose parent is gone is not restored.
class kept_kids {
public:
    void clear();
    // Keeps parent's kids as they are now; a parent already kept stays as
    // it was first kept.
    void keep(object_t *parent);
    // Gives every kept parent that still lives its kept kids, those that
    // still live, in their order. The objects of `homeless` that no restored
    // list holds (their parent went with the step) go to the end of the
    // world's kids, when the world's list was kept. All or nothing: out of
    // memory, it changes nothing.
    void restore(listitem *homeless = nullptr) const;

private:
    struct entry {
        object_t *parent;
        int parent_id;
        std::vector<std::pair<object_t *, int>> kids;
    };
    std::vector<entry> lists_;
    std::unordered_set<const object_t *> parents_;
};

// Moves the listed objects, in order, into a new group named "group" at the
// end of the world's kids, and selects it. Undo puts each object back where
// it was in its parent's kids (at the end of the world's when that parent
// went with the step) and selects them.
class UndoableGroup : public Undoable {
public:
    explicit UndoableGroup(listitem *objects);
    ~UndoableGroup() override;
    void execute() override;
    void undo() override;
    // Out of memory, the execution puts the trees and the selection back
    // as it found them, unless it had already deleted an emptied parent.
    bool rolls_back() const override { return true; }
    void roll_back() override;

    listitem *objects = nullptr;        // the record's own cells
    object_t *group = nullptr;          // made by the first execution
    object_t *removed_group = nullptr;  // the group while an undo holds it

private:
    kept_kids before;  // the listed objects' parents, as the execution found them
    ZVSelection *selection_before = nullptr;  // as the execution found it
    bool parents_deleted = false;             // by the execution under way
};

// Moves the children of each listed group, in order, to the end of the
// world's kids and selects them. A dissolved group without geometry of its
// own leaves the tree and stays with the record; one with geometry stays
// where it is, childless. Undo puts every tree back exactly as it was, the
// dissolved groups with their names and settings; redo dissolves the same
// groups again.
class UndoableUngroup : public Undoable {
public:
    explicit UndoableUngroup(listitem *objects);
    ~UndoableUngroup() override;
    void execute() override;
    void undo() override;
    // Out of memory, the execution puts the trees and the selection back
    // as it found them.
    bool rolls_back() const override { return true; }
    void roll_back() override;

    listitem *objects = nullptr;  // the record's own cells

private:
    kept_kids before;  // every kids list the execution changes
    std::vector<object_t *> dissolved;  // the groups whose children left, in order
    std::vector<object_t *> held;       // the dissolved groups out of the tree
    ZVSelection *selection_before = nullptr;  // as the execution found it
};
