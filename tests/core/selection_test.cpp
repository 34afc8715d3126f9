// The selection: selectors and their counts, every select mode, picks, the
// brush, names, materials, the select-mode switch with its undo, snapshots,
// the selection-changed callbacks and the queries.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/selection_items.h"
#include "core/selection_undo.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "support/model_fixtures.h"

namespace {

// Callbacks cannot be removed, so the test ones are registered once and
// report into whatever log the running test names (none between tests).
std::vector<std::string> *callback_log = nullptr;

// Appends "data:reason", with the registration's user data as the prefix, but only while a test
// has pointed callback_log at its own vector.
void first_callback(const char *reason, void *data)
{
    if (callback_log)
        callback_log->push_back(std::string(static_cast<const char *>(data)) + ":" + reason);
}

// Writes into the same log, so the order of the A and B entries shows the order the callbacks ran
// in.
void second_callback(const char *reason, void *data) { first_callback(reason, data); }

// What the box looked like when the callbacks ran.
int valid_seen_by_callback = -1;
// Records the box's valid flag at the moment the callbacks run. It is registered last, so the
// value it sees is what any callback sees after the selection has changed.
void box_callback(const char *, void *)
{
    if (callback_log)
        valid_seen_by_callback = currentselection->valid;
}

// Registers in a fixed order: A, then B, then the box probe with null user data. Tests depend on
// this order through the log.
void register_test_callbacks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zv_add_selection_changed_callback(first_callback, const_cast<char *>("A"));
    zv_add_selection_changed_callback(second_callback, const_cast<char *>("B"));
    zv_add_selection_changed_callback(box_callback, nullptr);
}

// Tallies of selection flags found by walking the tree, to compare with the counts the selection
// keeps.
struct bit_counts {
    int vertices = 0, surfaces = 0, objects = 0;
};

// Recurses through an object, its vertices, its surfaces and then its kids. Starting at the world
// counts every selected item in the model.
void count_bits(object_t *obj, bit_counts &c)
{
    if (obj->flags & OBJECT_SELECTED)
        c.objects++;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices))
        c.vertices += (v->flags & VERTEX_SELECTED) != 0;
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        c.surfaces += (s->flags & SURF_SELECTED) != 0;
    for (object_t *k : list_items<object_t>(obj->kids))
        count_bits(k, c);
}

}  // namespace

// The summary's counts must always equal the set bits.
#define EXPECT_COUNTS(nv, ns, no)                                     \
    do {                                                              \
        bit_counts bits;                                              \
        count_bits(world, bits);                                      \
        EXPECT_EQ(currentselection->num_vertices, nv);                \
        EXPECT_EQ(currentselection->num_surfaces, ns);                \
        EXPECT_EQ(currentselection->num_objects, no);                 \
        EXPECT_EQ(bits.vertices, currentselection->num_vertices);     \
        EXPECT_EQ(bits.surfaces, currentselection->num_surfaces);     \
        EXPECT_EQ(bits.objects, currentselection->num_objects);       \
    } while (0)

class SelectionTest : public WorldTest {
protected:
    void SetUp() override
    {
        // Registering makes list cells that stay for the run: before the
        // fixture counts the blocks the test leaves behind.
        register_test_callbacks();
        WorldTest::SetUp();
        // undo_levels2 is saved, raised to 500 for the test, and restored in TearDown.
        saved_levels = prefs.undo_levels2;
        prefs.undo_levels2 = 500;
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        headless_clear();
    }
    void TearDown() override
    {
        // The log is detached first because the log vectors are locals of the tests. Without this,
        // the clear_selection below would run the callbacks and write into a destroyed vector.
        callback_log = nullptr;
        clear_all_undos();
        clear_all_redos();
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        prefs.undo_levels2 = saved_levels;
        WorldTest::TearDown();
    }

    // world: group "group" {cube "cube" [0,1]^3, quad "quad" at z 2},
    // quad "top" at z -1, a hidden cube "hidden", a locked quad "locked".
    void build_scene()
    {
        // Counts used throughout: the cube has 8 vertices and 6 surfaces; each quad (inner_quad,
        // top, locked) has 4 vertices and 1 surface. The hidden and locked objects are never
        // selectable.
        group = make_group_of_two(world);
        cube = object_get_kid_at(group, 0);
        inner_quad = object_get_kid_at(group, 1);
        top = make_quad(world, -1.0f);
        object_set_name(top, "top");
        hidden = make_unit_cube(world);
        object_set_name(hidden, "hidden");
        object_set_visible(hidden, 0);
        locked = make_quad(world, 5.0f);
        object_set_name(locked, "locked");
        object_set_locked(locked, 1);
    }

    // Collects the text argument, the second entry of each recorded display_message call, in call
    // order.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (auto &c : headless_calls_named("display_message"))
            out.push_back(c[1]);
        return out;
    }
    static bool said(const std::string &text)
    {
        auto m = messages();
        return std::find(m.begin(), m.end(), text) != m.end();
    }
    // Collects the mode word sent with each recorded set_select_mode_ui call.
    static std::vector<std::string> ui_words()
    {
        std::vector<std::string> out;
        for (auto &c : headless_calls_named("set_select_mode_ui"))
            out.push_back(c[1]);
        return out;
    }
    // Vertex mode, with the first vertex of cube, inner_quad and top selected.
    void select_first_vertex_of_each()
    {
        // The three vertices go in one list, and cube and inner_quad share the top ancestor group,
        // which tests of top-level conversions rely on.
        selectmode = SELECT_MODE_VERTEX;
        listitem *picks = nullptr;
        for (object_t *o : {cube, inner_quad, top})
            list_add_item(&picks, object_get_vertex_at(o, 0));
        zv_selection_select_vertexlist(picks);
        list_free(&picks);
    }
    // Uses the head of the surfaces list directly, so the object must have at least one surface.
    static surface_t *first_surface(object_t *o) { return static_cast<surface_t *>(o->surfaces->data); }

    int saved_levels = 0;
    object_t *group = nullptr, *cube = nullptr, *inner_quad = nullptr, *top = nullptr,
             *hidden = nullptr, *locked = nullptr;
};

// ---- selectors ----

TEST_F(SelectionTest, SelectorsCountEachItemOnceAndUnselectOnlySelectedOnes)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    // Selecting the same list twice still counts each vertex once (8, not 16). Unselecting top's
    // vertices, none of which are selected, takes nothing off the count.
    selection_select_vertices(cube->vertices);
    selection_select_vertices(cube->vertices);
    EXPECT_COUNTS(8, 0, 0);
    selection_unselect_vertices(top->vertices);  // none selected there
    EXPECT_COUNTS(8, 0, 0);
    selection_unselect_vertices(cube->vertices);
    EXPECT_COUNTS(0, 0, 0);

    selectmode = SELECT_MODE_SURFACE;
    selection_select_surfaces(cube->surfaces);
    selection_select_surfaces(cube->surfaces);
    selection_unselect_surfaces(top->surfaces);
    EXPECT_COUNTS(0, 6, 0);
    selection_unselect_surfaces(cube->surfaces);
    EXPECT_COUNTS(0, 0, 0);
}

// own_mode uses 3 for vertex, 2 for surface, 1 for object and 0 for tree. (own + 1) % 4 always
// picks another of these, for example 3 becomes 0. Each selector then prints one line naming the
// mode it needs and selects nothing.
TEST_F(SelectionTest, SelectorsRefuseOutsideTheirMode)
{
    build_scene();
    struct row {
        void (*selector)(listitem *);
        int own_mode;
        const char *line;
    } rows[] = {
        {selection_select_vertices, 3, "selection_select_vertices not called in VERTEX mode\n"},
        {selection_unselect_vertices, 3, "selection_unselect_vertices not called in VERTEX mode\n"},
        {selection_select_surfaces, 2, "selection_select_surfaces not called in SURFACE mode\n"},
        {selection_unselect_surfaces, 2, "selection_unselect_surfaces not called in SURFACE mode\n"},
        {selection_select_objects, 1, "selection_select_objects not called in OBJECT mode\n"},
        {selection_unselect_objects, 1, "selection_unselect_objects not called in OBJECT mode\n"},
        {selection_select_toplevel_objects, 0, "selection_select_toplevel_objects not called in TREE mode\n"},
        {selection_unselect_toplevel_objects, 0,
         "selection_unselect_toplevel_objects not called in TREE mode\n"},
    };
    for (const row &r : rows) {
        selectmode = (r.own_mode + 1) % 4;
        // Each selector gets a list of its own kind of item: vertices, surfaces, or the world's
        // top-level objects for both object selectors.
        listitem *list = r.own_mode == 3 ? cube->vertices : r.own_mode == 2 ? cube->surfaces : world->kids;
        EXPECT_EQ(stdout_of([&] { r.selector(list); }), r.line);
        EXPECT_COUNTS(0, 0, 0);
    }
}

