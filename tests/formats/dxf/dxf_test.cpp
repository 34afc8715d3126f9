// The DXF reader on small hand-written drawings, one per entity kind, with
// CR LF line ends; blocks and insertions; colours; damaged and hostile
// files; and real drawings written by other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/palette.h"
#include "formats/format_test_support.h"
#include "formats/dxf/dxf.h"
#include "formats/native/font_file.h"

namespace {

using namespace text_reader;

// Group-code and value lines, CR LF ended, as drawing programs on other
// systems write them.
std::string pairs(const std::vector<std::string> &lines)
{
    // Each line gets CR LF, so {"0", "LINE"} becomes "0\r\nLINE\r\n".
    std::string out;
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out;
}

// A comment group, a HEADER section naming the version, a BLOCKS section only when blocks is not
// empty, then the ENTITIES section and the EOF entity.
std::string drawing(const std::string &entities, const std::string &blocks = "")
{
    std::string out = pairs({"999", "made by hand", "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009",
                             "0", "ENDSEC"});
    if (!blocks.empty())
        out += pairs({"0", "SECTION", "2", "BLOCKS"}) + blocks + pairs({"0", "ENDSEC"});
    return out + pairs({"0", "SECTION", "2", "ENTITIES"}) + entities + pairs({"0", "ENDSEC", "0", "EOF"});
}

// %g keeps up to six significant digits and drops trailing zeros, so 1.5 prints as 1.5, 2 as 2 and
// 1e30 as 1e+30.
std::string num(float f)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

// Point index k uses codes 10 + k, 20 + k and 30 + k: index 0 gives 10, 20, 30 and index 1 gives
// 11, 21, 31.
std::string point_codes(int index, point3_t p)
{
    return pairs({std::to_string(10 + index), num(p.x), std::to_string(20 + index), num(p.y),
                  std::to_string(30 + index), num(p.z)});
}

std::string line(point3_t a, point3_t b)
{
    // Layer 0, the start as point 0, the end as point 1.
    return pairs({"0", "LINE", "8", "0"}) + point_codes(0, a) + point_codes(1, b);
}

std::string face(point3_t a, point3_t b, point3_t c, point3_t d)
{
    // Four corners always; a triangle is given by repeating its third corner as the fourth, as the
    // tests do.
    return pairs({"0", "3DFACE", "8", "0"}) + point_codes(0, a) + point_codes(1, b) + point_codes(2, c) +
           point_codes(3, d);
}

std::string polyline(const std::vector<point3_t> &points, const char *layer = "0")
{
    // The 66 code with value 1 comes before the VERTEX entities; every vertex and the closing
    // SEQEND carry the layer.
    std::string out = pairs({"0", "POLYLINE", "8", layer, "66", "1"});
    for (const point3_t &p : points)
        out += pairs({"0", "VERTEX", "8", layer}) + point_codes(0, p);
    return out + pairs({"0", "SEQEND", "8", layer});
}

// Code 40 holds the radius.
std::string circle(point3_t c, float r) { return pairs({"0", "CIRCLE", "8", "0"}) + point_codes(0, c) + pairs({"40", num(r)}); }

std::string arc(point3_t c, float r, float start, float end)
{
    // Codes 50 and 51 hold the start and end angles, in degrees as the tests use them: 0 to 90 on
    // radius 1 runs from (1, 0, 0) to (0, 1, 0).
    return pairs({"0", "ARC", "8", "0"}) + point_codes(0, c) + pairs({"40", num(r), "50", num(start), "51", num(end)});
}

std::string block(const std::string &name, const std::string &entities)
{
    // A block on layer 0 with its base point at the origin and flag 0, its name under code 2 and
    // again under code 3, then its entities and ENDBLK.
    return pairs({"0", "BLOCK", "8", "0", "2", name, "70", "0", "10", "0", "20", "0", "30", "0", "3", name}) +
           entities + pairs({"0", "ENDBLK", "8", "0"});
}

std::string insert(const std::string &name, point3_t at, std::vector<std::string> extra = {})
{
    // Extra code and value pairs, such as scale and rotation, follow the insertion point.
    return pairs({"0", "INSERT", "8", "0", "2", name}) + point_codes(0, at) + pairs(extra);
}

// Fixture for the DXF tests: load writes the text as in.dxf and imports it; load_root also expects
// a root, shows the printed output if there is none, and hands the root to keep.
class DxfTest : public TextReaderTest {
protected:
    imported load(const std::string &text) { return import_text(zv_import_dxf, "in.dxf", text); }
    object_t *load_root(const std::string &text)
    {
        imported r = load(text);
        EXPECT_NE(r.root, nullptr) << r.printed;
        return keep(r.root);
    }
};

TEST_F(DxfTest, a_line_gives_one_object_with_one_line_surface)
{
    object_t *root = load_root(drawing(line({0, 0, 0}, {1, 0, 0})));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, OBJECT_WORLD);
    // In describe's text, v is the object's vertex count and the brackets list each surface's
    // corner count.
    EXPECT_EQ(describe(root), "world {poly v2 s[2]}");
    surface_t *s = surface_at(kid(root, 0), 0);
    EXPECT_EQ(surface_get_type(s), SURFACE_LINE);
    EXPECT_EQ(corners_text(s), "(0 0 0) (1 0 0)");
    EXPECT_TREE_VALID(root);
}

