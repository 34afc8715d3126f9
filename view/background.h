// The background images of the flat views: per view 0-2 an offset in image
// pixels and a scale, which the alt-arrow keys nudge.
#pragma once

extern int background_image_xoffset[3];
extern int background_image_yoffset[3];
extern float background_image_scale[3];
