// Background images of the three flat views: one image per view (one image
// may serve all three), drawn behind the grid at the view's scale, with an
// offset and a scale of their own that the keyboard nudges.
#pragma once

struct ZVImageStruct;

extern ZVImageStruct *background_image[3];
extern int background_image_xoffset[3];  // image pixels
extern int background_image_yoffset[3];
extern float background_image_scale[3];

// Reads path and shows it in view 0-2, or in all three for view 3; a file
// that cannot be read is reported and changes nothing. 1 when shown.
int load_background_image(const char *path, int view);
void set_background_image(int view, ZVImageStruct *image);
// View 3 clears all three.
void clear_background_image(int view);
void clear_background_image_win(int view);
// Draws the view's image behind the grid: a textured quad, or pixels when
// use_textures_for_background_images is off.
void display_background_image(int view, ZVImageStruct *image, int xoffset, int yoffset);

// Handlers of load_background_image and clear_background_image: views
// outside 0..3 are refused with a message.
void cmd_load_background_image(const char *path, int view);
void cmd_clear_background_image(int view);
