// Deleting the selection as an undo step: each top-level tree that holds a
// part of the selection is replaced by a copy of what stays, or a selected
// group leaves the world whole.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/selection.h"
#include "core/types.h"
#include "core/undo.h"

// While applied the record owns the replaced objects and the deleted groups;
// while undone it owns the remaining copies. A copy takes its original's
// place among the world's children, and undo puts each original back where
// it was. The world's cells of the originals that left without a copy are
// kept for their return, so neither step allocates a cell; execute makes
// everything it needs before it takes anything out, and gives the model
// back when what follows runs out of memory.
class UndoableDelete : public Undoable {
public:
    UndoableDelete() = default;
    ~UndoableDelete() override;
    void execute() override;
    void undo() override;
    void redo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    listitem *deleted_groups = nullptr;    // object_t (group mode)
    listitem *remaining_copies = nullptr;  // object_t, the copies that stayed
    listitem *replaced_objects = nullptr;  // object_t, the originals taken out
    ZVSelection *selection = nullptr;      // taken by execute
    int applied = 0;

private:
    // Each original beside its copy (null when nothing of it stayed) and its
    // place among the world's children at execute.
    struct replacement {
        object_t *original;
        object_t *copy;
        int place;
    };
    std::vector<replacement> replacements;
    int mode = 0;  // the select mode at execute
    listitem *spare_cells = nullptr;  // the world's, while the record is applied

    void take_out();
    void put_back();
    void finish();
};

// Deletes the selection undoably (recorded as "delete" whatever the name,
// which the closing message shows); 0, with a message, when nothing is
// selected.
int delete_selection_with_undo(const char *name);
// Command delete.
void delete_all_selected();
