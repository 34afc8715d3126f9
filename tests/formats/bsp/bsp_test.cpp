// Quake III maps: polygon faces as triangle fans in one object per texture,
// the axis change, texture names, and maps refused by magic, version or
// lumps outside the file.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include "formats/bsp/bsp.h"
#include "formats/format_fixture.h"
#include "support/model_fixtures.h"

namespace {

// One face record as the test writes it: texture index, face type, index of its first vertex and
// its vertex count. In the default map the type 1 faces are read as polygons and the type 2 face
// is the patch that adds nothing.
struct bsp_face {
    int texture, type, first, count;
};

// Default map: three textures, the last used by no face; six vertices; a wall quadrilateral over
// vertices 0 to 3, a floor patch, a floor triangle over 3 to 5, and a wall face of two vertices.
struct bsp_map {
    std::vector<std::string> textures = {"textures/base/wall", "textures/base/floor", "textures/base/unused"};
    // Each entry is a position and a texture u, v; bsp_file pads it to a full vertex record.
    std::vector<std::array<float, 5>> vertices = {
        {1, 2, 3, 0.5f, 0.25f}, {2, 2, 3, 0, 0}, {2, 3, 3, 0, 0}, {1, 3, 3, 0, 0}, {0, 0, 0, 0, 0}, {5, 5, 5, 0, 0}};
    std::vector<bsp_face> faces = {{0, 1, 0, 4}, {1, 2, 0, 4}, {1, 1, 3, 3}, {0, 1, 2, 2}};
};

// Builds a map file: an 8-byte header of magic and version, a table of 17 offset and length pairs,
// then the texture, vertex and face lumps in that order. Lumps not placed keep offset and length
// 0. The patch runs after the table is filled and before header and table are copied out, so it
// can change any table entry or replace the header.
byte_buffer bsp_file(const bsp_map &m, const std::function<void(int32_t *lumps, byte_buffer &head)> &patch = nullptr)
{
    byte_buffer textures, vertices, faces;
    // Each texture record is a 64-byte name field followed by two 32-bit zeros.
    for (const std::string &t : m.textures) {
        if (t.size() >= 64)
            textures.raw(t.data(), 64);  // a name that fills its field, unterminated
        else
            textures.fixed_string(t, 64);
        textures.s32le(0);
        textures.s32le(0);
    }
    // A vertex record is its five floats, five zero floats and one 32-bit word.
    for (auto &v : m.vertices) {
        for (float f : v)
            vertices.f32le(f);
        for (int i = 0; i < 5; i++)
            vertices.f32le(0);
        vertices.u32le(0xffffffff);
    }
    // A face record is five 32-bit fields followed by 21 zeros.
    for (const bsp_face &f : m.faces) {
        faces.s32le(f.texture);
        faces.s32le(0);
        faces.s32le(f.type);
        faces.s32le(f.first);
        faces.s32le(f.count);
        for (int i = 0; i < 21; i++)
            faces.s32le(0);
    }
    int32_t lumps[34] = {};
    // The first lump starts after the header and the table: 8 + 17 * 8 = 144.
    int32_t at = 8 + 17 * 8;
    // Records the lump's offset and size in its table pair and advances, so lumps sit back to
    // back: textures at 144, vertices right after the last texture byte.
    auto place = [&](int lump, const byte_buffer &b) {
        lumps[2 * lump] = at;
        lumps[2 * lump + 1] = (int32_t)b.size();
        at += (int32_t)b.size();
    };
    place(BSP_LUMP_TEXTURES, textures);
    place(BSP_LUMP_VERTICES, vertices);
    place(BSP_LUMP_FACES, faces);
    byte_buffer head;
    head.raw("IBSP", 4);
    head.s32le(BSP_VERSION);
    if (patch)
        patch(lumps, head);
    // The header, perhaps replaced by the patch, is followed by the table as it stands after
    // patching.
    byte_buffer out = head;
    for (int32_t v : lumps)
        out.s32le(v);
    out.append(textures);
    out.append(vertices);
    out.append(faces);
    return out;
}

// Fixture for the map tests: maps are written under a maps folder, because texture names are
// looked for from the folder above the map's.
class Bsp : public FormatTest {
protected:
    object_t *import(const byte_buffer &file)
    {
        std::string p = write_bytes("maps/in.bsp", file);
        return keep(zv_import_quake3bsp(&p[0]));
    }
    void SetUp() override
    {
        FormatTest::SetUp();
        ASSERT_EQ(mkdir(path("maps").c_str(), 0700), 0);
    }
};

TEST_F(Bsp, PolygonFacesBecomeFansInOneObjectPerTexture)
{
    object_t *root = nullptr;
    // Standard output is captured to find the texture path the importer prints.
    std::string printed = stdout_of([&] { root = import(bsp_file(bsp_map())); });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, OBJECT_WORLD);
    EXPECT_TREE_VALID(root);
    // Three textures, three objects, the one without faces too.
    ASSERT_EQ(root->numkids, 3);
    object_t *wall = object_get_kid_at(root, 0), *floor = object_get_kid_at(root, 1);
    EXPECT_EQ(object_get_kid_at(root, 2)->numsurf, 0);
    // The quadrilateral gives (s, s+2, s+1) and (s, s+3, s+2) with six new
    // vertices; the two-vertex face adds nothing.
    ASSERT_EQ(wall->numsurf, 2);
    EXPECT_EQ(wall->numvert, 6);
    // The triangle checked is the second item of the surface list.
    surface_t *first = static_cast<surface_t *>(wall->surfaces->next->data);
    // The file's (1, 2, 3) is (1, 3, -2); its texture v is negated.
    EXPECT_POINT_EQ(*surface_get_vertex(first, 0), 1, 3, -2);
    // Vertices 2 and 1 follow the same change, (2, 3, 3) to (2, 3, -3) and (2, 2, 3) to (2, 3,
    // -2), so this is the fan triangle (s, s+2, s+1).
    EXPECT_POINT_EQ(*surface_get_vertex(first, 1), 2, 3, -3);
    EXPECT_POINT_EQ(*surface_get_vertex(first, 2), 2, 3, -2);
    // u is kept as it is.
    EXPECT_FLOAT_EQ(surface_get_svertex_at(first, 0)->u, 0.5f);
    EXPECT_FLOAT_EQ(surface_get_svertex_at(first, 0)->v, -0.25f);
    // Only the polygon face of the floor texture: a patch adds nothing.
    EXPECT_EQ(floor->numsurf, 1);
    // Texture names get ".jpg" and are looked for from the folder above the map's.
    EXPECT_NE(printed.find("textures/base/wall.jpg"), std::string::npos) << printed;
}

