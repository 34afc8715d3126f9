// The palette: appending and growth, the default materials, the lookups of a
// colour or a whole material, material_compare, and the palette commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/import_budget.h"
#include "core/material.h"
#include "core/memory.h"
#include "core/palette.h"
#include "core/props.h"
#include "support/model_fixtures.h"

namespace {

// Each test starts from an empty palette and the one the program had is put
// back afterwards; the materials a test added are released.
class PaletteTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_palette = palette;
        saved_num = num_palette;
        saved_max = max_palette;
        palette = nullptr;
        num_palette = 0;
        max_palette = 0;
        // Called with -1 here and again in TearDown, around the swap of the palette globals, so
        // the lookups do not answer from entries of the palette that was swapped out.
        palette_material_changed(-1);
        // Drops the interface calls recorded so far, so each test sees only the hook calls its own
        // steps made.
        headless_clear();
    }

    void TearDown() override
    {
        // Each material is released piece by piece: its property list, its name (which may be
        // null), then the struct; the pointer array goes last, and then the program's own palette
        // is put back.
        for (int i = 0; i < num_palette; i++) {
            material_t *m = palette[i];
            zv_proplist_free(&m->props);
            if (m->name)
                myfree(m->name);
            myfree(m);
        }
        if (palette)
            myfree(palette);
        palette = saved_palette;
        num_palette = saved_num;
        max_palette = saved_max;
        palette_material_changed(-1);
    }

    // The literal lookups.
    static int linear_rgb_search(int colour)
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
    // The reference for find_material: the first entry that material_compare accepts, or -1.
    static int linear_material_search(const material_t *m)
    {
        for (int i = 0; i < num_palette; i++)
            if (material_compare(palette[i], m))
                return i;
        return -1;
    }

    // A default material with only its diffuse channels set; answers the index the append gave it.
    static int append_rgb(float r, float g, float b)
    {
        material_t *m = new_material();
        m->rgb[0] = r;
        m->rgb[1] = g;
        m->rgb[2] = b;
        return zv_palette_append_material(m);
    }

    // Six lower-case hex digits after '#', e.g. 0xa04040 gives "#a04040", the form the palette
    // button call carries.
    static std::string hex(int colour)
    {
        char text[16];
        snprintf(text, sizeof text, "#%06x", colour);
        return text;
    }

    material_t **saved_palette = nullptr;
    int saved_num = 0, saved_max = 0;
};

// The default colours in index order; create_palette is expected to give entry i the colour
// default_colours[i].
const int default_colours[15] = {0x000000, 0xffffff, 0xa04040, 0xff0000, 0xff7700,
                                 0xffff00, 0x00ff00, 0x458674, 0xa0c0e0, 0x0000ff,
                                 0x82004b, 0xee80ee, 0x444444, 0x888888, 0xcccccc};

TEST_F(PaletteTest, CreatePaletteMakesTheFifteenDefaultsAndTheirButtons)
{
    create_palette();
    ASSERT_EQ(num_palette, 15);
    auto buttons = headless_calls_named("add_palette_button");
    ASSERT_EQ(buttons.size(), 15u);
    for (int i = 0; i < 15; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(index_to_rgb(i), default_colours[i]);
        EXPECT_EQ(palette[i]->name, "zorvmat" + std::to_string(i));
        EXPECT_EQ(palette[i]->shi, 10);
        EXPECT_EQ(buttons[i], (hook_call{"add_palette_button", hex(default_colours[i]), std::to_string(i)}));
    }
    // Fifteen defaults fit in the first allocation of twenty slots.
    EXPECT_EQ(max_palette, 20);
}

// One append adds exactly one button, carrying the colour as hex and the new index; a null
// material is refused with -1 and the count stays as it was.
TEST_F(PaletteTest, AppendAnswersTheIndexAndTellsTheInterface)
{
    create_palette();
    headless_clear();
    int index = zv_palette_append_material(new_material_rgb(0x12ab34));
    EXPECT_EQ(index, 15);
    EXPECT_EQ(zv_get_num_palette(), 16);
    EXPECT_EQ(zv_palette_get_material(index), palette[index]);
    EXPECT_EQ(headless_calls(), (std::vector<hook_call>{{"add_palette_button", "#12ab34", "15"}}));
    EXPECT_EQ(zv_palette_append_material(nullptr), -1);
    EXPECT_EQ(num_palette, 16);
}

