// Text from a native-format font file: placing glyphs along lines, blanks,
// missing characters, the undo step, reloading when the setting changes and
// finding a relative font in the home folder.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/home.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/utf8.h"
#include "formats/native/native.h"
#include "formats/native/font_file.h"
#include "text_fixture.h"

namespace {

struct glyph_shape {
    const char *name;
    float width, height;
};

// A poly object named by its character: a width by height rectangle centred
// on (x, y).
object_t *make_glyph(object_t *parent, const glyph_shape &g, float x = 5.0f, float y = 5.0f)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, g.name);
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {-1, -1, 1, 1};
    surface_t *s = new_surface();
    for (int i = 0; i < 4; i++) {
        point3_t p = {x + dx[i] * g.width / 2, y + dy[i] * g.height / 2, 0.0f};
        surface_add_vertex(s, object_add_new_vertex(obj, &p), 0.0f, 0.0f);
    }
    object_add_surface(obj, s);
    obj->loc = {x, y, 0.0f};
    object_add_child(parent, obj);
    return obj;
}

class FontFileTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        font_file_release();
        headless_set_echo(false);
        palette_at_start = palette_blocks();
        saved_home = ZORV_HOME;
        char tmpl[] = "/tmp/zorv-font-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        set_current_file("");
    }
    void TearDown() override
    {
        font_file_release();
        ZORV_HOME = saved_home;
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << dir;
        set_current_file("");
        headless_set_echo(true);
        // Materials of a loaded font stay in the palette, as an import's do.
        allocations_at_start += palette_blocks() - palette_at_start;
        TextTest::TearDown();
    }

    // Writes a font of the glyphs under the name and answers its path.
    std::string write_font(const std::string &name, const std::vector<glyph_shape> &glyphs)
    {
        object_t *root = new_world();
        for (const glyph_shape &g : glyphs)
            make_glyph(root, g);
        std::string path = dir + "/" + name;
        std::string printed = stdout_of([&] { EXPECT_EQ(write_zv_object(path.c_str(), root), 1); });
        EXPECT_EQ(printed, "written file " + path + " OK\n");
        object_free(root);
        return path;
    }

    // Points the fontpath setting at a name (the fixture puts the setting
    // back afterwards).
    void use_font(const std::string &name)
    {
        setting = name;
        prefs.fontpath = &setting[0];
    }

    // The centres of the text's glyph copies.
    static std::vector<std::pair<float, float>> centres(object_t *text)
    {
        std::vector<std::pair<float, float>> out;
        for (object_t *k : kids(text))
            out.push_back({k->loc.x, k->loc.y});
        return out;
    }

    static int palette_blocks() { return 2 * num_palette + (palette ? 1 : 0); }

    std::string dir, setting;
    int palette_at_start = 0;
    char *saved_home = nullptr;  // the fixture puts the home folder back
};

const std::vector<glyph_shape> font_a = {{"A", 1.0f, 1.0f}, {"B", 0.5f, 2.0f}, {"\xc3\xa9", 0.25f, 0.5f}};

TEST_F(FontFileTest, GlyphsGoSideBySideOnLinesWithBlanksAndMissingCharacters)
{
    use_font(write_font("font.zv", font_a));
    prefs.font_char_offset = 0.05;
    std::string out = stdout_of([&] { EXPECT_NE(add_text("AB A\nxa\xc3\xa9" "A"), nullptr); });
    EXPECT_EQ(out, "Loading font file '" + setting + "'\nno font char for x\nno font char for a\n");
    object_t *text = world_objects().at(0);
    EXPECT_EQ(text->type, OBJECT_POLY);
    EXPECT_STREQ(text->name, "AB A\nxa\xc3\xa9" "A");
    EXPECT_EQ(kid_names(text), (std::vector<std::string>{"A", "B", "A", "\xc3\xa9", "A"}));
    // Each glyph's centre is the cursor, which moves by the glyph's width and
    // the offset; a blank moves it by 0.5; a new line goes down by the
    // tallest glyph so far (B, 2).
    const float after_b = 1.05f + 0.5f + 0.05f;
    const std::vector<std::pair<float, float>> expected = {
        {0.0f, 0.0f}, {1.05f, 0.0f}, {after_b + 0.5f, 0.0f}, {0.0f, -2.0f}, {0.25f + 0.05f, -2.0f}};
    std::vector<std::pair<float, float>> got = centres(text);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-5) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-5) << i;
    }
    EXPECT_EQ(box_of(kids(text)[1])[4] - box_of(kids(text)[1])[1], 2.0) << "glyphs keep their size";
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(undo_label(), "add text");
    EXPECT_TREE_VALID(world);
}

