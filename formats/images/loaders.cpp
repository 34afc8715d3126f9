// The image formats the program reads itself, registered as texture loaders.
#include "core/texture.h"
#include "formats/images/images.h"

void zv_register_builtin_texture_loaders()
{
    zv_register_texture_loader(".gif", "GIF image files", GIFImageLoad);
    zv_register_texture_loader(".rgb .rgba", "SGI rgb image files", RGBImageLoad);
    zv_register_texture_loader(".bmp", "BMP bitmap files (24 bit)", load_bmp_texture);
}
