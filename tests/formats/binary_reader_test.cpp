// The bounded binary reader: numbers in both byte orders, the sticky error,
// overflow-safe room checks, bounded strings, and chunk walks that never
// leave their parent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/import_budget.h"
#include "formats/binary_reader.h"

namespace {

binary_reader over(const std::vector<uint8_t> &bytes) { return binary_reader(bytes.data(), bytes.size()); }

TEST(BinaryReader, NumbersInBothByteOrders)
{
    std::vector<uint8_t> b = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x80, 0x3f, 0x3f, 0x80, 0x00, 0x00, 0xff, 0xfe};
    binary_reader in = over(b);
    EXPECT_EQ(in.u16le(), 0x0201);
    in.seek(0);
    EXPECT_EQ(in.u32le(), 0x04030201u);
    in.seek(0);
    EXPECT_EQ(in.u32be(), 0x01020304u);
    EXPECT_FLOAT_EQ(in.f32le(), 1.0f);
    EXPECT_FLOAT_EQ(in.f32be(), 1.0f);
    EXPECT_EQ(in.s16le(), -257);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(BinaryReader, TheFirstFailureSticks)
{
    std::vector<uint8_t> b = {1, 2, 3};
    binary_reader in = over(b);
    EXPECT_EQ(in.u32le(), 0u);  // three bytes are not enough
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.error(), "the file ends too early");
    in.seek(0);
    EXPECT_EQ(in.u8(), 0u);  // nothing reads after a failure
    in.fail("another reason");
    EXPECT_EQ(in.error(), "the file ends too early");
    binary_reader past = over(b);
    EXPECT_FALSE(past.seek(4));
    EXPECT_FALSE(past.ok());
}

TEST(BinaryReader, RoomChecksCannotOverflow)
{
    std::vector<uint8_t> b(100);
    binary_reader in = over(b);
    in.skip(10);
    EXPECT_TRUE(in.fits(90, 1));
    EXPECT_FALSE(in.fits(91, 1));
    EXPECT_TRUE(in.fits(5, 4, 30));
    EXPECT_FALSE(in.fits(6, 4, 30));
    EXPECT_FALSE(in.fits(UINT64_MAX / 2, 4));  // would wrap in a product
    EXPECT_FALSE(in.fits(1, 1, 5));            // an end behind the position
}

TEST(BinaryReader, StringsAreBoundedByTheirEnd)
{
    std::vector<uint8_t> b = {'a', 'b', 'c', 'd', 0, 'x', 'y', 'z'};
    binary_reader in = over(b);
    EXPECT_EQ(in.cstring(2), "ab");
    EXPECT_EQ(in.tell(), 5u);  // past the zero byte
    EXPECT_EQ(in.cstring(50), "xyz");  // no zero before the end
    EXPECT_EQ(in.tell(), 8u);
    in.seek(5);
    EXPECT_EQ(in.cstring(50, 6), "x");
}

std::vector<uint8_t> chunk3ds(uint16_t id, uint32_t length, size_t data_bytes)
{
    std::vector<uint8_t> b = {(uint8_t)id, (uint8_t)(id >> 8), (uint8_t)length, (uint8_t)(length >> 8),
                              (uint8_t)(length >> 16), (uint8_t)(length >> 24)};
    b.resize(b.size() + data_bytes);
    return b;
}

// The whole file is held while it is read: within an import it is taken
// from the budget, and a file the budget cannot hold is not read.
TEST(BinaryReader, AFileIsReadWithinTheImportBudgetOnly)
{
    char name[] = "/tmp/zorv-reader-XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, std::string(3000, 'x').data(), 3000), 3000);
    close(fd);
    headless_set_echo(false);
    import_budget_set_limit(5000);
    {
        import_budget_scope budget(name);
        binary_reader first, second;
        EXPECT_TRUE(first.open(name));
        EXPECT_EQ(first.size(), 3000u);
        EXPECT_FALSE(second.open(name)) << "the first read took 3000 of the 5000 bytes";
        EXPECT_EQ(second.error(), "it is larger than an import may use");
        EXPECT_EQ(second.size(), 0u);
    }
    binary_reader outside;
    EXPECT_TRUE(outside.open(name)) << "no import, no budget";
    import_budget_set_limit(0);
    headless_set_echo(true);
    unlink(name);
}

// A header of "GOOD" and the number of bytes the format uses; anything else
// is refused.
header_verdict good_header(binary_reader &head, uint64_t)
{
    header_verdict v;
    char magic[4];
    head.bytes(magic, 4);
    uint32_t needed = head.u32le();
    if (!head.ok() || memcmp(magic, "GOOD", 4) != 0)
        v.refusal = "it is not good";
    else
        v.needed = needed;
    return v;
}

