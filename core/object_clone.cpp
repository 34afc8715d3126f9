// Deep copies of object trees and the centre calculations that store an
// object's reference point in its loc.
#include <unordered_map>
#include <vector>

#include "core/bounds.h"
#include "core/geom_record.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"

// The surfaces of a preview name the surfaces they stem from. A cloned
// preview must name the clone's surfaces, not obj's: obj may be deleted while
// the clone lives on, and picks on the clone must not reach into obj. The
// clone's surfaces are obj's in reverse order, one for one; a source that is
// not one of obj's surfaces has no counterpart and is cleared.
static void point_preview_at_clone(object_t *clone, const object_t *obj)
{
    std::unordered_map<const surface_t *, surface_t *> copy_of;
    std::vector<surface_t *> copies;
    for (listitem *p = clone->surfaces; p; p = p->next)
        copies.push_back(static_cast<surface_t *>(p->data));
    size_t n = 0;
    for (listitem *p = obj->surfaces; p; p = p->next)
        n++;
    if (n == copies.size()) {
        size_t i = n;
        for (listitem *p = obj->surfaces; p; p = p->next)
            copy_of[static_cast<surface_t *>(p->data)] = copies[--i];
    }
    for (listitem *p = clone->subdivision->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        auto it = copy_of.find(s->source);
        s->source = it == copy_of.end() ? nullptr : it->second;
    }
}

object_t *object_clone(object_t *obj)
{
    if (!obj)
        return nullptr;
    debugf("object_clone Start %p\n", (void *)obj);
    object_t *clone = new_object(obj->type);
    object_copy_data(obj, clone);
    // The geometry copy reverses the surface order, as cloning always has.
    if (obj->vertices)
        zv_geometry_free(zv_object_set_geometry(clone, zv_object_clone_geometry(obj)));
    if (obj->subdivision) {
        clone->subdivision = object_clone(obj->subdivision);
        point_preview_at_clone(clone, obj);
    }
    listitem *tail = nullptr;
    for (listitem *k = obj->kids; k; k = k->next)
        object_add_child_tail(clone, object_clone(static_cast<object_t *>(k->data)), &tail);
    debugf("clone done\n");
    return clone;
}

// ---- centres ----

static void box_centre_of(object_t *obj, point3_t *out)
{
    point3_t max, min;
    bound_init(&max, &min);
    find_object_bound(obj, &max, &min);
    out->x = min.x + (max.x - min.x) / 2.0f;
    out->y = min.y + (max.y - min.y) / 2.0f;
    out->z = min.z + (max.z - min.z) / 2.0f;
}

static void mean_of_children(object_t *obj, point3_t *out)
{
    point3_t sum = {0.0f, 0.0f, 0.0f};
    int n = 0;
    for (listitem *k = obj->kids; k; k = k->next, n++) {
        const point3_t &c = static_cast<object_t *>(k->data)->loc;
        sum.x += c.x;
        sum.y += c.y;
        sum.z += c.z;
    }
    if (n)
        *out = {sum.x / n, sum.y / n, sum.z / n};
}

void object_calculate_centre(object_t *obj)
{
    if (!obj || (obj->type != OBJECT_POLY && obj->type != OBJECT_GROUP))
        return;
    if (obj->vertices)
        box_centre_of(obj, &obj->loc);
    else if (obj->kids)
        mean_of_children(obj, &obj->loc);
}

// A light's loc is where it shines from, not a reference point beside its
// geometry, so the recursive centre calculations leave it alone (it still
// counts in its parent's centre).
static bool keeps_its_loc(const object_t *obj) { return obj->type == OBJECT_LIGHT; }

void object_calculate_centre_recurse(object_t *obj)
{
    if (!obj || obj->type == OBJECT_WORLD || keeps_its_loc(obj))
        return;
    obj->loc = {0.0f, 0.0f, 0.0f};
    for (listitem *k = obj->kids; k; k = k->next)
        object_calculate_centre_recurse(static_cast<object_t *>(k->data));
    if (obj->kids)
        mean_of_children(obj, &obj->loc);
    else if (obj->vertices)
        box_centre_of(obj, &obj->loc);
}

void object_calculate_mincentre(object_t *obj)
{
    if (!obj || obj->type == OBJECT_WORLD || keeps_its_loc(obj))
        return;
    for (listitem *k = obj->kids; k; k = k->next)
        object_calculate_mincentre(static_cast<object_t *>(k->data));
    if (obj->kids || !obj->vertices) {
        point3_t low = {BOUND_EMPTY_MIN, BOUND_EMPTY_MIN, BOUND_EMPTY_MIN};
        for (listitem *k = obj->kids; k; k = k->next) {
            const point3_t &c = static_cast<object_t *>(k->data)->loc;
            if (c.x < low.x) low.x = c.x;
            if (c.y < low.y) low.y = c.y;
            if (c.z < low.z) low.z = c.z;
        }
        obj->loc = low;
    } else {
        point3_t max, min;
        bound_init(&max, &min);
        find_object_bound(obj, &max, &min);
        obj->loc = min;
    }
}
