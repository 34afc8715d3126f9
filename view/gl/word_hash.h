// The running hash the drawing caches take of what they draw from, over
// whole 64-bit words: a stale drawing needs a collision, and it is cheap
// enough to run over a big object every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t float_bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

struct word_hash {
    uint64_t h = 0xcbf29ce484222325ULL;
    void add(uint64_t v) { h = (h ^ v) * 0x100000001b3ULL ^ (h >> 29); }
    void add_pair(float a, float b) { add((uint64_t)float_bits(a) << 32 | float_bits(b)); }
    void add_double(double d)
    {
        uint64_t b;
        memcpy(&b, &d, sizeof b);
        add(b);
    }
    // Bytes eight at a time, the tail with its length.
    void add_bytes(const void *data, size_t n)
    {
        const unsigned char *b = static_cast<const unsigned char *>(data);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t v;
            memcpy(&v, b, 8);
            add(v);
        }
        uint64_t tail = 0;
        memcpy(&tail, b, n);
        add(tail ^ (uint64_t)n << 56);
    }
};