// The palette starts empty with no array: the first append sets the capacity to 20 and the 21st
// doubles it to 40, while every pointer stays at the index it was given.
TEST_F(PaletteTest, The21stAppendGrowsTheArrayAndKeepsEveryIndex)
{
    std::vector<material_t *> added;
    for (int i = 0; i < 21; i++) {
        added.push_back(new_material_rgb(i));
        EXPECT_EQ(zv_palette_append_material(added.back()), i);
        // Worked through: appends 0 to 19 leave max_palette at 20, append 20 makes it 40.
        EXPECT_EQ(max_palette, i < 20 ? 20 : 40);
    }
    for (int i = 0; i < 21; i++)
        EXPECT_EQ(palette[i], added[i]);
}

// Index 15 equals the size and so is already out of range, like -1 and 1000; each of the five
// entry functions prints the same refusal, appends nothing and makes no interface call.
TEST_F(PaletteTest, OutOfRangeIndicesAreRefused)
{
    create_palette();
    for (int index : {15, -1, 1000}) {
        SCOPED_TRACE(index);
        const std::string refusal =
            "zv_palette_get_material failed: entry " + std::to_string(index) + " is bigger than palette size (15)\n";
        EXPECT_EQ(stdout_of([&] { EXPECT_EQ(zv_palette_get_material(index), nullptr); }), refusal);
        headless_clear();
        EXPECT_EQ(stdout_of([&] { EXPECT_EQ(zv_material_get_name_index(index), nullptr); }), refusal);
        EXPECT_EQ(stdout_of([&] { EXPECT_EQ(new_palette_entry(index), -1); }), refusal);
        EXPECT_EQ(stdout_of([&] { edit_palette_entry(index); }), refusal);
        EXPECT_EQ(stdout_of([&] { set_palette_entry(index, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1); }), refusal);
        EXPECT_EQ(num_palette, 15);
        EXPECT_TRUE(headless_calls().empty());
    }
}

// A colour the palette has is found without an append; an unknown one is appended once, and the
// second lookup finds that entry instead of appending again.
TEST_F(PaletteTest, RgbToIndexFindsOrAppendsOnce)
{
    create_palette();
    EXPECT_EQ(rgb_to_index(0xffffff), 1);
    EXPECT_EQ(num_palette, 15);
    EXPECT_EQ(rgb_to_index(0x123456), 15);
    EXPECT_EQ(num_palette, 16);
    // An entry made by a colour lookup gets an empty name, not the "zorvmat" name the defaults
    // have.
    EXPECT_STREQ(palette[15]->name, "");
    EXPECT_EQ(rgb_to_index(0x123456), 15);
    EXPECT_EQ(num_palette, 16);
}

TEST_F(PaletteTest, FastColourLookupMatchesTheLinearSearch)
{
    // Duplicates, values that no 24-bit colour converts to, -0.0 (equal to
    // 0.0) and NaN (equal to nothing).
    float b40 = 0x40 * 0.003921569f;
    float b80 = 0x80 * 0.003921569f;
    append_rgb(0.5f, 0.5f, 0.5f);
    append_rgb(b40, b80, 0);
    append_rgb(b40, b80, 0);
    append_rgb(-0.0f, b40, b40);
    append_rgb(NAN, 0, 0);
    append_rgb(b40, b80 + 1e-7f, 0);
    append_rgb(b80, b40, b40);

    // Colours that match an entry, a duplicated entry, the -0.0 entry and none at all, so both the
    // found and the appended answers are exercised.
    const int colours[] = {0x408000, 0x004040, 0x7f7f7f, 0x808080, 0x000000,
                           0x804040, 0xffffff, 0x408001, 0x314159};
    for (int colour : colours) {
        // The expected answer is worked out before rgb_to_index runs, because the lookup may
        // append; with no match it is the current count, the index an append takes.
        int expected = linear_rgb_search(colour);
        if (expected < 0)
            expected = num_palette;  // appended
        EXPECT_EQ(rgb_to_index(colour), expected) << std::hex << colour;
        // Run again after the lookup: an appended entry must now be the first linear match, so no
        // earlier entry was passed over.
        EXPECT_EQ(linear_rgb_search(colour), expected) << std::hex << colour;
    }
}

