// The placement of the flat views' background images.
#include "view/background.h"

int background_image_xoffset[3] = {0, 0, 0};
int background_image_yoffset[3] = {0, 0, 0};
float background_image_scale[3] = {1, 1, 1};
