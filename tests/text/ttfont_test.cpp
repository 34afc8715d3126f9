// The TrueType text command and the font classes: the four kinds of text as
// model geometry, placing by advance and kerning, sizes, detail, refusals
// and the one undo step.
#include <cmath>
#include <string>
#include <vector>

#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "font_fixtures.h"
#include "text/ft_font.h"
#include "text_fixture.h"

namespace {

using TtfontTest = TextTest;

// Builds the command's words in the order the handler reads them: font path, text, type, size,
// depth, bevel, angle and detail. The defaults give 12 points, a depth of 0.5, a bevel of 20 per
// cent at 45 degrees, and detail 5.
std::vector<std::string> words(const std::string &text, const std::string &type, const std::string &size = "12",
                               const std::string &depth = "0.5", const std::string &bevel = "20",
                               const std::string &angle = "45", const std::string &detail = "5",
                               const char *font = dejavu_sans)
{
    return {"ttfont_create_text", font, text, type, size, depth, bevel, angle, detail};
}

// The text object the last command added, or null.
object_t *made() { return world->kids ? list_items<object_t>(world->kids).back() : nullptr; }

TEST_F(TtfontTest, EachKindBuildsClosedConsistentlyWoundGlyphs)
{
    // Each type is named in full here; later tests pass shorter words such as "s", "e", "B" and
    // "bevel".
    for (const char *type : {"solid", "outline", "extruded", "bevelled"}) {
        SCOPED_TRACE(type);
        std::string out = run(words("Ab", type));
        // The notice is printed once per command, before any glyph is built.
        EXPECT_EQ(out, "ttfont: creating text \"Ab\"\n");
        object_t *text = made();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->type, OBJECT_GROUP);
        EXPECT_STREQ(text->name, "Ab");
        // There is one child per character, named by that character.
        EXPECT_EQ(kid_names(text), (std::vector<std::string>{"A", "b"}));
        EXPECT_TREE_VALID(text);
        for (object_t *glyph : kids(text)) {
            SCOPED_TRACE(glyph->name);
            edge_census c = census_of(glyph);
            EXPECT_FALSE(c.repeated) << "no edge is used twice the same way";
            std::vector<surface_t *> surfaces = list_items<surface_t>(glyph->surfaces);
            ASSERT_FALSE(surfaces.empty());
            // The switch goes by the first letter, so the default branch covers both extruded and
            // bevelled text.
            switch (type[0]) {
            case 's':
                // Flat, two-sided and filled: every triangle faces +z.
                // (The tessellator leaves a few triangles of no area
                // along straight runs; they keep the mesh's edges matched.)
                {
                    double total = 0.0;
                    for (surface_t *s : surfaces) {
                        EXPECT_EQ(s->numvert, 3);
                        EXPECT_GE(signed_area(s), 0.0);
                        EXPECT_TRUE(surface_get_twosided(s));
                        total += signed_area(s);
                    }
                    EXPECT_GT(total, 0.0);
                }
                // Index 2 of the box is the lowest z and index 5 the highest, so solid text lies
                // in the plane z = 0.
                EXPECT_EQ(box_of(glyph)[2], 0.0);
                EXPECT_EQ(box_of(glyph)[5], 0.0);
                break;
            case 'o':
                // One closed line per contour (A and b have two each), no
                // vertex shared between them.
                EXPECT_EQ(surfaces.size(), 2u);
                for (surface_t *s : surfaces)
                    EXPECT_EQ(surface_get_type(s), SURFACE_CLOSED_LINE);
                // The vertex count equals the corners of the two lines added up, which holds only
                // if no vertex is shared.
                EXPECT_EQ(glyph->numvert, surfaces[0]->numvert + surfaces[1]->numvert);
                break;
            default:
                // A closed solid with one hole through it, facing outwards.
                EXPECT_TRUE(c.closed);
                // A closed surface with one hole has Euler characteristic 0, and each of A and b
                // has one counter.
                EXPECT_EQ(euler_characteristic(glyph), 0);
                EXPECT_GT(signed_volume(glyph), 0.0);
                // The depth of 0.5 reaches into -z from the front face at z = 0.
                EXPECT_NEAR(box_of(glyph)[2], -0.5, 1e-6);
                EXPECT_EQ(box_of(glyph)[5], 0.0);
                break;
            }
        }
        EXPECT_EQ(undo_label(), "create 3D/2D text");
        EXPECT_TRUE(text->flags & OBJECT_SELECTED);
    }
    // Each of the four commands left one undo step.
    EXPECT_EQ(undo_count, 4);
}

