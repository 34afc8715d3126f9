// GIF images (87a and 89a): the screen descriptor and colour maps, the
// extension and image blocks, and the LZW decoder with interlacing and a
// transparent colour. Only the first image of a file is decoded.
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

// Decodes the first image of a GIF file held in memory into a bottom-row-first pixel array.
// gif_decode_first checks the signature, reads the screen descriptor and any global colour map,
// then walks the blocks. It skips extensions except the graphic control one, whose transparent
// index carries into the image. At the first image descriptor it hands the reader, the chosen
// colour map and the flags to read_image. read_image bounds the image by what the remaining bytes
// could decode to, then pulls colour indices one at a time from lzw_decoder, which draws its codes
// from gif_reader's data blocks. GIFImageLoad moves the pixels into a texture image.
const int MAX_LZW_BITS = 12;
const int LZW_TABLE = 1 << MAX_LZW_BITS;
// A string expanded from the table is pushed onto a stack of this size; next refuses a code before
// the stack would fill.
const int LZW_STACK = 2 * LZW_TABLE;

// The colour map as three planes of 256 bytes.
struct colour_map {
    unsigned char plane[3][256];
};

// A cursor over the file's bytes: every read is checked against end, so running off the file shows
// as -1 or false rather than a read past the buffer.
struct gif_reader {
    const unsigned char *p, *end;
    const char *name;
    bool zero_block = false;  // the last data block read was the empty one

    int byte() { return p < end ? *p++ : -1; }
    bool read(unsigned char *dst, size_t n)
    {
        if ((size_t)(end - p) < n)
            return false;
        memcpy(dst, p, n);
        p += n;
        return true;
    }
    // One data block into buf (at least 255 bytes): its length, or -1 when
    // the file ends inside it.
    int data_block(unsigned char *buf)
    {
        // A data block is a length byte, then that many bytes (at most 255); a length of 0 is the
        // terminator that ends a run of blocks.
        int count = byte();
        if (count < 0) {
            fprintf(stderr, "gif_GetDataBlock: error in getting DataBlock size\n");
            return -1;
        }
        // Recorded so that lzw_decoder::next knows whether the terminator was already consumed
        // when it meets the end code.
        zero_block = count == 0;
        if (count && !read(buf, (size_t)count)) {
            fprintf(stderr, "gif_GetDataBlock: error in reading DataBlock\n");
            return -1;
        }
        return count;
    }
    // Skips data blocks up to the empty one; false when the file ends first.
    bool skip_blocks()
    {
        unsigned char buf[256];
        int count;
        while ((count = data_block(buf)) > 0) {
        }
        return count == 0;
    }
    // Fills only the first `entries` slots of each plane; the rest keep what the caller set (zero
    // here), so an index past the map's size gives black.
    bool read_colour_map(int entries, colour_map &map)
    {
        unsigned char rgb[3];
        for (int i = 0; i < entries; i++) {
            if (!read(rgb, 3)) {
                fprintf(stderr, "gif_ReadColorMap: bad colormap\n");
                return false;
            }
            map.plane[0][i] = rgb[0];
            map.plane[1][i] = rgb[1];
            map.plane[2][i] = rgb[2];
        }
        return true;
    }
};

// Results of lzw_decoder::next beside a colour index.
enum { LZW_ERROR = -1, LZW_END = -2, LZW_TRUNCATED = -3 };

// Turns one image's LZW stream into colour indices, one per call of next. Entry k of the table
// stands for the string of entry prefix[k] followed by the byte suffix[k].
struct lzw_decoder {
    gif_reader &in;
    // set_code_size is the file's minimum code size; max_code is the next free table slot, and
    // max_code_size is the slot count at which codes grow by one bit.
    int set_code_size, code_size, clear_code, end_code, max_code_size, max_code;
    int first_code = 0, old_code = 0;
    bool fresh = true;
    uint16_t prefix[LZW_TABLE], suffix[LZW_TABLE];
    uint16_t stack[LZW_STACK];
    int sp = 0;
    // The bit reader: the last two bytes of the previous block, then the
    // current block.
    unsigned char buf[280];
    // last_byte starts at 2, so the first refill copies buf[0] and buf[1] onto themselves and
    // curbit becomes 16, the first bit of the first block.
    int curbit = 0, lastbit = 0, last_byte = 2;
    bool done = false, truncated = false;

    lzw_decoder(gif_reader &reader, int min_code_size) : in(reader), set_code_size(min_code_size)
    {
        memset(buf, 0, sizeof buf);
        reset_tables();
    }

