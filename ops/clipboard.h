// Duplicating the selection in place and the model clipboard: copies of the
// selected part of the model kept outside the world until they are pasted.
#pragma once

#include "core/list.h"
#include "core/types.h"

// Objects in no world tree, owned by the clipboard; replaced by each copy
// or cut.
extern listitem *clipboard;
// The offset of the last duplicate.
extern point3_t shift;

// The offset of a duplicate: 20 pixels right and down in the view under the
// pointer at `scale` pixels per unit: front view (20, -20, 0) / scale, side
// view (0, -20, 20) / scale, any other (20, 0, 20) / scale; then snapped to
// the grid when grid snapping is on.
point3_t duplicate_offset(int view, float scale);
// Copies the selection, moves the copies by the offset (when the
// shift_duplicated setting is on) and adds them to the world as the undo
// step "duplicate", selected.
void duplicate_selection(const point3_t *offset);

// Adds new objects (not in any tree) to the world as one undo step and
// empties the list. Out of memory, the step is not recorded and the objects
// that it left outside the world are freed with the list.
void add_copies_undoably(const char *name, listitem **copies);

// Commands clipboard_copy, clipboard_cut and clipboard_paste.
void clipboard_copy();
void clipboard_cut();
void clipboard_paste();
// Deletes the objects on the clipboard.
void clipboard_clear();
