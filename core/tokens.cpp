// The tokenizer of the native model reader: words are cut in place by
// writing terminating zeros into the line.
#include "core/tokens.h"

static bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Cuts the quoted token starting after the quote at p; backslashes are
// removed by moving the rest of the token down. Answers where scanning resumes.
static char *cut_quoted(char *p)
{
    char *w = p;
    while (*p && *p != '"' && *p != '\r' && *p != '\n') {
        if (*p == '\\') {
            p++;
            if (*p == '\0')
                break;
        }
        *w++ = *p++;
    }
    bool at_end = (*p == '\0');
    *p = '\0';
    *w = '\0';
    return at_end ? p : p + 1;
}

static char *cut_plain(char *p)
{
    while (*p && !is_blank(*p))
        p++;
    if (*p == '\0')
        return p;
    *p = '\0';
    return p + 1;
}

int zv_get_tokens(char *line, int *count, char **tokens, int max)
{
    int n = 0;
    char *p = line;
    if (max < 0)
        max = 0;
    for (;;) {
        while (is_blank(*p))
            p++;
        if (*p == '\0')
            break;
        if (n >= max) {
            *count = max;
            return -1;
        }
        if (*p == '"') {
            tokens[n++] = p + 1;
            p = cut_quoted(p + 1);
        } else {
            tokens[n++] = p;
            p = cut_plain(p);
        }
    }
    *count = n;
    return n;
}
