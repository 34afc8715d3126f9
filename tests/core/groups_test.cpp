// The group and ungroup commands: the tree they leave, the selection, their
// refusals, and undo and redo that bring back exactly what was there.
#include "core/groups.h"

#include <new>

#include "core/memory.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/world.h"
#include "support/undo_world.h"

namespace {

using Names = std::vector<std::string>;

object_t *named_group(object_t *parent, const char *name)
{
    // Makes a new group, names it and appends it to parent's kids.
    object_t *g = new_group();
    object_set_name(g, name);
    object_add_child(parent, g);
    return g;
}

object_t *named_quad(object_t *parent, const char *name, float z = 0)
{
    // A quad at height z in parent, then named.
    object_t *q = make_quad(parent, z);
    object_set_name(q, name);
    return q;
}

class GroupsTest : public UndoWorldTest {};

}  // namespace

TEST_F(GroupsTest, GroupingPutsTheSelectedTreesIntoANewSelectedGroup)
{
    object_t *a = named_quad(world, "a", 0);
    named_quad(world, "b", 2);
    object_t *c = named_quad(world, "c", 4);
    zv_select_object(a);
    zv_select_object(c);
    group_selected_objects();

    EXPECT_EQ(kid_names(world), (Names{"b", "group"}));
    object_t *group = find_named_object("group", world);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type, OBJECT_GROUP);
    // The order of the selection list, which comes out in reverse tree order.
    EXPECT_EQ(kid_names(group), (Names{"c", "a"}));
    EXPECT_TRUE(group->flags & OBJECT_SELECTED);
    EXPECT_EQ(currentselection->num_objects, 1);
    // The new group is placed at the average of the grouped objects' locations.
    EXPECT_POINT_EQ(group->loc, (a->loc.x + c->loc.x) / 2, (a->loc.y + c->loc.y) / 2, (a->loc.z + c->loc.z) / 2);
    EXPECT_EQ(last_text("display_message"), "group created");
    EXPECT_EQ(last_text("set_undo_string"), "group");
    // The id is kept, so the test can check that redo brings back the same group object.
    const int group_id = object_id(group);

    // Undo puts each object back in its place, not at the end.
    UNDO();
    EXPECT_EQ(kid_names(world), (Names{"a", "b", "c"}));
    EXPECT_FALSE(object_exists(group));
    // After undo the group still exists as an object, but it is out of the tree and has no kids.
    EXPECT_EQ(group->numkids, 0);
    EXPECT_EQ(currentselection->num_objects, 2);
    EXPECT_TRUE(a->flags & OBJECT_SELECTED);
    EXPECT_TRUE(c->flags & OBJECT_SELECTED);
    EXPECT_TREE_VALID(world);

    REDO();
    EXPECT_EQ(object_from_id(group_id), group);
    EXPECT_EQ(kid_names(world), (Names{"b", "group"}));
    EXPECT_EQ(kid_names(group), (Names{"c", "a"}));
    EXPECT_EQ(currentselection->num_objects, 1);
    EXPECT_TREE_VALID(world);
    UNDO();
    EXPECT_EQ(kid_names(world), (Names{"a", "b", "c"}));
    EXPECT_TREE_VALID(world);

    // Undone and then dropped, the record takes the group with it.
    clear_all_redos();
    // Once the redo record is dropped, the id no longer resolves.
    EXPECT_EQ(object_from_id(group_id), nullptr);
}

TEST_F(GroupsTest, RefusalsSayWhyAndRecordNothing)
{
    struct refusal {
        int mode;
        int selected;  // quads selected in that mode
        void (*command)();
        const char *message;
    };
    const refusal cases[] = {
        {SELECT_MODE_GROUP, 0, group_selected_objects, "Group - select two or more objects"},
        {SELECT_MODE_GROUP, 1, group_selected_objects, "Group - select two or more objects"},
        {SELECT_MODE_OBJECT, 2, group_selected_objects, "Select mode must be 'Groups' for group function to work"},
        // Surfaces count neither as objects nor as vertices.
        {SELECT_MODE_SURFACE, 2, group_selected_objects, "Group - select two or more objects"},
        {SELECT_MODE_VERTEX, 2, group_selected_objects, "Select mode must be 'Groups' for group function to work"},
        {SELECT_MODE_OBJECT, 1, ungroup_selected_objects,
         "Select mode must be 'Groups' for group function to work"},
        {SELECT_MODE_GROUP, 0, ungroup_selected_objects, "Ungroup - no objects selected"},
    };
    object_t *a = named_quad(world, "a"), *b = named_quad(world, "b", 1);
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.message);
        // The mode and selection are set up fresh for each refusal.
        selectmode = c.mode;
        clear_selection();
        if (c.selected > 0)
            zv_select_object(a);
        if (c.selected > 1)
            zv_select_object(b);
        // Clears the recorded texts, so only this command's dialog is compared.
        headless_clear();
        c.command();
        EXPECT_EQ(texts_of("message_dialog"), (Names{c.message}));
        // A refusal adds no undo record and leaves the tree unchanged.
        EXPECT_EQ(undo_count, 0);
        EXPECT_EQ(kid_names(world), (Names{"a", "b"}));
    }
}

