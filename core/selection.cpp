// The selection: the select mode, the live summary record, the per-mode
// selectors and every operation that selects or unselects, the select-mode
// switch, and the selection-changed notification.
#include "core/selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/bounds.h"
#include "core/changes.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/selection_bounds.h"
#include "core/selection_items.h"
#include "core/selection_undo.h"
#include "core/texture.h"
#include "core/world.h"

int selectmode = SELECT_MODE_GROUP;

static ZVSelection live_selection;
ZVSelection *currentselection = &live_selection;

// The current object is kept by id, so a deleted object is never handed out.
static int current_object_id = 0;

listitem *selection_changed_callback_list = nullptr;
listitem *selection_changed_userdata_list = nullptr;

// ---- small predicates ----

static object_t *as_object(listitem *p) { return static_cast<object_t *>(p->data); }

// Visible and not locked: what the by-mode operations and the name commands
// act on.
static bool visible_unlocked(const object_t *o)
{
    return (o->flags & (OBJECT_VISIBLE | OBJECT_LOCKED)) == OBJECT_VISIBLE;
}

// Visible, not locked, not yet selected, and not the world.
static bool selectable(const object_t *o)
{
    return o != world &&
           (o->flags & (OBJECT_VISIBLE | OBJECT_SELECTED | OBJECT_LOCKED)) == OBJECT_VISIBLE;
}

static void select_object_bit(object_t *o)
{
    o->flags |= OBJECT_SELECTED;
    currentselection->num_objects++;
}

static void unselect_object_bit(object_t *o)
{
    o->flags &= ~OBJECT_SELECTED;
    currentselection->num_objects--;
}

// The per-item steps of every selector: a change of the bit changes the count.
static void select_vertex(vertex_t *v)
{
    if (v->flags & VERTEX_SELECTED)
        return;
    v->flags |= VERTEX_SELECTED;
    v->selection_order = uint16_t(currentselection->num_vertices);  // its place in the pick order
    currentselection->num_vertices++;
}

static void unselect_vertex(vertex_t *v)
{
    if (!(v->flags & VERTEX_SELECTED))
        return;
    v->flags &= ~VERTEX_SELECTED;
    v->selection_order = 0;
    currentselection->num_vertices--;
}

static void select_surface(surface_t *s)
{
    if (!(s->flags & SURF_SELECTED)) {
        s->flags |= SURF_SELECTED;
        currentselection->num_surfaces++;
    }
}

static void unselect_surface(surface_t *s)
{
    if (s->flags & SURF_SELECTED) {
        s->flags &= ~SURF_SELECTED;
        currentselection->num_surfaces--;
    }
}

// Applies a per-item step to every item of a list.
template <class Item>
static void each_item(listitem *list, void (*step)(Item *))
{
    for (listitem *p = list; p; p = p->next)
        step(static_cast<Item *>(p->data));
}

// Every selecting operation ends here: the box first, so that the callbacks
// see the box of the new selection.
static void selection_updated(const char *reason)
{
    find_bounding_box();
    selection_changed(reason);
}

// ---- the summary record ----

static void clear_object_selection(object_t *obj, bool surfaces_clear);
static void clear_selection_rec(object_t *obj);
static void clear_selection_record();

ZVSelection::ZVSelection() = default;

ZVSelection::~ZVSelection() { delete items; }

ZVSelection *ZVSelection::snapshot() { return snapshot_clearing(nullptr); }

ZVSelection *ZVSelection::snapshot_clearing(void (*clear)(object_t *obj, bool surfaces_clear))
{
    ZVSelection *s = new ZVSelection;
    s->num_vertices = num_vertices;
    s->num_surfaces = num_surfaces;
    s->num_objects = num_objects;
    s->valid = valid;
    s->centre = centre;
    s->bbmax = bbmax;
    s->bbmin = bbmin;
    s->size = size;
    for (int i = 0; i < 4; i++)
        s->view_extent[i] = view_extent[i];
    s->mode = selectmode;
    s->items = selection_items::take_clearing(selectmode, clear);
    return s;
}

