// Numbers in files read and written in the C locale: a point is the decimal
// sign whatever LC_NUMERIC says, so a model or a settings file saved under
// one locale reads the same under any other.
#pragma once

#include <locale.h>

// The C locale, made once.
locale_t c_locale();

// strtod and strtof in the C locale, and strtoll in base 10. Leading white
// space is skipped, as strtod does. The value and the end are always the C
// functions' own; the plain decimal words of a model file are read without
// their slow paths (and without the ERANGE of a subnormal float).
double c_strtod(const char *s, char **end);
float c_strtof(const char *s, char **end);
long long c_strtoll(const char *s, char **end);

// While it lives, this thread formats and reads numbers in the C locale
// (printf's %g and %f, sscanf's %f); the thread's own locale comes back
// when it goes.
class c_locale_scope {
public:
    c_locale_scope() : previous(uselocale(c_locale())) {}
    ~c_locale_scope() { uselocale(previous); }
    c_locale_scope(const c_locale_scope &) = delete;
    c_locale_scope &operator=(const c_locale_scope &) = delete;

private:
    locale_t previous;
};
