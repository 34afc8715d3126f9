// The commands that change the object tree as undoable steps: `group` puts
// the selected top-level objects into a new group, `ungroup` dissolves the
// selected groups into their children.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"

// Handlers of the commands `group` and `ungroup`.
void group_selected_objects();
void ungroup_selected_objects();

// Record the step for the listed objects (the list stays the caller's).
void add_undoable_group(listitem *objects);
void add_undoable_ungroup(listitem *objects);

// Moves the listed objects, in order, into a new group named "group" at the
// end of the world's kids, and selects it.
class UndoableGroup : public Undoable {
public:
    explicit UndoableGroup(listitem *objects);
    ~UndoableGroup() override;
    void execute() override;
    void undo() override;

    listitem *objects = nullptr;        // the record's own cells
    object_t *group = nullptr;          // made by the first execution
    object_t *removed_group = nullptr;  // the group while an undo holds it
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

    listitem *objects = nullptr;  // the record's own cells

private:
    // A parent's kids as they were before the execution.
    struct saved_kids {
        object_t *parent;
        std::vector<object_t *> kids;
    };
    std::vector<saved_kids> saved;
    std::vector<object_t *> dissolved;  // the groups whose children left, in order
    std::vector<object_t *> held;       // the dissolved groups out of the tree
};
