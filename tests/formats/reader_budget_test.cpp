// Every reader against the import budget and against files far larger than
// what they hold: small files that make many times their size are refused
// under a budget they would pass by size alone, and files of gigabytes whose
// first bytes are wrong are refused after those bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/file_data.h"
#include "formats/3ds/format_3ds.h"
#include "formats/bsp/bsp.h"
#include "formats/dxf/dxf.h"
#include "formats/format_fixture.h"
#include "formats/md2/md2.h"
#include "formats/native/native.h"
#include "formats/rwx/rwx.h"
#include "formats/tri/tri.h"
#include "formats/vector/vector.h"
#include "formats/vrml1/vrml1.h"
#include "support/model_fixtures.h"

namespace {

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

std::string bytes_of(const byte_buffer &b) { return std::string(reinterpret_cast<const char *>(b.data()), b.size()); }

// A Quake III map of one texture, `nvertices` vertices, and `nfaces` polygon
// faces that all name every vertex: each face a fan of nvertices - 2
// triangles of fresh vertices.
std::string bsp_of_repeated_faces(int nvertices, int nfaces)
{
    byte_buffer textures, vertices, faces;
    textures.fixed_string("textures/wall", 64);
    textures.s32le(0);
    textures.s32le(0);
    for (int i = 0; i < nvertices; i++) {
        vertices.f32le((float)i);
        vertices.f32le((float)(i * i % 7));
        for (int k = 0; k < 9; k++)
            vertices.f32le(0);
    }
    for (int f = 0; f < nfaces; f++) {
        for (int32_t v : {0, 0, (int32_t)BSP_FACE_POLYGON, 0, nvertices})
            faces.s32le(v);
        for (int k = 0; k < 21; k++)
            faces.s32le(0);
    }
    byte_buffer out;
    out.raw("IBSP", 4);
    out.s32le(BSP_VERSION);
    int32_t at = 8 + 17 * 8;
    for (int lump = 0; lump < 17; lump++) {
        const byte_buffer *b = lump == BSP_LUMP_TEXTURES ? &textures
                               : lump == BSP_LUMP_VERTICES ? &vertices
                               : lump == BSP_LUMP_FACES    ? &faces
                                                           : nullptr;
        out.s32le(b ? at : 0);
        out.s32le(b ? (int32_t)b->size() : 0);
        if (b)
            at += (int32_t)b->size();
    }
    out.append(textures);
    out.append(vertices);
    out.append(faces);
    return bytes_of(out);
}

// An MD2 model of three vertices and `ntriangles` triangles all on them.
std::string md2_of_repeated_triangles(int ntriangles)
{
    const int nv = 3, frame = 40 + 4 * nv;
    const int32_t tris_at = 68 + 4;
    const int32_t frames_at = tris_at + 12 * ntriangles;
    const int32_t header[17] = {0x32504449, 8, 256, 256, frame, 0, nv, 1, ntriangles, 0, 1,
                                68, 68, tris_at, frames_at, frames_at + frame, frames_at + frame};
    byte_buffer b;
    for (int32_t v : header)
        b.s32le(v);
    b.s16le(0);
    b.s16le(0);
    for (int t = 0; t < ntriangles; t++)
        for (uint16_t v : {0, 1, 2, 0, 0, 0})
            b.u16le(v);
    for (float f : {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f})
        b.f32le(f);
    b.fixed_string("frame0", 16);
    for (uint8_t v : {0, 0, 0, 0, 9, 0, 0, 0, 0, 9, 0, 0})
        b.u8(v);
    return bytes_of(b);
}

// An Alias triangle file of one object of `ntriangles` triangles, grey or
// each of a colour of its own.
std::string alias_tri_of(int ntriangles, bool coloured = false)
{
    byte_buffer b;
    auto word = [&](float f) {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            b.u8((uint8_t)(bits >> shift));
    };
    auto s32be = [&](int32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b.u8((uint8_t)((uint32_t)v >> shift));
    };
    s32be(ALIAS_TRI_MAGIC);
    word(99999.0f);
    b.cstring("thing");
    s32be(ntriangles);
    b.cstring("");
    for (int t = 0; t < ntriangles; t++)
        for (int corner = 0; corner < 3; corner++)
            for (int k = 0; k < 11; k++) {
                // normal, position, colour (0..255), uv
                const float colour[3] = {(float)(t % 256), (float)(t / 256 % 256), 128.0f};
                word(k == 3 + corner ? 1.0f : coloured && k >= 6 && k < 9 ? colour[k - 6] : 0.0f);
            }
    word(-99999.0f);
    b.cstring("thing");
    return bytes_of(b);
}

// Thirty corners on the same three vertices, a line each.
const std::string thirty_corners = repeat("0 0 0\n1 0 0\n2 0 0\n", 10);

// A native model of one object with `nsurfaces` surfaces of thirty corners
// on the same three vertices.
std::string native_of_repeated_surfaces(int nsurfaces)
{
    return "ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf " +
           std::to_string(nsurfaces) + "\n" + repeat("SURF 0x10\nrefs 30\n" + thirty_corners, nsurfaces) +
           "kids 0\n";
}

// The same in the layout of version 10, read by the older reader.
std::string old_native_of_repeated_surfaces(int nsurfaces)
{
    return "ZORVa\nOBJECT \"w\"\ntype 999\ntexturerep 1 1\ndataitems 0\npoints 0\nsurfaces 0\nchildren 1\n"
           "translation 0 0 0\nrotation 1 0 0 0 1 0 0 0 1\n"
           "OBJECT \"t\"\ntype 0\ntexturerep 1 1\ndataitems 0\npoints 3\nsurfaces " +
           std::to_string(nsurfaces) +
           "\nchildren 0\ntranslation 0 0 0\nrotation 1 0 0 0 1 0 0 0 1\n0 0 0\n1 0 0\n0 1 0\n" +
           repeat("material 0x00ff00 0x333333 0x000000 0x7f7f7f 10 0\ntype polygon\nshaded 1\ntwosided 1\n" +
                      thirty_corners + "-1\n",
                  nsurfaces);
}

// Colour i of 250 of a family, as 0xRRGGBB: each family's red is its own,
// and no two colours are closer than the palette's hundredths.
int new_colour(int i, int family) { return (16 * family + 1) << 16 | (i % 50 * 5) << 8 | (i / 50 * 40); }

std::string hex(int colour)
{
    char text[16];
    snprintf(text, sizeof text, "0x%06x", colour);
    return text;
}

// Each reader, a file of `n` triangles, lines or materials each of a new
// colour of the family.
std::string tri_of_colours(int n, int family)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "0 0 0 1 0 0 0 1 0 " + hex(new_colour(i, family)) + "\n";
    return text;
}

