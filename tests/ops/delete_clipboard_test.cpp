// Delete, the copies of the selection, duplicate and the clipboard. Every
// path runs with undo on, with one undo level and with undo off: a record
// executed and dropped at once must leave the model as a recorded one does,
// and free exactly what is out of the model.
#include <gtest/gtest.h>

#include "core/geometry.h"
#include "core/lights.h"
#include "core/normals.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/vertex.h"
#include "ops/clone_selected.h"
#include "ops/delete.h"
#include "ops/object_edits_fixture.h"
#include "ops/subdivide.h"

namespace {

// The parameter is the undo_levels2 setting.
class DeleteTest : public EditTest, public ::testing::WithParamInterface<int> {
protected:
    // Runs the fixture's own setup first, so the undo setting from the parameter is the last thing
    // written to prefs before each test body.
    void SetUp() override
    {
        EditTest::SetUp();
        prefs.undo_levels2 = GetParam();
    }
    // Both 500 and 1 count as on; only 0 turns undo off.
    bool undo_on() const { return GetParam() > 0; }

    // Undoes and expects `before`, then redoes and expects `after`, when undo is on.
    void expect_undoable(const std::string &before, const std::string &after)
    {
        // With undo off there is nothing to step through, so the only check is that no record was
        // counted.
        if (!undo_on()) {
            EXPECT_EQ(undo_count, 0);
            return;
        }
        // The sequence is undo, redo, undo. The redo is checked against `after`, and the test ends
        // back in the `before` state. Checks that follow a call to this helper therefore see the
        // restored model.
        UNDO();
        EXPECT_EQ(model_text(), before);
        EXPECT_TREE_VALID(world);
        REDO();
        EXPECT_EQ(model_text(), after);
        UNDO();
        EXPECT_EQ(model_text(), before);
    }
};

// Each test runs three times: with many levels, with exactly one level, and with undo off. With
// one level only the latest step can be undone, which is why the cut test undoes twice only above
// 1.
INSTANTIATE_TEST_SUITE_P(UndoLevels, DeleteTest, ::testing::Values(500, 1, 0));

}  // namespace

TEST_P(DeleteTest, VertexModeTurnsAQuadIntoATriangleAndUndoBringsTheObjectItself)
{
    object_t *first = make_unit_cube(world);
    object_t *quad = make_quad(world);
    object_t *last = make_quad(world, 3.0f);
    const int id = object_id(quad);
    // Only vertex 2 of the four-cornered quad is selected, so deleting it leaves three corners and
    // the quad's surface becomes a triangle.
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(object_get_vertex_at(quad, 2)); });
    const std::string before = model_text();
    // The return value of 1 marks a delete that was done. The refused case below returns 0.
    EXPECT_EQ(delete_selection_with_undo("delete"), 1);
    EXPECT_EQ(texts_of("display_message").back(), "delete done");
    std::vector<object_t *> kids = world_kids();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0], first);
    EXPECT_EQ(kids[2], last);
    object_t *copy = kids[1];
    // Vertex mode does not edit the object in place: a new object takes the quad's slot between
    // `first` and `last`.
    EXPECT_NE(copy, quad) << "the tree is replaced by its remaining copy, in its place";
    EXPECT_EQ(copy->numvert, 3);
    EXPECT_EQ(first_surface(copy)->numvert, 3);
    // With undo off no record keeps the original, so its id no longer resolves to it.
    EXPECT_EQ(object_from_id(id) == quad, undo_on()) << "the original lives while a record holds it";
    EXPECT_EQ(currentselection->num_vertices, 0);
    // model_text() is evaluated here, after the delete, and becomes the state the redo must
    // reproduce.
    expect_undoable(before, model_text());
    if (undo_on()) {
        EXPECT_EQ(world_kids()[1], quad);
        EXPECT_EQ(object_from_id(id), quad);
        EXPECT_EQ(currentselection->num_vertices, 1) << "the selection comes back";
    }
}

TEST_P(DeleteTest, EveryVertexOfAnObjectLeavesNoCopy)
{
    make_quad(world);
    object_t *cube = make_unit_cube(world);
    // Every vertex of the cube is selected, so nothing of the cube remains and only the quad is
    // left in the world.
    select_in_mode(SELECT_MODE_VERTEX, [&] { zv_selection_select_vertexlist(cube->vertices); });
    const std::string before = model_text();
    delete_all_selected();
    EXPECT_EQ(kid_names(world), std::vector<std::string>{"quad"});
    expect_undoable(before, model_text());
}

