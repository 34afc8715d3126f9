// TrueType fonts as geometry: a font opens its file through FreeType, builds
// one glyph object per glyph index on demand at the current size, and renders
// a text into a group with one placed copy of the glyph object per character.
// Four kinds: flat polygons, outlines, extruded and bevelled.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "text/ft_face.h"
#include "text/ft_glyph.h"

// The glyphs of one font size, by glyph index.
class FTGlyphContainer {
public:
    explicit FTGlyphContainer(FTFace *face);
    ~FTGlyphContainer();
    FTGlyphContainer(const FTGlyphContainer &) = delete;
    FTGlyphContainer &operator=(const FTGlyphContainer &) = delete;

    // Stores the glyph in the index's slot (deleting one stored there
    // before); false, storing nothing, for an index beyond the face's glyphs.
    bool Add(FTGlyph *glyph, unsigned glyphIndex);
    FTGlyph *Glyph(unsigned charCode);
    FTBBox BBox(unsigned charCode);
    // The glyph's advance plus the pair's kerning, in pixels.
    float Advance(unsigned charCode, unsigned nextCharCode);
    // The advance as a vector (the pair's kerning with the glyph's advance
    // added to x); *object gets the glyph's copy at the pen, or null when
    // there is no glyph or the kerning lookup failed.
    FTPoint Render(unsigned charCode, unsigned nextCharCode, const FTPoint &pen, object_t **object);
    FT_Error Error() const { return err; }

private:
    FTFace *face;
    std::vector<FTGlyph *> glyphs;
    FT_Error err = 0;
};

class FTFont {
public:
    explicit FTFont(const char *fontFilePath);
    // The buffer must outlive the font.
    FTFont(const unsigned char *buffer, size_t size);
    virtual ~FTFont();
    FTFont(const FTFont &) = delete;
    FTFont &operator=(const FTFont &) = delete;

    bool Attach(const char *fontFilePath);
    bool CharMap(FT_Encoding encoding);
    int CharMapCount() const { return face.CharMapCount(); }
    // Sets the character size (points at res dots per inch); the glyphs are
    // built again at the new size.
    virtual bool FaceSize(unsigned size, unsigned res = 72);
    unsigned FaceSize() const { return charSize.CharSize(); }
    virtual void Depth(float depth) {}
    // 0 or less means the default 0.2 (0 is stored); above 1 becomes 1.
    void setBezierStepSize(float step);
    float BezierStepSize() const { return bezier_step; }

    // Measures (pixels) of a UTF-8 text; they build the glyphs they need.
    float Ascender() const { return charSize.Ascender(); }
    float Descender() const { return charSize.Descender(); }
    float Advance(const char *text);
    void BBox(const char *text, float &llx, float &lly, float &llz, float &urx, float &ury, float &urz);

    // Renders a UTF-8 text into a new group named by it, replacing the group
    // of the last Render; the wide form names its group "ttfont object".
    virtual void Render(const char *text);
    virtual void Render(const wchar_t *text);
    // A copy of the group built by the last Render (null before one).
    object_t *ZorvExtract();
    FT_Error Error() const { return err; }
    FTFace &Face() { return face; }

protected:
    virtual FTGlyph *MakeGlyph(unsigned glyphIndex) = 0;
    // The loaded FreeType glyph of the index, unhinted; null (error set)
    // when it does not load.
    FT_Glyph LoadGlyph(unsigned glyphIndex);

    FTFace face;
    FTSize charSize;
    FT_Error err = 0;
    float bezier_step = 0.2f;

private:
    bool CheckGlyph(unsigned code);
    void RenderCodes(const std::vector<uint32_t> &codes, const char *name);
    void DoRender(unsigned code, unsigned nextCode);

    FTGlyphContainer *glyphList = nullptr;
    FTPoint pen;
    object_t *object = nullptr;
    listitem *kids_tail = nullptr;  // the last cell of object's children
};

class FTGLPolygonFont : public FTFont {
public:
    using FTFont::FTFont;

protected:
    FTGlyph *MakeGlyph(unsigned glyphIndex) override;
};

class FTGLOutlineFont : public FTFont {
public:
    using FTFont::FTFont;

protected:
    FTGlyph *MakeGlyph(unsigned glyphIndex) override;
};

class FTGLExtrdFont : public FTFont {
public:
    using FTFont::FTFont;
    void Depth(float d) override { depth = d; }

protected:
    FTGlyph *MakeGlyph(unsigned glyphIndex) override;

private:
    float depth = 0.0f;
};

class FTGLBevelFont : public FTFont {
public:
    using FTFont::FTFont;
    void Depth(float d) override { depth = d; }
    // size in model units, the angle in degrees.
    void BevelData(float size, float degrees);

protected:
    FTGlyph *MakeGlyph(unsigned glyphIndex) override;

private:
    float depth = 0.0f;
    float bevel_size = 0.0f;
    float bevel_angle = (float)(M_PI / 4.0);  // radians
};
