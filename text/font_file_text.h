// Text set from a font stored as a native model file: one glyph object per
// character, copied side by side.
#pragma once

#include "core/types.h"

// A new object holding the text, not added to the model; null when no
// glyph could be placed (or no font is loaded).
object_t *create_text(const char *text);
