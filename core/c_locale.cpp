// The C locale that file numbers are read and written in.
#include "core/c_locale.h"

#include <charconv>
#include <cstdlib>

locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The number at s as `slow` reads it, white space first skipped, *end after
// it. A plain decimal word (a digit or a point first, after a minus), the
// bulk of a model file, is read by from_chars, which is locale-free and
// rounds to the nearest value just as strtod does, without strtod's
// multi-precision path. Anything else (a sign +, hexadecimal, inf or nan, a
// number out of range, a word that goes on past the number) is left to
// `slow` itself, so the value and the end are always the ones `slow` would
// give.
template <class T, class Slow>
T fast_number(const char *s, char **end, Slow slow)
{
    const char *p = s;
    while (is_space(*p))
        p++;
    const char first = p[*p == '-' ? 1 : 0];
    if ((first >= '0' && first <= '9') || first == '.') {
        const char *word_end = p;
        while (*word_end && !is_space(*word_end))
            word_end++;
        T value;
        std::from_chars_result r = std::from_chars(p, word_end, value);
        if (r.ec == std::errc() && r.ptr == word_end) {
            if (end)
                *end = const_cast<char *>(word_end);
            return value;
        }
    }
    return slow(s, end);
}

}  // namespace

double c_strtod(const char *s, char **end)
{
    return fast_number<double>(s, end, [](const char *t, char **e) { return strtod_l(t, e, c_locale()); });
}

float c_strtof(const char *s, char **end)
{
    return fast_number<float>(s, end, [](const char *t, char **e) { return strtof_l(t, e, c_locale()); });
}

long long c_strtoll(const char *s, char **end)
{
    return fast_number<long long>(s, end, [](const char *t, char **e) { return strtoll(t, e, 10); });
}
