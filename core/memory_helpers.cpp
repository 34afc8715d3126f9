// Small string and point helpers of the model's records.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/types.h"

char *string_set_value(char **slot, const char *value)
{
    // The copy is made before the old text goes, so that a failure leaves
    // the slot as it was.
    char *copy = nullptr;
    if (value) {
        size_t len = strlen(value);
        // len + 1 is at least 1, so myalloc is never asked for 0 bytes here.
        copy = static_cast<char *>(myalloc((int)len + 1));
        if (copy)
            memcpy(copy, value, len + 1);
    }
    // Because the copy already exists, value may be the slot's own text. A null value frees the
    // old text and leaves the slot null.
    if (*slot)
        myfree(*slot);
    *slot = copy;
    return copy;
}

char *string_append_string(char **slot, const char *tail)
{
    if (!*slot)
        return string_set_value(slot, tail);
    size_t old_len = strlen(*slot);
    // tail must not be null once the slot holds text. Example: "ab" and "cd" take 5 bytes.
    size_t tail_len = strlen(tail);
    char *joined = static_cast<char *>(myalloc((int)(old_len + tail_len + 1)));
    if (!joined)
        return *slot;
    memcpy(joined, *slot, old_len);
    memcpy(joined + old_len, tail, tail_len + 1);
    // The old text is freed only after both copies, so tail may point into it.
    myfree(*slot);
    *slot = joined;
    return joined;
}

char *string_get_suffix(char *name)
{
    // Names of one character or none answer null.
    int last = (int)strlen(name) - 1;
    if (last <= 0)
        return nullptr;
    // The pointer is into name, from the last dot on. Example: "a.b.c" gives ".c", and ".x" gives
    // ".x".
    for (int i = last; i >= 0; i--)
        if (name[i] == '.')
            return name + i;
    return nullptr;
}

void printp(const point3_t *p) { printf("point %f %f %f\n", p->x, p->y, p->z); }

void calc_size(const point3_t *a, const point3_t *b, point3_t *out)
{
    // The extent along each axis, whatever the order of a and b.
    out->x = fabsf(b->x - a->x);
    out->y = fabsf(b->y - a->y);
    out->z = fabsf(b->z - a->z);
}

point3_t *calc_centre(const point3_t *a, const point3_t *b, point3_t *out)
{
    // Each component is read before it is written, so out may be a or b.
    out->x = (a->x + b->x) / 2;
    out->y = (a->y + b->y) / 2;
    out->z = (a->z + b->z) / 2;
    return out;
}