TEST_F(PaletteTest, LookupsFollowMaterialsChangedInPlace)
{
    create_palette();
    const int colour = 0x246802;
    float r, g, b;
    long_rgb_to_floats(colour, &r, &g, &b);
    // earlier is appended before the colour is looked up, so the entry the lookup appends gets the
    // higher index.
    int earlier = append_rgb(0.1f, 0.1f, 0.1f);
    int later = rgb_to_index(colour);
    ASSERT_GT(later, earlier);

    // An announced change moves the earlier entry onto the colour: it wins.
    palette[earlier]->rgb[0] = r;
    palette[earlier]->rgb[1] = g;
    palette[earlier]->rgb[2] = b;
    palette_material_changed(earlier);
    // earlier wins because both entries now hold the colour and the first match is answered;
    // find_material(palette[later]) also answers earlier, since the two default materials compare
    // equal once their colours agree.
    EXPECT_EQ(rgb_to_index(colour), earlier);
    EXPECT_EQ(find_material(palette[later]), earlier);

    // The entry that answered loses the colour without notice: the stale
    // answer is caught and the next match is found, by either lookup.
    palette[earlier]->rgb[0] = 0.321f;
    // No palette_material_changed call here, so the lookup has to notice that the entry it
    // answered before no longer matches.
    EXPECT_EQ(rgb_to_index(colour), later);
    EXPECT_EQ(find_material(palette[later]), later);

    // A material filled in after it was appended, before the next lookup.
    material_t *blank = new_material();
    int filled = zv_palette_append_material(blank);
    // The colour is written into blank after it was appended and without any announcement.
    long_rgb_to_floatv(0x0a0b0c, blank->rgb);
    EXPECT_EQ(rgb_to_index(0x0a0b0c), filled);
    EXPECT_EQ(find_material(blank), filled);
}

// equal is the expected result of material_compare in both argument orders.
struct compare_case {
    const char *what;
    void (*change)(material_t *);
    int equal;
};

// Each change is made to a copy of a material whose diffuse red is 0.5 and green 0.295; the cases
// show that the alphas and the name are not compared, while the other channels, shininess and
// transparency are.
const compare_case compare_cases[] = {
    {"nothing", [](material_t *) {}, 1},
    {"diffuse red by 0.004", [](material_t *m) { m->rgb[0] = 0.504f; }, 1},
    {"diffuse red by 0.011", [](material_t *m) { m->rgb[0] = 0.511f; }, 0},
    // 0.29f is 0.28999999...: in double its hundredths truncate to 28, not 29.
    {"diffuse green 0.29 against 0.295", [](material_t *m) { m->rgb[1] = 0.29f; }, 0},
    {"ambient blue", [](material_t *m) { m->amb[2] = 0.9f; }, 0},
    {"emissive green", [](material_t *m) { m->emis[1] = 0.3f; }, 0},
    {"specular red", [](material_t *m) { m->spec[0] = 0.1f; }, 0},
    {"every alpha", [](material_t *m) { m->rgb[3] = m->amb[3] = m->emis[3] = m->spec[3] = 0.5f; }, 1},
    {"the name", [](material_t *m) { zv_material_set_name(m, "other"); }, 1},
    {"shininess by 0.001", [](material_t *m) { m->shi += 0.001f; }, 0},
    {"transparency", [](material_t *m) { m->trans = 0.25f; }, 0},
    {"a negative zero", [](material_t *m) { m->trans = -0.0f; }, 1},
    // Hundredths truncate toward zero: -0.004 is -0 hundredths, equal to 0.
    {"emissive red -0.0", [](material_t *m) { m->emis[0] = -0.0f; }, 1},
    {"emissive blue -0.004", [](material_t *m) { m->emis[2] = -0.004f; }, 1},
    {"emissive blue -0.011", [](material_t *m) { m->emis[2] = -0.011f; }, 0},
    // NaN equals nothing, itself neither.
    {"shininess NaN", [](material_t *m) { m->shi = NAN; }, 0},
    {"transparency NaN", [](material_t *m) { m->trans = NAN; }, 0},
};

