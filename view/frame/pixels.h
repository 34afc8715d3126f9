// Reading the pixels of a view (plug-in interface).
#pragma once

extern "C" {
// A new buffer (myfree) of RGB bytes of the rectangle with lower-left corner
// (x, y) in GL window coordinates, rows bottom-up, each padded to 4 bytes.
unsigned char *zv_win_get_pixels_section(int view, int x, int y, int width, int height);
// The view drawn afresh and read whole: a new buffer of RGB bytes, rows
// bottom-up without padding, its width rounded down to a multiple of 8.
// Null (sizes 0) for a view outside 0-3 or one without a widget.
unsigned char *zv_win_get_pixels(int view, int *out_width, int *out_height);
}
