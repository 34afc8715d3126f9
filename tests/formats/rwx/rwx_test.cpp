// The RWX reader: clumps of vertices, triangles and quadrilaterals, nested
// clumps, and statements that name what the clump does not have.
#include <gtest/gtest.h>

#include <string>

#include "formats/format_test_support.h"
#include "formats/rwx/rwx.h"

namespace {

using namespace text_reader;

// Each test hands RWX text to load, which runs the RWX reader on it as a file named in.rwx and
// returns the root together with what the reader printed.
class RwxTest : public TextReaderTest {
protected:
    imported load(const std::string &text) { return import_text(zv_import_rwx, "in.rwx", text); }
};

// Vertex numbers count from one, so Quad 1 2 3 4 names the four vertices in the order they are
// listed; the UV on the second vertex does not change the corners the tests expect.
const std::string SQUARE = "ClumpBegin\n Vertex 0 0 0\n Vertex 1 0 0 UV 1 0\n Vertex 1 1 0\n Vertex 0 1 0\n"
                           " Quad 1 2 3 4\nClumpEnd\n";

TEST_F(RwxTest, a_clump_with_a_quad_gives_a_group_holding_one_object)
{
    // The clump becomes the group's one child, and ModelBegin and ModelEnd add no object of their
    // own.
    imported r = load("ModelBegin\n" + SQUARE + "ModelEnd\n");
    keep(r.root);
    ASSERT_NE(r.root, nullptr) << r.printed;
    EXPECT_EQ(describe(r.root), "group {poly v4 s[4]}");
    EXPECT_EQ(corners_text(surface_at(kid(r.root, 0), 0)), "(0 0 0) (1 0 0) (1 1 0) (0 1 0)");
    EXPECT_TREE_VALID(r.root);
}

TEST_F(RwxTest, scripts_of_several_clumps)
{
    struct row {
        const char *label;
        std::string text;
        const char *model;
        // Left empty, a row expects no note at all, because the notes are compared exactly.
        const char *told = "";  // what the user hears of once the import is over
    } rows[] = {
        {"two clumps in order", SQUARE + "ClumpBegin\nVertex 0 0 1\nVertex 1 0 1\nVertex 0 1 1\nTriangle 1 2 3\nClumpEnd\n",
         "group {poly v4 s[4], poly v3 s[3]}"},
        {"a clump inside a clump is its child",
         "ClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\n" + SQUARE + "Triangle 1 2 3\nClumpEnd\n",
         "group {poly v3 s[3] {poly v4 s[4]}}"},
        {"a clump never closed is left out, and told", SQUARE + "ClumpBegin\nVertex 0 0 0\n", "group {poly v4 s[4]}",
         "RWX: 1 clumps are never closed (the file may be cut short) - left out"},
        {"a ClumpEnd without a clump is ignored", "ClumpEnd\n" + SQUARE + "ClumpEnd\n", "group {poly v4 s[4]}"},
        {"statements outside a clump are skipped", "Vertex 5 5 5\nTriangle 1 1 1\n" + SQUARE, "group {poly v4 s[4]}"},
        {"comments, blank lines, other statements and CR LF",
         "#!rwx\r\n\r\nClumpBegin\r\nColor 1 0 0\r\nVertex 0 0 0\r\nVertex 1 0 0\r\nVertex 0 1 0\r\n"
         "Surface 0.5 0.5 0\r\n  Triangle 1 2 3 tag 4\r\nClumpEnd\r\n",
         "group {poly v3 s[3]}"},
        {"statements are case-sensitive", "clumpbegin\n" + SQUARE, "group {poly v4 s[4]}"},
    };
    // Each row is a separate import, and its notes are checked right after it.
    for (const row &r : rows) {
        imported got = load(r.text);
        keep(got.root);
        ASSERT_NE(got.root, nullptr) << r.label << ": " << got.printed;
        EXPECT_EQ(describe(got.root), r.model) << r.label;
        EXPECT_TREE_VALID(got.root);
        EXPECT_EQ(import_notes_take(), r.told) << r.label;
    }
}

TEST_F(RwxTest, a_polygon_naming_a_missing_vertex_is_skipped_with_one_message)
{
    imported r = load("ClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\nTriangle 1 2 9\nTriangle 0 1 2\n"
                      "Quad 1 2 3\nTriangle 1 1 2\nVertex 1 2\nTriangle 1 2 3\nClumpEnd\n");
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(describe(r.root), "group {poly v3 s[3]}");
    EXPECT_NE(r.printed.find("line 5: a polygon naming a vertex its clump does not have"), std::string::npos)
        << r.printed;
    EXPECT_NE(r.printed.find("line 6: a polygon naming"), std::string::npos) << r.printed;
    EXPECT_NE(r.printed.find("line 7: a polygon without its vertex numbers"), std::string::npos) << r.printed;
    EXPECT_NE(r.printed.find("line 8: a polygon using one vertex twice"), std::string::npos) << r.printed;
    EXPECT_NE(r.printed.find("line 9: a Vertex without three numbers"), std::string::npos) << r.printed;
    // The five failures become a single note that gives their count and quotes the first one.
    EXPECT_EQ(import_notes_take(), "RWX: 5 statements could not be used - left out (the first at line 5: a polygon "
                                   "naming a vertex its clump does not have)");
}

TEST_F(RwxTest, a_file_that_does_not_open_gives_nothing_and_says_why)
{
    // Nothing was written at this path, so opening fails, and the dialog ends with the system's
    // error text.
    imported r = import_path(zv_import_rwx, path("none.rwx"));
    EXPECT_EQ(r.root, nullptr);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"RWX import: '" + path("none.rwx") +
                                                  "' was not loaded - can't open the file: No such file or directory."});
}

TEST_F(RwxTest, clumps_nested_past_the_cap_are_not_opened)
{
    // Each of the 1100 nested clumps holds one vertex, so any clump that is opened makes an
    // object.
    std::string text;
    for (int i = 0; i < 1100; i++)
        text += "ClumpBegin\nVertex 0 0 " + std::to_string(i) + "\n";
    for (int i = 0; i < 1100; i++)
        text += "ClumpEnd\n";
    imported r = load(text);
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    int depth = 0;
    // Following the first child at each level counts the nesting depth; 1000 of the 1100 levels
    // are built, and the deeper clumps are not opened.
    for (object_t *o = kid(r.root, 0); o; o = o->numkids ? kid(o, 0) : nullptr)
        depth++;
    EXPECT_EQ(depth, 1000);
    EXPECT_NE(r.printed.find("a clump nested too deep"), std::string::npos);
}

}  // namespace
