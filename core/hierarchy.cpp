// Parent and child links of the object tree. Detaching with clean-up deletes
// a parent that the detach left empty, which cascades up to (never into) the
// world.
#include "core/hierarchy.h"

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/hooks.h"
#include "core/list_sweep.h"
#include "core/object.h"
#include "core/world.h"

object_t *object_parent(object_t *obj) { return obj->parent; }

listitem *object_get_kids(object_t *obj) { return obj->kids; }

listitem *zv_object_get_childrenlist(object_t *obj) { return obj->kids; }

int zv_object_has_children(object_t *obj) { return obj->numkids > 0 ? 1 : 0; }

static int refuse_null_child(object_t *child)
{
    if (child)
        return 0;
    printf("warning - attempt to add null child to object\n");
    return 1;
}

int object_add_child(object_t *parent, object_t *child)
{
    if (refuse_null_child(child))
        return 0;
    debugf("object_add_child adding kid %p to %p\n", (void *)child, (void *)parent);
    list_add_item(&parent->kids, child);
    child->parent = parent;
    parent->numkids++;
    return 1;
}

int object_add_child_tail(object_t *parent, object_t *child, listitem **tail)
{
    if (refuse_null_child(child))
        return 0;
    debugf("object_add_child adding kid %p to %p\n", (void *)child, (void *)parent);
    if (!*tail && parent->kids)
        *tail = list_end(parent->kids);
    *tail = list_add_item_fast(&parent->kids, *tail, child);
    child->parent = parent;
    parent->numkids++;
    return 1;
}

int object_add_children(object_t *parent, listitem *list)
{
    listitem *tail = nullptr;
    int n = 0;
    for (listitem *p = list; p; p = p->next)
        n += object_add_child_tail(parent, static_cast<object_t *>(p->data), &tail);
    return n;
}

// Unlinks child from parent's kids; 0 (with the caller's messages) when it
// is not there.
static int detach_child(object_t *parent, object_t *child, const char *caller)
{
    if (!child) {
        printf("%s: attempt to remove null child of object %p\n", caller, (void *)parent);
        return 0;
    }
    if (!parent || !list_remove_item(&parent->kids, child)) {
        printf("%s: attempt to remove non existant child %p from %p\n", caller, (void *)child,
               (void *)parent);
        return 0;
    }
    child->parent = nullptr;
    parent->numkids--;
    return 1;
}

int object_remove_child(object_t *parent, object_t *child)
{
    if (!parent)
        parent = world;
    if (!detach_child(parent, child, "object_remove_child"))
        return 0;
    if (parent != world && !parent->kids && !parent->vertices)
        object_delete(parent);
    return 1;
}

int object_remove_child_nocleanup(object_t *parent, object_t *child)
{
    if (!parent)
        parent = world;
    return detach_child(parent, child, "object_remove_child_nocleanup");
}

void objects_detach_from_parents(const std::vector<object_t *> &objects)
{
    std::unordered_set<const void *> leaving;
    std::vector<object_t *> parents;
    std::unordered_set<object_t *> parent_seen;
    for (object_t *obj : objects) {
        if (!obj || !obj->parent)
            continue;
        leaving.insert(obj);
        if (parent_seen.insert(obj->parent).second)
            parents.push_back(obj->parent);
    }
    for (object_t *parent : parents) {
        parent->numkids -= list_sweep(&parent->kids, [&](void *data) {
            object_t *kid = static_cast<object_t *>(data);
            if (!leaving.count(kid) || kid->parent != parent)
                return false;
            kid->parent = nullptr;
            return true;
        });
    }
}

void objectlist_remove_from_parent(listitem *list)
{
    // One sweep per parent instead of one search per object. Objects without
    // a parent, and repeats, take the plain path and its messages.
    std::unordered_set<const void *> leaving;
    std::vector<object_t *> swept;
    std::vector<object_t *> plain;
    for (listitem *p = list; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        if (!obj || !obj->parent || !leaving.insert(obj).second)
            plain.push_back(obj);
        else
            swept.push_back(obj);
    }
    objects_detach_from_parents(swept);
    for (listitem *p = list; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        if (obj && leaving.count(obj) && obj->parent) {
            // Its parent field named a parent whose kids do not hold it.
            printf("object_remove_child_nocleanup: attempt to remove non existant child %p from %p\n",
                   (void *)obj, (void *)obj->parent);
        }
    }
    for (object_t *obj : plain)
        object_remove_child_nocleanup(obj ? obj->parent : nullptr, obj);
}

int object_reparent(object_t *obj, object_t *new_parent)
{
    if (obj->parent) {
        if (list_remove_item(&obj->parent->kids, obj))
            obj->parent->numkids--;
        obj->parent = nullptr;
    }
    if (new_parent)
        object_add_child(new_parent, obj);
    return 1;
}

int object_move_to_head(object_t *obj)
{
    object_t *parent = obj->parent;
    if (parent && parent->kids && parent->kids->data != obj && list_remove_item(&parent->kids, obj))
        list_add_item_head(&parent->kids, obj);
    return 1;
}

void object_ungroup(object_t *obj)
{
    if (!obj || obj == world || !obj->kids)
        return;
    std::vector<object_t *> children;
    for (listitem *k = obj->kids; k; k = k->next)
        children.push_back(static_cast<object_t *>(k->data));
    listitem *tail = nullptr;
    for (size_t i = 0; i + 1 < children.size(); i++) {
        // obj keeps a child until the last one leaves, so nothing is deleted yet.
        object_remove_child(obj, children[i]);
        object_add_child_tail(world, children[i], &tail);
    }
    // Removing the last child may delete obj and emptied ancestors, whose
    // cells may include the kept tail: append by walking the list instead.
    object_t *last = children.back();
    object_remove_child(obj, last);
    object_add_child(world, last);
}
