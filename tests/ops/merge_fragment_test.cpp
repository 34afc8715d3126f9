// Merge, fragment, explode, create surface and cut away, with undo on, with
// one undo level and with undo off; lights anywhere in the selected trees
// stop merge, fragment and explode before the history is touched.
#include <gtest/gtest.h>

#include "core/lights.h"
#include "core/normals.h"
#include "core/selection.h"
#include "core/vertex.h"
#include "ops/create_surface.h"
#include "ops/merge_fragment.h"
#include "ops/object_edits_fixture.h"

namespace {

class CombineTest : public EditTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Set after the base setup so every test in the suite runs with the parameter as its undo
        // level; 0 turns undo off, and 1 keeps a single step.
        prefs.undo_levels2 = GetParam();
    }
    // A level of 1 counts as on, so the one-level run must still undo the command just done.
    bool undo_on() const { return GetParam() > 0; }

    void expect_undoable(const std::string &before)
    {
        // With undo on, the command must undo back to the model text taken before it; with undo
        // off, it must leave nothing in the history.
        if (undo_on())
            expect_undo_round_trip(before);
        else
            EXPECT_EQ(undo_count, 0);
    }

    // One step in the history that a refused command must leave there.
    void make_history()
    {
        // Forces 500 levels so the step is recorded even in the undo-off run, and leaves 500 in
        // place, so the refused command that follows also runs with undo on.
        prefs.undo_levels2 = 500;
        add_undoable_change_selection("change selection");
    }
};

// Each test runs three times: undo on with many levels, with one level, and with undo off.
INSTANTIATE_TEST_SUITE_P(UndoLevels, CombineTest, ::testing::Values(500, 1, 0));

// Mean position of an object's vertices, used to find where an exploded face ended up.
point3_t centre_of(const object_t *obj)
{
    point3_t sum = {0, 0, 0};
    for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
        // Each coordinate is divided by the count before it is added, so the sum is already the
        // mean.
        sum.x += v->x / obj->numvert;
        sum.y += v->y / obj->numvert;
        sum.z += v->z / obj->numvert;
    }
    return sum;
}

}  // namespace

// The selected cube and group merge into one object; the unselected quad is not part of it.
TEST_P(CombineTest, MergeMovesEverythingIntoOneNewObject)
{
    object_t *cube = make_unit_cube(world);
    object_t *group = make_group_of_two(world);
    make_quad(world, 7.0f);
    select_in_mode(SELECT_MODE_GROUP, [&] {
        zv_select_object(cube);
        zv_select_object(group);
    });
    const std::string before = model_text();
    selected_object_merge();
    std::vector<object_t *> kids = world_kids();
    // The unselected quad stays first and the merged object comes after it; the group is
    // flattened, so the result has no children.
    ASSERT_EQ(kids.size(), 2u);
    object_t *merged = kids[1];
    EXPECT_EQ(merged->type, OBJECT_POLY);
    // The cube gives 8 vertices and 6 faces; the group of two, a cube and a quad, adds 8 + 4
    // vertices and 6 + 1 faces, so 20 and 13.
    EXPECT_EQ(merged->numvert, 8 + 8 + 4);
    EXPECT_EQ(merged->numsurf, 6 + 6 + 1);
    EXPECT_EQ(merged->kids, nullptr);
    EXPECT_TRUE(merged->flags & OBJECT_SELECTED);
    EXPECT_EQ(texts_of("display_message").back(), "merging done");
    expect_undoable(before);
}

