// UTF-8 decoding and encoding.
#include "core/utf8.h"

uint32_t utf8_next(const char **p)
{
    const unsigned char *s = reinterpret_cast<const unsigned char *>(*p);
    unsigned lead = *s++;
    // The lead byte gives the count of continuation bytes: 0xf0–0xf7 three, 0xe0–0xef two,
    // 0xc2–0xdf one; a continuation byte (0x80–0xbf), 0xc0, 0xc1 or 0xf8 and up gets none and is
    // invalid alone.
    int extra = lead >= 0xf0 && lead < 0xf8 ? 3 : lead >= 0xe0 && lead < 0xf0 ? 2 : lead >= 0xc2 && lead < 0xe0 ? 1 : 0;
    if (lead < 0x80 || !extra) {
        *p = reinterpret_cast<const char *>(s);
        return lead < 0x80 ? lead : UTF8_INVALID;
    }
    // Keeps the lead's payload bits: 0x1f for one extra byte, 0x0f for two, 0x07 for three.
    uint32_t code = lead & (0x3fu >> extra);
    for (int i = 0; i < extra; i++, s++) {
        // The terminating zero fails this test too, so decoding stops at it.
        if ((*s & 0xc0) != 0x80) {  // cut short: the next byte starts afresh
            *p = reinterpret_cast<const char *>(s);
            return UTF8_INVALID;
        }
        // For e2 82 ac: 0x02, then 0x82, then 0x20ac.
        code = (code << 6) | (*s & 0x3f);
    }
    *p = reinterpret_cast<const char *>(s);
    // Overlong forms, surrogates and codes beyond the last plane.
    static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    // The pointer has already passed the whole sequence, so e0 80 80 (0 < 0x800) yields one
    // replacement, not three.
    if (code < smallest[extra] || (code >= 0xd800 && code < 0xe000) || code > 0x10ffff)
        return UTF8_INVALID;
    return code;
}

std::vector<uint32_t> utf8_decode(const char *text)
{
    std::vector<uint32_t> codes;
    if (!text)
        return codes;
    // Each call moves text forward at least one byte, so the loop ends.
    while (*text)
        codes.push_back(utf8_next(&text));
    return codes;
}

std::string utf8_encode(uint32_t code)
{
    // A code past U+10FFFF becomes U+FFFD and takes the three-byte branch.
    if (code > 0x10ffff)
        code = UTF8_INVALID;
    std::string out;
    if (code < 0x80) {
        out += (char)code;
    } else if (code < 0x800) {
        out += (char)(0xc0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += (char)(0xe0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    } else {
        // U+10FFFF gives f4 8f bf bf.
        out += (char)(0xf0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3f));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    }
    return out;
}