TEST_F(DxfTest, faces_are_triangles_or_quadrilaterals_and_share_their_corners)
{
    // The first face repeats its third corner, so it is a triangle; the second is a quadrilateral;
    // both start at the origin.
    object_t *root = load_root(drawing(face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}) +
                                       face({0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0})));
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    // Surfaces go to the head of the list: the quad, read last, comes first.
    EXPECT_EQ(describe(obj), "poly v6 s[4,3]");
    // Six vertices: seven corners in all, less the origin the two faces share.
    surface_t *quad = surface_at(obj, 0), *tri = surface_at(obj, 1);
    EXPECT_EQ(corners_text(quad), "(0 0 0) (0 1 0) (-1 1 0) (-1 0 0)");
    EXPECT_EQ(corners_text(tri), "(0 0 0) (1 0 0) (1 1 0)");
    // The quadrilateral's corners get the unit square's texture coordinates in corner order.
    std::vector<std::pair<float, float>> uv;
    for (listitem *c = quad->corners; c; c = c->next) {
        svertex_t *sv = static_cast<svertex_t *>(c->data);
        uv.push_back({sv->u, sv->v});
    }
    EXPECT_EQ(uv, (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(corner_vertices(quad)[0], corner_vertices(tri)[0]) << "the shared corner is one vertex";
    EXPECT_TRUE(surface_get_shading(quad));
}

TEST_F(DxfTest, a_face_without_area_or_a_line_without_length_is_left_out)
{
    // The face repeats both of its points, so it has two distinct corners and no area; the first
    // line starts and ends at (2, 2, 2); only the last line is kept.
    imported r = load(drawing(face({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}) + line({2, 2, 2}, {2, 2, 2}) +
                              line({0, 0, 0}, {0, 0, 5})));
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(describe(r.root), "world {poly v2 s[2]}");
    EXPECT_NE(r.printed.find("2 lines, faces or polylines without length or area were left out"), std::string::npos)
        << r.printed;
}

TEST_F(DxfTest, a_polyline_runs_from_its_last_point_to_its_first)
{
    object_t *root = load_root(drawing(polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})));
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    EXPECT_EQ(describe(obj), "poly v3 s[3]");
    EXPECT_EQ(surface_get_type(surface_at(obj, 0)), SURFACE_LINE);
    // The corners run from the last point given to the first.
    EXPECT_EQ(corners_text(surface_at(obj, 0)), "(1 1 0) (1 0 0) (0 0 0)");
}

TEST_F(DxfTest, a_change_of_layer_ends_a_polyline)
{
    // Two vertices on layer a, then two on layer b with no SEQEND between: the layer change starts
    // a second line in the same object, two corners each, four vertices in all.
    std::string entities = pairs({"0", "POLYLINE", "8", "a"});
    for (point3_t p : {point3_t{0, 0, 0}, point3_t{1, 0, 0}})
        entities += pairs({"0", "VERTEX", "8", "a"}) + point_codes(0, p);
    for (point3_t p : {point3_t{5, 0, 0}, point3_t{6, 0, 0}})
        entities += pairs({"0", "VERTEX", "8", "b"}) + point_codes(0, p);
    entities += pairs({"0", "SEQEND", "8", "b"});
    object_t *root = load_root(drawing(entities));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(describe(kid(root, 0)), "poly v4 s[2,2]");
}

