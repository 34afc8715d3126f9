// The preferences file: a header line "ZVPR 12", then one "name value" line
// per saved preference. Reading treats the file as hostile; saving replaces
// it in one step, so a failed save never leaves a half-written file behind.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/c_locale.h"
#include "core/file_data.h"
#include "core/home.h"
#include "core/hooks.h"
#include "core/prefs.h"
#include "core/strformat.h"

static const int max_words = 20;
// Far beyond any setting; a longer line is skipped rather than held in memory.
static const size_t max_line = 1 << 20;

const char *prefs_getenv(const char *name) { return getenv(name); }

const char *prefs_get_prefs_filename()
{
    static std::string path;
    const char *home = prefs_getenv("HOME");
    if (!home) {
        message_dialog("can't get environment variable %s", "HOME");
        return nullptr;
    }
    path = std::string(home) + "/" + ZV_PREFS_FILENAME;
    return path.c_str();
}

// The installation's folder, where a shared settings file may stand in for
// the user's own.
static std::string zorv_home() { return ZORV_HOME ? ZORV_HOME : ""; }

// ---- reading ----

// Only regular files: a FIFO would block the start and a device never ends.
static FILE *open_settings(const char *path)
{
    int fd = open_regular_file(path);
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, "r");
    if (!f)
        close(fd);
    return f;
}

enum line_end { LINE_NONE, LINE_FULL, LINE_UNTERMINATED };

// Reads one line of any length without its newline; past max_line the rest
// is consumed and dropped, and too_long says so.
static line_end read_line(FILE *f, std::string &line, bool &too_long)
{
    line.clear();
    too_long = false;
    bool any = false;
    int c;
    while ((c = getc(f)) != EOF) {
        any = true;
        if (c == '\n')
            return LINE_FULL;
        if (line.size() < max_line)
            line.push_back((char)c);
        else
            too_long = true;
    }
    return any ? LINE_UNTERMINATED : LINE_NONE;
}

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits a line into words: blank-separated, or a double-quoted word that
// runs to the closing quote or the end of the line. Answers the word count,
// or -1 when there are more than max_words (the first max_words are kept).
static int split_words(const std::string &line, std::vector<std::string> &words)
{
    words.clear();
    const char *p = line.c_str();  // a NUL byte ends the line
    for (;;) {
        while (is_blank(*p))
            p++;
        if (!*p)
            return (int)words.size();
        if ((int)words.size() == max_words)
            return -1;
        std::string word;
        if (*p == '"') {
            for (p++; *p && *p != '"' && *p != '\r' && *p != '\n'; p++) {
                if (*p != '\\') {
                    word.push_back(*p);
                } else if (p[1]) {
                    p++;
                    word.push_back(*p);
                }
            }
            if (*p)
                p++;
        } else {
            while (*p && !is_blank(*p))
                word.push_back(*p++);
        }
        words.push_back(word);
    }
}

