// The undo records of selection changes: UndoableSelection, the base of every
// record that puts the selection back on undo, and the select-by-material
// record.
#pragma once

#include "core/selection.h"
#include "core/undo.h"

// execute snapshots the selection; undo snapshots it again and puts back the
// first; redo puts back the second.
class UndoableSelection : public Undoable {
public:
    UndoableSelection() = default;
    // A record whose selection before is this snapshot, already taken (it
    // owns it): execute takes no snapshot of its own.
    explicit UndoableSelection(ZVSelection *taken) : selection_before(taken), taken(taken != nullptr) {}
    ~UndoableSelection() override;
    void execute() override;
    void undo() override;
    void redo() override;
    // Records built on this one change more than the selection, unless they
    // say otherwise.
    bool changes_selection_only() const override;

    ZVSelection *selection_before = nullptr;
    ZVSelection *selection_after = nullptr;

private:
    bool taken = false;  // selection_before was handed in and is not yet used
};

// Replaces the selection by the visible unlocked surfaces of one material
// (or what they stand for in the select mode); aborts when there are none.
class UndoableSelectSurfacesByMaterial : public UndoableSelection {
public:
    explicit UndoableSelectSurfacesByMaterial(int material) : material(material) {}
    void execute() override;
    bool changes_selection_only() const override { return true; }

    int material;
};
