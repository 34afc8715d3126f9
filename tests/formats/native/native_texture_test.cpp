// Texture lines of model files: the texture is found and loaded with the
// model, and saving writes its name back relative to the model's folder.
#include <filesystem>
#include <string>

#include "core/texture.h"
#include "core/world.h"
#include "formats/images/images.h"
#include "native_test_support.h"
#include "support/texture_fixtures.h"

namespace {

// A 1 x 1 blue 24-bit BMP.
const unsigned char blue_bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                  1,   0,   0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                  0,   0,   0,  0, 0, 0, 0,  0, 0, 0, 255, 0, 0, 0};

// Fixture for texture tests: it makes sure a ".bmp" loader exists and counts the texture table's
// blocks, so that textures loaded during a test are not taken for leaks.
class NativeTextureTest : public NativeTest {
protected:
    void SetUp() override
    {
        NativeTest::SetUp();
        // Loaders are registered only when no loader answers ".bmp" yet, so a later test in the
        // same run does not register them again.
        if (!zv_get_texture_loader_by_suffix(".bmp"))
            zv_register_builtin_texture_loaders();
        blocks_at_start = texture_table_blocks();
        headless_set_echo(false);
    }
    void TearDown() override
    {
        // Blocks the texture table gained during the test are added to the expected allocations,
        // the same way NativeTest accounts for the palette, before the base teardown runs.
        allocations_at_start += texture_table_blocks() - blocks_at_start;
        NativeTest::TearDown();
    }
    int blocks_at_start = 0;
};

// The "%s" is a marker that with_texture replaces as text, not a printf format, so backslashes and
// percent signs in a name go into the file as written.
const char model_text[] = "ZORVb\nOBJECT poly\nname \"boxy\"\ntexture \"%s\"\n";

std::string with_texture(const std::string &name)
{
    std::string text = model_text;
    // Replaces the two characters of "%s", e.g. "blue.bmp" gives the line texture "blue.bmp".
    return text.replace(text.find("%s"), 2, name);
}

}  // namespace

TEST_F(NativeTextureTest, ATextureLineSurvivesTwoSavesAndLoads)
{
    std::filesystem::create_directories(path("textures"));
    std::string bmp(reinterpret_cast<const char *>(blue_bmp), sizeof blue_bmp);
    write_file("textures/blue.bmp", bmp);
    // The C++ escapes put two backslashes per separator into the file; no such folder exists, and
    // the test expects the image to be found as textures/blue.bmp beside the model.
    std::string model = write_file("model.zv", with_texture("C:\\\\models\\\\blue.bmp"));

    // The second round loads the file the first round saved, so the name the writer wrote must
    // load back.
    for (int round = 0; round < 2; round++) {
        loaded in = load_path(model);
        ASSERT_NE(in.root, nullptr) << in.printed;
        object_t *obj = in.root;
        ASSERT_TRUE(obj->has_texture) << in.printed;
        ZVImageStruct *image = texture_id_to_image(obj->texture);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(std::string(image->name), path("textures/blue.bmp"));
        EXPECT_EQ(image->data[2], 255);  // blue
        std::string saved = path("saved" + std::to_string(round) + ".zv");
        // The writer makes texture names relative to the current file's folder, so this is set to
        // the file about to be written.
        set_current_file(saved.c_str());
        ASSERT_TRUE(saves(saved, in.root));
        object_free(in.root);
        // Found from the saved model's folder: written as the file's name.
        EXPECT_NE(read_file(saved).find("texture \"blue.bmp\"\n"), std::string::npos) << read_file(saved);
        model = saved;
    }
}

// A texture file that is not where the model says is told once the model is
// in: saving it again would drop the texture for good.
TEST_F(NativeTextureTest, TextureFilesNotFoundAreToldOnceEach)
{
    std::string bmp(reinterpret_cast<const char *>(blue_bmp), sizeof blue_bmp);
    write_file("blue.bmp", bmp);
    std::string model = write_file("model.zv", "ZORVb\nOBJECT world\nkids 3\n"
                                               "OBJECT poly\ntexture \"gone.bmp\"\nkids 0\n"
                                               "OBJECT poly\ntexture \"blue.bmp\"\nkids 0\n"
                                               "OBJECT poly\ntexture \"gone.bmp\"\nkids 0\n");
    loaded in = load_path(model);
    ASSERT_NE(in.root, nullptr) << in.printed;
    // Two objects name gone.bmp, but only one note is expected; SetUp has already taken any notes
    // left over from earlier tests.
    EXPECT_EQ(import_notes_take(), "ZORV file: the texture file 'gone.bmp' was not found - its objects have no "
                                   "texture (saving the model now drops it)");
    object_free(in.root);
}

TEST_F(NativeTextureTest, ATextureOutsideTheModelsFolderIsWrittenWithItsPath)
{
    std::filesystem::create_directories(path("images"));
    std::filesystem::create_directories(path("out"));
    std::string bmp(reinterpret_cast<const char *>(blue_bmp), sizeof blue_bmp);
    std::string image_path = write_file("images/sky.bmp", bmp);
    std::string model = write_file("model.zv", with_texture("images/sky.bmp"));
    loaded in = load_path(model);
    ASSERT_NE(in.root, nullptr);
    std::string saved = path("out/model.zv");
    set_current_file(saved.c_str());
    ASSERT_TRUE(saves(saved, in.root));
    object_free(in.root);
    // sky.bmp lies outside out/, so the saved line carries the image's full path, not a bare file
    // name.
    EXPECT_NE(read_file(saved).find("texture \"" + image_path + "\"\n"), std::string::npos) << read_file(saved);
}
