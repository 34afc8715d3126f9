// The glyph kinds on outlines made by hand: sides around every contour,
// outward faces whichever way the outline runs, the fill rules, bevel
// offsets, and glyphs that give no geometry.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/surface.h"
#include "text/ft_font.h"
#include "text/ft_vectoriser.h"
#include "text_fixture.h"
#include FT_OUTLINE_H

namespace {

using point = std::pair<long, long>;
const long U = 4096;  // one model unit in outline units

// An outline glyph of on-curve contours with the outline flags.
FT_Glyph hand_glyph(const std::vector<std::vector<point>> &contours, int flags = 0)
{
    FT_Library library = FTLibrary::Instance().GetLibrary();
    FT_Glyph glyph = nullptr;
    EXPECT_EQ(FT_New_Glyph(library, FT_GLYPH_FORMAT_OUTLINE, &glyph), 0);
    FT_Outline &outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    unsigned n = 0;
    for (const auto &c : contours)
        n += c.size();
    EXPECT_EQ(FT_Outline_New(library, n, (FT_Int)contours.size(), &outline), 0);
    int i = 0;
    for (size_t c = 0; c < contours.size(); c++) {
        for (const point &p : contours[c]) {
            outline.points[i] = {p.first, p.second};
            outline.tags[i++] = 1;
        }
        outline.contours[c] = (short)(i - 1);
    }
    outline.flags |= flags;  // FT_Outline_New marked it as owning its arrays
    glyph->advance.x = 2 * U * 16;  // 16.16
    return glyph;
}

// Clockwise seen from +z (TrueType's way for outer contours).
std::vector<point> square(long x, long y, long size)
{
    return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
}

std::vector<point> reversed(std::vector<point> p) { return {p.rbegin(), p.rend()}; }

using GlyphTest = TextTest;

TEST_F(GlyphTest, ExtrudedSidesCloseEveryContourAndFaceOutwardsEitherWay)
{
    struct way {
        const char *name;
        std::vector<std::vector<point>> contours;
        int flags;
    } ways[] = {
        {"clockwise outer, hole the other way", {square(0, 0, 4 * U), reversed(square(U, U, 2 * U))}, 0},
        {"reverse fill", {reversed(square(0, 0, 4 * U)), square(U, U, 2 * U)}, FT_FLAG_REVERSE_FILL},
    };
    for (const way &w : ways) {
        SCOPED_TRACE(w.name);
        FTExtrdGlyph glyph(hand_glyph(w.contours, w.flags), 0.2f, 0.5f);
        object_t *obj = const_cast<object_t *>(glyph.Object());
        int sides = 0;
        for (surface_t *s : list_items<surface_t>(obj->surfaces))
            if (surface_get_shading(s)) {
                EXPECT_EQ(s->numvert, 4);
                sides++;
            }
        EXPECT_EQ(sides, 8) << "each contour of n points gives n side quads";
        edge_census c = census_of(obj);
        EXPECT_TRUE(c.closed);
        EXPECT_FALSE(c.repeated);
        EXPECT_EQ(euler_characteristic(obj), 0) << "a ring";
        EXPECT_NEAR(signed_volume(obj) / 6.0, (16.0 - 4.0) * 0.5, 1e-6);
        EXPECT_EQ(obj->numvert, 16);
        EXPECT_FLOAT_EQ(glyph.BBox().upperZ, -0.5f);
        EXPECT_FLOAT_EQ(glyph.Advance(), 2.0f) << "16.16 units into pixels";
    }
}

TEST_F(GlyphTest, TheOutlineFlagsChooseTheFillRule)
{
    // Two overlapping squares wound the same way: the non-zero rule fills
    // their union, the odd rule leaves the overlap empty.
    const std::vector<std::vector<point>> two = {square(0, 0, 2 * U), square(U, U, 2 * U)};
    for (int flags : {0, (int)FT_FLAG_EVEN_ODD}) {
        FTPolyGlyph glyph(hand_glyph(two, flags), 0.2f);
        double area = 0.0;
        for (surface_t *s : list_items<surface_t>(const_cast<object_t *>(glyph.Object())->surfaces))
            area += signed_area(s) / 2.0;
        EXPECT_NEAR(area, flags ? 8.0 - 2.0 : 8.0 - 1.0, 1e-6) << flags;
    }
}

TEST_F(GlyphTest, BevelsOffsetEachPointAcrossItsContour)
{
    // The left side has a middle point on a straight run: it moves straight
    // out of the run, as the corners move along their bisectors.
    const std::vector<point> with_middle = {{0, 0}, {0, 2 * U}, {0, 4 * U}, {4 * U, 4 * U}, {4 * U, 0}};
    const float size = 0.2f, angle = (float)(M_PI / 6);
    FTBevelGlyph glyph(hand_glyph({with_middle}), 0.2f, 1.0f, size, angle);
    object_t *obj = const_cast<object_t *>(glyph.Object());
    const double inset = size * std::sin(angle), drop = size * std::cos(angle);
    bool middle_found = false, corner_found = false;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
        if (std::fabs(v->z + drop) > 1e-6)
            continue;
        middle_found |= std::fabs(v->x + inset) < 1e-6 && std::fabs(v->y - 2.0) < 1e-6;
        corner_found |= std::fabs(v->x + inset) < 1e-6 && std::fabs(v->y + inset) < 1e-6;
    }
    EXPECT_TRUE(middle_found) << "the middle point moves out of the run by the inset";
    EXPECT_TRUE(corner_found) << "a right-angled corner moves out along its bisector";
    edge_census c = census_of(obj);
    EXPECT_TRUE(c.closed);
    EXPECT_FALSE(c.repeated);
    EXPECT_EQ(euler_characteristic(obj), 2);
    EXPECT_GT(signed_volume(obj), 0.0);
    EXPECT_FLOAT_EQ(obj->crease, 29.0f);
}

TEST_F(GlyphTest, GlyphsWithoutAnOutlineStayEmpty)
{
    const std::vector<std::vector<std::vector<point>>> outlines = {{}, {{{0, 0}, {U, 0}}}};
    for (const auto &contours : outlines) {
        FTExtrdGlyph extruded(hand_glyph(contours), 0.2f, 0.5f);
        FTBevelGlyph bevelled(hand_glyph(contours), 0.2f, 0.5f, 0.1f, 0.5f);
        FTOutlineGlyph outline(hand_glyph(contours), 0.2f);
        FTPolyGlyph poly(nullptr, 0.2f);
        for (const FTGlyph *g : std::vector<const FTGlyph *>{&extruded, &bevelled, &outline, &poly}) {
            EXPECT_EQ(g->Object()->numvert, 0);
            EXPECT_EQ(g->Object()->numsurf, 0);
        }
    }
}

TEST_F(GlyphTest, RenderCopiesTheGlyphToThePen)
{
    FTOutlineGlyph glyph(hand_glyph({square(0, 0, U)}), 0.2f);
    object_t *copy = glyph.Render(FTPoint(64.0 * 3, 64.0 * -1));
    std::vector<double> b = box_of(copy);
    EXPECT_NEAR(b[0], 3.0, 1e-6);
    EXPECT_NEAR(b[1], -1.0, 1e-6);
    EXPECT_NE(copy, glyph.Object());
    object_free(copy);
}

}  // namespace