TEST_F(SelectionTest, ObjectSelectorDescendsIntoParentsAndSkipsHiddenAndLocked)
{
    build_scene();
    object_set_visible(inner_quad, 0);
    selectmode = SELECT_MODE_OBJECT;
    // Hiding inner_quad leaves cube as the only visible child of the group, so exactly cube and
    // top are selected.
    selection_select_objects(world->kids);
    // The group itself is not selected; its visible child is; hidden and
    // locked objects stay out.
    EXPECT_FALSE(group->flags & OBJECT_SELECTED);
    EXPECT_TRUE(cube->flags & OBJECT_SELECTED);
    EXPECT_FALSE(inner_quad->flags & OBJECT_SELECTED);
    EXPECT_TRUE(top->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 2);
}

TEST_F(SelectionTest, ToplevelSelectorSelectsEachTreeOnceAndSkipsDetachedObjects)
{
    build_scene();
    // A quad made with no parent has no top ancestor. The selector prints about it and goes on
    // with the rest of the list.
    object_t *detached = make_quad(nullptr);
    listitem *list = nullptr;
    list_add_item(&list, cube);
    list_add_item(&list, inner_quad);
    list_add_item(&list, detached);
    std::string out = stdout_of([&] { selection_select_toplevel_objects(list); });
    EXPECT_NE(out.find("selection_select_toplevel_objects: object "), std::string::npos);
    EXPECT_NE(out.find("has null top ancestor"), std::string::npos);
    EXPECT_TRUE(group->flags & OBJECT_SELECTED);
    // cube and inner_quad both resolve to group, which is counted once.
    EXPECT_COUNTS(0, 0, 1);
    selection_unselect_toplevel_objects(list);  // the detached one silently
    EXPECT_COUNTS(0, 0, 0);
    list_free(&list);
    object_delete(detached);
}

// ---- select by mode ----

TEST_F(SelectionTest, SelectAllInEveryModeCountsWhatIsSelectableAndBoxesIt)
{
    build_scene();
    struct row {
        int mode;
        int nv, ns, no;
        int valid;
    } rows[] = {
        {SELECT_MODE_GROUP, 0, 0, 2, 1},    // group and top
        {SELECT_MODE_OBJECT, 0, 0, 3, 1},   // cube, inner quad, top
        {SELECT_MODE_SURFACE, 0, 8, 0, 1},  // 6 + 1 + 1
        {SELECT_MODE_VERTEX, 16, 0, 0, 1},  // 8 + 4 + 4
        {SELECT_MODE_LIGHT, 0, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.mode);
        selectmode = r.mode;
        clear_selection();
        headless_clear();
        select_all();
        EXPECT_COUNTS(r.nv, r.ns, r.no);
        EXPECT_EQ(currentselection->valid, r.valid);
        if (r.valid) {
            // The box runs from top at z = -1 to the inner quad at z = 2.
            EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, -1);
            EXPECT_POINT_EQ(currentselection->bbmax, 1, 1, 2);
            // The box select all made is the one a walk of the selection
            // finds, to the bit.
            const point3_t all_min = currentselection->bbmin, all_max = currentselection->bbmax;
            // memcmp compares bits, so a box that differed only in the sign of a zero would fail
            // here.
            find_bounding_box();
            EXPECT_EQ(memcmp(&all_min, &currentselection->bbmin, sizeof all_min), 0);
            EXPECT_EQ(memcmp(&all_max, &currentselection->bbmax, sizeof all_max), 0);
        }
        EXPECT_TRUE(said("select all..."));
        EXPECT_TRUE(said("select all done"));
        // Each select all makes one undo record named "select all", and shows a message before and
        // after.
        EXPECT_STREQ(current_undo_record()->get_name(), "select all");
    }
}

// In object and tree mode select all boxes each object as it clears it: the
// box must still be the walk's to the bit, where objects tie at a zero of
// either sign and where a locked object, or one below a selected group,
// lies outside the rest.
TEST_F(SelectionTest, SelectAllOfObjectsBoxesAsTheWalkDoesAtSignedZeros)
{
    // The group's cube meets y = 0 and z = 0 first; "minus" lies at -0 there.
    make_group_of_two(world);
    const std::vector<std::vector<int>> tri = {{0, 1, 2}};
    make_polys(world, "minus", {{-1, -0.0f, -0.0f}, {-2, -0.0f, -0.0f}, {-1.5f, -0.0f, -0.0f}}, tri);
    object_t *far = make_polys(world, "locked", {{9, 9, 9}, {10, 9, 9}, {9, 10, 9}}, tri);
    object_set_locked(far, 1);
    for (int mode : {SELECT_MODE_OBJECT, SELECT_MODE_GROUP}) {
        SCOPED_TRACE(mode);
        selectmode = mode;
        clear_selection();
        select_all();
        const point3_t all_min = currentselection->bbmin, all_max = currentselection->bbmax;
        // x's -2 comes from "minus". y and z must be the cube's +0, found first in the walk, not
        // minus's -0. The locked object at 9 to 10 must not raise the max above (1, 1, 2).
        EXPECT_POINT_EQ(all_min, -2, 0, 0);
        EXPECT_POINT_EQ(all_max, 1, 1, 2);
        EXPECT_FALSE(std::signbit(all_min.y) || std::signbit(all_min.z));
        find_bounding_box();
        EXPECT_EQ(memcmp(&all_min, &currentselection->bbmin, sizeof all_min), 0);
        EXPECT_EQ(memcmp(&all_max, &currentselection->bbmax, sizeof all_max), 0);
    }
}