TEST_F(DxfTest, a_polyline_of_any_length_keeps_every_point)
{
    // More points than a surface holds: the line goes on in a second surface
    // that starts where the first one ends. The line still runs from the
    // last point to the first, the later surface first in the list.
    std::vector<point3_t> points;
    // 100,000 points against 65,535 corners per surface: the surface holding the first points gets
    // 65,535 corners and the other 100,000 - 65,535 + 1 = 34,466, the extra one being the vertex
    // they share, so the object still has 100,000 vertices.
    for (int i = 0; i < 100000; i++)
        points.push_back({(float)i, (float)(i % 7), 0});
    object_t *root = load_root(drawing(polyline(points)));
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    EXPECT_EQ(obj->numvert, 100000);
    ASSERT_EQ(obj->numsurf, 2);
    surface_t *start = surface_at(obj, 1), *end = surface_at(obj, 0);
    EXPECT_EQ(start->numvert + end->numvert, 100001);
    EXPECT_EQ(start->numvert, 65535);
    EXPECT_EQ(corner_vertices(start).back(), corner_vertices(end).front());
    // The line starts from the last point: 99999 % 7 is 4, giving (99999, 4, 0).
    EXPECT_EQ(point_text(corner_points(start).front()), "(99999 4 0)");
    EXPECT_EQ(point_text(corner_points(end).back()), "(0 0 0)");
}

TEST_F(DxfTest, circles_and_arcs_are_children_of_their_object)
{
    // Eight segments make the circle eight vertices and one closed line of eight corners.
    prefs.ellipse_segments = 8;
    object_t *root = load_root(drawing(circle({5, 5, 0}, 2) + arc({0, 0, 0}, 1, 0, 90) + line({0, 0, 0}, {1, 0, 0})));
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    ASSERT_EQ(obj->numkids, 2);
    // The circle and the arc hang under the object that holds the line, in drawing order.
    object_t *c = kid(obj, 0), *a = kid(obj, 1);
    EXPECT_EQ(describe(c), "poly:ellipse v8 s[8]");
    EXPECT_EQ(surface_get_type(surface_at(c, 0)), SURFACE_CLOSED_LINE);
    // The circle at (5, 5) with radius 2 starts at angle 0, at (7, 5, 0).
    EXPECT_EQ(point_text(corner_points(surface_at(c, 0)).front()), "(7 5 0)");
    EXPECT_EQ(surface_get_type(surface_at(a, 0)), SURFACE_LINE);
    std::vector<point3_t> arc_points = corner_points(surface_at(a, 0));
    EXPECT_EQ(point_text(arc_points.front()), "(1 0 0)");
    EXPECT_EQ(point_text(arc_points.back()), "(0 1 0)");
    // The segment setting is put back for later tests.
    prefs.ellipse_segments = saved_prefs.ellipse_segments;
}

TEST_F(DxfTest, a_drawing_of_circles_alone_keeps_them)
{
    // No line or face: the one object made holds the two circles as children.
    object_t *root = load_root(drawing(circle({0, 0, 0}, 1) + circle({3, 0, 0}, 1)));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numkids, 1);
    EXPECT_EQ(kid(root, 0)->numkids, 2);
}

TEST_F(DxfTest, an_arc_ends_whatever_its_angles)
{
    struct row {
        float start, end;
    } rows[] = {{350, 10}, {0, 0}, {-90, 90}, {720, 45}, {1e30f, -1e30f}, {45, 44.9999f}, {0, 360}};
    prefs.ellipse_segments = 16;
    for (const row &r : rows) {
        SCOPED_TRACE(num(r.start) + " to " + num(r.end));
        object_t *root = load_root(drawing(arc({0, 0, 0}, 2, r.start, r.end)));
        ASSERT_NE(root, nullptr);
        object_t *a = kid(kid(root, 0), 0);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->numsurf, 1);
        // Whatever the angles, the arc gets between 2 and 18 corners with the segment count at 16.
        EXPECT_GE(surface_at(a, 0)->numvert, 2);
        EXPECT_LE(surface_at(a, 0)->numvert, 18);
    }
    prefs.ellipse_segments = saved_prefs.ellipse_segments;
}

