// The texture table: loaders by suffix, reading and adding images (with
// reload), the search for texture files named by model files, textures on
// objects, and the undo records of texture settings and coordinates.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/hooks_headless.h"
#include "core/home.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/texture_undo.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/world.h"
#include "support/texture_fixtures.h"
#include "support/undo_world.h"

namespace fs = std::filesystem;

namespace {

// A loader that returns no image; the registry test only needs distinct loader entries to compare,
// never an image read through them.
ZVImageStruct *load_none(char *) { return nullptr; }

// Registers the ".tx" loader before any test runs, so every TextureTest can read the one-byte
// files that make writes. The tests below rely on the read image's data[0] being the file's byte,
// such as 'a' and then 'b' after a reload.
struct TextureLoaders : testing::Environment {
    void SetUp() override { zv_register_texture_loader(".tx", "test images", load_one_pixel_image); }
};
// Called during static initialisation, so the environment is added before RUN_ALL_TESTS starts.
// gtest owns and deletes the environment it is given.
testing::Environment *const loaders = testing::AddGlobalTestEnvironment(new TextureLoaders);

// Each test gets a fresh temporary directory for its files and a saved ZORV_HOME, and both are put
// back in TearDown.
class TextureTest : public UndoWorldTest {
protected:
    void SetUp() override
    {
        UndoWorldTest::SetUp();
        // TearDown adds the growth in texture_table_blocks during the test to
        // allocations_at_start. Blocks the table keeps after the test are then counted with those
        // present at the start, not as the test's own.
        blocks_at_start = texture_table_blocks();
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array. Its result
        // points into that array and is copied into dir before the array goes out of scope.
        char pattern[] = "/tmp/zorv-texture-XXXXXX";
        dir = mkdtemp(pattern);
        // Saved because the search test points ZORV_HOME at a string that lives only inside that
        // test.
        saved_home = ZORV_HOME;
    }
    void TearDown() override
    {
        ZORV_HOME = saved_home;
        fs::remove_all(dir);
        allocations_at_start += texture_table_blocks() - blocks_at_start;
        UndoWorldTest::TearDown();
    }
    // Writes one byte, value, to dir/relative, creating any missing folders, and returns the full
    // path. The temporary ofstream is closed at the end of its statement, so the file is complete
    // before the path is returned.
    std::string make(const std::string &relative, char value = 'a')
    {
        fs::path p = fs::path(dir) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << value;
        return p.string();
    }
    std::string dir;
    char *saved_home = nullptr;
    int blocks_at_start = 0;
};

}  // namespace

