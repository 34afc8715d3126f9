// Hide and lock commands with their undo records, and the object lists they
// act on. Every list is one walk of the tree; membership in the selection is
// a hash lookup.
#include "core/hidelock.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/hooks.h"
#include "core/object.h"
#include "core/world.h"

namespace {

bool flag_set(const object_t *obj, int bit) { return (obj->flags & bit) != 0; }

// Depth first below the world, an object before its children; visits the
// world's own children in group mode only.
template <class Fn>
void walk_below_world(bool top_level_only, Fn visit)
{
    // With no world nothing is visited.
    if (!world)
        return;
    std::vector<object_t *> stack;
    for (listitem *k = world->kids; k; k = k->next)
        stack.push_back(static_cast<object_t *>(k->data));
    // The stack pops in reverse, so push each kids list backwards.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        visit(obj);
        // In top-level mode children are never pushed, so only the world's own kids are visited.
        if (top_level_only)
            continue;
        // Marks where this object's kids start, so that only they are reversed and its first kid
        // is popped next, before any later sibling of the object.
        size_t first = stack.size();
        for (listitem *k = obj->kids; k; k = k->next)
            stack.push_back(static_cast<object_t *>(k->data));
        std::reverse(stack.begin() + (long)first, stack.end());
    }
}

// The objects whose flag bit is `wanted`, in tree order (top level only in
// group mode).
listitem *objects_where(int bit, bool wanted)
{
    // The tail makes each append constant time and keeps the list in visiting order.
    listitem *list = nullptr, *tail = nullptr;
    walk_below_world(selectmode == SELECT_MODE_GROUP, [&](object_t *obj) {
        if (flag_set(obj, bit) == wanted)
            tail = list_add_item_fast(&list, tail, obj);
    });
    return list;
}

void add_flag_record(const char *name, bool hide, bool selected)
{
    // Hiding or locking the selected objects uses the part-selected ones and clears the selection;
    // the unselected variant keeps the selection.
    listitem *objects = selected ? zv_selection_get_part_selected_objects() : get_unselected_objects();
    Undoable *u;
    if (hide)
        u = new UndoableHide(objects, selected ? 1 : 0);
    else
        u = new UndoableLock(objects, selected ? 1 : 0);
    // The record keeps its own clone of the list, so these cells are freed here.
    list_free(&objects);
    add_undoable(name, u);
}

// Inverts the sense: hide 1 sets visible to 0, hide 0 sets it to 1.
void hide_tree(object_t *obj, int hide) { object_set_visible(obj, hide ? 0 : 1); }

void show_status(const char *message)
{
    redraw_all();
    display_status();
    if (message)
        display_message("%s", message);
}

}  // namespace

// ---- lists ----

listitem *get_unselected_objects()
{
    listitem *list = nullptr;
    if (selectmode == SELECT_MODE_GROUP) {
        walk_below_world(true, [&](object_t *obj) {
            // Only top-level objects that are visible, unlocked and not selected count.
            if (flag_set(obj, OBJECT_VISIBLE) && !flag_set(obj, OBJECT_SELECTED) && !flag_set(obj, OBJECT_LOCKED))
                list_add_item_head(&list, obj);
        });
        return list;
    }
    // Any other select mode has no unselected objects to answer.
    if (selectmode != SELECT_MODE_OBJECT && selectmode != SELECT_MODE_SURFACE && selectmode != SELECT_MODE_VERTEX)
        return nullptr;
    std::unordered_set<const object_t *> part_selected;
    // In surface and vertex mode an object counts as selected when some of its parts are, looked
    // up in a hash set; in object mode its selected flag decides.
    if (selectmode != SELECT_MODE_OBJECT) {
        listitem *part = zv_selection_get_part_selected_objects();
        for (listitem *p = part; p; p = p->next)
            part_selected.insert(static_cast<object_t *>(p->data));
        list_free(&part);
    }
    walk_below_world(false, [&](object_t *obj) {
        // Hidden and locked objects are skipped, and so are objects without vertices, such as pure
        // groups.
        if (!flag_set(obj, OBJECT_VISIBLE) || flag_set(obj, OBJECT_LOCKED) || !obj->vertices)
            return;
        bool in_selection = selectmode == SELECT_MODE_OBJECT ? flag_set(obj, OBJECT_SELECTED)
                                                             : part_selected.count(obj) > 0;
        if (!in_selection)
            list_add_item_head(&list, obj);
    });
    return list;
}

