// Duplicate and the clipboard, on top of the copies of clone_selected.
#include "ops/clipboard.h"


#include "core/grid_snap.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "ops/clone_selected.h"
#include "ops/delete.h"
#include "ops/transform.h"

listitem *clipboard = nullptr;
point3_t shift = {0.0f, 0.0f, 0.0f};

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
    add_undoable_world_add_objectlist("duplicate", copies);
    list_free(&copies);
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
    listitem *pasted = clipboard;
    clipboard = nullptr;
    add_undoable_world_add_objectlist("paste", pasted);
    list_free(&pasted);
    redraw_all();
    clipboard = clone_selected(0);
    display_message("Clipboard pasted");
    display_status();
}
