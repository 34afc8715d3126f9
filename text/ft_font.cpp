// The font classes and the glyph container.
#include "text/ft_font.h"

#include <algorithm>
#include <cwchar>

#include "core/hierarchy.h"
#include "core/object.h"
#include "core/utf8.h"

// ---- the glyph container ----

FTGlyphContainer::FTGlyphContainer(FTFace *face) : face(face), glyphs(face->GlyphCount(), nullptr) {}

// Unfilled slots are null, which delete ignores.
FTGlyphContainer::~FTGlyphContainer()
{
    for (FTGlyph *g : glyphs)
        delete g;
}

bool FTGlyphContainer::Add(FTGlyph *glyph, unsigned glyphIndex)
{
    if (glyphIndex >= glyphs.size())
        return false;
    // Storing the same pointer again must not free it.
    if (glyphs[glyphIndex] != glyph)
        delete glyphs[glyphIndex];
    glyphs[glyphIndex] = glyph;
    return true;
}

FTGlyph *FTGlyphContainer::Glyph(unsigned charCode)
{
    unsigned index = face->CharIndex(charCode);
    // Slots are by glyph index, so the character is first mapped through the face. An unmapped
    // character reads slot 0.
    return index < glyphs.size() ? glyphs[index] : nullptr;
}

FTBBox FTGlyphContainer::BBox(unsigned charCode)
{
    FTGlyph *g = Glyph(charCode);
    return g ? g->BBox() : FTBBox();
}

float FTGlyphContainer::Advance(unsigned charCode, unsigned nextCharCode)
{
    // Kerning needs both glyph indices. A character with no stored glyph still yields the kerning
    // alone.
    float width = (float)face->KernAdvance(face->CharIndex(charCode), face->CharIndex(nextCharCode)).x;
    FTGlyph *g = Glyph(charCode);
    return g ? width + g->Advance() : width;
}

FTPoint FTGlyphContainer::Render(unsigned charCode, unsigned nextCharCode, const FTPoint &pen, object_t **object)
{
    FTPoint kern = face->KernAdvance(face->CharIndex(charCode), face->CharIndex(nextCharCode));
    // The kerning lookup's error is kept so that a failed lookup leaves the object null, while the
    // pen still moves by the advance.
    err = face->Error();
    *object = nullptr;
    FTGlyph *g = Glyph(charCode);
    if (!g)
        return kern;
    if (!err)
        *object = g->Render(pen);
    kern.x += g->Advance();
    return kern;
}

// ---- the font ----

FTFont::FTFont(const char *fontFilePath) : face(fontFilePath) { err = face.Error(); }

// No glyph container exists until FaceSize succeeds, so until then measuring and rendering produce
// nothing.
FTFont::FTFont(const unsigned char *buffer, size_t size) : face(buffer, size) { err = face.Error(); }

FTFont::~FTFont()
{
    delete glyphList;
    if (object)
        object_free(object);
}

bool FTFont::Attach(const char *fontFilePath)
{
    bool ok = face.Attach(fontFilePath);
    err = face.Error();
    return ok;
}

bool FTFont::CharMap(FT_Encoding encoding)
{
    bool ok = face.CharMap(encoding);
    err = face.Error();
    return ok;
}

bool FTFont::FaceSize(unsigned size, unsigned res)
{
    charSize = face.Size(size, res);
    err = face.Error();
    if (err)
        return false;
    // Glyphs are built at one size, so the old container and its glyphs are dropped. A failed size
    // change keeps the old ones.
    delete glyphList;
    glyphList = new FTGlyphContainer(&face);
    return true;
}

void FTFont::setBezierStepSize(float step)
{
    // Clamped into 0..1, so 1.5 becomes 1 and -0.3 becomes 0.
    if (step <= 0.0f)
        bezier_step = 0.0f;
    else if (step > 1.0f)
        bezier_step = 1.0f;
    else
        bezier_step = step;
}

FT_Glyph FTFont::LoadGlyph(unsigned glyphIndex)
{
    // Unhinted, so the outline is not grid-fitted to the pixel size.
    FT_Glyph glyph = face.Glyph(glyphIndex, FT_LOAD_NO_HINTING);
    if (!glyph)
        err = face.Error();
    return glyph;
}

bool FTFont::CheckGlyph(unsigned code)
{
    if (!glyphList)
        return false;
    // A glyph already stored is reused. A failed build is not stored, so it is tried again on the
    // next call.
    if (glyphList->Glyph(code))
        return true;
    unsigned index = face.CharIndex(code);
    FTGlyph *glyph = MakeGlyph(index);
    if (!glyph)
        return false;
    // The slot rejects indices past the face's glyph count. The glyph is then deleted, since
    // nothing else owns it.
    if (!glyphList->Add(glyph, index)) {
        delete glyph;
        return false;
    }
    return true;
}

