// The generic undo records that many operations share: the whole model, the
// positions of a set of vertices, and new objects added to the world.
#pragma once

#include <functional>
#include <vector>

#include "core/selection.h"
#include "core/selection_undo.h"
#include "core/undo.h"
#include "core/vertex_positions.h"
#include "core/world_copy.h"

// The whole model before a change the caller makes directly; a barrier.
//
// Ids: the copy taken at record time has fresh serials. On undo, every
// object that is still the same live object in the world exchanges its
// contents with its copy (core/world_copy.h), so the restored model sits in
// the records, addresses and serials the scripts already know, and the later
// model goes out in the copy's records; redo exchanges them back. Objects the
// change deleted come back under their copy's serial (their old id stays
// dead); objects the change created leave with the later model and return
// with it on redo.
//
// The change itself runs in execute(). Out of memory there, roll_back()
// swaps the copy in as undo does, in room made with the copy, so that giving
// the model back allocates nothing.
class UndoableAll : public Undoable {
public:
    explicit UndoableAll(std::function<void()> change = nullptr);
    ~UndoableAll() override;
    // Copies the world and makes the room to give it back in; out of memory,
    // nothing is kept and the record can be asked again.
    void take_copy();
    void execute() override;
    void undo() override;
    void redo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    object_t *before_world = nullptr;
    object_t *after_world = nullptr;
    ZVSelection *selection = nullptr;  // the later model's, taken on undo

private:
    // Exchanges `exchanged` and makes the root that now holds the other model
    // the world; answers the root that leaves.
    object_t *swap_in(object_t *incoming);
    // Pairs each copy with its original where that is still in the world,
    // in `exchanged`, which has room for them all.
    void pair_with_the_living();
    bool lights_still_listed() const;

    std::function<void()> change;
    std::vector<object_copy_pair> copies;  // every object beside its copy
    std::vector<std::pair<object_t *, object_t *>> exchanged;  // by the last undo
    exchange_room room;
    // The selection's counts and box when the copy was taken: the copy's
    // items carry their selected bits themselves.
    ZVSelection summary_before;
};

// The positions of a set of vertices before the caller moves them.
class UndoableVertexPositions : public Undoable {
public:
    explicit UndoableVertexPositions(listitem *vertices);
    void execute() override {}
    void undo() override;
    void redo() override;

    vertex_positions before;
    vertex_positions after;  // taken on the first undo

private:
    void refresh();

    bool after_taken = false;
    // The objects of the recorded vertices, whose normals follow the positions.
    std::vector<std::pair<object_t *, int>> owners;
};

// A new object appended to the world and selected. The record owns it: out
// of memory while it joins, it leaves the world again and is freed with the
// record, the selection as it was.
class UndoableAddObjectWorld : public UndoableSelection {
public:
    explicit UndoableAddObjectWorld(object_t *obj);
    ~UndoableAddObjectWorld() override;
    void execute() override;
    void undo() override;
    void redo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    object_t *obj;
    int removed = 0;  // out of the world: freed with the record
};

// New objects appended to the world, in order, and selected. They are the
// world's once execute has run; out of memory during it, those that joined
// the world leave it again, and all are the caller's as before.
class UndoableAddObjectlistWorld : public Undoable {
public:
    explicit UndoableAddObjectlistWorld(listitem *objects);
    ~UndoableAddObjectlistWorld() override;
    void execute() override;
    void undo() override;
    void redo() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    ZVSelection *selection = nullptr;
    listitem *objects = nullptr;  // the record's own cells
    int removed = 0;
};
