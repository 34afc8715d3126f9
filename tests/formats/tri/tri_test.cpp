// Triangle files: TRI text lines read whole and written back exactly, and
// the Alias object-separated format with its magic number, axis swap and
// corner order, any number of triangles, and refused damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "core/material.h"
#include "core/world.h"
#include "formats/format_fixture.h"
#include "formats/tri/tri.h"
#include "support/child_process.h"
#include "support/model_fixtures.h"

namespace {

// The material a new surface starts with.
int default_material()
{
    // A surface is made only to read the material new surfaces start with, so the test does not
    // fix that index in advance.
    surface_t *s = new_surface();
    int m = s->material;
    surface_free(s);
    return m;
}

class Tri : public FormatTest {
protected:
    // Each import reads in.tri in the fixture's folder, so failure messages can be matched against
    // path("in.tri").
    object_t *import_text(const std::string &text)
    {
        std::string p = write_text("in.tri", text);
        return keep(zv_import_aliastri(&p[0]));
    }
    object_t *import_bytes(const byte_buffer &b)
    {
        std::string p = write_bytes("in.tri", b);
        return keep(zv_import_aliastri(&p[0]));
    }
};

TEST_F(Tri, ALineIsATriangleWithItsColour)
{
    // Two triangles share the corners (0,0,0) and (1,1,0): six corners, four vertices. Only the
    // first line has a colour.
    object_t *obj = import_text("0 0 0  1 0 0  1 1 0  0xff0000\n0 0 0 1 1 0 0 1 0\n");
    ASSERT_NE(obj, nullptr);
    EXPECT_TREE_VALID(obj);
    ASSERT_EQ(obj->numsurf, 2);
    EXPECT_EQ(obj->numvert, 4);  // the shared edge is aggregated
    // The surface list runs opposite to the file: its head is the second line, and the coloured
    // first line comes next.
    surface_t *red = static_cast<surface_t *>(obj->surfaces->next->data);
    surface_t *plain = static_cast<surface_t *>(obj->surfaces->data);
    EXPECT_EQ(index_to_rgb(red->material), 0xff0000);
    // A line without a colour keeps the material of a new surface.
    EXPECT_EQ(plain->material, default_material());
    // Corner 2 is (1,1,0), the third corner as written: the text reader keeps corner order.
    EXPECT_POINT_EQ(*surface_get_vertex(red, 2), 1, 1, 0);
}

TEST_F(Tri, EachLineIsReadWhole)
{
    // Without colours, no number of the next line is taken for one; the
    // colour prefix is optional; a last line without a newline counts too.
    object_t *obj = import_text("0 0 0 1 0 0 0 1 0\n5 0 0 6 0 0 5 1 0\n\n7 0 0 8 0 0 7 1 0 ff\n9 9 9 8 8 8 7 7 7");
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->numsurf, 4);
    surface_t *second = static_cast<surface_t *>(obj->surfaces->next->next->data);
    EXPECT_POINT_EQ(*surface_get_vertex(second, 0), 5, 0, 0);
    surface_t *third = static_cast<surface_t *>(obj->surfaces->next->data);
    EXPECT_EQ(index_to_rgb(third->material), 0x0000ff);
}