bool ZVSelection::restore_from_snapshot(ZVSelection *s, bool box)
{
    // Once the bits are off (in surface mode, all but those of the objects
    // the restore itself walks): the record, the snapshot's box and mode.
    auto take_record = [this, s] {
        clear_selection_record();
        if (!s)
            return;
        num_vertices = num_surfaces = num_objects = 0;
        valid = s->valid;
        centre = s->centre;
        bbmax = s->bbmax;
        bbmin = s->bbmin;
        size = s->size;
        for (int i = 0; i < 4; i++)
            view_extent[i] = s->view_extent[i];
        if (s->mode != selectmode) {
            selectmode = s->mode;
            set_new_select_mode_ui(selectmode);
        }
    };
    if (!s || !s->items) {
        if (world)
            clear_selection_rec(world);
        take_record();
        if (!s)
            printf("ZVSelection::restore_from_snapshot: null selection passed\n");
        return false;
    }
    point3_t max, min;
    bound_init(&max, &min);
    const bool grown = s->items->restore_clearing(clear_object_selection, take_record, box ? &max : nullptr,
                                                  box ? &min : nullptr);
    if (grown)
        set_bounding_box(max, min);
    return grown;
}

ZVSelection *zv_selection_get_snapshot() { return currentselection->snapshot(); }

bool zv_selection_restore_from_snapshot(ZVSelection *snapshot, bool box)
{
    const bool grown = currentselection->restore_from_snapshot(snapshot, box);
    selection_changed("selection restored from snapshot");
    return grown;
}

void zv_selection_free(ZVSelection *snapshot) { delete snapshot; }

// ---- the per-mode selectors ----

void selection_select_vertices(listitem *vertices)
{
    if (selectmode != SELECT_MODE_VERTEX) {
        printf("selection_select_vertices not called in VERTEX mode\n");
        return;
    }
    each_item(vertices, select_vertex);
}

void selection_unselect_vertices(listitem *vertices)
{
    if (selectmode != SELECT_MODE_VERTEX) {
        printf("selection_unselect_vertices not called in VERTEX mode\n");
        return;
    }
    each_item(vertices, unselect_vertex);
}

void selection_select_surfaces(listitem *surfaces)
{
    if (selectmode != SELECT_MODE_SURFACE) {
        printf("selection_select_surfaces not called in SURFACE mode\n");
        return;
    }
    each_item(surfaces, select_surface);
}

void selection_unselect_surfaces(listitem *surfaces)
{
    if (selectmode != SELECT_MODE_SURFACE) {
        printf("selection_unselect_surfaces not called in SURFACE mode\n");
        return;
    }
    each_item(surfaces, unselect_surface);
}

static void select_objects_rec(listitem *objects)
{
    for (listitem *p = objects; p; p = p->next) {
        object_t *o = as_object(p);
        if (o->kids)
            select_objects_rec(o->kids);
        else if (selectable(o))
            select_object_bit(o);
    }
}

void selection_select_objects(listitem *objects)
{
    if (selectmode != SELECT_MODE_OBJECT) {
        printf("selection_select_objects not called in OBJECT mode\n");
        return;
    }
    select_objects_rec(objects);
}

void selection_unselect_objects(listitem *objects)
{
    if (selectmode != SELECT_MODE_OBJECT) {
        printf("selection_unselect_objects not called in OBJECT mode\n");
        return;
    }
    for (listitem *p = objects; p; p = p->next) {
        object_t *o = as_object(p);
        if (o->flags & OBJECT_SELECTED)
            unselect_object_bit(o);
    }
}

void selection_select_toplevel_objects(listitem *objects)
{
    if (selectmode != SELECT_MODE_GROUP) {
        printf("selection_select_toplevel_objects not called in TREE mode\n");
        return;
    }
    for (listitem *p = objects; p; p = p->next) {
        object_t *top = object_top_ancestor(as_object(p));
        if (!top) {
            printf("selection_select_toplevel_objects: object %p has null top ancestor\n", p->data);
            continue;
        }
        if (!(top->flags & OBJECT_SELECTED))
            select_object_bit(top);
    }
}

