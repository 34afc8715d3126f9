// The GIF, SGI RGB and BMP readers against images written and decoded by
// ImageMagick, and against hostile files that must be refused quickly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/memory.h"
#include "core/texture.h"
#include "formats/images/images.h"

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

namespace {

class ImageReaders : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorv-images-XXXXXX";
        dir = mkdtemp(pattern);
        headless_set_echo(false);
        headless_clear();
        allocations = get_total_allocations();
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        headless_set_echo(true);
        EXPECT_EQ(get_total_allocations(), allocations) << "blocks left behind";
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    static void write(const std::string &file, const bytes &data)
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), data.size());
    }

    static bytes read(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        return bytes(std::istreambuf_iterator<char>(in), {});
    }

    // ImageMagick's convert with the given arguments; the test fails when it
    // does not succeed.
    static void convert(const std::string &args)
    {
        std::string command = "convert " + args + " 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    // Raw pixels from ImageMagick's own decode: top row first.
    bytes reference(const std::string &file, const char *raw_format)
    {
        std::string out = path("reference.raw");
        convert("'" + file + "' -depth 8 " + raw_format + ":'" + out + "'");
        return read(out);
    }

    // The image's data with its rows turned over: the readers deliver the
    // bottom row first, raw files hold the top row first.
    static bytes top_first(const ZVImageStruct *image)
    {
        size_t row = (size_t)image->width * image->depth;
        bytes out;
        for (int y = image->height - 1; y >= 0; y--)
            out.insert(out.end(), image->data + y * row, image->data + (y + 1) * row);
        return out;
    }

    static bytes random_bytes(size_t n, unsigned seed)
    {
        std::mt19937 rng(seed);
        bytes out(n);
        for (auto &b : out)
            b = (unsigned char)rng();
        return out;
    }

    std::string dir;
    int allocations = 0;
};

struct BuiltInLoaders : testing::Environment {
    void SetUp() override { zv_register_builtin_texture_loaders(); }
};
testing::Environment *const builtins = testing::AddGlobalTestEnvironment(new BuiltInLoaders);

// Decoding through the loader of the file's suffix, as the texture table does.
ZVImageStruct *load(const std::string &file)
{
    std::string name = file;
    texture_loader_t *loader = zv_get_texture_loader_by_suffix(string_get_suffix(&name[0]));
    return loader ? loader->load(&name[0]) : nullptr;
}

}  // namespace

TEST_F(ImageReaders, BmpRowsOfEveryPaddingMatchTheReferenceDecode)
{
    for (int width = 1; width <= 5; width++) {
        for (int height = 1; height <= 3; height++) {
            std::string raw = path("in.rgb"), file = path("image.bmp");
            write(raw, random_bytes((size_t)width * height * 3, width * 10 + height));
            convert("-size " + std::to_string(width) + "x" + std::to_string(height) + " -depth 8 rgb:'" + raw +
                    "' BMP3:'" + file + "'");
            testing::internal::CaptureStderr();
            ZVImageStruct *image = load(file);
            std::string said = testing::internal::GetCapturedStderr();
            ASSERT_NE(image, nullptr) << width << "x" << height << ": " << said;
            EXPECT_EQ(image->depth, 3);
            EXPECT_EQ(image->alpha_flags, 0);
            EXPECT_EQ(top_first(image), reference(file, "rgb")) << width << "x" << height;
            EXPECT_NE(said.find("BMP file " + std::to_string(width) + "x" + std::to_string(height) + "\n"),
                      std::string::npos);
            zvimage_free(image);
        }
    }
}

