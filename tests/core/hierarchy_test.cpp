// Parent and child operations: order, counts, the clean-up of emptied parents
// and its limits, and the bulk detach against the one-by-one detach.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/hierarchy.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using HierarchyTest = WorldTest;

// Makes an unparented object of the given type with a name. The caller must attach it to a tree or
// delete it.
static object_t *named(const char *name, int type = OBJECT_POLY)
{
    object_t *obj = new_object(type);
    object_set_name(obj, name);
    return obj;
}

TEST_F(HierarchyTest, ChildrenAreAppendedInOrder)
{
    object_t *a = named("a"), *b = named("b"), *c = named("c"), *d = named("d");
    // object_add_child returns the number of children added, 1 here, and object_add_children
    // returns 3 for the three-item list.
    EXPECT_EQ(object_add_child(world, a), 1);
    listitem *list = nullptr;
    list_add_item(&list, b);
    list_add_item(&list, c);
    list_add_item(&list, d);
    EXPECT_EQ(object_add_children(world, list), 3);
    // Only the list cells are freed, and b, c and d stay children of the world.
    list_free(&list);

    // The order a, b, c, d shows that both calls append at the tail of the kid list.
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(world->numkids, 4);
    EXPECT_EQ(zv_object_has_children(world), 1);
    EXPECT_EQ(zv_object_has_children(a), 0);
    EXPECT_EQ(object_parent(c), world);
    // Both accessors must return the same kid list pointer, not a copy.
    EXPECT_EQ(object_get_kids(world), zv_object_get_childrenlist(world));
}

TEST_F(HierarchyTest, NullChildIsRefused)
{
    // stdout_of captures what the call prints. A null child is refused with return 0 and a
    // warning, and nothing is added.
    std::string out = stdout_of([] { EXPECT_EQ(object_add_child(world, nullptr), 0); });
    EXPECT_EQ(out, "warning - attempt to add null child to object\n");
    EXPECT_EQ(world->numkids, 0);
}

TEST_F(HierarchyTest, RemovingTheLastChildDeletesAnEmptyGroupUpToTheWorld)
{
    // world > outer > inner > obj: taking obj out empties inner, whose
    // deletion empties outer; the world stays.
    object_t *outer = named("outer", OBJECT_GROUP), *inner = named("inner", OBJECT_GROUP);
    object_t *obj = make_quad(nullptr);
    object_add_child(world, outer);
    object_add_child(outer, inner);
    object_add_child(inner, obj);
    // The ids are taken before the removal because inner and outer are freed by it. object_from_id
    // returning nullptr is how the deletion is observed.
    int outer_id = object_id(outer), inner_id = object_id(inner);

    EXPECT_EQ(object_remove_child(inner, obj), 1);
    EXPECT_EQ(obj->parent, nullptr);
    EXPECT_EQ(object_from_id(inner_id), nullptr);
    EXPECT_EQ(object_from_id(outer_id), nullptr);
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(world->numkids, 0);
    // Removal detaches obj but does not free it, so the test deletes it.
    object_delete(obj);
}

