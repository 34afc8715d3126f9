// The command that turns a line of text into geometry shaped by a TrueType
// font: flat, outline, extruded or bevelled text, added as one undo step.
#pragma once

// Handler of ttfont_create_text: the words are the command name, the font
// file, the text, the kind (its first letter: B bevelled, E extruded, O
// outline, S solid), the point size, the extrude depth, the bevel depth in
// per cent of the extrude depth, the bevel angle in degrees and the detail.
void ttfont_create_text(int argc, char **argv);

// The largest point size accepted, and the largest the face is set to:
// larger sizes are built at this size and scaled (FreeType gives no glyph
// whose advance reaches 32768 pixels, which a glyph 5 em wide does at 100
// points and 64 pixels per point).
constexpr double TTFONT_MAX_POINT_SIZE = 10000.0;
constexpr unsigned TTFONT_MAX_FACE_SIZE = 100;
