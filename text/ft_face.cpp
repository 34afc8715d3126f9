// The FreeType library, face, size and character-map wrappers.
#include "text/ft_face.h"

#include <cstdlib>

// ---- the library ----

const FTLibrary &FTLibrary::Instance()
{
    // Built on the first call and kept until exit. In this file the constructor is the only caller
    // of Initialise, so a failed initialisation stays failed with its error held.
    static FTLibrary instance;
    return instance;
}

FTLibrary::FTLibrary() { Initialise(); }

bool FTLibrary::Initialise()
{
    if (library)
        return true;
    // On failure the handle is cleared, so GetLibrary returns null and each FTFace then takes this
    // error as its own.
    err = FT_Init_FreeType(&library);
    if (err) {
        library = nullptr;
        return false;
    }
    // Registered only after a successful init, so Release runs once at exit and only when there is
    // a library to free.
    atexit(Release);
    return true;
}

void FTLibrary::Release()
{
    // Instance hands out a const reference, so the cast is needed to clear the handle here.
    FTLibrary &self = const_cast<FTLibrary &>(Instance());
    if (self.library)
        FT_Done_FreeType(self.library);
    self.library = nullptr;
}

// ---- the glyph-index cache ----

namespace {
const unsigned BLOCKS = 256, BLOCK_SIZE = 256;
}

void FTCharToGlyphIndexMap::clear() { blocks.reset(); }

int FTCharToGlyphIndexMap::find(unsigned code) const
{
    // A code maps to block code / 256 and slot code % 256, so code 300 is block 1, slot 44. Codes
    // of 65536 and over, a missing block array or a missing block all read as not cached.
    if (code >= BLOCKS * BLOCK_SIZE || !blocks || !blocks[code / BLOCK_SIZE])
        return NOT_FOUND;
    return blocks[code / BLOCK_SIZE][code % BLOCK_SIZE];
}

void FTCharToGlyphIndexMap::insert(unsigned code, int index)
{
    if (code >= BLOCKS * BLOCK_SIZE)
        return;
    if (!blocks)
        blocks.reset(new std::unique_ptr<int[]>[BLOCKS]);
    std::unique_ptr<int[]> &block = blocks[code / BLOCK_SIZE];
    if (!block) {
        block.reset(new int[BLOCK_SIZE]);
        for (unsigned i = 0; i < BLOCK_SIZE; i++)
            block[i] = NOT_FOUND;
    }
    block[code % BLOCK_SIZE] = index;
}

// ---- the character map ----

FTCharmap::FTCharmap(FT_Face face) : ftFace(face)
{
    // A face may load with no map selected. Taking its first map lets CharIndex work before any
    // CharMap call.
    if (!face->charmap && face->num_charmaps > 0)
        err = FT_Set_Charmap(face, face->charmaps[0]);
    if (face->charmap)
        ftEncoding = face->charmap->encoding;
}

bool FTCharmap::CharMap(FT_Encoding encoding)
{
    // Reselecting the current encoding keeps the cache. NONE is always passed on to FreeType.
    if (ftEncoding == encoding && encoding != FT_ENCODING_NONE) {
        err = 0;
        return true;
    }
    err = FT_Select_Charmap(ftFace, encoding);
    ftEncoding = err ? FT_ENCODING_NONE : encoding;
    // Cached indices belong to the old map, so the cache is emptied even when the selection fails.
    charMap.clear();
    return !err;
}

unsigned FTCharmap::CharIndex(unsigned code)
{
    int cached = charMap.find(code);
    if (cached != FTCharToGlyphIndexMap::NOT_FOUND)
        return (unsigned)cached;
    // Index 0, FreeType's missing glyph, is cached too, so an absent character is looked up only
    // once.
    unsigned index = FT_Get_Char_Index(ftFace, code);
    charMap.insert(code, (int)index);
    return index;
}

// ---- the character size ----

bool FTSize::CharSize(FT_Face *face, unsigned point_size, unsigned xres, unsigned yres)
{
    // The size is in 26.6 fixed point, and a width of 0 means the same as the height, so 12 points
    // become 768.
    err = FT_Set_Char_Size(*face, 0, (FT_F26Dot6)point_size * 64, xres, yres);
    // On failure all state is cleared so every metric below returns 0.
    if (err) {
        ftFace = nullptr;
        ftSize = nullptr;
        size = 0;
        return false;
    }
    // The address of the caller's face handle is kept rather than the handle, so that variable
    // must outlive this size.
    ftFace = face;
    ftSize = (*face)->size;
    size = point_size;
    return true;
}

float FTSize::Ascender() const { return ftSize ? ftSize->metrics.ascender / 64.0f : 0.0f; }

float FTSize::Descender() const { return ftSize ? ftSize->metrics.descender / 64.0f : 0.0f; }