// Both argument orders are checked, so the comparison must give the same answer either way; the
// materials are freed here because they never enter the palette.
TEST_F(PaletteTest, MaterialCompareInHundredthsComputedInDouble)
{
    for (const compare_case &c : compare_cases) {
        material_t *a = new_material();
        a->rgb[0] = 0.5f;
        a->rgb[1] = 0.295f;
        material_t *b = new_material_copy(a);
        c.change(b);
        EXPECT_EQ(material_compare(a, b), c.equal) << c.what;
        EXPECT_EQ(material_compare(b, a), c.equal) << c.what;
        for (material_t *m : {a, b}) {
            myfree(m->name);
            myfree(m);
        }
    }
}

// With 17 cases plus the NaN one there are 18 probes; only the even-numbered ones (0, 2, …, 16)
// are appended, and probe 0 twice, so odd probes match only if an equal entry exists, and the
// appended shininess-NaN probe still matches nothing.
TEST_F(PaletteTest, FastMaterialLookupMatchesTheLinearSearch)
{
    // Every case's material, some twice, and one with a NaN component.
    std::vector<material_t *> probes;
    for (const compare_case &c : compare_cases) {
        material_t *m = new_material();
        m->rgb[0] = 0.5f;
        m->rgb[1] = 0.295f;
        c.change(m);
        probes.push_back(m);
    }
    material_t *nan = new_material();
    nan->spec[1] = NAN;
    probes.push_back(nan);
    for (size_t i = 0; i < probes.size(); i += 2)
        zv_palette_append_material(new_material_copy(probes[i]));
    zv_palette_append_material(new_material_copy(probes[0]));

    for (material_t *m : probes) {
        // expected is computed again for each probe, because an earlier probe in the loop may
        // already have appended a copy that changes the answer.
        EXPECT_EQ(find_material(m), linear_material_search(m));
        int expected = linear_material_search(m);
        int before = num_palette;
        int index = zv_palette_get_new_material_index(m);
        if (expected >= 0) {
            EXPECT_EQ(index, expected);
            EXPECT_EQ(num_palette, before);
        } else {
            EXPECT_EQ(index, before);  // a copy appended, not m itself
            EXPECT_NE(palette[index], m);
            // A probe with a NaN field fails material_compare even against itself, so its appended
            // copy can never compare equal; the second half of the condition allows for that.
            EXPECT_TRUE(material_compare(palette[index], m) || !material_compare(m, m));
        }
    }
    // The NaN probe's copy was appended by the loop, yet it is still not found.
    EXPECT_EQ(find_material(nan), -1);
    for (material_t *m : probes) {
        myfree(m->name);
        myfree(m);
    }
}

