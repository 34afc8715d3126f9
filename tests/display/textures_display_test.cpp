// Textured models in real views, drawn with texture objects and with the
// display lists of an OpenGL 1.0 implementation (the test hook forces that
// way): the same pixels both ways, holes where texels are transparent, and
// the GL names built, freed and built again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/hooks.h"
#include "core/texture.h"
#include "display_fixture.h"
#include "view/frame/textures_gl.h"

namespace {

// A 4 x 4 image of four 2 x 2 quadrants, rows from the bottom: red and
// green below, blue and yellow above; with alpha, the yellow quadrant is
// transparent. A made-up file name picks the kind.
unsigned char quadrant_colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

ZVImageStruct *load_quadrants(char *name)
{
    const int depth = std::string(name).find("rgba") != std::string::npos ? 4 : 3;
    ZVImageStruct *image = new_zvimage(name);
    unsigned char *data = static_cast<unsigned char *>(myalloc(4 * 4 * depth));
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++) {
            const int quadrant = (row / 2) * 2 + col / 2;
            unsigned char *texel = data + (row * 4 + col) * depth;
            for (int c = 0; c < 3; c++)
                texel[c] = quadrant_colours[quadrant][c];
            if (depth == 4)
                texel[3] = quadrant == 3 ? 0 : 255;
        }
    zv_image_set_dim(image, 4, 4, depth);
    zv_image_set_data(image, data);
    return image;
}

// The middles of the quadrants in the front view (scale 100) and in the 3D
// view from its start place, in the order of quadrant_colours.
const int front_middles[4][2] = {{60, 110}, {140, 110}, {60, 50}, {140, 50}};
const int view3d_middles[4][2] = {{82, 93}, {118, 93}, {82, 67}, {118, 67}};

class TextureDisplayTest : public DisplayTest {
  protected:
    // The loader stays for the run, made before any test counts its blocks.
    static void SetUpTestSuite()
    {
        DisplayTest::SetUpTestSuite();
        static bool registered = false;
        if (!registered) {
            zv_register_texture_loader(".zvquadrants", "made-up quadrant images", load_quadrants);
            registered = true;
        }
    }

    void SetUp() override
    {
        DisplayTest::SetUp();
        // Textures entering the table are built in the views, as the
        // program's own hooks do.
        static ui_hooks with_views;
        with_views = *get_ui_hooks();
        with_views.texture_build_for_all_windows = view_texture_build_for_all_windows;
        set_ui_hooks(&with_views);
        textures_at_start = numtextures;
    }

    // The test's textures leave GL and the table before the world's
    // accounts are taken.
    void TearDown() override
    {
        for (int id = textures_at_start; id < numtextures; id++)
            view_texture_free_for_all_windows(texture[id]);
        texture_table_truncate(textures_at_start);
        DisplayTest::TearDown();
    }

    int textures_at_start = 0;

    // A white quad 1.6 x 1.2 in the z = 0 plane, the whole image over it.
    static object_t *add_textured_quad(int id)
    {
        object_t *obj = new_object(OBJECT_POLY);
        surface_t *s = new_surface();
        // x, y, u, v of each corner.
        const float corners[4][4] = {{-0.8f, -0.6f, 0, 0}, {0.8f, -0.6f, 1, 0}, {0.8f, 0.6f, 1, 1}, {-0.8f, 0.6f, 0, 1}};
        for (const auto &c : corners) {
            point3_t p = {c[0], c[1], 0};
            surface_add_vertex(s, object_add_new_vertex_reuse(obj, &p), c[2], c[3]);
        }
        s->material = (uint16_t)flat_material(1, 1, 1);
        surface_calc_normal(s);
        object_add_surface(obj, s);
        object_add_child(world, obj);
        object_texture_set(obj, id);
        return obj;
    }

    // Each quadrant's middle shows its colour, or the background where the
    // image is transparent.
    static void expect_quadrants(const view_pixels &pic, int view, bool alpha, const std::string &what)
    {
        for (int q = 0; q < 4; q++) {
            const int *at = view == 3 ? view3d_middles[q] : front_middles[q];
            const unsigned char *c = quadrant_colours[q];
            rgb expected = {c[0], c[1], c[2]};
            if (alpha && q == 3)
                expected = view == 3 ? background_3d() : background();
            EXPECT_PIXEL_CLOSE(pic, at[0], at[1], expected) << what << ", view " << view << ", quadrant " << q;
        }
    }
};

}  // namespace