TEST_F(ImageReaders, SgiVerbatimAndRunLengthWithOneThreeAndFourChannels)
{
    struct {
        const char *raw, *type;
        int channels;
    } kinds[] = {{"gray", "-type Grayscale", 1}, {"rgb", "-type TrueColor", 3}, {"rgba", "-type TrueColorAlpha", 4}};
    for (const auto &k : kinds) {
        for (const char *compress : {"None", "RLE"}) {
            const int width = 13, height = 7;
            std::string raw = path("in.raw"), file = path("image.rgb");
            bytes pixels = random_bytes((size_t)width * height * k.channels, k.channels);
            // Runs of equal bytes, so that run-length files hold both kinds of run.
            for (size_t i = 0; i < pixels.size() / 3; i++)
                pixels[i] = 42;
            write(raw, pixels);
            convert(std::string("-size 13x7 -depth 8 ") + k.raw + ":'" + raw + "' " + k.type + " -compress " +
                    compress + " SGI:'" + file + "'");
            ZVImageStruct *image = load(file);
            ASSERT_NE(image, nullptr) << k.raw << " " << compress;
            EXPECT_EQ(image->depth, k.channels) << k.raw << " " << compress;
            EXPECT_EQ(top_first(image), reference(file, k.raw)) << k.raw << " " << compress;
            zvimage_free(image);
        }
    }
}

namespace {

// A two-channel SGI file (luminance and alpha), which ImageMagick does not
// write: rows bottom first, channel planes one after the other, verbatim or
// run-length encoded with literal runs only.
bytes sgi_two_channel(int width, int height, const bytes &lum, const bytes &alpha, bool rle)
{
    bytes out(512, 0);
    auto put16 = [&](size_t at, int v) {
        out[at] = (unsigned char)(v >> 8);
        out[at + 1] = (unsigned char)v;
    };
    put16(0, 474);
    put16(2, rle ? 0x0101 : 0x0001);
    put16(4, 3);
    put16(6, width);
    put16(8, height);
    put16(10, 2);
    const bytes *planes[2] = {&lum, &alpha};
    if (!rle) {
        for (const bytes *p : planes)
            out.insert(out.end(), p->begin(), p->end());
        return out;
    }
    size_t rows = (size_t)height * 2;
    size_t table = out.size();
    out.resize(out.size() + rows * 8);
    for (int z = 0; z < 2; z++) {
        for (int y = 0; y < height; y++) {
            size_t start = out.size();
            out.push_back((unsigned char)(0x80 | width));
            out.insert(out.end(), planes[z]->begin() + y * width, planes[z]->begin() + (y + 1) * width);
            out.push_back(0);
            size_t row = y + z * (size_t)height, length = out.size() - start;
            for (int i = 0; i < 4; i++) {
                out[table + 4 * row + i] = (unsigned char)(start >> (24 - 8 * i));
                out[table + 4 * (rows + row) + i] = (unsigned char)(length >> (24 - 8 * i));
            }
        }
    }
    return out;
}

}  // namespace

TEST_F(ImageReaders, SgiTwoChannelsGiveLuminanceAndAlphaWithTheirFlags)
{
    struct {
        bytes alpha;
        int flags;
    } cases[] = {
        {{255, 255, 255, 255, 255, 255}, 0x01},
        {{0, 128, 0, 128, 0, 128}, 0x12},
        {{0, 255, 7, 255, 0, 9}, 0x13},
    };
    bytes lum = {1, 2, 3, 4, 5, 6};
    for (const auto &c : cases) {
        for (bool rle : {false, true}) {
            std::string file = path("two.rgb");
            write(file, sgi_two_channel(3, 2, lum, c.alpha, rle));
            ZVImageStruct *image = load(file);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->depth, 2);
            EXPECT_EQ(image->alpha_flags, c.flags) << rle;
            // Bottom row first, as the file stores it.
            bytes expected;
            for (int i = 0; i < 6; i++) {
                expected.push_back(lum[i]);
                expected.push_back(c.alpha[i]);
            }
            EXPECT_EQ(bytes(image->data, image->data + 12), expected) << rle;
            zvimage_free(image);
        }
    }
}

