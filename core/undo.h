// The undo framework: every editing command is a record that knows how to
// execute, undo and redo one change; add_undoable runs it and keeps it on the
// undo list, and the undo and redo commands move records between the lists.
#pragma once

#include <functional>

#include "core/list.h"
#include "core/types.h"

// The base of every undo record. Records are made with new and destroyed
// through the virtual destructor; the lists own them.
class Undoable {
public:
    Undoable();
    virtual ~Undoable();
    Undoable(const Undoable &) = delete;
    Undoable &operator=(const Undoable &) = delete;

    virtual void execute();
    virtual void undo();
    virtual void redo();  // runs execute() again unless a record knows better
    virtual void repeat();
    // True for a record whose execute() can be taken back when it runs out
    // of memory partway: it changes the model only by adding vertices and
    // surfaces to objects and taking them out (never freeing them), which
    // the framework puts back as they were, and by what roll_back() gives
    // back; a record that says false ends the history instead.
    virtual bool rolls_back() const { return false; }
    // After the framework has put the objects' lists back: gives back the
    // rest of what execute() changed. It may run out of memory itself, and
    // the history then goes. The record is destroyed afterwards and frees
    // what its execute() made.
    virtual void roll_back() {}
    // True for a record that changes nothing but the selection: the views
    // then keep what they hold of the geometry.
    virtual bool changes_selection_only() const { return false; }

    int is_repeatable() const { return repeatable; }
    int is_redoable() const { return redoable; }
    // 0 makes the record a barrier: recording it clears all older undos, and
    // undoing it clears whatever is left on the undo list.
    int allows_further_undos() const { return further_undos; }
    void set_name(const char *s);
    const char *get_name() const { return name; }
    // Marks the change as impossible: a record aborted in its constructor is
    // never executed, one aborted in execute() is not recorded.
    void abort() { aborted = 1; }
    int was_aborted() const { return aborted; }
    // Long operations poll this and undo their partial work when it answers 1.
    int user_break();

protected:
    int repeatable = 0;
    int redoable = 1;
    int further_undos = 1;
    char *name = nullptr;  // myalloc
    int aborted = 0;
};

// The number of records on the undo list; linked read-only to the scripts.
extern int undo_count;

// Executes and records u under `name` (see undo.cpp for the order of steps).
// The caller never touches u afterwards.
void add_undoable(const char *name, Undoable *u);

// Handlers of the commands `undo` and `redo`.
void UNDO();
void REDO();

// Destroy every record of the undo list (the redo list), empty it and send
// the empty label; always, whatever undo_levels2 says.
void clear_all_undos();
void clear_all_redos();

// Empties both lists when either holds a record: for a change that is made
// without a record (with undo off, for one).
void forget_history();

// The head of the undo list (the record `undo` would take), or null.
Undoable *current_undo_record();
// The lists themselves, most recent first; they stay the framework's.
listitem *undo_records();
listitem *redo_records();

// ---- record-before helpers: the caller changes the model afterwards ----

// The whole model, kept as a faithful copy; a barrier. `change` runs as the
// record executes. Out of memory partway, the model is given back as the
// copy holds it and the failure goes on to the command, the record dropped.
// The copy is first taken with the history still held; when that runs out,
// the history goes and the copy is taken again; when that runs out too, the
// command fails with the model untouched. So a failure leaves the history as
// it was, or empty when the copy needed its memory; never a part of a change.
void add_undoable_all(const char *name, const std::function<void()> &change);
// The same for a caller that changes the model after the call, itself.
void add_undoable_all(const char *name);
// The positions of the listed vertices.
void add_undoable_vertex_positions(const char *name, listitem *vertices);
// A new object (a new list of objects) added to the world as one step. The
// object is the record's from the call on: out of memory, it is freed.
void add_undoable_world_add_object(const char *name, object_t *obj);
void add_undoable_world_add_objectlist(const char *name, listitem *objects);

// Debug: "  %p %s" per record.
void print_undolist(listitem *list);
