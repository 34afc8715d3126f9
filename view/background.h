// Background images of the three flat views: a picture behind a view's grid,
// placed by the view's scale and pan with an offset and scale of its own, as
// a textured quad or as pixels. Images read for the background do not enter
// the texture table.
#pragma once

struct ZVImageStruct;

// Per view 0-2: the image (or null), its offset in image pixels (the
// alt-arrow keys nudge it) and its own scale.
extern ZVImageStruct *background_image[3];
extern int background_image_xoffset[3];
extern int background_image_yoffset[3];
extern float background_image_scale[3];

// load_background_image: reads the file through the texture loaders and
// shows it in view 0, 1 or 2, or (3) in all three. A file that cannot be
// read says so and changes nothing. Answers 1 when the image is shown.
int load_background_image(const char *path, int view);
// The image behind one view (its texture built there, the view redrawn);
// the view's offset and scale stay.
void set_background_image(int view, ZVImageStruct *image);
// clear_background_image: view 3 clears all three.
void clear_background_image(int view);
// No image, offset 0 and scale 1 for one view.
void clear_background_image_win(int view);
// Draws the image behind a flat view: the frame calls it after clearing
// and before the grid.
void display_background_image(int view, ZVImageStruct *image, int xoffset, int yoffset);
// The image a flat view has, if any, drawn with the view's offsets.
void draw_view_background_image(int view);