void selection_unselect_toplevel_objects(listitem *objects)
{
    if (selectmode != SELECT_MODE_GROUP) {
        printf("selection_unselect_toplevel_objects not called in TREE mode\n");
        return;
    }
    for (listitem *p = objects; p; p = p->next) {
        object_t *top = object_top_ancestor(as_object(p));
        if (top && (top->flags & OBJECT_SELECTED))
            unselect_object_bit(top);
    }
}

// ---- selecting by mode ----

// `top` is obj's top ancestor (null for the world and detached trees), handed
// down so that no object climbs the tree. Each object is visited once: a
// parent in object mode hands on to its children instead of visiting them a
// second time, and in group mode a whole tree shares one top ancestor, so
// once that is settled nothing below can change.
static void select_by_mode_rec(object_t *obj, object_t *top)
{
    if (obj != world && visible_unlocked(obj)) {
        switch (selectmode) {
        case SELECT_MODE_VERTEX:
            each_item(obj->vertices, select_vertex);
            break;
        case SELECT_MODE_SURFACE:
            each_item(obj->surfaces, select_surface);
            break;
        case SELECT_MODE_OBJECT:
            if (!obj->kids) {
                if (!(obj->flags & OBJECT_SELECTED))
                    select_object_bit(obj);
                return;
            }
            break;
        case SELECT_MODE_GROUP:
            if (top && !(top->flags & OBJECT_SELECTED))
                select_object_bit(top);
            return;
        default:
            return;
        }
    } else if (selectmode == SELECT_MODE_GROUP && top && (top->flags & OBJECT_SELECTED)) {
        return;
    }
    for (listitem *k = obj->kids; k; k = k->next)
        select_by_mode_rec(as_object(k), obj == world ? as_object(k) : top);
}

void object_select_by_mode(object_t *obj)
{
    if (obj && selectmode >= SELECT_MODE_GROUP && selectmode <= SELECT_MODE_VERTEX)
        select_by_mode_rec(obj, object_top_ancestor(obj));
}

static void unselect_by_mode_rec(object_t *obj, object_t *top)
{
    switch (selectmode) {
    case SELECT_MODE_VERTEX:
        each_item(obj->vertices, unselect_vertex);
        break;
    case SELECT_MODE_SURFACE:
        each_item(obj->surfaces, unselect_surface);
        break;
    case SELECT_MODE_OBJECT:
        if (obj->flags & OBJECT_SELECTED)
            unselect_object_bit(obj);
        break;
    case SELECT_MODE_GROUP:
        // The whole tree below shares this top ancestor.
        if (top) {
            if (top->flags & OBJECT_SELECTED)
                unselect_object_bit(top);
            return;
        }
        break;
    default:
        return;
    }
    for (listitem *k = obj->kids; k; k = k->next)
        unselect_by_mode_rec(as_object(k), obj == world ? as_object(k) : top);
}

void object_unselect_by_mode(object_t *obj)
{
    if (obj)
        unselect_by_mode_rec(obj, object_top_ancestor(obj));
}

// ---- the exported select and unselect operations ----

void zv_select_object(object_t *obj)
{
    object_select_by_mode(obj);
    selection_updated("select_object");
}

void zv_unselect_object(object_t *obj)
{
    object_unselect_by_mode(obj);
    selection_updated("unselect_object");
}

void zv_selection_select_objectlist(listitem *objects)
{
    for (listitem *p = objects; p; p = p->next)
        object_select_by_mode(as_object(p));
    selection_updated("select_objectlist");
}

void zv_selection_select_vertexlist(listitem *vertices)
{
    if (selectmode != SELECT_MODE_VERTEX)
        printf("zv_selection_select_vertexlist can only be called in vertex mode\n");
    selection_select_vertices(vertices);
    selection_updated("select_vertexlist");
}

