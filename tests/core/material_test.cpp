// Material records and the colour conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/material.h"
#include "core/memory.h"
#include "core/props.h"

namespace {

void expect_colour(const float *v, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(v[0], r);
    EXPECT_FLOAT_EQ(v[1], g);
    EXPECT_FLOAT_EQ(v[2], b);
    EXPECT_FLOAT_EQ(v[3], a);
}

TEST(Material, NewMaterialHasTheDefaults)
{
    // A new material gets white, fixed ambient, specular and emission colours, shininess 10 and no
    // transparency.
    material_t *m = new_material();
    ASSERT_NE(m, nullptr);
    expect_colour(m->rgb, 1, 1, 1, 1);
    expect_colour(m->amb, 0.2f, 0.2f, 0.2f, 1);
    expect_colour(m->spec, 0.5f, 0.5f, 0.5f, 1);
    expect_colour(m->emis, 0, 0, 0, 1);
    EXPECT_EQ(m->shi, 10);
    EXPECT_EQ(m->trans, 0);
    // The name is an allocated empty string that the caller frees with myfree.
    ASSERT_NE(m->name, nullptr);
    EXPECT_STREQ(m->name, "");
    EXPECT_EQ(m->props, nullptr);
    myfree(m->name);
    myfree(m);
}

TEST(Material, RgbMaterialTakesThe24BitColour)
{
    // 0xff8000 splits into red 0xff = 255, green 0x80 = 128 and blue 0, each scaled by the same
    // constant, so exact equality holds.
    material_t *m = new_material_rgb(0xff8000);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rgb[0], 255 * 0.003921569f);
    EXPECT_EQ(m->rgb[1], 128 * 0.003921569f);
    EXPECT_EQ(m->rgb[2], 0.0f);
    // Alpha is always set to 1.
    EXPECT_EQ(m->rgb[3], 1.0f);
    expect_colour(m->amb, 0.2f, 0.2f, 0.2f, 1);
    myfree(m->name);
    myfree(m);
}

TEST(ColourConversion, LongToFloatVectorSetsAlpha)
{
    float v[4] = {0, 0, 0, 0};
    // The same byte order holds: 0x80 is red and 0xff green, and v[3] is overwritten from 0 to 1.
    long_rgb_to_floatv(0x80ff00, v);
    EXPECT_EQ(v[0], 128 * 0.003921569f);
    EXPECT_EQ(v[1], 255 * 0.003921569f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(v[3], 1.0f);
}

TEST(Material, CopyOwnsItsNameAndProperties)
{
    material_t *src = new_material_rgb(0x102030);
    zv_material_set_name(src, "brass");
    zv_material_set_prop_value(src, "shader", "string", "metal");
    src->shi = 42;

    // The copy takes the colours and shininess and gets its own name string and its own property
    // list.
    material_t *copy = new_material_copy(src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(memcmp(copy->rgb, src->rgb, sizeof src->rgb), 0);
    EXPECT_EQ(copy->shi, 42);
    EXPECT_STREQ(copy->name, "brass");
    EXPECT_NE(copy->name, src->name);
    ASSERT_NE(copy->props, nullptr);
    EXPECT_NE(copy->props, src->props);
    EXPECT_STREQ(zv_material_get_prop_value(copy, "shader"), "metal");

    // Changing or freeing one list leaves the other intact.
    zv_material_set_prop_value(copy, "shader", "string", "glass");
    EXPECT_STREQ(zv_material_get_prop_value(src, "shader"), "metal");
    // zv_proplist_free takes the address of the list pointer.
    zv_proplist_free(&copy->props);
    EXPECT_STREQ(zv_material_get_prop_value(src, "shader"), "metal");

    zv_proplist_free(&src->props);
    myfree(copy->name);
    myfree(copy);
    myfree(src->name);
    myfree(src);
}

TEST(Material, CopyKeepsANullName)
{
    material_t *src = new_material();
    myfree(src->name);
    src->name = nullptr;
    // A null name is carried over as null rather than copied.
    material_t *copy = new_material_copy(src);
    EXPECT_EQ(copy->name, nullptr);
    myfree(copy);
    myfree(src);
}

TEST(Material, SetNameStoresACopy)
{
    material_t *m = new_material();
    char name[] = "first";
    // The name is stored as a copy, so later edits to the caller's buffer do not reach it.
    zv_material_set_name(m, name);
    name[0] = 'X';
    EXPECT_STREQ(m->name, "first");
    zv_material_set_name(m, "second");
    EXPECT_STREQ(m->name, "second");
    myfree(m->name);
    myfree(m);
}

TEST(ColourConversion, ClampsEachChannel)
{
    // Each channel is clamped to 0 to 1, scaled and truncated: 0.5 gives 0x7f (127), 0.25 gives
    // 0x3f (63), 1.5 gives 0xff, and a negative or NaN channel gives 0.
    struct {
        float r, g, b;
        int colour;
    } cases[] = {
        {0, 0, 0, 0x000000},
        {1, 1, 1, 0xffffff},
        {0.5f, 0.25f, 0.0f, 0x7f3f00},
        {1.5f, -0.2f, 0, 0xff0000},
        {NAN, 2.0f, -1.0f, 0x00ff00},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rgb_floats_to_long(c.r, c.g, c.b), c.colour) << c.r << " " << c.g << " " << c.b;

    // The vector forms agree; the SGI form swaps red and blue; the 0..255
    // form truncates and clamps too.
    const float v[3] = {1.5f, 0.5f, 0.25f};
    // 1.5, 0.5 and 0.25 give ff, 7f and 3f, in that order from the high byte down.
    EXPECT_EQ(rgb_floatv_to_long(v), 0xff7f3f);
    EXPECT_EQ(rgb_floatv_to_long_sgi(v), 0x3f7fff);
    // 12.9 truncates to 0x0c, 300 and 255.5 clamp to 0xff, 254.99 truncates to 0xfe, and -4 and
    // NaN give 0.
    const float v255[][3] = {{12.9f, 0, 255}, {300, -4, NAN}, {254.99f, 255.5f, 128}};
    const int v255_colours[] = {0x0c00ff, 0xff0000, 0xfeff80};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(rgb_float255v_to_long(v255[i]), v255_colours[i]) << i;

    // Every byte survives the round trip through the floats.
    for (int k = 0; k < 256; k++) {
        float r, g, b;
        // Red is k, green 255 - k and blue the low byte of 7k; for k = 3 that is 0x03fc15.
        int colour = k << 16 | (255 - k) << 8 | (k * 7 & 0xff);
        long_rgb_to_floats(colour, &r, &g, &b);
        EXPECT_EQ(rgb_floats_to_long(r, g, b), colour);
    }
}

}  // namespace
