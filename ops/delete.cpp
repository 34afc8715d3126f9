// The delete record: the world's children are exchanged in place, so each
// step is one walk over them however many trees are replaced; a surface
// delete takes cells out of its objects' lists and links them back, one walk
// of each changed list a step.
#include "ops/delete.h"

#include <algorithm>
#include <unordered_map>

#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"
#include "ops/clone_selected.h"

namespace {

// The link `place - at` cells on from `link`, which is at place `at`.
listitem **link_at_place(listitem **link, int &at, int place)
{
    for (; at < place; at++)
        link = &(*link)->next;
    return link;
}

// Unlinks the cells at `places` (ascending places in the list as it is) and
// answers them chained in list order.
listitem *unlink_at(listitem **head, const std::vector<int> &places)
{
    listitem *chain = nullptr, **chain_end = &chain;
    listitem **link = head;
    int at = 0;
    for (int place : places) {
        link = link_at_place(link, at, place);
        listitem *cell = *link;
        *link = cell->next;
        *chain_end = cell;
        chain_end = &cell->next;
        at++;
    }
    *chain_end = nullptr;
    return chain;
}

// Links the chained cells back at their places, the reverse of unlink_at.
void link_at(listitem **head, listitem *chain, const std::vector<int> &places)
{
    listitem **link = head;
    int at = 0;
    for (int place : places) {
        link = link_at_place(link, at, place);
        listitem *cell = chain;
        chain = chain->next;
        cell->next = *link;
        *link = cell;
        link = &cell->next;
        at++;
    }
}

void release_surface(void *s) { surface_free(static_cast<surface_t *>(s)); }
void release_vertex(void *v) { vertex_free(static_cast<vertex_t *>(v)); }
void release_object(void *obj) { object_free(static_cast<object_t *>(obj)); }

// Calls fn on each object of the tree, parents first.
template <class Fn>
void each_in_tree(object_t *obj, const Fn &fn)
{
    fn(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        each_in_tree(static_cast<object_t *>(k->data), fn);
}

// Calls fn on each face normal and corner normal of the tree, in one fixed
// order while the tree does not change.
template <class Fn>
void each_normal(object_t *tree, const Fn &fn)
{
    each_in_tree(tree, [&fn](object_t *obj) {
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            fn(s->normal);
            for (listitem *c = s->corners; c; c = c->next)
                fn(static_cast<svertex_t *>(c->data)->normal);
        }
    });
}

}  // namespace

UndoableDelete::~UndoableDelete()
{
    if (applied) {
        objectlist_free(&replaced_objects);
        objectlist_free(&deleted_groups);
        for (taken_part &part : parts) {
            list_free_each(&part.surfaces.chain, release_surface);
            list_free_each(&part.vertices.chain, release_vertex);
            list_free_each(&part.kids.chain, release_object);
        }
    } else {
        objectlist_free(&remaining_copies);
    }
    list_free(&replaced_objects);
    list_free(&deleted_groups);
    list_free(&remaining_copies);
    list_free(&spare_cells);
    for (preview_swap &p : previews)
        if (p.kept)
            object_free(p.kept);
    zv_selection_free(selection);
}

// Plans what a surface delete takes out of obj's tree: the selected
// surfaces, the vertices left unmarked, and the children left with neither
// vertices nor children (lights stay), each of which leaves whole. Answers
// whether obj itself keeps anything; the parts planned inside a tree that
// leaves whole are dropped again.
bool UndoableDelete::plan_part(object_t *obj)
{
    const size_t first = parts.size();
    taken_part part{obj, {}, {}, {}};
    bool keeps = object_is_light(obj) != 0;
    int place = 0;
    for (listitem *k = obj->kids; k; k = k->next, place++) {
        const size_t before = parts.size();
        if (plan_part(static_cast<object_t *>(k->data))) {
            keeps = true;
        } else {
            parts.resize(before);
            part.kids.places.push_back(place);
        }
    }
    place = 0;
    for (listitem *p = obj->vertices; p; p = p->next, place++) {
        if (static_cast<vertex_t *>(p->data)->flags & VERTEX_MARK)
            keeps = true;
        else
            part.vertices.places.push_back(place);
    }
    place = 0;
    for (listitem *p = obj->surfaces; p; p = p->next, place++)
        if (static_cast<surface_t *>(p->data)->flags & SURF_SELECTED)
            part.surfaces.places.push_back(place);
    if (!keeps) {
        parts.resize(first);
        return false;
    }
    if (!part.surfaces.places.empty() || !part.vertices.places.empty() || !part.kids.places.empty())
        parts.push_back(std::move(part));
    return true;
}

