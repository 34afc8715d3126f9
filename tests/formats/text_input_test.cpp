// The shared input of the text formats: lines of any length with any of
// the three line ends, bytes with one given back or in runs, and numbers
// read the same whatever the process locale.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/import_budget.h"
#include "formats/text_input.h"
#include "support/child_process.h"

namespace {

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zorv-text-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << dir;
    }
    std::string write(const std::string &text)
    {
        std::string p = dir + "/f.txt";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::vector<std::string> lines_of(const std::string &text)
    {
        text_input in;
        EXPECT_TRUE(in.open(write(text).c_str()));
        std::vector<std::string> out;
        for (std::string line; in.read_line(line);)
            out.push_back(line);
        return out;
    }
    std::string dir;
};

TEST_F(TextInputTest, every_line_end_ends_one_line_and_blank_lines_stay)
{
    struct row {
        const char *label;
        std::string text;
        std::vector<std::string> lines;
    } rows[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"no end on the last line", "0\nEOF", {"0", "EOF"}},
        {"blanks and tabs are kept", " \t10 \r\n", {" \t10 "}},
        {"empty file", "", {}},
    };
    for (const row &r : rows)
        EXPECT_EQ(lines_of(r.text), r.lines) << r.label;
}

TEST_F(TextInputTest, a_line_longer_than_any_buffer_is_one_line)
{
    // Past the 255 and 511 bytes of old fixed buffers, and across the
    // input's own block, with the CR LF split between two blocks.
    std::string longer(70000, 'x');
    std::string edge(65535, 'y');
    std::vector<std::string> lines = lines_of(longer + "\r\n1\r\n" + edge + "\r\n2");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], longer);
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[2], edge);
    EXPECT_EQ(lines[3], "2");
}

// A line is held whole while it is read: past its first 64 kB the running
// import's budget pays for it, and a format of short lines bounds it. Either
// refusal stops the read there, long before the file's end.
TEST_F(TextInputTest, a_long_line_is_taken_from_the_import_budget_and_may_be_bounded)
{
    const size_t length = 300000;
    std::string p = write(std::string(length, 'x') + "\nshort\n");
    struct row {
        const char *label;
        bool in_import;
        long long budget;
        size_t limit;
        const char *refusal;  // empty: both lines are read
    } rows[] = {
        {"outside an import nothing is counted", false, 1000, 0, ""},
        {"within the budget", true, 1 << 20, 0, ""},
        {"past the budget", true, 400000, 0, "a line is longer than an import may use"},
        {"past the line limit", true, 1 << 20, 100000,
         "a line is longer than 100000 bytes, which no file of this kind holds"},
    };
    headless_set_echo(false);
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        import_budget_set_limit(r.budget);
        std::unique_ptr<import_budget_scope> scope(r.in_import ? new import_budget_scope(p.c_str()) : nullptr);
        text_input in;
        ASSERT_TRUE(in.open(p.c_str()));
        in.set_line_limit(r.limit);
        std::string line;
        bool read = in.read_line(line);
        if (*r.refusal == 0) {
            EXPECT_TRUE(read);
            EXPECT_EQ(line.size(), length);
            EXPECT_TRUE(in.read_line(line));
            EXPECT_EQ(line, "short");
            EXPECT_FALSE(in.line_refused());
        } else {
            EXPECT_FALSE(read);
            EXPECT_TRUE(in.line_refused());
            EXPECT_EQ(in.line_refusal(), r.refusal);
            EXPECT_LT(in.position(), (long long)length) << "the read stopped inside the line";
            EXPECT_FALSE(in.read_line(line)) << "a refused read stays refused";
        }
    }
    import_budget_set_limit(0);
    headless_set_echo(true);
}

TEST_F(TextInputTest, bytes_come_one_by_one_and_one_can_be_given_back)
{
    text_input in;
    ASSERT_TRUE(in.open(write("ab").c_str()));
    EXPECT_EQ(in.size(), 2);
    EXPECT_EQ(in.get(), 'a');
    in.unget();
    EXPECT_EQ(in.position(), 0);
    EXPECT_EQ(in.get(), 'a');
    EXPECT_EQ(in.get(), 'b');
    EXPECT_EQ(in.get(), -1);
}

