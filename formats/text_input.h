// Reading the text model formats: a buffered file input that hands out
// lines of any length (ended by LF, CR LF or CR) or single bytes, knows its
// size and position for progress bars, and numbers read in the C locale
// whatever the process locale says.
#pragma once

#include <string>

#include "core/c_locale.h"

class text_input {
public:
    text_input() = default;
    ~text_input();
    text_input(const text_input &) = delete;
    text_input &operator=(const text_input &) = delete;

    // False for a path that does not open or is not a regular file (a FIFO
    // or a device is refused at once, never waited on); error() says why.
    bool open(const char *path);
    void close();
    // Why the last open failed, to follow a dash in a message ("it is not a
    // plain file", "can't open the file: ...").
    const std::string &error() const { return open_error; }

    // The next line without its end into `line`; false at the end of the
    // file. A last line without an end is still a line. A line is held whole
    // while it is read, so past its first 64 kB it is taken from the running
    // import's budget, and it may not grow past the line limit: either way
    // the read stops there, false is answered and line_refused() says so.
    bool read_line(std::string &line);
    // The longest line a format can hold (0, the default: no limit but the
    // budget). A format of short lines sets it so that a file that is not
    // one (a single line of gigabytes) is refused after its first bytes.
    void set_line_limit(size_t bytes) { line_limit = bytes; }
    // A line grew past the line limit or the import budget.
    bool line_refused() const { return refused_line; }
    // Why, for a message: "line N is longer than ..." or the budget's
    // refusal (which has told the user already).
    std::string line_refusal() const;
    // The next byte, or -1 at the end of the file (or on a read error).
    int get()
    {
        if (next >= have && !fill())
            return -1;
        consumed++;
        return (unsigned char)buffer[next++];
    }
    // The next byte without taking it, or -1.
    int peek() { return next < have || fill() ? (unsigned char)buffer[next] : -1; }
    // Gives the byte just read back; only one byte can be given back.
    void unget();
    // The bytes read ahead and not handed out yet, for a reader that scans
    // them in runs rather than a call per byte: where they start, with their
    // count (at least one) in *count; null at the end of the file. The
    // buffer is filled first when none are left. take(n) hands out n of
    // them; the last of them can then be given back with unget().
    const char *ahead(long *count)
    {
        if (next >= have && !fill())
            return nullptr;
        *count = have - next;
        return buffer + next;
    }
    void take(long n)
    {
        next += n;
        consumed += n;
    }

    long long position() const { return consumed; }
    long long size() const { return file_size; }
    // Bytes of the file not handed out yet (as its size was at the start).
    long long left() const { return file_size > consumed ? file_size - consumed : 0; }
    // A read of the file failed (as opposed to its end).
    bool failed() const { return read_error; }

protected:
    // Some bytes in the buffer; false at the end of the file.
    bool fill();
    // A line about to be `length` bytes long may grow so far: within the
    // line limit, and its memory taken from the import budget. False (and
    // the read refused) otherwise.
    bool line_may_grow(size_t length);

    int fd = -1;
    char *buffer = nullptr;
    long have = 0;  // bytes in buffer
    long next = 0;  // next unread byte in buffer
    long long consumed = 0;
    long long file_size = 0;
    bool at_end = false;
    bool read_error = false;
    size_t line_limit = 0;
    size_t line_charged = 0;  // bytes of line taken from the budget so far
    bool refused_line = false;
    bool refused_by_limit = false;

private:
    bool skip_lf = false;  // the last line ended with CR: a LF right after it belongs to it
    std::string open_error;
};

// Blanks and tabs cut from both ends.
std::string text_trim(const std::string &s);
// The first word of s (blanks and tabs separate words); empty when none.
std::string text_first_word(const std::string &s);

// The whole text, blanks and tabs around it aside, is one number that fits
// its type; *out is untouched otherwise.
bool text_to_float(const std::string &s, float *out);
bool text_to_int(const std::string &s, int *out);
// The number at the start of s (blanks and tabs first skipped), whatever
// follows it; false when s does not start with one.
bool text_lead_float(const char *s, float *out, const char **end);
bool text_lead_int(const char *s, int *out, const char **end);