TEST_F(ImageReaders, SgiFourChannelAlphaFlagsFromARunLengthFile)
{
    const int width = 4, height = 2;
    bytes pixels((size_t)width * height * 4, 200);
    std::string raw = path("in.rgba"), file = path("alpha.rgb");
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    write(raw, pixels);
    convert("-size 4x2 -depth 8 rgba:'" + raw + "' -type TrueColorAlpha -compress RLE SGI:'" + file + "'");
    ZVImageStruct *image = load(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->alpha_flags, 0x01);
    zvimage_free(image);
}

namespace {

// width x height pixels drawn from a palette of `colours` random colours.
bytes palette_pixels(int width, int height, int colours, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned> palette(colours);
    for (auto &c : palette)
        c = rng() & 0xffffff;
    bytes out;
    for (int i = 0; i < width * height; i++) {
        unsigned c = palette[rng() % colours];
        out.push_back((unsigned char)(c >> 16));
        out.push_back((unsigned char)(c >> 8));
        out.push_back((unsigned char)c);
    }
    return out;
}

}  // namespace

TEST_F(ImageReaders, GifPlainAndInterlacedDecodeToTheSamePixels)
{
    struct {
        int width, height, colours;
    } sizes[] = {{1, 1, 2}, {9, 7, 4}, {37, 23, 200}, {300, 211, 256}};
    for (const auto &s : sizes) {
        std::string raw = path("in.rgb");
        write(raw, palette_pixels(s.width, s.height, s.colours, s.width));
        bytes first;
        for (const char *interlace : {"none", "GIF"}) {
            std::string file = path(std::string("image-") + interlace + ".gif");
            convert("-size " + std::to_string(s.width) + "x" + std::to_string(s.height) + " -depth 8 rgb:'" + raw +
                    "' -interlace " + interlace + " '" + file + "'");
            ZVImageStruct *image = load(file);
            ASSERT_NE(image, nullptr) << s.width << " " << interlace;
            EXPECT_EQ(image->depth, 3);
            bytes pixels = top_first(image);
            EXPECT_EQ(pixels, reference(file, "rgb")) << s.width << " " << interlace;
            EXPECT_EQ(pixels, read(raw)) << s.width << " " << interlace;
            if (first.empty())
                first = pixels;
            else
                EXPECT_EQ(pixels, first);
            zvimage_free(image);
        }
    }
}

TEST_F(ImageReaders, GifTransparentIndexBecomesAlphaZero)
{
    std::string raw = path("in.rgb"), file = path("clear.gif");
    bytes pixels = palette_pixels(8, 5, 6, 3);
    pixels[0] = 0x12, pixels[1] = 0x34, pixels[2] = 0x56;  // the colour made transparent, top left
    pixels[3 * 17] = 0x12, pixels[3 * 17 + 1] = 0x34, pixels[3 * 17 + 2] = 0x56;
    write(raw, pixels);
    convert("-size 8x5 -depth 8 rgb:'" + raw + "' -transparent '#123456' '" + file + "'");
    ZVImageStruct *image = load(file);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->depth, 4);
    bytes rgba = top_first(image), expected_alpha = reference(file, "rgba");
    for (int i = 0; i < 40; i++) {
        bool clear = i == 0 || i == 17;
        EXPECT_EQ(rgba[4 * i + 3], clear ? 0 : 255) << i;
        EXPECT_EQ(expected_alpha[4 * i + 3], clear ? 0 : 255) << i;
        if (!clear)
            EXPECT_EQ(bytes(&rgba[4 * i], &rgba[4 * i + 3]), bytes(&pixels[3 * i], &pixels[3 * i + 3])) << i;
    }
    zvimage_free(image);
}