TEST_F(DxfTest, circles_and_arcs_without_a_finite_size_are_left_out)
{
    // Radius 0, radius -1 and a centre read from "nan" are the three left out; the line stays.
    imported r = load(drawing(circle({0, 0, 0}, 0) + arc({0, 0, 0}, -1, 0, 90) +
                              pairs({"0", "CIRCLE", "10", "nan", "20", "0", "30", "0", "40", "1"}) +
                              line({0, 0, 0}, {1, 1, 1})));
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(describe(r.root), "world {poly v2 s[2]}");
    EXPECT_NE(r.printed.find("3 circles or arcs"), std::string::npos) << r.printed;
}

TEST_F(DxfTest, circles_too_big_for_the_segment_setting_are_refused_once)
{
    // A segment count of 100000 is more than the reader accepts, so both circles and the arc are
    // refused; the line still loads.
    prefs.ellipse_segments = 100000;
    headless_clear();
    imported r = load(drawing(circle({0, 0, 0}, 1) + arc({0, 0, 0}, 1, 0, 90) + circle({3, 0, 0}, 1) +
                              line({0, 0, 0}, {1, 0, 0})));
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(describe(r.root), "world {poly v2 s[2]}");
    EXPECT_EQ(headless_calls_named("message_dialog").size(), 1u) << "the user is told once, not per circle";
    EXPECT_NE(r.printed.find("3 circles or arcs"), std::string::npos) << r.printed;
}

TEST_F(DxfTest, insertions_copy_a_block_to_their_places)
{
    std::string blocks = block("post", line({0, 0, 0}, {1, 0, 0}));
    // Two insertions of one block; each copy's points are the block's moved by the insertion
    // point, and each copy is named after the block.
    object_t *root = load_root(drawing(insert("post", {10, 0, 0}) + insert("post", {0, 10, 0}), blocks));
    ASSERT_NE(root, nullptr);
    // The two copies; the template itself is gone.
    ASSERT_EQ(root->numkids, 2);
    EXPECT_EQ(corners_text(surface_at(kid(root, 0), 0)), "(10 0 0) (11 0 0)");
    EXPECT_EQ(corners_text(surface_at(kid(root, 1), 0)), "(0 10 0) (1 10 0)");
    EXPECT_STREQ(kid(root, 0)->name, "post");
    EXPECT_TREE_VALID(root);
}

TEST_F(DxfTest, an_insertion_scales_then_turns_then_moves_its_copy)
{
    std::string blocks = block("b", line({0, 0, 0}, {1, 0, 0}));
    // The first insertion scales by 2 on all axes and turns 90 degrees: (1, 0, 0) scales to (2, 0,
    // 0), turns to (0, 2, 0) or (0, -2, 0) and moves to x = 10; the sign of y is not checked.
    object_t *root = load_root(drawing(
        insert("b", {10, 0, 0}, {"41", "2", "42", "2", "43", "2", "50", "90"}) + insert("b", {0, 0, 0}), blocks));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numkids, 2);
    // Twice as long, turned a quarter about Z, at the insertion point; the
    // next insertion is back to scale 1 and no turn.
    std::vector<point3_t> big = corner_points(surface_at(kid(root, 0), 0));
    EXPECT_EQ(point_text(big[0]), "(10 0 0)");
    EXPECT_NEAR(std::fabs(big[1].y), 2.0f, 1e-5f);
    EXPECT_NEAR(big[1].x, 10.0f, 1e-5f);
    EXPECT_EQ(corners_text(surface_at(kid(root, 1), 0)), "(0 0 0) (1 0 0)");
}

TEST_F(DxfTest, a_block_inserted_into_another_comes_with_each_copy)
{
    // Outer holds an insertion of inner at (0, 5, 0) and a line of its own.
    std::string blocks =
        block("inner", line({0, 0, 0}, {1, 0, 0})) + block("outer", insert("inner", {0, 5, 0}) + line({0, 0, 0}, {0, 1, 0}));
    object_t *root = load_root(drawing(insert("outer", {100, 0, 0}) + insert("outer", {200, 0, 0}), blocks));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numkids, 2);
    for (int i = 0; i < 2; i++) {
        object_t *copy = kid(root, i);
        ASSERT_EQ(copy->numkids, 1);
        float x = 100.0f * (i + 1);
        // Copy i at x = 100(i + 1) holds inner's line moved by both insertions: from (x, 5, 0) to
        // (x + 1, 5, 0).
        EXPECT_EQ(corners_text(surface_at(kid(copy, 0), 0)), point_text({x, 5, 0}) + " " + point_text({x + 1, 5, 0}));
    }
}

