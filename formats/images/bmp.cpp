// Uncompressed 24-bit BMP files: a 14-byte file header, a 40-byte information
// header, then rows of blue-green-red pixels, bottom row first, each row
// padded to a multiple of four bytes.
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/file_data.h"
#include "core/memory.h"
#include "core/texture.h"
#include "formats/images/images.h"

// Decodes an uncompressed 24-bit BMP held in memory into a texture image. bmp_decode reads the
// header fields with the little-endian helpers and prints them to standard error. It refuses,
// through image_refused with null returned, any file whose type, compression, bit depth, size or
// length does not fit. It then copies each pixel row, swapping blue-green-red to red-green-blue
// and dropping the row padding. ReadBMP reads the whole file and hands its bytes to bmp_decode;
// load_bmp_texture only forwards to ReadBMP. Rows stay bottom first, as the file stores them and
// the texture image expects.
static uint32_t le32(const unsigned char *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
static uint16_t le16(const unsigned char *p) { return (uint16_t)(p[0] | (p[1] << 8)); }

ZVImageStruct *bmp_decode(const unsigned char *bytes, size_t size, const char *name)
{
    const size_t header_size = 14 + 40;
    if (size < header_size) {
        image_refused(name, "too short for a BMP file");
        return nullptr;
    }
    // Type, file size and pixel offset lie in the 14-byte file header; width at 18, height at 22,
    // bit count at 28 and compression at 30 lie in the information header after it.
    uint16_t type = le16(bytes);
    uint32_t file_size = le32(bytes + 2);
    uint32_t offset = le32(bytes + 10);
    int32_t width = (int32_t)le32(bytes + 18);
    int32_t height = (int32_t)le32(bytes + 22);
    uint16_t bits = le16(bytes + 28);
    uint32_t compression = le32(bytes + 30);
    fprintf(stderr, "type %d\n", type);
    fprintf(stderr, "size %d\n", (int)file_size);
    fprintf(stderr, "offset %d\n", (int)offset);
    fprintf(stderr, "BMP file %dx%d\n", width, height);
    fprintf(stderr, "bits per pixel %d\n", bits);
    fprintf(stderr, "compression %d\n", (int)compression);
    if (type != 0x4d42) {
        image_refused(name, "not a BMP file");
        return nullptr;
    }
    if (compression != 0) {
        image_refused(name, "Sorry, I can only handle non-compressed bitmaps");
        return nullptr;
    }
    if (bits != 24) {
        image_refused(name, "I can only load 24 bit BMP files");
        return nullptr;
    }
    // Rows stored top first (a negative height) and empty images are refused.
    if (width <= 0 || height <= 0 || width > ZV_IMAGE_MAX_SIDE || height > ZV_IMAGE_MAX_SIDE) {
        image_refused(name, "can't load a BMP image of %d x %d pixels", width, height);
        return nullptr;
    }
    uint64_t row_bytes = (uint64_t)width * 3;
    // A row of w pixels holds 3w bytes, and 3w plus w is a multiple of four, so w mod 4 is the
    // padding: a 5-pixel row has 15 bytes and 1 byte of padding.
    uint64_t padding = (uint64_t)width % 4;
    // The last row's padding may be missing from the file, so it is not required: a 5 x 2 image at
    // offset 54 needs 54 + 16 * 2 - 1 = 85 bytes.
    uint64_t needed = (uint64_t)offset + (row_bytes + padding) * (uint64_t)height - padding;
    if (needed > size) {
        image_refused(name, "the BMP file ends before its pixels do");
        return nullptr;
    }
    ZVImageStruct *image = new_zvimage(name);
    unsigned char *data = static_cast<unsigned char *>(myalloc((int)(row_bytes * height)));
    const unsigned char *in = bytes + offset;
    unsigned char *out = data;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++, in += 3, out += 3) {
            // The file stores blue, green, red; the texture wants red, green, blue.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        in += padding;
    }
    zv_image_set_dim(image, width, height, 3);
    zv_image_set_data(image, data);
    return image;
}

ZVImageStruct *ReadBMP(const char *name)
{
    std::vector<unsigned char> bytes;
    if (!read_whole_file(name, bytes)) {
        // The reason for the failed read, taken from errno, becomes the refusal message.
        image_refused(name, "%s", file_open_failure(errno).c_str());
        return nullptr;
    }
    return bmp_decode(bytes.data(), bytes.size(), name);
}

ZVImageStruct *load_bmp_texture(char *name) { return ReadBMP(name); }