TEST_F(TtfontTest, BevelSizeAndAngleShapeTheEdgesAndTheCreaseAngle)
{
    // 20 per cent of a depth of 0.5 at 45 degrees: the bevel reaches 0.1 *
    // cos 45 into the depth from the front and from the back.
    run(words("b", "B", "12", "0.5", "20", "45"));
    object_t *glyph = kids(made())[0];
    // 44 is one degree under the 45-degree angle. The loop below expects 0 for 0.5, 29 for -30 and
    // 89 for 90, so the sign of the angle is dropped.
    EXPECT_FLOAT_EQ(glyph->crease, 44.0f);
    std::vector<float> depths;
    for (vertex_t *v : list_items<vertex_t>(glyph->vertices))
        if (std::find(depths.begin(), depths.end(), v->z) == depths.end())
            depths.push_back(v->z);
    std::sort(depths.begin(), depths.end());
    const float drop = (float)(0.1 * std::cos(M_PI / 4));
    // Sorted, the four z levels are the back, the back bevel's edge at -0.5 + 0.0707, the front
    // bevel's edge at -0.0707, and the front.
    EXPECT_EQ(depths, (std::vector<float>{-0.5f, (float)(-0.5 + 0.1 * std::cos(M_PI / 4)), -drop, 0.0f}));

    for (const auto &angle : std::vector<std::pair<const char *, float>>{{"0.5", 0.0f}, {"-30", 29.0f}, {"90", 89.0f}}) {
        run(words("b", "bevel", "12", "0.5", "20", angle.first));
        EXPECT_FLOAT_EQ(kids(made())[0]->crease, angle.second) << angle.first;
    }
}

TEST_F(TtfontTest, CharactersFollowTheAdvanceAndTheKerningOfEachPair)
{
    // FreeType's own figures for the pair, in pixels at 64 pixels per point.
    FTFace face(dejavu_sans);
    // At 12 points and 4608 dots per inch, a point is 64 pixels and an em is 768.
    FT_Glyph a = load_glyph(face, 'A');
    // A glyph's advance is 16.16 fixed point; dividing by 65536 gives pixels.
    const double advance_a = a->advance.x / 65536.0;
    FT_Done_Glyph(a);
    FT_Vector kern;
    FT_Get_Kerning(*face.Face(), face.CharIndex('A'), face.CharIndex('V'), FT_KERNING_UNFITTED, &kern);
    // Unfitted kerning comes in 26.6 pixels, hence kern.x / 64 below.
    ASSERT_LT(kern.x, 0) << "A and V are kerned in this font";

    run(words("V", "s"));
    const double alone = box_of(made())[0];
    run(words("AV", "s"));
    const double placed = box_of(kids(made())[1])[0];
    // V's left edge moves by A's advance plus the pair's negative kerning, turned from pixels into
    // model units by a further division by 64.
    EXPECT_NEAR(placed - alone, (advance_a + kern.x / 64.0) / 64.0, 1e-4);
    // An em is the point size in model units.
    EXPECT_NEAR(box_of(made())[4] - box_of(made())[1], 12.0 * 0.73, 12.0 * 0.05);
}

TEST_F(TtfontTest, TextIsReadAsUtf8)
{
    // é is one character with one glyph (the letter and its accent), and a
    // character beyond the first 65536 is looked up without the cache.
    run(words("\xc3\xa9", "outline"));
    object_t *text = made();
    EXPECT_EQ(kid_names(text), (std::vector<std::string>{"\xc3\xa9"}));
    // There are three closed lines: the two contours of the letter and one for the accent.
    EXPECT_EQ(kids(text)[0]->numsurf, 3);

    // The four-byte sequence is one character, and it makes one child between a and b.
    run(words("a\xf0\x9f\x98\x80" "b", "solid"));
    EXPECT_EQ(kid_names(made()), (std::vector<std::string>{"a", "\xf0\x9f\x98\x80", "b"}));
    // A blank has no contours: an empty child that still advances the pen.
    run(words("a b", "solid"));
    std::vector<object_t *> k = kids(made());
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[1]->numvert, 0);
    // b starts more than a quarter em (3 units) past a's right edge, so the blank's advance was
    // applied.
    EXPECT_GT(box_of(k[2])[0], box_of(k[0])[3] + 12.0 * 0.25);
}