// Surface mode keeps the vertices of the unselected surfaces and the loose
// ones, and drops those only the selected surfaces used.
TEST_P(DeleteTest, SurfaceModeKeepsEveryVertexNoSelectedSurfaceUses)
{
    object_t *grid = make_grid(world, 2, 1);
    point3_t far = {5, 5, 5};
    // A loose vertex that no surface uses. It must survive the delete even though surface mode is
    // active.
    object_add_new_vertex(grid, &far);
    // The 2 by 1 grid has two quads sharing one edge, six corners in all, plus the loose vertex:
    // seven. Deleting the first quad drops its two unshared corners, so 7 - 2 = 5 remain.
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(grid)}); });
    const std::string before = model_text();
    delete_all_selected();
    object_t *copy = world_kids()[0];
    EXPECT_EQ(copy->numsurf, 1);
    EXPECT_EQ(copy->numvert, 5) << "four of the second quad and the loose one";
    expect_undoable(before, model_text());
}

// The edge a deleted quad shares with a kept one stays, whether the deleted
// quad comes before the kept one in the list or after it.
TEST_P(DeleteTest, SurfaceModeKeepsASharedEdgeWhicheverQuadComesFirst)
{
    object_t *deleted_first = make_grid(world, 2, 1);
    object_t *deleted_last = make_grid(world, 2, 1);
    // The second surface of the other grid, so one object loses the quad before its kept one and
    // the other loses the quad after it.
    surface_t *last = static_cast<surface_t *>(deleted_last->surfaces->next->data);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(deleted_first), last}); });
    const std::string before = model_text();
    delete_all_selected();
    // In both copies the two vertices of the shared edge stay, so each kept quad still has four
    // distinct vertices.
    for (object_t *copy : world_kids()) {
        EXPECT_EQ(copy->numsurf, 1);
        EXPECT_EQ(copy->numvert, 4);
        EXPECT_EQ(first_surface(copy)->numvert, 4) << "the kept quad has all its corners";
    }
    EXPECT_EQ(world_kids().size(), 2u);
    expect_undoable(before, model_text());
}

// A surface delete changes the object itself: its id, and the surfaces and
// vertices that stay, are the same before and after; undo links the very
// items that went back at their places.
TEST_P(DeleteTest, SurfaceModeDeletesFromTheObjectItself)
{
    make_quad(world);
    object_t *grid = make_grid(world, 3, 1);
    const int id = object_id(grid);
    surface_t *first = first_surface(grid);
    surface_t *middle = object_get_surface_at(grid, 1);
    vertex_t *kept = object_get_vertex_at(grid, 0);
    // Guarded so that a missing middle surface gives a failed expectation below rather than a null
    // dereference here.
    vertex_t *gone = middle == nullptr ? nullptr : corner_vertices(middle)[1];
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({middle}); });
    const std::string before = model_text();
    delete_all_selected();
    ASSERT_EQ(world_kids().size(), 2u);
    // Unlike vertex mode, the grid object itself keeps its slot in the world.
    EXPECT_EQ(world_kids()[1], grid);
    EXPECT_EQ(object_from_id(id), grid);
    EXPECT_EQ(list_items<surface_t>(grid->surfaces).size(), 2u);
    EXPECT_EQ(grid->numsurf, 2);
    EXPECT_EQ(first_surface(grid), first);
    EXPECT_EQ(object_get_vertex_at(grid, 0), kept);
    // The 3 by 1 grid has eight vertices. Every corner of the middle quad also belongs to an outer
    // quad, so the count stays at 8.
    EXPECT_EQ(grid->numvert, 8) << "the middle quad's corners are all shared with its neighbours";
    EXPECT_TREE_VALID(world);
    expect_undoable(before, model_text());
    if (undo_on()) {
        EXPECT_EQ(object_get_surface_at(grid, 1), middle);
        // After undo, the restored surface links to the very vertex pointers it had before the
        // delete.
        EXPECT_EQ(corner_vertices(middle)[1], gone);
        EXPECT_EQ(grid->numsurf, 3);
        EXPECT_EQ(currentselection->num_surfaces, 1) << "the selection comes back";
    }
}