// Each suffix is looked up by exact comparison ignoring case, and otherwise as one entry of a
// space-separated list compared with case.
TEST(TextureLoaderRegistry, SuffixesMatchWholeIgnoringCaseThenAsCaseCountedParts)
{
    // These registrations stay in the global list after the test, together with ".tx" from the
    // environment.
    texture_loader_t *gif = zv_register_texture_loader(".gifx", "gifx", load_none);
    texture_loader_t *rgb = zv_register_texture_loader(".rgbx .rgbax", "rgbx", load_none);
    struct {
        const char *suffix;
        texture_loader_t *expected;
    } cases[] = {
        {".gifx", gif}, {".GIFX", gif}, {".Gifx", gif},  // whole string, case ignored
        {".rgbx", rgb}, {".rgbax", rgb},                 // part of the list, case counted
        {".RGBX", nullptr}, {".RGBAX", nullptr}, {".png", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zv_get_texture_loader_by_suffix(c.suffix), c.expected) << c.suffix;

    // A later registration for the same suffix wins: it heads the list.
    texture_loader_t *plugin = zv_register_texture_loader(".gifx", "plug-in gifx", load_none);
    // Both ".gifx" loaders are registered, and the lookup returns the one at the list's head.
    EXPECT_EQ(zv_get_texture_loader_by_suffix(".gifx"), plugin);
    EXPECT_EQ(zv_texture_loader_list->data, plugin);
}

TEST_F(TextureTest, AddingANameTwiceGivesOneIdAndOneMenuEntryReloadReplacesTheImage)
{
    std::string path = make("same.tx", 'a');
    int id = add_new_texture_opt(path.c_str(), "orig/same.tx");
    ASSERT_GE(id, 0);
    // The menu entry carries the real path as its label and the new id in its command.
    EXPECT_EQ(headless_calls_named(".mbar.object.menu.texture").back(),
              (hook_call{".mbar.object.menu.texture", "add", "command", "-label", path, "-command",
                         "zorv set_texture " + std::to_string(id)}));
    // Cleared so the final check shows that neither the second add nor the reload makes another
    // menu entry.
    headless_clear();
    // The second add finds the path already in the table and reads nothing, so the image still
    // holds 'a'.
    EXPECT_EQ(add_new_texture_opt(path.c_str(), "x"), id);
    EXPECT_EQ(texture_id_to_image(id)->data[0], 'a');

    // The file now holds 'b'. Only add_new_texture_reload rereads it, keeping the same id and
    // count but taking the new original name.
    make("same.tx", 'b');
    int count = numtextures;
    int reloaded = -1;
    EXPECT_EQ(stdout_of([&] { reloaded = add_new_texture_reload(path.c_str(), "again"); }), "reloading texture\n");
    EXPECT_EQ(reloaded, id);
    EXPECT_EQ(numtextures, count);
    EXPECT_EQ(texture_id_to_image(id)->data[0], 'b');
    EXPECT_STREQ(texture_id_to_origname(id), "again");
    EXPECT_TRUE(headless_calls_named(".mbar.object.menu.texture").empty());
    EXPECT_EQ(texture_find_by_name(path.c_str()), id);
}

TEST_F(TextureTest, ReadingRefusesMissingSuffixesAndUnknownOnesOnce)
{
    EXPECT_EQ(add_new_texture_opt((dir + "/nosuffix").c_str(), ""), -1);
    EXPECT_EQ(texts_of("message_dialog"),
              (std::vector<std::string>{"texture_read:I need a filename with a suffix (e.g. file.rgb) - got '" + dir +
                                        "/nosuffix'"}));
    headless_clear();
    // Two unknown suffixes: each failure prints the list of installed loaders, but only the first
    // opens a dialog.
    testing::internal::CaptureStdout();
    EXPECT_EQ(add_new_texture_opt((dir + "/a.unknownsuffix").c_str(), ""), -1);
    EXPECT_EQ(add_new_texture_opt((dir + "/b.unknownsuffix").c_str(), ""), -1);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("I can load these files as textures:\n"), std::string::npos);
    EXPECT_NE(printed.find(".tx (test images)\n"), std::string::npos);
    // The dialog about a missing loader comes once in a run.
    ASSERT_EQ(texts_of("message_dialog").size(), 1u);
    EXPECT_EQ(texts_of("message_dialog")[0],
              "Sorry, there is no texture loader for .unknownsuffix files installed.\nA plugin may be available.\n"
              "Check the ZORV home page for plugins or updates.");
    // A loader's failure adds nothing.
    int count = numtextures;
    // missing.tx was never written, so the ".tx" loader fails.
    EXPECT_EQ(add_new_texture_opt((dir + "/missing.tx").c_str(), ""), -1);
    EXPECT_EQ(numtextures, count);
}

// Adds files until numtextures passes the capacity seen at the start, which forces exactly one
// growth. For example, with 20 slots and 3 in use, 18 adds bring the count to 21 and the capacity
// to 40.
TEST_F(TextureTest, TheTableGrowsByTwentyAndKeepsEveryId)
{
    std::vector<std::pair<int, std::string>> added;
    int start_max = maxtextures;
    // Enough images to pass the current capacity at least once.
    for (int i = 0; numtextures <= start_max; i++) {
        std::string path = make("grow" + std::to_string(i) + ".tx", (char)('A' + i % 26));
        added.push_back({add_new_texture_opt(path.c_str(), ""), path});
    }
    EXPECT_EQ(maxtextures, start_max + 20);
    // Every id handed out before and after the growth must still name its own file.
    for (const auto &a : added)
        EXPECT_STREQ(texture_id_to_name(a.first), a.second.c_str());
}