// Lines of the drawing colours from `first` on.
std::string dxf_of_colours(int n, int first = 1)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = first; i < first + n; i++)
        text += "0\nLINE\n8\n0\n62\n" + std::to_string(i) + "\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

// A native model whose materials come after its one triangle.
std::string native_of_colours(int n, int family)
{
    std::string text = "ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\n"
                       "SURF 0x10\nrefs 3\n0 0 0\n1 0 0\n2 0 0\n";
    for (int i = 0; i < n; i++) {
        int c = new_colour(i, family);
        text += "MATERIAL \"m\" rgb " + std::to_string((c >> 16) / 255.0) + " " + std::to_string((c >> 8 & 255) / 255.0) +
                " " + std::to_string((c & 255) / 255.0) + " amb 0.2 0.2 0.2 emis 0 0 0 spec 0.5 0.5 0.5 shi 10 trans 0\n";
    }
    return text + "kids 0\n";
}

// The layout of version 10: each surface carries its material.
std::string old_native_of_colours(int n, int family)
{
    std::string text = "ZORVa\nOBJECT \"w\"\ntype 999\ntexturerep 1 1\ndataitems 0\npoints 0\nsurfaces 0\nchildren 1\n"
                       "translation 0 0 0\nrotation 1 0 0 0 1 0 0 0 1\n"
                       "OBJECT \"t\"\ntype 0\ntexturerep 1 1\ndataitems 0\npoints 3\nsurfaces " +
                       std::to_string(n) +
                       "\nchildren 0\ntranslation 0 0 0\nrotation 1 0 0 0 1 0 0 0 1\n0 0 0\n1 0 0\n0 1 0\n";
    for (int i = 0; i < n; i++)
        text += "material " + hex(new_colour(i, family)) +
                " 0x333333 0x000000 0x7f7f7f 10 0\ntype polygon\nshaded 1\ntwosided 1\n0 0 0\n1 0 0\n2 0 0\n-1\n";
    return text;
}

std::string vrml_of_colours(int n, int family)
{
    std::string text = "#VRML V1.0 ascii\nSeparator { Material { diffuseColor [";
    for (int i = 0; i < n; i++) {
        int c = new_colour(i, family);
        text += std::to_string((c >> 16) / 255.0) + " " + std::to_string((c >> 8 & 255) / 255.0) + " " +
                std::to_string((c & 255) / 255.0) + ",\n";
    }
    return text + "] }\nCoordinate3 { point [0 0 0, 1 0 0, 0 1 0] }\nIndexedFaceSet { coordIndex [0, 1, 2, -1] } }\n";
}

std::string numbered_polyline(int npoints)
{
    std::string text = std::to_string(npoints) + "\n";
    for (int i = 0; i < npoints; i++)
        text += std::to_string(i) + " 0\n";
    return text;
}

