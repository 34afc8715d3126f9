// printf-style formatting into a string of any length, so that no message
// built from outside text can overrun a buffer or be cut short.
#include "core/strformat.h"

#include <cstdio>

std::string vstrprintf(const char *fmt, va_list ap)
{
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::string text((size_t)n, '\0');
    vsnprintf(&text[0], (size_t)n + 1, fmt, ap);
    return text;
}

std::string strprintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vstrprintf(fmt, ap);
    va_end(ap);
    return text;
}