// Texture files not found beside the map are told in the import notes, each
// once however many texture slots name it.
TEST_F(Bsp, TextureFilesNotFoundAreToldOnce)
{
    bsp_map m;
    // Wall names two slots, so the notes must still list it once, followed by floor.
    m.textures = {"textures/base/wall", "textures/base/floor", "textures/base/wall"};
    object_t *root = nullptr;
    stdout_of([&] { root = import(bsp_file(m)); });
    ASSERT_NE(root, nullptr);
    // The notes come as one text, lines joined by newlines with none after the last.
    EXPECT_EQ(import_notes_take(),
              "Quake3 BSP: the texture file 'textures/base/wall.jpg' was not found beside the map - its faces have "
              "no texture\n"
              "Quake3 BSP: the texture file 'textures/base/floor.jpg' was not found beside the map - its faces have "
              "no texture");
}

TEST_F(Bsp, FacesOutsideTheVertexLumpAreSkipped)
{
    bsp_map m;
    // Faces over vertices 4 to 6, past the six vertices; from -1; the one valid wall triangle over
    // 0 to 2; and one naming texture 7, beyond the three textures, which is not among the two
    // counted in the message.
    m.faces = {{0, 1, 4, 3}, {0, 1, -1, 3}, {0, 1, 0, 3}, {7, 1, 0, 3}};
    object_t *root = nullptr;
    std::string printed = stdout_of([&] { root = import(bsp_file(m)); });
    EXPECT_NE(printed.find("BSP: 2 faces use vertices outside the vertex lump - skipped\n"), std::string::npos)
        << printed;
    ASSERT_NE(root, nullptr);
    // Only the valid triangle lands in the wall object.
    EXPECT_EQ(object_get_kid_at(root, 0)->numsurf, 1);
}

