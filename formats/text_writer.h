// The checked text writer that the scene exporters share: numbers always in
// the C locale's form, every write and the close checked, the file saved
// through the atomic writer (a failed export leaves the old file), and the
// escaping that keeps outside text inside its string or comment.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/atomic_file.h"

// One value for text_writer::print.
struct text_arg {
    enum kind_t { NUMBER, INTEGER, TEXT } kind;
    double number = 0;
    long long integer = 0;
    std::string_view text;

    text_arg(double v) : kind(NUMBER), number(v) {}
    text_arg(float v) : kind(NUMBER), number(v) {}
    text_arg(int v) : kind(INTEGER), integer(v) {}
    text_arg(long v) : kind(INTEGER), integer(v) {}
    text_arg(long long v) : kind(INTEGER), integer(v) {}
    text_arg(unsigned v) : kind(INTEGER), integer(v) {}
    text_arg(size_t v) : kind(INTEGER), integer((long long)v) {}
    text_arg(const char *s) : kind(TEXT), text(s ? s : "") {}
    text_arg(const std::string &s) : kind(TEXT), text(s) {}
    text_arg(std::string_view s) : kind(TEXT), text(s) {}
};

class text_writer {
public:
    text_writer() = default;
    text_writer(const text_writer &) = delete;
    text_writer &operator=(const text_writer &) = delete;

    // Starts the temporary file beside `path`; false when it cannot be made.
    bool open(const char *path);

    // Writes `fmt` with its conversions filled from `args` in order: %g and
    // %f (six digits, as printf has them in the C locale, whatever the
    // process locale), %d, %s and %%. Text given to %s goes out as it is:
    // escape outside text first.
    void print(const char *fmt, std::initializer_list<text_arg> args);
    template <typename... A>
    void printf(const char *fmt, const A &...args)
    {
        print(fmt, {text_arg(args)...});
    }
    void put(std::string_view text);

    // False once a write has failed; later writes are skipped.
    bool ok() const { return !failed && file.ok(); }

    // Writes what is buffered and puts the file in place; false (the old
    // file untouched, the temporary removed) when anything failed.
    bool commit();
    // commit() in two steps, for formats that save several files together.
    bool close_temporary();
    bool rename_into_place() { return file.rename_into_place(); }

    const char *error() const { return failed ? "the text could not be formatted" : file.error(); }

private:
    void flush_buffer();
    void number(double v, bool fixed);

    atomic_file file;
    std::string buffer;
    bool failed = false;
};

// A string for inside double quotes: a backslash before each quote and
// backslash, and every control character (line breaks too) turned into a
// blank, so the string can neither end early nor run over a line.
std::string escape_quoted(std::string_view text);
// Text for a comment that runs to the end of the line: control characters
// become blanks, so a line break cannot end the comment.
std::string comment_text(std::string_view text);
// Text for one word of a format without quoting: every character that is a
// control character, a blank or in `forbidden` becomes `_`; an empty text
// becomes `_`.
std::string word_text(std::string_view text, std::string_view forbidden);

// The one message of a failed export: the file named is as it was.
void report_export_failure(const char *format, const char *path, const char *why);

// A whole export to one text file: opens `filename`, lets `body` write and
// commits. A file that cannot be started or put in place is reported for
// `format` (the old file stays) and gives 0; a saved one is told on standard
// output, `written` before the file name, and gives 1.
int write_text_export(const char *format, const char *filename, const std::function<void(text_writer &)> &body,
                      const char *written = "written file ");
