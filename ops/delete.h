// Deleting the selection as an undo step: in surface mode the selected
// surfaces and the vertices only they used leave their objects in place;
// otherwise each top-level tree that holds a part of the selection is
// replaced by a copy of what stays, or a selected group leaves the world
// whole.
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
//
// A surface delete changes its trees in place: the record keeps the cells of
// the surfaces, vertices and emptied objects it took out, with their places
// in their lists, and links them back on undo, so that an edit of a few
// surfaces of a big object neither copies it nor takes fresh memory for it.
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
    // Cells taken out of one list, chained through their next fields in list
    // order, and their places in the list as it was.
    struct taken_cells {
        listitem *chain = nullptr;
        std::vector<int> places;
    };
    // What a surface delete takes out of one object of a tree.
    struct taken_part {
        object_t *obj;
        taken_cells surfaces, vertices, kids;
    };
    std::vector<taken_part> parts;
    // The subdivision previews of the changed trees' objects: the one not in
    // the model is kept here.
    struct preview_swap {
        object_t *obj;
        object_t *kept;
    };
    std::vector<preview_swap> previews;
    // The trees changed in place that stay in the world, and (when normals
    // were recalculated) their face and corner normals as they were.
    std::vector<object_t *> changed_trees;
    std::vector<point3_t> normals_before;
    bool normals_recalculated = false;
    int mode = 0;  // the select mode at execute
    listitem *spare_cells = nullptr;  // the world's, while the record is applied

    void take_out();
    void put_back();
    bool plan_part(object_t *obj);
    void take_parts();
    void put_parts();
    void swap_previews();
    void recalc_changed_normals(bool with_previews);
    void restore_normals();
    void finish();
};

// Deletes the selection undoably (recorded as "delete" whatever the name,
// which the closing message shows); 0, with a message, when nothing is
// selected.
int delete_selection_with_undo(const char *name);
// Command delete.
void delete_all_selected();