// Select all over a selection that holds items of the hidden cube: they go,
// the box is the one a walk of the new selection finds, and undo brings the
// old selection back, box and all.
TEST_F(SelectionTest, SelectAllReplacesASelectionOfHiddenItemsAndUndoBringsItBack)
{
    build_scene();
    for (int mode : {SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
        SCOPED_TRACE(mode);
        selectmode = mode;
        clear_selection();
        // The hidden cube's items are selected straight from its lists, so the counts start at its
        // 6 surfaces or its 8 vertices.
        const bool surfaces = mode == SELECT_MODE_SURFACE;
        if (surfaces)
            zv_selection_select_surfacelist(hidden->surfaces);
        else
            zv_selection_select_vertexlist(hidden->vertices);
        const point3_t before_min = currentselection->bbmin, before_max = currentselection->bbmax;
        const int nv = surfaces ? 0 : 8, ns = surfaces ? 6 : 0;
        EXPECT_COUNTS(nv, ns, 0);

        select_all();
        // Select all drops every hidden item and takes only the 8 selectable surfaces or 16
        // vertices.
        EXPECT_COUNTS(surfaces ? 0 : 16, surfaces ? 8 : 0, 0);
        for (surface_t *s : list_items<surface_t>(hidden->surfaces))
            EXPECT_FALSE(s->flags & SURF_SELECTED);
        EXPECT_EQ(currentselection->valid, 1);
        const point3_t all_min = currentselection->bbmin, all_max = currentselection->bbmax,
                       all_centre = currentselection->centre;
        // This comparison is by value, not by bits, and the centre is checked as well.
        find_bounding_box();
        EXPECT_POINT_EQ(all_min, currentselection->bbmin.x, currentselection->bbmin.y, currentselection->bbmin.z);
        EXPECT_POINT_EQ(all_max, currentselection->bbmax.x, currentselection->bbmax.y, currentselection->bbmax.z);
        EXPECT_POINT_EQ(all_centre, currentselection->centre.x, currentselection->centre.y, currentselection->centre.z);

        // Undo restores the hidden items and the box they had, although select all would never
        // pick them.
        UNDO();
        EXPECT_COUNTS(nv, ns, 0);
        EXPECT_POINT_EQ(currentselection->bbmin, before_min.x, before_min.y, before_min.z);
        EXPECT_POINT_EQ(currentselection->bbmax, before_max.x, before_max.y, before_max.z);
    }
}

TEST_F(SelectionTest, GroupModeSelectsTheTopLevelObjectOfANestedPick)
{
    build_scene();
    // deep sits three levels down, under group and then cube.
    object_t *deep = make_quad(cube);  // world > group > cube > deep
    zv_select_object(deep);
    // Picking deep and then inner_quad both resolve to group, which is selected once and counted
    // once. deep's own flag stays clear.
    zv_select_object(inner_quad);
    EXPECT_TRUE(group->flags & OBJECT_SELECTED);
    EXPECT_FALSE(deep->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
    // Unselecting any object of the tree unselects its top ancestor.
    zv_unselect_object(deep);
    EXPECT_COUNTS(0, 0, 0);
}

TEST_F(SelectionTest, ObjectModeSelectsChildlessDescendantsOfADeepTreeOnce)
{
    // A chain of groups: selecting the root reaches the single leaf.
    object_t *parent = world;
    // Thirty nested groups, each the only child of the one above, with the quad as the single
    // leaf.
    for (int i = 0; i < 30; i++) {
        object_t *g = new_group();
        object_add_child(parent, g);
        parent = g;
    }
    object_t *leaf = make_quad(parent);
    selectmode = SELECT_MODE_OBJECT;
    // In object mode, selecting the outermost group passes down the whole chain. Only the
    // childless quad is flagged, and none of the groups are.
    zv_select_object(object_get_kid_at(world, 0));
    EXPECT_TRUE(leaf->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
}

TEST_F(SelectionTest, TheWorldIsNeverSelected)
{
    selectmode = SELECT_MODE_OBJECT;
    // The world is never flagged, and with no children there is nothing to pass down to.
    zv_select_object(world);  // no children: nothing to hand on to
    EXPECT_FALSE(world->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 0);
}

// ---- picks ----

TEST_F(SelectionTest, PickReplacesAddsAndRemoves)
{
    build_scene();
    selectmode = SELECT_MODE_OBJECT;
    listitem *pick = nullptr;
    list_add_item(&pick, cube);
    // selection_alter's two flags are add and remove: (0, 0) replaces the selection with the pick,
    // (1, 0) adds to it and (1, 1) removes from it. A single object becomes the current object.
    selection_alter(pick, 0, 0);
    EXPECT_TRUE(said("Object cube selected"));
    EXPECT_COUNTS(0, 0, 1);
    EXPECT_EQ(get_current_object(), cube);

    listitem *two = nullptr;
    list_add_item(&two, top);
    list_add_item(&two, inner_quad);
    selection_alter(two, 1, 0);
    // Adding two objects names the count in the message rather than an object.
    EXPECT_TRUE(said("2 objects selected"));
    EXPECT_COUNTS(0, 0, 3);

    selection_alter(pick, 1, 1);  // remove wins over add
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 2);

    selection_alter(two, 0, 0);  // replaces
    EXPECT_COUNTS(0, 0, 2);
    // Replacing with an empty pick clears the selection. The last record is still named "change
    // selection".
    selection_alter(nullptr, 0, 0);  // a pick of nothing clears
    EXPECT_COUNTS(0, 0, 0);
    EXPECT_STREQ(current_undo_record()->get_name(), "change selection");
    list_free(&pick);
    list_free(&two);
}

TEST_F(SelectionTest, PickMessagesByMode)
{
    build_scene();
    first_surface(top)->material = 7;
    listitem *one = nullptr, *many = nullptr;
    list_add_item(&many, group);
    list_add_item(&many, top);

    selectmode = SELECT_MODE_GROUP;
    selection_alter(many, 0, 0);
    // In group mode the count message says "objects/groups".
    EXPECT_TRUE(said("2 objects/groups selected"));
    EXPECT_COUNTS(0, 0, 2);

    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    list_add_item(&one, first_surface(top));
    selection_alter(one, 0, 0);
    // A single surface picked in surface mode is reported by its material index, here the 7 set
    // above.
    EXPECT_TRUE(said("surface material index is 7"));
    EXPECT_COUNTS(0, 1, 0);
    list_free(&one);
    list_free(&many);
}

TEST_F(SelectionTest, PickedNamesReachTheStatusLineUnchanged)
{
    build_scene();
    // The name holds brackets, quotes, a dollar sign, a backslash, a brace and a newline. The
    // status message must carry them exactly as given.
    const std::string name = "[exec touch /tmp/zv_pwned] \"$x\\ {\n";
    object_set_name(top, name.c_str());
    listitem *pick = nullptr;
    list_add_item(&pick, top);
    selection_alter(pick, 0, 0);
    list_free(&pick);
    EXPECT_TRUE(said("Object " + name + " selected"));
}

TEST_F(SelectionTest, PickUndoAndRedo)
{
    build_scene();
    zv_select_object(group);
    listitem *pick = nullptr;
    list_add_item(&pick, top);
    selection_alter(pick, 0, 0);
    list_free(&pick);
    // Undo brings back the group the pick replaced. Redo replaces it with top again, one object
    // selected either way.
    UNDO();
    EXPECT_TRUE(group->flags & OBJECT_SELECTED);
    EXPECT_FALSE(top->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
    REDO();
    EXPECT_FALSE(group->flags & OBJECT_SELECTED);
    EXPECT_TRUE(top->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
}

TEST_F(SelectionTest, OrderedVerticesComeInPickOrder)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    // top's vertex is picked second, between cube vertices, so walk order and pick order differ.
    std::vector<vertex_t *> picks = {object_get_vertex_at(cube, 5), object_get_vertex_at(top, 0),
                                     object_get_vertex_at(cube, 1), object_get_vertex_at(cube, 7)};
    for (vertex_t *v : picks) {
        listitem *one = nullptr;
        list_add_item(&one, v);
        selection_alter(one, 1, 0);
        list_free(&one);
    }
    // The ordered query follows the order in which vertices were selected, not the order of the
    // model.
    listitem *ordered = zv_selection_get_vertices_ordered();
    EXPECT_EQ(list_items<vertex_t>(ordered), picks);
    list_free(&ordered);
}

// The exchange sort the list module offers must give the same order as the
// stable sort the query uses whenever the pick numbers differ.
static int by_order(void *a, void *b)
{
    // Negative when a was picked before b. This matches the result for distinct pick numbers,
    // which is all the comparison is used on.
    return static_cast<vertex_t *>(a)->selection_order - static_cast<vertex_t *>(b)->selection_order;
}

TEST_F(SelectionTest, OrderedVerticesMatchTheListSort)
{
    make_unit_cube(world);
    object_t *cube = object_get_kid_at(world, 0);
    selectmode = SELECT_MODE_VERTEX;
    // Picks 6, 2, 7, 0 and 3 are made one at a time, so each gets its own pick number, out of
    // model order.
    const int picks[] = {6, 2, 7, 0, 3};
    for (int i : picks) {
        listitem *one = nullptr;
        list_add_item(&one, object_get_vertex_at(cube, i));
        zv_selection_select_vertexlist(one);
        list_free(&one);
    }
    // The plain query is sorted here by pick number and must then equal the ordered query, element
    // for element.
    listitem *literal = zv_selection_get_vertices();
    list_sort(literal, by_order);
    listitem *fast = zv_selection_get_vertices_ordered();
    EXPECT_EQ(list_items<vertex_t>(fast), list_items<vertex_t>(literal));
    list_free(&literal);
    list_free(&fast);
}

// ---- the brush ----

TEST_F(SelectionTest, BrushSelectsVerticesStrictlyInsideOnTheViewsAxes)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    // Front view (x, y) around (1, 1): the cube's two corners at x = y = 1,
    // the inner quad's and top's corner there too; the locked quad is skipped.
    point3_t a = {0.5f, 0.5f, -100}, b = {1.5f, 1.5f, 100};
    // View 0 reads x and y. Its four hits are the cube's vertices at x = y = 1 on both z planes
    // plus one corner each of inner_quad and top.
    select_all_inside(&a, &b, 0, 0, 0);
    EXPECT_COUNTS(4, 0, 0);

    // Neither flag: the last square alone stays selected.
    point3_t c = {-0.5f, -0.5f, 0}, d = {0.5f, 0.5f, 0};
    select_all_inside(&c, &d, 0, 0, 0);
    EXPECT_COUNTS(4, 0, 0);
    for (vertex_t *v : list_items<vertex_t>(cube->vertices))
        EXPECT_EQ((v->flags & VERTEX_SELECTED) != 0, v->x == 0 && v->y == 0);

    // Both calls use the same boxes as above: adding the first box gives 4 + 4, and removing the
    // second takes back the four at the origin.
    select_all_inside(&a, &b, 0, 1, 0);  // add
    EXPECT_COUNTS(8, 0, 0);
    select_all_inside(&c, &d, 0, 0, 1);  // remove
    EXPECT_COUNTS(4, 0, 0);

    // Side view (z, y): the box spans z from -100 to 100 but y only 0.5..1.5.
    point3_t e = {50, 0.5f, -100}, f = {60, 1.5f, 100};
    // View 1 reads z and y and ignores x. This call replaces the selection again.
    select_all_inside(&e, &f, 1, 0, 0);
    EXPECT_COUNTS(8, 0, 0);  // every y = 1 vertex of cube (4), inner quad (2), top (2)
}

TEST_F(SelectionTest, PointsInsideTakeTheFirstVertexOutsideVertexModeAndLightsByLocation)
{
    build_scene();
    object_t *light = make_light(world, {0.25f, 0.25f, 0});
    selectmode = SELECT_MODE_OBJECT;
    point3_t max = {2, 2, 100}, min = {-1, -1, -100};
    listitem *vertices = nullptr, *objects = nullptr;
    // Outside vertex mode each object gives only its first vertex inside the box. A light is taken
    // by its location. Max comes before min in the arguments.
    find_points_inside(world, &max, &min, 0, &vertices, &objects);
    EXPECT_EQ(list_count(vertices), 3);  // one each of cube, inner quad, top
    // Objects come in walk order, and the hidden and locked objects are left out.
    EXPECT_EQ(list_items<object_t>(objects), (std::vector<object_t *>{cube, inner_quad, top, light}));
    list_free(&vertices);
    list_free(&objects);
}

// ---- names ----

TEST_F(SelectionTest, SelectByNameTakesEverySelectableMatchAndNotifiesOnce)
{
    build_scene();
    object_set_name(top, "quad");
    object_set_name(locked, "quad");
    selectmode = SELECT_MODE_OBJECT;
    std::vector<std::string> log;
    callback_log = &log;
    // Every selectable object with the name is selected: inner_quad and the renamed top, but not
    // the renamed locked quad. The callbacks run once for the whole call, and no undo record is
    // made.
    select_by_name("quad");
    EXPECT_TRUE(inner_quad->flags & OBJECT_SELECTED);
    EXPECT_TRUE(top->flags & OBJECT_SELECTED);
    EXPECT_FALSE(locked->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"A:select_object", "B:select_object"}));
    EXPECT_EQ(undo_count, 0);  // not undoable

    log.clear();
    unselect_by_name("quad");
    EXPECT_COUNTS(0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A:unselect_object", "B:unselect_object"}));

    log.clear();
    // With no match, no callback runs at all.
    select_by_name("nothing of that name");
    EXPECT_TRUE(log.empty());
}

TEST_F(SelectionTest, SelectByNameInGroupModeSelectsTheTreeAndSkipsHiddenOnes)
{
    build_scene();
    // The first call selects group, the top ancestor of the grouped cube. After the hidden cube
    // takes the same name, the second call still skips it, and group stays counted once.
    select_by_name("cube");  // the grouped cube; the hidden cube is named "hidden"
    object_set_name(hidden, "cube");
    select_by_name("cube");
    EXPECT_TRUE(group->flags & OBJECT_SELECTED);
    EXPECT_FALSE(hidden->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
    // inner_quad's tree is group, so unselecting by "quad" clears the whole selection.
    unselect_by_name("quad");  // the grouped quad's tree
    EXPECT_COUNTS(0, 0, 0);
}

// ---- surfaces standing for other items ----

TEST_F(SelectionTest, SelectPartSelectedSurfacesSelectsTheirCornersInVertexMode)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    select_part_selected_surfaces();
    // With no vertices selected there is nothing to extend, and the message says so.
    EXPECT_TRUE(said("no vertices selected"));

    listitem *one = nullptr;
    list_add_item(&one, object_get_vertex_at(cube, 0));  // a corner of three faces
    zv_selection_select_vertexlist(one);
    list_free(&one);
    headless_clear();
    select_part_selected_surfaces();
    // Vertex 0 is a corner of three faces. Selecting every corner of those faces reaches all of
    // the cube's vertices except vertex 7, the corner opposite.
    EXPECT_COUNTS(7, 0, 0);  // every cube vertex but the opposite corner
    EXPECT_FALSE(object_get_vertex_at(cube, 7)->flags & VERTEX_SELECTED);
    EXPECT_TRUE(said("3 surfaces selected"));
}

TEST_F(SelectionTest, SelectBySurfacesStandsForWhatTheModeSelects)
{
    build_scene();
    object_t *deep = make_quad(cube);
    listitem *surfaces = nullptr;
    // deep is a child of cube, so its tree is group. top is its own tree.
    list_add_item(&surfaces, first_surface(deep));
    list_add_item(&surfaces, first_surface(top));
    struct row {
        int mode;
        int nv, ns, no;
    } rows[] = {
        {SELECT_MODE_GROUP, 0, 0, 2},    // group and top
        {SELECT_MODE_OBJECT, 0, 0, 2},   // deep and top
        {SELECT_MODE_SURFACE, 0, 2, 0},
        {SELECT_MODE_VERTEX, 8, 0, 0},
        {SELECT_MODE_LIGHT, 0, 0, 0},
    };
    // The same two surfaces stand for different items in each mode: their top ancestors, their
    // owners, the surfaces themselves, or their 4 + 4 corners. Light mode takes none.
    for (const row &r : rows) {
        SCOPED_TRACE(r.mode);
        selectmode = r.mode;
        clear_selection();
        zv_selection_select_by_surfaces(surfaces);
        EXPECT_COUNTS(r.nv, r.ns, r.no);
    }
    list_free(&surfaces);
}

TEST_F(SelectionTest, SurfacelistInVertexModeNumbersCornersInFirstSeenOrder)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    listitem *surfaces = nullptr;
    list_add_item(&surfaces, first_surface(top));
    // Repeating a surface adds no vertices and no new pick numbers.
    list_add_item(&surfaces, first_surface(top));  // repeats add nothing
    zv_selection_select_surfacelist(surfaces);
    list_free(&surfaces);
    EXPECT_COUNTS(4, 0, 0);
    std::vector<vertex_t *> corners = corner_vertices(first_surface(top));
    // Corners are numbered 0 upwards in the order the surface lists them.
    for (size_t i = 0; i < corners.size(); i++)
        EXPECT_EQ(corners[i]->selection_order, i);
}