void zv_selection_deselect_vertexlist(listitem *vertices)
{
    if (selectmode != SELECT_MODE_VERTEX)
        printf("zv_selection_deselect_vertexlist can only be called in vertex mode\n");
    selection_unselect_vertices(vertices);
    selection_updated("deselect_vertexlist");
}

void zv_selection_select_surfacelist(listitem *surfaces)
{
    if (selectmode == SELECT_MODE_VERTEX) {
        listitem *vertices = nullptr, *last = nullptr;
        std::unordered_set<vertex_t *> seen;
        for (listitem *p = surfaces; p; p = p->next)
            for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next) {
                vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                if (seen.insert(v).second)
                    last = list_add_item_fast(&vertices, last, v);
            }
        if (vertices)
            zv_selection_select_vertexlist(vertices);
        list_free(&vertices);
        return;
    }
    if (selectmode != SELECT_MODE_SURFACE)
        printf("zv_selection_select_surfacelist can only be called in surface or vertex mode\n");
    const bool was_empty = selectmode == SELECT_MODE_SURFACE && nothing_is_selected();
    selection_select_surfaces(surfaces);
    // Onto an empty selection the list is the whole selection, and its box
    // the box of its corners: no walk of the model for the selected ones.
    if (was_empty && find_bounding_box_of_items(surfaces, 1)) {
        selection_changed("select_surfacelist");
        return;
    }
    selection_updated("select_surfacelist");
}

void zv_selection_select_by_surfaces(listitem *surfaces)
{
    if (selectmode == SELECT_MODE_SURFACE) {
        zv_selection_select_surfacelist(surfaces);
        return;
    }
    for (listitem *p = surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        switch (selectmode) {
        case SELECT_MODE_VERTEX:
            for (listitem *c = s->corners; c; c = c->next)
                select_vertex(static_cast<svertex_t *>(c->data)->vertex);
            break;
        case SELECT_MODE_OBJECT:
            if (s->owner && !(s->owner->flags & OBJECT_SELECTED))
                select_object_bit(s->owner);
            break;
        case SELECT_MODE_GROUP: {
            object_t *top = object_top_ancestor(s->owner);
            if (top && !(top->flags & OBJECT_SELECTED))
                select_object_bit(top);
            break;
        }
        default:
            break;
        }
    }
    selection_updated("select_by_surfaces");
}

void zv_selection_select_by_surface(surface_t *surface)
{
    listitem *one = nullptr;
    list_add_item(&one, surface);
    zv_selection_select_by_surfaces(one);
    list_free(&one);
    selection_changed("select_by_surface");
}

// ---- clearing ----

// The selection bits of one object's vertices; with Box, the walk also grows
// max/min by each vertex, in list order. Vertices are written only when they
// hold something to clear: on a big model a click clears a few items, and
// untouched memory stays clean.
template <bool Box>
static void clear_vertices(listitem *vertices, point3_t *max = nullptr, point3_t *min = nullptr)
{
    point3_t hi{}, lo{};
    if (Box)
        hi = *max, lo = *min;
    list_lookahead lookahead(vertices);
    for (listitem *p = vertices; p; p = p->next, lookahead.step()) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        if ((v->flags & VERTEX_SELECTED) || v->selection_order) {
            v->flags &= ~VERTEX_SELECTED;
            v->selection_order = 0;
        }
        if (Box)
            bound_add_point(reinterpret_cast<const point3_t *>(v), &hi, &lo);
    }
    if (Box)
        *max = hi, *min = lo;
}

static void clear_surfaces(listitem *surfaces)
{
    list_lookahead lookahead(surfaces);
    for (listitem *p = surfaces; p; p = p->next, lookahead.step()) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (s->flags & SURF_SELECTED)
            s->flags &= ~SURF_SELECTED;
    }
}

// The selection bits of one object and its items, not of its children.
static void clear_object_selection(object_t *obj, bool surfaces_clear)
{
    obj->flags &= ~OBJECT_SELECTED;
    clear_vertices<false>(obj->vertices);
    if (!surfaces_clear)
        clear_surfaces(obj->surfaces);
}

