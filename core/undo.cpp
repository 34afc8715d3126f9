// The undo framework: the base record, the undo and redo lists with their
// limit and labels, and the undo and redo commands.
#include "core/undo.h"

#include <cstdio>
#include <new>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"

int undo_count = 0;

namespace {

listitem *undo_list = nullptr;  // most recent first; owns its records
listitem *redo_list = nullptr;  // most recently undone first; owns its records
Undoable *current_undo = nullptr;

Undoable *head_of(listitem *list) { return list ? static_cast<Undoable *>(list->data) : nullptr; }

const char *label_of(Undoable *u) { return u && u->get_name() ? u->get_name() : ""; }

void update_labels()
{
    current_undo = head_of(undo_list);
    set_undo_string(label_of(current_undo));
    set_redo_string(label_of(head_of(redo_list)));
}

// Undo is off when the limit is 0; a negative limit can keep nothing either.
bool undo_is_off() { return prefs.undo_levels2 <= 0; }

Undoable *pop_head(listitem **list)
{
    listitem *cell = *list;
    if (!cell)
        return nullptr;
    Undoable *u = static_cast<Undoable *>(cell->data);
    *list = cell->next;
    myfree(cell);
    return u;
}

// Takes the last record off the undo list.
Undoable *pop_oldest()
{
    if (!undo_list)
        return nullptr;
    listitem **link = &undo_list;
    while ((*link)->next)
        link = &(*link)->next;
    Undoable *u = static_cast<Undoable *>((*link)->data);
    myfree(*link);
    *link = nullptr;
    return u;
}

// Clearing is how memory is had back when none is left, and must not fail
// for want of it: the scripts are told of the emptied list when there is
// memory to tell them, and keep the old label otherwise.
void tell_emptied(void (*tell)(const char *))
{
    try {
        tell("");
    } catch (const std::bad_alloc &) {
    }
}

// Moves the head cell of one list onto the head of another: nothing is
// allocated, so a record once undone or redone is always where it belongs.
void move_head(listitem **from, listitem **to)
{
    listitem *cell = *from;
    *from = cell->next;
    cell->next = *to;
    *to = cell;
}

// Runs one step of a record (execute, undo, redo). A step that runs out of
// memory leaves the model part changed, which the records no longer lead
// back from: the history goes, and the record with it, taken off `list`
// (when it is there) but not destroyed, since the model may now hold
// what it held.
void run_step(Undoable *u, void (Undoable::*step)(), listitem **list)
{
    try {
        (u->*step)();
    } catch (...) {
        if (list && *list && (*list)->data == u)
            pop_head(list);
        model_geometry_changing();
        clear_all_undos();
        clear_all_redos();
        throw;
    }
}

// Runs a record's execute(). Out of memory partway, the record gives the
// model back as it was, the order of its lists included, and the history
// stands; the record is destroyed and the failure goes on to the command.
// A record that cannot give it back (or runs out again doing so) ends the
// history as run_step does.
void execute_or_roll_back(Undoable *u)
{
    list_order_keeper order;
    try {
        u->execute();
        return;
    } catch (const std::bad_alloc &) {
        bool restored = false;
        if (u->rolls_back()) {
            try {
                restored = order.restore();
                if (restored)
                    u->roll_back();
            } catch (...) {
                restored = false;
            }
        }
        model_geometry_changing();
        if (!restored) {
            clear_all_undos();
            clear_all_redos();
            throw;
        }
        delete u;
        update_labels();
        throw;
    } catch (...) {
        model_geometry_changing();
        clear_all_undos();
        clear_all_redos();
        throw;
    }
}

// What running (undoing, redoing) a record may change, told before and after:
// a record-before helper's caller changes the model after the record.
void note_change(const Undoable *u)
{
    if (u->changes_selection_only())
        model_selection_changed();
    else
        model_geometry_changing();
}

}  // namespace

// A change made with undo off is not recorded, so the older records no
// longer lead back to states the model was in: they go.
void forget_history()
{
    model_geometry_changing();
    if (!undo_list && !redo_list)
        return;
    clear_all_undos();
    clear_all_redos();
}

// ---- the base record ----

Undoable::Undoable() = default;

