// The selection box: the box around every selected vertex, the corners of
// the selected surfaces and the selected objects, with its centre, size,
// validity and the views in which it has extent.
#include "core/selection_bounds.h"

#include <cmath>

#include "core/bounds.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/world.h"

static object_t *as_object(listitem *p) { return static_cast<object_t *>(p->data); }

static void grow_by_vertexlist(listitem *vertices, point3_t *max, point3_t *min, bool selected_only)
{
    point3_t hi = *max, lo = *min;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        if (!selected_only || (v->flags & VERTEX_SELECTED))
            bound_add_point(reinterpret_cast<const point3_t *>(v), &hi, &lo);
    }
    *max = hi;
    *min = lo;
}

void find_extent_of_selected_vertices(object_t *obj, point3_t *max, point3_t *min)
{
    grow_by_vertexlist(obj->vertices, max, min, true);
    for (listitem *k = obj->kids; k; k = k->next)
        find_extent_of_selected_vertices(as_object(k), max, min);
}

void find_extent_of_selected_surfaces(object_t *obj, point3_t *max, point3_t *min)
{
    point3_t hi = *max, lo = *min;  // kept in registers through the corners
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (s->flags & SURF_SELECTED)
            bound_add_corners(s, &hi, &lo);
    }
    *max = hi;
    *min = lo;
    for (listitem *k = obj->kids; k; k = k->next)
        find_extent_of_selected_surfaces(as_object(k), max, min);
}

// The boxes of objects' vertices, taken one by one in the walk's order.
struct box_cursor {
    const object_box *next = nullptr, *end = nullptr;
};

// Grows max/min by obj's own vertices: by its box when it is the cursor's
// next, which equals growing by each vertex in list order (the comparisons
// are strict, so of equal coordinates the first met stays either way).
static void grow_by_object(object_t *obj, box_cursor &boxes, point3_t *max, point3_t *min)
{
    if (boxes.next == boxes.end || boxes.next->obj != obj) {
        grow_by_vertexlist(obj->vertices, max, min, false);
        return;
    }
    const object_box &b = *boxes.next;
    if (b.max.x > max->x) max->x = b.max.x;
    if (b.max.y > max->y) max->y = b.max.y;
    if (b.max.z > max->z) max->z = b.max.z;
    if (b.min.x < min->x) min->x = b.min.x;
    if (b.min.y < min->y) min->y = b.min.y;
    if (b.min.z < min->z) min->z = b.min.z;
}

// `tree_selected`: in group mode, whether obj's top ancestor exists and is
// selected. It is handed down the tree instead of climbing from each object.
static void extent_of_objects_rec(object_t *obj, bool tree_selected, box_cursor &boxes, point3_t *max,
                                  point3_t *min)
{
    debugf("find_extent_of_selected_objects %p\n", static_cast<void *>(obj));
    bool selected = (obj->flags & OBJECT_SELECTED) != 0;
    if (object_is_light(obj) && selected)
        bound_add_point(&obj->loc, max, min);
    if (tree_selected || selected)
        grow_by_object(obj, boxes, max, min);
    if (boxes.next != boxes.end && boxes.next->obj == obj)
        boxes.next++;
    for (listitem *k = obj->kids; k; k = k->next) {
        object_t *kid = as_object(k);
        bool kid_tree = obj == world ? (kid->flags & OBJECT_SELECTED) != 0 : tree_selected;
        extent_of_objects_rec(kid, selectmode == SELECT_MODE_GROUP && kid_tree, boxes, max, min);
    }
}

void find_extent_of_selected_objects(object_t *obj, point3_t *max, point3_t *min)
{
    object_t *top = object_top_ancestor(obj);
    bool tree_selected = selectmode == SELECT_MODE_GROUP && top && (top->flags & OBJECT_SELECTED);
    box_cursor none;
    extent_of_objects_rec(obj, tree_selected, none, max, min);
}

