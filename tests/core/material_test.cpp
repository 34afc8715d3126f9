// Materials, the palette and the colour lookup that readers call per surface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/hooks_headless.h"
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
    material_t *m = new_material();
    ASSERT_NE(m, nullptr);
    expect_colour(m->rgb, 1, 1, 1, 1);
    expect_colour(m->amb, 0.2f, 0.2f, 0.2f, 1);
    expect_colour(m->spec, 0.5f, 0.5f, 0.5f, 1);
    expect_colour(m->emis, 0, 0, 0, 1);
    EXPECT_EQ(m->shi, 10);
    EXPECT_EQ(m->trans, 0);
    ASSERT_NE(m->name, nullptr);
    EXPECT_STREQ(m->name, "");
    EXPECT_EQ(m->props, nullptr);
    myfree(m->name);
    myfree(m);
}

TEST(Material, RgbMaterialTakesThe24BitColour)
{
    material_t *m = new_material_rgb(0xff8000);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rgb[0], 255 * 0.003921569f);
    EXPECT_EQ(m->rgb[1], 128 * 0.003921569f);
    EXPECT_EQ(m->rgb[2], 0.0f);
    EXPECT_EQ(m->rgb[3], 1.0f);
    expect_colour(m->amb, 0.2f, 0.2f, 0.2f, 1);
    myfree(m->name);
    myfree(m);
}

TEST(Material, CopyOwnsItsNameAndProperties)
{
    material_t *src = new_material_rgb(0x102030);
    zv_material_set_name(src, "brass");
    zv_material_set_prop_value(src, "shader", "string", "metal");
    src->shi = 42;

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
    material_t *copy = new_material_copy(src);
    EXPECT_EQ(copy->name, nullptr);
    myfree(copy);
    myfree(src);
}

TEST(Material, SetNameStoresACopy)
{
    material_t *m = new_material();
    char name[] = "first";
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

    // Every byte survives the round trip through the floats.
    for (int k = 0; k < 256; k++) {
        float r, g, b;
        int colour = k << 16 | (255 - k) << 8 | (k * 7 & 0xff);
        long_rgb_to_floats(colour, &r, &g, &b);
        EXPECT_EQ(rgb_floats_to_long(r, g, b), colour);
    }
}

// The palette is shared by every test of the program, so these tests work
// from whatever it holds when they start.
class Palette : public testing::Test {
protected:
    void SetUp() override { headless_clear(); }

    // The literal lookup: the first material whose diffuse red, green and
    // blue equal the converted colour.
    static int linear_search(int colour)
    {
        float r, g, b;
        long_rgb_to_floats(colour, &r, &g, &b);
        for (int i = 0; i < num_palette; i++) {
            const material_t *m = palette[i];
            if (m->rgb[0] == r && m->rgb[1] == g && m->rgb[2] == b)
                return i;
        }
        return -1;
    }

    // A colour no palette entry has yet, so that a test can run again.
    static int unused_colour(int seed)
    {
        int colour = seed;
        while (linear_search(colour) >= 0)
            colour = (colour + 0x010305) & 0xffffff;
        return colour;
    }

    static int append_rgb(float r, float g, float b)
    {
        material_t *m = new_material();
        m->rgb[0] = r;
        m->rgb[1] = g;
        m->rgb[2] = b;
        return zv_palette_append_material(m);
    }
};

TEST_F(Palette, AppendAnswersTheIndexAndTellsTheInterface)
{
    int before = zv_get_num_palette();
    int index = zv_palette_append_material(new_material_rgb(0x12ab34));
    EXPECT_EQ(index, before);
    EXPECT_EQ(zv_get_num_palette(), before + 1);
    EXPECT_EQ(zv_palette_get_material(index), palette[index]);

    auto calls = headless_calls_named("tcl_command");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1], "add_palette_button #12ab34 " + std::to_string(index));
}