listitem *get_hidden_objects() { return objects_where(OBJECT_VISIBLE, false); }

listitem *get_locked_objects() { return objects_where(OBJECT_LOCKED, true); }

// ---- hide and lock ----

UndoableObjectFlag::UndoableObjectFlag(listitem *list, int clears, void (*set)(object_t *, int),
                                       const char *msg)
    : clears_selection(clears), set_flag(set), message(msg)
{
    objects = list_clone(list);
    // The selection is captured when the record is made, and undo goes back to that selection.
    selection_before = zv_selection_get_snapshot();
}

UndoableObjectFlag::~UndoableObjectFlag()
{
    zv_selection_free(selection_before);
    list_free(&objects);
}

void UndoableObjectFlag::execute()
{
    int n = 0;
    // n counts the listed objects for the %d of the message.
    for (listitem *p = objects; p; p = p->next, n++)
        set_flag(static_cast<object_t *>(p->data), 1);
    if (clears_selection)
        clear_selection();
    redraw_all();
    display_status();
    display_message(message, n);
}

void UndoableObjectFlag::undo()
{
    // Undo sets the flag back to 0 on every listed object: hidden ones become visible, locked ones
    // unlocked.
    for (listitem *p = objects; p; p = p->next)
        set_flag(static_cast<object_t *>(p->data), 0);
    zv_selection_restore_from_snapshot(selection_before);
    redraw_all();
    display_status();
}

UndoableHide::UndoableHide(listitem *list, int clears)
    : UndoableObjectFlag(list, clears, hide_tree, "objects hidden: %d")
{
}

UndoableLock::UndoableLock(listitem *list, int clears)
    : UndoableObjectFlag(list, clears, object_set_locked, "objects locked: %d")
{
}

void hide_selected() { add_flag_record("hide selected", true, true); }

void hide_unselected() { add_flag_record("hide unselected", true, false); }

void lock_selected() { add_flag_record("lock selected", false, true); }

void lock_unselected() { add_flag_record("lock unselected", false, false); }

// ---- show all and unlock all ----

UndoableFlagAll::UndoableFlagAll(listitem *list, void (*set)(object_t *, int), int *flag, const char *msg)
    : objects(list), set_flag(set), model_flag(flag), message(msg)
{
}

// The list passed to the constructor is not cloned; this record owns and frees it.
UndoableFlagAll::~UndoableFlagAll() { list_free(&objects); }

void UndoableFlagAll::execute()
{
    // Only the world is handed to set_flag; the model-wide flag (objects_are_hidden or
    // objects_are_locked) is then cleared.
    set_flag(world, 0);
    *model_flag = 0;
    show_status(message);
}

void UndoableFlagAll::undo()
{
    // Undo sets the flag again only on the objects that were hidden or locked when the record was
    // made.
    for (listitem *p = objects; p; p = p->next)
        set_flag(static_cast<object_t *>(p->data), 1);
    show_status(nullptr);
}

UndoableShowAll::UndoableShowAll()
    : UndoableFlagAll(get_hidden_objects(), hide_tree, &objects_are_hidden, "show all done")
{
}

UndoableUnlockAll::UndoableUnlockAll()
    : UndoableFlagAll(get_locked_objects(), object_set_locked, &objects_are_locked, "unlock all done")
{
}

void show_all() { add_undoable("unhide all", new UndoableShowAll()); }

void unlock_all() { add_undoable("unlock all", new UndoableUnlockAll()); }