float FTSize::Height() const
{
    if (!ftSize)
        return 0.0f;
    FT_Face face = *ftFace;
    // Scalable faces use the font-wide bounding box scaled to pixels. A 2500-unit span at 16
    // pixels per em in a 2048-unit em gives about 19.5.
    if (FT_IS_SCALABLE(face))
        return (face->bbox.yMax - face->bbox.yMin) * ((float)ftSize->metrics.y_ppem / face->units_per_EM);
    return ftSize->metrics.height / 64.0f;
}

float FTSize::Width() const
{
    if (!ftSize)
        return 0.0f;
    FT_Face face = *ftFace;
    if (FT_IS_SCALABLE(face))
        return (face->bbox.xMax - face->bbox.xMin) * ((float)ftSize->metrics.x_ppem / face->units_per_EM);
    return ftSize->metrics.max_advance / 64.0f;
}

unsigned FTSize::XPixelsPerEm() const { return ftSize ? ftSize->metrics.x_ppem : 0; }

unsigned FTSize::YPixelsPerEm() const { return ftSize ? ftSize->metrics.y_ppem : 0; }

// ---- the face ----

FTFace::FTFace(const char *path)
{
    FT_Library library = FTLibrary::Instance().GetLibrary();
    // Without a library the face takes the library's error, and Open then leaves the face null.
    err = library ? FT_New_Face(library, path, 0, &ftFace) : FTLibrary::Instance().Error();
    Open();
}

FTFace::FTFace(const unsigned char *buffer, size_t size)
{
    FT_Library library = FTLibrary::Instance().GetLibrary();
    err = library ? FT_New_Memory_Face(library, buffer, (FT_Long)size, 0, &ftFace) : FTLibrary::Instance().Error();
    Open();
}

void FTFace::Open()
{
    if (err) {
        ftFace = nullptr;
        return;
    }
    // Runs only on success. The glyph count later sizes each glyph container.
    charMap.reset(new FTCharmap(ftFace));
    numGlyphs = (unsigned)ftFace->num_glyphs;
}

FTFace::~FTFace()
{
    // The map holds the face handle, so it is destroyed before the face is released.
    charMap.reset();
    if (ftFace)
        FT_Done_Face(ftFace);
}

bool FTFace::Attach(const char *path)
{
    if (!ftFace)
        return false;
    err = FT_Attach_File(ftFace, path);
    return !err;
}

bool FTFace::Attach(const unsigned char *buffer, size_t size)
{
    if (!ftFace)
        return false;
    FT_Open_Args args = {};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = buffer;
    args.memory_size = (FT_Long)size;
    err = FT_Attach_Stream(ftFace, &args);
    return !err;
}

const FTSize &FTFace::Size(unsigned size, unsigned res)
{
    if (ftFace)
        charSize.CharSize(&ftFace, size, res, res);
    // With no face, no size is set, and this is reported as an invalid handle.
    err = ftFace ? charSize.Error() : FT_Err_Invalid_Face_Handle;
    return charSize;
}

bool FTFace::CharMap(FT_Encoding encoding)
{
    if (!charMap) {
        err = FT_Err_Invalid_Face_Handle;
        return false;
    }
    bool ok = charMap->CharMap(encoding);
    err = charMap->Error();
    return ok;
}

unsigned FTFace::CharIndex(unsigned code) { return charMap ? charMap->CharIndex(code) : 0; }

FTPoint FTFace::KernAdvance(unsigned index1, unsigned index2)
{
    // The error answers for this lookup only, not for an earlier call.
    err = 0;
    // Index 0 is the missing glyph, so any pair containing it gets no kerning.
    if (!ftFace || !FT_HAS_KERNING(ftFace) || !index1 || !index2)
        return FTPoint(0.0, 0.0, 0.0);
    FT_Vector kern = {0, 0};
    err = FT_Get_Kerning(ftFace, index1, index2, FT_KERNING_UNFITTED, &kern);
    if (err)
        return FTPoint(0.0, 0.0, 0.0);
    // Kerning comes in 26.6 units, so dividing by 64 gives pixels.
    return FTPoint(kern.x / 64.0, kern.y / 64.0, 0.0);
}

FT_Glyph FTFace::Glyph(unsigned index, FT_Int32 load_flags)
{
    if (!ftFace) {
        err = FT_Err_Invalid_Face_Handle;
        return nullptr;
    }
    // Loading fills the face's single glyph slot. FT_Get_Glyph copies it out so the result
    // survives the next load.
    err = FT_Load_Glyph(ftFace, index, load_flags);
    if (err)
        return nullptr;
    FT_Glyph glyph = nullptr;
    err = FT_Get_Glyph(ftFace->glyph, &glyph);
    if (err)
        return nullptr;
    ftGlyph = glyph;
    return glyph;
}

unsigned FTFace::UnitsPerEM() const { return ftFace ? ftFace->units_per_EM : 0; }

int FTFace::CharMapCount() const { return ftFace ? ftFace->num_charmaps : 0; }