// What a surface delete leaves of a tree: an object left with neither
// vertices nor children leaves its parent whole (a light stays), and a tree
// left with nothing leaves the world; undo puts each back at its place.
TEST_P(DeleteTest, SurfaceModeTakesEmptiedObjectsOutOfTheirTrees)
{
    struct row {
        const char *name;
        // The row flags say which group member has all its surfaces selected and whether a light
        // joins the group. The two vectors give the expected child names afterwards.
        bool delete_cube, delete_quad, light_in_group;
        std::vector<std::string> world_after, group_after;
    };
    const std::vector<row> rows = {
        {"the cube", true, false, false, {"first", "group", "last"}, {"quad"}},
        {"the quad", false, true, false, {"first", "group", "last"}, {"cube"}},
        {"both", true, true, false, {"first", "last"}, {}},
        {"both beside a light", true, true, true, {"first", "group", "last"}, {"light"}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        object_set_name(make_quad(world), "first");
        object_t *group = make_group_of_two(world);
        // The light becomes a third child of the group. In the last row it keeps the group in the
        // world after both meshes are gone.
        if (r.light_in_group)
            make_light(group, {0, 0, 9});
        object_set_name(make_quad(world, 5.0f), "last");
        object_t *cube = object_get_kid_at(group, 0), *quad = object_get_kid_at(group, 1);
        select_in_mode(SELECT_MODE_SURFACE, [&] {
            if (r.delete_cube)
                zv_selection_select_surfacelist(cube->surfaces);
            if (r.delete_quad)
                zv_selection_select_surfacelist(quad->surfaces);
        });
        const std::string before = model_text();
        delete_all_selected();
        EXPECT_EQ(kid_names(world), r.world_after);
        // When the group is expected to leave the world, `group_after` is empty and the group's
        // children are not inspected.
        if (!r.group_after.empty()) {
            EXPECT_EQ(kid_names(group), r.group_after);
        }
        EXPECT_TREE_VALID(world);
        expect_undoable(before, model_text());
        if (undo_on()) {
            EXPECT_EQ(object_get_kid_at(group, 0), cube);
            EXPECT_EQ(object_get_kid_at(group, 1), quad);
            EXPECT_EQ(cube->parent, group);
        }
        // Resets the world between rows. SetUp applies the parameter's undo setting again.
        TearDown();  // a fresh world for the next row
        SetUp();
    }
}

// Compares normals through their exact hex spelling, so any difference in the bits fails, not just
// differences beyond a tolerance.
static std::string normal_text(const point3_t &n) { return hex_float(n.x) + " " + hex_float(n.y) + " " + hex_float(n.z); }

// With normals recalculated, a surface delete leaves the normals a fresh
// calculation gives, and undo brings back the ones the object had, even
// those no calculation would give (a file's own).
TEST_P(DeleteTest, SurfaceModeNormalsAreRecalculatedAndUndoBringsBackTheOldOnes)
{
    prefs.recalc_normals = 1;
    object_t *grid = make_grid(world, 2, 2);
    grid->crease = 180.0f;
    // Gives the grid calculated normals before the hand-set values below replace some of them.
    object_calc_normals_force(grid);
    // The 2 by 2 grid has four quads. Index 3 is the last one, which stays because only the first
    // is deleted.
    surface_t *kept = object_get_surface_at(grid, 3);
    auto corner_normal = [](surface_t *s, int i) {
        return static_cast<svertex_t *>(list_get_item(s->corners, i))->normal;
    };
    // A unit-length corner normal (0.36 + 0.64 = 1) that a calculation on this flat grid does not
    // give, like a normal read from a file.
    static_cast<svertex_t *>(kept->corners->data)->normal = point3_t{0.0f, 0.6f, 0.8f};
    kept->normal = point3_t{0.0f, 0.0f, -1.0f};
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(grid)}); });
    delete_all_selected();
    // Records every corner normal the delete left, in surface and corner order, for comparison
    // with a fresh calculation.
    std::vector<point3_t> after;
    for (surface_t *s : list_items<surface_t>(grid->surfaces))
        for (int i = 0; i < s->numvert; i++)
            after.push_back(corner_normal(s, i));
    EXPECT_EQ(kept->normal.z, 1.0f);
    // Recalculating must not change anything, which shows the delete already left freshly
    // calculated normals.
    object_calc_normals_only(grid);
    size_t at = 0;
    for (surface_t *s : list_items<surface_t>(grid->surfaces))
        for (int i = 0; i < s->numvert; i++, at++)
            EXPECT_EQ(normal_text(corner_normal(s, i)), normal_text(after[at])) << "corner " << at;
    if (!undo_on())
        return;
    UNDO();
    EXPECT_EQ(normal_text(corner_normal(kept, 0)), normal_text(point3_t{0.0f, 0.6f, 0.8f}));
    EXPECT_EQ(kept->normal.z, -1.0f);
    REDO();
    // Three quads of four corners remain and `kept` is the third, so its first corner is entry 8
    // of `after`: two quads times four corners.
    EXPECT_EQ(normal_text(corner_normal(kept, 0)), normal_text(after[8]));
    EXPECT_EQ(kept->normal.z, 1.0f);
}

