// The texture commands (remapping the selected surfaces' coordinates with
// undo and redo, reading a texture by name, the texture a model file names
// for the current object as an undo step) and the properties of palette
// materials.
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/undo.h"
#include "shell/model_commands_fixture.h"
#include "shell/query_commands.h"
#include "support/texture_fixtures.h"

namespace {

// Registered as a global environment, so the ".tt" loader named "test images" is in place before
// any test here runs; the tests below then expect an image's first data byte to be the first
// character of the file they wrote.
struct TestImageLoader : testing::Environment {
    void SetUp() override { zv_register_texture_loader(".tt", "test images", load_one_pixel_image); }
};
// Google Test takes ownership of the environment; the pointer is kept only so that the
// registration runs during static initialisation.
testing::Environment *const loader = testing::AddGlobalTestEnvironment(new TestImageLoader);

using uv = std::pair<float, float>;

// Collects (u, v) for each corner in the order of the surface's corner list, so comparisons
// against expected vectors also check that order.
std::vector<uv> uvs_of(const surface_t *s)
{
    std::vector<uv> out;
    for (listitem *c = s->corners; c; c = c->next)
        out.push_back({static_cast<svertex_t *>(c->data)->u, static_cast<svertex_t *>(c->data)->v});
    return out;
}

// Takes the head of the surface list, so the object must have at least one surface.
surface_t *first_surface(object_t *obj) { return static_cast<surface_t *>(obj->surfaces->data); }

// Counts texture-table blocks at SetUp, and at TearDown adds the blocks gained during the test to
// allocations_at_start, so the base teardown sees them in that count.
class TextureCommandsTest : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        blocks_at_start = texture_table_blocks();
    }
    void TearDown() override
    {
        // Must run before ModelCommandsTest::TearDown, which reads allocations_at_start.
        allocations_at_start += texture_table_blocks() - blocks_at_start;
        ModelCommandsTest::TearDown();
    }
    int blocks_at_start = 0;
};

// For each view the remap must give the listed coordinates as one "remap texture coords" step,
// which undo reverts and redo reapplies. For window 2 all corners share z = 0.5, so there is no z
// extent, the normalised z is 0, and every v is 1 - 0 = 1.
TEST_F(TextureCommandsTest, RemapTexturesMapsTheSelectedSurfacesAsTheViewSeesThemAsOneStep)
{
    object_t *quad = make_quad(world, 0.5f);  // (0,0) (1,0) (1,1) (0,1) at z 0.5
    const std::vector<uv> zero = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(uvs_of(first_surface(quad)), zero);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(quad)}); });

    struct view_case {
        int window;
        std::vector<uv> expected;
    } cases[] = {
        {0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},  // u from x, v from y
        {2, {{0, 1}, {1, 1}, {1, 1}, {0, 1}}},  // u from x, v from 1 - z (no z extent: 1 - 0)
    };
    for (const view_case &c : cases) {
        SCOPED_TRACE(c.window);
        // Taken again on each pass: for the second view, the coordinates before are the window-0
        // result that the preceding redo left.
        std::vector<uv> before = uvs_of(first_surface(quad));
        run({"remap_textures", std::to_string(c.window)});
        EXPECT_EQ(uvs_of(first_surface(quad)), c.expected);
        EXPECT_EQ(undo_label(), "remap texture coords");
        UNDO();
        EXPECT_EQ(uvs_of(first_surface(quad)), before);
        REDO();
        EXPECT_EQ(uvs_of(first_surface(quad)), c.expected);
    }
}

// With a level-1 preview built, remapping must reach the preview's surfaces; if the preview kept
// its old all-zero coordinates, no corner would pass 0.1.
TEST_F(TextureCommandsTest, RemapTexturesRefreshesTheSubdivisionPreview)
{
    object_t *quad = make_quad(world);
    quad->subdivision_level = 1;
    zv_object_refresh_subdivision(quad);
    ASSERT_NE(quad->subdivision, nullptr);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(quad)}); });
    run({"remap_textures", "0"});
    // The preview's corners follow the new coordinates: some of them lie
    // away from (0, 0) now.
    bool moved = false;
    for (listitem *p = quad->subdivision->surfaces; p; p = p->next)
        for (const uv &c : uvs_of(static_cast<surface_t *>(p->data)))
            moved = moved || c.first > 0.1f || c.second > 0.1f;
    EXPECT_TRUE(moved);
}

// With no selection, and with windows 4 and -1 outside the known views, no step is recorded and
// the coordinates stay zero. headless_clear runs for each window so that exactly one
// display_message is counted per attempt.
TEST_F(TextureCommandsTest, RemapTexturesWithNothingOrAnUnknownViewRecordsNothing)
{
    object_t *quad = make_quad(world);
    run({"remap_textures", "0"});  // nothing selected
    EXPECT_EQ(undo_label(), "");
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(quad)}); });
    for (const char *window : {"4", "-1"}) {
        SCOPED_TRACE(window);
        headless_clear();
        run({"remap_textures", window});
        EXPECT_EQ(undo_label(), "");
        EXPECT_EQ(uvs_of(first_surface(quad)), (std::vector<uv>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
        EXPECT_EQ(texts_of("display_message").size(), 1u);
    }
}

// The command answers the texture id as text, or "-1" when the file can't be read. Adding the same
// name again prints "reloading texture", keeps the id and replaces the image with the file's new
// contents ('a' becomes 'b').
TEST_F(TextureCommandsTest, AddNewTextureReadsTheFileAgainUnderItsId)
{
    std::string name = write_file("wood.tt", "a");
    std::string id = run({"add_new_texture", name});
    ASSERT_NE(id, "-1");
    ZVImageStruct *image = texture_id_to_image(std::stoi(id));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data[0], 'a');
    EXPECT_STREQ(image->origname, name.c_str());
    write_file("wood.tt", "b");
    std::string again;
    EXPECT_EQ(stdout_of([&] { again = run({"add_new_texture", name}); }), "reloading texture\n");
    EXPECT_EQ(again, id);  // the same texture, read again
    EXPECT_EQ(texture_id_to_image(std::stoi(id))->data[0], 'b');
    EXPECT_EQ(run({"add_new_texture", path("missing.tt")}), "-1");
}

