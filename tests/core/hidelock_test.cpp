// Hide and lock: which objects each command takes by select mode, the
// object flags and the two model-wide flags, and undo that puts the
// selection back.
#include "core/hidelock.h"

#include "core/object.h"
#include "core/world.h"
#include "support/undo_world.h"

namespace {

using Names = std::vector<std::string>;

// The helper returns true when the OBJECT_VISIBLE bit is set in the object's flags, and false when
// it is clear.
bool visible(const object_t *obj) { return obj->flags & OBJECT_VISIBLE; }
// The helper returns true when the OBJECT_LOCKED bit is set in the object's flags.
bool locked(const object_t *obj) { return obj->flags & OBJECT_LOCKED; }

// Collects the name of each object in list order, so a comparison checks both membership and
// order. The list is only read here, and the caller still frees it.
Names names_in(listitem *list)
{
    Names out;
    for (listitem *p = list; p; p = p->next)
        out.push_back(static_cast<object_t *>(p->data)->name);
    return out;
}

// world: a, b, group "g" (cube, quad), light "lamp".
class HideLockTest : public UndoWorldTest {
protected:
    // Builds the objects and saves the two model-wide flags. Both flags are then cleared, so every
    // test starts with nothing hidden or locked whatever an earlier test left behind.
    void SetUp() override
    {
        UndoWorldTest::SetUp();
        a = make_quad(world, 0);
        object_set_name(a, "a");
        b = make_quad(world, 1);
        object_set_name(b, "b");
        g = make_group_of_two(world);
        object_set_name(g, "g");
        // The group's children are found by name because make_group_of_two creates them, and the
        // test gets back only the group.
        cube = find_named_object("cube", g);
        quad = find_named_object("quad", g);
        lamp = make_light(world, {0, 0, 0});
        object_set_name(lamp, "lamp");
        saved_hidden = objects_are_hidden;
        saved_locked = objects_are_locked;
        objects_are_hidden = objects_are_locked = 0;
    }
    // Puts the model-wide flags back before the base fixture tears the world down, so later tests
    // see the values they had before.
    void TearDown() override
    {
        objects_are_hidden = saved_hidden;
        objects_are_locked = saved_locked;
        UndoWorldTest::TearDown();
    }

    object_t *a, *b, *g, *cube, *quad, *lamp;
    // These hold objects_are_hidden and objects_are_locked as they were before SetUp cleared them.
    int saved_hidden = 0, saved_locked = 0;
};

}  // namespace

// The quad a has its 4 vertices selected, so it is skipped. The group g and the light lamp are
// skipped because they have no vertices. That leaves b, cube and quad.
TEST_F(HideLockTest, InVertexModeHideUnselectedTakesObjectsWithVerticesAndNoSelectedOne)
{
    selectmode = SELECT_MODE_VERTEX;
    zv_select_object(a);
    listitem *list = get_unselected_objects();
    // Built at the head: reverse tree order; no group, no light.
    EXPECT_EQ(names_in(list), (Names{"quad", "cube", "b"}));
    list_free(&list);

    // Hides the 3 listed objects, sets the model-wide hidden flag and reports the count. The
    // vertex selection on a is left as it was.
    hide_unselected();
    EXPECT_TRUE(visible(a));
    EXPECT_FALSE(visible(b));
    EXPECT_FALSE(visible(cube));
    EXPECT_FALSE(visible(quad));
    EXPECT_TRUE(visible(g));
    EXPECT_TRUE(visible(lamp));
    EXPECT_EQ(objects_are_hidden, 1);
    EXPECT_EQ(currentselection->num_vertices, 4);  // kept
    EXPECT_EQ(last_text("display_message"), "objects hidden: 3");
    EXPECT_EQ(last_text("set_undo_string"), "hide unselected");
}

// Selects b's 4 vertices and, in vertex mode, cube's vertices; the 12 counted after undo are 4
// from b and 8 from cube. Hiding clears that selection.
TEST_F(HideLockTest, HideSelectedClearsTheSelectionAndUndoPutsItBackExactly)
{
    selectmode = SELECT_MODE_VERTEX;
    zv_selection_select_vertexlist(b->vertices);
    zv_select_object(cube);
    hide_selected();
    EXPECT_FALSE(visible(b));
    EXPECT_FALSE(visible(cube));
    EXPECT_TRUE(visible(a));
    EXPECT_TRUE(visible(quad));
    EXPECT_EQ(currentselection->num_vertices, 0);

    // Undo must restore both visibility and the exact per-vertex selection flags, checked vertex
    // by vertex on b.
    UNDO();
    EXPECT_TRUE(visible(b));
    EXPECT_TRUE(visible(cube));
    EXPECT_EQ(currentselection->num_vertices, 12);
    for (listitem *p = b->vertices; p; p = p->next)
        EXPECT_TRUE(static_cast<vertex_t *>(p->data)->flags & VERTEX_SELECTED);
    // Undoing does not clear the model-wide flag.
    EXPECT_EQ(objects_are_hidden, 1);

    // Redo repeats the hide, and the selection is cleared a second time.
    REDO();
    EXPECT_FALSE(visible(b));
    EXPECT_EQ(currentselection->num_vertices, 0);
}

// show_all records an undo step even when nothing changes. Undoing that step leaves every object
// visible and the hidden flag at 0.
TEST_F(HideLockTest, UnhideAllWithNothingHiddenIsStillAStep)
{
    show_all();
    EXPECT_EQ(last_text("set_undo_string"), "unhide all");
    EXPECT_EQ(last_text("display_message"), "show all done");
    UNDO();
    for (object_t *obj : {a, b, g, cube, quad, lamp})
        EXPECT_TRUE(visible(obj));
    EXPECT_EQ(objects_are_hidden, 0);
}