TEST_P(CombineTest, MergeFragmentAndExplodeRefuseLightsAtAnyDepth)
{
    object_t *group = make_group_of_two(world);
    // The light sits inside the group, one level down, so the check must search the selected trees
    // and not just the top objects.
    make_light(group, {0, 0, 3});
    object_t *cube = make_unit_cube(world);
    select_in_mode(SELECT_MODE_GROUP, [&] {
        zv_select_object(group);
        zv_select_object(cube);
    });
    // Made before the snapshot, so each refusal can be checked against one known history step.
    make_history();
    const std::string before = model_text();
    struct row {
        void (*command)();
        const char *dialog;
    };
    const row rows[] = {
        {selected_object_merge, "Merge: error - one or more of the selected objects is a light.\nSelect only "
                                "objects with geometry."},
        {selected_object_fragment, "Fragment: error - one or more of the selected objects is a light.\nSelect "
                                   "only objects with geometry."},
        {[] { selected_object_explode(1.0f); }, "Explode: error - one or more of the selected objects is a "
                                                "light.\nSelect only objects with geometry."},
    };
    // All three commands run in turn on the same selection, and each must leave the history and
    // the model unchanged.
    for (const row &r : rows) {
        r.command();
        EXPECT_EQ(texts_of("message_dialog").back(), r.dialog);
        EXPECT_EQ(undo_labels(), "change selection;");
        EXPECT_EQ(model_text(), before);
    }
}

TEST_P(CombineTest, MergeNeedsTwoObjectsAndFragmentSomething)
{
    object_t *cube = make_unit_cube(world);
    make_history();
    // Nothing is selected yet, so fragment only reports that in the status message.
    selected_object_fragment();
    EXPECT_EQ(texts_of("display_message").back(), "Fragment: no objects selected");
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    // One selected object is not enough for merge, and the refusal comes as a dialog instead.
    selected_object_merge();
    EXPECT_EQ(texts_of("message_dialog").back(), "Merge: error - select two or more objects");
    // Neither refusal may add a step after the one made earlier.
    EXPECT_EQ(undo_labels(), "change selection;");
}

TEST_P(CombineTest, FragmentMakesOneObjectPerSurface)
{
    object_t *group = make_group_of_two(world);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(group); });
    const std::string before = model_text();
    selected_object_fragment();
    std::vector<object_t *> kids = world_kids();
    // The group of two holds a cube and a quad, so fragmenting it gives six faces plus the quad,
    // each one a surface with four vertices.
    ASSERT_EQ(kids.size(), 7u) << "the group is gone, six faces and a quad stayed";
    for (object_t *k : kids) {
        EXPECT_EQ(k->numsurf, 1);
        EXPECT_EQ(k->numvert, 4);
        EXPECT_EQ(k->kids, nullptr);
    }
    // The pieces keep their source object's name, in source order: cube faces first, the quad
    // last.
    EXPECT_EQ(std::string(kids[0]->name), "cube");
    EXPECT_EQ(std::string(kids[6]->name), "quad");
    // All seven new objects end up selected.
    EXPECT_EQ(currentselection->num_objects, 7);
    EXPECT_EQ(texts_of("display_message").back(), "Fragment: 7 objects containing one surface created");
    expect_undoable(before);
}

TEST_P(CombineTest, ExplodedCubeFacesMoveOutAlongTheirNormals)
{
    object_t *cube = make_centred_cube(world);
    // Normals are computed first because explode moves each face along its surface normal.
    object_calc_normals_force(cube);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
    const std::string before = model_text();
    selected_object_explode(1.0f);
    std::vector<object_t *> kids = world_kids();
    ASSERT_EQ(kids.size(), 6u);
    for (object_t *k : kids) {
        const point3_t n = first_surface(k)->normal;
        const point3_t c = centre_of(k);
        // Each face centre of the centred unit cube lies 0.5 from the origin; exploding by 1.0
        // moves it out to 0.5 + 1.0 = 1.5 along the normal.
        EXPECT_NEAR(c.x, n.x * 1.5f, 1e-5);
        EXPECT_NEAR(c.y, n.y * 1.5f, 1e-5);
        EXPECT_NEAR(c.z, n.z * 1.5f, 1e-5);
    }
    EXPECT_EQ(texts_of("display_message").back(), "Explode: 6 objects containing one surface created");
    expect_undoable(before);
}

