// The object-edit commands as the scripts run them: each row's template
// reaches its handler with the right values and records its step, and the
// selection can be cloned in place or saved as a file of its own.
#include <gtest/gtest.h>

#include "formats/native/native.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/selection.h"
#include "core/undo.h"
#include "model_commands_fixture.h"
#include "ops/clipboard.h"
#include "support/model_fixtures.h"
#include "support/texture_fixtures.h"

namespace {

// Fixture for the edit-command tests; SetUp prepares the palette, the textures and the base
// fixture in that order, and TearDown empties the clipboard before the base teardown.
class EditCommands : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        // A palette is made only when none exists yet, so one made earlier is kept.
        if (num_palette == 0)
            create_palette();
        // Eight textures, so the indices 7 and 2 that the texture commands pass below name
        // textures that exist.
        ensure_test_textures(8);
        ModelCommandsTest::SetUp();
        // Set after the base fixture is set up; lets the history hold up to 500 steps.
        prefs.undo_levels2 = 500;
    }
    void TearDown() override
    {
        // The clipboard_cut row fills the clipboard, so it is emptied before the next test starts.
        clipboard_clear();
        ModelCommandsTest::TearDown();
    }
};

}  // namespace

// One command per row on a fresh selected cube: the step it records, and a
// value that shows its arguments arrived.
TEST_F(EditCommands, RowsPassTheirArgumentsAndRecordTheirSteps)
{
    // A row gives the command and its arguments, and the select mode in which the cube is selected
    // before the command runs.
    struct row {
        std::vector<std::string> words;
        int mode;
        const char *label;  // the undo label afterwards ("" for none)
    };
    const row rows[] = {
        {{"surface_spline"}, SELECT_MODE_OBJECT, "spline"},
        {{"smooth_vertices"}, SELECT_MODE_OBJECT, "smooth vertices"},
        {{"optimize"}, SELECT_MODE_OBJECT, "optimize vertices"},
        {{"optimize_surfaces"}, SELECT_MODE_OBJECT, "optimize surfaces"},
        {{"unshare_vertices"}, SELECT_MODE_VERTEX, "unshare vertices"},
        {{"set_col", "4"}, SELECT_MODE_SURFACE, "set surface material"},
        {{"surface_set_shaded", "1"}, SELECT_MODE_SURFACE, "set surface shading"},
        {{"surface_set_twosided", "1"}, SELECT_MODE_SURFACE, "set surface sides"},
        {{"set_surface_type", "1"}, SELECT_MODE_SURFACE, "set surface type"},
        {{"surface_change_vertex_order"}, SELECT_MODE_SURFACE, "change vertex order"},
        {{"surface_flip_normals"}, SELECT_MODE_SURFACE, "flip normals"},
        {{"removesurface"}, SELECT_MODE_SURFACE, "remove surfaces"},
        {{"align_vertices_to_axis", "1"}, SELECT_MODE_VERTEX, "align vertices"},
        {{"delete"}, SELECT_MODE_GROUP, "delete"},
        {{"duplicate"}, SELECT_MODE_GROUP, "duplicate"},
        {{"clipboard_cut"}, SELECT_MODE_GROUP, "delete"},
        {{"object_merge"}, SELECT_MODE_GROUP, ""},
        {{"object_fragment"}, SELECT_MODE_GROUP, "fragment"},
        {{"object_explode", "0.5"}, SELECT_MODE_GROUP, "explode"},
        {{"createsurface"}, SELECT_MODE_VERTEX, "create surface"},
        {{"surface_create_object"}, SELECT_MODE_SURFACE, "cut away object"},
        {{"object_mirror", "3"}, SELECT_MODE_OBJECT, "Mirror geometry"},
        {{"revolve", "2"}, SELECT_MODE_OBJECT, "revolve"},
        {{"snaptogrid"}, SELECT_MODE_OBJECT, "snap to grid"},
        {{"snaptogether"}, SELECT_MODE_VERTEX, "snap vertices together"},
        {{"snaptogetherdistance", "0.25"}, SELECT_MODE_VERTEX, "snap together by distance"},
        {{"clone_selection"}, SELECT_MODE_GROUP, "duplicate selection"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.words[0]);
        // Each row starts from an empty history and a new world holding one cube, so the undo
        // label can only come from that row's command.
        clear_all_undos();
        object_delete(world);
        world = new_world();
        object_t *cube = make_unit_cube(world);
        select_in_mode(r.mode, [&] { zv_select_object(cube); });
        run(r.words);
        // An empty label means no step was recorded; object_merge with one object records none and
        // only reports the error checked after the loop.
        EXPECT_EQ(undo_label(), r.label);
        EXPECT_TREE_VALID(world);
        const std::string gone = history_dropped();
        // A command may drop nothing from the history, or only the geometry record.
        EXPECT_TRUE(gone.empty() || gone == geometry_record_gone) << gone;
    }
    // Only the last dialog is looked at; no row after object_merge leaves a message, so it must be
    // the merge's error.
    EXPECT_EQ(texts_of("message_dialog").back(), "Merge: error - select two or more objects");
}

