// A binary reader that refuses a file, called on its own, leaves the refusal
// on the status line, not the line it put there as it started.
#include <gtest/gtest.h>

#include <string>

#include "formats/bsp/bsp.h"
#include "formats/format_fixture.h"
#include "formats/md2/md2.h"
#include "formats/tri/tri.h"

namespace {

using ReaderRefusalStatus = FormatTest;

TEST_F(ReaderRefusalStatus, TheStatusLineEndsWithTheRefusal)
{
    struct row {
        const char *name;
        std::string bytes;
        object_t *(*reader)(char *);
        const char *refusal;  // what follows the file's path
    } rows[] = {
        {"cut.bsp", std::string("IBSP\x2e\0\0\0", 8), zv_import_quake3bsp,
         "Quake3 BSP import: '@' was not loaded - the file is too short for a map header."},
        {"cut.md2", std::string("IDP2\x08\0\0\0", 8), zv_import_md2,
         "MD2 import: '@' was not loaded - the file is too short for an MD2 header."},
        {"empty.tri", "", zv_import_aliastri, "TRI import: '@' was not loaded - the file holds no triangles."},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        std::string file = write_text(r.name, r.bytes);
        headless_clear();
        object_t *got = nullptr;
        stdout_of([&] { got = r.reader(&file[0]); });
        EXPECT_EQ(got, nullptr);
        std::string expected = r.refusal;
        expected.replace(expected.find('@'), 1, file);
        EXPECT_EQ(last_text("display_message"), expected);
        EXPECT_EQ(last_text("message_dialog"), expected);
    }
}

}  // namespace