// The preview of a subdivided object shows what stays; undo brings back the
// very preview it had.
TEST_P(DeleteTest, SurfaceModeRebuildsThePreviewAndUndoBringsItBack)
{
    prefs.recalc_normals = 1;
    object_t *grid = make_grid(world, 2, 1);
    // Subdivision level 1 builds a preview object hung on the grid, which the delete has to
    // replace.
    zv_object_set_subdivision_level(grid, 1);
    object_t *preview = grid->subdivision;
    ASSERT_NE(preview, nullptr);
    const int preview_surfaces = preview->numsurf;
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(grid)}); });
    delete_all_selected();
    ASSERT_NE(grid->subdivision, nullptr);
    // A new preview object is built. The old one is not edited in place.
    EXPECT_NE(grid->subdivision, preview);
    // One of the two quads remains, so the new preview has half the surfaces of the old one.
    EXPECT_EQ(grid->subdivision->numsurf * 2, preview_surfaces);
    if (!undo_on())
        return;
    UNDO();
    // Undo restores the very same preview pointer, not a rebuilt one.
    EXPECT_EQ(grid->subdivision, preview);
    REDO();
    EXPECT_EQ(grid->subdivision->numsurf * 2, preview_surfaces);
}

// Group mode takes whole trees out and puts them back in their places.
TEST_P(DeleteTest, GroupModeTakesTreesOutAndBackInPlace)
{
    make_quad(world);
    object_t *group = make_group_of_two(world);
    object_t *light = make_light(world, {1, 2, 3});
    make_unit_cube(world);
    select_in_mode(SELECT_MODE_GROUP, [&] {
        zv_select_object(group);
        zv_select_object(light);
    });
    const std::string before = model_text();
    delete_all_selected();
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"quad", "cube"}));
    // Deleting the light in group mode also takes it out of the global lights list, and undo puts
    // it back.
    EXPECT_EQ(list_count(lights), 0);
    expect_undoable(before, model_text());
    if (undo_on()) {
        EXPECT_EQ(list_count(lights), 1);
        // Undo also restores the two selected trees as the selection.
        EXPECT_EQ(currentselection->num_objects, 2);
    }
}

// Object mode: the selected objects go, unselected ones (a light among them)
// stay in the tree's copy, which keeps its groups.
TEST_P(DeleteTest, ObjectModeKeepsTheUnselectedObjectsOfTheTree)
{
    object_t *group = make_group_of_two(world);
    make_light(group, {0, 0, 9});
    object_t *cube = object_get_kid_at(group, 0);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
    const std::string before = model_text();
    delete_all_selected();
    // The group is replaced by a copy that keeps group type and holds the unselected quad and
    // light.
    object_t *copy = world_kids()[0];
    EXPECT_EQ(copy->type, OBJECT_GROUP);
    EXPECT_EQ(kid_names(copy), (std::vector<std::string>{"quad", "light"}));
    // The light carried into the copy stays registered as a light.
    EXPECT_EQ(list_count(lights), 1);
    expect_undoable(before, model_text());
}

TEST_P(DeleteTest, NothingSelectedIsRefused)
{
    make_quad(world);
    // With nothing selected the delete returns 0, shows the refusal message and adds no record.
    EXPECT_EQ(delete_selection_with_undo("delete"), 0);
    EXPECT_EQ(texts_of("display_message").back(), "delete: select something first");
    EXPECT_EQ(undo_count, 0);
}