TEST_F(Bsp, MapsThatCannotBeReadAreRefusedWithAMessage)
{
    struct bad {
        const char *what;
        std::function<void(int32_t *, byte_buffer &)> patch;
        const char *reason;
    } cases[] = {
        {"another magic",
         [](int32_t *, byte_buffer &h) {
             // The header is replaced whole, magic and version both.
             h = byte_buffer();
             h.raw("VBSP", 4);
             h.s32le(46);
         },
         "not a Quake III map"},
        {"another version",
         [](int32_t *, byte_buffer &h) {
             h = byte_buffer();
             h.raw("IBSP", 4);
             h.s32le(47);
         },
         "version 47"},
        {"vertices past the end", [](int32_t *l, byte_buffer &) { l[2 * BSP_LUMP_VERTICES + 1] = 1 << 30; },
         "lump 10 lies outside the file"},
        {"negative face offset", [](int32_t *l, byte_buffer &) { l[2 * BSP_LUMP_FACES] = -4; },
         "lump 13 lies outside the file"},
        {"textures past the end", [](int32_t *l, byte_buffer &) { l[2 * BSP_LUMP_TEXTURES] = 0x7fffff00; },
         "lump 1 lies outside the file"},
    };
    for (const bad &c : cases) {
        SCOPED_TRACE(c.what);
        // Dialogs are cleared per case so each case expects exactly one.
        headless_clear();
        std::string p = write_bytes("maps/bad.bsp", bsp_file(bsp_map(), c.patch));
        std::string printed = stdout_of([&] { EXPECT_EQ(keep(zv_import_quake3bsp(&p[0])), nullptr); });
        // rfind at position 0 checks that the printed text starts with the failure line.
        EXPECT_EQ(printed.rfind("Quake3 BSP import of '" + p + "' failed: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dialogs()[0].find("Quake3 BSP import: '" + p + "'"), std::string::npos) << dialogs()[0];
        EXPECT_NE(dialogs()[0].find(c.reason), std::string::npos) << dialogs()[0];
    }
    // Its face lump is still written, four faces naming textures that do not exist; the whole map
    // is refused.
    bsp_map none;
    none.textures.clear();
    headless_clear();
    std::string printed = stdout_of([&] { EXPECT_EQ(import(bsp_file(none)), nullptr); });
    EXPECT_EQ(printed, "Quake3 BSP import of '" + path("maps/in.bsp") +
                           "' failed: the map has no textures, so it has no faces to read\n");
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("no textures"), std::string::npos);
    headless_clear();
    // No file is written under this name, so the open fails and the dialog carries the system's
    // error text.
    std::string missing = path("maps/none.bsp");
    printed = stdout_of([&] { EXPECT_EQ(zv_import_quake3bsp(&missing[0]), nullptr); });
    EXPECT_EQ(dialogs(), std::vector<std::string>{"Quake3 BSP import: '" + missing +
                                                  "' was not loaded - can't open the file: No such file or directory."});
}

TEST_F(Bsp, TextureNamesAreAlwaysTerminated)
{
    bsp_map m;
    // An 80-letter name, of which bsp_file writes the first 64 with no terminator.
    m.textures = {std::string(80, 't')};
    std::string p = write_bytes("maps/long.bsp", bsp_file(m));
    CQuake3BSP map;
    ASSERT_EQ(map.LoadBSP(p.c_str()), 1) << map.error();
    // The loaded name keeps 63 letters, one fewer than the 64-byte field, so it ends with a
    // terminator.
    EXPECT_EQ(std::string(map.textures[0].name), std::string(63, 't'));
}

}  // namespace
