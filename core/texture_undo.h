// The undo record of texture-coordinate changes: the mapping commands and the
// texture-coordinate editor record the corners' coordinates before they
// change them, and the record takes the changed ones at its first undo.
#pragma once

#include "core/list.h"
#include "core/undo.h"

class UndoableChangeTextureCoords : public Undoable {
public:
    // The corners of every surface of `surfaces`, then each corner of
    // `corners` (svertex_t); either list may be null. The lists are copied.
    UndoableChangeTextureCoords(listitem *surfaces, listitem *corners);
    ~UndoableChangeTextureCoords() override;
    void execute() override;
    void undo() override;
    void redo() override;

protected:
    listitem *old_coords = nullptr;  // svertex_t records: vertex = the corner, u and v
    listitem *surfaces = nullptr;
    listitem *corners = nullptr;
    listitem *new_coords = nullptr;  // taken at the first undo

    listitem *take_coords() const;
};

// Records the coordinates of the corners for undo under `name`; the caller
// changes them afterwards.
void add_undo_texture_coords(const char *name, listitem *surfaces, listitem *corners);
