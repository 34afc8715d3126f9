// The image formats the program reads itself, registered as texture loaders,
// and how they say why they refuse a file.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/strformat.h"
#include "core/texture.h"
#include "formats/images/images.h"

void image_refused(const char *name, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string why = vstrprintf(fmt, ap);
    va_end(ap);
    fprintf(stderr, "%s: %s\n", name, why.c_str());
    texture_refused(why);
}

void zv_register_builtin_texture_loaders()
{
    zv_register_texture_loader(".gif", "GIF image files", GIFImageLoad);
    zv_register_texture_loader(".rgb .rgba", "SGI rgb image files", RGBImageLoad);
    zv_register_texture_loader(".bmp", "BMP bitmap files (24 bit)", load_bmp_texture);
}