// Where clear_object_selection_boxing keeps the box of each object it clears.
static std::vector<object_box> *cleared_boxes = nullptr;

// clear_object_selection that also keeps the box of the object's vertices.
static void clear_object_selection_boxing(object_t *obj, bool surfaces_clear)
{
    obj->flags &= ~OBJECT_SELECTED;
    object_box box{obj, {}, {}};
    bound_init(&box.max, &box.min);
    clear_vertices<true>(obj->vertices, &box.max, &box.min);
    if (!surfaces_clear)
        clear_surfaces(obj->surfaces);
    cleared_boxes->push_back(box);
}

static void clear_selection_rec(object_t *obj)
{
    clear_object_selection(obj, false);
    for (listitem *k = obj->kids; k; k = k->next)
        clear_selection_rec(as_object(k));
}

// What clear_selection does after the bits are off.
static void clear_selection_record()
{
    current_object_id = 0;
    currentselection->num_vertices = 0;
    currentselection->num_surfaces = 0;
    currentselection->num_objects = 0;
    currentselection->valid = 0;
    selection_updated("clear_selection");
}

void clear_selection()
{
    if (world)
        clear_selection_rec(world);
    clear_selection_record();
}

// ---- picks, the brush and select all ----

static void show_object_pick(listitem *list, int n, const char *many_format)
{
    if (n != 1) {
        display_message(many_format, n);
        return;
    }
    object_t *o = as_object(list);
    const char *name = o->name ? o->name : "";
    const char *texture = o->has_texture ? texture_id_to_name(o->texture) : nullptr;
    if (texture)
        display_message("Object %s has texture '%s'", name, texture);
    else
        display_message("Object %s selected", name);
}

void selection_alter(listitem *list, int add, int remove)
{
    int n = list_count(list);
    if (!add && !remove) {
        // The record's snapshot and the clearing share one walk of the
        // model; the record still goes in before the clearing is told.
        ZVSelection *before = currentselection->snapshot_clearing(clear_object_selection);
        add_undoable("change selection", new UndoableSelection(before));
        clear_selection_record();
    } else {
        add_undoable_change_selection("change selection");
    }
    switch (selectmode) {
    case SELECT_MODE_GROUP:
        show_object_pick(list, n, "%d objects/groups selected");
        if (remove)
            selection_unselect_toplevel_objects(list);
        else
            selection_select_toplevel_objects(list);
        break;
    case SELECT_MODE_OBJECT:
        show_object_pick(list, n, "%d objects selected");
        if (remove)
            selection_unselect_objects(list);
        else
            selection_select_objects(list);
        break;
    case SELECT_MODE_SURFACE:
        if (n == 1)
            display_message("surface material index is %d",
                            static_cast<surface_t *>(list->data)->material);
        if (remove)
            selection_unselect_surfaces(list);
        else
            selection_select_surfaces(list);
        break;
    case SELECT_MODE_VERTEX:
        if (remove)
            selection_unselect_vertices(list);
        else
            selection_select_vertices(list);
        break;
    default:
        break;
    }
    // A click that replaces the selection selects just the hit items, so in
    // surface and vertex mode their own corners give the box.
    bool replaced = !add && !remove;
    bool items_mode = selectmode == SELECT_MODE_SURFACE || selectmode == SELECT_MODE_VERTEX;
    if (replaced && items_mode && find_bounding_box_of_items(list, selectmode == SELECT_MODE_SURFACE))
        selection_changed("selection_alter");
    else
        selection_updated("selection_alter");
}

// The two coordinates of p that a view shows.
static void view_axes(const point3_t *p, int view, float *a, float *b)
{
    switch (view) {
    case 1:
        *a = p->z, *b = p->y;
        break;
    case 2:
        *a = p->x, *b = p->z;
        break;
    default:
        *a = p->x, *b = p->y;
        break;
    }
}

