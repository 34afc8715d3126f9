// Merge, fragment, explode and cut away. Whole trees are taken apart from
// the bottom up: children go without clean-up, so a group emptied on the way
// is never deleted under the walk; only the tree's root is deleted with
// clean-up at the end.
#include "ops/merge_fragment.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/list_sweep.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/world.h"
#include "ops/clone_selected.h"
#include "ops/command_numbers.h"

namespace {

object_t *as_object(listitem *p) { return static_cast<object_t *>(p->data); }

// Copies the children first: the walks below delete each child in turn, so they go over this copy
// and never over the live list of a parent being taken apart.
std::vector<object_t *> kids_of(const object_t *obj)
{
    std::vector<object_t *> kids;
    for (listitem *k = obj->kids; k; k = k->next)
        kids.push_back(as_object(k));
    return kids;
}

// The selected objects that no other selected object holds, in the order of
// the list: each tree is handled once, through its highest selected object.
std::vector<object_t *> outermost_of(listitem *objects)
{
    std::unordered_set<const object_t *> selected;
    for (listitem *p = objects; p; p = p->next)
        selected.insert(as_object(p));
    std::vector<object_t *> out;
    for (listitem *p = objects; p; p = p->next) {
        bool inside = false;
        // Climbs every ancestor, not only the parent. With A and its grandchild C both selected,
        // C's walk reaches A, so only A is kept and C is handled inside A's tree.
        for (const object_t *a = as_object(p)->parent; a && !inside; a = a->parent)
            inside = selected.count(a) > 0;
        if (!inside)
            out.push_back(as_object(p));
    }
    return out;
}

int any_tree_holds_light(listitem *objects)
{
    // Answers 1 at the first listed object whose tree object_tree_contains_light reports, and 0
    // for an empty list.
    for (listitem *p = objects; p; p = p->next)
        if (object_tree_contains_light(as_object(p)))
            return 1;
    return 0;
}

// Moves every item of *from to the head of *to, each in turn, giving it the
// new owner.
template <class Item>
void move_items_to_head(listitem **from, int *from_count, listitem **to, int *to_count, object_t *owner)
{
    listitem *p = *from;
    // Each item goes to the head in turn, so the moved run is reversed. Moving [a, b, c] onto [x]
    // gives [c, b, a, x], adds 3 to *to_count and leaves *from empty with count 0.
    while (p) {
        listitem *next = p->next;
        static_cast<Item *>(p->data)->owner = owner;
        p->next = *to;
        *to = p;
        (*to_count)++;
        p = next;
    }
    *from = nullptr;
    *from_count = 0;
}

void merge_tree(object_t *source, object_t *target, bool cleanup)
{
    move_items_to_head<vertex_t>(&source->vertices, &source->numvert, &target->vertices, &target->numvert, target);
    move_items_to_head<surface_t>(&source->surfaces, &source->numsurf, &target->surfaces, &target->numsurf,
                                  target);
    list_prepare_fast(nullptr, 0);
    // Children are merged into the same target with clean-up off; only the caller's choice applies
    // to the source itself.
    for (object_t *kid : kids_of(source))
        merge_tree(kid, target, false);
    // The source's vertex and surface lists are empty by now, so deleting it cannot free geometry
    // the target now holds.
    object_delete_actual(source, cleanup ? 1 : 0);
}

// The new objects go to the end of the world's children through one kept
// tail.
struct fragmenter {
    // Offset along each surface's stored normal; at 0 the clones keep their positions and the move
    // is skipped.
    float distance;
    // Head and tail of the new objects, so each append through list_add_item_fast is one step and
    // the list stays in creation order.
    listitem *result = nullptr, *result_tail = nullptr;
    listitem *world_tail = nullptr;
    // One per surface made into a piece, over whole trees; it is the number the command reports.
    int count = 0;

