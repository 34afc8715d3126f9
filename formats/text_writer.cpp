// The scene exporters' text writer. Numbers are formatted with to_chars,
// which gives printf's %g and %f digits of the C locale whatever locale the
// process runs in, and does it without printf's cost on big models.
#include "formats/text_writer.h"

#include <cassert>
#include <charconv>
#include <cstdio>

#include "core/hooks.h"

namespace {

// Written to the file in pieces of about this size.
constexpr size_t FLUSH_AT = 1 << 16;

// DEL counts as a control byte as well. Bytes of 0x80 and above pass, so multibyte UTF-8 text is
// kept.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

bool text_writer::open(const char *path)
{
    // The buffer and the failure flag are reset so that one writer can be opened again.
    buffer.clear();
    failed = false;
    return file.open(path);
}

void text_writer::flush_buffer()
{
    // After a failure nothing more reaches the file. The buffer is emptied either way, so memory
    // does not build up.
    if (!buffer.empty() && !failed)
        file.write(buffer.data(), buffer.size());
    buffer.clear();
}

void text_writer::put(std::string_view text)
{
    buffer.append(text.data(), text.size());
    // The buffer is written out once it passes 64 kB, which keeps memory bounded on big models.
    if (buffer.size() >= FLUSH_AT)
        flush_buffer();
}

void text_writer::number(double v, bool fixed)
{
    char digits[512];  // %f of the largest double needs 309 digits and six decimals
    // General format with precision 6 matches %g, and fixed with 6 matches %f. For example,
    // 1234567 becomes "1.23457e+06" under %g and "1234567.000000" under %f.
    auto r = fixed ? std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 6)
                   : std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
    // A result that does not fit marks the writer failed, which makes commit() abort.
    if (r.ec != std::errc()) {
        failed = true;
        return;
    }
    buffer.append(digits, (size_t)(r.ptr - digits));
}

void text_writer::print(const char *fmt, std::initializer_list<text_arg> args)
{
    const text_arg *arg = args.begin();
    const char *literal = fmt;
    for (const char *p = fmt; *p; p++) {
        if (*p != '%')
            continue;
        // This appends the literal text between the previous conversion and this '%'.
        buffer.append(literal, (size_t)(p - literal));
        char conversion = p[1];
        literal = p + 2;
        if (conversion == '%') {
            buffer.push_back('%');
            p++;
            continue;
        }
        assert(arg != args.end() && "more conversions than values");
        // A lone '%' at the end, or a conversion without a value left, stops the print and marks
        // the writer failed. The check holds even where the assert is compiled out.
        if (arg == args.end() || conversion == '\0') {
            failed = true;
            return;
        }
        switch (conversion) {
        case 'g':
        case 'f':
            // An integer given to %g or %f is converted to double.
            number(arg->kind == text_arg::NUMBER ? arg->number : (double)arg->integer, conversion == 'f');
            break;
        case 'd': {
            char digits[24];
            auto r = std::to_chars(digits, digits + sizeof digits,
                                   arg->kind == text_arg::INTEGER ? arg->integer : (long long)arg->number);
            buffer.append(digits, (size_t)(r.ptr - digits));
            break;
        }
        case 's':
            buffer.append(arg->text.data(), arg->text.size());
            break;
        default:
            assert(false && "unknown conversion");
            failed = true;
            return;
        }
        arg++;
        // This step skips the conversion letter; the loop's own step then moves past it.
        p++;
    }
    // The text after the last conversion is appended here.
    buffer.append(literal);
    if (buffer.size() >= FLUSH_AT)
        flush_buffer();
}

bool text_writer::close_temporary()
{
    flush_buffer();
    // After a failed write or format, abort() is called instead of closing, so the old file stays.
    if (failed) {
        file.abort();
        return false;
    }
    return file.close_temporary();
}

// The rename is attempted only when the temporary closed without error.
bool text_writer::commit() { return close_temporary() && rename_into_place(); }

std::string escape_quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // For example, a"b becomes a\"b, and a tab becomes a blank.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(is_control(c) ? ' ' : (char)c);
    }
    return out;
}

std::string comment_text(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (is_control((unsigned char)c))
            c = ' ';
    return out;
}

std::string word_text(std::string_view text, std::string_view forbidden)
{
    std::string out(text);
    for (char &c : out)
        if (is_control((unsigned char)c) || c == ' ' || forbidden.find(c) != std::string_view::npos)
            c = '_';
    // For example, "my part" becomes "my_part", and an empty text becomes "_" so a word is always
    // written.
    return out.empty() ? "_" : out;
}

void report_export_failure(const char *format, const char *path, const char *why)
{
    printf("%s export: '%s' could not be written (%s)\n", format, path, why);
    message_dialog("%s export: '%s' could not be written (%s). The file is as it was before.", format, path,
                   why);
}

int write_text_export(const char *format, const char *filename, const std::function<void(text_writer &)> &body,
                      const char *written)
{
    text_writer w;
    // A null filename skips open() and is reported with an empty path.
    if (!filename || !w.open(filename)) {
        printf("can't open file for writing\n");
        report_export_failure(format, filename ? filename : "", w.error());
        return 0;
    }
    // The body's write errors are not checked here; commit() refuses to save if any write failed.
    body(w);
    if (!w.commit()) {
        report_export_failure(format, filename, w.error());
        return 0;
    }
    printf("%s%s\n", written, filename);
    return 1;
}