class ReaderBudget : public FormatTest {
protected:
    // A file of `size` bytes that starts with `head` and holds nothing but
    // zero bytes after it, which no disk holds: a hole.
    std::string sparse_file(const std::string &name, const std::string &head, long long size)
    {
        std::string p = write_text(name, head);
        int fd = ::open(p.c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, (off_t)size), 0) << "the scratch folder takes sparse files";
        close(fd);
        return p;
    }
};

// Each reader, a small file that makes many times its own size: it loads
// under a budget of 64 MB and is refused, with one message naming it, under
// a budget of twice its size, which its size alone would pass.
TEST_F(ReaderBudget, FilesThatMakeManyTimesTheirSizeAreRefusedWithinTheirSizeAlone)
{
    struct reader_case {
        const char *label;
        object_t *(*importer)(char *);
        const char *name;
        std::string bytes;
    } readers[] = {
        {"BSP faces all naming the same vertices", zv_import_quake3bsp, "faces.bsp", bsp_of_repeated_faces(100, 200)},
        {"MD2 triangles all on three vertices", zv_import_md2, "many.md2", md2_of_repeated_triangles(5000)},
        {"TRI lines", zv_import_tri, "lines.tri", repeat("0 0 0 1 0 0 0 1 0\n", 3000)},
        {"Alias triangles", zv_import_aliastri, "alias.tri", alias_tri_of(600)},
        {"RWX triangles on three vertices", zv_import_rwx, "clump.rwx",
         "ClumpBegin\nVertex 0 0 0\nVertex 1 0 0\nVertex 0 1 0\n" + repeat("Triangle 1 2 3\n", 3000) + "ClumpEnd\n"},
        {"RWX clumps", zv_import_rwx, "clumps.rwx", repeat("ClumpBegin\nClumpEnd\n", 2000)},
        {"a vector polyline", zv_import_vector, "line.vec", numbered_polyline(4000)},
        {"native surfaces", zv_import_zv, "surfaces.zv", native_of_repeated_surfaces(2000)},
        {"native surfaces of version 10", zv_import_zv, "old.zv", old_native_of_repeated_surfaces(1000)},
    };
    for (const reader_case &r : readers) {
        SCOPED_TRACE(r.label);
        const long long twice = 2 * (long long)r.bytes.size();
        expect_budget_cases(r.importer, r.name,
                            {{"a budget of 64 MB", r.bytes, 64LL << 20, true},
                             {"a budget of twice the file", r.bytes, twice, false}});
    }
}

// Each new colour or material of a file is a palette entry for good, with a
// button in the strip: the import pays for it first. Under a budget of 100
// materials, which its geometry fits (with the larger records of a build with
// the address checker too) but its 250 new colours do not, each file is refused
// with one message; the readers that know their colours before they look
// one up add none to the palette, the others none past the refusal.
TEST_F(ReaderBudget, NewColoursAreTakenFromTheBudgetBeforeTheyJoinThePalette)
{
    struct colour_case {
        const char *label;
        object_t *(*importer)(char *);
        const char *name;
        std::string bytes;
        bool adds_none;
    } readers[] = {
        {"TRI lines", zv_import_tri, "colours.tri", tri_of_colours(250, 1), true},
        {"Alias triangles", zv_import_aliastri, "colours.tri", alias_tri_of(250, true), true},
        {"DXF lines", zv_import_dxf, "colours.dxf", dxf_of_colours(250), false},
        {"native materials after the geometry", zv_import_zv, "colours.zv", native_of_colours(250, 2), false},
        {"native surfaces of version 10", zv_import_zv, "old.zv", old_native_of_colours(250, 2), false},
        {"a VRML material", zv_import_vrml, "colours.wrl", vrml_of_colours(250, 4), false},
    };
    import_counts one;
    one.materials = 1;
    const long long material = import_counts_bytes(one);
    const int budget_materials = 100;
    for (const colour_case &r : readers) {
        SCOPED_TRACE(r.label);
        const int before = num_palette;
        std::string p = write_text(r.name, r.bytes);
        import_budget_set_limit(budget_materials * material);
        headless_clear();
        object_t *root = nullptr;
        std::string printed = stdout_of([&] { root = r.importer(&p[0]); });
        import_budget_set_limit(0);
        keep(root);
        EXPECT_EQ(root, nullptr) << printed.substr(0, 300);
        ASSERT_EQ(dialogs().size(), 1u) << printed.substr(0, 300);
        EXPECT_NE(dialogs()[0].find("'" + p + "' was not loaded"), std::string::npos) << dialogs()[0];
        EXPECT_NE(dialogs()[0].find(" materials"), std::string::npos) << dialogs()[0];
        if (r.adds_none) {
            EXPECT_EQ(num_palette, before);
            EXPECT_TRUE(headless_calls_named("add_palette_button").empty());
        }
        EXPECT_LT(num_palette - before, budget_materials);

        // With room, the same file loads and its colours are entries.
        headless_clear();
        stdout_of([&] { root = keep(r.importer(&p[0])); });
        EXPECT_NE(root, nullptr);
        EXPECT_GT(num_palette - before, budget_materials);
    }
}

