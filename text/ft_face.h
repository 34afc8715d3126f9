// Thin classes over FreeType for the TrueType text: the one library handle,
// a face opened from a font file, the character size set on it and the
// character map with its cache of glyph indices. Each keeps FreeType's error
// code of its last call instead of throwing; callers test it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstddef>
#include <memory>

// A point or vector of three doubles; equal when all three are exactly equal.
struct FTPoint {
    double x = 0.0, y = 0.0, z = 0.0;
    FTPoint() = default;
    FTPoint(double x, double y, double z = 0.0) : x(x), y(y), z(z) {}
    bool operator==(const FTPoint &o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const FTPoint &o) const { return !(*this == o); }
};

// The program's one FreeType library, made on first use and released at exit.
class FTLibrary {
public:
    static const FTLibrary &Instance();
    FT_Library GetLibrary() const { return library; }
    FT_Error Error() const { return err; }

private:
    FTLibrary();
    bool Initialise();
    static void Release();

    FT_Library library = nullptr;
    FT_Error err = 0;
};

// Glyph indices by character code: up to 256 blocks of 256 indices, each
// made on first use; -1 marks a code not looked up yet.
class FTCharToGlyphIndexMap {
public:
    static const int NOT_FOUND = -1;
    void clear();
    int find(unsigned code) const;  // NOT_FOUND when not cached (or >= 65536)
    void insert(unsigned code, int index);

private:
    std::unique_ptr<std::unique_ptr<int[]>[]> blocks;
};

class FTCharmap {
public:
    // Selects the face's first map when none is selected.
    explicit FTCharmap(FT_Face face);
    FT_Encoding Encoding() const { return ftEncoding; }
    // True on success; the cache is emptied unless the encoding was already
    // the selected one.
    bool CharMap(FT_Encoding encoding);
    // Codes of 65536 and above are looked up each time, past the cache.
    unsigned CharIndex(unsigned code);
    FT_Error Error() const { return err; }

private:
    FT_Encoding ftEncoding = FT_ENCODING_NONE;
    FT_Face ftFace;
    FTCharToGlyphIndexMap charMap;
    FT_Error err = 0;
};

class FTSize {
public:
    // FT_Set_Char_Size with the height size x 64 at the two resolutions.
    bool CharSize(FT_Face *face, unsigned size, unsigned xres, unsigned yres);
    unsigned CharSize() const { return size; }
    // Pixel metrics of the size (26.6 values divided by 64).
    float Ascender() const;
    float Descender() const;
    float Height() const;
    float Width() const;
    unsigned XPixelsPerEm() const;
    unsigned YPixelsPerEm() const;
    float Underline() const { return 0.0f; }
    FT_Error Error() const { return err; }

private:
    FT_Face *ftFace = nullptr;
    FT_Size ftSize = nullptr;
    unsigned size = 0;
    FT_Error err = 0;
};

class FTFace {
public:
    explicit FTFace(const char *path);
    // The buffer must outlive the face.
    FTFace(const unsigned char *buffer, size_t size);
    ~FTFace();
    FTFace(const FTFace &) = delete;
    FTFace &operator=(const FTFace &) = delete;

    bool Attach(const char *path);
    bool Attach(const unsigned char *buffer, size_t size);
    FT_Face *Face() { return ftFace ? &ftFace : nullptr; }
    const FTSize &Size(unsigned size, unsigned res);
    bool CharMap(FT_Encoding encoding);
    unsigned CharIndex(unsigned code);
    // The unfitted kerning of the pair in pixels; zero unless the face has
    // kerning and both indices are non-zero.
    FTPoint KernAdvance(unsigned index1, unsigned index2);
    // A copy of the loaded glyph, which the caller releases (FT_Done_Glyph),
    // or null.
    FT_Glyph Glyph(unsigned index, FT_Int32 load_flags);
    unsigned UnitsPerEM() const;
    unsigned GlyphCount() const { return numGlyphs; }
    int CharMapCount() const;
    void *FontTable(unsigned tag) const { return nullptr; }
    FT_Error Error() const { return err; }

private:
    void Open();

    FT_Face ftFace = nullptr;
    FTSize charSize;
    std::unique_ptr<FTCharmap> charMap;
    FT_Glyph ftGlyph = nullptr;
    unsigned numGlyphs = 0;
    FT_Error err = 0;
};
