// The VRML 1.0 parser: the node description database, the tokenizer, the
// field value parsers, DEF and USE, and the file reader. Problems are
// reported on standard output with their line number, and the parse goes on
// where it can: a node that fails is dropped, a field that fails keeps what
// it had.
#include "formats/vrml1/wrl_internal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/import_budget.h"
#include "formats/text_input.h"

#include <cstdarg>
#include <string>

// The parser's messages go to standard output as they come; the last one is
// kept, since it is the one that says why a parse that fails gave up, and
// the first, which says where a file that parsed stopped reading as written.
static std::string last_problem;
// Both messages are cleared at the start of each wrl_parse_file; first_problem is set only by the
// first problem call after that, so later messages never replace it.
static std::string first_problem;

// The attribute lets GCC and Clang check each call's arguments against its printf format.
static void problem(const char *format, ...) __attribute__((format(printf, 1, 2)));

static void problem(const char *format, ...)
{
    // vsnprintf cuts a longer message to 511 bytes and its terminator, so the stored copy is cut
    // the same way.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The message is printed as formatted, with any newline it carries; only the stored copy is
    // trimmed below.
    fputs(text, stdout);
    last_problem = text;
    // Trailing newlines and spaces are dropped, so "…refused\n" is kept as "…refused" and reads as
    // one line when shown elsewhere.
    while (!last_problem.empty() && (last_problem.back() == '\n' || last_problem.back() == ' '))
        last_problem.pop_back();
    if (first_problem.empty())
        first_problem = last_problem;
}


// Separator sets.
static const char *const VALUE_SEPS = " \t\r\n}";
// Type words stop at '{' and '[', so "Separator{" gives "Separator" with the brace left unread.
static const char *const TYPE_SEPS = " \t\r\n{[";
// Inside a bracketed list a ',' or ']' ends an element, so "1.5,2" reads as two numbers.
static const char *const ELEMENT_SEPS = " \t\r\n,]";

// USE copies may add up to this weight, plus some per byte of the file:
// enough for any honest file, too little for one of nested USEs that
// doubles at every level. A value weighs 1, a node (its record, names and
// arrays) as much as NODE_WEIGHT values, each of its fields FIELD_WEIGHT.
static const long long USE_BUDGET_BASE = 1LL << 21;
// Worked number: a 1,000,000-byte file gets 2,097,152 + 16 × 1,000,000 = 18,097,152 units of
// weight for all its USE copies together.
static const long long USE_BUDGET_PER_BYTE = 16;
// Worked number: a node with 5 fields of 3 floats each weighs 64 + 5 × 16 + 15 = 159.
static const long long NODE_WEIGHT = 64;
static const long long FIELD_WEIGHT = 16;
// A unit of weight is about this many bytes of the copy: what the import
// budget is asked for.
static const long long BYTES_PER_WEIGHT = 8;
// No name, keyword or number is longer: a file with a longer word is not a
// scene (a run of binary bytes), and is refused after that many bytes.
static const size_t WORD_MAX = 1 << 16;
// A quoted string may be long; past this much it is taken from the import's
// budget as it grows.
static const size_t STRING_FREE = 1 << 16;
// The heading line is compared with two short texts; no more of it is kept.
static const size_t HEADING_MAX = 64;

// The state of one parse. It reads either an open file or a NUL-terminated string; when file is
// set every read function uses it and ignores text.
struct wrl_parse_ctx {
    const char *filename = nullptr;
    text_input *file = nullptr;
    const char *text = nullptr;  // string source
    // For a string source text_len is strlen(text), and text_pos counts the bytes read.
    size_t text_pos = 0, text_len = 0;
    std::string word;
    // Raised on each '\n' read and lowered when one is given back; file contexts start at 1,
    // string contexts at 0.
    long line = 0;
    // The byte last read, -1 after the end, or -2 when there is nothing to give back; wrl_ungetc
    // relies on it.
    int last = -2;
    // DEF names to nodes that the tree owns; wrl_dict_forget removes a node's entries before it is
    // freed, so a USE never copies freed memory.
    std::unordered_map<std::string, wrl_node *> dict;
    wrl_desc_db *db = nullptr;
    // The current nesting of wrl_parse_node calls, kept below WRL_MAX_DEPTH.
    int depth = 0;
    long long made = 0;  // nodes and values made by USE copies
    // String contexts keep the base; parse_file adds an amount per byte of the file.
    long long budget = USE_BUDGET_BASE;
    // Once set, every parse loop sees it and unwinds, and parse_file returns null.
    bool refused = false;
    // The read stopped at a word or string no scene holds: every later read
    // finds the end of the file, and this says why.
    std::string stopped;
};