TEST_F(SelectionTest, SelectSurfacesByMaterial)
{
    build_scene();
    first_surface(top)->material = 3;
    static_cast<surface_t *>(object_get_surface_at(cube, 2))->material = 3;
    // Three surfaces carry material 3, but the locked quad's is never taken.
    first_surface(locked)->material = 3;  // locked: not taken
    zv_select_object(group);

    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    int records = undo_count;
    // The search replaces the selection and leaves one undo record named "select by material",
    // which undo and redo move between empty and the two surfaces.
    select_surfaces_by_material(3);
    EXPECT_COUNTS(0, 2, 0);
    EXPECT_TRUE(said("2 surfaces with material #3"));
    EXPECT_EQ(undo_count, records + 1);
    EXPECT_STREQ(current_undo_record()->get_name(), "select by material");

    UNDO();
    EXPECT_COUNTS(0, 0, 0);
    REDO();
    EXPECT_COUNTS(0, 2, 0);

    selectmode = SELECT_MODE_OBJECT;
    clear_selection();
    // In object mode the matches stand for their owners, cube and top.
    select_surfaces_by_material(3);
    EXPECT_COUNTS(0, 0, 2);  // the owners: cube and top
}

TEST_F(SelectionTest, SelectSurfacesByMaterialWithoutMatchRecordsNothing)
{
    build_scene();
    first_surface(locked)->material = 9;  // only on a locked object
    zv_select_object(top);
    int records = undo_count;
    // With no match, only a message appears: no record is made and the selected top stays
    // selected.
    select_surfaces_by_material(9);
    EXPECT_TRUE(said("No surfaces with material #9"));
    EXPECT_EQ(undo_count, records);
    EXPECT_TRUE(top->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
}

// ---- the select-mode switch ----

TEST_F(SelectionTest, SwitchingToTheCurrentModeRecordsNothing)
{
    // Asking for the mode already set makes no undo record, but the mode word and message are
    // still sent. The word for group mode is "tree".
    set_new_select_mode(SELECT_MODE_GROUP);
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(ui_words(), std::vector<std::string>{"tree"});
    EXPECT_TRUE(said("select mode set to 'group'"));
}

TEST_F(SelectionTest, EveryModeSendsItsWordAndMessage)
{
    struct row {
        int mode;
        const char *word;
        const char *message;
    } rows[] = {
        {SELECT_MODE_OBJECT, "object", "select mode set to 'object'"},
        {SELECT_MODE_SURFACE, "surface", "select mode set to 'surface'"},
        {SELECT_MODE_VERTEX, "vertex", "select mode set to 'vertex'"},
        {SELECT_MODE_LIGHT, "light", nullptr},
        {SELECT_MODE_GROUP, "tree", "select mode set to 'group'"},
    };
    // The rows run one after another, so each switch starts from the previous row's mode. Every
    // real change makes a "change select mode" record. Light mode alone shows no message.
    for (const row &r : rows) {
        headless_clear();
        set_new_select_mode(r.mode);
        EXPECT_EQ(selectmode, r.mode);
        EXPECT_EQ(ui_words(), std::vector<std::string>{r.word});
        if (r.message)
            EXPECT_EQ(messages(), std::vector<std::string>{r.message});
        else
            EXPECT_TRUE(messages().empty());
        EXPECT_STREQ(current_undo_record()->get_name(), "change select mode");
    }
}

TEST_F(SelectionTest, ModeOutsideTheTableIsRefused)
{
    // Refused values leave the mode, send no mode word, make no record, and show only the refusal
    // with the number.
    for (int bad : {-1, 5, 99}) {
        headless_clear();
        set_new_select_mode(bad);
        EXPECT_EQ(selectmode, SELECT_MODE_GROUP);
        EXPECT_TRUE(ui_words().empty());
        EXPECT_EQ(messages(), std::vector<std::string>{"no such select mode: " + std::to_string(bad)});
    }
    EXPECT_EQ(undo_count, 0);
}

TEST_F(SelectionTest, VertexToSurfaceKeepsOnlyFullySelectedSurfaces)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    // All of top's corners, three of the inner quad's.
    zv_selection_select_vertexlist(top->vertices);
    // Three of inner_quad's four vertices: every one but index 3.
    listitem *three = list_clone(inner_quad->vertices);
    list_remove_item(&three, object_get_vertex_at(inner_quad, 3));
    zv_selection_select_vertexlist(three);
    list_free(&three);

    set_new_select_mode(SELECT_MODE_SURFACE);
    // Only top's surface has every corner selected, so it alone survives the switch. inner_quad's
    // three of four do not carry over.
    EXPECT_COUNTS(0, 1, 0);
    EXPECT_TRUE(first_surface(top)->flags & SURF_SELECTED);
}

