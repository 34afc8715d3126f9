// The command result buffer. It grows by doubling so that commands that list
// a whole model one id at a time stay linear.
#include "core/command_result.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/memory.h"

// The buffer is null, a block from myalloc, or the static fallback. result_len counts the
// characters before the terminator and result_cap the bytes the buffer holds, so result_len + 1
// never exceeds result_cap.
static char *result;
static size_t result_len;
static size_t result_cap;
// A short result set when no memory is left ("out of memory" itself) is
// kept here.
static char fallback[32];

const char *command_result_get()
{
    return result;
}

void command_result_clear()
{
    // fallback is static storage and is never passed to myfree; the pointer is just dropped.
    if (result && result != fallback)
        myfree(result);
    result = nullptr;
    result_len = 0;
    result_cap = 0;
}

const char *command_result_set(const char *text)
{
    // Setting the result to its own text returns at once, since clearing first would free the text
    // before it is copied.
    if (text != nullptr && text == result)
        return result;
    command_result_clear();
    try {
        return command_result_append_string(text);
    } catch (const std::bad_alloc &) {
        size_t len = strlen(text);
        if (len >= sizeof fallback)
            throw;
        memcpy(fallback, text, len + 1);
        result = fallback;
        result_len = len;
        result_cap = sizeof fallback;
        return result;
    }
}

const char *command_result_append_string(const char *text)
{
    if (text == nullptr)
        return result;
    size_t add = strlen(text);
    if (result == nullptr || result_len + add + 1 > result_cap) {
        // The capacity starts at 64 and doubles until text and terminator fit: 60 characters held
        // plus 10 added need 71 bytes, so 64 becomes 128.
        size_t cap = result_cap ? result_cap : 64;
        while (cap < result_len + add + 1)
            cap *= 2;
        char *grown = static_cast<char *>(myalloc(cap > INT_MAX ? -1 : (int)cap));
        // Growing out of fallback copies its text into the new heap block and leaves fallback
        // itself alone.
        if (result) {
            memcpy(grown, result, result_len + 1);
            if (result != fallback)
                myfree(result);
        } else {
            grown[0] = '\0';
        }
        result = grown;
        result_cap = cap;
    }
    // The copy takes the terminator too, so the result is always a complete C string.
    memcpy(result + result_len, text, add + 1);
    result_len += add;
    return result;
}

const char *command_result_append_int(int value)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%d", value);
    return command_result_append_string(buf);
}

const char *command_result_append_float(float value)
{
    // "%f" of a huge float needs over 300 characters.
    char buf[400];
    snprintf(buf, sizeof buf, "%f", (double)value);
    return command_result_append_string(buf);
}

const char *command_result_append_hex(int value)
{
    char buf[16];
    // The int's bits are printed as unsigned: -1 gives ffffffff, eight digits, within the 16
    // bytes.
    snprintf(buf, sizeof buf, "%x", (unsigned)value);
    return command_result_append_string(buf);
}

const char *command_result_appendf(const char *fmt, ...)
{
    va_list ap, copy;
    va_start(ap, fmt);
    // The first vsnprintf, with no buffer, only measures the text. It consumes a copy because a
    // va_list can be walked only once. A negative answer is a formatting error and leaves the
    // result unchanged.
    va_copy(copy, ap);
    int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0) {
        va_end(ap);
        return result;
    }
    std::string text((size_t)n, '\0');
    // The string holds n characters, and vsnprintf is given n + 1 bytes so that it writes the
    // whole text and then its terminator.
    vsnprintf(&text[0], (size_t)n + 1, fmt, ap);
    va_end(ap);
    return command_result_append_string(text.c_str());
}
