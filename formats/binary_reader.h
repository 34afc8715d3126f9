// The bounded reader every binary model format reads through: the whole file
// in memory with its size known up front, checked reads with a sticky error,
// little- and big-endian numbers, bounded strings, and a chunk walker that
// keeps every child chunk inside its parent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class binary_reader;

// What a format makes of the first bytes of a file before the rest is read:
// a reason to refuse it (empty when it may be one of the format's), and how
// many bytes from the start the reader will use (the sizes the header
// gives; never more than the file has).
struct header_verdict {
    std::string refusal;
    uint64_t needed = UINT64_MAX;
};
// Looks at a reader over the file's first bytes (fewer than asked for when
// the file is shorter), knowing the whole file's size.
using header_check = header_verdict (*)(binary_reader &head, uint64_t file_size);

class binary_reader {
public:
    binary_reader() = default;
    // Over bytes the caller keeps alive (tests, fuzzing).
    binary_reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    // Reads the whole file; false (error() says why) when it cannot be read,
    // or when it is larger than what the running import may still use.
    bool open(const char *path) { return open(path, 0, nullptr); }
    // Reads the first `header_size` bytes and asks `check` about them; only
    // a file it accepts is read further, and only as far as it needs. A
    // file whose header is wrong is refused after those bytes, whatever its
    // size; what is held is taken from the import's budget before it is read.
    bool open(const char *path, size_t header_size, header_check check);
    // Bytes read from the file by open.
    uint64_t bytes_read() const { return read_; }
    // The last open failed because the header check refused the file.
    bool header_refused() const { return header_refused_; }

    size_t size() const { return size_; }
    size_t tell() const { return pos_; }
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    const uint8_t *data() const { return data_; }

    // The first failure sticks: later reads answer zero and change nothing.
    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    const std::string &error() const { return error_; }
    // Marks the read as failed with a reason (the first reason is kept).
    void fail(const std::string &why);

    // Absolute position; a position past the end fails.
    bool seek(size_t pos);
    bool skip(size_t n);
    bool bytes(void *out, size_t n);

    uint8_t u8();
    uint16_t u16le();
    uint32_t u32le();
    int16_t s16le() { return (int16_t)u16le(); }
    int32_t s32le() { return (int32_t)u32le(); }
    float f32le();
    uint16_t u16be();
    uint32_t u32be();
    int32_t s32be() { return (int32_t)u32be(); }
    float f32be();

    // True when `count` records of `record_size` bytes fit in what is left
    // before `end` (the file's end by default), without overflow. A caller
    // checks this before it allocates for a count the file gives.
    bool fits(uint64_t count, uint64_t record_size, size_t end = SIZE_MAX) const;

    // Bytes up to a zero byte or `end`, whichever comes first; the position
    // goes past the zero byte. Only the first `keep` characters are kept.
    std::string cstring(size_t keep, size_t end = SIZE_MAX);

private:
    bool take(size_t n, const uint8_t **p);

    std::vector<uint8_t> owned_;
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    uint64_t read_ = 0;
    bool header_refused_ = false;
    bool failed_ = false;
    std::string error_;
};

// How a format lays out its chunk headers.
enum chunk_layout {
    CHUNK_3DS,        // 16-bit id, 32-bit length counting the 6-byte header (little-endian)
    CHUNK_IFF,        // 4-character id, 32-bit size of the data after the 8-byte header (big-endian)
    CHUNK_IFF_SHORT,  // 4-character id, 16-bit size of the data after the 6-byte header (big-endian)
};

struct chunk {
    uint32_t id;
    size_t start;  // the header
    size_t data;   // the first byte after the header
    size_t end;    // one past the chunk's last byte, never past its parent's end
};

// Walks the chunks that follow each other from `begin` up to `end`. A chunk
// whose length is shorter than its header, or that reaches past `end`, ends
// the walk and is reported through truncated(). After next() the reader is
// at the chunk's data; next() itself moves to the chunk's end first, so a
// handler reads as much of a chunk as it wants.
class chunk_walker {
public:
    chunk_walker(binary_reader &in, chunk_layout layout, size_t begin, size_t end);
    explicit chunk_walker(binary_reader &in, chunk_layout layout, const chunk &parent)
        : chunk_walker(in, layout, parent.data, parent.end) {}
    // Walks the rest of a parent chunk from where the reader stands now.
    static chunk_walker from_here(binary_reader &in, chunk_layout layout, const chunk &parent);

    bool next(chunk *c);
    // A chunk header was bad (too short, or past its parent): the walk ended
    // before the parent's end.
    bool truncated() const { return truncated_; }

private:
    binary_reader &in_;
    chunk_layout layout_;
    size_t pos_;
    size_t end_;
    bool truncated_ = false;
};

// The four characters of an IFF id as one number ("FORM" -> 0x464F524D).
constexpr uint32_t iff_id(const char (&s)[5])
{
    return ((uint32_t)(uint8_t)s[0] << 24) | ((uint32_t)(uint8_t)s[1] << 16) | ((uint32_t)(uint8_t)s[2] << 8) |
           (uint32_t)(uint8_t)s[3];
}
std::string iff_id_text(uint32_t id);

// A failed import as the user sees it: one message box naming the format and
// the file with the reason (none after a refusal of the import budget, which
// has shown its own), and the same line on standard output and on the status
// line, which would otherwise go on saying the file is loading.
void report_import_failure(const char *format, const char *path, const std::string &why);

// Why a file the reader got through gave nothing (a parser's first
// complaint), for the import to tell the user should nothing come of it.
// The first reason of an import is kept; import_reason_take answers it and
// forgets it.
void import_reason(const std::string &why);
std::string import_reason_take();

// What a reader left out of a file it otherwise loaded (faces naming missing
// points, object files of a scene that could not be read): kept until the
// import is over, when the user is told in one message; standard output has
// the reader's own line. import_notes_take answers them one per line and
// forgets them.
void import_note(const std::string &what);
std::string import_notes_take();