namespace {

// ---- characters and words ----

// The bytes not read yet, in a run (at least one, *count of them); null at
// the end of the input. wrl_take(n) reads n of them.
const char *wrl_ahead(wrl_parse_ctx *ctx, long *count)
{
    // A stopped read behaves as if the input had ended.
    if (!ctx->stopped.empty())
        return nullptr;
    if (ctx->file)
        return ctx->file->ahead(count);
    // An exhausted string gives null, so a run is never empty.
    if (!ctx->text || ctx->text_pos >= ctx->text_len)
        return nullptr;
    *count = (long)(ctx->text_len - ctx->text_pos);
    return ctx->text + ctx->text_pos;
}

// No bounds are checked: callers pass at most the count wrl_ahead gave for the current run.
void wrl_take(wrl_parse_ctx *ctx, long n)
{
    if (ctx->file)
        ctx->file->take(n);
    else
        ctx->text_pos += (size_t)n;
}

// Reads one byte as 0–255, or -1 at the end, at a NUL in a string source, or after a stop.
int wrl_getc(wrl_parse_ctx *ctx)
{
    int c;
    if (!ctx->stopped.empty()) {
        c = -1;
    } else if (ctx->file) {
        c = ctx->file->get();
    } else if (ctx->text && ctx->text[ctx->text_pos]) {
        c = (unsigned char)ctx->text[ctx->text_pos++];
    } else {
        c = -1;
    }
    // Recording the byte lets wrl_ungetc give back exactly this one and undo its line count.
    ctx->last = c;
    if (c == '\n')
        ctx->line++;
    return c;
}

// Gives back only the byte last read. Setting last to -2 makes a second call do nothing, and
// nothing is given back after the end.
void wrl_ungetc(wrl_parse_ctx *ctx)
{
    if (ctx->last == -2 || ctx->last == -1)
        return;
    if (ctx->file)
        ctx->file->unget();
    else if (ctx->text_pos > 0)
        ctx->text_pos--;
    if (ctx->last == '\n')
        ctx->line--;
    ctx->last = -2;
}

// A set of separators, looked up by a bit per byte value. The byte 0 is
// never one.
struct sep_set {
    // 256 bits, one per byte value: the top two bits of the byte pick the word, the low six the
    // bit. Example: '{' is 123, so it sits in bits[1] at bit 59.
    uint64_t bits[4] = {0, 0, 0, 0};
    explicit sep_set(const char *separators)
    {
        for (const char *p = separators; *p; p++)
            bits[(unsigned char)*p >> 6] |= 1ull << ((unsigned char)*p & 63);
    }
    bool has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

// Builds the set on each call; c > 0 keeps the end of input (-1) and the NUL byte out.
bool is_sep(int c, const char *separators) { return c > 0 && sep_set(separators).has((unsigned char)c); }

// Skips separators and comments (from '#' to the end of the line, its end
// taken with it) and reads the byte after them, which may be given back;
// -1 at the end of the input. The input is scanned run by run.
int wrl_skip_blanks(wrl_parse_ctx *ctx, const char *separators)
{
    // The whole run is scanned without a call per byte, and the comment state carries over from
    // one run to the next.
    const sep_set seps(separators);
    bool in_comment = false;
    for (;;) {
        long n = 0;
        const char *p = wrl_ahead(ctx, &n);
        if (!p) {
            ctx->last = -1;
            return -1;
        }
        for (long i = 0; i < n; i++) {
            const unsigned char c = (unsigned char)p[i];
            if (c == '\n')
                ctx->line++;
            if (in_comment) {
                // The '\r' or '\n' that ends a comment is consumed with it.
                in_comment = c != '\n' && c != '\r';
            } else if (c == '#') {
                in_comment = true;
            } else if (!seps.has(c)) {
                // Every byte up to and including the returned one is taken, so wrl_ungetc can give
                // that one back; last records it.
                wrl_take(ctx, i + 1);
                ctx->last = c;
                return c;
            }
        }
        // The run held only blanks and comments: all of it is taken and the next run is fetched.
        wrl_take(ctx, n);
    }
}

// The next word into ctx->word; *end is set when the input ended first. The
// separator after the word is left unread.
const std::string &wrl_read_word(wrl_parse_ctx *ctx, const char *separators, bool *end)
{
    *end = false;
    ctx->word.clear();
    // Skipping reads the word's first byte, which must go back so the scan below sees the whole
    // word.
    int c = wrl_skip_blanks(ctx, separators);
    if (c == -1) {
        *end = true;
        return ctx->word;
    }
    wrl_ungetc(ctx);  // the word is scanned from its first byte
    const sep_set seps(separators);
    for (;;) {
        long n = 0;
        const char *p = wrl_ahead(ctx, &n);
        if (!p) {
            ctx->last = -1;
            *end = true;
            break;
        }
        long i = 0;
        // A word may span runs; only the part in this run before a separator is added here.
        while (i < n && !seps.has((unsigned char)p[i]))
            i++;
        // Example: a word that has gathered 65,000 bytes and finds 600 more in the next run stops
        // the read; every later read then finds the end.
        if (ctx->word.size() + (size_t)i > WORD_MAX) {
            ctx->stopped = "a word is longer than " + std::to_string(WORD_MAX) + " bytes (line " +
                           std::to_string(ctx->line) + "), which no VRML file holds";
            *end = true;
            ctx->word.clear();
            break;
        }
        ctx->word.append(p, (size_t)i);
        for (long k = 0; k < i; k++)
            ctx->line += p[k] == '\n';
        wrl_take(ctx, i);
        // A separator ended the word and stays unread; last is -2, so a wrl_ungetc right after
        // this does nothing. Otherwise the run ran out and the word goes on in the next.
        if (i < n) {
            ctx->last = -2;
            break;
        }
    }
    return ctx->word;
}

// The next word, or null when the input ended first, which is reported as
// cutting `what` short.
static const std::string *wrl_word_of(wrl_parse_ctx *ctx, const char *separators, const char *what)
{
    bool end = false;
    const std::string &w = wrl_read_word(ctx, separators, &end);
    if (end) {
        problem("Unexpected end of file while parsing %s (line %ld)", what, ctx->line);
        return nullptr;
    }
    return &w;
}

bool wrl_is_type_name(const std::string &w)
{
    // A type name starts with a capital A–Z and holds no bracket, brace, quote, '#', backslash or
    // '&'.
    if (w.empty() || w[0] < 'A' || w[0] > 'Z')
        return false;
    return w.find_first_of("{}[]'\"#\\&") == std::string::npos;
}

bool wrl_is_def_name(const std::string &w)
{
    // A DEF name may not start with a digit or hold control bytes, DEL, spaces, quotes,
    // backslashes or braces; any other byte, above 0x7f too, is allowed.
    if (w.empty() || (w[0] >= '0' && w[0] <= '9'))
        return false;
    for (unsigned char c : w)
        if (c < 0x20 || c == 0x7f || c == ' ' || c == '"' || c == '\'' || c == '\\' || c == '{' || c == '}')
            return false;
    return true;
}

// Skips to the brace that closes the one already read; false at the end of
// the file.
bool skip_to_closing_brace(wrl_parse_ctx *ctx)
{
    // Counts '{' and '}' byte by byte from depth 1 and stops when it returns to 0; comments are
    // skipped so braces inside them do not count.
    int depth = 1;
    while (depth > 0) {
        int c = wrl_getc(ctx);
        if (c == -1) {
            problem("Unexpected end of file (line %ld)", ctx->line);
            return false;
        }
        if (c == '#') {
            do {
                c = wrl_getc(ctx);
            } while (c != -1 && c != '\n' && c != '\r');
            if (c == -1) {
                problem("Unexpected end of file (line %ld)", ctx->line);
                return false;
            }
        } else if (c == '{') {
            depth++;
        } else if (c == '}') {
            depth--;
        }
    }
    return true;
}

// ---- the dictionary ----

void wrl_dict_add(wrl_parse_ctx *ctx, wrl_node *node)
{
    // Nodes with no DEF name are skipped; a later DEF of the same name replaces the earlier entry.
    if (!node->def_name.empty())
        ctx->dict[node->def_name] = node;
}

wrl_node *wrl_dict_find(wrl_parse_ctx *ctx, const std::string &name)
{
    auto it = ctx->dict.find(name);
    return it == ctx->dict.end() ? nullptr : it->second;
}

// A node about to be freed leaves the dictionary with every node below it,
// so that no later USE can reach it.
void wrl_dict_forget(wrl_parse_ctx *ctx, const wrl_node *node)
{
    if (ctx->dict.empty())
        return;
    // An explicit stack walks the subtree, so a deep tree costs no call depth here.
    std::vector<const wrl_node *> stack = {node};
    while (!stack.empty()) {
        const wrl_node *n = stack.back();
        stack.pop_back();
        if (!n->def_name.empty()) {
            auto it = ctx->dict.find(n->def_name);
            // The entry goes only if it still maps to this node, so a later node DEF'd with the
            // same name stays reachable.
            if (it != ctx->dict.end() && it->second == n)
                ctx->dict.erase(it);
        }
        for (const wrl_node *k : n->children)
            stack.push_back(k);
    }
}

void drop_node(wrl_parse_ctx *ctx, wrl_node *node)
{
    if (!node)
        return;
    // The dictionary is cleared before the free, so it never holds a freed node.
    wrl_dict_forget(ctx, node);
    wrl_node_free(node, 1);
}

// ---- field values ----

// Bytes read so far and bytes left, of the file or the string.
long long input_position(const wrl_parse_ctx *ctx)
{
    // Used by parse_multiple to measure how many bytes a list has taken so far.
    return ctx->file ? ctx->file->position() : (long long)ctx->text_pos;
}

long long input_left(const wrl_parse_ctx *ctx)
{
    // Used to refuse images and to size lists from what the rest of the input could hold.
    return ctx->file ? ctx->file->size() - ctx->file->position() : (long long)(ctx->text_len - ctx->text_pos);
}

long long field_weight(const wrl_field &f)
{
    // Each float, long, word and pixel byte counts 1, so an SFVec3f weighs 3.
    return (long long)f.floats.size() + (long long)f.longs.size() + (long long)f.words.size() +
           (long long)f.pixels.size();
}

// Sets the empty value for the field's type: float types below WRL_MFCOLOR get stride zeros (4 for
// SFRotation, 16 for SFMatrix), SFBool and SFLong one 0, SFImage three zeros for width, height and
// components. Every type numbered from WRL_MFCOLOR on, and strings, start empty.
void reset_value(wrl_field *f)
{
    f->floats.clear();
    f->longs.clear();
    f->words.clear();
    f->pixels.clear();
    int stride = wrl_float_stride(f->type);
    if (f->type < WRL_MFCOLOR && stride > 0)
        f->floats.assign((size_t)stride, 0.0f);
    if (f->type == WRL_SFBOOL || f->type == WRL_SFLONG)
        f->longs.assign(1, 0);
    if (f->type == WRL_SFIMAGE)
        f->longs.assign(3, 0);
}

bool in_enums(const wrl_field *f, const std::string &w)
{
    // A field with no enum list accepts every word.
    if (!f->enums)
        return true;
    for (const std::string &e : *f->enums)
        if (e == w)
            return true;
    return false;
}

// Stops at the first failure: slots before it already hold new values, those after keep their old
// ones.
int parse_floats(float *out, int n, wrl_parse_ctx *ctx, const char *separators)
{
    for (int i = 0; i < n; i++)
        if (!wrl_float_parse(&out[i], ctx, separators))
            return 0;
    return 1;
}

// A string value: quoted (a backslash before a quote gives the quote, every
// other backslash stays) or one word.
int parse_string(std::string *out, wrl_parse_ctx *ctx, const char *separators)
{
    // The first byte decides: a '"' starts a quoted string, anything else is given back and one
    // word is read up to the separators.
    int c = wrl_skip_blanks(ctx, separators);
    if (c == -1) {
        problem("Unexpected end of file while parsing string (line %ld)", ctx->line);
        return 0;
    }
    if (c != '"') {
        wrl_ungetc(ctx);
        bool end = false;
        const std::string &w = wrl_read_word(ctx, separators, &end);
        // A word cut by the end of input is still accepted when it has bytes.
        if (end && w.empty()) {
            problem("Unexpected end of file while parsing string (line %ld)", ctx->line);
            return 0;
        }
        *out = w;
        return 1;
    }
    std::string s;
    // The first 65,536 bytes are free. Example: at 65,536 bytes the budget is asked for 65,536 and
    // charged becomes 131,072; at that length 131,072 more, 196,608 in all.
    size_t charged = STRING_FREE;  // the string's room the budget covers
    for (;;) {
        c = wrl_getc(ctx);
        if (c == -1) {
            problem("Unexpected end of file while parsing string (line %ld)", ctx->line);
            return 0;
        }
        // The check runs before the closing quote is tested, so a string that reaches charged at
        // its last byte is still charged.
        if (s.size() >= charged) {
            // A string doubles as it grows: twice its length covers it.
            if (!import_budget_take_bytes((long long)charged)) {
                ctx->stopped = "a string (line " + std::to_string(ctx->line) + ") asks for more than an import may use";
                return 0;
            }
            charged *= 2;
        }
        if (c == '"')
            break;
        // Any byte but '"' after a backslash is given back and read normally. Example: `\\"` first
        // keeps one backslash, then reads the second backslash with the quote as an escaped quote,
        // giving `\"`, and the string goes on.
        if (c == '\\') {
            int d = wrl_getc(ctx);
            if (d == '"') {
                s += '"';
                continue;
            }
            s += '\\';
            if (d == -1) {
                problem("Unexpected end of file while parsing string (line %ld)", ctx->line);
                return 0;
            }
            wrl_ungetc(ctx);
            continue;
        }
        s += (char)c;
    }
    *out = s;
    return 1;
}

// Takes one flag or "( A | B ... )". '(', '|' and ')' are not separators, so they must stand apart
// from the flags: "(A|B)" is read as a single word.
int parse_bitmask(wrl_field *f, wrl_parse_ctx *ctx)
{
    bool end = false;
    auto eof = [&]() {
        problem("Unexpected end of file while parsing %s (line %ld)", f->name.c_str(), ctx->line);
        return 0;
    };
    auto valid = [&](const std::string &w) {
        if (in_enums(f, w))
            return true;
        problem("'%s' (line %ld) is not a valid BitMask flag for %s", w.c_str(), ctx->line, f->name.c_str());
        return false;
    };
    std::string w = wrl_read_word(ctx, VALUE_SEPS, &end);
    if (end)
        return eof();
    std::vector<std::string> flags;
    if (w != "(") {
        if (!valid(w))
            return 0;
        flags.push_back(w);
    } else {
        w = wrl_read_word(ctx, VALUE_SEPS, &end);
        if (end)
            return eof();
        // A word is never empty here: wrl_skip_blanks found a non-separator byte, so w[0] exists.
        if (w[0] != ')') {
            if (!valid(w))
                return 0;
            flags.push_back(w);
            for (;;) {
                w = wrl_read_word(ctx, VALUE_SEPS, &end);
                if (end)
                    return eof();
                if (w[0] == ')')
                    break;
                if (w != "|") {
                    problem("Unexpected word '%s' while parsing bitmask %s (line %ld)", w.c_str(), f->name.c_str(),
                           ctx->line);
                    return 0;
                }
                w = wrl_read_word(ctx, VALUE_SEPS, &end);
                if (end)
                    return eof();
                if (!valid(w))
                    return 0;
                flags.push_back(w);
            }
        }
    }
    // The flags replace the old ones only when the whole value parsed; any failure keeps what the
    // field had.
    f->words = flags;
    return 1;
}

// Hexadecimal is tried first, so "255" is read as 0x255 (597) and "0xFF" as 255; base 10 is tried
// only when no hexadecimal number starts the word.
int parse_pixel_word(unsigned long *out, wrl_parse_ctx *ctx)
{
    const std::string *word = wrl_word_of(ctx, VALUE_SEPS, "image component");
    if (!word)
        return 0;
    const std::string &w = *word;
    char *stop = nullptr;
    unsigned long v = strtoul(w.c_str(), &stop, 16);
    if (stop == w.c_str()) {
        long d = strtol(w.c_str(), &stop, 10);
        if (stop == w.c_str()) {
            problem("%s was neither hexadecimal, neither decimal (line %ld)", w.c_str(), ctx->line);
            return 0;
        }
        v = (unsigned long)d;
    }
    *out = v;
    return 1;
}

int parse_image(wrl_field *f, wrl_parse_ctx *ctx)
{
    int size[3];
    for (int &v : size)
        if (!wrl_long_parsex(&v, ctx, VALUE_SEPS))
            return 0;
    // Width times height is taken in 64 bits, so two large int sizes cannot overflow.
    long long pixels = (long long)size[0] * size[1];
    f->longs.assign(size, size + 3);
    f->pixels.clear();
    // A zero width, height or component count gives an empty image and reads no pixel words.
    if (pixels * size[2] == 0)
        return 1;
    if (size[2] < 1 || size[2] > 4) {
        problem("Number of components must be in [1, 4] (line %ld)", ctx->line);
        return 0;
    }
    // Each pixel is a word of its own: a size the rest of the input cannot
    // hold is refused before anything is allocated for it.
    long long left = input_left(ctx);
    // Each pixel is a word plus a separator, at least two bytes, so 100 bytes left allow at most
    // 51 pixels; negative sizes are refused here as well.
    if (size[0] < 0 || size[1] < 0 || pixels > left / 2 + 1) {
        problem("Image of %d x %d pixels does not fit in the rest of the file (line %ld)", size[0], size[1],
               ctx->line);
        // The sizes are cleared too, so the field does not claim pixels it lacks.
        f->longs.assign(3, 0);
        return 0;
    }
    int comps = size[2];
    for (long long i = 0; i < pixels; i++) {
        unsigned long v = 0;
        if (!parse_pixel_word(&v, ctx)) {
            // A bad pixel word empties the pixel data; the three sizes stay as read.
            f->pixels.clear();
            return 0;
        }
        // Bytes are taken most significant first: 0xFF8000 with 3 components gives FF, 80, 00.
        for (int k = comps - 1; k >= 0; k--)
            f->pixels.push_back((unsigned char)((v >> (8 * k)) & 0xff));
    }
    return 1;
}

// Lists shorter than this grow as vectors do.
const size_t GUESS_FROM = 1 << 16;

// Room for the next element of a long list: as many more as the rest of the
// input would hold at the list's density so far, at least half as many as
// it has and at most three times as many. The list that ends a file, the
// usual big one, is then made in about one step once it is long, instead of
// doubling through fresh memory and copying itself at each step.
template <class V>
void make_room(V &values, size_t per_element, long long list_bytes, long long left)
{
    const size_t have = values.size();
    // Nothing is done when room remains for one more element, when the list is still short, or
    // when no bytes of it have been measured.
    if (values.capacity() - have >= per_element || have < GUESS_FROM || list_bytes <= 0)
        return;
    // Example: 100,000 floats in 500,000 bytes with 1,500,000 left and stride 3 give a guess of
    // 400,003; the lower bound is 150,003 and the cap 400,000, so 400,000 are reserved.
    const double guess = (double)have * (1.0 + (double)left / (double)list_bytes) + (double)per_element;
    const double want = std::min(4.0 * (double)have, std::max(1.5 * (double)have + (double)per_element, guess));
    values.reserve((size_t)want);
}

// One element of an MF field, appended.
int parse_element(wrl_field *f, wrl_parse_ctx *ctx, const char *separators)
{
    float v[3];
    switch (f->type) {
    // Colors are range-checked by wrl_rgbtriplet_parse; a failing element appends nothing.
    case WRL_MFCOLOR: {
        Col3_t c;
        if (!wrl_rgbtriplet_parse(&c, ctx, separators))
            return 0;
        f->floats.insert(f->floats.end(), {c.r, c.g, c.b});
        return 1;
    }
    case WRL_MFFLOAT:
        if (!wrl_float_parse(v, ctx, separators))
            return 0;
        f->floats.push_back(v[0]);
        return 1;
    case WRL_MFLONG: {
        int l = 0;
        if (!wrl_long_parsex(&l, ctx, separators))
            return 0;
        f->longs.push_back(l);
        return 1;
    }
    case WRL_MFSTRING: {
        std::string s;
        if (!parse_string(&s, ctx, separators))
            return 0;
        f->words.push_back(s);
        return 1;
    }
    case WRL_MFVEC2F:
        if (!wrl_pt2d_parse(v, ctx, separators))
            return 0;
        f->floats.insert(f->floats.end(), {v[0], v[1]});
        return 1;
    case WRL_MFVEC3F:
        if (!wrl_point_parse(v, ctx, separators))
            return 0;
        f->floats.insert(f->floats.end(), {v[0], v[1], v[2]});
        return 1;
    }
    // Only MF types reach here; any other gives 0.
    return 0;
}

// An MF value is '~', a single element without brackets, or a bracketed list with ',' between
// elements; a ',' before the ']' is allowed.
int parse_multiple(wrl_field *f, wrl_parse_ctx *ctx)
{
    auto eof = [&]() {
        problem("Unexpected end of file while parsing %s (line %ld)", f->name.c_str(), ctx->line);
        return 0;
    };
    int c = wrl_skip_blanks(ctx, ELEMENT_SEPS);
    if (c == -1)
        return eof();
    // The old value, the default included, is cleared before reading, so an element that fails
    // leaves the field empty.
    reset_value(f);
    if (c == '~')
        return 1;
    if (c != '[') {
        wrl_ungetc(ctx);
        // A lone element is read with VALUE_SEPS, since no ',' or ']' follows it.
        if (!parse_element(f, ctx, VALUE_SEPS)) {
            reset_value(f);
            return 0;
        }
        return 1;
    }
    c = wrl_skip_blanks(ctx, VALUE_SEPS);
    if (c == -1)
        return eof();
    if (c == ']')
        return 1;
    wrl_ungetc(ctx);
    // The list's start position measures its density for make_room.
    const long long start = input_position(ctx);
    // MFString has stride 0, so its words get no reserved room.
    const size_t stride = f->type == WRL_MFLONG ? 1 : (size_t)wrl_float_stride(f->type);
    for (;;) {
        // Checked before each element, so a refusal stops a long list at once.
        if (ctx->refused)
            return 0;
        const long long list_bytes = input_position(ctx) - start, left = input_left(ctx);
        if (f->type == WRL_MFLONG)
            make_room(f->longs, stride, list_bytes, left);
        else if (stride > 0)
            make_room(f->floats, stride, list_bytes, left);
        if (!parse_element(f, ctx, ELEMENT_SEPS)) {
            reset_value(f);
            return 0;
        }
        c = wrl_skip_blanks(ctx, VALUE_SEPS);
        if (c == -1)
            return eof();
        if (c == ']')
            return 1;
        // The elements read so far are kept, and the byte is given back for the node body to read.
        if (c != ',') {
            problem("Missing MF separator ',' while parsing %s (line %ld)", f->name.c_str(), ctx->line);
            wrl_ungetc(ctx);
            return 0;
        }
        c = wrl_skip_blanks(ctx, VALUE_SEPS);
        if (c == -1)
            return eof();
        if (c == ']')
            return 1;
        wrl_ungetc(ctx);
    }
}

int wrl_parse_field(wrl_field *f, wrl_parse_ctx *ctx)
{
    // SF values are parsed into arrays that reset_value has sized, from the defaults, so indexes
    // such as floats[0] and longs[0] exist.
    switch (f->type) {
    case WRL_SFBITMASK:
        return parse_bitmask(f, ctx);
    case WRL_SFBOOL: {
        const std::string *word = wrl_word_of(ctx, VALUE_SEPS, f->name.c_str());
        if (!word)
            return 0;
        const std::string &w = *word;
        if (w == "0" || w == "FALSE")
            f->longs.assign(1, 0);
        else if (w == "1" || w == "TRUE")
            f->longs.assign(1, 1);
        else
            problem("%s is not a valid value for SFBool fields, keeping default (line %ld)", w.c_str(), ctx->line);
        // A word that is not a boolean keeps the old value and still counts as parsed.
        return 1;
    }
    case WRL_SFCOLOR: {
        // Parsing starts from the current color: components read before a failure, and an
        // out-of-range one, replace old ones; the rest stay.
        Col3_t c = {f->floats[0], f->floats[1], f->floats[2]};
        int ok = wrl_rgbtriplet_parse(&c, ctx, VALUE_SEPS);
        f->floats = {c.r, c.g, c.b};
        return ok;
    }
    case WRL_SFENUM: {
        const std::string *word = wrl_word_of(ctx, VALUE_SEPS, f->name.c_str());
        if (!word)
            return 0;
        const std::string &w = *word;
        if (!in_enums(f, w)) {
            problem("%s (line %ld) is not a valid enum flag for %s", w.c_str(), ctx->line, f->name.c_str());
            return 0;
        }
        f->words.assign(1, w);
        return 1;
    }
    case WRL_SFFLOAT:
        return wrl_float_parse(&f->floats[0], ctx, VALUE_SEPS);
    case WRL_SFIMAGE:
        return parse_image(f, ctx);
    case WRL_SFLONG:
        return wrl_long_parsex(&f->longs[0], ctx, VALUE_SEPS);
    case WRL_SFMATRIX:
        // On failure the matrix holds new values up to the bad word and old ones after it.
        return parse_floats(f->floats.data(), 16, ctx, VALUE_SEPS);
    case WRL_SFROTATION:
        return parse_floats(f->floats.data(), 4, ctx, VALUE_SEPS);
    case WRL_SFSTRING: {
        std::string s;
        if (!parse_string(&s, ctx, VALUE_SEPS))
            return 0;
        f->words.assign(1, s);
        return 1;
    }
    case WRL_SFVEC2F:
        return wrl_pt2d_parse(f->floats.data(), ctx, VALUE_SEPS);
    case WRL_SFVEC3F:
        return wrl_point_parse(f->floats.data(), ctx, VALUE_SEPS);
    case WRL_MFCOLOR:
    case WRL_MFFLOAT:
    case WRL_MFLONG:
    case WRL_MFSTRING:
    case WRL_MFVEC2F:
    case WRL_MFVEC3F:
        return parse_multiple(f, ctx);
    }
    return 0;
}

// ---- nodes ----

// The default values of a description, parsed once from its texts.
const std::vector<wrl_field> &desc_defaults(wrl_node_desc *desc)
{
    // Defaults are parsed once per description and cached in it; each field's enums points into
    // the description's own list.
    if (desc->defaults)
        return *desc->defaults;
    desc->defaults = new std::vector<wrl_field>;
    for (const wrl_field_desc &fd : desc->fields) {
        wrl_field f;
        f.name = fd.name;
        f.type = fd.type;
        f.enums = fd.has_enums ? &fd.enums : nullptr;
        reset_value(&f);
        if (fd.has_default) {
            wrl_parse_ctx *sctx = wrl_ctx_new_string(fd.default_text.c_str());
            // A default that fails to parse keeps whatever was read of it, or the empty value.
            wrl_parse_field(&f, sctx);
            wrl_ctx_free(sctx);
        }
        desc->defaults->push_back(f);
    }
    return *desc->defaults;
}

void wrl_node_init_fields(wrl_node *node, wrl_node_desc *desc)
{
    // Each node gets its own copy of the defaults; the weight then counts the record, its fields
    // and their values.
    node->fields = desc_defaults(desc);
    node->weight = NODE_WEIGHT + FIELD_WEIGHT * (long long)node->fields.size();
    for (const wrl_field &f : node->fields)
        node->weight += field_weight(f);
}

// A deep copy with the same DEF name and weight; copies are not added to the dictionary, so later
// USEs still copy the DEF'd node.
wrl_node *copy_node(const wrl_node *src)
{
    wrl_node *n = new wrl_node;
    n->def_name = src->def_name;
    n->type_name = src->type_name;
    n->fields = src->fields;
    n->weight = src->weight;
    for (const wrl_node *k : src->children)
        wrl_node_add_child(n, copy_node(k));
    return n;
}

// `fields [ type name, ... ]`; the word fields has been read.
wrl_node_desc *parse_description(wrl_parse_ctx *ctx)
{
    int c = wrl_skip_blanks(ctx, VALUE_SEPS);
    if (c == -1) {
        problem("Unexpected end of file when parsing node description (line %ld)", ctx->line);
        return nullptr;
    }
    if (c != '[') {
        problem("Node description must start with a '['");
        return nullptr;
    }
    wrl_node_desc *d = new wrl_node_desc;
    // A described node is a terminator: parse_body refuses children in it.
    d->kind = WRL_TERMINATOR | WRL_NOT_STANDARD;
    c = wrl_skip_blanks(ctx, VALUE_SEPS);
    if (c == ']')
        return d;
    // At the end of input the loop below reads nothing and reports it.
    if (c != -1)
        wrl_ungetc(ctx);
    for (;;) {
        bool end1 = false, end2 = false;
        // ELEMENT_SEPS ends the name at a ',' or ']', so "SFFloat width," gives the name "width".
        std::string type = wrl_read_word(ctx, ELEMENT_SEPS, &end1);
        std::string name = end1 ? std::string() : wrl_read_word(ctx, ELEMENT_SEPS, &end2);
        if (end1 || end2) {
            problem("Unexpected end of file when parsing node description (line %ld)", ctx->line);
            wrl_desc_free(d);
            return nullptr;
        }
        wrl_field_desc fd;
        fd.type = type_number(type);
        if (fd.type == WRL_UNKNOWN_TYPE) {
            problem("'%s' is an unknown field type (line %ld)", type.c_str(), ctx->line);
            wrl_desc_free(d);
            return nullptr;
        }
        fd.name = name;
        d->fields.push_back(fd);
        // After each type-name pair, ']' ends the list and ',' reads the next pair; anything else
        // fails the whole description.
        c = wrl_skip_blanks(ctx, VALUE_SEPS);
        if (c == ']')
            return d;
        if (c == ',')
            continue;
        if (c == -1)
            problem("Unexpected end of file when parsing node description (line %ld)", ctx->line);
        else
            problem("Missing coma after field description (line %ld)", ctx->line);
        wrl_desc_free(d);
        return nullptr;
    }
}

// Linear search; the first field with that name wins.
wrl_field *field_named(wrl_node *node, const std::string &name)
{
    for (wrl_field &f : node->fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

wrl_node *wrl_parse_node(wrl_parse_ctx *ctx, const std::string *given);

// Checks, in order, the name's syntax, that it was DEF'd, the file's weight budget and the import
// budget, then copies; any failure returns null.
wrl_node *use_node(wrl_parse_ctx *ctx)
{
    bool end = false;
    std::string name = wrl_read_word(ctx, VALUE_SEPS, &end);
    if (end) {
        problem("Unexpected end of file when parsing node name (line %ld)", ctx->line);
        return nullptr;
    }
    if (!wrl_is_def_name(name)) {
        problem("Wrong syntax for node name '%s' (line %ld)", name.c_str(), ctx->line);
        return nullptr;
    }
    wrl_node *src = wrl_dict_find(ctx, name);
    if (!src) {
        problem("Can not USE '%s', it has never been DEF'ined (line %ld)", name.c_str(), ctx->line);
        return nullptr;
    }
    // Example: with 18,000,000 made and a budget of 18,097,152, a node weighing 100,000 is
    // refused.
    if (ctx->made + src->weight > ctx->budget) {
        problem("USE '%s' would make the file larger than %lld nodes and values (line %ld) - the file is "
               "refused\n",
               name.c_str(), ctx->budget, ctx->line);
        ctx->refused = true;
        return nullptr;
    }
    // Weight turns into bytes at 8 each: a node weighing 159 asks for 1,272 bytes.
    if (!import_budget_take_bytes(src->weight * BYTES_PER_WEIGHT)) {
        problem("USE '%s' (line %ld) asks for more than an import may use - the file is refused\n", name.c_str(),
                ctx->line);
        ctx->refused = true;
        return nullptr;
    }
    // Weights include children, so copying a node that already holds copies counts them all again;
    // this stops nested USEs that double at each level.
    ctx->made += src->weight;
    return copy_node(src);
}

// The body of a node after its opening brace.
wrl_node *parse_body(wrl_parse_ctx *ctx, wrl_node *node, wrl_node_desc *desc)
{
    // Reads field names and child nodes until the closing '}', which is consumed.
    const bool terminator = desc->kind & WRL_TERMINATOR;
    for (;;) {
        if (ctx->refused) {
            drop_node(ctx, node);
            return nullptr;
        }
        // TYPE_SEPS ends a word at '{' or '[', so "Cube{" and "point[" split correctly.
        int c = wrl_skip_blanks(ctx, TYPE_SEPS);
        if (c == -1) {
            problem("Unexpected end of file when parsing field (line %ld)", ctx->line);
            drop_node(ctx, node);
            return nullptr;
        }
        if (c == '}')
            break;
        wrl_ungetc(ctx);
        bool end = false;
        std::string word = wrl_read_word(ctx, TYPE_SEPS, &end);
        if (end) {
            drop_node(ctx, node);
            return nullptr;
        }
        // A standard node may describe itself; the description is checked against the built-in one
        // and then dropped.
        if (word == "fields") {
            wrl_node_desc *self = parse_description(ctx);
            if (!self) {
                problem("Error when describing a standard node (line %ld)", ctx->line);
                drop_node(ctx, node);
                return nullptr;
            }
            // Naming it like the node lets wrl_desc_equal compare the fields alone.
            self->type_name = node->type_name;
            if (!wrl_desc_equal(self, desc))
                problem("Self-description of a standard node does not match the built-in one, keeping the "
                       "built-in description (line %ld)",
                       ctx->line);
            wrl_desc_free(self);
            continue;
        }
        // Whether the value parses or not, the weight follows the change in its value count.
        if (wrl_field *f = field_named(node, word)) {
            long long before = field_weight(*f);
            wrl_parse_field(f, ctx);
            node->weight += field_weight(*f) - before;
            continue;
        }
        // The unknown word is dropped, the rest of the body is skipped, and the node keeps the
        // fields parsed so far.
        if (terminator) {
            problem("Found %s inside a %s, which is a terminator node (line %ld), ignoring all information until "
                   "closing brace of node...",
                   word.c_str(), node->type_name.c_str(), ctx->line);
            skip_to_closing_brace(ctx);
            break;
        }
        // Any other word starts a child node; a child that fails is left out and the parent goes
        // on.
        wrl_node *child = wrl_parse_node(ctx, &word);
        if (child) {
            wrl_node_add_child(node, child);
            node->weight += child->weight;
        }
    }
    // Added only after the closing brace, so a node's DEF name cannot be USEd inside the node
    // itself.
    wrl_dict_add(ctx, node);
    return node;
}

// A node, its type word given or read; null when it fails (after its
// message) or the input ends.
wrl_node *parse_node_at_depth(wrl_parse_ctx *ctx, const std::string *given)
{
    bool end = false;
    std::string word;
    if (given) {
        word = *given;
    } else {
        word = wrl_read_word(ctx, TYPE_SEPS, &end);
        if (end)
            return nullptr;
    }
    // NULL gives null without a message.
    if (word == "NULL")
        return nullptr;
    if (word == "USE")
        return use_node(ctx);
    std::string def_name;
    if (word == "DEF") {
        def_name = wrl_read_word(ctx, VALUE_SEPS, &end);
        if (end) {
            problem("Unexpected end of file when parsing node name (line %ld)", ctx->line);
            return nullptr;
        }
        if (!wrl_is_def_name(def_name)) {
            problem("Wrong syntax for node name '%s' (line %ld)", def_name.c_str(), ctx->line);
            return nullptr;
        }
        word = wrl_read_word(ctx, TYPE_SEPS, &end);
        if (end) {
            problem("Unexpected end of file when parsing node type (line %ld)", ctx->line);
            return nullptr;
        }
    }
    if (!wrl_is_type_name(word)) {
        problem("Wrong syntax for node type - %s (line %ld)", word.c_str(), ctx->line);
        return nullptr;
    }
    // Only blanks and comments may stand between the type and its '{'.
    int c = wrl_skip_blanks(ctx, " \t\r\n");
    if (c == -1) {
        problem("Unexpected end of file when parsing '{' (line %ld)", ctx->line);
        return nullptr;
    }
    if (c != '{') {
        problem("No opening brace after node type - %s (line %ld)", word.c_str(), ctx->line);
        return nullptr;
    }
    // The const is cast away because desc_defaults caches defaults in the description.
    wrl_node_desc *desc = const_cast<wrl_node_desc *>(wrl_desc_find(ctx->db, word));
    wrl_node_desc *own = nullptr;
    // A type with no built-in description must describe its fields first.
    if (!desc) {
        std::string first = wrl_read_word(ctx, TYPE_SEPS, &end);
        if (end || first != "fields") {
            problem("'%s' is not a standard node, its description should start with the keyword 'fields' (line %ld)",
                   word.c_str(), ctx->line);
            // When the word read was '}', the body is already closed and nothing is skipped.
            if (!end && first != "}")
                skip_to_closing_brace(ctx);
            return nullptr;
        }
        own = parse_description(ctx);
        if (!own) {
            problem("Unrecognized node type - %s (line %ld)", word.c_str(), ctx->line);
            return nullptr;
        }
        own->type_name = word;
        desc = own;
    }
    wrl_node *node = new wrl_node;
    node->def_name = def_name;
    node->type_name = word;
    wrl_node_init_fields(node, desc);
    // parse_body frees the node and returns null when it fails.
    node = parse_body(ctx, node, desc);
    wrl_desc_free(own);
    return node;
}

wrl_node *wrl_parse_node(wrl_parse_ctx *ctx, const std::string *given)
{
    if (ctx->refused)
        return nullptr;
    // Deep nesting stops the whole file, not only this node.
    if (ctx->depth >= WRL_MAX_DEPTH) {
        problem("Nodes nested deeper than %d levels (line %ld) - the file is refused\n", WRL_MAX_DEPTH, ctx->line);
        ctx->refused = true;
        return nullptr;
    }
    // Depth is raised around the call, so a chain of children counts one level per node.
    ctx->depth++;
    wrl_node *node = parse_node_at_depth(ctx, given);
    ctx->depth--;
    return node;
}

}  // namespace

// ---- the public interface ----

int wrl_float_stride(int type)
{
    switch (type) {
    case WRL_SFCOLOR:
    case WRL_SFVEC3F:
    case WRL_MFCOLOR:
    case WRL_MFVEC3F:
        return 3;
    case WRL_SFFLOAT:
    case WRL_MFFLOAT:
        return 1;
    case WRL_SFMATRIX:
        return 16;
    case WRL_SFROTATION:
        return 4;
    case WRL_SFVEC2F:
    case WRL_MFVEC2F:
        return 2;
    }
    return 0;
}

// MF float counts are values divided by stride: an MFVec3f with 9 floats has 3. Other
// single-valued types count 1.
int wrl_field_count(const wrl_field *f)
{
    if (!f)
        return 0;
    switch (f->type) {
    case WRL_MFCOLOR:
    case WRL_MFFLOAT:
    case WRL_MFVEC2F:
    case WRL_MFVEC3F:
        return (int)(f->floats.size() / (size_t)wrl_float_stride(f->type));
    case WRL_MFLONG:
        return (int)f->longs.size();
    case WRL_MFSTRING:
    case WRL_SFBITMASK:
        return (int)f->words.size();
    case WRL_SFENUM:
    case WRL_SFSTRING:
        return f->words.empty() ? 0 : 1;
    case WRL_SFIMAGE:
        return f->pixels.empty() ? 0 : 1;
    }
    return 1;
}

// The text pointer is kept, not copied, so it must outlive the context.
wrl_parse_ctx *wrl_ctx_new_string(const char *text)
{
    wrl_parse_ctx *ctx = new wrl_parse_ctx;
    ctx->text = text;
    ctx->text_len = strlen(text);
    ctx->line = 0;
    ctx->db = wrl_standard_db();
    return ctx;
}

void wrl_ctx_free(wrl_parse_ctx *ctx) { delete ctx; }

// Only a word with no number at its start fails; the float keeps its old value, and bytes after a
// number are not checked.
int wrl_float_parse(float *out, wrl_parse_ctx *ctx, const char *separators)
{
    const std::string *word = wrl_word_of(ctx, separators, "float");
    if (!word)
        return 0;
    const std::string &w = *word;
    char *stop = nullptr;
    double v = c_strtod(w.c_str(), &stop);
    if (stop == w.c_str()) {
        problem("Could not understand %s as float, keeping default (line %ld)", w.c_str(), ctx->line);
        return 0;
    }
    *out = (float)v;
    return 1;
}

// Values outside int are clamped: "3000000000" gives INT_MAX.
int wrl_long_parsex(int *out, wrl_parse_ctx *ctx, const char *separators)
{
    const std::string *word = wrl_word_of(ctx, separators, "long");
    if (!word)
        return 0;
    const std::string &w = *word;
    char *stop = nullptr;
    errno = 0;
    long long v = c_strtoll(w.c_str(), &stop);
    if (stop == w.c_str()) {
        problem("Could not understand %s as long, keeping default (line %ld)", w.c_str(), ctx->line);
        return 0;
    }
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    *out = (int)v;
    return 1;
}

int wrl_point_parse(float *out, wrl_parse_ctx *ctx, const char *separators)
{
    return parse_floats(out, 3, ctx, separators);
}

int wrl_pt2d_parse(float *out, wrl_parse_ctx *ctx, const char *separators)
{
    return parse_floats(out, 2, ctx, separators);
}

// Each component is stored before its range check; a NaN fails that check too.
int wrl_rgbtriplet_parse(Col3_t *out, wrl_parse_ctx *ctx, const char *separators)
{
    static const char *const names[3] = {"Red", "Green", "Blue"};
    float *slots[3] = {&out->r, &out->g, &out->b};
    for (int i = 0; i < 3; i++) {
        float v = 0.0f;
        if (!wrl_float_parse(&v, ctx, separators))
            return 0;
        *slots[i] = v;
        if (!(v >= 0.0f && v <= 1.0f)) {
            problem("%s value %g is not between 0 and 1 (line %ld)", names[i], v, ctx->line);
            return 0;
        }
    }
    return 1;
}

// Children are always deleted; flag 0 only empties the node and keeps its record.
void wrl_node_free(wrl_node *node, int flag)
{
    if (!node)
        return;
    for (wrl_node *k : node->children)
        wrl_node_free(k, 1);
    node->children.clear();
    node->fields.clear();
    node->def_name.clear();
    node->type_name.clear();
    if (flag)
        delete node;
}

// index_in_parent holds as long as children are only appended; wrl_find_previous_node relies on
// it.
void wrl_node_add_child(wrl_node *parent, wrl_node *child)
{
    child->parent = parent;
    child->index_in_parent = (int)parent->children.size();
    parent->children.push_back(child);
}

// Null for a type with no built-in description; the node has default fields and no DEF name.
wrl_node *wrl_node_new_standard(const char *type_name)
{
    wrl_node_desc *desc = const_cast<wrl_node_desc *>(wrl_desc_find(wrl_standard_db(), type_name));
    if (!desc)
        return nullptr;
    wrl_node *node = new wrl_node;
    node->type_name = type_name;
    wrl_node_init_fields(node, desc);
    return node;
}

wrl_field *wrl_node_find_field(wrl_node *node, const char *name)
{
    return node ? field_named(node, name) : nullptr;
}

const wrl_field *wrl_node_find_field(const wrl_node *node, const char *name)
{
    return wrl_node_find_field(const_cast<wrl_node *>(node), name);
}

// names ends with a null pointer. The node's type is matched first, then each word of an MFString
// isA field in order; the pointer returned is the matching entry of names.
const char *wrl_node_types(const wrl_node *node, const char *const *names)
{
    if (!node)
        return nullptr;
    for (const char *const *n = names; *n; n++)
        if (node->type_name == *n)
            return *n;
    const wrl_field *isa = wrl_node_find_field(node, "isA");
    if (!isa || isa->type != WRL_MFSTRING)
        return nullptr;
    for (const std::string &value : isa->words)
        for (const char *const *n = names; *n; n++)
            if (value == *n)
                return *n;
    return nullptr;
}

const char *wrl_node_type(const wrl_node *node, const char *name)
{
    const char *names[2] = {name, nullptr};
    return wrl_node_types(node, names);
}

// Searches earlier siblings nearest first, then the parent's earlier siblings, up to the root; the
// ancestors themselves are never tested.
wrl_node *wrl_find_previous_node(wrl_node *node, const char *type)
{
    for (wrl_node *n = node; n && n->parent; n = n->parent) {
        wrl_node *p = n->parent;
        for (int i = n->index_in_parent - 1; i >= 0; i--)
            if (wrl_node_type(p->children[(size_t)i], type))
                return p->children[(size_t)i];
    }
    return nullptr;
}

static int last_failure = WRL_FAIL_NONE;

int wrl_last_failure() { return last_failure; }

const char *wrl_last_problem() { return last_problem.c_str(); }

const char *wrl_first_problem() { return first_problem.c_str(); }

static wrl_node *parse_file(const char *path);

// Each call clears the previous parse's failure and messages; a null root without a reason set
// counts as WRL_FAIL_OTHER.
wrl_node *wrl_parse_file(const char *path)
{
    last_failure = WRL_FAIL_NONE;
    last_problem.clear();
    first_problem.clear();
    wrl_node *root = parse_file(path);
    if (!root && last_failure == WRL_FAIL_NONE)
        last_failure = WRL_FAIL_OTHER;
    return root;
}

static wrl_node *parse_file(const char *path)
{
    text_input in;
    if (!in.open(path)) {
        problem("Could not open file - %s", in.error().c_str());
        return nullptr;
    }
    wrl_parse_ctx ctx;
    ctx.filename = path;
    ctx.file = &in;
    ctx.line = 1;
    ctx.db = wrl_standard_db();
    // The weight budget grows with the file size.
    ctx.budget = USE_BUDGET_BASE + USE_BUDGET_PER_BYTE * in.size();

    int c;
    // Only separators are skipped here, not comments, since a leading '#' is the heading line.
    do {
        c = wrl_getc(&ctx);
    } while (is_sep(c, VALUE_SEPS));
    if (c == -1) {
        problem("Unexpected end of file when parsing '#' (line %ld)", ctx.line);
        return nullptr;
    }
    if (c == '#') {
        std::string heading;
        for (;;) {
            c = wrl_getc(&ctx);
            // The input ended inside the heading line: null with no message, reported as
            // WRL_FAIL_OTHER.
            if (c == -1)
                return nullptr;
            if (c == '\n' || c == '\r')
                break;
            // At most 65 bytes are kept, enough to tell any longer line from both texts.
            if (heading.size() <= HEADING_MAX)
                heading += (char)c;
        }
        if (heading != "VRML V1.0 ascii" && heading != "Inventor V2.1 ascii")
            printf("File does not starts with a valid VRML heading line,\ntrying to continue as VRML 1.0 anyhow...");
    } else {
        // The byte read is the start of the first node and goes back.
        wrl_ungetc(&ctx);
    }

    wrl_node *root = wrl_parse_node(&ctx, nullptr);
    // A stopped read refuses the file even when a root was parsed.
    if (!ctx.stopped.empty()) {
        if (root)
            wrl_node_free(root, 1);
        problem("%s - the file is refused", ctx.stopped.c_str());
        return nullptr;
    }
    if (!root) {
        if (ctx.refused)
            last_failure = WRL_FAIL_REFUSED;
        else if (last_problem.empty())
            problem("Could not parse any top node");  // the file ends before its first node
        else
            printf("Could not parse any top node");
        return nullptr;
    }
    // More content after the first node wraps everything in a Separator.
    c = wrl_skip_blanks(&ctx, VALUE_SEPS);
    if (c != -1) {
        wrl_ungetc(&ctx);
        printf("Adding additional topmost node");
        wrl_node *top = wrl_node_new_standard("Separator");
        wrl_node_add_child(top, root);
        top->weight += root->weight;
        root = top;
        // Nodes that fail are skipped; the loop ends at the end of input or on a refusal.
        while (!ctx.refused) {
            c = wrl_skip_blanks(&ctx, VALUE_SEPS);
            if (c == -1)
                break;
            wrl_ungetc(&ctx);
            wrl_node *next = wrl_parse_node(&ctx, nullptr);
            if (next) {
                wrl_node_add_child(root, next);
                root->weight += next->weight;
            }
        }
    }
    // A refusal or stop during the later nodes discards the whole tree.
    if (ctx.refused || !ctx.stopped.empty()) {
        if (ctx.stopped.empty())
            last_failure = WRL_FAIL_REFUSED;
        else
            problem("%s - the file is refused", ctx.stopped.c_str());
        wrl_node_free(root, 1);
        return nullptr;
    }
    return root;
}
