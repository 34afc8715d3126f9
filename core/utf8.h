// UTF-8, the encoding of every text that arrives from Tcl: decoding into code
// points and encoding one code point back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The replacement character that stands for a byte that starts no valid
// sequence (a stray continuation byte, a cut or overlong sequence).
constexpr uint32_t UTF8_INVALID = 0xFFFD;

// The code point that starts at *p, moving *p past it; never reads past the
// terminating zero. *p must not point at the zero itself.
uint32_t utf8_next(const char **p);
// Every code point of a zero-terminated text (null gives none).
std::vector<uint32_t> utf8_decode(const char *text);
// The UTF-8 bytes of one code point (UTF8_INVALID's for one beyond U+10FFFF).
std::string utf8_encode(uint32_t code);
