// The undo records of selection changes and the one selection command that
// is its own record, select by material.
#include "core/selection_undo.h"

#include <typeinfo>

#include "core/hooks.h"
#include "core/world.h"

// The record owns both snapshots and releases them when it is destroyed; either one may still be
// null here, for example selection_after after a redo.
UndoableSelection::~UndoableSelection()
{
    zv_selection_free(selection_before);
    zv_selection_free(selection_after);
}

// Compares the dynamic type, so it is true only for a plain UndoableSelection; a derived record
// answers false unless it overrides this, as the select-by-material record does.
bool UndoableSelection::changes_selection_only() const { return typeid(*this) == typeid(UndoableSelection); }

void UndoableSelection::execute()
{
    // A snapshot handed to the constructor stands in for the first execute; clearing the flag
    // makes any later execute take a fresh snapshot.
    if (taken) {
        taken = false;
        return;
    }
    // The earlier snapshot is released first, so a repeated execute does not leak it.
    zv_selection_free(selection_before);
    selection_before = zv_selection_get_snapshot();
}

void UndoableSelection::undo()
{
    zv_selection_free(selection_after);
    // The selection as it is now, which is the result of the change, is kept so that redo can put
    // it back.
    selection_after = zv_selection_get_snapshot();
    currentselection->restore_from_snapshot(selection_before);
    redraw_all();
    display_status();
    selection_changed("undo");
}

void UndoableSelection::redo()
{
    currentselection->restore_from_snapshot(selection_after);
    // The after snapshot is dropped once used; the next undo takes it again from the live
    // selection, which then equals what redo restored.
    zv_selection_free(selection_after);
    selection_after = nullptr;
    redraw_all();
    display_status();
    selection_changed("redo");
}

void add_undoable_change_selection(const char *name) { add_undoable(name, new UndoableSelection); }

// Surfaces of one material in visible unlocked objects, in tree order; the
// children of hidden or locked objects are still visited.
static void collect_surfaces_of_material(object_t *obj, int material, listitem **list, listitem **last)
{
    // The mask keeps an object only if its visible bit is set and its locked bit is clear: flags
    // VISIBLE|LOCKED mask to VISIBLE|LOCKED, which is not VISIBLE, so that object is skipped.
    if ((obj->flags & (OBJECT_VISIBLE | OBJECT_LOCKED)) == OBJECT_VISIBLE)
        for (listitem *p = obj->surfaces; p; p = p->next)
            if (static_cast<surface_t *>(p->data)->material == material)
                *last = list_add_item_fast(list, *last, p->data);
    for (listitem *k = obj->kids; k; k = k->next)
        collect_surfaces_of_material(static_cast<object_t *>(k->data), material, list, last);
}

void UndoableSelectSurfacesByMaterial::execute()
{
    listitem *list = nullptr, *last = nullptr;
    // With no world the list stays empty, and the command aborts below.
    if (world)
        collect_surfaces_of_material(world, material, &list, &last);
    // Aborting before the base execute means no snapshot is taken for a command that changes
    // nothing.
    if (!list) {
        display_message("No surfaces with material #%d", material);
        this->abort();
        return;
    }
    // The before snapshot must be taken here, ahead of clear_selection, or undo would restore the
    // already cleared selection.
    UndoableSelection::execute();
    // Counted now, because the list is released before the message is shown.
    int n = list_count(list);
    clear_selection();
    zv_selection_select_by_surfaces(list);
    list_free(&list);
    display_message("%d surfaces with material #%d", n, material);
    redraw_all();
    display_status();
}

void select_surfaces_by_material(int index)
{
    add_undoable("select by material", new UndoableSelectSurfacesByMaterial(index));
}