// b and cube are hidden and a is only locked. Undo of show_all must hide just b and cube and set
// the model-wide hidden flag back to 1, leaving locked a visible.
TEST_F(HideLockTest, UndoOfUnhideAllHidesOnlyWhatWasHidden)
{
    selectmode = SELECT_MODE_OBJECT;
    object_set_visible(b, 0);
    object_set_visible(cube, 0);
    object_set_locked(a, 1);
    show_all();
    for (object_t *obj : {a, b, cube})
        EXPECT_TRUE(visible(obj));
    EXPECT_EQ(objects_are_hidden, 0);
    UNDO();
    EXPECT_FALSE(visible(b));
    EXPECT_FALSE(visible(cube));
    EXPECT_TRUE(visible(a));
    EXPECT_TRUE(visible(quad));
    EXPECT_EQ(objects_are_hidden, 1);
}

TEST_F(HideLockTest, UnlockAllAndItsUndoSetTheModelWideFlag)
{
    // Locking a single object also sets the model-wide locked flag, which the ASSERT below
    // requires before unlock_all is tried.
    object_set_locked(b, 1);
    ASSERT_EQ(objects_are_locked, 1);
    unlock_all();
    EXPECT_FALSE(locked(b));
    EXPECT_EQ(objects_are_locked, 0);
    EXPECT_EQ(last_text("display_message"), "unlock all done");
    UNDO();
    EXPECT_TRUE(locked(b));
    EXPECT_EQ(objects_are_locked, 1);
    REDO();
    EXPECT_EQ(objects_are_locked, 0);
}

// Selecting quad takes the whole tree of g, so the lock covers g, cube and quad but reports one
// object, the tree. Locked objects then cannot be selected by name, and undo restores both the
// lock state and the selection of 1 object.
TEST_F(HideLockTest, LockSelectedInGroupModeLocksWholeTrees)
{
    zv_select_object(quad);  // selects the tree of g
    lock_selected();
    EXPECT_TRUE(locked(g));
    EXPECT_TRUE(locked(cube));
    EXPECT_TRUE(locked(quad));
    EXPECT_FALSE(locked(a));
    EXPECT_EQ(objects_are_locked, 1);
    EXPECT_EQ(last_text("display_message"), "objects locked: 1");
    EXPECT_EQ(currentselection->num_objects, 0);
    select_by_name("cube");
    select_by_name("g");
    EXPECT_EQ(currentselection->num_objects, 0);
    UNDO();
    EXPECT_FALSE(locked(cube));
    EXPECT_EQ(currentselection->num_objects, 1);
}

// Unlike the vertex-mode hide, every other top-level tree is taken here, the light and the group
// included. The selected a keeps its selection.
TEST_F(HideLockTest, LockUnselectedInGroupModeTakesTheOtherTopLevelTrees)
{
    zv_select_object(a);
    lock_unselected();
    EXPECT_FALSE(locked(a));
    for (object_t *obj : {b, g, cube, quad, lamp})
        EXPECT_TRUE(locked(obj));
    EXPECT_EQ(currentselection->num_objects, 1);
    EXPECT_EQ(last_text("set_undo_string"), "lock unselected");
}

// Only g is locked directly. In group mode the lists hold top-level trees only, so hidden cube
// inside g is not listed. In object and vertex modes children are listed too, and cube and quad
// appear as locked under their locked group.
TEST_F(HideLockTest, HiddenAndLockedListsFollowTheSelectMode)
{
    object_set_visible(cube, 0);
    object_set_visible(b, 0);
    object_set_locked(g, 1);
    struct expected_lists {
        int mode;
        Names hidden, locked;
    };
    const expected_lists cases[] = {
        {SELECT_MODE_GROUP, {"b"}, {"g"}},
        {SELECT_MODE_OBJECT, {"b", "cube"}, {"g", "cube", "quad"}},
        {SELECT_MODE_VERTEX, {"b", "cube"}, {"g", "cube", "quad"}},
    };
    for (const expected_lists &c : cases) {
        // Adds the mode number to any failure message from this iteration.
        SCOPED_TRACE(c.mode);
        selectmode = c.mode;
        listitem *hidden = get_hidden_objects(), *locked_list = get_locked_objects();
        EXPECT_EQ(names_in(hidden), c.hidden);
        EXPECT_EQ(names_in(locked_list), c.locked);
        list_free(&hidden);
        list_free(&locked_list);
    }
}

// Object mode with cube selected leaves quad and a, in reverse tree order. Locked b, group g and
// lamp are left out. Surface mode behaves the same with quad selected, and light mode gives no
// list at all.
TEST_F(HideLockTest, UnselectedInObjectAndSurfaceModes)
{
    selectmode = SELECT_MODE_OBJECT;
    zv_select_object(cube);
    object_set_locked(b, 1);
    listitem *list = get_unselected_objects();
    EXPECT_EQ(names_in(list), (Names{"quad", "a"}));
    list_free(&list);

    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    zv_select_object(quad);
    list = get_unselected_objects();
    EXPECT_EQ(names_in(list), (Names{"cube", "a"}));
    list_free(&list);

    selectmode = SELECT_MODE_LIGHT;
    EXPECT_EQ(get_unselected_objects(), nullptr);
}