    // Out of memory, a piece not yet in the world is freed with what it
    // holds; one in the world goes with the model the edit leaves.
    void fragment_surface(object_t *obj, const surface_t *s)
    {
        // Made before the try: if new_object itself fails there is nothing yet to free.
        object_t *piece = new_object(OBJECT_POLY);
        surface_t *ns = nullptr;
        try {
            object_copy_data(obj, piece);
            ns = new_surface();
            surface_copy_properties(s, ns);
            ns->source = nullptr;
            const point3_t move = {s->normal.x * distance, s->normal.y * distance, s->normal.z * distance};
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                // Each corner gets its own clone, so a vertex shared by two surfaces becomes two
                // separate vertices, one in each piece.
                vertex_t *v = vertex_clone(sv->vertex);
                if (distance != 0.0f) {
                    v->x += move.x;
                    v->y += move.y;
                    v->z += move.z;
                }
                // Until object_add_vertex_head succeeds the clone belongs to no one, so it is
                // freed here alone. After that, object_free(piece) takes it.
                try {
                    object_add_vertex_head(piece, v);
                } catch (...) {
                    vertex_free(v);
                    throw;
                }
                surface_add_vertex(ns, v, sv->u, sv->v);
            }
            object_add_surface(piece, ns);
            // The piece now owns the surface; clearing ns keeps the catch below from freeing it a
            // second time.
            ns = nullptr;
            object_add_child_tail(world, piece, &world_tail);
        } catch (...) {
            if (ns)
                surface_free(ns);
            object_free(piece);
            throw;
        }
        object_calc_normals(piece);
        result_tail = list_add_item_fast(&result, result_tail, piece);
        count++;
    }

    void fragment_tree(object_t *obj, bool cleanup)
    {
        // The surfaces are only read here; the originals go when obj is deleted after its
        // children.
        for (listitem *p = obj->surfaces; p; p = p->next)
            fragment_surface(obj, static_cast<surface_t *>(p->data));
        for (object_t *kid : kids_of(obj))
            fragment_tree(kid, false);
        object_delete_actual(obj, cleanup ? 1 : 0);
    }
};

void fragment_selected(float distance, bool explode)
{
    const char *word = explode ? "Explode" : "Fragment";
    display_message(explode ? "explode..." : "fragmenting...");
    set_progress_bar(10);
    listitem *objects = zv_selection_get_objects();
    // The light check comes before the empty check; an empty list holds no light and falls through
    // to the message below.
    if (any_tree_holds_light(objects)) {
        message_dialog("%s: error - one or more of the selected objects is a light.\nSelect only objects with "
                       "geometry.",
                       word);
        list_free(&objects);
        set_progress_bar(0);
        return;
    }
    if (!objects) {
        display_message("%s: no objects selected", word);
        set_progress_bar(0);
        return;
    }
    list_cells_freed objects_freed{objects};
    fragmenter f{distance};
    list_cells_freed result_freed{f.result};
    try {
        add_undoable_all(explode ? "explode" : "fragment", [&] {
            set_progress_bar(20);
            // Only outermost trees are walked, so a selected object inside another selected one is
            // fragmented once, by its ancestor's walk.
            for (object_t *obj : outermost_of(objects))
                f.fragment_tree(obj, true);
            set_progress_bar(60);
            clear_selection();
            set_progress_bar(70);
            zv_selection_select_objectlist(f.result);
        });
    } catch (...) {
        // The progress bar is reset before the failure goes on to the caller.
        set_progress_bar(0);
        throw;
    }
    display_status();
    set_progress_bar(100);
    display_message("%s: %d objects containing one surface created", word, f.count);
    set_progress_bar(0);
}

}  // namespace

void object_merge_into(object_t *source, object_t *target) { merge_tree(source, target, true); }

listitem *object_fragment(object_t *obj, float distance)
{
    // The pieces have already joined the world, so the answered list gives the caller only the
    // list cells.
    fragmenter f{distance};
    f.fragment_tree(obj, true);
    return f.result;
}

void selected_object_merge()
{
    display_message("merging...");
    listitem *objects = zv_selection_get_objects();
    if (any_tree_holds_light(objects)) {
        message_dialog("Merge: error - one or more of the selected objects is a light.\nSelect only objects "
                       "with geometry.");
        list_free(&objects);
        return;
    }
    // The count is taken before outermost_of. Selecting a parent and its child passes this check
    // yet merges a single tree.
    if (list_count(objects) < 2) {
        message_dialog("Merge: error - select two or more objects");
        list_free(&objects);
        return;
    }
    list_cells_freed objects_freed{objects};
    add_undoable_all("merge", [&] {
        object_t *merged = new_object(OBJECT_POLY);
        // Until it joins the world the merged object alone holds what it
        // took from the others: out of memory, it is freed with it.
        try {
            // The merged object takes its data from the head of the selection list, which need not
            // be one of the outermost objects.
            object_copy_data(as_object(objects), merged);
            for (object_t *obj : outermost_of(objects))
                object_merge_into(obj, merged);
            object_calculate_centre(merged);
            object_add_child(world, merged);
        } catch (...) {
            // A parent means object_add_child succeeded and the model now holds the object, so
            // only an object without one is freed here.
            if (!merged->parent)
                object_free(merged);
            throw;
        }
        clear_selection();
        zv_select_object(merged);
    });
    display_message("merging done");
    display_status();
}