// An axis on which nothing was found still holds an empty corner: it
// collapses to 0.
static void collapse_empty(float *c)
{
    if (std::fabs(*c) == BOUND_EMPTY_MIN)
        *c = 0.0f;
}

// Keeps max/min as the selection's box, with its validity, view flags,
// centre and size.
static void set_box(point3_t max, point3_t min)
{
    ZVSelection *sel = currentselection;
    for (float *c : {&max.x, &max.y, &max.z, &min.x, &min.y, &min.z})
        collapse_empty(c);
    sel->bbmax = max;
    sel->bbmin = min;
    // A box whose corners are both the origin is taken for no box at all.
    sel->valid = (max.x != 0 || max.y != 0 || max.z != 0 || min.x != 0 || min.y != 0 || min.z != 0);

    float dx = min.x - max.x, dy = min.y - max.y, dz = min.z - max.z;
    sel->view_extent[0] = !(dx == 0 && dy == 0);
    sel->view_extent[1] = !(dz == 0 && dy == 0);
    sel->view_extent[2] = !(dx == 0 && dz == 0);

    recalc_bb_info();
    debugf("max %f %f %f\n", max.x, max.y, max.z);
    debugf("min %f %f %f\n", min.x, min.y, min.z);
}

static bool nothing_selected(const ZVSelection *sel)
{
    return sel->num_vertices == 0 && sel->num_surfaces == 0 && sel->num_objects == 0;
}

void find_bounding_box()
{
    ZVSelection *sel = currentselection;
    debugf("find_bounding_box\n");
    point3_t max, min;
    bound_init(&max, &min);
    if (nothing_selected(sel)) {
        debugf("find_bounding_box - nothing selected - bb set to invalid\n");
        sel->valid = 0;
        return;
    }
    if (world) {
        if (sel->num_vertices > 0)
            find_extent_of_selected_vertices(world, &max, &min);
        if (sel->num_surfaces > 0)
            find_extent_of_selected_surfaces(world, &max, &min);
        if (sel->num_objects > 0)
            find_extent_of_selected_objects(world, &max, &min);
    }
    set_box(max, min);
}

void find_bounding_box_of_objects(const std::vector<object_box> &boxes)
{
    ZVSelection *sel = currentselection;
    if (sel->num_objects == 0 || sel->num_vertices > 0 || sel->num_surfaces > 0 || !world) {
        find_bounding_box();
        return;
    }
    point3_t max, min;
    bound_init(&max, &min);
    box_cursor cursor{boxes.data(), boxes.data() + boxes.size()};
    extent_of_objects_rec(world, false, cursor, &max, &min);
    set_box(max, min);
}

void set_bounding_box(point3_t max, point3_t min)
{
    if (nothing_selected(currentselection))
        currentselection->valid = 0;
    else
        set_box(max, min);
}

int find_bounding_box_of_items(listitem *items, int surfaces)
{
    ZVSelection *sel = currentselection;
    if (nothing_selected(sel)) {
        sel->valid = 0;
        return 1;
    }
    point3_t max, min;
    bound_init(&max, &min);
    for (listitem *p = items; p; p = p->next) {
        if (!surfaces) {
            bound_add_point(reinterpret_cast<const point3_t *>(p->data), &max, &min);
            continue;
        }
        bound_add_corners(static_cast<surface_t *>(p->data), &max, &min);
    }
    // Of equal corners the walk keeps the first it meets: only for a zero
    // (0 or -0) can the order show, and then the walk decides.
    for (float c : {max.x, max.y, max.z, min.x, min.y, min.z})
        if (c == 0.0f)
            return 0;
    set_box(max, min);
    return 1;
}

void recalc_bb_info()
{
    ZVSelection *sel = currentselection;
    find_box_centre(&sel->bbmax, &sel->bbmin, &sel->centre);
    find_box_size(&sel->bbmax, &sel->bbmin, &sel->size);
}
