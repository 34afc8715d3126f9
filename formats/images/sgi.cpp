// SGI RGB images: a 512-byte header, then channel planes of rows, verbatim or
// run-length encoded with a table of row starts and lengths. One byte per
// channel, one to four channels; the file's first row is the bottom row.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_data.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/texture.h"
#include "formats/images/images.h"

namespace {

const int SGI_MAGIC = 474;
const size_t SGI_HEADER = 512;

uint16_t be16(const unsigned char *p) { return (uint16_t)((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char *p) { return ((uint32_t)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

struct sgi_file {
    const unsigned char *bytes;
    size_t size;
    const char *name;
    unsigned width, height, channels;
    bool rle;
    const unsigned char *starts, *lengths;  // the row tables of a run-length file

    // Row y of channel z expanded into out (width bytes); false when the row
    // lies outside the file or does not expand to exactly one row.
    bool read_row(unsigned y, unsigned z, unsigned char *out) const
    {
        size_t row = (size_t)y + (size_t)z * height;
        if (!rle) {
            memcpy(out, bytes + SGI_HEADER + row * width, width);
            return true;
        }
        uint64_t start = be32(starts + 4 * row);
        uint64_t length = be32(lengths + 4 * row);
        if (start + length > size)
            return false;
        const unsigned char *in = bytes + start, *end = in + length;
        unsigned filled = 0;
        while (in < end) {
            unsigned char c = *in++;
            unsigned count = c & 0x7f;
            if (count == 0)
                break;
            if (count > width - filled)
                return false;
            if (c & 0x80) {
                if (count > (size_t)(end - in))
                    return false;
                memcpy(out + filled, in, count);
                in += count;
            } else {
                if (in >= end)
                    return false;
                memset(out + filled, *in++, count);
            }
            filled += count;
        }
        return filled == width;
    }
};

}  // namespace

ZVImageStruct *sgi_decode(const unsigned char *bytes, size_t size, const char *name)
{
    if (size < SGI_HEADER) {
        image_refused(name, "too short for an SGI image");
        return nullptr;
    }
    sgi_file f = {bytes, size, name, be16(bytes + 6), be16(bytes + 8), be16(bytes + 10), false, nullptr, nullptr};
    unsigned magic = be16(bytes), storage = be16(bytes + 2);
    f.rle = (storage >> 8) == 1;
    if (magic != SGI_MAGIC) {
        image_refused(name, "not an SGI image");
        return nullptr;
    }
    if ((storage & 0xff) != 1) {
        image_refused(name, "only SGI images of one byte per channel can be read (this one has %u)", storage & 0xff);
        return nullptr;
    }
    if (f.channels < 1 || f.channels > 4 || f.width < 1 || f.height < 1 || f.width > ZV_IMAGE_MAX_SIDE ||
        f.height > ZV_IMAGE_MAX_SIDE) {
        image_refused(name, "can't read an SGI image of %u x %u pixels with %u channels", f.width, f.height,
                      f.channels);
        return nullptr;
    }
    uint64_t rows = (uint64_t)f.height * f.channels;
    uint64_t pixels = (uint64_t)f.width * f.height * f.channels;
    if (f.rle) {
        // Two tables of four bytes per row: with the side limit, the file's
        // length bounds the pixels (rows may share their runs).
        if (SGI_HEADER + rows * 8 > size) {
            image_refused(name, "the SGI image is larger than its file");
            return nullptr;
        }
        f.starts = bytes + SGI_HEADER;
        f.lengths = f.starts + rows * 4;
    } else if (SGI_HEADER + pixels > size) {
        image_refused(name, "the SGI image is larger than its file");
        return nullptr;
    }
    ZVImageStruct *image = new_zvimage(name);
    zv_image_set_dim(image, (int)f.width, (int)f.height, (int)f.channels);
    debugf("raw image depth %d", f.channels);
    unsigned char *data = static_cast<unsigned char *>(myalloc((int)pixels));
    std::vector<unsigned char> row(f.width);
    for (unsigned z = 0; z < f.channels; z++) {
        for (unsigned y = 0; y < f.height; y++) {
            if (!f.read_row(y, z, row.data())) {
                image_refused(name, "row %u of channel %u of the SGI image is damaged", y, z);
                myfree(data);
                zvimage_free(image);
                return nullptr;
            }
            unsigned char *out = data + (size_t)y * f.width * f.channels + z;
            for (unsigned x = 0; x < f.width; x++, out += f.channels)
                *out = row[x];
        }
    }
    // Channel 1 of a two-channel image and channel 3 of a four-channel one
    // are alpha.
    if (f.channels == 2 || f.channels == 4) {
        int flags = 0;
        for (uint64_t i = f.channels - 1; i < pixels; i += f.channels) {
            unsigned char a = data[i];
            flags |= a == 255 ? 0x01 : a == 0 ? 0x02 : 0x10;
        }
        image->alpha_flags = flags;
    }
    zv_image_set_data(image, data);
    return image;
}

ZVImageStruct *RGBImageLoad(char *name)
{
    std::vector<unsigned char> bytes;
    if (!read_whole_file(name, bytes)) {
        int err = errno;
        perror(name);
        fprintf(stderr, "error opening rgb file\n");
        image_refused(name, "%s", file_open_failure(err).c_str());
        return nullptr;
    }
    return sgi_decode(bytes.data(), bytes.size(), name);
}
