// The installed DejaVu fonts the text tests read, and a glyph loaded from one
// of them as the text command loads it (unhinted, 64 pixels per point).
#pragma once

#include <string>

#include "text/ft_face.h"

#define DEJAVU_DIR "/usr/share/fonts/truetype/dejavu/"
const char *const dejavu_sans = DEJAVU_DIR "DejaVuSans.ttf";
const char *const dejavu_serif_italic = DEJAVU_DIR "DejaVuSerif-Italic.ttf";

// Size 12 at 4608 dots per inch; the caller releases the glyph.
inline FT_Glyph load_glyph(FTFace &face, unsigned code)
{
    face.Size(12, 4608);
    face.CharMap(FT_ENCODING_UNICODE);
    return face.Glyph(face.CharIndex(code), FT_LOAD_NO_HINTING);
}
