// The parent and child operations of the object tree: append, detach with or
// without clean-up of an emptied parent, reparent and move to the front.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/types.h"

object_t *object_parent(object_t *obj);
listitem *object_get_kids(object_t *obj);

// Appends child to parent's kids; 0 (and a message) for a null child.
int object_add_child(object_t *parent, object_t *child);
// Appends through *tail, the last cell of parent's kids (start it at null:
// it is found once, then kept); the kids must change only through these
// calls meanwhile.
int object_add_child_tail(object_t *parent, object_t *child, listitem **tail);
// Appends every object of the list in order.
int object_add_children(object_t *parent, listitem *list);

// Detaches child (a null parent means the world). A parent other than the
// world that is left with no children and no vertices is deleted, and so on
// upwards. Answers 1 when the child was found.
int object_remove_child(object_t *parent, object_t *child);
// The same, never deleting the parent.
int object_remove_child_nocleanup(object_t *parent, object_t *child);
// Detaches every object of the list from its own parent, without clean-up.
void objectlist_remove_from_parent(listitem *list);
// The same for distinct objects, in one sweep of each parent's kids and
// without messages: an object its parent's kids do not hold keeps its parent
// field.
void objects_detach_from_parents(const std::vector<object_t *> &objects);
// Detaches obj from its parent (no clean-up) and appends it to new_parent.
int object_reparent(object_t *obj, object_t *new_parent);
// Moves obj to the front of its parent's kids.
int object_move_to_head(object_t *obj);
// Moves every child of obj, in order, to the end of the world's kids,
// removing each with clean-up (an obj without vertices goes with its last child).
void object_ungroup(object_t *obj);

extern "C" {
listitem *zv_object_get_childrenlist(object_t *obj);
int zv_object_has_children(object_t *obj);
}

// Calls visit(obj) for every object of the tree under root (root first),
// through the kids lists, without recursion.
template <class Visit>
void visit_tree(object_t *root, Visit visit)
{
    std::vector<object_t *> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        visit(obj);
        for (listitem *k = obj->kids; k; k = k->next)
            stack.push_back(static_cast<object_t *>(k->data));
    }
}