// Each lookup prints its own wording, and the test checks all three, in call order, from one
// capture.
TEST_F(TextureTest, LookupsOutsideTheTableAnswerNullWithTheirMessages)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(texture_id_to_image(-1), nullptr);
    EXPECT_EQ(texture_id_to_image(numtextures), nullptr);
    EXPECT_EQ(texture_id_to_name(numtextures + 5), nullptr);
    EXPECT_EQ(texture_id_to_origname(-3), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "texture id -1 invalid - in texture_id_to_image\n"
              "invalid texture id passed to texture_id_to_name (" +
                  std::to_string(numtextures + 5) +
                  ")\n"
                  "invalid texture id passed to texture_id_to_origname (-3)\n");
}

// The five places a texture named by a model file is looked for, in order.
TEST_F(TextureTest, SearchTriesTheFivePlacesInOrder)
{
    // The model file itself is created, so the folder beside it exists for places 2 to 4.
    std::string model = dir + "/models/model.zv";
    make("models/model.zv");
    std::string abs = make("elsewhere/abs.tx");
    std::string rel = make("models/sub/rel.tx");
    std::string beside = make("models/beside.tx");
    std::string textures = make("models/textures/intex.tx");
    std::string home = make("home/textures/inhome.tx");
    // This second beside.tx lies in place 4, so finding the first one shows that place 3 is tried
    // before place 4.
    make("models/textures/beside.tx");  // beside the model is found first
    std::string home_dir = dir + "/home";
    // Points into home_dir, so it is valid only while home_dir lives. It is cleared below, and
    // TearDown restores the saved value.
    ZORV_HOME = &home_dir[0];

    struct {
        std::string name, expected;
    } cases[] = {
        {abs, abs},                                      // 1: absolute
        {"sub/rel.tx", dir + "/models/sub/rel.tx"},       // 2: relative to the model
        {"C:\\old\\place\\beside.tx", beside},            // 3: the file part beside the model
        {"/no/such/folder/intex.tx", textures},           // 4: the model's textures folder
        {"inhome.tx", home},                              // 5: the installation's textures
        {"nowhere.tx", ""},
    };
    for (const auto &c : cases) {
        std::string found = search_texture_path(model.c_str(), c.name.c_str());
        EXPECT_EQ(found, c.expected) << c.name;
    }
    // With no home set, place 5 is not searched, so a name found only there is not found at all.
    ZORV_HOME = nullptr;
    EXPECT_EQ(search_texture_path(model.c_str(), "inhome.tx"), "");
}

TEST_F(TextureTest, SearchIgnoresWhatIsNotARegularFile)
{
    std::string model = dir + "/model.zv";
    ASSERT_EQ(mkfifo((dir + "/pipe.tx").c_str(), 0600), 0);
    fs::create_directories(dir + "/folder.tx");
    // A FIFO and a folder both carry the ".tx" suffix, but neither counts as a texture file.
    EXPECT_EQ(search_texture(model.c_str(), "pipe.tx"), nullptr);
    EXPECT_EQ(search_texture(model.c_str(), "folder.tx"), nullptr);
}

