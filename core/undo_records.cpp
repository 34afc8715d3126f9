// The shared undo records: whole model, vertex positions, objects added to
// the world, and the helpers that record them before the caller's change.
#include "core/undo_records.h"

#include <unordered_set>

#include "core/hooks.h"
#include "core/lights.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/world.h"

namespace {

bool still_alive(object_t *obj, int serial) { return obj && object_from_id(serial) == obj; }

}  // namespace

// ---- the whole model ----

namespace {

void copy_summary(const ZVSelection &from, ZVSelection &to)
{
    to.num_vertices = from.num_vertices;
    to.num_surfaces = from.num_surfaces;
    to.num_objects = from.num_objects;
    to.bbmax = from.bbmax;
    to.bbmin = from.bbmin;
    to.centre = from.centre;
    to.size = from.size;
    to.valid = from.valid;
    for (int i = 0; i < 4; i++)
        to.view_extent[i] = from.view_extent[i];
}

}  // namespace

UndoableAll::UndoableAll(std::function<void()> change) : change(std::move(change))
{
    further_undos = 0;
    if (!world)
        abort();
}

void UndoableAll::take_copy()
{
    if (!world || before_world)
        return;
    std::vector<object_copy_pair> pairs;
    object_t *copy = object_copy_faithful(world, &pairs);
    try {
        exchanged.reserve(pairs.size());
        room.reserve(pairs.size());
    } catch (...) {
        object_free(copy);
        throw;
    }
    before_world = copy;
    copies = std::move(pairs);
    copy_summary(*currentselection, summary_before);
}

UndoableAll::~UndoableAll()
{
    zv_selection_free(selection);
    if (before_world)
        object_free(before_world);
    if (after_world)
        object_free(after_world);
}

void UndoableAll::execute()
{
    if (!change)
        return;
    // The copy gives the model back, and the change may free objects whose
    // lists it changes: no list is kept.
    lists_unkept unkept;
    change();
}

object_t *UndoableAll::swap_in(object_t *incoming)
{
    object_t *current = world;
    object_exchange_contents(exchanged, current, incoming, room);
    bool roots_exchanged = false;
    for (const auto &p : exchanged)
        if ((p.first == current && p.second == incoming) || (p.first == incoming && p.second == current))
            roots_exchanged = true;
    // Exchanged roots keep their addresses: the world's record now holds the
    // incoming model.
    if (roots_exchanged)
        return incoming;
    world = incoming;
    return current;
}

void UndoableAll::pair_with_the_living()
{
    exchanged.clear();
    for (const object_copy_pair &p : copies)
        if (still_alive(p.original, p.original_serial) && object_exists(p.original) &&
            p.original->type == p.copy->type)
            exchanged.emplace_back(p.original, p.copy);
}

void UndoableAll::roll_back()
{
    if (!before_world)
        return;
    pair_with_the_living();
    after_world = swap_in(before_world);
    before_world = nullptr;
    copy_summary(summary_before, *currentselection);
    if (!lights_still_listed())
        try {
            scan_lights();
        } catch (const std::bad_alloc &) {
            // No light shines until the next scan; the model is whole.
        }
}

// Whether the list of lights still names the lights of the model given
// back: none of its lights left the world, and none of the copy's came back
// in a record of its own. A change that made no light and deleted none
// leaves it so, and it then needs no memory to be made again.
bool UndoableAll::lights_still_listed() const
{
    for (listitem *p = zv_get_lights_list(); p; p = p->next)
        if (!object_exists(static_cast<object_t *>(p->data)))
            return false;
    size_t at = 0;
    for (const object_copy_pair &p : copies) {
        const bool paired = at < exchanged.size() && exchanged[at].second == p.copy;
        if (paired)
            at++;
        if (p.copy->type == OBJECT_LIGHT && !paired)
            return false;
    }
    return true;
}

void UndoableAll::undo()
{
    if (!before_world)
        return;
    zv_selection_free(selection);
    selection = zv_selection_get_snapshot();
    pair_with_the_living();
    after_world = swap_in(before_world);
    before_world = nullptr;
    scan_lights();
    clear_selection();
    redraw_all();
}

void UndoableAll::redo()
{
    if (!after_world)
        return;
    before_world = swap_in(after_world);
    after_world = nullptr;
    zv_selection_restore_from_snapshot(selection);
    scan_lights();
    redraw_all();
}

void add_undoable_all(const char *name, const std::function<void()> &change)
{
    // With undo off the copy would be thrown away unused; on a large model
    // it is the whole cost of the step.
    if (prefs.undo_levels2 <= 0 || !world) {
        if (world)
            forget_history();
        if (change)
            change();
        return;
    }
    UndoableAll *u = new UndoableAll(change);
    try {
        try {
            u->take_copy();
        } catch (const std::bad_alloc &) {
            // Recording this barrier clears the history anyway: when the
            // copy does not fit beside it, the copies older records hold go
            // first, so that no more than the model and one copy are alive.
            if (!undo_records() && !redo_records())
                throw;
            forget_history();
            u->take_copy();
        }
    } catch (...) {
        delete u;
        throw;
    }
    add_undoable(name, u);
}

