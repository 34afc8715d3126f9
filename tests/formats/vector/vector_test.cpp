// The vector reader: polylines laid in the XZ plane as open lines, shared
// end points, comments and blank lines, and files whose counts do not match
// what they hold.
#include <gtest/gtest.h>

#include <string>

#include "formats/format_test_support.h"
#include "formats/vector/vector.h"

namespace {

using namespace text_reader;

class VectorTest : public TextReaderTest {
protected:
    imported load(const std::string &text) { return import_text(zv_import_vector, "in.vec", text); }
};

TEST_F(VectorTest, a_polyline_becomes_an_open_line_in_the_xz_plane)
{
    // The count 2 is followed by two pairs, and each pair (a, b) becomes the point (a, 0, b), so
    // the pair 1 1 lands at (1 0 1). The model text "poly v2 s[2]" is one object of two vertices
    // with one two-corner surface.
    imported r = load("2\n0 0\n1 1\n");
    keep(r.root);
    ASSERT_NE(r.root, nullptr) << r.printed;
    EXPECT_EQ(describe(r.root), "poly v2 s[2]");
    surface_t *s = surface_at(r.root, 0);
    EXPECT_EQ(surface_get_type(s), SURFACE_LINE);
    EXPECT_EQ(corners_text(s), "(0 0 0) (1 0 1)");
    EXPECT_TREE_VALID(r.root);
}

TEST_F(VectorTest, files_of_several_polylines)
{
    // Each row is the text given and the object describe() must print. In the first row, polylines
    // (0,0)-(1,1) and (1,1)-(2,2)-(3,3) share (1,1), so they give v4 rather than v5. With counts
    // of 0 and 1, no line is made, and the single pair 5 5 adds no vertex, though it is still
    // read. An empty file still yields an object. The row "3 0 0 0 0 1 1" drops the second (0,0),
    // leaving two corners.
    struct row {
        const char *label;
        std::string text;
        const char *model;
    } rows[] = {
        {"two polylines meeting at a point share it", "2 0 0 1 1\n3\n1 1 2 2\n3 3\n", "poly v4 s[2,3]"},
        {"pairs run over lines, CR LF ends, tabs", "3\r\n0\t0 1\r\n1 2 2\r\n", "poly v3 s[3]"},
        {"comments and blank lines anywhere", "# a map\n\n2\n# first\n0 0\n\n1 0\n# the end", "poly v2 s[2]"},
        {"a count of 0 or 1 makes no line", "0\n1 5 5\n2 0 0 1 0\n", "poly v2 s[2]"},
        {"an empty file gives an empty object", "", "poly"},
        {"a repeated point is one corner", "3 0 0 0 0 1 1\n", "poly v2 s[2]"},
    };
    // ASSERT_NE inside the loop ends the whole test at the first row that yields no object, so
    // later rows are not tried.
    for (const row &r : rows) {
        imported got = load(r.text);
        keep(got.root);
        ASSERT_NE(got.root, nullptr) << r.label << ": " << got.printed;
        EXPECT_EQ(describe(got.root), r.model) << r.label;
    }
}

TEST_F(VectorTest, damaged_files_give_nothing)
{
    struct row {
        const char *label;
        std::string text;
        const char *printed;
        const char *told;  // what the message box says after the file's name
    } rows[] = {
        {"a count that is no integer", "2.5\n0 0 1 1\n", "file error num vect",
         "a point count is not a whole number (line 1)"},
        {"a pair missing", "2\n0 0\n1\n", "file error reading float pair",
         "a point is not a pair of numbers, or the file ends inside a polyline (line 3)"},
        {"a coordinate that is no number", "# map\n\n2\n0 0\n1 x\n", "file error reading float pair",
         "a point is not a pair of numbers, or the file ends inside a polyline (line 5)"},
        {"a count larger than the file", "2000000000\n0 0\n", "file error reading float pair",
         "a polyline has more points than the rest of the file holds (line 1)"},
        {"another format's bytes", std::string("IDP2\x08\0\0\0", 8), "file error num vect",
         "a point count is not a whole number (line 1)"},
    };
    for (const row &r : rows) {
        // Clearing before each row makes texts_of() see only this row's dialog; otherwise the
        // one-element vector compared below would also hold earlier rows' messages.
        headless_clear();
        imported got = load(r.text);
        EXPECT_EQ(got.root, nullptr) << r.label;
        keep(got.root);
        EXPECT_NE(got.printed.find(r.printed), std::string::npos) << r.label << ": " << got.printed;
        EXPECT_EQ(texts_of("message_dialog"),
                  std::vector<std::string>{"Vector import: '" + path("in.vec") + "' was not loaded - " + r.told + "."})
            << r.label;
    }
    headless_clear();
    // import_path opens a real path rather than given text, so a file that does not exist is
    // refused, and the dialog carries the system's error text.
    imported missing = import_path(zv_import_vector, path("none.vec"));
    EXPECT_EQ(missing.root, nullptr);
    EXPECT_NE(missing.printed.find("can't open file for reading"), std::string::npos);
    EXPECT_EQ(texts_of("message_dialog"), std::vector<std::string>{"Vector import: '" + path("none.vec") +
                                                                   "' was not loaded - can't open the file: No such file or directory."});
}

TEST_F(VectorTest, a_polyline_longer_than_a_surface_holds_goes_on_in_another)
{
    // 70000 points in one polyline: the first surface takes 65535 corners (points 0 to 65534), and
    // the second starts again at point 65534 and runs to 69999. That is 4466 more corners but no
    // new vertex, so numvert stays 70000.
    std::string text = "70000\n";
    for (int i = 0; i < 70000; i++)
        text += std::to_string(i) + " 0\n";
    imported r = load(text);
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(r.root->numvert, 70000);
    ASSERT_EQ(r.root->numsurf, 2);
    surface_t *first = surface_at(r.root, 0), *second = surface_at(r.root, 1);
    EXPECT_EQ(first->numvert, 65535);
    // The shared vertex at the join keeps the line unbroken across the two surfaces.
    EXPECT_EQ(corner_vertices(first).back(), corner_vertices(second).front());
    EXPECT_EQ(point_text(corner_points(second).back()), "(69999 0 0)");
}

}  // namespace