// Each row keeps the parent from being emptied in one way: its own vertex, a remaining child, or
// being the world. In every row the parent must still exist after its child is removed.
TEST_F(HierarchyTest, CleanUpKeepsParentsThatStillHoldSomething)
{
    struct row {
        const char *what;
        bool parent_has_vertex;
        bool parent_has_other_child;
        bool parent_is_world;
    } rows[] = {
        {"parent with a vertex of its own", true, false, false},
        {"parent with another child", false, true, false},
        {"the world", false, false, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // For the world row the parent is the fixture's world. For the other rows a fresh group is
        // attached to the world, so the cleanup has somewhere to climb.
        object_t *parent = r.parent_is_world ? world : named("p", OBJECT_GROUP);
        if (!r.parent_is_world)
            object_add_child(world, parent);
        if (r.parent_has_vertex) {
            point3_t p = {1, 2, 3};
            object_add_new_vertex(parent, &p);
        }
        if (r.parent_has_other_child)
            object_add_child(parent, named("other"));
        object_t *child = named("child");
        object_add_child(parent, child);
        object_remove_child(parent, child);
        EXPECT_EQ(object_exists(parent), 1);
        object_delete(child);
        // Only the groups made in the loop are deleted, because the world belongs to the fixture.
        if (!r.parent_is_world)
            object_delete(parent);
    }
}

// The nocleanup variant detaches and returns 1 but leaves the emptied group in place with 0 kids.
TEST_F(HierarchyTest, NoCleanupLeavesTheEmptyGroup)
{
    object_t *group = named("g", OBJECT_GROUP), *child = named("c");
    object_add_child(world, group);
    object_add_child(group, child);
    EXPECT_EQ(object_remove_child_nocleanup(group, child), 1);
    EXPECT_EQ(object_exists(group), 1);
    EXPECT_EQ(group->numkids, 0);
    object_delete(child);
}

TEST_F(HierarchyTest, RemovingAMissingChildChangesNothing)
{
    object_t *group = named("g", OBJECT_GROUP), *child = named("c"), *stranger = named("s");
    object_add_child(world, group);
    object_add_child(group, child);
    // The expected text is built with %p from the real pointers so the two printed complaints can
    // be matched exactly.
    char expect[256];
    snprintf(expect, sizeof expect,
             "object_remove_child: attempt to remove non existant child %p from %p\n"
             "object_remove_child_nocleanup: attempt to remove null child of object %p\n",
             (void *)stranger, (void *)group, (void *)group);
    std::string out = stdout_of([&] {
        EXPECT_EQ(object_remove_child(group, stranger), 0);
        EXPECT_EQ(object_remove_child_nocleanup(group, nullptr), 0);
    });
    EXPECT_EQ(out, expect);
    // Neither failed call touched the group, so its one real child remains.
    EXPECT_EQ(group->numkids, 1);
    object_delete(stranger);
}

// A null parent is read as the world, so a top-level object can be detached without naming its
// parent.
TEST_F(HierarchyTest, NullParentMeansTheWorld)
{
    object_t *a = named("a");
    object_add_child(world, a);
    EXPECT_EQ(object_remove_child(nullptr, a), 1);
    EXPECT_EQ(world->numkids, 0);
    object_delete(a);
}

// Two identical forests: one detached by the bulk call, one object at a time.
TEST_F(HierarchyTest, BulkDetachMatchesOneByOne)
{
    // Builds root > g1(a0..a3) and g2(b0..b3). The vector alternates a_i and b_i, so index 6 is
    // a3, index 1 is b0 and index 2 is a1. The returned loose object never gets a parent.
    auto build = [](object_t *root, std::vector<object_t *> *pick) {
        object_t *g1 = named("g1", OBJECT_GROUP), *g2 = named("g2", OBJECT_GROUP);
        object_add_child(root, g1);
        object_add_child(root, g2);
        std::vector<object_t *> all;
        for (int i = 0; i < 4; i++) {
            object_t *a = named(("a" + std::to_string(i)).c_str());
            object_t *b = named(("b" + std::to_string(i)).c_str());
            object_add_child(g1, a);
            object_add_child(g2, b);
            all.push_back(a);
            all.push_back(b);
        }
        object_t *loose = named("loose");
        // a3, b0, a1, a3 again (a repeat), a top-level group, a detached object.
        *pick = {all[6], all[1], all[2], all[6], g2, loose};
        return loose;
    };
    object_t *root_bulk = named("rb", OBJECT_GROUP), *root_one = named("ro", OBJECT_GROUP);
    std::vector<object_t *> pick_bulk, pick_one;
    object_t *loose_bulk = build(root_bulk, &pick_bulk);
    object_t *loose_one = build(root_one, &pick_one);

    listitem *list = nullptr;
    for (object_t *o : pick_bulk)
        list_add_item(&list, o);
    // The bulk detach handles the whole list in one call, and its complaints are captured for
    // comparison.
    std::string out_bulk = stdout_of([&] { objectlist_remove_from_parent(list); });
    list_free(&list);
    std::string out_one = stdout_of([&] {
        for (object_t *o : pick_one)
            object_remove_child_nocleanup(o->parent, o);
    });

    // Shape is the root's kid names followed by the kid names of each kid, one level deep.
    auto shape = [](object_t *root) {
        std::vector<std::vector<std::string>> s = {kid_names(root)};
        for (listitem *k = root->kids; k; k = k->next)
            s.push_back(kid_names(static_cast<object_t *>(k->data)));
        return s;
    };
    EXPECT_EQ(shape(root_bulk), shape(root_one));
    // g2 is gone from the root and g1 is left with a0 and a2. Detaching g2 removes the whole
    // group, and its b children stay under it.
    EXPECT_EQ(kid_names(root_bulk), (std::vector<std::string>{"g1"}));
    EXPECT_EQ(kid_names(static_cast<object_t *>(root_bulk->kids->data)),
              (std::vector<std::string>{"a0", "a2"}));
    for (size_t i = 0; i < pick_bulk.size(); i++)
        EXPECT_EQ(pick_bulk[i]->parent, nullptr) << i;
    // Same number of complaints (the repeat and the detached object).
    auto lines = [](const std::string &s) { return std::count(s.begin(), s.end(), '\n'); };
    EXPECT_EQ(lines(out_bulk), lines(out_one));
    // Exactly two complaints in each run: one for the repeated a3 and one for the loose object.
    EXPECT_EQ(lines(out_bulk), 2);
    EXPECT_TREE_VALID(root_bulk);
    EXPECT_TREE_VALID(root_one);

    // Indices 0, 1, 2 and 4 are a3, b0, a1 and g2. Index 3 repeats a3 and index 5 is the loose
    // object, deleted here through loose_bulk and loose_one, so no object is deleted twice.
    for (object_t *o : {pick_bulk[0], pick_bulk[1], pick_bulk[2], pick_bulk[4], pick_one[0], pick_one[1],
                        pick_one[2], pick_one[4], loose_bulk, loose_one, root_bulk, root_one})
        object_delete(o);
}

TEST_F(HierarchyTest, ReparentMovesWithoutCleanUp)
{
    object_t *from = named("from", OBJECT_GROUP), *to = named("to", OBJECT_GROUP), *obj = named("obj");
    object_add_child(world, from);
    object_add_child(world, to);
    object_add_child(from, obj);
    // Reparenting returns 1 and skips the cleanup, so the emptied group from still exists.
    EXPECT_EQ(object_reparent(obj, to), 1);
    EXPECT_EQ(obj->parent, to);
    EXPECT_EQ(to->numkids, 1);
    EXPECT_EQ(from->numkids, 0);
    EXPECT_EQ(object_exists(from), 1);  // emptied, but not deleted
}

TEST_F(HierarchyTest, MoveToHead)
{
    for (const char *n : {"a", "b", "c"})
        object_add_child(world, named(n));
    object_t *a = object_get_kid_at(world, 0), *c = object_get_kid_at(world, 2);
    // Moving the first child keeps the order. Moving c puts it first without changing the count.
    EXPECT_EQ(object_move_to_head(a), 1);
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(object_move_to_head(c), 1);
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(world->numkids, 3);
    object_t *orphan = named("orphan");
    // Even an object with no parent returns 1.
    EXPECT_EQ(object_move_to_head(orphan), 1);
    object_delete(orphan);
}

TEST_F(HierarchyTest, UngroupMovesChildrenToTheEndOfTheWorld)
{
    object_add_child(world, named("first"));
    object_t *group = make_group_of_two(world);
    object_add_child(world, named("last"));
    int group_id = object_id(group);
    // The group is deleted, and its children are appended at the end of the world after last, not
    // put where the group stood.
    object_ungroup(group);
    EXPECT_EQ(object_from_id(group_id), nullptr);
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"first", "last", "cube", "quad"}));
    EXPECT_EQ(world->numkids, 4);
}

TEST_F(HierarchyTest, UngroupKeepsAGroupWithItsOwnGeometry)
{
    object_t *group = make_group_of_two(world);
    point3_t p = {0, 0, 0};
    object_add_new_vertex(group, &p);
    // A group with a vertex of its own survives the ungroup in its place, with its former children
    // after it and 0 kids left.
    object_ungroup(group);
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"group", "cube", "quad"}));
    EXPECT_EQ(group->numkids, 0);
}

TEST_F(HierarchyTest, UngroupOfANestedGroupDeletesTheEmptiedAncestors)
{
    object_t *outer = named("outer", OBJECT_GROUP);
    object_add_child(world, named("before"));
    object_add_child(world, outer);
    object_t *inner = make_group_of_two(outer);
    int outer_id = object_id(outer);
    // The children go to the end of the world. outer, left empty, is deleted as by the cleanup,
    // and only before stays ahead of them.
    object_ungroup(inner);
    EXPECT_EQ(object_from_id(outer_id), nullptr);
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"before", "cube", "quad"}));
}