    // With a minimum code size of 8, codes start at 9 bits, 256 clears, 257 ends and 258 is the
    // first free slot; the first 256 entries stand for themselves.
    void reset_tables()
    {
        code_size = set_code_size + 1;
        clear_code = 1 << set_code_size;
        end_code = clear_code + 1;
        max_code_size = 2 * clear_code;
        max_code = clear_code + 2;
        for (int i = 0; i < LZW_TABLE; i++) {
            prefix[i] = 0;
            suffix[i] = (uint16_t)(i < clear_code ? i : 0);
        }
        sp = 0;
    }

    // Codes are packed least significant bit first and may straddle blocks, so on a refill the
    // last two bytes are kept in front of the new block and curbit moves to match: after a
    // 255-byte block lastbit is 2056, and a code starting at bit 2050 restarts at 2050 - 2056 + 16
    // = 10.
    int get_code()
    {
        if (curbit + code_size >= lastbit) {
            // Once the terminator has been read no block follows, so a code running past the data
            // is an error rather than a reason to read on.
            if (done) {
                if (curbit >= lastbit)
                    fprintf(stderr, "gif_GetCode: ran off the end of my bits\n");
                return LZW_ERROR;
            }
            buf[0] = buf[last_byte - 2];
            buf[1] = buf[last_byte - 1];
            int count = in.data_block(buf + 2);
            if (count < 0) {
                truncated = true;
                // The file ended inside a block; read_image then discards the whole image.
                return LZW_TRUNCATED;
            }
            if (count == 0)
                done = true;
            last_byte = 2 + count;
            curbit = (curbit - lastbit) + 16;
            lastbit = (2 + count) * 8;
        }
        int code = 0;
        for (int i = curbit, j = 0; j < code_size; ++i, ++j)
            code |= ((buf[i / 8] >> (i % 8)) & 1) << j;
        curbit += code_size;
        return code;
    }

    // The first code after a start or a clear: a plain colour index.
    int first_after_clear()
    {
        int code;
        do {
            code = get_code();
        } while (code == clear_code);
        if (code < 0)
            return code;
        if (code >= clear_code)
            return LZW_ERROR;
        first_code = old_code = code;
        return code;
    }

    // The next colour index, LZW_END after the end code, or an error.
    int next()
    {
        if (fresh) {
            fresh = false;
            return first_after_clear();
        }
        if (sp > 0)
            return stack[--sp];
        int code;
        while ((code = get_code()) >= 0) {
            if (code == clear_code) {
                reset_tables();
                return first_after_clear();
            }
            if (code == end_code) {
                // If the terminator was already read the stream is complete; otherwise the
                // remaining blocks are skipped up to it.
                if (!in.zero_block && !in.skip_blocks()) {
                    fprintf(stderr, "gif_LWZReadBytes: missing EOD in data stream (common occurence)\n");
                    truncated = true;
                    return LZW_TRUNCATED;
                }
                return LZW_END;
            }
            int incode = code;
            // A code not yet in the table names the string being built, the previous string plus
            // its own first byte, so it is expanded as old_code with first_code pushed to come out
            // last.
            if (code >= max_code) {
                stack[sp++] = (uint16_t)first_code;
                code = old_code;
            }
            // Walking the prefix chain pushes the string's bytes last to first, so popping yields
            // them in order; the bounds and self-loop checks stop a bad table from running on.
            while (code >= clear_code) {
                if (sp >= LZW_STACK - 1 || code >= LZW_TABLE)
                    return LZW_ERROR;
                stack[sp++] = suffix[code];
                if (code == prefix[code]) {
                    fprintf(stderr, "circular table entry BIG ERROR\n");
                    return LZW_ERROR;
                }
                code = prefix[code];
            }
            stack[sp++] = first_code = suffix[code];
            // The new entry is the previous string plus this string's first byte. Past 4096
            // entries none are added, and codes grow a bit each time max_code reaches
            // max_code_size: 9 bits become 10 when slot 512 would be next.
            if ((code = max_code) < LZW_TABLE) {
                prefix[code] = (uint16_t)old_code;
                suffix[code] = (uint16_t)first_code;
                ++max_code;
                if (max_code >= max_code_size && max_code_size < LZW_TABLE) {
                    max_code_size *= 2;
                    ++code_size;
                }
            }
            old_code = incode;
            if (sp > 0)
                return stack[--sp];
        }
        // Only a negative result from get_code gets here: an error or truncation.
        return code;
    }
};

