// The import's undo record: its palette entries leave with its objects and
// come back with them.
#include "core/palette_undo.h"

#include <cstddef>
#include <memory>

#include "core/palette.h"

UndoableImport::UndoableImport(Undoable *add, listitem *list, int mark) : add(add), first(mark)
{
    for (listitem *p = list; p; p = p->next)
        objects.push_back(static_cast<object_t *>(p->data));
    if (!add || add->was_aborted())
        abort();
}

UndoableImport::~UndoableImport()
{
    delete add;
    palette_free_held(&held);
}

void UndoableImport::execute()
{
    add->execute();
    if (add->was_aborted())
        abort();
    count = palette_mark() > first ? palette_mark() - first : 0;
}

// The entries leave only while they are the palette's last ones: entries
// appended since (a new material, a plug-in's) keep their indices. Entries
// a kept tree uses (a copy on the clipboard) stay.
void UndoableImport::undo()
{
    add->undo();
    if (count > 0 && palette_mark() == first + count && !palette_kept_trees_use_from(first))
        palette_take_from(first, &held);
}

// Back at the same indices, unless entries were appended meanwhile: then at
// the end, and the objects' surfaces follow them.
void UndoableImport::redo()
{
    if (!held.empty()) {
        int at = palette_put_back(&held);
        if (at != first) {
            std::vector<int> to((size_t)(first + count), -1);
            for (int i = 0; i < count; i++)
                to[(size_t)(first + i)] = at + i;
            palette_renumber(objects, to);
            first = at;
        }
    }
    add->redo();
}

void add_undoable_import(const char *name, Undoable *add, listitem *objects, int mark)
{
    // `add` is this step's from here on, even when making the step runs out
    // of memory.
    std::unique_ptr<Undoable> owned(add);
    UndoableImport *u = new UndoableImport(add, objects, mark);
    owned.release();
    add_undoable(name, u);
}
