// The scene exporters' text writer: numbers as printf writes them in the C
// locale whatever the process locale, the conversions it knows, a failed
// write that leaves the old file, and the escaping of outside text.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <csignal>
#include <cstdio>
#include <string>

#include "formats/format_fixture.h"
#include "formats/text_writer.h"

namespace {

// Adds to FormatTest's folder helpers the pieces these tests share: writing through a text_writer,
// listing the folder, and making writes fail part way.
class TextWriterTest : public FormatTest {
protected:
    // Opens a writer on out.txt, lets fill write through it and commits. A failed commit adds the
    // writer's own error text to the failure, and the file's contents are returned either way.
    std::string written(const std::function<void(text_writer &)> &fill)
    {
        std::string p = path("out.txt");
        text_writer w;
        EXPECT_TRUE(w.open(p.c_str()));
        fill(w);
        EXPECT_TRUE(w.commit()) << w.error();
        return read_file(p);
    }

    // Sorted by name, so a check for leftover temporary files does not depend on the order the
    // directory gives.
    std::vector<std::string> folder_names() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs `fn` while files may not grow past 4 KB: writes past that fail
    // with EFBIG.
    static void with_small_file_limit(const std::function<void()> &fn)
    {
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 4096;
        // SIGXFSZ is ignored before the limit drops. A write past RLIMIT_FSIZE otherwise raises
        // that signal, whose default ends the whole test process; while it is ignored, the write
        // just fails with EFBIG.
        auto old_handler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        fn();
        // The limit goes back up before the old handler returns, so no write can cross 4 KB while
        // SIGXFSZ would end the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
    }

    // The lines start short but grow, and a few hundred of them already pass 4096 bytes, so under
    // with_small_file_limit the writes fail long before the loop ends.
    static void many_numbers(text_writer &w)
    {
        for (int i = 0; i < 100000; i++)
            w.printf("%g %g %g\n", i * 0.5, i * 0.25, i * 0.125);
    }

    // Uses the C library's snprintf in the locale current at the call; the test builds its
    // expected text before switching locale, so the strings hold a decimal point.
    static std::string c_printf(const char *fmt, double v)
    {
        char buf[512];
        snprintf(buf, sizeof buf, fmt, v);
        return buf;
    }
};

// Values at printf's edges: signed zero, fractions with long expansions, 0.0001 against a value
// just below it where %g moves to exponent form, 999999.5 which %g rounds to 1e+06, and extremes
// down to the smallest subnormal double.
const double numbers[] = {0.0,    -0.0,    1.0,     -1.5,      0.1,        1.0 / 3,  2.0 / 3,      123456.0,
                          1234567.0, 1e-5,  0.0001,  1e-4 * 0.99999, 999999.5, 1e100,  -2.5e-300, 0.5,
                          1.072253, 100.0, 3.14159265358979, 1e21, 0.785398163, 12.0000001, 5e-324};

}  // namespace

TEST_F(TextWriterTest, NumbersAreThoseOfPrintfInTheCLocaleWhateverTheProcessLocale)
{
    std::string expected;
    for (double v : numbers)
        expected += c_printf("%g", v) + " " + c_printf("%f", v) + " " + c_printf("%g", (float)v) + "\n";
    // A copy of the name, because the string setlocale returns may be overwritten by the next
    // setlocale call.
    std::string previous = setlocale(LC_ALL, nullptr);
    // Any of three spellings of a comma-decimal locale is enough; with none installed the text is
    // still compared in the starting locale, and a note says so.
    bool comma_locale = setlocale(LC_ALL, "de_DE.UTF-8") || setlocale(LC_ALL, "de_DE.utf8") ||
                        setlocale(LC_ALL, "fr_FR.UTF-8");
    std::string text = written([](text_writer &w) {
        for (double v : numbers)
            w.printf("%g %f %g\n", v, v, (float)v);
    });
    // Put back before the comparison, so a failed expectation cannot leave later tests in the
    // comma locale.
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, expected);
    if (!comma_locale)
        std::printf("no locale with a decimal comma here: numbers checked in the C locale only\n");
}

TEST_F(TextWriterTest, ConversionsFillInOrderAndLiteralTextStaysAsItIs)
{
    std::string text = written([](text_writer &w) {
        // Arguments fill conversions in order whatever their type: %d takes an int and a size_t,
        // %s a std::string, %g a float. %% gives one percent sign, and the backslash-zero is two
        // plain characters.
        w.printf("%d%% of %s: %g\\0 %d\n", 42, std::string("all"), 0.5f, (size_t)7);
        w.put("plain {text}\n");
        w.printf("no conversions\n");
    });
    EXPECT_EQ(text, "42% of all: 0.5\\0 7\nplain {text}\nno conversions\n");
}