void selected_object_fragment() { fragment_selected(0.0f, false); }

void selected_object_explode(float distance)
{
    if (command_numbers_finite("explode", {{"the distance", distance}}))
        fragment_selected(distance, true);
}

void selected_surfaces_create_object()
{
    display_message("making object...");
    // The copies are made before anything is removed, so they still see the selected surfaces and
    // their vertices.
    listitem *copies = clone_selected(0);
    if (!copies) {
        display_message("cut away: select the surfaces to make an object of");
        return;
    }
    // The new objects are the caller's until they join the world: out of
    // memory before that, those outside it are freed.
    bool handed_over = false;
    auto free_outside_the_world = [&] {
        for (listitem *p = copies; p; p = p->next)
            if (!static_cast<object_t *>(p->data)->parent)
                object_free(static_cast<object_t *>(p->data));
    };
    try {
        add_undoable_all("cut away object", [&] {
            listitem *surfaces = find_selected_whole_surfaces();
            list_cells_freed surfaces_freed{surfaces};
            // The objects that lose surfaces, with the vertices those surfaces used.
            std::vector<object_t *> owners;
            std::unordered_map<object_t *, std::unordered_set<const void *>> noted;
            std::unordered_set<const void *> cut;
            for (listitem *p = surfaces; p; p = p->next) {
                surface_t *s = static_cast<surface_t *>(p->data);
                // Surfaces without an owner are skipped: they are neither swept nor counted among
                // an owner's vertices.
                if (!s->owner)
                    continue;
                auto it = noted.find(s->owner);
                if (it == noted.end()) {
                    owners.push_back(s->owner);
                    it = noted.emplace(s->owner, std::unordered_set<const void *>()).first;
                }
                for (listitem *c = s->corners; c; c = c->next)
                    it->second.insert(static_cast<svertex_t *>(c->data)->vertex);
                cut.insert(s);
            }
            list_free(&surfaces);
            listitem *owner_list = nullptr, *owner_tail = nullptr;
            list_cells_freed owner_list_freed{owner_list};
            for (object_t *obj : owners) {
                // The sweep removes and frees the cut surfaces, and its result is taken off the
                // object's surface count.
                obj->numsurf -= list_sweep(&obj->surfaces, [&](void *s) {
                    if (!cut.count(s))
                        return false;
                    surface_free(static_cast<surface_t *>(s));
                    return true;
                });
                std::unordered_set<const void *> &candidates = noted[obj];
                // A noted vertex that a remaining surface still uses is dropped from the
                // candidates. For example, if a cut triangle v1 v2 v3 shares v2 and v3 with a kept
                // surface, only v1 is freed.
                for (listitem *p = obj->surfaces; p; p = p->next)
                    for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next)
                        candidates.erase(static_cast<svertex_t *>(c->data)->vertex);
                // Vertices that no cut surface used stay in the object, even if nothing uses them.
                obj->numvert -= list_sweep(&obj->vertices, [&](void *v) {
                    if (!candidates.count(v))
                        return false;
                    vertex_free(static_cast<vertex_t *>(v));
                    return true;
                });
                // Owners are listed in the order their first cut surface was met.
                owner_tail = list_add_item_fast(&owner_list, owner_tail, obj);
            }
            zv_objectlist_refresh_subdivisions(owner_list);
            list_free(&owner_list);
            // Those that joined go with the model the edit leaves when it
            // is given back, which is before the failure gets here.
            handed_over = true;
            try {
                object_add_children(world, copies);
            } catch (...) {
                free_outside_the_world();
                throw;
            }
            clear_selection();
            zv_selection_select_objectlist(copies);
        });
    } catch (...) {
        // Nothing was handed over, so none of the copies has a parent and all are freed.
        if (!handed_over)
            free_outside_the_world();
        // Only the list cells go; the objects themselves were freed above or now belong to the
        // world.
        list_free(&copies);
        throw;
    }
    list_free(&copies);
    redraw_all();
    display_message("new object created");
    display_status();
}