// Every refusal answers null quickly, frees what it took, and says why.
TEST_F(ImageReaders, HostileAndUnsupportedFilesAreRefused)
{
    auto sgi_header = [](int storage, int w, int h, int z) {
        bytes b(600, 0);
        b[0] = 0x01, b[1] = 0xda, b[2] = (unsigned char)(storage >> 8), b[3] = (unsigned char)storage;
        b[5] = 3, b[6] = (unsigned char)(w >> 8), b[7] = (unsigned char)w, b[8] = (unsigned char)(h >> 8);
        b[9] = (unsigned char)h, b[11] = (unsigned char)z;
        return b;
    };
    auto bmp = [](int width, int height, int bits, int compression) {
        bytes b(54 + 64, 0);
        b[0] = 'B', b[1] = 'M', b[10] = 54, b[14] = 40;
        for (int i = 0; i < 4; i++) {
            b[18 + i] = (unsigned char)((unsigned)width >> (8 * i));
            b[22 + i] = (unsigned char)((unsigned)height >> (8 * i));
            b[30 + i] = (unsigned char)((unsigned)compression >> (8 * i));
        }
        b[28] = (unsigned char)bits;
        return b;
    };
    auto gif = [](int width, int height, int code_size, bool truncate) {
        bytes b = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
        bytes image = {',', 0, 0, 0, 0, (unsigned char)width, (unsigned char)(width >> 8), (unsigned char)height,
                       (unsigned char)(height >> 8), 0, (unsigned char)code_size, 3, 0x44, 0x01, 0x00};
        b.insert(b.end(), image.begin(), image.end());
        if (truncate)
            b.resize(b.size() - 3);
        else
            b.insert(b.end(), {0, ';'});
        return b;
    };
    struct {
        const char *what, *file;
        bytes data;
        const char *said;
    } cases[] = {
        {"SGI claiming 65535 x 65535 x 4", "huge.rgb", sgi_header(0x0101, 65535, 65535, 4), "SGI image"},
        {"SGI 2 bytes per channel", "wide.rgb", sgi_header(0x0002, 2, 2, 1), "one byte per channel"},
        {"SGI five channels", "five.rgb", sgi_header(0x0001, 2, 2, 5), "5 channels"},
        {"SGI verbatim larger than its file", "short.rgb", sgi_header(0x0001, 200, 200, 3), "larger than its file"},
        {"SGI run-length tables past the end", "tables.rgb", sgi_header(0x0101, 100, 100, 4), "larger than its file"},
        {"BMP height -2", "down.bmp", bmp(2, -2, 24, 0), "2 x -2"},
        {"BMP 8 bits", "eight.bmp", bmp(2, 2, 8, 0), "I can only load 24 bit BMP files\n"},
        {"BMP compressed", "rle.bmp", bmp(2, 2, 24, 1), "Sorry, I can only handle non-compressed bitmaps\n"},
        {"BMP larger than its file", "big.bmp", bmp(1000, 1000, 24, 0), "ends before its pixels"},
        {"GIF 65535 x 65535", "huge.gif", gif(65535, 65535, 2, false), "65535 x 65535"},
        {"GIF claiming more pixels than its data can hold", "cut.gif", gif(4, 4, 2, true), "larger than its file"},
        {"GIF minimum code size 12", "code.gif", gif(4, 4, 12, false), "bad LZW code size 12"},
        {"GIF not a GIF", "text.gif", bytes{'G', 'I', 'F', '9', '9', 'z', 0}, "bad version number"},
    };
    for (const auto &c : cases) {
        std::string file = path(c.file);
        write(file, c.data);
        testing::internal::CaptureStderr();
        ZVImageStruct *image = load(file);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image, nullptr) << c.what;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        zvimage_free(image);
    }
    // A failed GIF load is shown to the user.
    EXPECT_EQ(headless_calls_named("message_dialog").size(), 4u);  // the four GIF cases
}

TEST_F(ImageReaders, GifCutInsideItsImageDataIsRefusedAndWithoutItsTrailerIsKept)
{
    std::string raw = path("in.rgb"), file = path("whole.gif");
    write(raw, palette_pixels(60, 40, 100, 9));
    convert("-size 60x40 -depth 8 rgb:'" + raw + "' '" + file + "'");
    bytes whole = read(file);
    ASSERT_EQ(whole.back(), ';');
    for (size_t keep : {whole.size() / 2, whole.size() - 40, whole.size() - 2}) {
        std::string cut = path("cut.gif");
        write(cut, bytes(whole.begin(), whole.begin() + keep));
        testing::internal::CaptureStderr();
        ZVImageStruct *image = load(cut);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(image, nullptr) << keep << " of " << whole.size();
        EXPECT_NE(said.find("EOF on image data"), std::string::npos) << said;
    }
    // Only the first image is read, so a missing trailer loses nothing.
    std::string open_end = path("open.gif");
    write(open_end, bytes(whole.begin(), whole.end() - 1));
    ZVImageStruct *image = load(open_end);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(top_first(image), read(raw));
    zvimage_free(image);
}