TEST_F(GroupsTest, UngroupingMovesTheChildrenOutAndUndoBringsTheGroupBackWithItsName)
{
    named_quad(world, "first");
    object_t *g = named_group(world, "trio");
    object_set_url(g, "http://trio");
    named_quad(g, "x", 0);
    named_quad(g, "y", 1);
    named_quad(g, "z", 2);
    named_quad(world, "last");
    const int gid = object_id(g);
    zv_select_object(g);
    ungroup_selected_objects();

    // The group's kids move to the end of the world's kids in their own order, and all three of
    // them become selected.
    EXPECT_EQ(kid_names(world), (Names{"first", "last", "x", "y", "z"}));
    EXPECT_FALSE(object_exists(g));
    EXPECT_EQ(currentselection->num_objects, 3);
    EXPECT_EQ(last_text("display_message"), "Ungroup created");
    EXPECT_EQ(last_text("set_undo_string"), "Ungroup");
    EXPECT_TREE_VALID(world);

    // Undo of an ungroup prints the same line as undo of a group.
    EXPECT_EQ(stdout_of(UNDO), "undo group\n");
    EXPECT_EQ(kid_names(world), (Names{"first", "trio", "last"}));
    EXPECT_EQ(object_from_id(gid), g);
    // Undo brings the group back with its url as well as its name.
    EXPECT_STREQ(g->url, "http://trio");
    EXPECT_EQ(kid_names(g), (Names{"x", "y", "z"}));
    EXPECT_TRUE(g->flags & OBJECT_SELECTED);
    EXPECT_EQ(currentselection->num_objects, 1);
    EXPECT_TREE_VALID(world);

    // Redo dissolves the same group again.
    REDO();
    EXPECT_EQ(kid_names(world), (Names{"first", "last", "x", "y", "z"}));
    EXPECT_FALSE(object_exists(g));
    EXPECT_EQ(object_from_id(gid), g);
    EXPECT_TREE_VALID(world);
    EXPECT_EQ(stdout_of(UNDO), "undo group\n");
    EXPECT_EQ(kid_names(world), (Names{"first", "trio", "last"}));
    REDO();
    // Dropped while it holds the group, the record releases it.
    clear_all_undos();
    EXPECT_EQ(object_from_id(gid), nullptr);
}

TEST_F(GroupsTest, UngroupKeepsAGroupsOwnGeometry)
{
    object_t *g = make_quad(world);
    object_set_name(g, "body");
    named_quad(g, "part", 3);
    zv_select_object(g);
    ungroup_selected_objects();
    EXPECT_EQ(kid_names(world), (Names{"body", "part"}));
    // The dissolved object keeps its own 4 vertices and 1 surface and stays in the world, while
    // its child is appended after it.
    EXPECT_EQ(g->numvert, 4);
    EXPECT_EQ(g->numsurf, 1);
    EXPECT_EQ(g->numkids, 0);
    EXPECT_TREE_VALID(world);
    EXPECT_EQ(stdout_of(UNDO), "undo group\n");
    EXPECT_EQ(kid_names(world), (Names{"body"}));
    EXPECT_EQ(kid_names(g), (Names{"part"}));
    EXPECT_TREE_VALID(world);
}

