// The byte buffer of the binary model writers and its atomic save.
#include "formats/binary_writer.h"

#include <cstring>

#include "core/atomic_file.h"

void byte_buffer::u16le(uint16_t v)
{
    // The low byte comes first: 0x1234 is written as 34 12.
    bytes_.push_back((uint8_t)(v & 0xff));
    bytes_.push_back((uint8_t)(v >> 8));
}

void byte_buffer::u32le(uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back((uint8_t)((v >> shift) & 0xff));
}

void byte_buffer::f32le(float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    u32le(bits);
}

void byte_buffer::raw(const void *data, size_t n)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void byte_buffer::cstring(const std::string &s)
{
    // The size + 1 includes the zero that c_str() ends with.
    raw(s.c_str(), s.size() + 1);
}

void byte_buffer::fixed_string(const std::string &s, size_t n)
{
    if (n == 0)
        return;
    // At least one zero is always written. With n = 4, "abcdef" becomes "abc\0" and "ab" becomes
    // "ab\0\0".
    size_t len = s.size() < n - 1 ? s.size() : n - 1;
    raw(s.data(), len);
    bytes_.insert(bytes_.end(), n - len, 0);
}

void byte_buffer::patch_u32le(size_t at, uint32_t v)
{
    // operator[] checks no bounds, so at + 4 must not exceed size().
    for (int i = 0; i < 4; i++)
        bytes_[at + (size_t)i] = (uint8_t)((v >> (8 * i)) & 0xff);
}

bool save_bytes_atomically(const char *path, const byte_buffer &bytes, std::string *why, bool *opened)
{
    atomic_file out;
    const bool begun = out.open(path);
    if (opened)
        *opened = begun;
    // Each step runs only after the one before succeeds, and the reason comes from the atomic
    // writer. why must not be null.
    if (!begun || !out.write(reinterpret_cast<const char *>(bytes.data()), bytes.size()) || !out.commit()) {
        *why = out.error();
        return false;
    }
    return true;
}