// A new colour met after the last geometry the file makes, with no take of
// the budget after it: the refusal still fails the file.
TEST_F(ReaderBudget, AColourRefusedAfterTheLastGeometryStillFailsTheFile)
{
    struct last_case {
        const char *label;
        object_t *(*importer)(char *);
        const char *name;
        std::string bytes;
    } readers[] = {
        {"a DXF line of a new colour", zv_import_dxf, "line.dxf", dxf_of_colours(1, 100)},
        {"a native material after the geometry", zv_import_zv, "last.zv", native_of_colours(1, 5)},
    };
    import_counts one;
    one.materials = 1;
    for (const last_case &r : readers) {
        SCOPED_TRACE(r.label);
        expect_budget_cases(r.importer, r.name,
                            {{"room for the geometry alone", r.bytes, import_counts_bytes(one) / 2, false},
                             {"room for its colour too", r.bytes, 2 * import_counts_bytes(one), true}});
    }
}

// A 4 GB file whose first bytes are not the format's is refused after them,
// whatever the budget, with the reason; a binary file whose header names only
// its first bytes is read that far and no further.
TEST_F(ReaderBudget, FilesOfGigabytesAreJudgedByTheirFirstBytes)
{
    const long long four_gb = 4LL << 30;
    const std::string three_ds_head = std::string("\x4d\x4d\x06\x00\x00\x00", 6);
    struct sparse_case {
        const char *label;
        object_t *(*importer)(char *);
        const char *name;
        std::string head;
        bool loads;
        const char *reason;  // in what the reader printed or showed
    } cases[] = {
        {"3DS of zero bytes", zv_import_3ds, "zero.3ds", "", false, "it is not a 3D Studio file"},
        {"3DS whose main chunk ends at once", zv_import_3ds, "empty.3ds", three_ds_head, true, ""},
        {"MD2 of zero bytes", zv_import_md2, "zero.md2", "", false, "not an MD2 model"},
        {"MD2 whose parts lie at its start", zv_import_md2, "small.md2", md2_of_repeated_triangles(2), true, ""},
        {"BSP of zero bytes", zv_import_quake3bsp, "zero.bsp", "", false, "no IBSP magic"},
        {"BSP whose lumps lie at its start", zv_import_quake3bsp, "small.bsp", bsp_of_repeated_faces(4, 2), true,
         ""},
        {"TRI of zero bytes", zv_import_tri, "zero.tri", "", false, "line 1 is not nine numbers"},
        {"Alias triangles of zero bytes after the magic", zv_import_aliastri, "magic.tri", alias_tri_of(1).substr(0, 4),
         false, "the triangles do not begin with an object"},
        {"RWX of zero bytes", zv_import_rwx, "zero.rwx", "", false, "a line is longer than"},
        {"vector of zero bytes", zv_import_vector, "zero.vec", "", false, "a word is longer than"},
        {"VRML of zero bytes", zv_import_vrml, "zero.wrl", "", false, "a word is longer than"},
        {"VRML heading of zero bytes", zv_import_vrml, "heading.wrl", "#VRML V1.0 ascii\n", false,
         "a word is longer than"},
        {"DXF of zero bytes", zv_import_dxf, "zero.dxf", "", false, "a line is longer than"},
        {"native of zero bytes", zv_import_zv, "zero.zv", "", false, "is not a valid ZORV file"},
    };
    for (const sparse_case &c : cases) {
        SCOPED_TRACE(c.label);
        std::string p = sparse_file(c.name, c.head, four_gb);
        // A budget past the file's size: only the reader's own judgement
        // keeps it from reading the whole file.
        import_budget_set_limit(8LL << 30);
        headless_clear();
        long long before = file_bytes_read();
        object_t *root = nullptr;
        std::string printed = stdout_of([&] { root = c.importer(&p[0]); });
        long long read = file_bytes_read() - before;
        import_budget_set_limit(0);
        keep(root);
        EXPECT_EQ(root != nullptr, c.loads) << printed.substr(0, 300);
        EXPECT_LT(read, 4LL << 20) << "bytes read of the 4 GB file";
        std::string told = printed;
        for (const std::string &t : dialogs())
            told += t + "\n";
        for (const std::string &t : texts_of("display_message"))
            told += t + "\n";
        EXPECT_NE(told.find(c.reason), std::string::npos) << told.substr(0, 600);
        unlink(p.c_str());
    }
}

}  // namespace