TEST_F(SelectionTest, SurfaceToVertexSelectsExactlyTheirVertices)
{
    build_scene();
    selectmode = SELECT_MODE_SURFACE;
    listitem *faces = nullptr;
    list_add_item(&faces, object_get_surface_at(cube, 0));  // z = 0: vertices 0-3
    list_add_item(&faces, object_get_surface_at(cube, 2));  // y = 0: 0, 1, 4, 5
    zv_selection_select_surfacelist(faces);
    list_free(&faces);

    set_new_select_mode(SELECT_MODE_VERTEX);
    // The two faces share vertices 0 and 1, so 4 + 4 - 2 = 6, and exactly the vertices with z = 0
    // or y = 0 are selected.
    EXPECT_COUNTS(6, 0, 0);
    for (vertex_t *v : list_items<vertex_t>(cube->vertices))
        EXPECT_EQ((v->flags & VERTEX_SELECTED) != 0, v->z == 0 || v->y == 0);
}

TEST_F(SelectionTest, ConversionsBetweenObjectModes)
{
    build_scene();
    object_t *deep = make_quad(cube);
    zv_select_object(group);

    // The group's childless descendants are deep and inner_quad. cube has the child deep, so it is
    // not selected itself.
    set_new_select_mode(SELECT_MODE_OBJECT);  // the group's childless descendants
    EXPECT_TRUE(deep->flags & OBJECT_SELECTED);
    EXPECT_TRUE(inner_quad->flags & OBJECT_SELECTED);
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 2);

    set_new_select_mode(SELECT_MODE_GROUP);  // back to their top ancestor
    EXPECT_TRUE(group->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);

    set_new_select_mode(SELECT_MODE_SURFACE);  // every surface of the tree
    // Every surface in the tree: cube 6, inner_quad 1, deep 1.
    EXPECT_COUNTS(0, 6 + 1 + 1, 0);

    set_new_select_mode(SELECT_MODE_OBJECT);  // owners of selected surfaces...
    // ...and a parent with surfaces hands on to its children too.
    EXPECT_COUNTS(0, 0, 2);
    EXPECT_TRUE(deep->flags & OBJECT_SELECTED);
    EXPECT_TRUE(inner_quad->flags & OBJECT_SELECTED);

    set_new_select_mode(SELECT_MODE_VERTEX);
    // The vertices of the two selected objects: 4 + 4.
    EXPECT_COUNTS(8, 0, 0);  // deep's 4 and the inner quad's 4
}

TEST_F(SelectionTest, VertexToObjectAndGroupTakeTheOwnersOfSelectedVertices)
{
    build_scene();
    select_first_vertex_of_each();

    set_new_select_mode(SELECT_MODE_OBJECT);
    EXPECT_COUNTS(0, 0, 3);
    // Undo returns to vertex mode with the three vertices, so the group switch starts from them.
    // cube and inner_quad share group, so it counts once beside top.
    UNDO();
    EXPECT_EQ(selectmode, SELECT_MODE_VERTEX);
    set_new_select_mode(SELECT_MODE_GROUP);
    EXPECT_COUNTS(0, 0, 2);  // group (once) and top
}

TEST_F(SelectionTest, LightModeHoldsNothing)
{
    build_scene();
    zv_select_object(group);
    // Light mode holds no items and no valid box, so switching back to object mode finds nothing
    // to convert.
    set_new_select_mode(SELECT_MODE_LIGHT);
    EXPECT_COUNTS(0, 0, 0);
    EXPECT_EQ(currentselection->valid, 0);
    set_new_select_mode(SELECT_MODE_OBJECT);
    EXPECT_COUNTS(0, 0, 0);
}

TEST_F(SelectionTest, UndoOfAModeChangeBringsBackTheOldModeAndSelection)
{
    build_scene();
    zv_select_object(top);
    set_new_select_mode(SELECT_MODE_VERTEX);
    EXPECT_COUNTS(4, 0, 0);

    headless_clear();
    // Undo restores the mode, sends its word again, and restores the object selection with a valid
    // box. Redo does the same for vertex mode.
    UNDO();
    EXPECT_EQ(selectmode, SELECT_MODE_GROUP);
    EXPECT_EQ(ui_words(), std::vector<std::string>{"tree"});
    EXPECT_TRUE(top->flags & OBJECT_SELECTED);
    EXPECT_COUNTS(0, 0, 1);
    EXPECT_EQ(currentselection->valid, 1);

    headless_clear();
    REDO();
    EXPECT_EQ(selectmode, SELECT_MODE_VERTEX);
    EXPECT_EQ(ui_words(), std::vector<std::string>{"vertex"});
    EXPECT_COUNTS(4, 0, 0);
}

// ---- snapshots ----

TEST_F(SelectionTest, SnapshotCopiesTheSummaryAndItems)
{
    build_scene();
    selectmode = SELECT_MODE_SURFACE;
    // In surface mode, selecting an object selects its surfaces, one for each quad here.
    zv_select_object(top);
    zv_select_object(inner_quad);
    ZVSelection *snap = zv_selection_get_snapshot();
    EXPECT_EQ(snap->mode, SELECT_MODE_SURFACE);
    EXPECT_EQ(snap->num_surfaces, 2);
    EXPECT_EQ(snap->valid, 1);
    EXPECT_POINT_EQ(snap->bbmax, currentselection->bbmax.x, currentselection->bbmax.y,
                    currentselection->bbmax.z);
    // The snapshot keeps the items along with the summary, so it can restore them after the live
    // selection is cleared.
    EXPECT_EQ(snap->items->count(), 2u);

    clear_selection();
    zv_selection_restore_from_snapshot(snap);
    EXPECT_COUNTS(0, 2, 0);
    EXPECT_TRUE(first_surface(top)->flags & SURF_SELECTED);
    EXPECT_TRUE(first_surface(inner_quad)->flags & SURF_SELECTED);
    zv_selection_free(snap);
    // Freeing a null snapshot is allowed.
    zv_selection_free(nullptr);
}