TEST_F(TtfontTest, SizesAreScaledInTheTextPlaneOnly)
{
    auto extent = [](object_t *obj) {
        std::vector<double> b = box_of(obj);
        return std::vector<double>{b[3] - b[0], b[4] - b[1], b[5] - b[2]};
    };
    // Each size is compared with a reference size. "-12" scales like 12, so the sign is dropped,
    // and 10000 points come out 100 times the size of 100.
    struct size_case {
        const char *size, *reference;
        double factor;
    } cases[] = {{"12.5", "12", 12.5 / 12.0}, {"0.5", "1", 0.5}, {"-12", "12", 1.0}, {"150", "100", 1.5}, {"10000", "100", 100.0}};
    for (const size_case &c : cases) {
        SCOPED_TRACE(c.size);
        run(words("H", "e", c.reference));
        std::vector<double> reference = extent(made());
        run(words("H", "e", c.size));
        std::vector<double> scaled = extent(made());
        // x and y scale by the factor within a relative 1e-4, while z keeps the depth.
        EXPECT_NEAR(scaled[0], reference[0] * c.factor, 1e-4 * scaled[0]);
        EXPECT_NEAR(scaled[1], reference[1] * c.factor, 1e-4 * scaled[1]);
        EXPECT_NEAR(scaled[2], 0.5, 1e-6) << "the depth is in model units";
    }
}

TEST_F(TtfontTest, RefusedCommandsSayWhyAndCreateNothing)
{
    // A file that exists but is not a font.
    const std::string not_a_font = std::string(ZORV_SOURCE_DIR) + "/README.md";
    // Empty text is refused before the "creating text" notice. An unknown type, a file that fails
    // to load, and sizes 0 and 20000 are refused after it. "inf" and "nan" are reported as a size
    // of 0.
    struct refusal {
        std::vector<std::string> words;
        std::string printed;
    } cases[] = {
        {words("", "s"), "ttfont: no text supplied\n"},
        {{"ttfont_create_text", dejavu_sans, "", "s", "12", "0", "0", "0", "0"}, "ttfont: no text supplied\n"},
        {words("A", "x"), "ttfont: creating text \"A\"\nttfont: unknown font object type \"x\"\n"},
        {words("A", ""), "ttfont: creating text \"A\"\nttfont: unknown font object type \"\"\n"},
        {words("A", "s", "12", "0", "0", "0", "5", not_a_font.c_str()),
         "ttfont: creating text \"A\"\nttfont: font initialization error\n"},
        {words("A", "s", "12", "0", "0", "0", "5", "/no/such/font.ttf"),
         "ttfont: creating text \"A\"\nttfont: font initialization error\n"},
        {words("A", "s", "0"), "ttfont: creating text \"A\"\nttfont: failed to set font size to 0, try another point size\n"},
        {words("A", "s", "20000"),
         "ttfont: creating text \"A\"\nttfont: failed to set font size to 20000, try another point size\n"},
        {words("A", "s", "inf"), "ttfont: creating text \"A\"\nttfont: failed to set font size to 0, try another point size\n"},
        {words("A", "s", "nan"), "ttfont: creating text \"A\"\nttfont: failed to set font size to 0, try another point size\n"},
    };
    for (const refusal &r : cases) {
        // Words 2 to 4 are the text, type and size.
        SCOPED_TRACE(r.words[2] + " " + r.words[3] + " " + r.words[4]);
        // Clears what the headless hooks recorded, so only this command's status messages are
        // compared.
        headless_clear();
        EXPECT_EQ(run(r.words), r.printed);
        EXPECT_EQ(world->kids, nullptr);
        EXPECT_EQ(undo_count, 0);
        // The user sees the reason on the status line too.
        std::string last = r.printed.substr(r.printed.rfind('\n', r.printed.size() - 2) + 1);
        last = last.substr(last.find("ttfont:"));
        // Drops the trailing newline.
        last.pop_back();
        EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{last});
    }
    // Too few words: the dispatcher refuses before the handler runs.
    run({"ttfont_create_text", dejavu_sans, "A"});
    // The refusal comes before the handler, so no text is made.
    EXPECT_EQ(world->kids, nullptr);
}

