// Glyphs as model objects: each glyph of a font size is built once into a
// poly object, flat and filled, as outlines, extruded or extruded with
// bevelled edges, and copied for every occurrence of its character.
#pragma once

#include "core/types.h"
#include "text/ft_face.h"

struct FTBBox {
    float lowerX = 0.0f, lowerY = 0.0f, lowerZ = 0.0f;
    float upperX = 0.0f, upperY = 0.0f, upperZ = 0.0f;
};

// Outline coordinates (26.6 pixels at 64 pixels per point) into model units.
constexpr double FT_MODEL_UNITS = 4096.0;

class FTGlyph {
public:
    // Reads the glyph's control box and advance (a null glyph leaves them
    // zero); the object starts empty. The glyph stays the caller's.
    FTGlyph(FT_Glyph glyph, float step);
    virtual ~FTGlyph();
    FTGlyph(const FTGlyph &) = delete;
    FTGlyph &operator=(const FTGlyph &) = delete;

    // A copy of the glyph's object moved by pen / 64, which the caller owns.
    virtual object_t *Render(const FTPoint &pen);

    float Advance() const { return advance; }  // pixels
    const FTBBox &BBox() const { return bbox; }
    FT_Error Error() const { return err; }
    const object_t *Object() const { return object; }

protected:
    float advance = 0.0f;
    FTBBox bbox;
    FT_Error err = 0;
    object_t *object;
    float bezier_step;
};

// Flat filled polygons at z 0, two-sided. Each built glyph releases the
// FreeType glyph it was given.
class FTPolyGlyph : public FTGlyph {
public:
    FTPolyGlyph(FT_Glyph glyph, float step);
};

// One closed line per contour.
class FTOutlineGlyph : public FTGlyph {
public:
    FTOutlineGlyph(FT_Glyph glyph, float step);
};

// Front at z 0, back at z -depth (model units), smooth sides between.
class FTExtrdGlyph : public FTGlyph {
public:
    FTExtrdGlyph(FT_Glyph glyph, float step, float depth);

private:
    float depth;
};

// As extruded, with the front and back edges cut by a bevel of the size
// (model units) at the angle (radians); the object's crease angle is the
// bevel angle in degrees less one.
class FTBevelGlyph : public FTGlyph {
public:
    FTBevelGlyph(FT_Glyph glyph, float step, float depth, float size, float angle);
};

// The direction a contour point's bevel is inset along: the sum of the unit
// vectors from its neighbours, divided by the determinant of the two, or at
// right angles to a straight run.
FTPoint GetCreaseNormal(const FTPoint &P, const FTPoint &Q, const FTPoint &R);