float FTFont::Advance(const char *text)
{
    std::vector<uint32_t> codes = utf8_decode(text);
    float width = 0.0f;
    for (size_t i = 0; i < codes.size(); i++) {
        CheckGlyph(codes[i]);
        // Each character is paired with the next for kerning, and the last one is paired with code
        // 0.
        if (glyphList)
            width += glyphList->Advance(codes[i], i + 1 < codes.size() ? codes[i + 1] : 0);
    }
    return width;
}

void FTFont::BBox(const char *text, float &llx, float &lly, float &llz, float &urx, float &ury, float &urz)
{
    llx = lly = llz = urx = ury = urz = 0.0f;
    std::vector<uint32_t> codes = utf8_decode(text);
    float advance = 0.0f;
    bool first = true;
    for (size_t i = 0; i < codes.size() && glyphList; i++) {
        // Characters whose glyph cannot be built are skipped and add no advance.
        if (!CheckGlyph(codes[i]))
            continue;
        FTBBox b = glyphList->BBox(codes[i]);
        // The first placed glyph sets the box as is. Later ones are shifted in x only, by the
        // advance so far, so two glyphs spanning 0..10 with an advance of 12 give x 0..22.
        if (first) {
            llx = b.lowerX, lly = b.lowerY, llz = b.lowerZ, urx = b.upperX, ury = b.upperY, urz = b.upperZ;
            first = false;
        } else {
            llx = std::min(llx, b.lowerX + advance);
            lly = std::min(lly, b.lowerY);
            llz = std::min(llz, b.lowerZ);
            urx = std::max(urx, b.upperX + advance);
            ury = std::max(ury, b.upperY);
            urz = std::max(urz, b.upperZ);
        }
        advance += glyphList->Advance(codes[i], i + 1 < codes.size() ? codes[i + 1] : 0);
    }
}

void FTFont::Render(const char *text) { RenderCodes(utf8_decode(text), text ? text : ""); }

void FTFont::Render(const wchar_t *text)
{
    std::vector<uint32_t> codes;
    for (; text && *text; text++)
        codes.push_back((uint32_t)*text);
    RenderCodes(codes, "ttfont object");
}

void FTFont::RenderCodes(const std::vector<uint32_t> &codes, const char *name)
{
    // Each render frees the last group and starts a fresh one at the origin with an empty child
    // list.
    if (object)
        object_free(object);
    object = new_object(OBJECT_GROUP);
    object_set_name(object, name);
    kids_tail = nullptr;
    pen.x = pen.y = 0.0;
    for (size_t i = 0; i < codes.size(); i++)
        DoRender(codes[i], i + 1 < codes.size() ? codes[i + 1] : 0);
}

void FTFont::DoRender(unsigned code, unsigned nextCode)
{
    if (!glyphList)
        return;
    // The result is not checked. Without a glyph, Render still returns the kerning, so the pen
    // moves.
    CheckGlyph(code);
    object_t *glyph = nullptr;
    FTPoint advance = glyphList->Render(code, nextCode, pen, &glyph);
    if (glyph) {
        // Each glyph object is named by its character in UTF-8.
        object_set_name(glyph, utf8_encode(code).c_str());
        // The tail pointer is kept between calls so each child is appended after the previous one.
        object_add_child_tail(object, glyph, &kids_tail);
    }
    pen.x += advance.x;
    pen.y += advance.y;
}

// The caller gets its own copy, while the font keeps its group and frees it later.
object_t *FTFont::ZorvExtract() { return object ? object_clone(object) : nullptr; }

// ---- the four kinds ----

FTGlyph *FTGLPolygonFont::MakeGlyph(unsigned glyphIndex)
{
    FT_Glyph glyph = LoadGlyph(glyphIndex);
    return glyph ? new FTPolyGlyph(glyph, bezier_step) : nullptr;
}

FTGlyph *FTGLOutlineFont::MakeGlyph(unsigned glyphIndex)
{
    FT_Glyph glyph = LoadGlyph(glyphIndex);
    return glyph ? new FTOutlineGlyph(glyph, bezier_step) : nullptr;
}

FTGlyph *FTGLExtrdFont::MakeGlyph(unsigned glyphIndex)
{
    FT_Glyph glyph = LoadGlyph(glyphIndex);
    // The extruded and bevelled kinds also take the depth set by Depth, which starts at 0.
    return glyph ? new FTExtrdGlyph(glyph, bezier_step, depth) : nullptr;
}

void FTGLBevelFont::BevelData(float size, float degrees)
{
    bevel_size = size;
    // Stored in radians, so 45 degrees gives about 0.785.
    bevel_angle = (float)(degrees * M_PI / 180.0);
}

FTGlyph *FTGLBevelFont::MakeGlyph(unsigned glyphIndex)
{
    FT_Glyph glyph = LoadGlyph(glyphIndex);
    return glyph ? new FTBevelGlyph(glyph, bezier_step, depth, bevel_size, bevel_angle) : nullptr;
}
