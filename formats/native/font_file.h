// Text set from a font kept as an ordinary native model file: one object per
// character, named by it, copied side by side. The file is named by the
// fontpath setting, loaded on first use and again whenever the setting
// changes; a relative name is found in the program's home folder.
#pragma once

#include <string>

#include "core/types.h"

// fontpath as the file to open: relative names joined to the home folder
// (ZORV_HOME; without one, they stay relative to the current folder).
std::string font_file_path(const char *fontpath);

// Loads the font named by fontpath, dropping the one held before: 1 when it
// loaded, 0 (and "no font loaded") otherwise.
int setup_font();
// Releases the loaded font (the next text loads it again).
void font_file_release();
// A new object holding the text (UTF-8; a newline starts a new line), or
// null when no font loads or no character of the text has a glyph. It is not
// added to the model.
object_t *create_text(const char *text);
// Handler of add_text and create_text: create_text, added to the world as
// the undo step "add text". Answers the object or null.
object_t *add_text(const char *text);
