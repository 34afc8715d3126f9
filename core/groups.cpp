// Grouping and ungrouping as undoable steps. Both move many objects at once,
// so detaching is one sweep per parent and appending goes through a kept
// tail: the cost stays linear in the number of objects moved.
#include "core/groups.h"

#include <cstdio>
#include <new>
#include <unordered_set>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/world.h"

namespace {

const char SELECT_MODE_MESSAGE[] = "Select mode must be 'Groups' for group function to work";

void refresh_after_tree_change(const char *message)
{
    find_bounding_box();
    if (message)
        display_message("%s", message);
    display_status();
    redraw_all();
}

listitem *list_of(const std::vector<object_t *> &objects)
{
    listitem *list = nullptr, *tail = nullptr;
    for (object_t *obj : objects)
        tail = list_add_item_fast(&list, tail, obj);
    return list;
}

}  // namespace

// ---- commands ----

void group_selected_objects()
{
    int nv = currentselection->num_vertices, no = currentselection->num_objects;
    if ((nv == 0 && no == 0) || (nv == 0 && no == 1) || (nv == 1 && no == 0)) {
        message_dialog("Group - select two or more objects");
    } else if (selectmode != SELECT_MODE_GROUP) {
        message_dialog(SELECT_MODE_MESSAGE);
    } else if (no != 0) {
        listitem *groups = zv_selection_get_groups();
        add_undoable_group(groups);
        list_free(&groups);
    } else {
        message_dialog("Group - no objects selected");
    }
}

void ungroup_selected_objects()
{
    if (selectmode != SELECT_MODE_GROUP) {
        message_dialog(SELECT_MODE_MESSAGE);
    } else if (currentselection->num_objects != 0) {
        listitem *groups = zv_selection_get_groups();
        add_undoable_ungroup(groups);
        list_free(&groups);
    } else {
        message_dialog("Ungroup - no objects selected");
    }
}

void add_undoable_group(listitem *objects) { add_undoable("group", new UndoableGroup(objects)); }

void add_undoable_ungroup(listitem *objects) { add_undoable("Ungroup", new UndoableUngroup(objects)); }

// ---- kept kids lists ----

namespace {

bool lives(const object_t *obj, int id) { return obj == world || object_from_id(id) == obj; }

}  // namespace

void kept_kids::clear()
{
    lists_.clear();
    parents_.clear();
}

void kept_kids::keep(object_t *parent)
{
    if (!parent || !parents_.insert(parent).second)
        return;
    entry e{parent, object_id(parent), {}};
    e.kids.reserve(parent->numkids > 0 ? parent->numkids : 0);
    for (listitem *k = parent->kids; k; k = k->next) {
        object_t *kid = static_cast<object_t *>(k->data);
        e.kids.emplace_back(kid, object_id(kid));
    }
    lists_.push_back(std::move(e));
}

void kept_kids::restore(listitem *homeless) const
{
    // Every list is built before any is given, so that running out of
    // memory here leaves the tree as it was.
    struct built {
        object_t *parent;
        listitem *kids, *tail;
        int count;
    };
    std::vector<built> lists;
    try {
        lists.reserve(lists_.size());
        std::unordered_set<const object_t *> placed;
        built *world_list = nullptr;
        for (const entry &e : lists_) {
            if (!lives(e.parent, e.parent_id))
                continue;
            lists.push_back({e.parent, nullptr, nullptr, 0});
            built &b = lists.back();
            for (const auto &kid : e.kids) {
                if (!lives(kid.first, kid.second))
                    continue;
                b.tail = list_add_item_fast(&b.kids, b.tail, kid.first);
                b.count++;
                placed.insert(kid.first);
            }
            if (e.parent == world)
                world_list = &b;
        }
        for (listitem *p = homeless; p && world_list; p = p->next)
            if (!placed.count(static_cast<object_t *>(p->data))) {
                world_list->tail = list_add_item_fast(&world_list->kids, world_list->tail, p->data);
                world_list->count++;
            }
    } catch (...) {
        for (built &b : lists)
            list_free(&b.kids);
        throw;
    }
    for (built &b : lists) {
        list_free(&b.parent->kids);
        b.parent->kids = b.kids;
        b.parent->numkids = b.count;
        for (listitem *k = b.kids; k; k = k->next)
            static_cast<object_t *>(k->data)->parent = b.parent;
    }
}

// ---- group ----

UndoableGroup::UndoableGroup(listitem *list)
{
    objects = list_clone(list);
    // Nothing to group, or the world itself, is no change to record.
    bool refused = !objects;
    for (listitem *p = objects; p; p = p->next)
        if (!p->data || p->data == world)
            refused = true;
    if (refused)
        abort();
}

UndoableGroup::~UndoableGroup()
{
    if (removed_group)
        object_free(removed_group);
    zv_selection_free(selection_before);
    list_free(&objects);
}