TEST_F(Palette, GrowsByTwentyAndKeepsEveryIndex)
{
    std::vector<material_t *> added;
    int first = num_palette;
    while ((int)added.size() < 25 || num_palette <= 21) {
        material_t *m = new_material_rgb(0x010203);
        added.push_back(m);
        zv_palette_append_material(m);
    }
    EXPECT_EQ(max_palette % 20, 0);
    EXPECT_GE(max_palette, num_palette);
    EXPECT_LT(max_palette - num_palette, 20);
    for (size_t i = 0; i < added.size(); i++)
        EXPECT_EQ(palette[first + i], added[i]);
}

TEST_F(Palette, OutOfRangeIndexIsRefused)
{
    for (int index : {num_palette, -1}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(zv_palette_get_material(index), nullptr);
        std::string out = testing::internal::GetCapturedStdout();
        char expected[128];
        snprintf(expected, sizeof expected,
                 "zv_palette_get_material failed: entry %d is bigger than palette size (%d)\n",
                 index, num_palette);
        EXPECT_EQ(out, expected);
    }
}

TEST_F(Palette, RgbToIndexFindsOrAppendsOnce)
{
    int white = append_rgb(1, 1, 1);
    int white_first = linear_search(0xffffff);
    int before = num_palette;
    EXPECT_EQ(rgb_to_index(0xffffff), white_first);
    EXPECT_LE(white_first, white);
    EXPECT_EQ(num_palette, before);

    int fresh = unused_colour(0x5a5b5c);
    int index = rgb_to_index(fresh);
    EXPECT_EQ(index, before);
    EXPECT_EQ(num_palette, before + 1);
    EXPECT_STREQ(palette[index]->name, "");
    EXPECT_EQ(rgb_to_index(fresh), index);
    EXPECT_EQ(num_palette, before + 1);
}

TEST_F(Palette, FastLookupMatchesTheLinearSearch)
{
    // Duplicates, values that no 24-bit colour converts to, -0.0 (equal to
    // 0.0) and NaN (equal to nothing).
    float b40 = 0x40 * 0.003921569f;
    float b80 = 0x80 * 0.003921569f;
    append_rgb(b40, b80, 0);
    append_rgb(b40, b80, 0);
    append_rgb(0.5f, 0.5f, 0.5f);
    append_rgb(-0.0f, b40, b40);
    append_rgb(NAN, 0, 0);
    append_rgb(b40, b80 + 1e-7f, 0);
    append_rgb(b80, b40, b40);

    const int colours[] = {0x408000, 0x004040, 0x7f7f7f, 0x808080, 0x000000,
                           0x804040, 0xffffff, 0x408001, 0x314159};
    for (int colour : colours) {
        int expected = linear_search(colour);
        if (expected < 0)
            expected = num_palette;  // appended
        EXPECT_EQ(rgb_to_index(colour), expected) << std::hex << colour;
        EXPECT_EQ(linear_search(colour), expected) << std::hex << colour;
    }
}

TEST_F(Palette, LookupFollowsMaterialsChangedInPlace)
{
    const int colour = unused_colour(0x246802);
    float r, g, b;
    long_rgb_to_floats(colour, &r, &g, &b);
    int earlier = append_rgb(0.1f, 0.1f, 0.1f);
    int later = rgb_to_index(colour);
    ASSERT_GT(later, earlier);

    // An announced change moves the earlier entry onto the colour: it wins.
    palette[earlier]->rgb[0] = r;
    palette[earlier]->rgb[1] = g;
    palette[earlier]->rgb[2] = b;
    palette_material_changed(earlier);
    EXPECT_EQ(rgb_to_index(colour), earlier);

    // The entry that answered loses the colour without notice: the stale
    // answer is caught and the next match is found.
    palette[earlier]->rgb[0] = 0.321f;
    EXPECT_EQ(rgb_to_index(colour), later);
    EXPECT_EQ(linear_search(colour), later);

    // The last match changes too: the colour is appended anew.
    palette[later]->rgb[0] = 0.5f;
    palette_material_changed(later);
    int before = num_palette;
    EXPECT_EQ(rgb_to_index(colour), before);
    EXPECT_EQ(num_palette, before + 1);
}

}  // namespace