static bool inside_on_view(const point3_t *p, const point3_t *max, const point3_t *min, int view)
{
    float a, b, amax, bmax, amin, bmin;
    view_axes(p, view, &a, &b);
    view_axes(max, view, &amax, &bmax);
    view_axes(min, view, &amin, &bmin);
    return a > amin && a < amax && b > bmin && b < bmax;
}

namespace {
struct inside_walk {
    const point3_t *max, *min;
    int view;
    listitem *vertices = nullptr, *vertices_last = nullptr;
    listitem *objects = nullptr, *objects_last = nullptr;

    void visit(object_t *obj)
    {
        if (visible_unlocked(obj)) {
            if (object_is_light(obj)) {
                if (inside_on_view(&obj->loc, max, min, view))
                    objects_last = list_add_item_fast(&objects, objects_last, obj);
            } else {
                bool found = false;
                for (listitem *p = obj->vertices; p; p = p->next) {
                    vertex_t *v = static_cast<vertex_t *>(p->data);
                    if (!inside_on_view(reinterpret_cast<const point3_t *>(v), max, min, view))
                        continue;
                    vertices_last = list_add_item_fast(&vertices, vertices_last, v);
                    found = true;
                    if (selectmode != SELECT_MODE_VERTEX)
                        break;
                }
                if (found)
                    objects_last = list_add_item_fast(&objects, objects_last, obj);
            }
        }
        for (listitem *k = obj->kids; k; k = k->next)
            visit(as_object(k));
    }
};
}  // namespace

void find_points_inside(object_t *obj, const point3_t *max, const point3_t *min, int view,
                        listitem **vertices, listitem **objects)
{
    inside_walk walk;
    walk.max = max;
    walk.min = min;
    walk.view = view;
    walk.vertices = *vertices;
    walk.vertices_last = *vertices ? list_end(*vertices) : nullptr;
    walk.objects = *objects;
    walk.objects_last = *objects ? list_end(*objects) : nullptr;
    if (obj)
        walk.visit(obj);
    *vertices = walk.vertices;
    *objects = walk.objects;
}

void select_all_inside(const point3_t *corner1, const point3_t *corner2, int view, int add,
                       int remove)
{
    point3_t max = *corner1, min = *corner1;
    max.x = std::max(corner1->x, corner2->x);
    max.y = std::max(corner1->y, corner2->y);
    max.z = std::max(corner1->z, corner2->z);
    min.x = std::min(corner1->x, corner2->x);
    min.y = std::min(corner1->y, corner2->y);
    min.z = std::min(corner1->z, corner2->z);
    if (!add && !remove)
        clear_selection();
    listitem *vertices = nullptr, *objects = nullptr;
    find_points_inside(world, &max, &min, view, &vertices, &objects);
    if (selectmode == SELECT_MODE_VERTEX) {
        if (remove && !add)
            zv_selection_deselect_vertexlist(vertices);
        else
            zv_selection_select_vertexlist(vertices);
    }
    find_bounding_box();
    redraw_orth();
    list_free(&vertices);
    list_free(&objects);
}

// Every item of the visible unlocked objects below obj selected, in vertex or
// surface mode, with nothing selected before: the box grows by each item in
// the walk that selects it, in the order find_bounding_box would meet them.
static void select_items_growing_box(object_t *obj, point3_t *max, point3_t *min)
{
    point3_t hi = *max, lo = *min;
    if (obj != world && visible_unlocked(obj)) {
        if (selectmode == SELECT_MODE_VERTEX) {
            for (listitem *p = obj->vertices; p; p = p->next) {
                vertex_t *v = static_cast<vertex_t *>(p->data);
                select_vertex(v);
                bound_add_point(reinterpret_cast<const point3_t *>(v), &hi, &lo);
            }
        } else {
            for (listitem *p = obj->surfaces; p; p = p->next) {
                surface_t *s = static_cast<surface_t *>(p->data);
                select_surface(s);
                bound_add_corners(s, &hi, &lo);
            }
        }
    }
    *max = hi;
    *min = lo;
    for (listitem *k = obj->kids; k; k = k->next)
        select_items_growing_box(as_object(k), max, min);
}