TEST_F(TtfontTest, DetailSetsTheCurveStep)
{
    // Answers the vertex count of an "o" drawn as an outline; a finer curve step gives more
    // points.
    auto points = [&](const char *detail) {
        run(words("O", "o", "12", "0", "0", "0", detail));
        return kids(made())[0]->numvert;
    };
    // Detail d sets a curve step of 1 / d: 5 gives 0.2, 10 gives 0.1, and 1 gives 1.
    const int at_5 = points("5"), at_10 = points("10"), at_1 = points("1");
    EXPECT_GT(at_10, at_5);
    EXPECT_GT(at_5, at_1);
    EXPECT_EQ(points("0"), at_5) << "no detail: the step 0.2";
    EXPECT_EQ(points("-3"), at_5);
    EXPECT_EQ(points("0.5"), at_1) << "a step above 1 is 1";
    // The step never goes below 0.001.
    const int at_1000 = points("1000");
    // 1e9 would give a step of 1e-9. It is raised to 0.001, the same as detail 1000, with a notice
    // that prints the detail as 1e+09.
    std::string out = run(words("O", "o", "12", "0", "0", "0", "1e9"));
    EXPECT_NE(out.find("ttfont: detail 1e+09 is finer than the curve step allows, using a step of 0.001\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(kids(made())[0]->numvert, at_1000);
}

TEST_F(TtfontTest, ADepthOfZeroBuildsFlatText)
{
    // Solid text gives the baseline surface count.
    run(words("A", "s"));
    const int flat = kids(made())[0]->numsurf;
    for (const char *type : {"e", "b"}) {
        run(words("A", type, "12", "0"));
        object_t *glyph = kids(made())[0];
        // At depth 0, extruded and bevelled text have the solid text's surface count, all
        // two-sided.
        EXPECT_EQ(glyph->numsurf, flat) << type;
        for (surface_t *s : list_items<surface_t>(glyph->surfaces))
            EXPECT_TRUE(surface_get_twosided(s)) << type;
    }
}

TEST_F(TtfontTest, UndoRemovesTheWholeTextAndRedoBringsItBack)
{
    run(words("Zorv", "extruded"));
    object_t *text = made();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(kids(text).size(), 4u);
    // The whole group with its four glyphs is one undo step.
    EXPECT_EQ(undo_count, 1);
    UNDO();
    EXPECT_EQ(world->kids, nullptr);
    REDO();
    // Redo restores the same object, not a copy.
    EXPECT_EQ(made(), text);
    EXPECT_EQ(kid_names(text), (std::vector<std::string>{"Z", "o", "r", "v"}));
}

TEST(FontClasses, StepSizesFaceSizesAndKerningLookups)
{
    FTGLPolygonFont font(dejavu_sans);
    ASSERT_EQ(font.Error(), 0);
    // Each pair is the step asked for and the step kept: 0 and below give 0, and above 1 gives 1.
    const std::pair<float, float> steps[] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {2.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto &s : steps) {
        font.setBezierStepSize(s.first);
        EXPECT_EQ(font.BezierStepSize(), s.second) << s.first;
    }
    // FaceSize answers whether FreeType accepted the size.
    ASSERT_TRUE(font.FaceSize(12, 4608));
    const float wide = font.Advance("AV");
    ASSERT_TRUE(font.FaceSize(24, 4608));
    // At twice the size the pair is twice as wide.
    EXPECT_NEAR(font.Advance("AV"), 2 * wide, 0.01) << "glyphs are built again at the new size";
    EXPECT_FALSE(font.FaceSize(5000, 4608)) << "beyond what FreeType takes";
    // Beyond 32768 pixels of advance FreeType gives no glyph: no child.
    ASSERT_TRUE(font.FaceSize(1000, 4608));
    font.Render("H");
    object_t *text = font.ZorvExtract();
    // Render built nothing for the H, so the extracted group has no children; the test frees it.
    EXPECT_EQ(text->numkids, 0);
    object_free(text);

    FTFace &face = font.Face();
    unsigned a = face.CharIndex('A');
    // Index 0 on either side of the pair gives no kerning.
    EXPECT_EQ(face.KernAdvance(a, 0).x, 0.0) << "with the end of the text";
    EXPECT_EQ(face.KernAdvance(0, a).x, 0.0);
    EXPECT_LT(face.KernAdvance(a, face.CharIndex('V')).x, 0.0);
    EXPECT_EQ(face.CharIndex(0x10ffff), 0u) << "a character the font lacks: the missing glyph";
    EXPECT_EQ(face.CharIndex(0x10ffff), 0u);
    EXPECT_TRUE(font.CharMap(FT_ENCODING_UNICODE));
    EXPECT_TRUE(font.CharMap(FT_ENCODING_UNICODE)) << "the map already chosen";
    // After CharMap, the same index is found for A.
    EXPECT_EQ(face.CharIndex('A'), a);

    FTFace not_a_font((std::string(ZORV_SOURCE_DIR) + "/README.md").c_str());
    // A failed load leaves Face() null and a nonzero Error().
    EXPECT_EQ(not_a_font.Face(), nullptr);
    EXPECT_NE(not_a_font.Error(), 0);
}

}  // namespace