Undoable::~Undoable()
{
    if (name)
        myfree(name);
}

void Undoable::execute() { printf("NO EXECUTE DEFINED FOR UNDOABLE\n"); }

void Undoable::undo() { printf("NO UNDO DEFINED FOR UNDOABLE\n"); }

void Undoable::redo() { execute(); }

void Undoable::repeat()
{
    if (repeatable)
        execute();
    else
        printf("repeat called on no redoable Undoable\n");
}

void Undoable::set_name(const char *s) { string_set_value(&name, s); }

int Undoable::user_break() { return check_escape_pressed(); }

// ---- the lists ----

Undoable *current_undo_record() { return current_undo; }

listitem *undo_records() { return undo_list; }

listitem *redo_records() { return redo_list; }

void clear_all_undos()
{
    while (Undoable *u = pop_head(&undo_list)) {
        debugf("FREE UNDO %s\n", label_of(u));
        delete u;
        debugf("finished freeing undo\n");
    }
    current_undo = nullptr;
    undo_count = 0;
    tell_emptied(set_undo_string);
}

void clear_all_redos()
{
    while (Undoable *u = pop_head(&redo_list)) {
        debugf("FREE UNDO %s\n", label_of(u));
        delete u;
        debugf("finished freeing undo\n");
    }
    tell_emptied(set_redo_string);
}

void add_undoable(const char *name, Undoable *u)
{
    debugf("ADD UNDO %s\n", name ? name : "");
    if (!u)
        return;
    if (u->was_aborted()) {
        debugf("undo was aborted in constructor\n");
        delete u;
        display_status();
        return;
    }
    // The record's cell is had before the model changes: once it has
    // changed, keeping the record cannot fail.
    listitem *cell = nullptr;
    try {
        u->set_name(name);
        if (!undo_is_off())
            list_add_item_head(&cell, u);
    } catch (...) {
        delete u;
        throw;
    }
    note_change(u);
    if (undo_is_off()) {
        execute_or_roll_back(u);
        bool changed = !u->was_aborted();
        delete u;
        if (changed)
            forget_history();
        return;
    }
    try {
        execute_or_roll_back(u);
    } catch (...) {
        list_free(&cell);
        throw;
    }
    note_change(u);
    if (u->was_aborted()) {
        debugf("undo was aborted in execution\n");
        list_free(&cell);
        delete u;
        display_status();
        return;
    }
    if (!u->allows_further_undos())
        clear_all_undos();
    clear_all_redos();
    move_head(&cell, &undo_list);
    undo_count++;
    // A limit lowered since the last record is honoured at once.
    while (undo_count > prefs.undo_levels2) {
        Undoable *oldest = pop_oldest();
        if (!oldest)
            break;
        debugf("DROPPING UNDO %s\n", label_of(oldest));
        delete oldest;
        undo_count--;
    }
    update_labels();
}

void UNDO()
{
    if (undo_is_off())
        return;
    Undoable *r = current_undo;
    if (!r) {
        display_message("nothing to undo.");
        return;
    }
    display_message("undoing %s...", label_of(r));
    debugf("UNDOING %s\n", label_of(r));
    note_change(r);
    run_step(r, &Undoable::undo, &undo_list);
    note_change(r);
    display_message("undo %s done", label_of(r));
    move_head(&undo_list, &redo_list);
    undo_count--;
    update_labels();
    if (!r->allows_further_undos())
        clear_all_undos();
    display_status();
}

void REDO()
{
    if (undo_is_off())
        return;
    Undoable *r = head_of(redo_list);
    if (!r) {
        display_message("nothing to redo.");
        return;
    }
    display_message("redoing %s...", label_of(r));
    debugf("calling redo on undoable %s\n", label_of(r));
    note_change(r);
    run_step(r, &Undoable::redo, &redo_list);
    note_change(r);
    display_message("redo %s done", label_of(r));
    move_head(&redo_list, &undo_list);
    undo_count++;
    update_labels();
    display_status();
}

void print_undolist(listitem *list)
{
    for (listitem *p = list; p; p = p->next) {
        Undoable *u = static_cast<Undoable *>(p->data);
        printf("  %p %s\n", static_cast<void *>(u), label_of(u));
    }
}
