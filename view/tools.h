// The tool modes of the orthographic views and their mouse handling.
#pragma once

extern int drawmode_preserve;  // linked to Tcl; read by the mouse tools

// Makes `mode` the current tool mode.
void set_new_draw_mode(int mode);