TEST_F(TextureCommandsTest, SearchAndSetNewTextureGivesTheCurrentObjectTheTextureAModelNames)
{
    object_t *cube = make_unit_cube(world);
    std::string model = write_file("scene.zv", "");
    write_file("bark.tt", "x");
    EXPECT_EQ(run({"search_and_set_new_texture", model, "elsewhere/bark.tt"}), "0");  // no current object
    EXPECT_EQ(zv_object_has_texture(cube), 0);

    zv_select_object(cube);
    add_undoable_change_selection("change selection");
    ASSERT_EQ(get_current_object(), cube);
    // The texture lies beside the model although the model names another folder.
    EXPECT_EQ(run({"search_and_set_new_texture", model, "elsewhere/bark.tt"}), "1");
    ASSERT_EQ(zv_object_has_texture(cube), 1);
    EXPECT_STREQ(texture_id_to_name(cube->texture), path("bark.tt").c_str());
    // One step, which undo takes back and redo gives again without a search.
    EXPECT_EQ(undo_label(), "set texture");
    const int id = cube->texture;
    UNDO();
    EXPECT_EQ(zv_object_has_texture(cube), 0);
    EXPECT_EQ(undo_label(), "change selection") << "the step before stays";
    // Removing the file before redo shows that redo restores the same texture id without reading
    // or searching for the file again.
    unlink(path("bark.tt").c_str());
    REDO();
    EXPECT_EQ(zv_object_has_texture(cube), 1);
    EXPECT_EQ(cube->texture, id);
    headless_clear();
    std::string answer;
    EXPECT_EQ(stdout_of([&] { answer = run({"search_and_set_new_texture", model, "nowhere.tt"}); }),
              "can't load texture file: nowhere.tt\n");
    EXPECT_EQ(answer, "0");
    EXPECT_EQ(undo_label(), "set texture") << "a texture not found is no step";
    // Two steps remain: "change selection" and "set texture".
    EXPECT_EQ(undo_count, 2);
}

// A palette is created if none exists, so the last index is valid. Set stores the value as given
// ("0.5"); get leaves it in the command result, or leaves the result null for an unknown property
// or an index of -1. The index num_palette, one past the end, prints the warning instead.
TEST_F(TextureCommandsTest, MaterialPropertiesBySetAndGetHelpers)
{
    if (num_palette == 0)
        create_palette();
    ASSERT_GT(num_palette, 0);
    const int last = num_palette - 1;
    command_material_set_property(last, "glow", "float", "0.5");
    EXPECT_STREQ(zv_material_get_prop_value(palette[last], "glow"), "0.5");
    command_result_clear();
    command_material_get_property(last, "glow");
    EXPECT_STREQ(command_result_get(), "0.5");
    command_result_clear();
    command_material_get_property(last, "missing");
    EXPECT_EQ(command_result_get(), nullptr);

    std::string printed = stdout_of([] { command_material_set_property(num_palette, "glow", "float", "1"); });
    EXPECT_EQ(printed, "warning - bad material index passed to material_set_property (" +
                           std::to_string(num_palette) + ")\n");
    command_material_get_property(-1, "glow");
    EXPECT_EQ(command_result_get(), nullptr);
    // Frees the property list this test added, so later tests see the material without "glow".
    zv_proplist_free(&palette[last]->props);
}

}  // namespace

namespace {

// The chosen file becomes the texture of the selected cube only, as one "set texture" step, and
// the dialog is asked exactly once, with the title and a filter list built from the registered
// loaders.
TEST_F(TextureCommandsTest, FileSelectTextureSetsTheChosenTextureOnTheSelectedObjects)
{
    object_t *cube = make_unit_cube(world), *quad = make_quad(world);
    zv_select_object(cube);
    std::string name = write_file("chosen.tt", "c");
    headless_set_answer("get_opentexturename", name);
    run({"file_select_texture"});
    ASSERT_EQ(zv_object_has_texture(cube), 1);
    EXPECT_STREQ(texture_id_to_name(cube->texture), name.c_str());
    EXPECT_EQ(zv_object_has_texture(quad), 0);
    EXPECT_EQ(undo_label(), "set texture");
    // The dialog was offered every loader's suffixes first, then each
    // loader's own type, then everything.
    std::vector<hook_call> asked = headless_calls_named("get_opentexturename");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0][1], "Load a texture");
    // rfind with position 0 matches only at the start, so this checks that the filter list begins
    // with the combined "Texture files" entry.
    EXPECT_EQ(asked[0][2].rfind("{ { Texture files } { ", 0), 0u) << asked[0][2];
    EXPECT_NE(asked[0][2].find("{ { test images } { .tt } }"), std::string::npos) << asked[0][2];
    EXPECT_NE(asked[0][2].find("{ { All files } { * } }"), std::string::npos) << asked[0][2];

    // A cancelled dialog changes nothing.
    zv_select_object(quad);
    // An empty answer stands for a cancelled dialog; the quad stays untextured and undo_count
    // stays at the single earlier step.
    headless_set_answer("get_opentexturename", "");
    run({"file_select_texture"});
    EXPECT_EQ(zv_object_has_texture(quad), 0);
    EXPECT_EQ(undo_count, 1);
}

}  // namespace