// During an import a material is paid for before it is appended, ahead for
// the colours a reader takes first, one by one for the rest; once the
// budget is refused nothing more is appended, and what was offered is freed.
TEST_F(PaletteTest, DuringAnImportEachAppendIsPaidForFirst)
{
    create_palette();
    import_counts one;
    one.materials = 1;
    // The byte cost of a single material; the limit below allows three of them.
    const long long material = import_counts_bytes(one);
    material_t *offer = new_material_rgb(0x0a0b0c);
    material_t *another = new_material_rgb(0x0d0e0f);
    const int blocks = get_total_allocations();
    import_budget_set_limit(3 * material);
    {
        import_budget_scope scope("/models/colours.tri");
        headless_clear();
        // White is material 1: two new colours.
        EXPECT_TRUE(palette_take_new_colours({0xffffff, 0x123456, 0x123456, 0x654321}));
        EXPECT_EQ(import_budget_left(), material);
        EXPECT_EQ(rgb_to_index(0x123456), 15);
        EXPECT_EQ(rgb_to_index(0x654321), 16);
        EXPECT_EQ(import_budget_left(), material) << "paid for ahead";
        // The offer is the third material and spends the last of the budget; like any new material
        // index, a copy is appended and the offer stays with the test.
        EXPECT_EQ(zv_palette_get_new_material_index(offer), 17);
        EXPECT_EQ(import_budget_left(), 0);
        EXPECT_EQ(rgb_to_index(0x123456), 15) << "a colour the palette has costs nothing";

        // With the budget spent, every way of adding an entry is refused: a new colour, a new
        // material, a copied entry, a shared material and another batch of colours.
        EXPECT_EQ(rgb_to_index(0x111111), -1);
        EXPECT_EQ(zv_palette_get_new_material_index(another), -1);
        EXPECT_EQ(new_palette_entry(2), -1);
        EXPECT_EQ(palette_share_material(new_material_rgb(0x222222)), -1);
        EXPECT_FALSE(palette_take_new_colours({0x333333}));
        EXPECT_EQ(num_palette, 18);
        EXPECT_EQ(headless_calls_named("add_palette_button").size(), 3u);
        // Only one refusal message is shown, though five requests were refused.
        EXPECT_EQ(headless_calls_named("message_dialog").size(), 1u);
    }
    import_budget_set_limit(0);
    // Six blocks, a material and a name for each of the three appended; eighteen entries still fit
    // in the twenty slots, so the array does not grow.
    EXPECT_EQ(get_total_allocations() - blocks, 6) << "three materials with their names, nothing left over";
    EXPECT_EQ(rgb_to_index(0x111111), 18) << "outside an import nothing is counted";
    for (material_t *m : {offer, another})
        material_free(m);
}

// A reader hands over its material: an equal entry answers and the offer is
// freed, a new one is appended as it is; nothing is left over either way.
TEST_F(PaletteTest, ShareMaterialAnswersAnEqualEntryOrAppendsTheOffer)
{
    // The palette starts empty here, so red is adopted as entry 0 and the array is allocated.
    const int blocks = get_total_allocations();
    material_t *red = new_material_rgb(0xff0000);
    zv_material_set_name(red, "red");
    EXPECT_EQ(palette_share_material(red), 0);
    EXPECT_EQ(palette[0], red);
    material_t *again = new_material_rgb(0xff0000);
    zv_material_set_name(again, "also red");
    zv_proplist_set_value(&again->props, "note", "string", "kept nowhere");
    // again equals red, so entry 0 answers; again is freed with its name and properties, and only
    // the first material's name stays.
    EXPECT_EQ(palette_share_material(again), 0);
    EXPECT_STREQ(palette[0]->name, "red") << "the first one's name stays";
    material_t *blue = new_material_rgb(0x0000ff);
    EXPECT_EQ(palette_share_material(blue), 1);
    EXPECT_EQ(palette[1], blue);
    EXPECT_EQ(palette_share_material(nullptr), -1);
    EXPECT_EQ(num_palette, 2);
    // Two materials with their names, and the array.
    EXPECT_EQ(get_total_allocations() - blocks, 5);
}