TEST_P(CombineTest, CreateSurfaceInOneObjectFollowsThePickOrder)
{
    object_t *cube = make_unit_cube(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(cube->vertices);
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        // The order in which the vertices are picked, 6, 0, 5, is the corner order the new surface
        // must have.
        for (int i : {6, 0, 5})
            select_vertex(v[i]);
    });
    const std::string before = model_text();
    selected_create_surface();
    EXPECT_EQ(cube->numsurf, 7);
    // The new surface is the first in the cube's list, and its corners keep the pick order.
    EXPECT_EQ(corner_vertices(first_surface(cube)), (std::vector<vertex_t *>{v[6], v[0], v[5]}));
    EXPECT_EQ(texts_of("display_message").back(), "new surface created");
    EXPECT_EQ(currentselection->num_vertices, 3);
    expect_undoable(before);
}

TEST_P(CombineTest, CreateSurfaceAcrossObjectsMakesAnObjectOfItsOwn)
{
    object_t *cube = make_unit_cube(world);
    object_t *quad = make_quad(world, 4.0f);
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        // One vertex comes from the cube and two from the quad, so the surface cannot be added to
        // either object.
        select_vertex(object_get_vertex_at(cube, 1));
        select_vertex(object_get_vertex_at(quad, 0));
        select_vertex(object_get_vertex_at(quad, 1));
    });
    const std::string before = model_text();
    selected_create_surface();
    std::vector<object_t *> kids = world_kids();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[2]->numvert, 3);
    EXPECT_EQ(kids[2]->numsurf, 1);
    // The new object gets copies of the three vertices, so the cube keeps its own 8.
    EXPECT_EQ(cube->numvert, 8);
    EXPECT_EQ(texts_of("message_dialog").back(), "Create surface: all vertices were not in the same object\nso a "
                                                 "new object with a single surface was created");
    expect_undoable(before);
    // Clearing the selection checks the refusal that comes when no vertices are picked.
    clear_selection();
    selected_create_surface();
    EXPECT_EQ(texts_of("display_message").back(), "Create surface: No vertices selected");
}

TEST_P(CombineTest, CutAwayMovesTheSelectedSurfacesIntoANewObject)
{
    // A 2 by 1 grid has two faces sharing an edge, so 6 vertices in all.
    object_t *grid = make_grid(world, 2, 1);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(grid)}); });
    const std::string before = model_text();
    selected_surfaces_create_object();
    EXPECT_EQ(grid->numsurf, 1);
    // The grid keeps the 4 vertices of its remaining face, and the cut face takes 4 vertices of
    // its own into the new object.
    EXPECT_EQ(grid->numvert, 4) << "the two vertices only the cut surface used went with it";
    std::vector<object_t *> kids = world_kids();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[1]->numvert, 4);
    EXPECT_EQ(kids[1]->numsurf, 1);
    EXPECT_EQ(currentselection->num_surfaces, 1);
    EXPECT_EQ(texts_of("display_message").back(), "new object created");
    expect_undoable(before);
}

TEST_P(CombineTest, CutAwayWithNothingToCopyKeepsTheHistory)
{
    make_grid(world, 2, 1);
    // Surface mode is set with nothing selected, so there is nothing to cut away.
    selectmode = SELECT_MODE_SURFACE;
    make_history();
    selected_surfaces_create_object();
    // Only the earlier step is there, so the empty cut recorded nothing.
    EXPECT_EQ(undo_labels(), "change selection;");
}

TEST_P(CombineTest, VerticesInOneObject)
{
    object_t *cube = make_unit_cube(world);
    object_t *quad = make_quad(world);
    listitem *list = nullptr;
    // A null list counts as one object (result 1) and prints a notice to standard output.
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(zv_vertexlist_in_same_object(list), 1); }),
              "zv_vertexlist_in_same_object called with NULL list\n");
    list_add_item(&list, object_get_vertex_at(cube, 0));
    list_add_item(&list, object_get_vertex_at(cube, 3));
    EXPECT_EQ(zv_vertexlist_in_same_object(list), 1);
    list_add_item(&list, object_get_vertex_at(quad, 0));
    // Once a quad vertex joins the two cube vertices, the list spans two objects and the result is
    // 0.
    EXPECT_EQ(zv_vertexlist_in_same_object(list), 0);
    list_free(&list);
}