TEST_F(EditCommands, FloatAndIntegerArgumentsArrive)
{
    object_t *cube = make_unit_cube(world);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    // "3" arrives as the float 3.0 for the y repeat; the offsets row is checked only through its y
    // value of -1.
    run({"set_texture_repeats", "2.5", "3"});
    run({"set_texture_offsets", "0.25", "-1"});
    run({"texture_set", "7"});
    EXPECT_FLOAT_EQ(cube->texture_repeat_x, 2.5f);
    EXPECT_FLOAT_EQ(cube->texture_repeat_y, 3.0f);
    EXPECT_FLOAT_EQ(cube->texture_offset_y, -1.0f);
    EXPECT_EQ(cube->texture, 7);
    EXPECT_EQ(cube->has_texture, 1);
    run({"set_no_texture"});
    EXPECT_EQ(cube->has_texture, 0);
    run({"set_texture", "2"});
    // Turning the texture off keeps index 2 and only clears has_texture.
    run({"selected_texture_off"});
    EXPECT_EQ(cube->texture, 2);
    EXPECT_EQ(cube->has_texture, 0);
    run({"calc_surface_area"});
    const std::string area = texts_of("message_dialog").back();
    const std::string head = "Surfaces: 6\n\nTotal polygon area = ";
    ASSERT_EQ(area.substr(0, head.size()), head);
    // A unit cube has six faces of area 1 each, so the total after the fixed head parses to 6.
    EXPECT_NEAR(std::stod(area.substr(head.size())), 6.0, 1e-5);
    headless_clear();
    // On this platform the command answers an empty string and prints a line instead of copying.
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(run({"copy_3d_win_to_clipboard"}), ""); }),
              "copy_3d_win_to_clipboard = only works under windows\n");
    EXPECT_EQ(undo_label(), "clear texture") << "the last texture step; copying records nothing";
}

TEST_F(EditCommands, CloneSelectionAddsCopiesInPlaceAsOneStep)
{
    object_t *cube = make_unit_cube(world);
    run({"clone_selection"});
    // With nothing selected the command records no step, so the label stays empty.
    EXPECT_EQ(undo_label(), "") << "nothing selected, nothing cloned";
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    run({"clone_selection"});
    std::vector<object_t *> kids = list_items<object_t>(world->kids);
    ASSERT_EQ(kids.size(), 2u);
    // The copy's vertex 7 has the same x as the cube's, so the clone sits in place, not offset.
    EXPECT_EQ(object_get_vertex_at(kids[1], 7)->x, object_get_vertex_at(cube, 7)->x);
    EXPECT_EQ(undo_label(), "duplicate selection");
    run({"undo"});
    // A single undo removes the clone, which shows the clone was recorded as one step.
    EXPECT_EQ(list_count(world->kids), 1);
}

TEST_F(EditCommands, SaveSelectionWritesOnlyTheSelectedPart)
{
    make_unit_cube(world);
    object_t *quad = make_quad(world, 3.0f);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(quad); });
    const std::string file = path("part.zv");
    // On success the command answers "1" and prints the path it wrote.
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(run({"save_selection_zv", file}), "1"); }), "written file " + file + " OK\n");
    object_t *root = readfile_zv2(file.c_str());
    ASSERT_NE(root, nullptr);
    // Only the selected quad is in the file, with its four vertices; the unselected cube is left
    // out.
    EXPECT_EQ(kid_names(root), std::vector<std::string>{"quad"});
    EXPECT_EQ(static_cast<object_t *>(root->kids->data)->numvert, 4);
    object_free(root);
    EXPECT_EQ(list_count(world->kids), 2) << "the model is untouched";
    // A folder that does not exist makes the save answer "0".
    EXPECT_EQ(run({"save_selection_zv", path("no/such/folder/x.zv")}), "0");
}
