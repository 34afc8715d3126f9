// Building a binary file in memory (little-endian numbers, zero-terminated
// names) and saving it whole or not at all, for the binary model writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class byte_buffer {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16le(uint16_t v);
    void u32le(uint32_t v);
    void s16le(int16_t v) { u16le((uint16_t)v); }
    void s32le(int32_t v) { u32le((uint32_t)v); }
    void f32le(float v);
    void raw(const void *data, size_t n);
    // The text and its terminating zero.
    void cstring(const std::string &s);
    // The text in a field of exactly n bytes, zero-padded (cut to n - 1).
    void fixed_string(const std::string &s, size_t n);
    void append(const byte_buffer &other) { raw(other.data(), other.size()); }
    // Overwrites four bytes written earlier.
    void patch_u32le(size_t at, uint32_t v);

    size_t size() const { return bytes_.size(); }
    const uint8_t *data() const { return bytes_.data(); }
    void reserve(size_t n) { bytes_.reserve(n); }

private:
    std::vector<uint8_t> bytes_;
};

// Writes the bytes through the atomic writer: the file is replaced only when
// every byte reached it. False with *why set otherwise, and *opened (when
// given) telling whether the file could be begun at all.
bool save_bytes_atomically(const char *path, const byte_buffer &bytes, std::string *why, bool *opened = nullptr);