TEST_F(PaletteTest, SetPaletteEntryTakesTheFourteenValues)
{
    create_palette();
    headless_clear();
    // The arguments are the index, then diffuse, ambient, emissive and specular as three channels
    // each, then shininess and transparency.
    set_palette_entry(4, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.15f, 0.25f, 0.35f, 42, 0.5f);
    const material_t *m = palette[4];
    const float expected[4][3] = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, {0.15f, 0.25f, 0.35f}};
    const float *got[4] = {m->rgb, m->amb, m->emis, m->spec};
    for (int c = 0; c < 4; c++) {
        for (int ch = 0; ch < 3; ch++)
            EXPECT_EQ(got[c][ch], expected[c][ch]) << c << " " << ch;
        EXPECT_EQ(got[c][3], 1.0f);  // alphas unchanged
    }
    EXPECT_EQ(m->shi, 42);
    EXPECT_EQ(m->trans, 0.5f);
    EXPECT_EQ(zv_material_has_transparency(4), 1);
    EXPECT_EQ(zv_material_has_transparency(3), 0);
    EXPECT_TRUE(headless_calls().empty());

    // The lookups see the new colours at once.
    EXPECT_EQ(rgb_to_index(0xff7700), 15);
    float r, g, b;
    long_rgb_to_floats(0x123456, &r, &g, &b);
    set_palette_entry(9, r, g, b, 0.2f, 0.2f, 0.2f, 0, 0, 0, 0.5f, 0.5f, 0.5f, 10, 0);
    // Entry 9 was blue and now holds 0x123456, so blue has to be appended as a new entry, at 16.
    EXPECT_EQ(rgb_to_index(0x123456), 9);
    EXPECT_EQ(rgb_to_index(0x0000ff), 16);
}

TEST_F(PaletteTest, NewPaletteEntryAppendsACopy)
{
    create_palette();
    zv_material_set_prop_value(palette[6], "shader", "string", "plastic");
    headless_clear();
    // The copy carries the source's name, and its name and property list are copies of their own
    // rather than shared pointers.
    EXPECT_EQ(new_palette_entry(6), 15);
    material_t *copy = palette[15];
    EXPECT_NE(copy, palette[6]);
    EXPECT_TRUE(material_compare(copy, palette[6]));
    EXPECT_STREQ(copy->name, "zorvmat6");
    EXPECT_NE(copy->name, palette[6]->name);
    EXPECT_NE(copy->props, palette[6]->props);
    EXPECT_STREQ(zv_material_get_prop_value(copy, "shader"), "plastic");
    EXPECT_EQ(headless_calls(), (std::vector<hook_call>{{"add_palette_button", "#00ff00", "15"}}));
}

TEST_F(PaletteTest, EditPaletteEntrySendsTheColourEditorFifteenWords)
{
    create_palette();
    set_palette_entry(2, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.15f, 0.25f, 0.35f, 42, 0.5f);
    headless_clear();
    edit_palette_entry(2);
    // The index comes first, then the fourteen values in set_palette_entry's order, each printed
    // with six decimals, shininess included.
    EXPECT_EQ(headless_calls(),
              (std::vector<hook_call>{{"edit_colour_ui", "2", "0.100000", "0.200000", "0.300000", "0.400000",
                                       "0.500000", "0.600000", "0.700000", "0.800000", "0.900000",
                                       "0.150000", "0.250000", "0.350000", "42.000000", "0.500000"}}));
}

TEST_F(PaletteTest, EntryAccessors)
{
    create_palette();
    char *first = index_to_string(2);
    EXPECT_STREQ(first, "#a04040");
    // index_to_string answers the same buffer on every call, so the earlier result now reads as
    // the later colour.
    EXPECT_EQ(index_to_string(11), first);  // one buffer, overwritten
    EXPECT_STREQ(first, "#ee80ee");
    EXPECT_EQ(zv_material_index_to_rgb(7), 0x458674);
    float r, g, b;
    index_to_3f(8, &r, &g, &b);
    EXPECT_EQ(r, palette[8]->rgb[0]);
    EXPECT_EQ(g, palette[8]->rgb[1]);
    EXPECT_EQ(b, palette[8]->rgb[2]);
    EXPECT_STREQ(zv_material_get_name_index(14), "zorvmat14");
}

TEST_F(PaletteTest, PrintPaletteWritesOneLinePerMaterialWithoutNames)
{
    zv_palette_append_material(new_material_rgb(0xff0000));
    // The expected line shows the defaults a new_material_rgb material carries: ambient 0.2,
    // emissive 0, specular 0.5, shininess 10 and transparency 0, with the empty name printed as
    // "".
    std::string out = stdout_of(print_palette);
    EXPECT_EQ(out, "MATERIAL \"\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 0.5 0.5 0.5  shi 10  trans 0\n");
}

}  // namespace
