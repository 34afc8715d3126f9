// The shared input of the text model formats and their C-locale numbers.
#include "formats/text_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/file_data.h"
#include "core/import_budget.h"

namespace {

// Bytes are read from the file in chunks of this size. The buffer is allocated once per open.
const long BUFFER_SIZE = 1 << 16;
// A line of up to this many bytes is the reader's own business; a longer one
// is charged to the import budget.
const size_t LINE_FREE = 1 << 16;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

text_input::~text_input() { close(); }

bool text_input::open(const char *path)
{
    // Closing first lets one reader be reopened; a failure below also closes, so no descriptor is
    // left behind.
    close();
    open_error.clear();
    fd = open_regular_file(path);
    struct stat st;
    // A descriptor that did not open and an fstat that failed are both reported from errno.
    if (fd < 0 || fstat(fd, &st) != 0) {
        open_error = file_open_failure(errno);
        close();
        return false;
    }
    // The size is taken once, at open, so left() counts against the file as it was then.
    file_size = (long long)st.st_size;
    buffer = static_cast<char *>(malloc(BUFFER_SIZE));
    if (!buffer) {
        open_error = file_open_failure(ENOMEM);
        close();
        return false;
    }
    return true;
}

void text_input::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    free(buffer);
    buffer = nullptr;
    have = next = 0;
    consumed = file_size = 0;
    at_end = read_error = skip_lf = false;
    line_charged = 0;
    // Every per-file state is reset here, but line_limit is not, so a limit set before or after
    // open() holds.
    refused_line = refused_by_limit = false;
}

bool text_input::line_may_grow(size_t length)
{
    // A refusal is sticky: once one line is refused, every later growth fails too.
    if (refused_line)
        return false;
    if (line_limit > 0 && length > line_limit) {
        refused_line = refused_by_limit = true;
        return false;
    }
    // The budget charge is kept until close(). A later line no longer than what was already
    // charged costs nothing more.
    if (length <= LINE_FREE || length <= line_charged)
        return true;
    // A string doubles as it grows: twice the length covers it.
    size_t wanted = 2 * length;
    // Only the part above the earlier charge is taken. For example, a 100000-byte line charges
    // 200000; a later 250000-byte line takes 300000 more, to 500000.
    if (!import_budget_take_bytes((long long)(wanted - line_charged))) {
        refused_line = true;
        return false;
    }
    line_charged = wanted;
    return true;
}

std::string text_input::line_refusal() const
{
    if (refused_by_limit)
        return "a line is longer than " + std::to_string(line_limit) + " bytes, which no file of this kind holds";
    return "a line is longer than an import may use";
}

bool text_input::fill()
{
    if (next < have)
        return true;
    // at_end is sticky, so after the end or an error no further read is tried.
    if (at_end || fd < 0)
        return false;
    for (;;) {
        ssize_t n = read(fd, buffer, (size_t)BUFFER_SIZE);
        if (n > 0) {
            file_bytes_read_add(n);
            have = (long)n;
            next = 0;
            return true;
        }
        // A read cut short by a signal is retried rather than taken as the end.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            read_error = true;
        at_end = true;
        return false;
    }
}

bool text_input::read_line(std::string &line)
{
    line.clear();
    // A CR ended the previous line. A LF first in the next chunk is eaten here, so CR LF split
    // across two reads still ends one line.
    if (skip_lf) {
        skip_lf = false;
        if (fill() && buffer[next] == '\n') {
            next++;
            consumed++;
        }
    }
    // `any` separates a last line without an end, which is returned, from the end of the file. So
    // "a\n" yields "a" and then false, with no empty line after it.
    bool any = false;
    while (fill()) {
        any = true;
        const char *start = buffer + next;
        long avail = have - next;
        // The first LF or CR ends the line.
        const char *end = start;
        const char *stop = start + avail;
        while (end < stop && *end != '\n' && *end != '\r')
            end++;
        // The line is checked before it grows. A refused line returns false with the rest of it
        // left unread.
        if (!line_may_grow(line.size() + (size_t)(end - start)))
            return false;
        line.append(start, (size_t)(end - start));
        long take = (long)(end - start);
        // An end was found in this chunk; otherwise the loop refills the buffer and keeps
        // appending to the same line.
        if (end < stop) {
            skip_lf = (*end == '\r');
            take++;
            next += take;
            consumed += take;
            return true;
        }
        next += take;
        consumed += take;
    }
    return any;
}

void text_input::unget()
{
    // Only bytes still in the buffer can be given back; right after a refill nothing is read yet,
    // so nothing moves.
    if (next > 0) {
        next--;
        consumed--;
    }
}

std::string text_trim(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && is_blank(s[a]))
        a++;
    while (b > a && is_blank(s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

std::string text_first_word(const std::string &s)
{
    size_t a = 0;
    while (a < s.size() && is_blank(s[a]))
        a++;
    size_t b = a;
    while (b < s.size() && !is_blank(s[b]))
        b++;
    return s.substr(a, b - a);
}

bool text_lead_float(const char *s, float *out, const char **end)
{
    while (is_blank(*s))
        s++;
    char *e = nullptr;
    // If nothing was parsed, e stays at s; that is the test for "no number here".
    float f = c_strtof(s, &e);
    if (e == s)
        return false;
    *out = f;
    if (end)
        *end = e;
    return true;
}

bool text_lead_int(const char *s, int *out, const char **end)
{
    while (is_blank(*s))
        s++;
    char *e = nullptr;
    // errno is cleared first so that ERANGE reflects only this call. A value that fits long long
    // but not int, such as 3000000000, is refused as well.
    errno = 0;
    long long v = c_strtoll(s, &e);
    if (e == s || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    *out = (int)v;
    if (end)
        *end = e;
    return true;
}

// Only blanks and tabs may follow the number.
static bool rest_is_blank(const char *p)
{
    while (is_blank(*p))
        p++;
    return *p == '\0';
}

bool text_to_float(const std::string &s, float *out)
{
    const char *end = nullptr;
    float f;
    // The number is parsed into a local, so *out is untouched on failure. For example, "1.5 "
    // gives true and "1.5x" gives false.
    if (!text_lead_float(s.c_str(), &f, &end) || !rest_is_blank(end))
        return false;
    *out = f;
    return true;
}

bool text_to_int(const std::string &s, int *out)
{
    const char *end = nullptr;
    int v;
    if (!text_lead_int(s.c_str(), &v, &end) || !rest_is_blank(end))
        return false;
    *out = v;
    return true;
}
