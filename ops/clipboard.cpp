// Duplicate and the clipboard, on top of the copies of clone_selected.
#include "ops/clipboard.h"

#include "core/grid_snap.h"
#include "core/hooks.h"
#include "core/list_sweep.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/undo_records.h"
#include "ops/clone_selected.h"
#include "ops/delete.h"
#include "ops/transform.h"

listitem *clipboard = nullptr;
point3_t shift = {0.0f, 0.0f, 0.0f};

namespace {

// Drops from the list the objects that are in a tree; answers how many.
int drop_objects_in_a_tree(listitem **objects)
{
    return list_sweep(objects, [](void *data) { return static_cast<object_t *>(data)->parent != nullptr; });
}

// The clipboard's objects go to the world, and the clipboard takes fresh
// copies of them (as the selection they then are) for the next paste. The
// copies are made inside the step, so a paste that runs out of memory leaves
// the world and the clipboard as they were.
class UndoablePaste : public UndoableAddObjectlistWorld {
public:
    using UndoableAddObjectlistWorld::UndoableAddObjectlistWorld;
    void execute() override
    {
        UndoableAddObjectlistWorld::execute();
        listitem *fresh = clone_selected(0);
        list_free(&clipboard);
        clipboard = fresh;
    }
    // Redo puts the same objects back and leaves the clipboard alone.
    void redo() override
    {
        UndoableAddObjectlistWorld::execute();
        redraw_all();
    }
};

}  // namespace

void add_copies_undoably(const char *name, listitem **copies)
{
    try {
        add_undoable_world_add_objectlist(name, *copies);
    } catch (...) {
        // What did not join the world is still the caller's.
        drop_objects_in_a_tree(copies);
        objectlist_free(copies);
        throw;
    }
    list_free(copies);
}

point3_t duplicate_offset(int view, float scale)
{
    const float d = scale > 0.0f ? 20.0f / scale : 0.0f;
    point3_t offset;
    if (view == 0)
        offset = {d, -d, 0.0f};
    else if (view == 1)
        offset = {0.0f, -d, d};
    else
        offset = {d, 0.0f, d};
    snap_to_grid(&offset);
    return offset;
}

void duplicate_selection(const point3_t *offset)
{
    if (nothing_is_selected()) {
        display_message("duplicate: select something first");
        return;
    }
    display_message("duplicating...");
    listitem *copies = clone_selected(0);
    if (!copies)
        return;
    shift = *offset;
    if (prefs.shift_duplicated)
        translate_objectlist(copies, &shift);
    add_copies_undoably("duplicate", &copies);
    redraw_all();
    display_status();
    display_message("duplicate done");
}

void clipboard_clear() { objectlist_free(&clipboard); }

// Copies of the selection, in place of what the clipboard held.
static void clipboard_fill()
{
    clipboard_clear();
    clipboard = clone_selected(0);
}

void clipboard_copy()
{
    if (nothing_is_selected()) {
        display_message("select something to be copied to clipboard");
        return;
    }
    clipboard_fill();
    display_message("Selection copied to clipboard");
}

void clipboard_cut()
{
    if (nothing_is_selected()) {
        display_message("select something to be cut to clipboard");
        return;
    }
    clipboard_fill();
    delete_selection_with_undo("cut");
    display_message("Selection cut to clipboard");
}

void clipboard_paste()
{
    if (!clipboard) {
        display_message("clipboard empty");
        return;
    }
    // The objects themselves go to the world; the clipboard is refilled with
    // fresh copies of them, so the next paste adds another copy.
    try {
        add_undoable("paste", new UndoablePaste(clipboard));
    } catch (...) {
        // A paste that could not be taken back leaves its objects in the
        // world: the clipboard keeps the others.
        drop_objects_in_a_tree(&clipboard);
        throw;
    }
    redraw_all();
    display_message("Clipboard pasted");
    display_status();
}