void select_all()
{
    // The snapshot for undo and the clearing share one walk of the model,
    // as a click's do. In object and tree mode that walk reads every vertex
    // anyway, so it boxes each object's vertices for the selection's box.
    std::vector<object_box> boxes;
    const bool objects_mode = selectmode == SELECT_MODE_OBJECT || selectmode == SELECT_MODE_GROUP;
    cleared_boxes = &boxes;
    ZVSelection *before =
        currentselection->snapshot_clearing(objects_mode ? clear_object_selection_boxing : clear_object_selection);
    cleared_boxes = nullptr;
    add_undoable("select all", new UndoableSelection(before));
    display_message("select all...");
    clear_selection_record();
    if (world && (selectmode == SELECT_MODE_VERTEX || selectmode == SELECT_MODE_SURFACE)) {
        point3_t max, min;
        bound_init(&max, &min);
        select_items_growing_box(world, &max, &min);
        set_bounding_box(max, min);
    } else if (objects_mode) {
        object_select_by_mode(world);
        find_bounding_box_of_objects(boxes);
    } else {
        object_select_by_mode(world);
        find_bounding_box();
    }
    display_status();
    selection_changed("select_all");
    redraw_all();
    display_message("select all done");
}

// ---- by name ----

// Walks the tree for objects named exactly `name`; `act` decides per object,
// during the walk, since an earlier match may already have selected a later
// one. Answers whether any was taken.
template <class Act>
static bool walk_named(object_t *obj, const char *name, Act &act)
{
    bool any = false;
    if (obj != world && obj->name && strcmp(obj->name, name) == 0)
        any = act(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        any |= walk_named(as_object(k), name, act);
    return any;
}

// One box and one notice for all the matches, so that many objects of one
// name cost one walk of the model, not one each.
template <class Act>
static void by_name(const char *name, Act act, const char *reason)
{
    if (name && world && walk_named(world, name, act))
        selection_updated(reason);
    redraw_all();
    display_status();
}

void select_by_name(const char *name)
{
    auto act = [](object_t *o) {
        if (!selectable(o))
            return false;
        object_select_by_mode(o);
        return true;
    };
    by_name(name, act, "select_object");
}

void unselect_by_name(const char *name)
{
    auto act = [](object_t *o) {
        if (!visible_unlocked(o))
            return false;
        object_unselect_by_mode(o);
        return true;
    };
    by_name(name, act, "unselect_object");
}

// ---- part-selected surfaces ----

void select_part_selected_surfaces()
{
    display_message("selecting surfaces...");
    listitem *list = nullptr;
    if (world)
        object_get_surfaces_part_selected(world, &list);
    if (!list) {
        display_message("no vertices selected");
        return;
    }
    int n = list_count(list);
    zv_selection_select_by_surfaces(list);
    list_free(&list);
    display_message("Done.");
    redraw_all();
    display_status();
    display_message("%d surfaces selected", n);
}

// ---- the select mode ----

static const char *const select_mode_words[] = {"tree", "object", "surface", "vertex", "light"};
static const char *const select_mode_messages[] = {
    "select mode set to 'group'", "select mode set to 'object'", "select mode set to 'surface'",
    "select mode set to 'vertex'"};

void set_new_select_mode_ui(int mode)
{
    if (mode >= SELECT_MODE_GROUP && mode <= SELECT_MODE_LIGHT)
        tcl_call({"set_select_mode_ui", select_mode_words[mode]});
}

void display_select_mode()
{
    if (selectmode >= SELECT_MODE_GROUP && selectmode <= SELECT_MODE_VERTEX)
        display_message("%s", select_mode_messages[selectmode]);
}

static bool is_object_mode(int mode) { return mode == SELECT_MODE_GROUP || mode == SELECT_MODE_OBJECT; }

void set_new_select_mode(int mode)
{
    if (mode < SELECT_MODE_GROUP || mode > SELECT_MODE_LIGHT) {
        display_message("no such select mode: %d", mode);
        return;
    }
    if (mode == selectmode) {
        set_new_select_mode_ui(mode);
        display_select_mode();
        return;
    }
    // The record keeps the old mode with its selection, so undo brings both back.
    add_undoable_change_selection("change select mode");

    int old = selectmode;
    listitem *list = nullptr;
    void (*select)(listitem *) = zv_selection_select_objectlist;
    if (is_object_mode(old) && mode != SELECT_MODE_LIGHT) {
        list = zv_selection_get_objects();
    } else if (old == SELECT_MODE_VERTEX && mode == SELECT_MODE_OBJECT) {
        list = zv_selection_get_part_selected_objects();
    } else if (old == SELECT_MODE_VERTEX && mode == SELECT_MODE_GROUP) {
        list = zv_selection_get_part_selected_toplevel_objects();
    } else if (old == SELECT_MODE_VERTEX && mode == SELECT_MODE_SURFACE) {
        list = find_selected_whole_surfaces();
        select = zv_selection_select_surfacelist;
    } else if (old == SELECT_MODE_SURFACE && is_object_mode(mode)) {
        list = zv_selection_get_part_selected_objects();
    } else if (old == SELECT_MODE_SURFACE && mode == SELECT_MODE_VERTEX) {
        list = find_vertices_of_selected_surfaces();
        select = zv_selection_select_vertexlist;
    } else {
        select = nullptr;
    }

    if (select) {
        selectmode = mode;
        clear_selection();
        select(list);
        list_free(&list);
    } else {
        clear_selection();
        selectmode = mode;
    }
    display_select_mode();
    set_new_select_mode_ui(mode);
    // The views show the selection in its new mode (the keys that switch
    // modes redraw too).
    redraw_all();
}

// ---- notification and the current object ----

void zv_add_selection_changed_callback(zv_selection_changed_fn fn, void *user_data)
{
    list_add_item(&selection_changed_callback_list, reinterpret_cast<void *>(fn));
    list_add_item(&selection_changed_userdata_list, user_data);
}

void selection_changed(const char *reason)
{
    model_selection_changed();
    if (currentselection->num_objects == 1) {
        listitem *objects = zv_selection_get_objects();
        if (objects)
            set_current_object(as_object(objects));
        list_free(&objects);
    }
    // The lists are open to plug-ins, so a cell may have been added to one
    // and not the other: a callback without its user data gets null, and a
    // null callback is passed over. A callback may register another one,
    // which is appended and so called in this same walk.
    listitem *data = selection_changed_userdata_list;
    for (listitem *fn = selection_changed_callback_list; fn; fn = fn->next) {
        if (fn->data)
            reinterpret_cast<zv_selection_changed_fn>(fn->data)(reason, data ? data->data : nullptr);
        if (data)
            data = data->next;
    }
}

object_t *get_current_object() { return object_from_id(current_object_id); }

void set_current_object(object_t *obj) { current_object_id = object_id(obj); }

// ---- counts ----

int selection_get_num_vertices() { return currentselection->num_vertices; }
int selection_get_num_surfaces() { return currentselection->num_surfaces; }
int selection_get_num_objects() { return currentselection->num_objects; }

int nothing_is_selected()
{
    return currentselection->num_vertices == 0 && currentselection->num_surfaces == 0 &&
           currentselection->num_objects == 0;
}

int zv_selection_is_empty() { return nothing_is_selected(); }

int zv_get_current_selection(listitem **vertices, listitem **surfaces, listitem **objects)
{
    if (vertices)
        *vertices = nullptr;
    if (surfaces)
        *surfaces = nullptr;
    if (objects)
        *objects = nullptr;
    printf("zv_get_current_selection deprecated - use "
           "zv_selection_get_(vertices/surfaces/obejcts/groups)\n");
    return selectmode;
}