TEST_P(DeleteTest, ARecordDestroyedAfterUndoAndRedoFreesOnlyWhatIsOut)
{
    object_t *quad = make_quad(world);
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(object_get_vertex_at(quad, 0)); });
    delete_all_selected();
    if (undo_on()) {
        UNDO();
        REDO();
    }
    const std::string after = model_text();
    // Dropping every undo record after undo and redo must leave the redone model in the world.
    clear_all_undos();
    EXPECT_EQ(model_text(), after) << "the remaining copy stays in the world";
    EXPECT_TREE_VALID(world);
    // Undone, the record frees the copy and the original stays.
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(object_get_vertex_at(world_kids()[0], 0)); });
    const std::string before = model_text();
    delete_all_selected();
    if (undo_on()) {
        UNDO();
        // Only meaningful with undo on. With it off, the delete above already finished.
        clear_all_redos();
        EXPECT_EQ(model_text(), before);
    }
}

// ---- copies, duplicate and the clipboard ----

TEST_P(DeleteTest, CopiesOfTheSelectionByMode)
{
    object_t *grid = make_grid(world, 2, 1);
    object_t *group = make_group_of_two(world);
    light_t *light = static_cast<light_t *>(make_light(group, {0, 0, 9}));
    light->diffuse[0] = 0.25f;
    light->light_type = LIGHT_SPOT;
    auto copy_texts = [] {
        // The copies come back as a list of parentless objects that this lambda frees after
        // printing them.
        listitem *copies = clone_selected(0);
        std::string text;
        for (object_t *c : list_items<object_t>(copies)) {
            EXPECT_EQ(c->parent, nullptr);
            tree_text(c, 0, true, text);
        }
        objectlist_free(&copies);
        return text;
    };
    std::string whole;
    tree_text(group, 0, true, whole);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(group); });
    EXPECT_EQ(copy_texts(), whole) << "a selected group is copied whole, light settings included";

    // Object mode selects only kid 1 of the group. The copy keeps the group around it but carries
    // neither the cube nor the light.
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(object_get_kid_at(group, 1)); });
    std::string part = copy_texts();
    EXPECT_NE(part.find("object 1 \"group\""), std::string::npos);
    EXPECT_NE(part.find("object 0 \"quad\""), std::string::npos);
    EXPECT_EQ(part.find("cube"), std::string::npos);
    EXPECT_EQ(part.find("light"), std::string::npos) << "an unselected light is not copied";

    // Vertex mode: the selected vertices, and the surface all of whose
    // corners are selected.
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        for (int i : {0, 1, 3, 4, 5})
            select_vertex(object_get_vertex_at(grid, i));
    });
    listitem *copies = clone_selected(0);
    ASSERT_EQ(list_count(copies), 1);
    object_t *c = static_cast<object_t *>(copies->data);
    EXPECT_EQ(c->numvert, 5);
    EXPECT_EQ(c->numsurf, 1);
    objectlist_free(&copies);

    // Surface mode: the selected surface with its vertices.
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(grid)}); });
    copies = clone_selected(0);
    c = static_cast<object_t *>(copies->data);
    EXPECT_EQ(c->numvert, 4);
    EXPECT_EQ(c->numsurf, 1);
    EXPECT_EQ(corner_vertices(first_surface(c))[2]->x, 1.0f);
    objectlist_free(&copies);
}

TEST_P(DeleteTest, DuplicateMovesBy20PixelsAtTheViewsScale)
{
    // Each row gives a view number and the offset expected at scale 100.
    struct row {
        int view;
        point3_t offset;
    };
    // 20 pixels at a scale of 100 gives 20 / 100 = 0.2 units. Which axes move depends on the view,
    // and views 2, 3 and -1 all move along x and z.
    for (const row &r : {row{0, {0.2f, -0.2f, 0}}, row{1, {0, -0.2f, 0.2f}}, row{2, {0.2f, 0, 0.2f}},
                         row{3, {0.2f, 0, 0.2f}}, row{-1, {0.2f, 0, 0.2f}}}) {
        SCOPED_TRACE(r.view);
        point3_t o = duplicate_offset(r.view, 100.0f);
        EXPECT_POINT_EQ(o, r.offset.x, r.offset.y, r.offset.z);
    }
    // With grid snap on and a 0.5 grid, the offset is snapped to grid steps.
    prefs.gridsnap = 1;
    prefs.grid = 0.5;
    // At scale 100, 0.2 snaps down to 0, so the duplicate would not move.
    point3_t snapped = duplicate_offset(0, 100.0f);
    EXPECT_POINT_EQ(snapped, 0.0f, 0.0f, 0.0f);
    // At scale 20 the offset is 20 / 20 = 1.0, which is already a multiple of 0.5 and stays as it
    // is.
    point3_t wide = duplicate_offset(0, 20.0f);
    EXPECT_POINT_EQ(wide, 1.0f, -1.0f, 0.0f);
}

