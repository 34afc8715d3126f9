// An import's step in the history: the record that adds its objects to the
// world, together with the palette entries its reader appended, which leave
// the palette while the import is undone.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"

class UndoableImport : public Undoable {
public:
    // `add` adds `objects` (the import's top objects) to the world and is
    // run by this record, which owns it; the palette's entries from `mark`
    // on are the import's.
    UndoableImport(Undoable *add, listitem *objects, int mark);
    ~UndoableImport() override;
    void execute() override;
    void undo() override;
    void redo() override;

private:
    Undoable *add;
    std::vector<object_t *> objects;
    int first;      // the import's first entry
    int count = 0;  // its entries
    std::vector<material_t *> held;  // its entries while it is undone
};

// Records and runs an import's step (add_undoable under `name`).
void add_undoable_import(const char *name, Undoable *add, listitem *objects, int mark);
