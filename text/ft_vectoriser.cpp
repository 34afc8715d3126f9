// Glyph outlines into contours of straight segments, and contours into the
// GLU tessellator's primitives.
#include "text/ft_vectoriser.h"

#include <GL/glu.h>

#include <cstdio>

// ---- contours ----

namespace {

FTPoint midpoint(const FTPoint &a, const FTPoint &b) { return FTPoint((a.x + b.x) * 0.5, (a.y + b.y) * 0.5); }

FTPoint lerp(const FTPoint &a, const FTPoint &b, double t)
{
    return FTPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

enum { TAG_CONIC = 0, TAG_ON = 1, TAG_CUBIC = 2 };

}  // namespace

// Steps of 0 or less become 0.2 and steps under 0.001 become 0.001, so 0.0005 gives 1,000 points
// per curve.
FTContour::FTContour(const FT_Vector *contour, const char *tags, unsigned n, double s)
    : step(s <= 0.0 ? 0.2 : s < FT_MIN_BEZIER_STEP ? FT_MIN_BEZIER_STEP : s)
{
    pointList.reserve(256);
    auto tag = [&](unsigned i) { return tags[i] & 3; };
    auto at = [&](unsigned i) { return FTPoint((double)contour[i].x, (double)contour[i].y); };
    // With fewer than 2 points, the tags are not read and the points are copied as they are.
    if (n < 2) {
        for (unsigned i = 0; i < n; i++)
            AddPoint((double)contour[i].x, (double)contour[i].y);
        return;
    }
    // Where a curve through point 0 starts: the last point, or, when the
    // last and the first are both second-order control points (a contour
    // may have no point on the curve at all), the midpoint between them.
    const FTPoint start = tag(0) == TAG_CONIC && tag(n - 1) == TAG_CONIC ? midpoint(at(n - 1), at(0)) : at(n - 1);
    // A curve ending at the last index closes on the contour's first emitted point, or on start if
    // nothing has been emitted yet.
    auto first = [&]() { return pointList.empty() ? start : pointList.front(); };

    // Every step moves i on, so each loop ends within the contour's length.
    for (unsigned i = 0; i < n; i++) {
        // A tag of 1 or 3 counts as a point on the curve.
        const int t = tag(i);
        if (t != TAG_CONIC && t != TAG_CUBIC) {
            AddPoint(contour[i].x, contour[i].y);
            continue;
        }
        FTPoint control = at(i);
        // The curve starts at the last emitted point, so the segments join.
        FTPoint previous = i == 0 || pointList.empty() ? start : pointList.back();
        FTPoint next = i == n - 1 ? first() : at(i + 1);
        if (t == TAG_CONIC) {
            // Between two second-order control points lies an implied point
            // on the curve, their midpoint.
            while (i < n - 1 && tag(i + 1) == TAG_CONIC) {
                FTPoint middle = midpoint(control, next);
                evaluateQuadraticCurve(previous, control, middle);
                previous = middle;
                i++;
                control = at(i);
                next = i == n - 1 ? first() : at(i + 1);
            }
            evaluateQuadraticCurve(previous, control, next);
            continue;
        }
        // Points i and i+1 are the two control points and i + 2 is the end, which wraps to the
        // first point when it runs past the contour.
        const FTPoint after = i + 2 < n ? at(i + 2) : first();
        evaluateCubicCurve(previous, control, next, after);
        i++;  // the second control point
    }
    // The contour is closed: a last point equal to the first goes.
    while (pointList.size() > 1 && pointList.back() == pointList.front())
        pointList.pop_back();
}

// Dropping a point equal to the last one keeps a curve's first sample, which equals the previous
// end, from being doubled.
void FTContour::AddPoint(double x, double y)
{
    FTPoint p(x, y, 0.0);
    if (pointList.empty() || pointList.back() != p)
        pointList.push_back(p);
}

// The step count is truncated; a step of 0.25 gives 4, and samples at t = 0, 0.25, 0.5, 0.75 and
// 1.
int FTContour::curveSteps() const { return (int)(1.0 / step); }

void FTContour::evaluateQuadraticCurve(const FTPoint &a, const FTPoint &b, const FTPoint &c)
{
    const int steps = curveSteps();
    for (int i = 0; i <= steps; i++) {
        double t = i * step;
        // Interpolating twice gives the point on the quadratic curve.
        FTPoint p = lerp(lerp(a, b, t), lerp(b, c, t), t);
        AddPoint(p.x, p.y);
    }
}

void FTContour::evaluateCubicCurve(const FTPoint &a, const FTPoint &b, const FTPoint &c, const FTPoint &d)
{
    const int steps = curveSteps();
    for (int i = 0; i <= steps; i++) {
        double t = i * step;
        FTPoint ab = lerp(a, b, t), bc = lerp(b, c, t), cd = lerp(c, d, t);
        FTPoint p = lerp(lerp(ab, bc, t), lerp(bc, cd, t), t);
        AddPoint(p.x, p.y);
    }
}

// ---- the mesh ----

void FTMesh::Begin(GLenum type) { currentTesselation.reset(new FTTesselation(type)); }

// Points that arrive before any Begin, or after an End, are dropped.
void FTMesh::AddPoint(const FTPoint &p)
{
    if (currentTesselation)
        currentTesselation->AddPoint(p);
}

const FTPoint *FTMesh::Combine(double x, double y, double z)
{
    // A deque keeps the addresses of earlier points fixed while new ones are added, so every
    // pointer handed back stays valid as long as the mesh.
    tempPointList.emplace_back(x, y, z);
    return &tempPointList.back();
}

void FTMesh::End()
{
    // Moving the primitive leaves currentTesselation null, so points arriving before the next
    // Begin are dropped.
    if (currentTesselation)
        tesselationList.push_back(std::move(currentTesselation));
}

namespace {

void ftglBegin(GLenum type, void *mesh) { static_cast<FTMesh *>(mesh)->Begin(type); }

// data is the FTPoint given to gluTessVertex or one made by Combine; the point is copied into the
// primitive.
void ftglVertex(void *data, void *mesh)
{
    if (data)
        static_cast<FTMesh *>(mesh)->AddPoint(*static_cast<const FTPoint *>(data));
}

// The neighbours' weights are ignored: the new point lies just at the coordinates.
void ftglCombine(GLdouble coords[3], void *[4], GLfloat[4], void **out, void *mesh)
{
    *out = const_cast<FTPoint *>(static_cast<FTMesh *>(mesh)->Combine(coords[0], coords[1], coords[2]));
}

void ftglEnd(void *mesh) { static_cast<FTMesh *>(mesh)->End(); }

void ftglError(GLenum e, void *mesh) { static_cast<FTMesh *>(mesh)->Error(e); }

}  // namespace

// ---- the vectoriser ----

FTVectoriser::FTVectoriser(FT_Glyph glyph, double step)
{
    // A glyph that is not an outline leaves no contours and a flag of 0.
    if (!glyph || glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    const FT_Outline &outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    contourFlag = outline.flags;
    contourList.reserve(outline.n_contours > 0 ? (size_t)outline.n_contours : 0);
    int startIndex = 0;
    for (int i = 0; i < outline.n_contours; i++) {
        // Each contour entry is the index of the contour's last point: entries {3, 9} give points
        // 0 to 3 and 4 to 9.
        int endIndex = outline.contours[i];
        // FreeType has checked the end indices; a contour that would run
        // backwards or past the points is left out all the same.
        if (endIndex < startIndex || endIndex >= outline.n_points)
            break;
        contourList.emplace_back(new FTContour(outline.points + startIndex, outline.tags + startIndex,
                                               (unsigned)(endIndex - startIndex + 1), step));
        startIndex = endIndex + 1;
    }
}

size_t FTVectoriser::PointCount() const
{
    size_t s = 0;
    for (const auto &c : contourList)
        s += c->PointCount();
    return s;
}

void FTVectoriser::MakeMesh(double zNormal)
{
    // A mesh from an earlier call is released here, so a pointer from GetMesh must not be kept
    // across calls.
    mesh.reset(new FTMesh);
    GLUtesselator *tobj = gluNewTess();
    if (!tobj) {
        printf("ttfont: no tessellator for the glyph\n");
        return;
    }
    gluTessCallback(tobj, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(ftglBegin));
    gluTessCallback(tobj, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(ftglVertex));
    gluTessCallback(tobj, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(ftglCombine));
    gluTessCallback(tobj, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(ftglEnd));
    gluTessCallback(tobj, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(ftglError));
    gluTessProperty(tobj, GLU_TESS_WINDING_RULE,
                    contourFlag & FT_FLAG_EVEN_ODD ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    // A tolerance of 0 merges no near vertices.
    gluTessProperty(tobj, GLU_TESS_TOLERANCE, 0);
    // The normal sets the winding of the output primitives: -1 makes the back faces run the other
    // way.
    gluTessNormal(tobj, 0.0, 0.0, zNormal);
    gluTessBeginPolygon(tobj, mesh.get());
    for (const auto &contour : contourList) {
        gluTessBeginContour(tobj);
        for (const FTPoint &p : contour->Points())
            gluTessVertex(tobj, const_cast<GLdouble *>(&p.x), const_cast<FTPoint *>(&p));
        gluTessEndContour(tobj);
    }
    gluTessEndPolygon(tobj);
    gluDeleteTess(tobj);
    if (mesh->Error())
        printf("ttfont: tessellation of a glyph failed (%s); its surfaces are incomplete\n",
               reinterpret_cast<const char *>(gluErrorString(mesh->Error())));
}

bool ft_glyph_has_outline(FT_Glyph glyph)
{
    if (!glyph || glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    const FT_Outline &outline = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    // At least one contour and at least 3 points are needed.
    return outline.n_contours >= 1 && outline.n_points > 2;
}
