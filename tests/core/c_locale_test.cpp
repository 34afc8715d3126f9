// File numbers in the C locale: the quick reading of plain decimal words
// gives the very value and end that the C library's own functions give, for
// every kind of word, under a locale whose decimal sign is a comma too.
#include <gtest/gtest.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/c_locale.h"
#include "core/comma_locale.h"

namespace {

template <class T>
bool same_bits(T a, T b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// The word read both ways: the same value to the bit and the same end.
void expect_as_the_c_library(const std::string &word)
{
    const char *s = word.c_str();
    char *want_end = nullptr, *got_end = nullptr;

    float want_f = strtof_l(s, &want_end, c_locale());
    float got_f = c_strtof(s, &got_end);
    EXPECT_TRUE(same_bits(want_f, got_f)) << "float of '" << word << "': " << got_f << ", not " << want_f;
    EXPECT_EQ(got_end - s, want_end - s) << "float end of '" << word << "'";

    double want_d = strtod_l(s, &want_end, c_locale());
    double got_d = c_strtod(s, &got_end);
    EXPECT_TRUE(same_bits(want_d, got_d)) << "double of '" << word << "': " << got_d << ", not " << want_d;
    EXPECT_EQ(got_end - s, want_end - s) << "double end of '" << word << "'";

    errno = 0;
    long long want_i = strtoll(s, &want_end, 10);
    int want_errno = errno;
    errno = 0;
    long long got_i = c_strtoll(s, &got_end);
    EXPECT_EQ(got_i, want_i) << "integer of '" << word << "'";
    EXPECT_EQ(got_end - s, want_end - s) << "integer end of '" << word << "'";
    EXPECT_EQ(errno, want_errno) << "integer range of '" << word << "'";

    EXPECT_TRUE(same_bits(c_strtof(s, nullptr), want_f)) << "no end asked for: '" << word << "'";
}

const char *const WORDS[] = {
    // plain decimal words, the bulk of a file
    "0", "-0", "1", "-1", "12.5", "-0.25", ".5", "-.5", "5.", "007", "1e3", "1E-3", "1.5e+3", "0.1", "3.14159265358979",
    "0.30000000000000004", "16777217", "9007199254740993", "123456789012345678", "-9223372036854775808",
    // around the ends of the float and double ranges
    "3.4028235e38", "3.5e38", "1e39", "1e-38", "1e-40", "1e-45", "1e-46", "1e-50", "1e308", "1e309", "4e-324",
    "9223372036854775807", "9223372036854775808", "-9223372036854775809", "99999999999999999999",
    // blanks before, and what may follow the number
    "  42", "\t-7.5", "\n\r\v\f8", "1.5 2.5", "2.25abc", "7,5", "1,5", "3.", "1e", "1e+", "--1", "-", ".", "", " ",
    // words the C functions read in their own ways
    "+4", "+.5", "0x1A", "0X1p3", "-0x10", "inf", "-INF", "Infinity", "nan", "NaN", "nan(123)", "-nan", "abc",
    "1.5\xc2\xa0", "\xef\xbc\x91",
};

TEST(FileNumbers, every_kind_of_word_reads_as_the_c_library_reads_it)
{
    for (const char *w : WORDS)
        expect_as_the_c_library(w);
}

TEST(FileNumbers, a_comma_locale_changes_nothing)
{
    comma_locale comma;
    if (!comma.active)
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps.sh makes one)";
    for (const char *w : WORDS)
        expect_as_the_c_library(w);
    EXPECT_EQ(c_strtof("1.5", nullptr), 1.5f);
    EXPECT_EQ(c_strtod("-0.25", nullptr), -0.25);
    char *end = nullptr;
    EXPECT_EQ(c_strtof("1,5", &end), 1.0f) << "a comma is no decimal sign in a file";
    EXPECT_STREQ(end, ",5");
}

// Numbers as writers print them: every float rounds back to itself, and
// the shortest forms read as the C library reads them.
TEST(FileNumbers, printed_numbers_read_back_to_the_bit)
{
    std::mt19937 rng(51);
    char text[64];
    for (int i = 0; i < 20000; i++) {
        uint32_t bits = rng();
        float f;
        memcpy(&f, &bits, sizeof f);
        if (f != f)
            continue;
        for (const char *format : {"%.9g", "%g", "%f", "%.3f"}) {
            snprintf(text, sizeof text, format, (double)f);
            expect_as_the_c_library(text);
        }
        snprintf(text, sizeof text, "%.9g", (double)f);
        float back = c_strtof(text, nullptr);
        ASSERT_TRUE(same_bits(back, f)) << text;
        snprintf(text, sizeof text, "%" PRId32, (int32_t)bits);
        expect_as_the_c_library(text);
    }
}

}  // namespace