// Numbers are read as strtod reads them: the leading number of the text, or
// 0 when it starts with none ("12abc" is 12, "abc" and "" are 0). Only a
// value that no field can hold is refused: infinity or not-a-number would
// spread into every coordinate computed from the setting.
static bool parse_double(const char *text, double &out)
{
    double v = c_strtod(text, nullptr);
    if (!std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Ints are read as numbers and cut toward zero, so 50.9 gives 50; a number
// beyond the int range has no int to become and is refused.
static bool parse_int(const char *text, int &out)
{
    double v;
    if (!parse_double(text, v) || v <= -2147483649.0 || v >= 2147483648.0)
        return false;
    out = (int)v;
    return true;
}

static bool parse_boolean(const char *text, int &out)
{
    if (strcasecmp(text, "TRUE") == 0)
        out = 1;
    else if (strcasecmp(text, "FALSE") == 0)
        out = 0;
    else
        return parse_int(text, out);
    return true;
}

// Colours are written "0x" and hex digits and read with that pattern: the
// leading hex number after the prefix ("0x12zz" is 0x12). Without the prefix,
// or with no digits after it, the text is refused rather than taken as
// decimal or as 0.
static bool parse_hex(const char *text, int &out)
{
    unsigned v;
    if (sscanf(text, "0x%X", &v) != 1)
        return false;
    out = (int)v;
    return true;
}

enum stored { STORED, NOT_OF_TYPE, OUT_OF_RANGE };

static bool file_value_in_range(const prefspec *spec, double value)
{
    const pref_range *r = prefs_range(spec->name);
    return !r || r->fitted_where_used || prefs_value_in_range(spec, value);
}

// Stores a value by the entry's type; leaves the old value when the text is
// not a value of that type, or a number outside the preference's range.
static stored store_value(prefspec *spec, const char *text)
{
    int i;
    double d;
    if (spec->flags & PREF_DOUBLE) {
        if (!parse_double(text, d))
            return NOT_OF_TYPE;
        if (!file_value_in_range(spec, d))
            return OUT_OF_RANGE;
        *static_cast<double *>(spec->address) = d;
    } else if (spec->flags & PREF_INT) {
        if (!parse_int(text, i))
            return NOT_OF_TYPE;
        if (!file_value_in_range(spec, i))
            return OUT_OF_RANGE;
        *static_cast<int *>(spec->address) = i;
    } else if (spec->flags & PREF_HEX) {
        if (!parse_hex(text, i))
            return NOT_OF_TYPE;
        *static_cast<int *>(spec->address) = i;
    } else if (spec->flags & PREF_STRING) {
        prefspec_set_string(spec, text);
    } else if (spec->flags & PREF_KEY) {
        if (!is_key_symbol(text))
            return NOT_OF_TYPE;
        *static_cast<unsigned char *>(spec->address) = sym_to_key(text);
    } else if (spec->flags & PREF_BOOLEAN) {
        if (!parse_boolean(text, i))
            return NOT_OF_TYPE;
        *static_cast<int *>(spec->address) = i;
    } else {
        return NOT_OF_TYPE;
    }
    prefs_changed(spec);
    return STORED;
}

// Says what the file holds that was not taken: on standard output, and
// where the user sees it when the reading tells.
static void refused(bool tell, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void refused(bool tell, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string line = vstrprintf(fmt, ap);
    va_end(ap);
    printf("%s\n", line.c_str());
    if (tell)
        display_message("%s", line.c_str());
}

static int read_error(const char *path, bool tell)
{
    refused(tell, "error reading preferences file '%s': %s", path, strerror(errno));
    return 0;
}

static int read_settings(FILE *f, const char *path, bool tell)
{
    debugf("reading settings from %s.\n", path);
    std::string line;
    std::vector<std::string> words;
    bool too_long;
    int number = 1;

    if (read_line(f, line, too_long) == LINE_NONE) {
        if (ferror(f))
            return read_error(path, tell);
        printf("empty preferences file!\n");
        return 1;
    }
    if (split_words(line, words) < 0)
        printf("Warning: problem reading zorv preference file - too many tokens near line %d\n", number);
    if (!words.empty() && words[0] == "ZV3P") {
        message_dialog("'%s' is a prefs file from an old version of ZORV.\nsave-settings to replace it.\n",
                       path);
        return 1;
    }
    if (words.empty() || words[0] != "ZVPR") {
        message_dialog("'%s' is not a valid ZORV prefs file.", path);
        return 0;
    }
    long version = words.size() > 1 ? strtol(words[1].c_str(), nullptr, 10) : 0;
    if (version <= 11) {
        message_dialog("The prefs file is from an older version of ZORV.\nsave-settings to replace it.\n");
        return 0;
    }

    // A last line without its newline may be the torn end of a file; it is
    // not used.
    while (read_line(f, line, too_long) == LINE_FULL) {
        number++;
        if (too_long) {
            refused(tell, "prefs file line %d is longer than %zu characters - ignored", number, max_line);
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (split_words(line, words) < 0)
            printf("Warning: problem reading zorv preference file - too many tokens on line %d\n", number);
        if (words.size() != 2) {
            refused(tell, "error reading prefs file (line %d) - expected token value pair - actually found %d "
                    "items '%s'",
                    number, (int)words.size(), prefs_shown(line).c_str());
            return 0;
        }
        const char *name = words[0].c_str(), *value = words[1].c_str();
        debugf("%d '%s' '%s'\n", number, name, value);
        prefspec *spec = zv_prefs_get_spec(name);
        if (!spec) {
            debugf("prefs token '%s' in prefs file (line %d) - ignored (it may no longer be used or be "
                   "read later on second read after plugins are loaded)\n",
                   name, number);
            continue;
        }
        switch (store_value(spec, value)) {
        case STORED: break;
        case NOT_OF_TYPE:
            refused(tell, "prefs file line %d: '%s' is not a valid value for %s - ignored", number,
                    prefs_shown(words[1]).c_str(), spec->name);
            break;
        case OUT_OF_RANGE:
            refused(tell, "prefs file line %d: %s - ignored", number, prefs_refusal(spec, words[1]).c_str());
            break;
        }
    }
    if (ferror(f))
        return read_error(path, tell);
    debugf("prefs file %s loaded OK.\n", path);
    return 1;
}

static int read_prefs_file(bool tell)
{
    const char *home_path = prefs_get_prefs_filename();
    if (!home_path)
        return 1;
    std::string path = home_path;
    FILE *f = open_settings(path.c_str());
    if (!f) {
        std::string home = zorv_home();
        printf("no ZORV settings file at %s - looking in $ZORV_HOME (%s).\n", path.c_str(), home.c_str());
        path = home + "/" + ZV_PREFS_FILENAME;
        f = open_settings(path.c_str());
        if (!f) {
            printf("No settings file found at \"%s\"\n - using default setup. That's OK, a file will be "
                   "created when settings are saved.\n",
                   path.c_str());
            return 0;
        }
    }
    int result = read_settings(f, path.c_str(), tell);
    fclose(f);
    return result;
}

int load_prefs_file(int unused) { return read_prefs_file(false); }

int load_prefs_file_telling() { return read_prefs_file(true); }

// ---- writing ----

static std::string quoted(const char *s)
{
    std::string out = "\"";
    for (; s && *s; s++) {
        switch (*s) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        // A line of the file cannot hold a line break: it becomes a blank.
        case '\n':
        case '\r': out += ' '; break;
        default: out += *s;
        }
    }
    return out + "\"";
}

// Key symbols go bare, unless the key is a blank, a quote or another byte
// that a bare word cannot carry.
static std::string key_word(unsigned char code)
{
    const char *sym = key_to_sym(code);
    bool bare = sym[0] != '"';
    for (const char *p = sym; *p; p++)
        bare = bare && isgraph((unsigned char)*p);
    return bare ? std::string(sym) : quoted(sym);
}

static std::string value_text(const prefspec *spec)
{
    const int *i = static_cast<const int *>(spec->address);
    if (spec->flags & PREF_DOUBLE)
        return strprintf("%f", *static_cast<const double *>(spec->address));
    if (spec->flags & PREF_INT)
        return strprintf("%d", *i);
    if (spec->flags & PREF_HEX)
        return strprintf("0x%X", (unsigned)*i);
    if (spec->flags & PREF_STRING)
        return quoted(*static_cast<char *const *>(spec->address));
    if (spec->flags & PREF_KEY)
        return key_word(*static_cast<const unsigned char *>(spec->address));
    return *i ? "TRUE" : "FALSE";
}

static std::string prefs_file_text()
{
    c_locale_scope c_numbers;
    std::string text = strprintf("ZVPR %d\n", ZV_PREFS_VERSION);
    for (listitem *item = pref_list; item; item = item->next) {
        const prefspec *spec = static_cast<const prefspec *>(item->data);
        if (!(spec->flags & PREF_NOSAVE))
            text += std::string(spec->name) + " " + value_text(spec) + "\n";
    }
    return text;
}

int save_prefs_file(const char *path)
{
    if (!path)
        return 0;
    atomic_file out;
    if (!out.open(path)) {
        message_dialog("can't open preferences file '%s' for writing (%s) - settings not saved\n", path, out.error());
        return 0;
    }
    out.puts(prefs_file_text().c_str());
    if (!out.commit()) {
        message_dialog("error writing preferences file '%s' (%s) - settings not saved\n", path, out.error());
        return 0;
    }
    printf("Settings have been saved to %s\n", path);
    return 1;
}