TEST_F(GroupsTest, UndoOfAnUngroupRestoresNestedAndSeveralGroupsExactly)
{
    // outer > (a, inner > (b, c)), then other > (d); all three groups listed.
    object_t *outer = named_group(world, "outer");
    named_quad(outer, "a");
    object_t *inner = named_group(outer, "inner");
    named_quad(inner, "b");
    named_quad(inner, "c");
    object_t *between = named_quad(world, "between");
    object_t *other = named_group(world, "other");
    named_quad(other, "d");
    listitem *list = nullptr;
    for (object_t *g : {outer, inner, other})
        list_add_item(&list, g);
    // Called directly with three groups, one nested inside another. Every child ends up at the end
    // of the world's kids, in tree order.
    add_undoable_ungroup(list);
    list_free(&list);

    EXPECT_EQ(kid_names(world), (Names{"between", "a", "b", "c", "d"}));
    EXPECT_TREE_VALID(world);
    EXPECT_EQ(stdout_of(UNDO), "undo group\n");
    EXPECT_EQ(kid_names(world), (Names{"outer", "between", "other"}));
    EXPECT_EQ(kid_names(outer), (Names{"a", "inner"}));
    EXPECT_EQ(kid_names(inner), (Names{"b", "c"}));
    EXPECT_EQ(kid_names(other), (Names{"d"}));
    EXPECT_EQ(between->parent, world);
    EXPECT_TREE_VALID(world);
    REDO();
    EXPECT_EQ(kid_names(world), (Names{"between", "a", "b", "c", "d"}));
    EXPECT_TREE_VALID(world);
}

TEST_F(GroupsTest, GroupingChildrenTakesThemOutOfTheirParentsAndUndoPutsThemBack)
{
    // emptied > (inner); kept > (x, y, z); top. Grouping inner, y and top
    // leaves `emptied` with nothing, so it goes as a detach with clean-up
    // does; `kept` keeps x and z.
    object_t *emptied = named_group(world, "emptied");
    object_t *inner = named_quad(emptied, "inner");
    object_t *kept = named_group(world, "kept");
    named_quad(kept, "x");
    object_t *y = named_quad(kept, "y", 1);
    named_quad(kept, "z", 2);
    object_t *top = named_quad(world, "top", 3);
    const int emptied_id = object_id(emptied);
    listitem *list = nullptr;
    for (object_t *o : {inner, y, top})
        list_add_item(&list, o);
    add_undoable_group(list);
    list_free(&list);

    // emptied is gone entirely, so its id no longer resolves.
    EXPECT_EQ(object_from_id(emptied_id), nullptr);
    EXPECT_EQ(kid_names(world), (Names{"kept", "group"}));
    EXPECT_EQ(kid_names(kept), (Names{"x", "z"}));
    EXPECT_EQ(kid_names(find_named_object("group", world)), (Names{"inner", "y", "top"}));
    EXPECT_TREE_VALID(world);

    // y goes back between x and z; inner, whose parent is gone, comes back
    // at the end of the world's kids.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "undo" : "undo after a redo");
        UNDO();
        EXPECT_EQ(kid_names(world), (Names{"kept", "top", "inner"}));
        EXPECT_EQ(kid_names(kept), (Names{"x", "y", "z"}));
        EXPECT_EQ(currentselection->num_objects, 3);
        EXPECT_TREE_VALID(world);
        REDO();
        EXPECT_EQ(kid_names(world), (Names{"kept", "group"}));
        EXPECT_EQ(kid_names(kept), (Names{"x", "z"}));
        EXPECT_TREE_VALID(world);
    }
}

TEST_F(GroupsTest, AnUndoOfAGroupThatRunsOutOfMemoryLeavesTheTreeAsItWas)
{
    object_t *a = named_quad(world, "a");
    named_quad(world, "b", 1);
    object_t *c = named_quad(world, "c", 2);
    zv_select_object(a);
    zv_select_object(c);
    group_selected_objects();
    Undoable *record = current_undo_record();
    ASSERT_NE(record, nullptr);
    // Each allocation of the undo in turn fails, until one undo runs through.
    testing::internal::CaptureStdout();  // what the allocator says as it fails
    bool undone = false;
    // n rises from 1, making the nth allocation onward fail, until one undo runs to the end, for
    // at most 49 tries. After each failure the tree must still show the grouped state.
    for (long n = 1; n < 50 && !undone; n++) {
        SCOPED_TRACE(n);
        memory_fail_from(n);
        try {
            record->undo();
            undone = true;
        } catch (const std::bad_alloc &) {
            EXPECT_EQ(kid_names(world), (Names{"b", "group"}));
            EXPECT_EQ(kid_names(find_named_object("group", world)), (Names{"c", "a"}));
            EXPECT_TREE_VALID(world);
        }
        // Turned off after every attempt, so the next try and the code after the loop allocate
        // normally.
        memory_fail_from(0);
    }
    // The allocator's captured messages are discarded.
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(undone);
    EXPECT_EQ(kid_names(world), (Names{"a", "b", "c"}));
    EXPECT_TREE_VALID(world);
    record->redo();  // back in step with the undo list
}

TEST_F(GroupsTest, NothingToGroupIsNotRecorded)
{
    // A null list adds no record and leaves the world with no kids.
    add_undoable_group(nullptr);
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(world->numkids, 0);
}