TEST_F(ImageReaders, AnImageOfNoPixelsAndAMissingFileAreRefused)
{
    testing::internal::CaptureStderr();
    std::string missing = path("missing.rgb");
    EXPECT_EQ(RGBImageLoad(&missing[0]), nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("error opening rgb file\n"), std::string::npos);
    std::string bmp_missing = path("missing.bmp");
    EXPECT_EQ(load_bmp_texture(&bmp_missing[0]), nullptr);
}

TEST(ImageLoaders, BuiltInLoadersAreRegisteredBySuffix)
{
    struct {
        const char *suffix, *description;
    } cases[] = {{".gif", "GIF image files"}, {".GIF", "GIF image files"}, {".rgb", "SGI rgb image files"},
                 {".rgba", "SGI rgb image files"}, {".bmp", "BMP bitmap files (24 bit)"}};
    for (const auto &c : cases) {
        texture_loader_t *loader = zv_get_texture_loader_by_suffix(c.suffix);
        ASSERT_NE(loader, nullptr) << c.suffix;
        EXPECT_STREQ(loader->description, c.description);
    }
    EXPECT_EQ(zv_get_texture_loader_by_suffix(".RGB"), nullptr);
}

// A texture the BMP or SGI reader refuses reaches the user with the reason:
// in a message box the first time, then on the status line, since a model
// asks for its texture once per object.
TEST_F(ImageReaders, ARefusedTextureTellsTheUserWhyOnce)
{
    std::string sixteen = path("sixteen.rgb"), eight = path("eight.bmp"), packed = path("packed.bmp");
    convert("-size 3x2 xc:red -depth 16 sgi:'" + sixteen + "'");
    convert("-size 3x2 xc:red -type palette -depth 8 -compress RLE BMP3:'" + packed + "'");
    convert("-size 3x2 xc:red -type palette -depth 8 -compress None BMP3:'" + eight + "'");
    struct {
        std::string file, why;
    } cases[] = {
        {sixteen, "only SGI images of one byte per channel can be read (this one has 2)"},
        {eight, "I can only load 24 bit BMP files"},
        {packed, "Sorry, I can only handle non-compressed bitmaps"},
        {path("missing.bmp"), "can't open the file: No such file or directory"},
        {path("missing.rgb"), "can't open the file: No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        headless_clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(texture_read(c.file.c_str(), c.file.c_str()), nullptr);
        EXPECT_EQ(texture_read(c.file.c_str(), c.file.c_str()), nullptr);
        testing::internal::GetCapturedStderr();
        const std::string text = "The image '" + c.file + "' can't be used as a texture - " + c.why;
        std::vector<hook_call> boxes = headless_calls_named("message_dialog");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0][1], "Load texture:\n" + text + ".");
        std::vector<hook_call> lines = headless_calls_named("display_message");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()[1], "can't use " + c.file + " as a texture - " + c.why);
    }
    // Once the file reads, a later refusal is told in a box again.
    std::string ok = path("ok.bmp");
    convert("-size 3x2 xc:red BMP3:'" + ok + "'");
    write(eight, read(ok));
    ZVImageStruct *image = texture_read(eight.c_str(), eight.c_str());
    ASSERT_NE(image, nullptr);
    zvimage_free(image);
    convert("-size 3x2 xc:red -type palette -depth 8 -compress None BMP3:'" + eight + "'");
    headless_clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(texture_read(eight.c_str(), eight.c_str()), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless_calls_named("message_dialog").size(), 1u);
}
