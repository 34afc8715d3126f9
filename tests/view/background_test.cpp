// Background images of the flat views without windows: which views get an
// image, what clearing keeps, failures, and that images no view shows are
// released.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/hooks_headless.h"
#include "core/texture.h"
#include "support/model_fixtures.h"
#include "support/texture_fixtures.h"
#include "view/background.h"

namespace {

// Files ending in .bgtest load through the test loader for the whole program; the tests check that
// an image's first data byte is the byte they wrote.
struct BackgroundLoader : testing::Environment {
    void SetUp() override { zv_register_texture_loader(".bgtest", "background test images", load_one_pixel_image); }
};
testing::Environment *const loader = testing::AddGlobalTestEnvironment(new BackgroundLoader);

class BackgroundTest : public WorldTest {
protected:
    // Echo is turned off and the recorded calls cleared, so headless_calls_named sees only this
    // test's dialogs. mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable
    // array.
    void SetUp() override
    {
        WorldTest::SetUp();
        headless_set_echo(false);
        headless_clear();
        char pattern[] = "/tmp/zorv-background-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override
    {
        // Passing 3 clears all three views, as loading with 3 fills them all. The files are
        // removed before the directory, because the directory must be empty to be removed.
        clear_background_image(3);
        std::remove(file("a").c_str());
        std::remove(file("b").c_str());
        std::remove(dir.c_str());
        headless_set_echo(true);
        WorldTest::TearDown();
    }
    std::string file(const char *name) const { return dir + "/" + name + ".bgtest"; }
    std::string make(const char *name, char value)
    {
        std::ofstream(file(name), std::ios::binary) << value;
        return file(name);
    }
    std::string dir;
};

// Loading into view 3 puts one shared image in slots 0 to 2 without adding to the model's
// textures. Clearing view 1 empties only that slot and resets its scale to 1 and its offset to 0.
TEST_F(BackgroundTest, AllThreeViewsShareOneImageAndClearingOneKeepsTheOthers)
{
    int textures = zv_get_num_textures();
    ASSERT_EQ(load_background_image(make("a", 'a').c_str(), 3), 1);
    ASSERT_NE(background_image[0], nullptr);
    EXPECT_EQ(background_image[1], background_image[0]);
    EXPECT_EQ(background_image[2], background_image[0]);
    EXPECT_EQ(background_image[0]->data[0], 'a');
    EXPECT_EQ(zv_get_num_textures(), textures);  // not a texture of the model

    background_image_scale[1] = 2;
    background_image_xoffset[1] = 5;
    clear_background_image(1);
    EXPECT_EQ(background_image[1], nullptr);
    EXPECT_EQ(background_image_scale[1], 1);
    EXPECT_EQ(background_image_xoffset[1], 0);
    EXPECT_NE(background_image[0], nullptr);
    EXPECT_NE(background_image[2], nullptr);

    // A new image in a view keeps that view's offset and scale.
    background_image_yoffset[2] = -4;
    // Loading into one view replaces only that slot's image and leaves that view's offsets as they
    // were.
    ASSERT_EQ(load_background_image(make("b", 'b').c_str(), 2), 1);
    EXPECT_EQ(background_image[2]->data[0], 'b');
    EXPECT_EQ(background_image[0]->data[0], 'a');
    EXPECT_EQ(background_image_yoffset[2], -4);
}

// A missing file returns 0, shows exactly one message dialog and keeps the shown image. Views 4
// and -1 are outside 0 to 3, so loading into them returns 0 and clearing them changes nothing.
TEST_F(BackgroundTest, AnUnreadableFileOrAViewThatIsNoneChangesNothing)
{
    ASSERT_EQ(load_background_image(make("a", 'a').c_str(), 0), 1);
    ZVImageStruct *shown = background_image[0];
    EXPECT_EQ(load_background_image(file("missing").c_str(), 0), 0);
    ASSERT_EQ(headless_calls_named("message_dialog").size(), 1u);
    EXPECT_EQ(headless_calls_named("message_dialog")[0][1],
              "Failed to load '" + file("missing") + "' as a background image");
    EXPECT_EQ(background_image[0], shown);
    for (int view : {4, -1}) {
        EXPECT_EQ(load_background_image(file("a").c_str(), view), 0);
        clear_background_image(view);
    }
    EXPECT_EQ(background_image[0], shown);
    EXPECT_EQ(background_image[1], nullptr);
}

}  // namespace