TEST_F(DxfTest, a_drawing_of_blocks_alone_gives_the_blocks)
{
    std::string blocks = block("a", line({0, 0, 0}, {1, 0, 0})) + block("b", face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}));
    // No entities: each block becomes an object named after it.
    object_t *root = load_root(drawing("", blocks));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(describe(root), "world {poly:a v2 s[2], poly:b v3 s[3]}");
}

TEST_F(DxfTest, an_unknown_block_or_a_stray_block_end_is_skipped)
{
    // The insertion of an unknown name and the ENDBLK outside any block are both passed over; only
    // the line makes an object.
    imported r = load(drawing(insert("nothing", {0, 0, 0}) + pairs({"0", "ENDBLK", "8", "0"}) +
                              line({0, 0, 0}, {1, 0, 0})));
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(describe(r.root), "world {poly v2 s[2]}");
    EXPECT_NE(r.printed.find("INSERT of the unknown block 'nothing'"), std::string::npos) << r.printed;
}

// Each unknown block is news for the user, but a drawing full of them gives
// a message of the first few and a count, not one line per insertion.
TEST_F(DxfTest, unknown_blocks_are_told_the_first_few_and_then_counted)
{
    std::string entities;
    // 5000 insertions, each of a different unknown name.
    for (int i = 0; i < 5000; i++)
        entities += insert("gone" + std::to_string(i), {0, 0, 0});
    imported r = load(drawing(entities + line({0, 0, 0}, {1, 0, 0})));
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    std::string told = import_notes_take();
    // The first note names the line of the first unknown insertion.
    EXPECT_EQ(told.rfind("DXF: the INSERT at line ", 0), 0u) << told.substr(0, 200);
    EXPECT_NE(told.find("'gone9' - left out\n... and 4990 more"), std::string::npos) << told.substr(told.size() - 200);
    // Ten newlines: one ending each of the ten named lines, gone0 to gone9, and none after the
    // count line; 10 + 4990 = 5000.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 10);
}

TEST_F(DxfTest, insertions_that_would_copy_without_bound_are_refused_quickly)
{
    // Each block inserts the one before it twice: 2^40 copies of the line.
    std::string blocks = block("b0", line({0, 0, 0}, {1, 0, 0}));
    // b40 unfolds to 2^40 copies.
    for (int i = 1; i <= 40; i++)
        blocks += block("b" + std::to_string(i), insert("b" + std::to_string(i - 1), {0, 0, 0}) +
                                                      insert("b" + std::to_string(i - 1), {1, 0, 0}));
    imported r = load(drawing(insert("b40", {0, 0, 0}), blocks));
    EXPECT_EQ(r.root, nullptr);
    EXPECT_NE(r.printed.find("file not loaded"), std::string::npos) << r.printed;
}

// Blocks b1 to b<levels>, each inserting the one below twice; the drawing
// inserts the last: 2^levels copies of b0's line.
std::string nested_blocks(int levels)
{
    std::string blocks = block("b0", line({0, 0, 0}, {1, 0, 0}));
    for (int i = 1; i <= levels; i++)
        blocks += block("b" + std::to_string(i), insert("b" + std::to_string(i - 1), {0, 0, 0}) +
                                                      insert("b" + std::to_string(i - 1), {1, 0, 0}));
    // With 8 levels the drawing holds 2^8 = 256 copies of b0's line.
    return drawing(insert("b" + std::to_string(levels), {0, 0, 0}), blocks);
}

// Twenty-six levels are billions of records: the file is refused from the
// blocks' counts, before a single copy (copying first would run for minutes
// and take gigabytes).
TEST_F(DxfTest, nested_blocks_past_the_import_budget_are_refused_before_anything_is_copied)
{
    headless_clear();
    // 26 levels: 2^26 = 67,108,864 copies of the line.
    imported r = load(nested_blocks(26));
    EXPECT_EQ(r.root, nullptr);
    EXPECT_NE(r.printed.find("file not loaded"), std::string::npos) << r.printed;
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("'" + path("in.dxf") + "' was not loaded - when it was stopped it had asked for"), std::string::npos)
        << dialogs()[0];
    // The dialog names vertices among what the import had asked for.
    EXPECT_NE(dialogs()[0].find("vertices"), std::string::npos) << dialogs()[0];
}