// A surface snapshot restored over another selection: the surfaces of the
// objects it names are settled as the restore walks them, every other
// object is cleared, and the box the restore grows is the one a walk of the
// world finds, sign of zero and all. Once the named objects stand in
// another order in the tree, the restore leaves the box to that walk.
TEST_F(SelectionTest, RestoringSurfacesOverAnotherSelectionGrowsTheWalksBox)
{
    build_scene();
    selectmode = SELECT_MODE_SURFACE;
    listitem *picks = nullptr;
    list_add_item(&picks, first_surface(top));
    list_add_item(&picks, first_surface(cube));
    zv_selection_select_surfacelist(picks);
    list_free(&picks);
    ZVSelection *snap = zv_selection_get_snapshot();

    // Replaces the selection with all of cube's surfaces and inner_quad's, so the restore must
    // both unselect cube's other five faces and clear inner_quad.
    auto select_others = [&] {
        clear_selection();
        zv_selection_select_surfacelist(cube->surfaces);  // a named object's other surfaces
        zv_selection_select_surfacelist(inner_quad->surfaces);
    };
    // Checks the restored box bit for bit against a fresh walk of the selection.
    auto expect_walks_box = [] {
        const point3_t max = currentselection->bbmax, min = currentselection->bbmin;
        find_bounding_box();
        EXPECT_EQ(memcmp(&max, &currentselection->bbmax, sizeof max), 0);
        EXPECT_EQ(memcmp(&min, &currentselection->bbmin, sizeof min), 0);
    };
    // Expects the selected surfaces to be exactly top's and cube's first, with the given count.
    auto expect_the_two = [&](int count) {
        EXPECT_COUNTS(0, count, 0);
        EXPECT_TRUE(first_surface(top)->flags & SURF_SELECTED);
        EXPECT_TRUE(first_surface(cube)->flags & SURF_SELECTED);
    };

    select_others();
    // With the box requested and the named objects in their old order, the restore grows the box
    // itself and returns true.
    EXPECT_TRUE(zv_selection_restore_from_snapshot(snap, true));
    expect_the_two(2);
    expect_walks_box();

    select_others();
    EXPECT_FALSE(zv_selection_restore_from_snapshot(snap));  // asked for no box
    expect_the_two(2);

    // top ahead of the group: met before cube, unlike in the snapshot.
    object_move_to_head(top);
    select_others();
    EXPECT_FALSE(zv_selection_restore_from_snapshot(snap, true));
    expect_the_two(2);

    // top out of the world: its surface is selected again but boxed by no
    // walk, so neither by the restore.
    object_remove_child_nocleanup(world, top);
    select_others();
    EXPECT_TRUE(zv_selection_restore_from_snapshot(snap, true));
    EXPECT_TRUE(first_surface(top)->flags & SURF_SELECTED);
    EXPECT_EQ(currentselection->num_surfaces, 2);
    expect_walks_box();
    // With top out of the walk the box is the cube face's alone, so its min is the origin and not
    // top's z = -1.
    EXPECT_POINT_EQ(currentselection->bbmin, 0, 0, 0);
    // Puts top back under the world so that teardown finds it in the model.
    object_add_child(world, top);
    zv_selection_free(snap);
}

TEST_F(SelectionTest, RestoringASnapshotOfAnotherModeSwitchesWithoutAStatusMessage)
{
    build_scene();
    zv_select_object(group);
    ZVSelection *snap = zv_selection_get_snapshot();
    selectmode = SELECT_MODE_VERTEX;
    clear_selection();
    std::vector<std::string> log;
    callback_log = &log;
    headless_clear();
    // A snapshot of another mode switches the mode and sends the mode word, but shows no status
    // message.
    zv_selection_restore_from_snapshot(snap);
    EXPECT_EQ(selectmode, SELECT_MODE_GROUP);
    EXPECT_EQ(ui_words(), std::vector<std::string>{"tree"});
    EXPECT_TRUE(messages().empty());
    EXPECT_COUNTS(0, 0, 1);
    // The last callback to run carries the reason "selection restored from snapshot".
    EXPECT_EQ(log.back(), "B:selection restored from snapshot");
    zv_selection_free(snap);
}

TEST_F(SelectionTest, RestoringNullLeavesTheSelectionCleared)
{
    build_scene();
    zv_select_object(top);
    // A null snapshot prints one line. The selection of top has already been dropped, so all
    // counts end at zero.
    EXPECT_EQ(stdout_of([] { zv_selection_restore_from_snapshot(nullptr); }),
              "ZVSelection::restore_from_snapshot: null selection passed\n");
    EXPECT_COUNTS(0, 0, 0);
}

TEST_F(SelectionTest, RestoringVerticesKeepsTheirPickOrder)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    // Picks alternate between objects, so the restored order must come from the pick numbers and
    // not from the walk.
    std::vector<vertex_t *> picks = {object_get_vertex_at(top, 2), object_get_vertex_at(cube, 6),
                                     object_get_vertex_at(top, 0)};
    for (vertex_t *v : picks) {
        listitem *one = nullptr;
        list_add_item(&one, v);
        zv_selection_select_vertexlist(one);
        list_free(&one);
    }
    ZVSelection *snap = zv_selection_get_snapshot();
    clear_selection();
    zv_selection_restore_from_snapshot(snap);
    zv_selection_free(snap);
    listitem *ordered = zv_selection_get_vertices_ordered();
    EXPECT_EQ(list_items<vertex_t>(ordered), picks);
    list_free(&ordered);
}

// ---- notification and the current object ----

TEST_F(SelectionTest, CallbacksRunInRegistrationOrderWithTheReasonAfterTheBox)
{
    build_scene();
    std::vector<std::string> log;
    callback_log = &log;
    valid_seen_by_callback = -1;
    // A then B is the registration order. The probe sees valid set, so the box is already current
    // when the callbacks run.
    zv_select_object(top);
    EXPECT_EQ(log, (std::vector<std::string>{"A:select_object", "B:select_object"}));
    EXPECT_EQ(valid_seen_by_callback, 1);

    struct row {
        void (*op)();
        std::vector<std::string> reasons;
    } rows[] = {
        {clear_selection, {"clear_selection"}},
        {select_all, {"clear_selection", "select_all"}},
    };
    for (const row &r : rows) {
        log.clear();
        r.op();
        std::vector<std::string> expected;
        for (const std::string &reason : r.reasons) {
            expected.push_back("A:" + reason);
            expected.push_back("B:" + reason);
        }
        EXPECT_EQ(log, expected);
    }
}

// A plug-in may read the exported lists, or add to them itself; the walk
// pairs them cell by cell.
TEST_F(SelectionTest, CallbackListsAreExportedAndWalkedSideBySide)
{
    build_scene();
    // The callback list and the user-data list are parallel, one cell each per registration.
    const int registered = list_count(selection_changed_callback_list);
    ASSERT_EQ(list_count(selection_changed_userdata_list), registered);
    const int first = list_index(selection_changed_callback_list, reinterpret_cast<void *>(first_callback));
    ASSERT_GE(first, 0);
    EXPECT_EQ(list_get_item(selection_changed_callback_list, first + 1), reinterpret_cast<void *>(second_callback));
    EXPECT_STREQ(static_cast<const char *>(list_get_item(selection_changed_userdata_list, first)), "A");
    EXPECT_STREQ(static_cast<const char *>(list_get_item(selection_changed_userdata_list, first + 1)), "B");

    // Cells added by hand: a null callback, then one without user data.
    static std::vector<void *> *seen = nullptr;
    std::vector<void *> data;
    seen = &data;
    auto record = [](const char *, void *user_data) { seen->push_back(user_data); };
    // A null callback is appended with user data "skipped". It must not be called.
    list_add_item(&selection_changed_callback_list, nullptr);
    list_add_item(&selection_changed_userdata_list, const_cast<char *>("skipped"));
    // The unary plus turns the captureless lambda into a function pointer. Its cell has no
    // user-data partner, so it is called with null.
    list_add_item(&selection_changed_callback_list, reinterpret_cast<void *>(+record));
    std::vector<std::string> log;
    callback_log = &log;
    zv_select_object(top);
    EXPECT_EQ(log, (std::vector<std::string>{"A:select_object", "B:select_object"}));
    EXPECT_EQ(data, std::vector<void *>{nullptr});

    // Back to the registrations alone, for the tests after this one.
    list_free(&list_seekto(selection_changed_callback_list, registered - 1)->next);
    list_free(&list_seekto(selection_changed_userdata_list, registered - 1)->next);
    seen = nullptr;
}