TEST_F(TextWriterTest, AFailedWriteLeavesTheOldFileAndRemovesTheTemporary)
{
    std::string p = write_text("out.txt", "old contents\n");
    text_writer w;
    bool opened = false, committed = false;
    with_small_file_limit([&] {
        opened = w.open(p.c_str());
        // The open succeeds under the limit; only the writes past 4096 bytes fail, and commit must
        // report that rather than replace out.txt.
        many_numbers(w);
        committed = w.commit();
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(committed);
    EXPECT_FALSE(w.ok());
    EXPECT_STRNE(w.error(), "");
    EXPECT_EQ(read_file(p), "old contents\n");
    // Only out.txt remains: the failed commit left no temporary file behind.
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"out.txt"}));
}

// The frame of a whole export: a file that cannot be started, one that
// cannot be finished and one that is saved, each told once, the old file
// kept on failure.
TEST_F(TextWriterTest, AnExportSaysOnceWhetherItsFileWasSavedAndKeepsTheOldOneOnFailure)
{
    std::string kept = write_text("kept.txt", "old contents\n");
    std::string missing = path("missing/folder/out.txt"), fresh = path("fresh.txt");
    struct row {
        const char *name;
        std::string file;
        bool small_disk;
        int result;
        std::string printed, dialog, contents;
    };
    const std::string no_folder = "Demo export: '" + missing + "' could not be written (No such file or directory)";
    // No folder: the open fails, so the body never prints and a can't-open line comes first. Disk
    // full: the body runs, the 4 KB limit makes the save fail with EFBIG, told as File too large,
    // and kept.txt keeps its text. Saved: result 1, the prefix and path printed, no dialog.
    const row rows[] = {
        {"no folder", missing, false, 0, "can't open file for writing\n" + no_folder + "\n",
         no_folder + ". The file is as it was before.", ""},
        {"disk full", kept, true, 0, "body\nDemo export: '" + kept + "' could not be written (File too large)\n",
         "Demo export: '" + kept + "' could not be written (File too large). The file is as it was before.",
         "old contents\n"},
        {"saved", fresh, false, 1, "body\nwritten Demo file " + fresh + "\n", "", "1 2\n"},
    };
    for (const row &r : rows) {
        // Cleared for each row, so a row sees only the dialogs its own export raised.
        headless_clear();
        int result = -1;
        std::string printed = stdout_of([&] {
            auto run = [&] {
                result = write_text_export("Demo", r.file.c_str(), [&](text_writer &w) {
                    printf("body\n");
                    if (r.small_disk)
                        many_numbers(w);
                    else
                        w.printf("%d %d\n", 1, 2);
                }, "written Demo file ");
            };
            // The limit covers the whole export, open and commit included.
            if (r.small_disk)
                with_small_file_limit(run);
            else
                run();
        });
        EXPECT_EQ(result, r.result) << r.name;
        // The body runs only once the file is open.
        EXPECT_EQ(printed, r.printed) << r.name;
        EXPECT_EQ(dialogs(), r.dialog.empty() ? std::vector<std::string>() : std::vector<std::string>{r.dialog})
            << r.name;
        // The file in the missing folder is not read, since nothing could be written there.
        if (r.file != missing)
            EXPECT_EQ(read_file(r.file), r.contents) << r.name;
    }
    // Only the two target files remain: no temporary is left over, and the missing folders were
    // not created.
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"fresh.txt", "kept.txt"}));
}

TEST_F(TextWriterTest, OutsideTextCannotLeaveItsStringCommentOrWord)
{
    struct row {
        std::string in, quoted, comment, word;
    };
    const row rows[] = {
        {"plain", "plain", "plain", "plain"},
        {"a \"b\" c", "a \\\"b\\\" c", "a \"b\" c", "a__b__c"},
        {"back\\slash", "back\\\\slash", "back\\slash", "back\\slash"},
        {"two\nlines\r\tx", "two lines  x", "two lines  x", "two_lines__x"},
        {"", "", "", "_"},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    // escape_quoted puts a backslash before quotes and backslashes, comment_text leaves both, and
    // word_text, given the quote as forbidden, turns it and spaces into underscores. Line breaks,
    // carriage returns and tabs become spaces, or underscores in a word. An empty word becomes one
    // underscore, and UTF-8 bytes pass unchanged.
    for (const row &r : rows) {
        EXPECT_EQ(escape_quoted(r.in), r.quoted) << r.in;
        EXPECT_EQ(comment_text(r.in), r.comment) << r.in;
        EXPECT_EQ(word_text(r.in, "\""), r.word) << r.in;
    }
}
