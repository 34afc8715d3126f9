// Hiding (not drawn, not pickable) and locking (drawn, not selectable) whole
// object trees, as undoable commands.
#pragma once

#include "core/list.h"
#include "core/selection.h"
#include "core/types.h"
#include "core/undo.h"

// Handlers of hide_selected, hide_unselected, unhide, lock_selected,
// lock_unselected and unlock.
void hide_selected();
void hide_unselected();
void show_all();
void lock_selected();
void lock_unselected();
void unlock_all();

// New lists; the caller frees the cells. Group mode: top-level objects only.
// Other modes: the visible, unlocked objects with vertices that hold nothing
// of the selection (none in mode 4), built at the head.
listitem *get_unselected_objects();
// Objects that are hidden (locked), in tree order.
listitem *get_hidden_objects();
listitem *get_locked_objects();

// Sets a flag on the listed objects' trees and puts the selection back on
// undo. Hide and lock differ only in the flag and the message.
class UndoableObjectFlag : public Undoable {
public:
    ~UndoableObjectFlag() override;
    void execute() override;
    void undo() override;

    listitem *objects = nullptr;  // the record's own cells
    ZVSelection *selection_before = nullptr;
    int clears_selection = 0;

protected:
    UndoableObjectFlag(listitem *objects, int clears_selection, void (*set_flag)(object_t *, int),
                       const char *message);

private:
    void (*set_flag)(object_t *, int);
    const char *message;  // with the count
};

class UndoableHide : public UndoableObjectFlag {
public:
    UndoableHide(listitem *objects, int clears_selection);
};

class UndoableLock : public UndoableObjectFlag {
public:
    UndoableLock(listitem *objects, int clears_selection);
};

// Shows (unlocks) every object; undo hides (locks) again the objects that
// were hidden (locked) before.
class UndoableFlagAll : public Undoable {
public:
    ~UndoableFlagAll() override;
    void execute() override;
    void undo() override;

    listitem *objects = nullptr;  // those that had the flag; the record's own cells

protected:
    UndoableFlagAll(listitem *objects, void (*set_flag)(object_t *, int), int *model_flag,
                    const char *message);

private:
    void (*set_flag)(object_t *, int);
    int *model_flag;  // objects_are_hidden or objects_are_locked
    const char *message;
};

class UndoableShowAll : public UndoableFlagAll {
public:
    UndoableShowAll();
};

class UndoableUnlockAll : public UndoableFlagAll {
public:
    UndoableUnlockAll();
};
