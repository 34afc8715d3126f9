// A process locale whose decimal sign is a comma for the length of a scope,
// for tests that files read and write numbers the same under any locale;
// the locale before comes back when the scope ends.
#pragma once

#include <clocale>
#include <string>

class comma_locale {
public:
    comma_locale() : saved(setlocale(LC_ALL, nullptr))
    {
        // scripts/install-deps.sh makes the locale.
        active = setlocale(LC_ALL, "de_DE.UTF-8") && localeconv()->decimal_point == std::string(",");
    }
    ~comma_locale() { setlocale(LC_ALL, saved.c_str()); }
    comma_locale(const comma_locale &) = delete;
    comma_locale &operator=(const comma_locale &) = delete;

    bool active = false;

private:
    std::string saved;
};
