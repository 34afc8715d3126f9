// From a FreeType glyph outline to straight-edged contours, and from the
// contours to the triangles, strips and fans the GLU tessellator makes of
// them. Coordinates stay in the outline's 26.6 units.
#pragma once

#include <GL/gl.h>

#include <deque>
#include <memory>
#include <vector>

#include "text/ft_face.h"

// The outline flag bits the glyphs read.
enum {
    FT_FLAG_EVEN_ODD = 2,      // fill by the odd rule, else non-zero
    FT_FLAG_REVERSE_FILL = 4,  // outer contours run counter-clockwise
};

// The smallest curve step (at most 1,000 points per curve segment).
constexpr double FT_MIN_BEZIER_STEP = 0.001;

// One closed contour with its curves replaced by straight segments. No two
// neighbouring points are equal, the last and the first included.
class FTContour {
public:
    // tags: FreeType's point tags (only the two low bits count: 1 on the
    // curve, 0 second-order and 2 third-order control point). A step of 0 or
    // less means 0.2.
    FTContour(const FT_Vector *points, const char *tags, unsigned n, double step);

    size_t PointCount() const { return pointList.size(); }
    const FTPoint &Point(size_t i) const { return pointList[i]; }
    const std::vector<FTPoint> &Points() const { return pointList; }

private:
    void AddPoint(double x, double y);
    void evaluateQuadraticCurve(const FTPoint &a, const FTPoint &b, const FTPoint &c);
    void evaluateCubicCurve(const FTPoint &a, const FTPoint &b, const FTPoint &c, const FTPoint &d);
    int curveSteps() const;

    std::vector<FTPoint> pointList;
    double step;
};

// One primitive the tessellator made: GL_TRIANGLES, GL_TRIANGLE_STRIP or
// GL_TRIANGLE_FAN, with its points.
class FTTesselation {
public:
    explicit FTTesselation(GLenum type) : meshType(type) { pointList.reserve(256); }
    void AddPoint(const FTPoint &p) { pointList.push_back(p); }
    size_t PointCount() const { return pointList.size(); }
    const FTPoint &Point(size_t i) const { return pointList[i]; }
    GLenum PolygonType() const { return meshType; }

private:
    GLenum meshType;
    std::vector<FTPoint> pointList;
};

// What the tessellator made of the contours, in the order it made it. A
// primitive it began but never ended (after an error) is not kept.
class FTMesh {
public:
    void Begin(GLenum type);
    void AddPoint(const FTPoint &p);
    // A point the tessellator makes where edges cross: the mesh keeps it.
    const FTPoint *Combine(double x, double y, double z);
    void End();
    void Error(GLenum e) { err = e; }

    size_t TesselationCount() const { return tesselationList.size(); }
    const FTTesselation *Tesselation(size_t i) const { return tesselationList[i].get(); }
    GLenum Error() const { return err; }

private:
    std::vector<std::unique_ptr<FTTesselation>> tesselationList;
    std::unique_ptr<FTTesselation> currentTesselation;
    std::deque<FTPoint> tempPointList;  // stable addresses
    GLenum err = 0;
};

class FTVectoriser {
public:
    // The glyph must be an outline glyph.
    FTVectoriser(FT_Glyph glyph, double step);

    size_t ContourCount() const { return contourList.size(); }
    const FTContour *Contour(size_t i) const { return i < contourList.size() ? contourList[i].get() : nullptr; }
    size_t PointCount() const;
    int ContourFlag() const { return contourFlag; }
    // Tessellates the contours with the normal (0, 0, zNormal). On a
    // tessellator error the primitives completed so far stay and one line
    // is printed.
    void MakeMesh(double zNormal);
    const FTMesh *GetMesh() const { return mesh.get(); }

private:
    std::vector<std::unique_ptr<FTContour>> contourList;
    std::unique_ptr<FTMesh> mesh;
    int contourFlag = 0;
};

// True when the glyph is an outline with a contour and more than 2 points:
// only such glyphs get geometry.
bool ft_glyph_has_outline(FT_Glyph glyph);