TEST_F(DxfTest, a_drawing_loads_within_the_import_budget_and_is_refused_past_it)
{
    std::string faces;
    for (int i = 0; i < 1000; i++)
        faces += face({(float)i, 0, 0}, {(float)i + 1, 0, 0}, {(float)i + 1, 1, 0}, {(float)i, 1, 0});
    // Each row gives a label, the text, the budget and whether it loads; 64 << 10 is 65,536 bytes
    // and 16 << 20 is 16 MiB. A thousand faces and 256 block copies are refused at 64 KiB and load
    // at 16 MiB; a single line or two small blocks load at 64 KiB.
    expect_budget_cases(
        zv_import_dxf, "in.dxf",
        {
            {"a line", drawing(line({0, 0, 0}, {1, 0, 0})), 64 << 10, true},
            {"a thousand faces", drawing(faces), 64 << 10, false},
            {"a thousand faces, more room", drawing(faces), 16 << 20, true},
            {"256 copies of a block", nested_blocks(8), 64 << 10, false},
            {"256 copies of a block, more room", nested_blocks(8), 16 << 20, true},
            {"blocks alone, made whole",
             drawing("", block("b0", line({0, 0, 0}, {1, 0, 0})) +
                             block("b1", insert("b0", {0, 0, 0}) + insert("b0", {1, 0, 0}))),
             64 << 10, true},
        });
}

// A block inserted into another is copied when the drawing first inserts
// the outer one; its copies are then what copying at each insertion gave,
// surfaces in the same order (a copy reverses them, so the inner block's
// faces, copied twice, come as the block holds them).
TEST_F(DxfTest, a_block_inside_a_block_is_copied_when_first_needed_as_it_was_at_once)
{
    // The inner block holds a quadrilateral and a triangle given by a repeated corner.
    std::string inner = face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}) + face({0, 0, 1}, {2, 0, 1}, {0, 2, 1}, {0, 2, 1});
    // Loading inner alone gives the reference surfaces, in the order the block holds them.
    object_t *alone = load_root(drawing("", block("inner", inner)));
    ASSERT_NE(alone, nullptr);
    // Outer inserts inner scaled by 2 at (5, 0, 0) and adds a line of its own.
    std::string blocks = block("inner", inner) +
                         block("outer", insert("inner", {5, 0, 0}, {"41", "2", "42", "2", "43", "2"}) +
                                            line({0, 0, 0}, {0, 0, 3}));
    object_t *root = load_root(drawing(insert("outer", {0, 10, 0}) + insert("outer", {0, 20, 0}), blocks));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numkids, 2);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        object_t *outer = kid(root, i);
        ASSERT_EQ(outer->numkids, 1);
        // Outer's own line is moved only by the drawing's insertion: (0, 10(i + 1), 0) to (0, 10(i
        // + 1), 3).
        EXPECT_EQ(corners_text(surface_at(outer, 0)), point_text({0, 10.0f * (i + 1), 0}) + " " +
                                                          point_text({0, 10.0f * (i + 1), 3}));
        object_t *copy = kid(outer, 0);
        ASSERT_EQ(copy->numsurf, 2);
        for (int k = 0; k < 2; k++) {
            std::vector<point3_t> want = corner_points(surface_at(kid(alone, 0), k));
            std::string text;
            for (const point3_t &p : want)
                text += (text.empty() ? "" : " ") + point_text({2 * p.x + 5, 2 * p.y + 10.0f * (i + 1), 2 * p.z});
            EXPECT_EQ(corners_text(surface_at(copy, k)), text) << "surface " << k;
        }
    }
    EXPECT_TREE_VALID(root);
}