TEST_F(Tri, AMalformedFileImportsNothing)
{
    struct malformed {
        const char *text;
        const char *reason;
    } files[] = {
        {"0 0 0 1 0 0 1 1\n", "line 1 is not nine numbers and a 0xRRGGBB colour"},  // eight numbers
        {"0 0 0 1 0 0 1 1 0 0xff 3\n", "line 1 is not nine numbers and a 0xRRGGBB colour"},  // eleven words
        {"0 0 0 1 0 0 1 1 0 0xff0000\n0 0 0 1 0 0 x\n",  // a good line, then a bad one
         "line 2 is not nine numbers and a 0xRRGGBB colour"},
        {"0 0 0 1 0 0 1 1 0 red\n", "line 1 is not nine numbers and a 0xRRGGBB colour"},
        {"", "the file holds no triangles"},
        {"\n\n", "the file holds no triangles"},
    };
    for (const malformed &f : files) {
        const char *text = f.text;
        SCOPED_TRACE(text);
        // A failing file must leave the palette size unchanged, even the third file, whose valid
        // first line carries a colour.
        const int palette_before = num_palette;
        headless_clear();
        std::string printed;
        // stderr_of wraps stdout_of, so the failure line on stdout and the format help on stderr
        // are caught apart.
        std::string errors = stderr_of([&] { printed = stdout_of([&] { EXPECT_EQ(import_text(text), nullptr); }); });
        EXPECT_EQ(printed, "TRI import of '" + path("in.tri") + "' failed: " + f.reason + "\n");
        // rfind from position 0 matches only at the start, so stderr must begin with the format
        // help.
        EXPECT_EQ(errors.rfind("Error whilst loading triangle file.\nformat of triangle file is:\n", 0), 0u) << errors;
        EXPECT_EQ(num_palette, palette_before);  // the good line's colour did not get in
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dialogs()[0].find("TRI import: '" + path("in.tri") + "'"), std::string::npos);
    }
}

TEST_F(Tri, TheWriterTriangulatesAndReadsBackExactly)
{
    // A coloured pentagon, a quad whose surface becomes a line, a two-vertex surface and a unit
    // cube: 3 + 2 + 0 + 12 triangles.
    object_t *penta = new_object(OBJECT_POLY);
    object_add_child(world, penta);
    surface_t *s = new_surface();
    const float at[5][2] = {{0, 0}, {1.25f, 0}, {1.5f, 1}, {0.6f, 1.7f}, {-0.3f, 1}};
    for (auto &a : at) {
        point3_t p = {a[0], a[1], 0.1f};
        surface_add_vertex(s, object_add_new_vertex(penta, &p), 0, 0);
    }
    const int red = rgb_to_index(0xff0000);
    surface_set_col(s, red);
    object_add_surface(penta, s);
    // make_quad puts a quad below the pentagon. Its surface is made a line, which the writer still
    // splits into two triangles.
    object_t *line = make_quad(penta);
    surface_set_type(static_cast<surface_t *>(line->surfaces->data), SURFACE_LINE);
    object_t *two = new_object(OBJECT_POLY);
    object_add_child(line, two);
    // A two-vertex surface, which the writer leaves out with a message.
    point3_t odd[2] = {{1.0f / 3, 0, 0}, {0, 2.0f / 7, 0}};
    surface_t *pair = new_surface();
    for (auto &p : odd)
        surface_add_vertex(pair, object_add_new_vertex(two, &p), 0, 0);
    object_add_surface(two, pair);
    make_unit_cube(world);

    std::string p = path("out.tri");
    std::string printed = stdout_of([&] { ASSERT_EQ(write_tri(&p[0], world), 1); });
    EXPECT_NE(printed.find("poly with 5 vertices triangulated"), std::string::npos);
    EXPECT_NE(printed.find("ignoring surface with 2 vertices"), std::string::npos);
    std::string text = read_file(p);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 2 + 12);  // lines are written whatever their type
    // The red index is written back as its RGB value in upper-case hex, two spaces after the
    // coordinates.
    EXPECT_NE(text.find("  0xFF0000\n"), std::string::npos);

    object_t *back = keep(zv_import_aliastri(&p[0]));
    ASSERT_NE(back, nullptr);
    // Every coordinate exactly, the line's quad included.
    surface_set_type(static_cast<surface_t *>(line->surfaces->data), SURFACE_POLYGON);
    EXPECT_TRUE(same_triangles(triangles_of(back), triangles_of(world), 0));
}

