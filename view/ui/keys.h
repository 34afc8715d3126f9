// The keys of the four views: single characters are shortcuts (tool and
// select modes, display switches, edits), longer names special keys
// (arrows, brackets, plus and minus, Delete); the flat views and the 3D
// view have tables of their own.
#pragma once

// The key of view 0-3, or -1 when the pointer is in no view; qualifiers are
// the X state bits (1 shift, 4 control, 8 alt). Answers 1 when the key was
// used.
int handle_key_press(int view, const char *key, int qualifiers);
int handle_special_key_press(int view, const char *key, int qualifiers);
int handle_key_3d(const char *key, int shift, int control, int alt);
int handle_special_key_3d(const char *key, int shift, int control, int alt);

// Command keypress: the answer ("1" used, "0" not) is the command's result;
// a view outside -1..3 is refused.
void cmd_keypress(int view, char *key, int qualifiers);
