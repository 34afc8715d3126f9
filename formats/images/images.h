// The texture image readers the program has itself: GIF, SGI RGB and
// uncompressed 24-bit BMP. Each turns a file into a texture image (rows
// bottom first, no padding, one byte per channel) or answers null after
// saying why. Files are hostile: every size is checked
// against the file's length before anything is allocated.
#pragma once

#include <cstddef>

struct ZVImageStruct;

enum {
    // The largest width and height an image may have.
    ZV_IMAGE_MAX_SIDE = 16384,
};

// One decoded GIF image: width x height pixels of `depth` bytes (3, or 4 with
// a transparent colour), bottom row first; data is myalloc'd.
struct gif_picture {
    int width, height, depth;
    unsigned char *data;
};

// A refusal of the file `name`: "name: why" on standard error, and the
// reason to the texture table, which shows it to the user.
void image_refused(const char *name, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// The decoders behind the loaders, on bytes already in memory; `name` is the
// file name the image records and the messages show.
ZVImageStruct *bmp_decode(const unsigned char *bytes, size_t size, const char *name);
ZVImageStruct *sgi_decode(const unsigned char *bytes, size_t size, const char *name);
// The first image of a GIF file only; later images are never decoded.
gif_picture *gif_decode_first(const unsigned char *bytes, size_t size, const char *name, int *count);

extern "C" {
ZVImageStruct *load_bmp_texture(char *name);
ZVImageStruct *ReadBMP(const char *name);
ZVImageStruct *RGBImageLoad(char *name);
ZVImageStruct *GIFImageLoad(char *name);
// The decoded images of a GIF file (the first only) and their number, or
// null; free with gif_pictures_free.
gif_picture *divepic_read_gif(const char *name, int *count);
void gif_pictures_free(gif_picture *pictures, int count);
// Registers the three loaders: GIF, SGI RGB, BMP (so BMP heads the list).
void zv_register_builtin_texture_loaders();
}
