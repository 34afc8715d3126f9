// The C locale that file numbers are read and written in.
#include "core/c_locale.h"

#include <cstdlib>

locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

double c_strtod(const char *s, char **end) { return strtod_l(s, end, c_locale()); }

float c_strtof(const char *s, char **end) { return strtof_l(s, end, c_locale()); }
