// The four glyph kinds: their objects built from the vectorised outline
// through the point converter.
#include "text/ft_glyph.h"

#include <GL/gl.h>

#include <cmath>

#include "core/object.h"
#include "core/vertex.h"
#include "ops/transform.h"
#include "text/ft_vectoriser.h"
#include "text/point_converter.h"

FTGlyph::FTGlyph(FT_Glyph glyph, float step) : object(new_object(OBJECT_POLY)), bezier_step(step)
{
    if (!glyph)
        return;
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_UNSCALED, &box);
    // The control box is divided by 64 on each side, so an xMax of 640 gives upperX 10.
    bbox.lowerX = box.xMin / 64.0f;
    bbox.lowerY = box.yMin / 64.0f;
    bbox.upperX = box.xMax / 64.0f;
    bbox.upperY = box.yMax / 64.0f;
    // The glyph's advance is 16.16 fixed point, so 0x000A0000 gives 10.
    advance = glyph->advance.x / 65536.0f;
}

FTGlyph::~FTGlyph() { object_free(object); }

object_t *FTGlyph::Render(const FTPoint &pen)
{
    // The clone is moved and handed out, so the built object is never changed and can be rendered
    // any number of times; a pen.x of 128 moves the copy by 2.
    object_t *copy = object_clone(object);
    const point3_t by = {(float)(pen.x / 64.0), (float)(pen.y / 64.0), (float)(pen.z / 64.0)};
    translate_object(copy, &by);
    return copy;
}

namespace {

// Every primitive of the mesh at height z.
void add_mesh(ZVPointConverter &converter, const FTMesh *mesh, double z, bool twosided)
{
    // Each primitive keeps the GL type the tessellator chose, and the converter turns it into
    // triangles; a point at x 4096 lands at model x 1.0.
    for (size_t t = 0; t < mesh->TesselationCount(); t++) {
        const FTTesselation *tess = mesh->Tesselation(t);
        converter.initSurface((int)tess->PolygonType(), twosided, false);
        for (size_t i = 0; i < tess->PointCount(); i++) {
            const FTPoint &p = tess->Point(i);
            converter.addVertex(p.x / FT_MODEL_UNITS, p.y / FT_MODEL_UNITS, z, true);
        }
    }
}

}  // namespace

FTPolyGlyph::FTPolyGlyph(FT_Glyph glyph, float step) : FTGlyph(glyph, step)
{
    // Without an outline the object stays empty, but the glyph is still released below.
    if (ft_glyph_has_outline(glyph)) {
        FTVectoriser vectoriser(glyph, step);
        vectoriser.MakeMesh(1.0);
        // Shared vertices let neighbouring triangles use one vertex per position.
        ZVPointConverter converter(object, true);
        add_mesh(converter, vectoriser.GetMesh(), 0.0, true);
        converter.finalizeObject();
    }
    // The vectoriser has gone out of scope by here, and the contours hold their own copies of the
    // points, so releasing the glyph last is safe.
    if (glyph)
        FT_Done_Glyph(glyph);
}

FTOutlineGlyph::FTOutlineGlyph(FT_Glyph glyph, float step) : FTGlyph(glyph, step)
{
    if (ft_glyph_has_outline(glyph)) {
        FTVectoriser vectoriser(glyph, step);
        // With sharing off and add true, every loop point becomes a new vertex of the object.
        ZVPointConverter converter(object, false);
        for (size_t c = 0; c < vectoriser.ContourCount(); c++) {
            const FTContour *contour = vectoriser.Contour(c);
            converter.initSurface(GL_LINE_LOOP, false, false);
            for (const FTPoint &p : contour->Points())
                converter.addVertex(p.x / FT_MODEL_UNITS, p.y / FT_MODEL_UNITS, 0.0, true);
            // A loop is added to the object only here; the next initSurface would free an
            // unfinished one.
            converter.completeSurface();
        }
        converter.finalizeObject();
    }
    if (glyph)
        FT_Done_Glyph(glyph);
}