TEST_F(TextureTest, SavedNamesAreFileNamesWhenTheSearchFromTheModelFindsThem)
{
    // The model file is never created here; the search only uses its folder.
    std::string model = dir + "/m/model.zv";
    std::string beside = make("m/tex.tx");
    std::string away = make("away/far.tx");
    // A file that the search from the model finds is saved by its bare name; one it cannot find
    // keeps its full path.
    EXPECT_STREQ(search_texture_save(model.c_str(), beside.c_str()), "tex.tx");
    EXPECT_STREQ(search_texture_save(model.c_str(), away.c_str()), away.c_str());
    // A name longer than any old fixed buffer is kept whole.
    std::string long_name = "/" + std::string(600, 'x') + ".tx";
    // EXPECT_EQ compares a const char * with a std::string by content, so all 600 characters must
    // survive.
    EXPECT_EQ(search_texture_save(model.c_str(), long_name.c_str()), long_name);
}

TEST_F(TextureTest, SearchAndSetGivesTheObjectTheFileOnceLoaded)
{
    std::string model = dir + "/model.zv";
    std::string path = make("textures/wood.tx");
    object_t *a = new_object(OBJECT_POLY), *b = new_object(OBJECT_POLY);
    // The Windows-style name is found by its file part in the model's textures folder. The
    // original name is kept with its backslashes turned into slashes.
    EXPECT_EQ(search_and_set_texture(a, model.c_str(), "..\\elsewhere\\wood.tx"), 1);
    int id = a->texture;
    EXPECT_TRUE(a->has_texture);
    EXPECT_STREQ(texture_id_to_name(id), path.c_str());
    EXPECT_STREQ(texture_id_to_origname(id), "../elsewhere/wood.tx");
    int count = numtextures;
    // A different name that resolves to the same file reuses its id without adding a table entry.
    EXPECT_EQ(search_and_set_texture(b, model.c_str(), "wood.tx"), 1);
    EXPECT_EQ(b->texture, id);
    EXPECT_EQ(numtextures, count);

    testing::internal::CaptureStdout();
    object_t *c = new_object(OBJECT_POLY);
    // A name found in none of the places returns 0, prints the name and leaves the object without
    // a texture.
    EXPECT_EQ(search_and_set_texture(c, model.c_str(), "absent.tx"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't load texture file: absent.tx\n");
    EXPECT_FALSE(c->has_texture);
    object_delete(a);
    object_delete(b);
    object_delete(c);
}

TEST_F(TextureTest, SettingAndClearingReachDescendantsAndPreviews)
{
    int id = add_new_texture_opt(make("tree.tx").c_str(), "");
    object_t *group = make_group_of_two(world);
    object_t *cube = static_cast<object_t *>(group->kids->data);
    cube->subdivision = object_clone(cube);
    // One call on the group reaches both children and the cube's subdivision preview.
    ASSERT_EQ(object_texture_set(group, id), 1);
    for (object_t *o : {group, cube, cube->subdivision, static_cast<object_t *>(group->kids->next->data)}) {
        EXPECT_TRUE(o->has_texture);
        EXPECT_EQ(o->texture, id);
    }
    object_texture_clear(group);
    // Clearing only turns off has_texture, so a later set of the same id on these objects would
    // need no lookup.
    for (object_t *o : {group, cube, cube->subdivision}) {
        EXPECT_FALSE(o->has_texture);
        EXPECT_EQ(o->texture, id);  // the id stays
    }
    // Ids beyond the table are refused, not wrapped into another texture.
    EXPECT_EQ(object_texture_set(cube, numtextures + 256), 0);
    EXPECT_FALSE(cube->has_texture);
}

// The previews are not kept by the step (they are rebuilt now and then):
// undo and redo give them their object's settings, a preview rebuilt after
// the step included.
TEST_F(TextureTest, TextureStepsCarryThePreviewsWithTheirObjects)
{
    int id = add_new_texture_opt(make("bark.tx").c_str(), "");
    object_t *group = make_group_of_two(world);
    object_t *cube = static_cast<object_t *>(group->kids->data);
    cube->subdivision = object_clone(cube);
    listitem *roots = nullptr;
    list_add_item(&roots, group);
    list_add_item(&roots, cube);  // inside the group's tree: read once
    // The callback sets the repeat and the texture on each root. done is 2, one per listed root,
    // while the record keeps the group's three objects.
    int done = add_undoable_object_textures("set texture", roots, [id](object_t *o) {
        object_set_texture_repeat(o, 2, 3);
        return object_texture_set(o, id);
    });
    list_free(&roots);
    EXPECT_EQ(done, 2);
    auto *step = dynamic_cast<UndoableObjectTextures *>(current_undo_record());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->before.size(), 3u) << "the group and its two children, each once";
    EXPECT_EQ(cube->subdivision->has_texture, 1);

    // The preview rebuilt after the step.
    object_free(cube->subdivision);
    // The old preview is freed and replaced with a fresh clone. Undo and redo must therefore find
    // the preview through the cube, not through an object saved in the step.
    cube->subdivision = nullptr;
    cube->subdivision = object_clone(cube);
    UNDO();
    EXPECT_EQ(cube->has_texture, 0);
    EXPECT_EQ(cube->subdivision->has_texture, 0);
    // 1.0 is the repeat the cube had before the step, and the rebuilt preview receives it on undo.
    EXPECT_FLOAT_EQ(cube->subdivision->texture_repeat_y, 1.0f);
    REDO();
    EXPECT_EQ(cube->subdivision->has_texture, 1);
    EXPECT_EQ(cube->subdivision->texture, id);
    EXPECT_FLOAT_EQ(cube->subdivision->texture_repeat_y, 3.0f);
    EXPECT_EQ(last_text("set_undo_string"), "set texture");
}

// A change that fails on every object (no texture found) is no step.
TEST_F(TextureTest, ATextureStepThatChangesNothingIsNotRecorded)
{
    object_t *cube = make_unit_cube(world);
    // A one-item list built on the stack: the change returns 0, so no object changes.
    listitem one = {cube, nullptr};
    EXPECT_EQ(add_undoable_object_textures("set texture", &one, [](object_t *) { return 0; }), 0);
    // An empty list with a change that would succeed also records nothing.
    EXPECT_EQ(add_undoable_object_textures("set texture", nullptr, [](object_t *) { return 1; }), 0);
    EXPECT_EQ(current_undo_record(), nullptr);
    EXPECT_EQ(undo_count, 0);
}

TEST_F(TextureTest, UndoAndRedoOfTextureCoordinatesRoundTrip)
{
    object_t *quad = make_quad(world);
    surface_t *s = static_cast<surface_t *>(quad->surfaces->data);
    auto coords = [&] {
        std::vector<float> out;
        for (listitem *c = s->corners; c; c = c->next) {
            out.push_back(static_cast<svertex_t *>(c->data)->u);
            out.push_back(static_cast<svertex_t *>(c->data)->v);
        }
        return out;
    };
    // Gives the corners u = k and v = -k, with k counting up from base. From 0 this gives (0,0),
    // (1,-1), and so on; from 10 it gives (10,-10), (11,-11), and so on.
    auto set_all = [&](float base) {
        float k = base;
        for (listitem *c = s->corners; c; c = c->next, k += 1) {
            static_cast<svertex_t *>(c->data)->u = k;
            static_cast<svertex_t *>(c->data)->v = -k;
        }
    };
    set_all(0);
    std::vector<float> before = coords();
    listitem *surfaces = nullptr;
    list_add_item(&surfaces, s);
    // Recorded while the coordinates still hold the values from set_all(0). Redo must still bring
    // back the values set afterwards, and the loop checks that three times.
    add_undo_texture_coords("remap texture coords", surfaces, nullptr);
    list_free(&surfaces);
    set_all(10);
    std::vector<float> after = coords();
    for (int round = 0; round < 3; round++) {
        UNDO();
        EXPECT_EQ(coords(), before) << round;
        REDO();
        EXPECT_EQ(coords(), after) << round;
    }
    EXPECT_EQ(last_text("set_undo_string"), "remap texture coords");
}