void UndoableGroup::execute()
{
    // What a roll-back gives back is taken first, before anything changes.
    before.clear();
    parents_deleted = false;
    zv_selection_free(selection_before);
    selection_before = nullptr;
    selection_before = zv_selection_get_snapshot();
    if (!group) {
        group = new_group();
        object_set_name(group, "group");
    }
    removed_group = nullptr;

    before.keep(world);
    for (listitem *p = objects; p; p = p->next)
        before.keep(static_cast<object_t *>(p->data)->parent);

    std::vector<std::pair<object_t *, int>> parents;  // with their serials
    std::unordered_set<object_t *> listed, seen;
    for (listitem *p = objects; p; p = p->next)
        listed.insert(static_cast<object_t *>(p->data));
    for (listitem *p = objects; p; p = p->next) {
        object_t *parent = static_cast<object_t *>(p->data)->parent;
        if (parent && parent != world && !listed.count(parent) && seen.insert(parent).second)
            parents.emplace_back(parent, parent->serial);
    }
    objectlist_remove_from_parent(objects);
    object_add_children(group, objects);
    object_add_child(world, group);
    object_calculate_centre(group);
    clear_selection();
    zv_select_object(group);

    // The clean-up of a detach with clean-up: a parent in the world (other
    // than the world) left with no children and no vertices goes, and so on
    // upwards, which may take a later parent of the list with it. A parent
    // inside a listed object left the world with it and stays. Done last:
    // what is deleted cannot be given back.
    for (const auto &p : parents)
        if (object_from_id(p.second) == p.first && !p.first->kids && !p.first->vertices &&
            object_exists(p.first)) {
            parents_deleted = true;
            object_delete(p.first);
        }
    refresh_after_tree_change("group created");
}

void UndoableGroup::roll_back()
{
    if (parents_deleted)
        throw std::bad_alloc();
    before.restore();
    if (group) {
        group->parent = nullptr;
        list_free(&group->kids);
        group->numkids = 0;
        removed_group = group;
    }
    zv_selection_restore_from_snapshot(selection_before);
}

void UndoableGroup::undo()
{
    // Cleared while the group is still in the world, so that it keeps no
    // selected bit outside it.
    clear_selection();
    // The kept lists put each object back where it was, and give the world
    // its kids without the group. An object whose parent went with the
    // execution (an emptied parent) comes back at the end of the world's.
    before.restore(objects);
    group->parent = nullptr;
    list_free(&group->kids);
    group->numkids = 0;
    removed_group = group;
    zv_selection_select_objectlist(objects);
    refresh_after_tree_change("ungrouped");
}

// ---- ungroup ----

UndoableUngroup::UndoableUngroup(listitem *list) { objects = list_clone(list); }

UndoableUngroup::~UndoableUngroup()
{
    for (object_t *g : held)
        object_free(g);
    zv_selection_free(selection_before);
    list_free(&objects);
}

void UndoableUngroup::execute()
{
    before.clear();
    dissolved.clear();
    held.clear();
    zv_selection_free(selection_before);
    selection_before = nullptr;
    selection_before = zv_selection_get_snapshot();

    std::unordered_set<object_t *> taken;
    for (listitem *p = objects; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        if (obj && obj != world && obj->kids && object_exists(obj) && taken.insert(obj).second)
            dissolved.push_back(obj);
    }

    // Every kids list the execution changes, as it is now; undo puts them
    // back as they were.
    before.keep(world);
    for (object_t *g : dissolved) {
        before.keep(g);
        before.keep(g->parent);
    }

    // Cleared while every item is still in the world, so that nothing that
    // leaves keeps a selected bit.
    clear_selection();

    std::vector<object_t *> moved;
    listitem *world_tail = nullptr;
    for (object_t *g : dissolved) {
        listitem *kids = g->kids;
        g->kids = nullptr;
        g->numkids = 0;
        try {
            for (listitem *k = kids; k; k = k->next) {
                object_t *child = static_cast<object_t *>(k->data);
                object_add_child_tail(world, child, &world_tail);
                moved.push_back(child);
            }
        } catch (...) {
            // The kept lists give every tree back.
            list_free(&kids);
            throw;
        }
        list_free(&kids);
    }

    // A dissolved group with geometry of its own keeps it, in place; an
    // empty one leaves the tree and waits in the record for an undo.
    for (object_t *g : dissolved)
        if (!g->vertices && !g->surfaces)
            held.push_back(g);
    listitem *leaving = list_of(held);
    objectlist_remove_from_parent(leaving);
    list_free(&leaving);

    std::unordered_set<object_t *> gone(held.begin(), held.end());
    std::vector<object_t *> shown;
    for (object_t *obj : moved)
        if (!gone.count(obj))
            shown.push_back(obj);
    listitem *selected = list_of(shown);
    zv_selection_select_objectlist(selected);
    list_free(&selected);
    refresh_after_tree_change("Ungroup created");
}

void UndoableUngroup::roll_back()
{
    // The dissolved groups that had left the tree are back in their
    // parents' lists: no longer the record's.
    before.restore();
    held.clear();
    zv_selection_restore_from_snapshot(selection_before);
}

void UndoableUngroup::undo()
{
    printf("undo group\n");
    clear_selection();
    before.restore();
    held.clear();
    listitem *groups = list_of(dissolved);
    zv_selection_select_objectlist(groups);
    list_free(&groups);
    refresh_after_tree_change(nullptr);
}