void add_undoable_all(const char *name) { add_undoable_all(name, nullptr); }

// ---- vertex positions ----

UndoableVertexPositions::UndoableVertexPositions(listitem *vertices)
{
    std::unordered_set<const object_t *> seen;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        if (!v)
            continue;
        before.add(v);
        if (v->owner && seen.insert(v->owner).second)
            owners.emplace_back(v->owner, v->owner->serial);
    }
}

void UndoableVertexPositions::refresh()
{
    find_bounding_box();
    // The normals of the objects whose vertices moved, whatever is selected
    // by now.
    listitem *live = nullptr, *tail = nullptr;
    for (const auto &o : owners)
        if (still_alive(o.first, o.second))
            tail = list_add_item_fast(&live, tail, o.first);
    if (prefs.recalc_normals && live) {
        display_message("calculating normals...");
        objectlist_calc_normals(live);
        display_message("normals done");
    }
    list_free(&live);
    redraw_all();
}

void UndoableVertexPositions::undo()
{
    if (!after_taken) {
        after = before.taken_again();
        after_taken = true;
    }
    before.put_back();
    refresh();
}

void UndoableVertexPositions::redo()
{
    after.put_back();
    refresh();
}

void add_undoable_vertex_positions(const char *name, listitem *vertices)
{
    add_undoable(name, new UndoableVertexPositions(vertices));
}

// ---- one new object ----

// The record owns the object whenever it is out of the world: before its
// execute has added it, after a roll-back, and once undone.
UndoableAddObjectWorld::UndoableAddObjectWorld(object_t *obj) : obj(obj), removed(obj != nullptr)
{
    if (!obj)
        abort();
}

UndoableAddObjectWorld::~UndoableAddObjectWorld()
{
    if (removed)
        object_free(obj);
}

void UndoableAddObjectWorld::execute()
{
    UndoableSelection::execute();
    object_add_child(world, obj);
    removed = 0;
    clear_selection();
    zv_select_object(obj);
    scan_lights();
}

void UndoableAddObjectWorld::roll_back()
{
    if (obj->parent)
        object_remove_child_nocleanup(obj->parent, obj);
    removed = 1;
    if (selection_before)
        currentselection->restore_from_snapshot(selection_before);
    scan_lights();
}

void UndoableAddObjectWorld::undo()
{
    object_remove_child(obj->parent, obj);
    removed = 1;
    scan_lights();
    UndoableSelection::undo();
    redraw_all();
}

void UndoableAddObjectWorld::redo()
{
    execute();
    redraw_all();
}

void add_undoable_world_add_object(const char *name, object_t *obj)
{
    Undoable *u;
    try {
        u = new UndoableAddObjectWorld(obj);
    } catch (...) {
        if (obj)
            object_free(obj);
        throw;
    }
    add_undoable(name, u);
}

// ---- a list of new objects ----

UndoableAddObjectlistWorld::UndoableAddObjectlistWorld(listitem *list)
{
    objects = list_clone(list);
    try {
        selection = zv_selection_get_snapshot();
    } catch (...) {
        list_free(&objects);
        throw;
    }
}

UndoableAddObjectlistWorld::~UndoableAddObjectlistWorld()
{
    if (removed)
        objectlist_free(&objects);
    else
        list_free(&objects);
    zv_selection_free(selection);
}

void UndoableAddObjectlistWorld::execute()
{
    object_add_children(world, objects);
    clear_selection();
    zv_selection_select_objectlist(objects);
    scan_lights();
    removed = 0;
}

void UndoableAddObjectlistWorld::roll_back()
{
    clear_selection();
    std::vector<object_t *> joined;
    for (listitem *p = objects; p; p = p->next)
        if (static_cast<object_t *>(p->data)->parent)
            joined.push_back(static_cast<object_t *>(p->data));
    objects_detach_from_parents(joined);
    zv_selection_restore_from_snapshot(selection);
    scan_lights();
}

void UndoableAddObjectlistWorld::undo()
{
    objectlist_remove_from_parent(objects);
    removed = 1;
    zv_selection_restore_from_snapshot(selection);
    scan_lights();
    redraw_all();
}

void UndoableAddObjectlistWorld::redo()
{
    execute();
    redraw_all();
}

void add_undoable_world_add_objectlist(const char *name, listitem *objects)
{
    add_undoable(name, new UndoableAddObjectlistWorld(objects));
}
