// The delete record: the world's children are exchanged in place, so each
// step is one walk over them however many trees are replaced.
#include "ops/delete.h"

#include <algorithm>
#include <unordered_map>

#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/world.h"
#include "ops/clone_selected.h"

UndoableDelete::~UndoableDelete()
{
    if (applied) {
        objectlist_free(&replaced_objects);
        objectlist_free(&deleted_groups);
    } else {
        objectlist_free(&remaining_copies);
    }
    list_free(&replaced_objects);
    list_free(&deleted_groups);
    list_free(&remaining_copies);
    list_free(&spare_cells);
    zv_selection_free(selection);
}

// Each original's cell among the world's children takes its copy, or goes
// to the spare cells.
void UndoableDelete::take_out()
{
    std::unordered_map<const void *, object_t *> copy_of;
    for (const replacement &r : replacements)
        copy_of[r.original] = r.copy;
    listitem **link = &world->kids;
    while (listitem *cell = *link) {
        auto it = copy_of.find(cell->data);
        if (it != copy_of.end() && !it->second) {
            *link = cell->next;
            cell->next = spare_cells;
            spare_cells = cell;
            world->numkids--;
            continue;
        }
        if (it != copy_of.end())
            cell->data = it->second;
        link = &cell->next;
    }
    list_prepare_fast(nullptr, 0);
    for (const replacement &r : replacements) {
        r.original->parent = nullptr;
        if (r.copy)
            r.copy->parent = world;
    }
}

// The reverse: copies give their cells back, and the originals that left
// without a copy go back to their places, lowest first, in the spare cells.
void UndoableDelete::put_back()
{
    std::unordered_map<const void *, object_t *> original_of;
    for (const replacement &r : replacements)
        if (r.copy)
            original_of[r.copy] = r.original;
    std::vector<const replacement *> returning;
    for (const replacement &r : replacements)
        if (!r.copy)
            returning.push_back(&r);
    std::sort(returning.begin(), returning.end(),
              [](const replacement *a, const replacement *b) { return a->place < b->place; });
    for (listitem *k = world->kids; k; k = k->next) {
        auto it = original_of.find(k->data);
        if (it != original_of.end())
            k->data = it->second;
    }
    listitem **link = &world->kids;
    int place = 0;
    for (const replacement *r : returning) {
        while (*link && place < r->place) {
            link = &(*link)->next;
            place++;
        }
        listitem *cell = spare_cells;
        spare_cells = cell->next;
        cell->data = r->original;
        cell->next = *link;
        *link = cell;
        link = &cell->next;
        place++;
        world->numkids++;
    }
    list_prepare_fast(nullptr, 0);
    for (const replacement &r : replacements) {
        r.original->parent = world;
        if (r.copy)
            r.copy->parent = nullptr;
    }
}

void UndoableDelete::finish()
{
    scan_lights();
    redraw_all();
    display_status();
}

void UndoableDelete::execute()
{
    display_message("deleting selection");
    zv_selection_free(selection);
    selection = zv_selection_get_snapshot();
    mode = selectmode;
    std::unordered_map<const object_t *, int> place_of;
    int place = 0;
    for (listitem *k = world->kids; k; k = k->next)
        place_of[static_cast<object_t *>(k->data)] = place++;

    listitem *targets;
    if (mode == SELECT_MODE_GROUP) {
        targets = zv_selection_get_groups();
    } else {
        if (mode == SELECT_MODE_SURFACE)
            mark_vertices_kept_by_surface_delete(world);
        targets = zv_selection_get_part_selected_toplevel_objects();
    }
    listitem *copies_tail = nullptr, *replaced_tail = nullptr, *groups_tail = nullptr;
    try {
        for (listitem *p = targets; p; p = p->next) {
            object_t *obj = static_cast<object_t *>(p->data);
            auto it = place_of.find(obj);
            if (it == place_of.end())
                continue;
            object_t *copy = nullptr;
            if (mode != SELECT_MODE_GROUP) {
                copy = object_copy_unselected_part(obj);
                if (copy) {
                    try {
                        copies_tail = list_add_item_fast(&remaining_copies, copies_tail, copy);
                    } catch (...) {
                        object_free(copy);
                        throw;
                    }
                    object_calc_normals(copy);
                }
                replaced_tail = list_add_item_fast(&replaced_objects, replaced_tail, obj);
            } else {
                groups_tail = list_add_item_fast(&deleted_groups, groups_tail, obj);
            }
            replacements.push_back({obj, copy, it->second});
        }
    } catch (...) {
        list_free(&targets);
        throw;
    }
    list_free(&targets);
    take_out();
    applied = 1;
    clear_selection();
    finish();
}

// Out of memory once the trees were exchanged, it is as an undo; before
// that the model has not changed.
void UndoableDelete::roll_back()
{
    if (applied)
        undo();
}

void UndoableDelete::undo()
{
    put_back();
    if (mode == SELECT_MODE_GROUP) {
        clear_selection();
        zv_selection_select_objectlist(deleted_groups);
    }
    zv_selection_restore_from_snapshot(selection);
    applied = 0;
    finish();
}

void UndoableDelete::redo()
{
    take_out();
    applied = 1;
    clear_selection();
    finish();
}

int delete_selection_with_undo(const char *name)
{
    if (nothing_is_selected()) {
        display_message("delete: select something first");
        return 0;
    }
    add_undoable("delete", new UndoableDelete());
    display_message("%s done", name ? name : "delete");
    return 1;
}

void delete_all_selected() { delete_selection_with_undo("delete"); }