TEST_F(DxfTest, colour_numbers_pick_palette_colours_and_stay_in_force)
{
    // Colour numbers map to palette RGB values; 256 and 100000 take colour 7's value, and -1 takes
    // colour 1's.
    EXPECT_EQ(dxf_group_value(1), 0xF00000);
    EXPECT_EQ(dxf_group_value(0), 0x000000);
    EXPECT_EQ(dxf_group_value(255), 0xF0F0FF);
    EXPECT_EQ(dxf_group_value(256), dxf_group_value(7)) << "by layer: the default colour";
    EXPECT_EQ(dxf_group_value(-1), dxf_group_value(1)) << "a layer switched off keeps its colour";
    EXPECT_EQ(dxf_group_value(100000), dxf_group_value(7));

    // The first line sets colour 1 with code 62; the second line gives no colour.
    object_t *first = load_root(drawing(pairs({"0", "LINE", "62", "1"}) + point_codes(0, {0, 0, 0}) +
                                        point_codes(1, {1, 0, 0}) + line({0, 0, 0}, {0, 1, 0})));
    ASSERT_NE(first, nullptr);
    // The second line gives no colour: it keeps colour 1, and so does the
    // next import.
    for (listitem *p = kid(first, 0)->surfaces; p; p = p->next)
        EXPECT_EQ(index_to_rgb(static_cast<surface_t *>(p->data)->material), 0xF00000);
    object_t *second = load_root(drawing(line({0, 0, 0}, {0, 0, 1})));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(index_to_rgb(surface_at(kid(second, 0), 0)->material), 0xF00000);
    // The colour stays in force across imports as the reader's current colour.
    EXPECT_EQ(dxf_current_colour(), 1);
    // Colour 256 takes colour 7.
    object_t *third = load_root(drawing(pairs({"0", "LINE", "62", "256"}) + point_codes(0, {0, 0, 0}) +
                                        point_codes(1, {1, 0, 0})));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(index_to_rgb(surface_at(kid(third, 0), 0)->material), 0xF0F0FF);
    // A last import of colour 7 leaves the carried colour at 7, the value 256 also maps to, so
    // later tests do not start with colour 1.
    load_root(drawing(pairs({"0", "LINE", "62", "7"}) + point_codes(0, {0, 0, 0}) + point_codes(1, {1, 0, 0})));
}

// A TEXT entity at (1, 2) of height 3 whose value has two words.
std::string text_entity()
{
    // Codes 10, 20 and 30 give the insertion point, 40 the height and 1 the text value.
    return pairs({"0", "TEXT", "8", "0", "10", "1", "20", "2", "30", "0", "40", "3", "1", "AB two"});
}

TEST_F(DxfTest, text_is_set_from_the_font_file_with_its_first_word)
{
    // The font file is the one in the source tree.
    std::string font = std::string(ZORV_SOURCE_DIR) + "/fontwire.zv";
    prefs.fontpath = &font[0];
    object_t *root = load_root(drawing(text_entity() + line({0, 0, 0}, {1, 0, 0})));
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    ASSERT_EQ(obj->numkids, 1);
    object_t *text = kid(obj, 0);
    EXPECT_STREQ(text->name, "AB");
    // Two children under the text object, matching the two letters of its first word.
    ASSERT_EQ(text->numkids, 2);
    // The first glyph sits on the insertion point (its centre, which the
    // font file gives, is there; its box is close around it).
    point3_t max, min;
    bound_init(&max, &min);
    find_object_bound(kid(text, 0), &max, &min);
    EXPECT_NEAR((max.x + min.x) / 2, 1.0f, 0.05f);
    EXPECT_NEAR((max.y + min.y) / 2, 2.0f, 0.05f);
    EXPECT_GT(max.y - min.y, 0.0f);
    // The font is released so later tests load under their own font setting.
    font_file_release();
}

TEST_F(DxfTest, text_without_a_font_file_says_so_and_is_skipped)
{
    // No file exists at this path, so no font loads.
    std::string font = path("nofont.zv");
    prefs.fontpath = &font[0];
    imported r = load(drawing(text_entity() + line({0, 0, 0}, {1, 0, 0})));
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_NE(r.printed.find("DXF import: failed to create text - check that .zv font file is installed"),
              std::string::npos)
        << r.printed;
    // The text adds nothing; only the line's object is made.
    EXPECT_EQ(describe(r.root), "world {poly v2 s[2]}");
    font_file_release();
}