void UndoableDelete::take_parts()
{
    for (taken_part &part : parts) {
        object_t *obj = part.obj;
        part.surfaces.chain = unlink_at(&obj->surfaces, part.surfaces.places);
        part.vertices.chain = unlink_at(&obj->vertices, part.vertices.places);
        part.kids.chain = unlink_at(&obj->kids, part.kids.places);
        obj->numsurf -= (int)part.surfaces.places.size();
        obj->numvert -= (int)part.vertices.places.size();
        obj->numkids -= (int)part.kids.places.size();
        for (listitem *k = part.kids.chain; k; k = k->next)
            static_cast<object_t *>(k->data)->parent = nullptr;
    }
    list_prepare_fast(nullptr, 0);
}

void UndoableDelete::put_parts()
{
    for (taken_part &part : parts) {
        object_t *obj = part.obj;
        for (listitem *k = part.kids.chain; k; k = k->next)
            static_cast<object_t *>(k->data)->parent = obj;
        link_at(&obj->surfaces, part.surfaces.chain, part.surfaces.places);
        link_at(&obj->vertices, part.vertices.chain, part.vertices.places);
        link_at(&obj->kids, part.kids.chain, part.kids.places);
        part.surfaces.chain = part.vertices.chain = part.kids.chain = nullptr;
        obj->numsurf += (int)part.surfaces.places.size();
        obj->numvert += (int)part.vertices.places.size();
        obj->numkids += (int)part.kids.places.size();
    }
    list_prepare_fast(nullptr, 0);
}

// Each changed object's preview trades places with the one kept: a preview
// of what the delete took out is not shown, and comes back with it.
void UndoableDelete::swap_previews()
{
    for (preview_swap &p : previews)
        std::swap(p.obj->subdivision, p.kept);
}

// As a copy of each changed tree would have had them: its normals, and with
// them its previews when `with_previews`.
void UndoableDelete::recalc_changed_normals(bool with_previews)
{
    if (!normals_recalculated)
        return;
    for (object_t *tree : changed_trees) {
        if (with_previews)
            object_calc_normals_force(tree);
        else
            object_calc_normals_only(tree);
    }
}

void UndoableDelete::restore_normals()
{
    if (!normals_recalculated)
        return;
    size_t at = 0;
    for (object_t *tree : changed_trees)
        each_normal(tree, [this, &at](point3_t &n) { n = normals_before[at++]; });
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
            if (mode == SELECT_MODE_SURFACE) {
                if (plan_part(obj)) {
                    changed_trees.push_back(obj);
                    continue;
                }
                // Nothing of the tree stays: it leaves the world whole.
                replaced_tail = list_add_item_fast(&replaced_objects, replaced_tail, obj);
            } else if (mode != SELECT_MODE_GROUP) {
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
    for (object_t *tree : changed_trees)
        each_in_tree(tree, [this](object_t *obj) { previews.push_back({obj, nullptr}); });
    normals_recalculated = prefs.recalc_normals != 0;
    if (normals_recalculated)
        for (object_t *tree : changed_trees)
            each_normal(tree, [this](const point3_t &n) { normals_before.push_back(n); });
    take_parts();
    take_out();
    swap_previews();
    applied = 1;
    recalc_changed_normals(true);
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
    put_parts();
    swap_previews();
    restore_normals();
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
    take_parts();
    take_out();
    swap_previews();
    applied = 1;
    recalc_changed_normals(false);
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