TEST_F(FontFileTest, TheCommandsAddOneUndoStepThatTakesTheWholeTextAway)
{
    use_font(write_font("font.zv", font_a));
    for (const char *command : {"add_text", "create_text"}) {
        SCOPED_TRACE(command);
        run({command, "AB"});
        ASSERT_EQ(world_objects().size(), 1u);
        EXPECT_EQ(kids(world_objects()[0]).size(), 2u);
        EXPECT_EQ(undo_count, 1);
        UNDO();
        EXPECT_EQ(world->kids, nullptr);
        REDO();
        EXPECT_EQ(world_objects().size(), 1u);
        UNDO();
        clear_all_redos();
    }
}

TEST_F(FontFileTest, NothingIsCreatedWithoutAFontOrWithoutAGlyph)
{
    use_font(dir + "/missing.zv");
    std::string out = stdout_of([&] { EXPECT_EQ(add_text("A"), nullptr); });
    EXPECT_EQ(out, "Loading font file '" + setting + "'\nno font loaded\ncreate_text: no font loaded\n");
    EXPECT_EQ(texts_of("message_dialog").size(), 1u) << "the reader says why";
    // The next call tries again.
    out = stdout_of([&] { EXPECT_EQ(create_text("A"), nullptr); });
    EXPECT_EQ(out.rfind("Loading font file", 0), 0u);

    use_font(write_font("font.zv", font_a));
    // Case matters; blanks and line breaks alone make nothing.
    for (const char *text : {"a", " \n ", ""}) {
        out = stdout_of([&] { EXPECT_EQ(add_text(text), nullptr); });
        EXPECT_NE(out.find("no chars created\n"), std::string::npos) << text;
    }
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(undo_count, 0);
}

TEST_F(FontFileTest, ChangingTheSettingLoadsTheOtherFontBeforeTheNextText)
{
    std::string narrow = write_font("narrow.zv", {{"A", 1.0f, 1.0f}});
    std::string wide = write_font("wide.zv", {{"A", 3.0f, 1.0f}});
    use_font(narrow);
    stdout_of([&] { add_text("A"); });
    std::string out = stdout_of([&] { add_text("A"); });
    EXPECT_EQ(out, "") << "the font stays loaded";
    use_font(wide);
    out = stdout_of([&] { add_text("A"); });
    EXPECT_EQ(out, "Loading font file '" + wide + "'\n");
    std::vector<object_t *> texts = world_objects();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(box_of(texts[1])[3] - box_of(texts[1])[0], 1.0, 1e-6);
    EXPECT_NEAR(box_of(texts[2])[3] - box_of(texts[2])[0], 3.0, 1e-6);
}

TEST_F(FontFileTest, ARelativeFontIsFoundInTheHomeFolderAndTheModelKeepsItsFileName)
{
    write_font("fontwire.zv", font_a);
    std::string home = dir;
    ZORV_HOME = &home[0];
    EXPECT_EQ(font_file_path("./fontwire.zv"), dir + "/fontwire.zv");
    EXPECT_EQ(font_file_path("fonts/x.zv"), dir + "/fonts/x.zv");
    EXPECT_EQ(font_file_path("/abs/x.zv"), "/abs/x.zv");
    set_current_file("/models/ship.zv");
    use_font("./fontwire.zv");
    stdout_of([&] { EXPECT_NE(add_text("A"), nullptr); });
    EXPECT_STREQ(current_file_fullname(), "/models/ship.zv");
}

TEST_F(FontFileTest, TheFirstGlyphOfANameDepthFirstIsTheOneUsed)
{
    // A nested A (width 1) comes before a top-level A (width 3) depth first.
    object_t *root = new_world();
    object_t *group = new_object(OBJECT_GROUP);
    object_set_name(group, "letters");
    object_add_child(root, group);
    make_glyph(group, {"A", 1.0f, 1.0f});
    make_glyph(root, {"A", 3.0f, 1.0f});
    object_t *literal = find_named_object("A", root);
    ASSERT_EQ(literal->parent, group);
    std::string path = dir + "/nested.zv";
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(write_zv_object(path.c_str(), root), 1); }), "written file " + path + " OK\n");
    object_free(root);
    use_font(path);
    object_t *text = nullptr;
    stdout_of([&] { text = create_text("A"); });
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(box_of(text)[3] - box_of(text)[0], 1.0, 1e-6);
    object_free(text);
}

}  // namespace