// The most pixels that `codes` LZW codes can produce: each code adds one to
// the longest string, which never passes the table size.
uint64_t most_pixels(uint64_t codes)
{
    const uint64_t t = LZW_TABLE - 1;
    if (codes <= t)
        return codes * (codes + 3) / 2;
    return t * (t + 3) / 2 + (codes - t) * LZW_TABLE;
}

struct image_state {
    colour_map local;
    int transparent = -1;
};

// Decodes one image into pic; false when the file is damaged beyond the
// image's data (the read as a whole fails).
bool read_image(gif_reader &in, const colour_map &map, int width, int height, bool interlace, int transparent,
                gif_picture &pic)
{
    int min_code_size = in.byte();
    if (min_code_size < 0) {
        fprintf(stderr, "gif_ReadImage: EOF on image data\n");
        return false;
    }
    if (min_code_size < 2 || min_code_size > 8) {
        fprintf(stderr, "gif_ReadImage: bad LZW code size %d in %s\n", min_code_size, in.name);
        return false;
    }
    if (width < 1 || height < 1 || width > ZV_IMAGE_MAX_SIDE || height > ZV_IMAGE_MAX_SIDE) {
        fprintf(stderr, "divepic_read_gif: can't read an image of %d x %d pixels\n", width, height);
        return false;
    }
    // Codes are at least three bits: what is left of the file bounds what it
    // can decode to, before the pixels are allocated.
    uint64_t codes = (uint64_t)(in.end - in.p) * 8 / 3 + 1;
    if ((uint64_t)width * height > most_pixels(codes)) {
        fprintf(stderr, "divepic_read_gif: the image of %d x %d pixels is larger than its file\n", width, height);
        return false;
    }
    int depth = transparent >= 0 ? 4 : 3;
    unsigned char *data = static_cast<unsigned char *>(myalloc(width * height * depth));
    if (!data) {
        fprintf(stderr, "gif_ReadImage: Not enough memory to create Dive pic\n");
        return false;
    }
    // Zeroed so pixels the stream never reaches stay black, and fully transparent at depth 4, when
    // it ends early or a code is bad; only truncation fails the image.
    memset(data, 0, (size_t)width * height * depth);
    // Allocated on the heap, which keeps its tables of about 32 KB off the stack.
    lzw_decoder *lzw = new lzw_decoder(in, min_code_size);
    // Interlaced rows come in four passes; for a height of 5 the order is 0, 4, 2, 1, 3.
    static const int pass_start[4] = {0, 4, 2, 1}, pass_step[4] = {8, 8, 4, 2};
    int pass = 0, y = 0, x = 0;
    bool ended = false;
    while (!ended) {
        int c = lzw->next();
        if (c < 0 || c > 255) {
            ended = true;
            break;
        }
        // Row y from the top is stored at height - 1 - y, giving the bottom-first order textures
        // use.
        unsigned char *out = data + ((size_t)(height - 1 - y) * width + x) * depth;
        out[0] = map.plane[0][c];
        out[1] = map.plane[1][c];
        out[2] = map.plane[2][c];
        if (depth == 4)
            out[3] = c == transparent ? 0 : 255;
        if (++x < width)
            continue;
        x = 0;
        if (!interlace) {
            ended = ++y >= height;
            continue;
        }
        y += pass_step[pass];
        while (y >= height && !ended) {
            if (++pass > 3)
                ended = true;
            else
                y = pass_start[pass];
        }
    }
    // After a whole row, one more call should give the end code, which also skips the rest of the
    // data blocks; a pixel instead means surplus data, reported and ignored.
    if (x == 0 && !lzw->truncated && lzw->next() >= 0)
        fprintf(stderr, "gif_ReadImage: too much input data, ignoring extra...\n");
    bool truncated = lzw->truncated;
    delete lzw;
    if (truncated) {
        fprintf(stderr, "gif_ReadImage: EOF on image data\n");
        myfree(data);
        return false;
    }
    pic = {width, height, depth, data};
    return true;
}

}  // namespace