TEST_P(DeleteTest, DuplicateAddsMovedCopiesSelectedAsOneStep)
{
    object_t *quad = make_quad(world);
    object_t *light = make_light(world, {0, 0, 2});
    static_cast<light_t *>(light)->light_type = LIGHT_DIRECTIONAL;
    static_cast<light_t *>(light)->direction[0] = 1.0f;
    select_in_mode(SELECT_MODE_GROUP, [&] {
        zv_select_object(quad);
        zv_select_object(light);
    });
    const std::string before = model_text();
    const point3_t offset = duplicate_offset(0, 100.0f);
    // Adds the moved copies after the existing objects and selects them, as one undo step.
    duplicate_selection(&offset);
    std::vector<object_t *> kids = world_kids();
    ASSERT_EQ(kids.size(), 4u);
    // The copied vertex 2 moved by (0.2, -0.2): 1.2 - 0.2 and 0.8 + 0.2 put the original at (1,
    // 1).
    EXPECT_FLOAT_EQ(object_get_vertex_at(kids[2], 2)->x, 1.2f);
    EXPECT_FLOAT_EQ(object_get_vertex_at(kids[2], 2)->y, 0.8f);
    const light_t *copy = static_cast<light_t *>(kids[3]);
    // The copied light keeps its type and direction.
    EXPECT_EQ(copy->light_type, LIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(copy->direction[0], 1.0f);
    EXPECT_EQ(currentselection->num_objects, 2);
    EXPECT_EQ(texts_of("display_message").back(), "duplicate done");
    expect_undoable(before, model_text());
}

TEST_P(DeleteTest, PastingTwiceAddsTwoCopies)
{
    object_t *quad = make_quad(world);
    // Pasting before anything was copied only shows a message.
    clipboard_paste();
    EXPECT_EQ(texts_of("display_message").back(), "clipboard empty");
    clipboard_copy();
    // Copying with nothing selected is refused with a message.
    EXPECT_EQ(texts_of("display_message").back(), "select something to be copied to clipboard");
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(quad); });
    clipboard_copy();
    EXPECT_EQ(texts_of("display_message").back(), "Selection copied to clipboard");
    // Moving the quad after the copy checks that the pasted objects carry the copied state: their
    // x stays 0.
    quad->loc.x = 42;  // the clipboard holds what was copied, not the object
    clipboard_paste();
    const std::string once = model_text();
    clipboard_paste();
    std::vector<object_t *> kids = world_kids();
    ASSERT_EQ(kids.size(), 3u);
    // Two pastes give two distinct objects with equal content.
    EXPECT_NE(kids[1], kids[2]);
    EXPECT_FLOAT_EQ(kids[1]->loc.x, 0.0f);
    EXPECT_EQ(object_text(kids[1], true), object_text(kids[2], true));
    EXPECT_EQ(currentselection->num_objects, 1) << "the last paste is selected";
    EXPECT_EQ(texts_of("display_message").back(), "Clipboard pasted");
    if (undo_on()) {
        // One undo removes only the second paste.
        UNDO();
        EXPECT_EQ(model_text(), once);
    }
}

TEST_P(DeleteTest, CutCopiesAndDeletesAsOneStep)
{
    object_t *quad = make_quad(world);
    make_unit_cube(world);
    // Cutting with nothing selected is refused with a message.
    clipboard_cut();
    EXPECT_EQ(texts_of("display_message").back(), "select something to be cut to clipboard");
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(quad); });
    const std::string before = model_text();
    clipboard_cut();
    EXPECT_EQ(kid_names(world), std::vector<std::string>{"cube"});
    std::vector<std::string> messages = texts_of("display_message");
    // The delete's own message comes just before the clipboard's message.
    EXPECT_EQ(messages[messages.size() - 2], "cut done");
    EXPECT_EQ(messages.back(), "Selection cut to clipboard");
    if (undo_on()) {
        // The cut is recorded under the delete's label.
        EXPECT_EQ(undo_label(), "delete");
    }
    clipboard_paste();
    // The paste appends the cut quad after the cube.
    EXPECT_EQ(kid_names(world), (std::vector<std::string>{"cube", "quad"}));
    // Two undos, of the paste and of the cut, need more than one level, so the check is skipped
    // with one level or none.
    if (GetParam() > 1) {
        UNDO();
        UNDO();
        EXPECT_EQ(model_text(), before);
    }
}
