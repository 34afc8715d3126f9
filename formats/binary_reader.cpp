// The bounded binary reader and the chunk walker shared by the binary model
// formats.
#include "formats/binary_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/file_data.h"
#include "core/hooks.h"
#include "core/import_budget.h"

// Every field is reset first, because a failure is sticky in fail(): a reader reused after an
// earlier open would otherwise keep its old data, position and error. The file is then read in two
// steps: first the head that the check looks at, then only the rest that the check says it needs.
bool binary_reader::open(const char *path, size_t header_size, header_check check)
{
    owned_.clear();
    data_ = nullptr;
    size_ = pos_ = 0;
    read_ = 0;
    header_refused_ = false;
    failed_ = false;
    error_.clear();
    // Only plain files, read without blocking: a name from a file (a scene's
    // objects) may name a pipe or a device, which is refused rather than
    // waited on.
    int fd = open_regular_file(path);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        fail(file_open_failure(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    const uint64_t file_size = (uint64_t)st.st_size;
    // The head is the smaller of header_size and the file's size. A 3-byte file asked for 72
    // header bytes gives a 3-byte head, and the check sees a reader that ends early. With
    // open(path), header_size is 0, so the head is empty.
    std::vector<uint8_t> head((size_t)std::min<uint64_t>(header_size, file_size));
    bool ok = read_fd_fully(fd, head.data(), head.size());
    read_ += head.size();
    // Without a check, the whole file is needed.
    uint64_t needed = file_size;
    if (ok && check) {
        // The check reads through a reader of its own over the head, so its short reads mark only
        // that reader, never this one.
        binary_reader h(head.data(), head.size());
        header_verdict verdict = check(h, file_size);
        if (!verdict.refusal.empty()) {
            header_refused_ = true;
            close(fd);
            fail(verdict.refusal);
            return false;
        }
        // verdict.needed starts at UINT64_MAX, so a check that gives no size keeps the whole file.
        // The min keeps the buffer from reaching past the file.
        needed = std::min(verdict.needed, file_size);
    }
    // What is held while the file is read: more than the import may use is
    // refused before it is read.
    if (ok && (!import_budget_file_fits((long long)needed) || !import_budget_take_bytes((long long)needed))) {
        close(fd);
        fail("it is larger than an import may use");
        return false;
    }
    if (ok) {
        // The head may hold more bytes than are needed. It is cut to `needed`, then grown, and
        // only the tail is read from the descriptor. With a head of 72 and 1000 needed, 928 more
        // bytes are read. With 50 needed, the head is cut to 50 and nothing more is read.
        head.resize((size_t)std::min<uint64_t>(head.size(), needed));
        owned_ = std::move(head);
        size_t have = owned_.size();
        owned_.resize((size_t)needed);
        ok = read_fd_fully(fd, owned_.data() + have, owned_.size() - have);
        read_ += owned_.size() - have;
    }
    // errno is saved before close(), which may change it, so the message names the read's own
    // failure.
    int why = errno;
    close(fd);
    if (!ok) {
        owned_.clear();
        fail(file_open_failure(why));
        return false;
    }
    // data_ points into owned_, so owned_ must not be resized while the reader is in use.
    data_ = owned_.data();
    size_ = owned_.size();
    return true;
}

void binary_reader::fail(const std::string &why)
{
    if (!failed_) {
        failed_ = true;
        error_ = why;
    }
}

bool binary_reader::take(size_t n, const uint8_t **p)
{
    if (failed_)
        return false;
    // The check subtracts rather than adding pos_ + n, so a huge n cannot wrap around. seek() and
    // take() keep pos_ <= size_, so the subtraction never wraps.
    if (n > size_ - pos_) {
        fail("the file ends too early");
        return false;
    }
    *p = data_ + pos_;
    pos_ += n;
    return true;
}

bool binary_reader::seek(size_t pos)
{
    if (failed_)
        return false;
    // A position equal to size_ is allowed: the reader stands at the end, and the next read fails.
    if (pos > size_) {
        fail("a position lies past the end of the file");
        return false;
    }
    pos_ = pos;
    return true;
}

bool binary_reader::skip(size_t n)
{
    const uint8_t *p;
    return take(n, &p);
}

bool binary_reader::bytes(void *out, size_t n)
{
    const uint8_t *p;
    if (!take(n, &p)) {
        // On failure the output is zeroed, so the caller never uses uninitialised bytes.
        memset(out, 0, n);
        return false;
    }
    memcpy(out, p, n);
    return true;
}

uint8_t binary_reader::u8()
{
    const uint8_t *p;
    return take(1, &p) ? p[0] : 0;
}

uint16_t binary_reader::u16le()
{
    const uint8_t *p;
    // The low byte comes first: the bytes 34 12 give 0x1234.
    return take(2, &p) ? (uint16_t)(p[0] | (p[1] << 8)) : 0;
}

uint32_t binary_reader::u32le()
{
    const uint8_t *p;
    if (!take(4, &p))
        return 0;
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint16_t binary_reader::u16be()
{
    const uint8_t *p;
    return take(2, &p) ? (uint16_t)((p[0] << 8) | p[1]) : 0;
}

uint32_t binary_reader::u32be()
{
    const uint8_t *p;
    if (!take(4, &p))
        return 0;
    // The high byte comes first: the bytes 12 34 56 78 give 0x12345678.
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

static float bits_to_float(uint32_t bits)
{
    float f;
    // memcpy moves the bit pattern into the float unchanged, without reading one type through a
    // pointer to another.
    memcpy(&f, &bits, sizeof f);
    return f;
}

float binary_reader::f32le() { return bits_to_float(u32le()); }

float binary_reader::f32be() { return bits_to_float(u32be()); }

bool binary_reader::fits(uint64_t count, uint64_t record_size, size_t end) const
{
    if (failed_)
        return false;
    // The caller's end is clamped to the data, so the default SIZE_MAX means the end of the file.
    size_t limit = end < size_ ? end : size_;
    // An end that lies before the reader's position leaves no room at all.
    if (pos_ > limit)
        return false;
    uint64_t room = limit - pos_;
    // Dividing the room, rather than multiplying count by record_size, cannot overflow. For
    // example, 2^40 records of 2^30 bytes would wrap as a product. A record size of 0 fits any
    // count.
    return record_size == 0 || count <= room / record_size;
}

std::string binary_reader::cstring(size_t keep, size_t end)
{
    std::string s;
    if (failed_)
        return s;
    size_t limit = end < size_ ? end : size_;
    size_t i = pos_;
    while (i < limit && data_[i] != 0)
        i++;
    size_t n = i - pos_;
    s.assign(reinterpret_cast<const char *>(data_ + pos_), n < keep ? n : keep);
    // The terminator is stepped over only when one was found. Reading "ab\0" from 0 gives "ab"
    // with the position at 3, and with keep 1 it gives "a", still at 3. Without a zero before the
    // limit, the position stops at the limit.
    pos_ = i < limit ? i + 1 : i;
    return s;
}

// ---- chunks ----

chunk_walker::chunk_walker(binary_reader &in, chunk_layout layout, size_t begin, size_t end)
    : in_(in), layout_(layout), pos_(begin), end_(end < in.size() ? end : in.size())
{
}

chunk_walker chunk_walker::from_here(binary_reader &in, chunk_layout layout, const chunk &parent)
{
    // The walk starts at the later of the reader's position and the parent's data. Fields a
    // handler has already read are skipped, and a reader still inside the parent's header starts
    // at the data.
    size_t here = in.tell();
    return chunk_walker(in, layout, here > parent.data ? here : parent.data, parent.end);
}

bool chunk_walker::next(chunk *c)
{
    // Once truncated_ is set, the walk stays over.
    if (in_.failed() || truncated_ || pos_ >= end_)
        return false;
    // IFF headers take 8 bytes; 3DS and IFF_SHORT headers take 6.
    const size_t header = layout_ == CHUNK_IFF ? 8 : 6;
    // The seek moves the reader past whatever the handler read of the previous chunk.
    if (end_ - pos_ < header || !in_.seek(pos_)) {
        truncated_ = true;
        return false;
    }
    uint64_t whole;
    switch (layout_) {
    case CHUNK_3DS:
        c->id = in_.u16le();
        whole = in_.u32le();
        break;
    case CHUNK_IFF:
        c->id = in_.u32be();
        // The IFF sizes exclude the header, so it is added. It is added in 64 bits so that
        // 0xFFFFFFFF + 8 does not wrap.
        whole = (uint64_t)in_.u32be() + header;
        break;
    default:
        c->id = in_.u32be();
        whole = (uint64_t)in_.u16be() + header;
        break;
    }
    // whole can only fall below the header size in 3DS, where a length such as 2 is shorter than
    // the 6-byte header. At pos 100 with end_ 200, an IFF size of 50 gives whole 58, so the chunk
    // ends at 158.
    if (whole < header || whole > end_ - pos_) {
        truncated_ = true;
        return false;
    }
    c->start = pos_;
    c->data = pos_ + header;
    c->end = pos_ + (size_t)whole;
    pos_ = c->end;
    return true;
}

std::string iff_id_text(uint32_t id)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char ch = (char)((id >> shift) & 0xff);
        // Bytes outside printable ASCII show as '?', so an unknown id still prints as four
        // characters.
        s += (ch >= 32 && ch < 127) ? ch : '?';
    }
    return s;
}

void report_import_failure(const char *format, const char *path, const std::string &why)
{
    // A null path prints as an empty name.
    printf("%s import of '%s' failed: %s\n", format, path ? path : "", why.c_str());
    // The status line would go on saying the file is loading.
    display_message("%s import: '%s' was not loaded - %s.", format, path ? path : "", why.c_str());
    // A refusal of the import budget has told the user already.
    if (!import_budget_refused())
        message_dialog("%s import: '%s' was not loaded - %s.", format, path ? path : "", why.c_str());
}

namespace {

// A file may give the same news thousands of times (an INSERT of a missing
// block in every line): the first ones are kept, the rest counted.
const size_t NOTES_KEPT = 10;

struct import_notes_t {
    std::vector<std::string> kept;
    size_t more = 0;
};

import_notes_t &import_notes()
{
    // The notes are a function-local static, so there is one list for the process, built on first
    // use and shared by every format.
    static import_notes_t notes;
    return notes;
}

std::string &first_reason()
{
    static std::string reason;
    return reason;
}

}  // namespace

void import_reason(const std::string &why)
{
    // Only the first reason is kept until it is taken.
    if (first_reason().empty())
        first_reason() = why;
}

std::string import_reason_take()
{
    std::string why;
    // The swap empties the stored reason, so the next import starts without one.
    why.swap(first_reason());
    return why;
}

void import_note(const std::string &what)
{
    import_notes_t &notes = import_notes();
    // With 25 notes, 10 are kept and 15 are counted, which gives ten lines and then "... and 15
    // more".
    if (notes.kept.size() < NOTES_KEPT)
        notes.kept.push_back(what);
    else
        notes.more++;
}

std::string import_notes_take()
{
    import_notes_t &notes = import_notes();
    std::string text;
    for (const std::string &note : notes.kept)
        text += (text.empty() ? "" : "\n") + note;
    if (notes.more)
        text += "\n... and " + std::to_string(notes.more) + " more";
    // The list is emptied for the next import.
    notes = import_notes_t();
    return text;
}