FTExtrdGlyph::FTExtrdGlyph(FT_Glyph glyph, float step, float depth) : FTGlyph(glyph, step), depth(depth)
{
    bbox.upperZ = -depth;
    if (ft_glyph_has_outline(glyph)) {
        FTVectoriser vectoriser(glyph, step);
        ZVPointConverter converter(object, true);
        // The back is tessellated with normal -z so its primitives face away from the front's.
        vectoriser.MakeMesh(1.0);
        add_mesh(converter, vectoriser.GetMesh(), 0.0, false);
        vectoriser.MakeMesh(-1.0);
        add_mesh(converter, vectoriser.GetMesh(), -depth, false);
        // The sides: a ring of quads around each contour, wound outwards
        // whichever way the outline runs.
        const bool reverse = vectoriser.ContourFlag() & FT_FLAG_REVERSE_FILL;
        // The quad strip emits (p_j, z_first), (p_j, z_second), (p_j+1, z_first), (p_j+1,
        // z_second) and joins them in the order 0, 1, 3, 2; swapping the two heights flips each
        // side quad's winding to follow the outline's direction.
        const double z_first = reverse ? 0.0 : -depth, z_second = reverse ? -depth : 0.0;
        for (size_t c = 0; c < vectoriser.ContourCount(); c++) {
            const std::vector<FTPoint> &points = vectoriser.Contour(c)->Points();
            converter.initSurface(GL_QUAD_STRIP, false, true);
            // Running j up to size repeats point 0, which closes the ring: n points give n quads.
            for (size_t j = 0; j <= points.size(); j++) {
                const FTPoint &p = points[j % points.size()];
                converter.addVertex(p.x / FT_MODEL_UNITS, p.y / FT_MODEL_UNITS, z_first, true);
                converter.addVertex(p.x / FT_MODEL_UNITS, p.y / FT_MODEL_UNITS, z_second, true);
            }
        }
        converter.finalizeObject();
    }
    if (glyph)
        FT_Done_Glyph(glyph);
}

// ---- bevelled glyphs ----

FTPoint GetCreaseNormal(const FTPoint &P, const FTPoint &Q, const FTPoint &R)
{
    // A zero-length vector stays zero instead of dividing by zero.
    auto unit = [](double x, double y) {
        double len = std::sqrt(x * x + y * y);
        return len > 0.0 ? FTPoint(x / len, y / len) : FTPoint(0.0, 0.0);
    };
    FTPoint u = unit(Q.x - P.x, Q.y - P.y);
    FTPoint w = unit(Q.x - R.x, Q.y - R.y);
    // u and w both point into Q; their sum is zero only when Q lies on a straight run between P
    // and R, and then the perpendicular is used: u = (1, 0) gives (0, -1).
    FTPoint s(u.x + w.x, u.y + w.y);
    if (s.x == 0.0 && s.y == 0.0)
        return FTPoint(u.y, -u.x);
    // For P (0,0), Q (1,0), R (1,1): u = (1,0), w = (0,-1), s = (1,-1), det = 1, result (1,-1);
    // for R (1,-1) det is -1 and the result is (-1,-1).
    double det = w.x * u.y - u.x * w.y;
    if (det != 0.0)
        return FTPoint(s.x / det, s.y / det);
    // A zero det with a nonzero sum means u and w are parallel, and the sum is returned unscaled.
    return s;
}