TEST_F(SelectionTest, TheOneSelectedObjectBecomesCurrentAndADeletedOneIsForgotten)
{
    build_scene();
    zv_select_object(top);
    EXPECT_EQ(get_current_object(), top);
    // With two objects selected the current object stays top, the last single pick. Clearing the
    // selection forgets it.
    zv_select_object(group);  // two selected: the current object stays
    EXPECT_EQ(get_current_object(), top);
    clear_selection();
    EXPECT_EQ(get_current_object(), nullptr);

    selectmode = SELECT_MODE_OBJECT;
    zv_select_object(inner_quad);
    EXPECT_EQ(get_current_object(), inner_quad);
    clear_selection();
    set_current_object(inner_quad);
    // Deleting the current object resets it to null.
    object_delete(inner_quad);
    EXPECT_EQ(get_current_object(), nullptr);
}

// ---- queries ----

TEST_F(SelectionTest, QueriesListTheSelectedItemsInReverseWalkOrder)
{
    build_scene();
    selectmode = SELECT_MODE_OBJECT;
    select_all();
    listitem *objects = zv_selection_get_objects();
    // The queries list the selected items in reverse walk order: top, then inner_quad, then cube.
    EXPECT_EQ(list_items<object_t>(objects), (std::vector<object_t *>{top, inner_quad, cube}));
    list_free(&objects);

    listitem *poly = zv_selection_get_poly_objects();
    EXPECT_EQ(list_items<object_t>(poly), (std::vector<object_t *>{top, inner_quad, cube}));
    list_free(&poly);

    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    select_all();
    listitem *groups = zv_selection_get_groups();
    // In group mode the groups query returns the top-level selections, again in reverse order.
    EXPECT_EQ(list_items<object_t>(groups), (std::vector<object_t *>{top, group}));
    list_free(&groups);
    // Poly objects below a selected group count too; the group itself is not poly.
    poly = zv_selection_get_poly_objects();
    EXPECT_EQ(list_items<object_t>(poly), (std::vector<object_t *>{top, inner_quad, cube}));
    list_free(&poly);
}

TEST_F(SelectionTest, WholeSurfacesAndVerticesByMode)
{
    build_scene();
    struct row {
        int mode;
        int surfaces, vertices;
    } rows[] = {
        {SELECT_MODE_GROUP, 6 + 1 + 1, 8 + 4 + 4},  // group and top, whole trees
        {SELECT_MODE_OBJECT, 6 + 1 + 1, 8 + 4 + 4},
        {SELECT_MODE_SURFACE, 8, 16},
        {SELECT_MODE_VERTEX, 8, 16},
        {SELECT_MODE_LIGHT, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.mode);
        selectmode = r.mode;
        clear_selection();
        select_all();
        listitem *s = zv_selection_get_whole_surfaces_all();
        listitem *v = zv_selection_get_vertices_all();
        EXPECT_EQ(list_count(s), r.surfaces);
        EXPECT_EQ(list_count(v), r.vertices);
        list_free(&s);
        list_free(&v);
    }
}

TEST_F(SelectionTest, WholeSurfacesInVertexModeNeedEveryCorner)
{
    build_scene();
    selectmode = SELECT_MODE_VERTEX;
    listitem *picks = list_clone(cube->vertices);
    list_remove_item(&picks, object_get_vertex_at(cube, 7));
    zv_selection_select_vertexlist(picks);
    list_free(&picks);
    listitem *whole = find_selected_whole_surfaces();
    // Each face touching vertex 7 misses a corner, which leaves the three faces at x = 0, y = 0
    // and z = 0.
    EXPECT_EQ(list_count(whole), 3);  // the faces away from vertex 7
    list_free(&whole);
    listitem *part = selection_get_part_selected_surfaces();
    // Every face of the cube has at least one selected corner, so all six count as part selected.
    EXPECT_EQ(list_count(part), 6);
    list_free(&part);
}

TEST_F(SelectionTest, QueriesOutsideTheirModesSayWhy)
{
    struct row {
        int mode;
        listitem *(*query)();
        const char *line;
    } rows[] = {
        {SELECT_MODE_OBJECT, find_selected_whole_surfaces,
         "find_selected_whole_surfaces only valid in surface or vertex select mode\n"},
        {SELECT_MODE_VERTEX, find_vertices_of_selected_surfaces,
         "find_vertices_of_selected_surfaces not called in surface mode\n"},
        {SELECT_MODE_GROUP, selection_get_part_selected_surfaces,
         "selection_get_part_selected_surfaces doesn't work in this selection mode\n"},
    };
    for (const row &r : rows) {
        selectmode = r.mode;
        // Each pointer starts as a dummy non-null value so the test shows that the query writes
        // null.
        listitem *got = reinterpret_cast<listitem *>(1);
        EXPECT_EQ(stdout_of([&] { got = r.query(); }), r.line);
        EXPECT_EQ(got, nullptr);
    }
    listitem *list = nullptr;
    selectmode = SELECT_MODE_SURFACE;
    EXPECT_EQ(stdout_of([&] { object_get_vertices_of_selected_objects(world, &list); }),
              "object_get_vertices_of_selected_objects not called in OBJECT mode\n");
    EXPECT_EQ(stdout_of([&] { object_get_surfaces_of_selected_objects(world, &list); }),
              "object_get_surfaces_of_selected_objects not called in OBJECT mode\n");
    // The two object helpers refuse outside object mode and leave the list untouched.
    EXPECT_EQ(list, nullptr);
    listitem *v = reinterpret_cast<listitem *>(1), *s = v, *o = v;
    selectmode = SELECT_MODE_VERTEX;
    // The deprecated call prints its notice, returns the current mode, and sets all three outputs
    // to null.
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(zv_get_current_selection(&v, &s, &o), SELECT_MODE_VERTEX); }),
              "zv_get_current_selection deprecated - use "
              "zv_selection_get_(vertices/surfaces/obejcts/groups)\n");
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(o, nullptr);
}

TEST_F(SelectionTest, PartSelectedSurfacesInSurfaceModeShareAVertex)
{
    build_scene();
    selectmode = SELECT_MODE_SURFACE;
    listitem *one = nullptr;
    list_add_item(&one, object_get_surface_at(cube, 0));  // z = 0
    zv_selection_select_surfacelist(one);
    list_free(&one);
    listitem *part = selection_get_part_selected_surfaces();
    // Part-selected surfaces share a vertex with the selected face z = 0. Every other face does
    // except the opposite one, giving 5.
    EXPECT_EQ(list_count(part), 5);  // all but the opposite face
    list_free(&part);
    listitem *vertices = find_vertices_of_selected_surfaces();
    EXPECT_EQ(list_count(vertices), 4);
    list_free(&vertices);
}

TEST_F(SelectionTest, PartSelectedToplevelObjectsEachOnceInFirstOrder)
{
    build_scene();
    select_first_vertex_of_each();
    listitem *parts = zv_selection_get_part_selected_objects();
    // Part-selected objects come in reverse walk order. The top-level query gives group once for
    // both cube and inner_quad.
    EXPECT_EQ(list_items<object_t>(parts), (std::vector<object_t *>{top, inner_quad, cube}));
    list_free(&parts);
    listitem *tops = zv_selection_get_part_selected_toplevel_objects();
    EXPECT_EQ(list_items<object_t>(tops), (std::vector<object_t *>{top, group}));
    list_free(&tops);
    EXPECT_EQ(zv_selection_is_empty(), 0);
    clear_selection();
    EXPECT_EQ(nothing_is_selected(), 1);
}

TEST_F(SelectionTest, MarkingHelpers)
{
    build_scene();
    selectmode = SELECT_MODE_SURFACE;
    listitem *one = nullptr;
    list_add_item(&one, object_get_surface_at(cube, 0));
    zv_selection_select_surfacelist(one);
    list_free(&one);

    // Five of the faces are unselected, and together they cover all of the cube's vertices.
    object_mark_vertices_of_unselected_surfaces(cube);  // every face but z = 0 covers all 8
    listitem *marked = nullptr;
    object_get_vertices_marked(cube, &marked);
    EXPECT_EQ(list_count(marked), 8);
    list_free(&marked);

    // Clears the mark on every vertex in the world first, so only top's four corners are marked
    // next.
    object_vertices_mark(world, 0);
    mark_vertices_of_svertexlist(first_surface(top)->corners);
    object_get_vertices_marked(world, &marked);
    EXPECT_EQ(list_count(marked), 4);
    list_free(&marked);
    listitem *surfaces = nullptr;
    // Only top's surface has a marked corner.
    object_get_surfaces_part_marked(world, &surfaces);
    EXPECT_EQ(list_items<surface_t>(surfaces), std::vector<surface_t *>{first_surface(top)});
    list_free(&surfaces);

    // A surface without corners counts as fully selected.
    surface_t *bare = new_surface();
    object_add_surface(top, bare);
    object_get_surfaces_fully_selected(top, &surfaces);
    EXPECT_EQ(list_items<surface_t>(surfaces), std::vector<surface_t *>{bare});
    list_free(&surfaces);
}