// A reader that scans runs of bytes sees the whole file, in order, across
// the ends of the buffer, with the position kept; the last byte of a run
// taken can be given back.
TEST_F(TextInputTest, runs_of_bytes_read_ahead_cover_the_file_in_order)
{
    std::string text;
    for (int i = 0; i < 150000; i++)
        text += (char)('a' + i * 7 % 26);
    text_input in;
    ASSERT_TRUE(in.open(write(text).c_str()));
    std::string seen;
    long n = 0, want = 1;
    while (const char *p = in.ahead(&n)) {
        ASSERT_GT(n, 0);
        const long take = std::min(n, want);
        seen.append(p, (size_t)take);
        in.take(take);
        EXPECT_EQ(in.position(), (long long)seen.size());
        in.unget();
        EXPECT_EQ(in.get(), (unsigned char)seen.back());
        want = want * 3 % 70001 + 1;  // runs short and long, some past the buffer's end
    }
    EXPECT_EQ(seen, text);
    EXPECT_EQ(in.get(), -1);
}

TEST_F(TextInputTest, only_a_regular_file_opens_and_a_fifo_is_not_waited_on)
{
    std::string fifo = dir + "/pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char *path;
        std::string why;
    } cases[] = {
        {dir.c_str(), "it is a folder"},
        {"/dev/null", "it is not a plain file"},
        {fifo.c_str(), "it is not a plain file"},
        {nullptr, "can't open the file: No such file or directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path ? c.path : "no path");
        // In a child, which its time limit ends should the open wait for a
        // writer.
        child_result r = run_in_child([&] {
            text_input in;
            return std::string(in.open(c.path) ? "opened" : "refused: ") + in.error();
        });
        ASSERT_TRUE(r.finished) << r.problem;
        EXPECT_EQ(r.report, "refused: " + c.why);
    }
    text_input in;
    EXPECT_FALSE(in.open((dir + "/missing").c_str()));
    EXPECT_EQ(in.error(), "can't open the file: No such file or directory");
    ASSERT_TRUE(in.open(write("a\n").c_str()));
    EXPECT_EQ(in.error(), "") << "an open that succeeds forgets the last failure";
}

TEST(TextNumbers, whole_fields_and_leading_numbers)
{
    struct row {
        const char *text;
        bool is_float;
        float f;
        bool is_int;
        int i;
    } rows[] = {
        {"1.5", true, 1.5f, false, 0},
        {"  -2\t", true, -2.0f, true, -2},
        {"1e3", true, 1000.0f, false, 0},
        {"7 8", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"99999999999", true, 99999999999.0f, false, 0},
    };
    for (const row &r : rows) {
        float f = -99.0f;
        int i = -99;
        EXPECT_EQ(text_to_float(r.text, &f), r.is_float) << r.text;
        if (r.is_float) {
            EXPECT_FLOAT_EQ(f, r.f) << r.text;
        }
        EXPECT_EQ(text_to_int(r.text, &i), r.is_int) << r.text;
        if (r.is_int) {
            EXPECT_EQ(i, r.i) << r.text;
        }
    }
    const char *end = nullptr;
    float f = 0.0f;
    EXPECT_TRUE(text_lead_float(" 2.25abc", &f, &end));
    EXPECT_FLOAT_EQ(f, 2.25f);
    EXPECT_STREQ(end, "abc");
    EXPECT_EQ(text_first_word("  first second"), "first");
    EXPECT_EQ(text_trim(" \t x y \t"), "x y");
}

TEST(TextNumbers, a_point_is_the_decimal_sign_whatever_the_locale)
{
    std::string saved = setlocale(LC_NUMERIC, nullptr);
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps.sh makes one)";
    // In this locale strtod itself stops at the point.
    EXPECT_DOUBLE_EQ(strtod("1.5", nullptr), 1.0);
    float f = 0.0f;
    EXPECT_TRUE(text_to_float("1.5", &f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_DOUBLE_EQ(c_strtod("-0.25", nullptr), -0.25);
    EXPECT_FALSE(text_to_float("1,5", &f));
    setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