FTBevelGlyph::FTBevelGlyph(FT_Glyph glyph, float step, float depth, float size, float angle)
    : FTGlyph(glyph, step)
{
    bbox.upperZ = -depth;
    // An angle of 0.5 radians gives 28.65 degrees, so a crease of about 27.65; a negative value is
    // passed on as 0.
    double crease = std::fabs(angle * 180.0 / M_PI) - 1.0;
    if (ft_glyph_has_outline(glyph)) {
        FTVectoriser vectoriser(glyph, step);
        ZVPointConverter converter(object, true, crease < 0.0 ? 0.0 : crease);
        vectoriser.MakeMesh(1.0);
        add_mesh(converter, vectoriser.GetMesh(), 0.0, false);
        vectoriser.MakeMesh(-1.0);
        add_mesh(converter, vectoriser.GetMesh(), -depth, false);

        const bool reverse = vectoriser.ContourFlag() & FT_FLAG_REVERSE_FILL;
        // With size 0.1 and angle pi/6, the bevel moves in by 0.05 and down by about 0.0866.
        const double inset = size * std::sin(angle), drop = size * std::cos(angle);
        for (size_t c = 0; c < vectoriser.ContourCount(); c++) {
            const std::vector<FTPoint> &points = vectoriser.Contour(c)->Points();
            const size_t n = points.size();
            // Skipping an empty contour also keeps the modulo below from dividing by zero.
            if (n == 0)
                continue;
            converter.initSurface(GL_QUADS, false, true);
            // Per point, in order: the front edge at z 0, the front bevel at -drop, the back bevel
            // at -depth+drop and the back edge at -depth.
            vertex_t *prev[4] = {nullptr, nullptr, nullptr, nullptr};
            vertex_t *cur[4] = {nullptr, nullptr, nullptr, nullptr};
            // j = n makes new vertices for point 0 again; the converter's position table frees
            // them and substitutes the stored ones, which closes the ring.
            for (size_t j = 0; j <= n; j++) {
                const FTPoint &Q = points[j % n], &P = points[(j + n - 1) % n], &R = points[(j + 1) % n];
                FTPoint N = GetCreaseNormal(P, Q, R);
                const double qx = Q.x / FT_MODEL_UNITS, qy = Q.y / FT_MODEL_UNITS;
                for (int k = 0; k < 4; k++)
                    prev[k] = cur[k];
                const double x1 = qx - inset * N.x, y1 = qy - inset * N.y;
                cur[0] = new_vertex_set((float)qx, (float)qy, 0.0f);
                cur[1] = new_vertex_set((float)x1, (float)y1, (float)-drop);
                cur[2] = new_vertex_set((float)x1, (float)y1, (float)(-depth + drop));
                cur[3] = new_vertex_set((float)qx, (float)qy, (float)-depth);
                // The first point only fills cur, as there is no previous point to make quads
                // with.
                if (j == 0)
                    continue;
                // The segments from each point's front edge to its front bevel are tested for a
                // crossing; only whether they cross is used, so the new vertex is freed at once.
                ZVFTLine before(prev[0], prev[1]), now(cur[0], cur[1]);
                before.calculateBox();
                now.calculateBox();
                vertex_t *crossing = before.intersect(now);
                const bool crossed = crossing != nullptr;
                if (crossing)
                    vertex_free(crossing);
                // k 0, 1 and 2 make the front bevel, the side wall and the back bevel quads; only
                // the bevels have their middle corners swapped after a crossing.
                for (int k = 0; k < 3; k++) {
                    const bool swap = crossed && k != 1;
                    vertex_t *&second = swap ? (reverse ? cur[k + 1] : prev[k + 1]) : (reverse ? prev[k + 1] : cur[k + 1]);
                    vertex_t *&third = swap ? (reverse ? prev[k + 1] : cur[k + 1]) : (reverse ? cur[k + 1] : prev[k + 1]);
                    // Unswapped and unreversed, the quad is cur[k], cur[k+1], prev[k+1], prev[k];
                    // addVertex can replace these pointers with the shared vertex, and one already
                    // stored passes through unchanged.
                    converter.addVertex(reverse ? prev[k] : cur[k], false);
                    converter.addVertex(second, false);
                    converter.addVertex(third, false);
                    converter.addVertex(reverse ? cur[k] : prev[k], false);
                }
            }
        }
        converter.finalizeObject();
    }
    if (glyph)
        FT_Done_Glyph(glyph);
}