// Cut short, empty or foreign: nothing, with one box that says why, and
// the same line last on the status line.
TEST_F(DxfTest, a_file_that_stops_before_its_end_or_is_no_drawing_gives_nothing_and_says_why)
{
    struct row {
        const char *label;
        std::string text;
        const char *printed;
        const char *why;
    } rows[] = {
        {"no EOF entity", pairs({"0", "SECTION", "2", "ENTITIES"}) + line({0, 0, 0}, {1, 0, 0}),
         "error reading code at line 21", "the file ends before its EOF entity (line 21)"},
        {"a code without its value", pairs({"0", "SECTION"}) + "2\r\n", "error reading value at line 4",
         "the file ends before its EOF entity (line 4)"},
        {"a blank line at the end", pairs({"0", "SECTION", ""}), "error reading code at line 3",
         "the file ends before its EOF entity (line 3)"},
        {"a code that is no number", pairs({"0", "SECTION", "x2", "ENTITIES"}), "error reading code at line 3",
         "line 3 is not a group code"},
        {"empty", "", "error reading code at line 1", "the file is empty"},
        {"another program's text", "hello world\n", "error reading code at line 1",
         "it is not a DXF file: its first line is not a group code"},
        {"a binary drawing", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0", 32),
         "error reading code at line 1", "it is a binary DXF file, and only text DXF files are read"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        headless_clear();
        imported got = load(r.text);
        EXPECT_EQ(got.root, nullptr);
        keep(got.root);
        EXPECT_NE(got.printed.find(r.printed), std::string::npos) << got.printed;
        // The same refusal is the only dialog and the last status line.
        std::string refusal = "DXF import: '" + path("in.dxf") + "' was not loaded - " + r.why + ".";
        EXPECT_EQ(dialogs(), std::vector<std::string>{refusal});
        EXPECT_EQ(last_text("display_message"), refusal);
    }
}

TEST_F(DxfTest, unknown_codes_comments_and_blanks_around_values_are_passed_over)
{
    // Codes padded with blanks as some writers right-align them, values
    // with tabs, an unknown code, and LF-only lines.
    std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n\t1.5 \n 20\n0\n 30\n0\n 11\n2\n"
                       " 21\n0\n 31\n0\n-5\nxx\n999\na comment\n  0\nENDSEC\n  0\nEOF\n";
    imported r = load(text);
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(corners_text(surface_at(kid(r.root, 0), 0)), "(1.5 0 0) (2 0 0)");
    // The unknown code is printed and passed over.
    EXPECT_NE(r.printed.find("Unknown code: -5"), std::string::npos) << r.printed;
}

TEST_F(DxfTest, a_file_that_does_not_open_says_so)
{
    headless_clear();
    // No file is written under this name.
    imported r = import_path(zv_import_dxf, path("missing.dxf"));
    EXPECT_EQ(r.root, nullptr);
    std::string refusal =
        "DXF import: '" + path("missing.dxf") + "' was not loaded - can't open the file: No such file or directory.";
    EXPECT_EQ(dialogs(), std::vector<std::string>{refusal});
    EXPECT_EQ(last_text("display_message"), refusal);
}

// Drawings written by other programs: their 3DFACE and LINE counts.
TEST_F(DxfTest, real_drawings_load_with_the_faces_of_the_file)
{
    // Polygon surfaces count as faces and every other surface type as lines, over every object in
    // the tree.
    struct row {
        const char *file;
        int faces, lines;
    } rows[] = {
        {"lineTest.dxf", 2, 1},
        {"cube_r12.dxf", 12, 0},
        {"mesh_r2000.dxf", 32, 4},
    };
    for (const row &r : rows) {
        // The drawings are read from the test fixtures folder.
        imported got = import_path(zv_import_dxf, std::string(ZORV_TEST_FIXTURES) + "/formats/dxf/" + r.file);
        keep(got.root);
        ASSERT_NE(got.root, nullptr) << r.file << ": " << got.printed;
        int faces = 0, lines = 0;
        for (object_t *o : all_objects(got.root))
            for (listitem *p = o->surfaces; p; p = p->next) {
                surface_t *s = static_cast<surface_t *>(p->data);
                (surface_get_type(s) == SURFACE_POLYGON ? faces : lines)++;
            }
        EXPECT_EQ(faces, r.faces) << r.file;
        EXPECT_EQ(lines, r.lines) << r.file;
        EXPECT_TREE_VALID(got.root);
    }
}

}  // namespace
