// UTF-8 decoding and encoding: valid sequences of every length, and each kind
// of broken input read as one replacement character without reading past the
// end of the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf8.h"

namespace {

struct decode_case {
    const char *name;
    std::string bytes;
    std::vector<uint32_t> codes;
};

TEST(Utf8, DecodesEachSequenceAndReplacesBrokenOnes)
{
    const uint32_t R = UTF8_INVALID;
    const decode_case cases[] = {
        {"ASCII", "Ab 1\n", {'A', 'b', ' ', '1', '\n'}},
        {"two bytes", "\xc3\xa9", {0xe9}},
        {"three bytes", "\xe2\x82\xac", {0x20ac}},
        {"four bytes", "\xf0\x9f\x98\x80", {0x1f600}},
        {"stray continuation byte", "\x80x", {R, 'x'}},
        {"cut short by the end", "a\xe2\x82", {'a', R}},
        {"cut short by a new character", "\xc3x\xc3\xa9", {R, 'x', 0xe9}},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", {R, R, R}},  // c0 and af alone, then e0 80 af
        {"surrogate", "\xed\xa0\x80", {R}},
        {"beyond the last plane", "\xf4\x90\x80\x80", {R}},
        {"no lead byte of five", "\xf8\x88", {R, R}},
        {"empty", "", {}},
    };
    for (const decode_case &c : cases)
        EXPECT_EQ(utf8_decode(c.bytes.c_str()), c.codes) << c.name;
    EXPECT_TRUE(utf8_decode(nullptr).empty());
}

TEST(Utf8, EncodingRoundTripsEveryLength)
{
    for (uint32_t code : {0x41u, 0x7fu, 0x80u, 0xe9u, 0x7ffu, 0x800u, 0x20acu, 0xffffu, 0x10000u, 0x10ffffu}) {
        std::string bytes = utf8_encode(code);
        EXPECT_EQ(utf8_decode(bytes.c_str()), std::vector<uint32_t>{code}) << code;
    }
    EXPECT_EQ(utf8_encode(0x110000), utf8_encode(UTF8_INVALID));
}

}  // namespace
