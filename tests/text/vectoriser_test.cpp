// Glyph outlines into contours and contours into tessellated meshes, checked
// against FreeType's own reading of the same outlines.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "font_fixtures.h"
#include FT_OUTLINE_H
#include "text/ft_vectoriser.h"

namespace {

using contour_points = std::vector<FTPoint>;

// FreeType's decomposition of an outline at a curve step: each segment's
// points at t = 0, step, 2 step, ... (its end point once a line), with
// repeats dropped, and the closing point that repeats the start left out.
struct decomposition {
    // Parameter increment for every curve: 1/step, truncated, gives the number of intervals, so
    // step 1.0 samples t = 0 and 1 only, and step 0.25 samples t = 0, 0.25, 0.5, 0.75, 1.
    double step;
    // One point list per contour, opened by move_to; add writes into the last one, so a move_to
    // has to come before any other callback.
    std::vector<contour_points> contours;
    // Pen position: the first point of the next segment, read by conic_to and cubic_to and set to
    // each segment's end point.
    FTPoint at;

    // Drops a point that compares equal to the previous one, so a curve's t = 0 sample, which is
    // the pen position already added, is not stored twice.
    void add(const FTPoint &p)
    {
        contour_points &c = contours.back();
        if (c.empty() || !(c.back() == p))
            c.push_back(p);
    }
    template <class F>
    void curve(F point_at)
    {
        // The cast truncates. With a step that does not divide 1, such as 0.3, steps is 3 and the
        // last sample is t = 0.9, short of the segment's end.
        const int steps = (int)(1.0 / step);
        // Inclusive bound, so both ends are sampled: t = 0 (dropped by add as a repeat) and, when
        // the step divides 1, t = 1, the end point.
        for (int i = 0; i <= steps; i++)
            add(point_at(i * step));
    }
};

// Outline coordinates are taken as they stand, with no scaling, so expected and actual points are
// compared in the outline's own units.
FTPoint pt(const FT_Vector *v) { return FTPoint((double)v->x, (double)v->y); }
// Linear interpolation: t = 0 gives a, t = 1 gives b, t = 0.5 the midpoint.
FTPoint mix(const FTPoint &a, const FTPoint &b, double t) { return FTPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

// Returning 0 lets FT_Outline_Decompose go on to the next segment, and the same holds for the
// other callbacks.
int move_to(const FT_Vector *to, void *user)
{
    decomposition *d = static_cast<decomposition *>(user);
    d->contours.emplace_back();
    d->at = pt(to);
    d->add(d->at);
    return 0;
}

// A line contributes only its end point, because the points between would lie on the straight
// segment.
int line_to(const FT_Vector *to, void *user)
{
    decomposition *d = static_cast<decomposition *>(user);
    d->at = pt(to);
    d->add(d->at);
    return 0;
}

int conic_to(const FT_Vector *control, const FT_Vector *to, void *user)
{
    decomposition *d = static_cast<decomposition *>(user);
    FTPoint a = d->at, b = pt(control), c = pt(to);
    // Quadratic Bézier by de Casteljau. With a = (0,0), b = (2,2), c = (4,0) and t = 0.5, the
    // inner mixes are (1,1) and (3,1), giving (2,1).
    d->curve([&](double t) { return mix(mix(a, b, t), mix(b, c, t), t); });
    // The pen moves to the end point even when the last sample fell short of it.
    d->at = c;
    return 0;
}

int cubic_to(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
{
    decomposition *d = static_cast<decomposition *>(user);
    FTPoint a = d->at, b = pt(c1), c = pt(c2), e = pt(to);
    // Cubic Bézier by three levels of de Casteljau over the four points a, b, c, e.
    d->curve([&](double t) {
        FTPoint ab = mix(a, b, t), bc = mix(b, c, t), ce = mix(c, e, t);
        return mix(mix(ab, bc, t), mix(bc, ce, t), t);
    });
    d->at = e;
    return 0;
}

std::vector<contour_points> freetype_contours(FT_Glyph glyph, double step)
{
    // The pen starts at the origin; the first callback FreeType makes for a contour is move_to,
    // which replaces it.
    decomposition d{step, {}, {}};
    // Zero shift and delta pass the outline's coordinates to the callbacks unchanged.
    FT_Outline_Funcs funcs = {move_to, line_to, conic_to, cubic_to, 0, 0};
    FT_Outline_Decompose(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, &funcs, &d);
    // FreeType ends each contour back on its start point. Trailing repeats of the start are
    // removed so the ring lists each point once, while a contour of a single point is kept.
    for (contour_points &c : d.contours)
        while (c.size() > 1 && c.back() == c.front())
            c.pop_back();
    return d.contours;
}

struct glyph_case {
    const char *font;
    unsigned code;
};

// Glyphs from a regular and an italic face. The italic colon is the off-curve-only case examined
// in the next test.
const glyph_case glyphs[] = {
    {dejavu_sans, 'O'}, {dejavu_sans, 'A'}, {dejavu_sans, 'b'}, {dejavu_sans, 'g'},  {dejavu_sans, '@'},
    {dejavu_sans, 0xe9}, {dejavu_serif_italic, ':'}, {dejavu_serif_italic, 'S'}, {dejavu_serif_italic, '&'},
};

TEST(Contours, FollowFreeTypesOwnReadingOfTheOutlineAtEveryStep)
{
    for (const glyph_case &g : glyphs) {
        FTFace face(g.font);
        ASSERT_EQ(face.Error(), 0) << g.font;
        FT_Glyph glyph = load_glyph(face, g.code);
        ASSERT_NE(glyph, nullptr);
        // Step 1.0 reduces every curve to its chord. The finer steps follow the curves more
        // closely and give more points.
        for (double step : {1.0, 0.25, 0.1}) {
            SCOPED_TRACE(std::string(g.font) + " code " + std::to_string(g.code) + " step " + std::to_string(step));
            // The vectoriser gets the same glyph and step as the expectation, so both sides sample
            // the same t values.
            FTVectoriser vectoriser(glyph, step);
            std::vector<contour_points> expected = freetype_contours(glyph, step);
            // The count is asserted before the loop indexes both lists by contour, and the sizes
            // below are asserted before the lists are indexed by point.
            ASSERT_EQ(vectoriser.ContourCount(), expected.size());
            for (size_t c = 0; c < expected.size(); c++) {
                const contour_points &got = vectoriser.Contour(c)->Points();
                ASSERT_EQ(got.size(), expected[c].size()) << "contour " << c;
                // FreeType rounds the implied midpoints to whole 26.6 units.
                for (size_t i = 0; i < got.size(); i++) {
                    // The tolerance of one unit covers FreeType's rounding of the implied
                    // midpoints.
                    EXPECT_NEAR(got[i].x, expected[c][i].x, 1.0) << "contour " << c << " point " << i;
                    EXPECT_NEAR(got[i].y, expected[c][i].y, 1.0) << "contour " << c << " point " << i;
                }
                // No two neighbours are equal, around the ring.
                for (size_t i = 0; i < got.size(); i++)
                    EXPECT_FALSE(got[i] == got[(i + 1) % got.size()]) << "contour " << c << " point " << i;
            }
        }
        FT_Done_Glyph(glyph);
    }
}

TEST(Contours, OffCurveOnlyContoursCloseOnTheirImpliedPoints)
{
    // Both dots of the italic colon are drawn with control points only; the
    // second starts and ends off the curve.
    FTFace face(dejavu_serif_italic);
    FT_Glyph glyph = load_glyph(face, ':');
    const FT_Outline &outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    ASSERT_EQ(outline.n_contours, 2);
    bool any_on = false;
    // outline.contours[0] is the index of the first contour's last point. A tag whose low two bits
    // equal 1 marks a point on the curve.
    for (int i = 0; i <= outline.contours[0]; i++)
        any_on |= (outline.tags[i] & 3) == 1;
    // The check stops the test when the font no longer gives the first dot control points only,
    // because the assertions below rest on that.
    ASSERT_FALSE(any_on) << "the font has changed: the first dot has a point on the curve";

    // A step of 0.2 gives five intervals per curve.
    FTVectoriser vectoriser(glyph, 0.2);
    ASSERT_EQ(vectoriser.ContourCount(), 2u);
    for (size_t c = 0; c < 2; c++) {
        const contour_points &points = vectoriser.Contour(c)->Points();
        // More than eight points shows the dot was sampled as curves, not left as its few control
        // points.
        EXPECT_GT(points.size(), 8u);
        // A closed dot: its first point is the midpoint of the last and first
        // outline points, and the points stay within the control box.
        int first = c == 0 ? 0 : outline.contours[0] + 1, last = outline.contours[c];
        // For a contour of control points only, the implied start is the midpoint of its last and
        // first points. The check is made on the first dot, which the guard above proves holds
        // control points only.
        if (c == 0) {
            // The comparison is exact. Points at x 3 and 8 give 5.5, so the vectoriser's implied
            // point has to stay unrounded, unlike FreeType's in the test above.
            EXPECT_DOUBLE_EQ(points[0].x, (outline.points[last].x + outline.points[first].x) / 2.0);
            EXPECT_DOUBLE_EQ(points[0].y, (outline.points[last].y + outline.points[first].y) / 2.0);
        }
        // Starting bounds that the first outline coordinate replaces.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int i = first; i <= last; i++) {
            x0 = std::min(x0, (double)outline.points[i].x), x1 = std::max(x1, (double)outline.points[i].x);
            y0 = std::min(y0, (double)outline.points[i].y), y1 = std::max(y1, (double)outline.points[i].y);
        }
        // A Bézier curve stays within the convex hull of its control points, so every sampled
        // point lies inside their box.
        for (const FTPoint &p : points) {
            EXPECT_TRUE(p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) << p.x << " " << p.y;
        }
    }
    // Tessellates both dots with a positive normal, as in the O test.
    vectoriser.MakeMesh(1.0);
    EXPECT_GT(vectoriser.GetMesh()->TesselationCount(), 0u);
    EXPECT_EQ(vectoriser.GetMesh()->Error(), 0u);
    FT_Done_Glyph(glyph);
}

// Twice the signed area of the triangles of the mesh, seen from +z.
double mesh_area(const FTMesh *mesh, bool *all_positive, bool *all_negative)
{
    // Sum of twice each triangle's signed area, with flags cleared by the first triangle that is
    // not strictly counterclockwise or strictly clockwise.
    double total = 0.0;
    *all_positive = *all_negative = true;
    auto add = [&](const FTPoint &a, const FTPoint &b, const FTPoint &c) {
        // The cross product of b − a and c − a. For a = (0,0), b = (1,0), c = (0,1) it is 1:
        // counterclockwise from +z is positive.
        double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        total += area;
        *all_positive &= area > 0.0;
        *all_negative &= area < 0.0;
    };
    for (size_t t = 0; t < mesh->TesselationCount(); t++) {
        const FTTesselation *tess = mesh->Tesselation(t);
        size_t n = tess->PointCount();
        // Each i is a window of three consecutive points; a primitive of fewer than three points
        // adds nothing.
        for (size_t i = 0; i + 2 < n; i++) {
            switch (tess->PolygonType()) {
            case GL_TRIANGLES:
                // Separate triangles start only at multiples of three, so six points give the
                // windows at i = 0 and 3.
                if (i % 3 == 0)
                    add(tess->Point(i), tess->Point(i + 1), tess->Point(i + 2));
                break;
            case GL_TRIANGLE_STRIP:
                // In a strip every window is a triangle. The odd ones are reversed, so all of them
                // keep the strip's winding: OpenGL draws them as (i+1, i, i+2), the same cycle as
                // (i+2, i+1, i).
                if (i % 2 == 0)
                    add(tess->Point(i), tess->Point(i + 1), tess->Point(i + 2));
                else
                    add(tess->Point(i + 2), tess->Point(i + 1), tess->Point(i));
                break;
            case GL_TRIANGLE_FAN:
                // A fan shares point 0, so five points give (0,1,2), (0,2,3) and (0,3,4).
                add(tess->Point(0), tess->Point(i + 1), tess->Point(i + 2));
                break;
            }
        }
    }
    // Primitives of other types contribute no area.
    return total;
}

double contour_area(const contour_points &p)
{
    // Shoelace sum: twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 +
    // 0 = 2, positive for counterclockwise.
    double a = 0.0;
    for (size_t i = 0; i < p.size(); i++)
        a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return a;
}

TEST(Mesh, TheInnerContourOfOIsAHoleUnderTheNonZeroRule)
{
    FTFace face(dejavu_sans);
    FT_Glyph glyph = load_glyph(face, 'O');
    FTVectoriser vectoriser(glyph, 0.1);
    ASSERT_EQ(vectoriser.ContourCount(), 2u);
    // The default non-zero rule makes the inner ring a hole only when it winds against the outer
    // one, which the assertion below checks.
    EXPECT_FALSE(vectoriser.ContourFlag() & FT_FLAG_EVEN_ODD);
    double outer = contour_area(vectoriser.Contour(0)->Points());
    double inner = contour_area(vectoriser.Contour(1)->Points());
    ASSERT_LT(outer * inner, 0.0) << "the two rings run opposite ways";
    // Both areas are doubled, like mesh_area's result. An outer 10 and an inner −4 leave a ring of
    // 6.
    double ring = std::fabs(std::fabs(outer) - std::fabs(inner));
    // The normal's sign is flipped to check the triangles' winding follows it.
    for (double z : {1.0, -1.0}) {
        vectoriser.MakeMesh(z);
        bool positive, negative;
        double area = mesh_area(vectoriser.GetMesh(), &positive, &negative);
        // Only the ring between the contours is filled, every triangle
        // facing the normal.
        EXPECT_NEAR(std::fabs(area), ring, ring * 1e-9);
        EXPECT_TRUE(z > 0 ? positive : negative);
    }
    FT_Done_Glyph(glyph);
}

TEST(Mesh, ATessellationErrorKeepsTheFinishedPrimitives)
{
    FTMesh mesh;
    // One finished triangle, kept after the error below.
    mesh.Begin(GL_TRIANGLES);
    for (int i = 0; i < 3; i++)
        mesh.AddPoint(FTPoint(i, i * i));
    mesh.End();
    // A fan begun and never ended before the tessellator reports an error.
    mesh.Begin(GL_TRIANGLE_FAN);
    mesh.AddPoint(FTPoint(5, 5));
    mesh.Error(GLU_TESS_MISSING_END_POLYGON);
    EXPECT_EQ(mesh.TesselationCount(), 1u) << "a primitive never ended is not kept";
    // Combine gives the new point at (1, 2, 0), so its y is 2.
    const FTPoint *made = mesh.Combine(1, 2, 0);
    // A hundred further points are combined before made is read again, so the mesh has to keep
    // each combined point at a fixed address as its storage grows.
    for (int i = 0; i < 100; i++)
        mesh.Combine(i, 0, 0);
    EXPECT_DOUBLE_EQ(made->y, 2.0) << "combined points stay where they were made";
}

}  // namespace