// ---- deleting ----

TEST_F(SelectionTest, DeletingSelectedSurfacesKeepsTheCountsTrue)
{
    build_scene();
    selectmode = SELECT_MODE_SURFACE;
    listitem *faces = nullptr;
    list_add_item(&faces, object_get_surface_at(cube, 0));
    list_add_item(&faces, first_surface(top));
    zv_selection_select_surfacelist(faces);
    list_free(&faces);
    // In surface mode this selects inner_quad's only surface, giving three surfaces in all.
    zv_select_object(inner_quad);
    EXPECT_COUNTS(0, 3, 0);

    selected_surfaces_delete_with_vertices();
    EXPECT_EQ(cube->numsurf, 5);
    // The deleted cube face's corners are all shared with other faces, so all eight vertices
    // remain.
    EXPECT_EQ(cube->numvert, 8);  // every vertex still used by another face
    // A quad stripped of its only surface may either be deleted or left empty, and the test
    // accepts both.
    EXPECT_TRUE(!object_exists(top) || top->numsurf == 0);
    EXPECT_TRUE(!object_exists(inner_quad) || inner_quad->numsurf == 0);
    EXPECT_COUNTS(0, 0, 0);
    EXPECT_EQ(currentselection->valid, 0);
}

// ---- a replacing pick against the literal clear, select and box ----

namespace {

// Everything a selection change can leave behind: every bit and pick
// number in walk order, the counts, the box bit for bit, the current object.
struct selection_state {
    // One entry per object flag, vertex flag and surface flag, in walk order.
    std::vector<unsigned> bits;
    // Each vertex's pick number, in walk order.
    std::vector<int> numbers;
    // The raw bytes of bbmax, bbmin, centre and size, so the sign of a zero counts.
    unsigned char box[sizeof(point3_t) * 4] = {};
    int valid = 0, extent[4] = {}, counts[3] = {}, current = 0;

    // The box is compared byte for byte, so states that differ only in a signed zero are not
    // equal.
    bool operator==(const selection_state &o) const
    {
        return bits == o.bits && numbers == o.numbers && std::equal(box, box + sizeof box, o.box) &&
               valid == o.valid && std::equal(extent, extent + 4, o.extent) &&
               std::equal(counts, counts + 3, o.counts) && current == o.current;
    }
};

void state_of(object_t *obj, selection_state &st)
{
    // Object flag first, then each vertex's flag and pick number, then the surface flags, then the
    // kids, so two states of the same tree line up item by item.
    st.bits.push_back(obj->flags & OBJECT_SELECTED);
    for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
        st.bits.push_back(v->flags & VERTEX_SELECTED);
        st.numbers.push_back(v->selection_order);
    }
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        st.bits.push_back(s->flags & SURF_SELECTED);
    for (object_t *k : list_items<object_t>(obj->kids))
        state_of(k, st);
}

selection_state current_state()
{
    selection_state st;
    state_of(world, st);
    const ZVSelection *sel = currentselection;
    const point3_t corners[4] = {sel->bbmax, sel->bbmin, sel->centre, sel->size};
    memcpy(st.box, corners, sizeof st.box);
    st.valid = sel->valid;
    std::copy(sel->view_extent, sel->view_extent + 4, st.extent);
    st.counts[0] = sel->num_vertices, st.counts[1] = sel->num_surfaces, st.counts[2] = sel->num_objects;
    // The current object is kept as its id.
    st.current = object_id(get_current_object());
    return st;
}

// What a replacing pick did before it shared one walk: the record, the
// clearing, the mode's selector and the box from a walk of the model.
void literal_replacing_pick(listitem *list)
{
    add_undoable_change_selection("change selection");
    clear_selection();
    // Light mode has no selector and selects nothing after the clear.
    switch (selectmode) {
    case SELECT_MODE_GROUP: selection_select_toplevel_objects(list); break;
    case SELECT_MODE_OBJECT: selection_select_objects(list); break;
    case SELECT_MODE_SURFACE: selection_select_surfaces(list); break;
    case SELECT_MODE_VERTEX: selection_select_vertices(list); break;
    default: break;
    }
    find_bounding_box();
    selection_changed("selection_alter");
}

}  // namespace

TEST_F(SelectionTest, AReplacingPickLeavesWhatTheLiteralClearSelectAndBoxLeave)
{
    build_scene();
    // Two quads on the plane x = 0, one with +0 and one with -0 there, so
    // that which zero the box keeps depends on the order of the walk.
    object_t *zeros = make_polys(world, "zeros",
                                 {{0.0f, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {0.0f, 1, 0},
                                  {-0.0f, 0, 1}, {-1, 0, 1}, {-1, 1, 1}, {-0.0f, 1, 1}},
                                 {{0, 1, 2, 3}, {4, 5, 6, 7}});
    // In the order of the walk: the first surface's zero is the box's.
    surface_t *first = first_surface(zeros), *second = static_cast<surface_t *>(zeros->surfaces->next->data);
    auto zero_corner = [](surface_t *s) {
        for (vertex_t *v : corner_vertices(s))
            if (v->x == 0)
                return v;
        return static_cast<vertex_t *>(nullptr);
    };
    vertex_t *first_zero = zero_corner(first), *second_zero = zero_corner(second);
    // The two zero corners must differ in sign, or the zero rows below could not tell walk order
    // from pick order.
    ASSERT_NE(std::signbit(first_zero->x), std::signbit(second_zero->x));

    struct row {
        const char *what;
        int mode;
        std::vector<void *> before, pick;  // selected first; the pick, in list order
    } rows[] = {
        {"surfaces over surfaces", SELECT_MODE_SURFACE, {first_surface(cube), first_surface(top)}, {first_surface(inner_quad)}},
        {"a surface picked twice", SELECT_MODE_SURFACE, {}, {first_surface(top), first_surface(top)}},
        {"surfaces, nothing hit", SELECT_MODE_SURFACE, {first_surface(cube)}, {}},
        {"zeros against the walk", SELECT_MODE_SURFACE, {}, {second, first}},
        {"zeros along the walk", SELECT_MODE_SURFACE, {}, {first, second}},
        {"vertices over vertices", SELECT_MODE_VERTEX, {object_get_vertex_at(cube, 3), object_get_vertex_at(top, 1)},
         {object_get_vertex_at(inner_quad, 2), object_get_vertex_at(cube, 0)}},
        {"vertex zeros", SELECT_MODE_VERTEX, {}, {second_zero, first_zero}},
        {"objects", SELECT_MODE_OBJECT, {cube}, {top, inner_quad}},
        {"groups", SELECT_MODE_GROUP, {top}, {cube}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        selectmode = r.mode;
        clear_selection();
        listitem *before = nullptr, *pick = nullptr;
        for (void *item : r.before)
            list_add_item(&before, item);
        for (void *item : r.pick)
            list_add_item(&pick, item);
        // The starting selection is added through a pick.
        if (before)
            selection_alter(before, 1, 0);
        // The undo stack is emptied after the setup, so each UNDO below reverses only the pick
        // under test.
        clear_all_undos();
        selection_state start = current_state();

        std::vector<std::string> log;
        callback_log = &log;
        // The literal steps, their state and their callback log are what the real replacing pick
        // must match.
        literal_replacing_pick(pick);
        selection_state literal = current_state();
        std::vector<std::string> literal_log = log;
        UNDO();
        EXPECT_TRUE(current_state() == start) << "undo of the literal pick";

        log.clear();
        selection_alter(pick, 0, 0);
        EXPECT_TRUE(current_state() == literal);
        // The callbacks must also run with the same reasons in the same order.
        EXPECT_EQ(log, literal_log);
        EXPECT_STREQ(current_undo_record()->get_name(), "change selection");
        UNDO();
        EXPECT_TRUE(current_state() == start) << "undo";
        REDO();
        EXPECT_TRUE(current_state() == literal) << "redo";
        callback_log = nullptr;
        list_free(&before);
        list_free(&pick);
    }
    // The box keeps the first zero of the walk, whatever the order of the
    // pick.
    selectmode = SELECT_MODE_SURFACE;
    listitem *pick = nullptr;
    list_add_item(&pick, second);
    list_add_item(&pick, first);
    // The pick lists the -0 surface first, yet the box's max x must carry the sign of the first
    // zero met in the walk.
    selection_alter(pick, 0, 0);
    list_free(&pick);
    EXPECT_EQ(std::signbit(currentselection->bbmax.x), std::signbit(first_zero->x));
}