gif_picture *gif_decode_first(const unsigned char *bytes, size_t size, const char *name, int *count)
{
    *count = 0;
    gif_reader in = {bytes, bytes + size, name};
    unsigned char magic[6], screen[7], desc[9];
    if (!in.read(magic, 6)) {
        fprintf(stderr, "divepic_read_gif: error reading magic number\n");
        return nullptr;
    }
    if (memcmp(magic, "GIF", 3) != 0) {
        fprintf(stderr, "divepic_read_gif: not a GIF file %s\n", name);
        return nullptr;
    }
    if (memcmp(magic + 3, "87a", 3) != 0 && memcmp(magic + 3, "89a", 3) != 0) {
        fprintf(stderr, "divepic_read_gif: bad version number, not '87a' or '89a'\n");
        return nullptr;
    }
    if (!in.read(screen, 7)) {
        fprintf(stderr, "divepic_read_gif: failed to read screen descriptor\n");
        return nullptr;
    }
    colour_map global;
    memset(&global, 0, sizeof global);
    // Bit 0x80 of the packed field flags a global map of 2 << (field & 7) entries: 7 in the low
    // bits gives 256.
    if ((screen[4] & 0x80) && !in.read_colour_map(2 << (screen[4] & 7), global)) {
        fprintf(stderr, "divepic_read_gif: error reading global colormap\n");
        return nullptr;
    }
    image_state state;
    memset(&state.local, 0, sizeof state.local);
    for (;;) {
        int c = in.byte();
        if (c < 0) {
            fprintf(stderr, "divepic_read_gif: EOF on image data\n");
            return nullptr;
        }
        // The trailer came before any image.
        if (c == ';') {
            fprintf(stderr, "divepic_read_gif: no image in %s\n", name);
            return nullptr;
        }
        if (c == '!') {
            int label = in.byte();
            if (label < 0) {
                fprintf(stderr, "divepic_read_gif: EOF on extention function code\n");
                return nullptr;
            }
            unsigned char block[256];
            // Graphic control extension: bit 0 of its first byte says byte 3 is the transparent
            // index, which applies to the image that follows.
            if (label == 0xf9) {
                int n = in.data_block(block);
                if (n < 0)
                    return nullptr;
                if (n >= 4 && (block[0] & 1))
                    state.transparent = block[3];
                // An empty first block is already the terminator, so nothing is left to skip.
                if (n == 0)
                    continue;
            }
            if (!in.skip_blocks())
                return nullptr;
            continue;
        }
        // Stray bytes between blocks are passed over one at a time.
        if (c != ',') {
            fprintf(stderr, "divepic_read_gif: bogus character 0x%02x, ignoring\n", c);
            continue;
        }
        if (!in.read(desc, 9)) {
            fprintf(stderr, "divepic_read_gif: couldn't read left/top/width/height\n");
            return nullptr;
        }
        // Left and top, bytes 0 to 3, are not used; byte 8 holds the local-map and interlace
        // flags.
        int width = desc[4] | (desc[5] << 8), height = desc[6] | (desc[7] << 8);
        const colour_map *map = &global;
        if (desc[8] & 0x80) {
            if (!in.read_colour_map(2 << (desc[8] & 7), state.local)) {
                fprintf(stderr, "divepic_read_gif: error reading local colormap\n");
                return nullptr;
            }
            map = &state.local;
        }
        gif_picture pic = {};
        if (!read_image(in, *map, width, height, (desc[8] & 0x40) != 0, state.transparent, pic))
            return nullptr;
        gif_picture *result = static_cast<gif_picture *>(myalloc(sizeof(gif_picture)));
        if (!result) {
            fprintf(stderr, "divepic_read_gif: No more memory!\n");
            myfree(pic.data);
            return nullptr;
        }
        *result = pic;
        *count = 1;
        return result;
    }
}

// A file that can't be read gives null with no message here.
gif_picture *divepic_read_gif(const char *name, int *count)
{
    *count = 0;
    std::vector<unsigned char> bytes;
    if (!read_whole_file(name, bytes))
        return nullptr;
    return gif_decode_first(bytes.data(), bytes.size(), name, count);
}

void gif_pictures_free(gif_picture *pictures, int count)
{
    if (!pictures)
        return;
    for (int i = 0; i < count; i++)
        if (pictures[i].data)
            myfree(pictures[i].data);
    myfree(pictures);
}

ZVImageStruct *GIFImageLoad(char *name)
{
    int count = 0;
    gif_picture *pictures = divepic_read_gif(name, &count);
    if (!pictures) {
        message_dialog("gif load failed - %s", name);
        return nullptr;
    }
    ZVImageStruct *image = new_zvimage(name);
    if (image) {
        zv_image_set_dim(image, pictures[0].width, pictures[0].height, pictures[0].depth);
        zv_image_set_data(image, pictures[0].data);
        // The texture image now owns the pixels; clearing the pointer keeps gif_pictures_free from
        // releasing them. If new_zvimage gave null, the pixels are freed with the array.
        pictures[0].data = nullptr;
    }
    gif_pictures_free(pictures, count);
    return image;
}