TEST_F(TextureDisplayTest, a_textured_model_shows_the_same_pixels_from_display_lists_as_from_texture_objects)
{
    for (const char *name : {"quadrants-rgb.zvquadrants", "quadrants-rgba.zvquadrants"}) {
        const bool alpha = std::string(name).find("rgba") != std::string::npos;
        const int id = add_new_texture_opt(name, name);
        ASSERT_GE(id, 0);
        object_t *quad = add_textured_quad(id);
        view_pixels as_objects[4], as_lists[4];
        for (int view : {0, 3}) {
            as_objects[view] = draw(view);
            expect_quadrants(as_objects[view], view, alpha, std::string(name) + " as a texture object");
        }
        use_old_opengl(1);
        for (int view : {0, 3}) {
            as_lists[view] = draw(view);
            expect_quadrants(as_lists[view], view, alpha, std::string(name) + " as a display list");
            EXPECT_EQ(as_lists[view].differences(as_objects[view]), 0) << name << ", view " << view;
        }
        use_old_opengl(0);
        object_delete(quad);
    }
}

// Building takes a name of the kind the implementation has; switching kinds
// frees the names of the other kind; a rebuild (a texture loaded again)
// keeps its name and shows the new image.
TEST_F(TextureDisplayTest, textures_are_built_freed_and_rebuilt_as_the_kind_of_name_the_implementation_has)
{
    const char *name = "rebuilt-rgb.zvquadrants";
    const int id = add_new_texture_opt(name, name);
    ASSERT_GE(id, 0);
    add_textured_quad(id);
    ZVImageStruct *image = texture_id_to_image(id);
    const GLuint object = (GLuint)image->index;
    platform_make_window_current(0);
    EXPECT_TRUE(glIsTexture(object));

    use_old_opengl(1);
    const GLuint list = (GLuint)image->index;
    for (int view : {0, 3}) {
        platform_make_window_current(view);
        EXPECT_TRUE(glIsList(list)) << "view " << view;
        EXPECT_FALSE(glIsTexture(object)) << "the texture object freed, view " << view;
    }
    // Loaded again: the same list holds the new image.
    unsigned char kept[4][3];
    memcpy(kept, quadrant_colours, sizeof kept);
    quadrant_colours[0][0] = 0, quadrant_colours[0][2] = 255;  // red to blue
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(add_new_texture_reload(name, name), id); }), "reloading texture\n");
    memcpy(quadrant_colours, kept, sizeof kept);
    image = texture_id_to_image(id);
    EXPECT_EQ((GLuint)image->index, list);
    EXPECT_PIXEL(draw(0), front_middles[0][0], front_middles[0][1], rgb_of(0x0000ff));

    use_old_opengl(0);
    platform_make_window_current(0);
    EXPECT_FALSE(glIsList(list)) << "the list freed";
    EXPECT_TRUE(glIsTexture((GLuint)image->index));
    EXPECT_PIXEL(draw(0), front_middles[0][0], front_middles[0][1], rgb_of(0x0000ff));
}

// Binding a four-channel texture switches the alpha test on, so that its
// transparent texels leave holes; a three-channel one never does.
TEST_F(TextureDisplayTest, only_a_four_channel_texture_turns_the_alpha_test_on)
{
    for (int lists : {0, 1}) {
        use_old_opengl(lists);
        for (const char *name : {"alpha-rgb.zvquadrants", "alpha-rgba.zvquadrants"}) {
            ZVImageStruct *image = texture_id_to_image(add_new_texture_opt(name, name));
            ASSERT_NE(image, nullptr);
            platform_make_window_current(0);
            glDisable(GL_ALPHA_TEST);
            bind_texture(image);
            EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), image->depth == 4 ? GL_TRUE : GL_FALSE) << name << ", lists " << lists;
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_TEXTURE_2D);
        }
    }
}