// The header is judged before the file is read: a refused file costs the
// header's bytes, an accepted one only the bytes its header names (never
// more than the file has), and only those are taken from the budget.
TEST(BinaryReader, AHeaderIsJudgedBeforeTheFileIsRead)
{
    struct row {
        const char *label;
        std::string head;
        size_t file_size;
        bool opens;
        size_t size;  // what the reader holds
        uint64_t read;
    } rows[] = {
        {"a good header naming a part", std::string("GOOD\xe8\x03\0\0", 8), 100000, true, 1000, 1000},
        {"a good header naming more than the file", std::string("GOOD\xff\xff\xff\x7f", 8), 3000, true, 3000, 3000},
        {"a good header naming less than itself", std::string("GOOD\x02\0\0\0", 8), 3000, true, 2, 16},
        {"a bad header", "BAD!", 100000, false, 0, 16},
        {"a file shorter than the header", "GOOD", 4, false, 0, 4},
    };
    headless_set_echo(false);
    import_budget_set_limit(50000);
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        char name[] = "/tmp/zorv-reader-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, r.head.data(), r.head.size()), (ssize_t)r.head.size());
        ASSERT_EQ(ftruncate(fd, (off_t)r.file_size), 0);
        close(fd);
        {
            import_budget_scope budget(name);
            binary_reader in;
            EXPECT_EQ(in.open(name, 16, good_header), r.opens);
            EXPECT_EQ(in.size(), r.size);
            EXPECT_EQ(in.bytes_read(), r.read);
            EXPECT_EQ(in.header_refused(), !r.opens);
            EXPECT_EQ(in.error(), r.opens ? "" : "it is not good");
            EXPECT_EQ(import_budget_left(), 50000 - (long long)r.size) << "what is held is taken, no more";
            if (r.opens) {
                EXPECT_EQ(memcmp(in.data(), "GOOD", 4), 0);
            }
        }
        unlink(name);
    }
    import_budget_set_limit(0);
    headless_set_echo(true);
}

TEST(ChunkWalker, ChildrenStayInsideTheirParent)
{
    struct walk {
        const char *what;
        std::vector<std::vector<uint8_t>> chunks;
        size_t end;
        std::vector<uint16_t> ids;
        bool truncated;
    } cases[] = {
        {"siblings", {chunk3ds(1, 8, 2), chunk3ds(2, 6, 0)}, 14, {1, 2}, false},
        {"a length below the header", {chunk3ds(1, 8, 2), chunk3ds(2, 5, 0)}, 14, {1}, true},
        {"a zero length", {chunk3ds(1, 0, 2)}, 8, {}, true},
        {"a child past its parent", {chunk3ds(1, 8, 2), chunk3ds(2, 20, 0)}, 14, {1}, true},
        {"a huge length", {chunk3ds(1, 0xffffffff, 2)}, 8, {}, true},
        {"room for less than a header", {chunk3ds(1, 6, 0), {1, 2, 3}}, 9, {1}, true},
    };
    for (const walk &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        for (auto &ch : c.chunks)
            bytes.insert(bytes.end(), ch.begin(), ch.end());
        binary_reader in = over(bytes);
        chunk_walker w(in, CHUNK_3DS, 0, c.end);
        chunk ch;
        std::vector<uint16_t> ids;
        while (w.next(&ch)) {
            ids.push_back((uint16_t)ch.id);
            EXPECT_LE(ch.end, c.end);
            EXPECT_EQ(in.tell(), ch.data);
            in.skip(1);  // a handler's reads do not move the walk
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(w.truncated(), c.truncated);
    }
}

TEST(ChunkWalker, IffSizesCountTheDataOnly)
{
    std::vector<uint8_t> b = {'F', 'O', 'R', 'M', 0, 0, 0, 2, 9, 9, 'S', 'U', 'R', 'F', 0, 1, 7};
    binary_reader in = over(b);
    chunk_walker w(in, CHUNK_IFF, 0, 10);
    chunk c;
    ASSERT_TRUE(w.next(&c));
    EXPECT_EQ(c.id, iff_id("FORM"));
    EXPECT_EQ(c.end, 10u);
    EXPECT_FALSE(w.next(&c));
    EXPECT_FALSE(w.truncated());
    chunk_walker s(in, CHUNK_IFF_SHORT, 10, b.size());
    ASSERT_TRUE(s.next(&c));
    EXPECT_EQ(iff_id_text(c.id), "SURF");
    EXPECT_EQ(in.u8(), 7);
}

}  // namespace