TEST_F(Tri, AFailedWriteLeavesTheOldFile)
{
    // A folder stands where the file would go: the save is refused before
    // anything is written (whoever runs the test), and what it holds stays.
    make_quad(world);
    std::string p = path("old.tri");
    ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
    // A file inside the folder lets the test show that what it holds survives the refused save.
    write_text("old.tri/inside", "kept\n");
    // Nothing goes to stdout: the failure is told only through the one dialog.
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(write_tri(&p[0], world), 0); }), "");
    EXPECT_EQ(read_file(p + "/inside"), "kept\n");
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("can't open file '" + p + "'"), std::string::npos);
}

TEST_F(Tri, AWriteThatFailsPartWayLeavesTheOldFile)
{
    // The disk fills up part way: a file-size limit, which holds whoever
    // runs the test.
    make_quad(world);
    std::string p = write_text("old.tri", "old\n");
    child_options small_disk;
    // Files in the child may hold 16 bytes, and one line of nine numbers is longer, so the write
    // fails after it has begun.
    small_disk.file_size_limit = 16;
    child_result run = run_in_child(
        [&] {
            // The result and each dialog are joined into the one report the parent checks.
            std::string answer = std::to_string(write_tri(&p[0], world));
            for (const std::string &d : dialogs())
                answer += "\n" + d;
            return answer;
        },
        small_disk);
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_EQ(run.report, "0\nTRI export: '" + p + "' could not be written (File too large)");
    EXPECT_EQ(read_file(p), "old\n");
}

// ---- Alias ----

struct alias_corner {
    // One corner as alias_file writes it: eleven floats, 44 bytes, in this order.
    float normal[3], position[3], colour[3], uv[2];
};

void put_name(byte_buffer &b, const std::string &s) { b.cstring(s); }

void put_be(byte_buffer &b, uint32_t v)
{
    // Most significant byte first, so ALIAS_TRI_MAGIC comes out as the four bytes checked in the
    // magic-number test.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.u8((uint8_t)(v >> shift));
}

void put_be_float(byte_buffer &b, float f)
{
    uint32_t bits;
    // memcpy copies the float's bit pattern without breaking aliasing rules.
    memcpy(&bits, &f, 4);
    put_be(b, bits);
}

// After one magic word, each object is a start marker of 99999.0, its name, a triangle count, a
// texture name only when the count is not zero, three corners per triangle, an end marker of
// -99999.0, and the name again.
byte_buffer alias_file(const std::vector<std::vector<std::array<alias_corner, 3>>> &objects)
{
    byte_buffer b;
    put_be(b, ALIAS_TRI_MAGIC);
    for (size_t o = 0; o < objects.size(); o++) {
        put_be_float(b, 99999.0f);
        put_name(b, "object" + std::to_string(o));
        put_be(b, (uint32_t)objects[o].size());
        if (!objects[o].empty())
            put_name(b, "texture.rgb");
        for (auto &tri : objects[o])
            for (const alias_corner &c : tri) {
                for (float f : c.normal)
                    put_be_float(b, f);
                for (float f : c.position)
                    put_be_float(b, f);
                for (float f : c.colour)
                    put_be_float(b, f);
                for (float f : c.uv)
                    put_be_float(b, f);
            }
        put_be_float(b, -99999.0f);
        put_name(b, "object" + std::to_string(o));
    }
    return b;
}

std::array<alias_corner, 3> alias_triangle(float x)
{
    // Only the first corner is coloured, (255,128,0), which the reader gives the surface; x shifts
    // the first coordinate so that triangles differ.
    return {alias_corner{{0, 0, 1}, {x + 0, 1, 2}, {255, 128, 0}, {0.1f, 0.2f}},
            alias_corner{{0, 0, 1}, {x + 3, 4, 5}, {0, 0, 0}, {0.3f, 0.4f}},
            alias_corner{{0, 0, 1}, {x + 6, 7, 8}, {0, 0, 0}, {0.5f, 0.6f}}};
}

TEST_F(Tri, TheAliasMagicNumberChoosesTheBinaryReader)
{
    byte_buffer b = alias_file({{alias_triangle(0)}});
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.data()), 4), std::string("\x00\x01\xE1\xBA", 4));
    object_t *obj = import_bytes(b);
    ASSERT_NE(obj, nullptr);
    EXPECT_TREE_VALID(obj);
    ASSERT_EQ(obj->numsurf, 1);
    EXPECT_EQ(obj->numvert, 3);
    // Y and Z exchanged; the corners and the vertex list run third, second, first.
    surface_t *s = static_cast<surface_t *>(obj->surfaces->data);
    // The third corner (6,7,8) with Y and Z swapped gives (6,8,7). It is vertex 0 of both the
    // surface and the object.
    EXPECT_POINT_EQ(*surface_get_vertex(s, 0), 6, 8, 7);
    EXPECT_POINT_EQ(*surface_get_vertex(s, 2), 0, 2, 1);
    EXPECT_POINT_EQ(*static_cast<vertex_t *>(obj->vertices->data), 6, 8, 7);
    // The third corner's u, 0.5, goes with it.
    EXPECT_FLOAT_EQ(surface_get_svertex_at(s, 0)->u, 0.5f);
    EXPECT_EQ(index_to_rgb(s->material), 0xff8000);  // the first vertex's colour
}

TEST_F(Tri, AnAliasFileHoldsAnyNumberOfTriangles)
{
    std::vector<std::array<alias_corner, 3>> many;
    for (int i = 0; i < 3000; i++)
        many.push_back(alias_triangle((float)(10 * i)));
    object_t *obj = import_bytes(alias_file({many, {alias_triangle(-5)}}));
    ASSERT_NE(obj, nullptr);
    // 3001 triangles of three unshared corners each give 9003 vertices.
    EXPECT_EQ(obj->numsurf, 3001);
    EXPECT_EQ(obj->numvert, 9003);  // vertices are never shared
}

TEST_F(Tri, DamagedAliasFilesAreRefused)
{
    byte_buffer good = alias_file({{alias_triangle(0), alias_triangle(1)}});
    std::string whole(reinterpret_cast<const char *>(good.data()), good.size());
    byte_buffer no_start;
    put_be(no_start, ALIAS_TRI_MAGIC);
    put_be_float(no_start, 1.0f);
    byte_buffer huge;
    put_be(huge, ALIAS_TRI_MAGIC);
    put_be_float(huge, 99999.0f);
    put_name(huge, "o");
    // A count far beyond the bytes that follow, with no corners after it.
    put_be(huge, 0x7fffffff);
    put_name(huge, "t");
    // The first cut keeps magic 4, marker 4, object0 with its zero 8, count 4, and texture.rgb
    // with its zero 12 bytes, then 100 of the first triangle's 132. Two extra bytes make a word
    // the file cannot finish, and a marker of 1.0 is no object start.
    struct bad {
        const char *what;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"cut inside a triangle", whole.substr(0, 4 + 4 + 8 + 4 + 12 + 100), "more triangles than the file"},
        {"cut inside a word", whole + "ab", "ends inside a word"},
        {"no object start", std::string(reinterpret_cast<const char *>(no_start.data()), no_start.size()),
         "do not begin with an object"},
        {"a count beyond the file", std::string(reinterpret_cast<const char *>(huge.data()), huge.size()),
         "more triangles than the file"},
    };
    for (const bad &c : cases) {
        SCOPED_TRACE(c.what);
        headless_clear();
        std::string p = write_text("bad.tri", c.bytes);
        std::string printed = stdout_of([&] { EXPECT_EQ(keep(zv_import_aliastri(&p[0])), nullptr); });
        // The printed line must begin with the failure prefix; the reason is only searched for,
        // because more text may surround it.
        EXPECT_EQ(printed.rfind("Alias triangle import of '" + p + "' failed: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dialogs()[0].find("Alias triangle import: '" + p + "'"), std::string::npos) << dialogs()[0];
        EXPECT_NE(dialogs()[0].find(c.reason), std::string::npos) << dialogs()[0];
    }
}

}  // namespace
