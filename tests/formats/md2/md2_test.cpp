// MD2 models: frame 0 read into shared vertices with skin-relative texture
// coordinates, every header count and offset checked, the writer's one-frame
// file, round trips within the byte precision, and the real model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <unistd.h>

#include "core/hierarchy.h"
#include "core/normals.h"
#include "core/world.h"
#include "formats/binary_reader.h"
#include "formats/format_fixture.h"
#include "formats/md2/md2.h"
#include "support/model_fixtures.h"

namespace {

// Default parts: four vertices, two triangles sharing the edge from vertex 0 to vertex 2, three
// texture pairs on a 256 by 256 skin, and one frame whose bytes are scaled by `scale` and then
// moved by `translate`; tests copy it and change single fields.
struct md2_source {
    int skin_w = 256, skin_h = 256;
    std::vector<std::array<int16_t, 2>> st = {{0, 0}, {128, 64}, {256, 256}};
    // Each row is three vertex indices and then three texture-pair indices, so the second triangle
    // takes vertices 0, 2, 3 with pairs 0, 2, 1.
    std::vector<std::array<uint16_t, 6>> tris = {{0, 1, 2, 0, 1, 2}, {0, 2, 3, 0, 2, 1}};
    std::vector<std::array<uint8_t, 3>> verts = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 5}};
    float scale[3] = {0.5f, 0.5f, 1.0f}, translate[3] = {1, 2, 3};
};

// A file with the header the parts call for; `patch` may change the header's
// numbers afterwards (index 0 magic ... 16 end offset).
byte_buffer md2_file(const md2_source &m, const std::function<void(int32_t *)> &patch = nullptr)
{
    // Seventeen 32-bit words, 68 bytes. With the defaults the offsets work out to texture pairs at
    // 68, triangles at 80, the frame at 104, the last word at 160 and the end at 164.
    int32_t h[17] = {};
    const int nv = (int)m.verts.size();
    h[0] = 0x32504449;
    h[1] = 8;
    h[2] = m.skin_w;
    h[3] = m.skin_h;
    // The frame size is the 40 bytes of scale, translate and name plus four bytes per vertex
    // (three coordinate bytes and a normal byte), which is 56 for four vertices.
    h[4] = 40 + 4 * nv;
    h[5] = 0;
    h[6] = nv;
    h[7] = (int)m.st.size();
    h[8] = (int)m.tris.size();
    h[9] = 1;
    h[10] = 1;
    // With no skins the skin block is empty, so the skin offset and the texture-pair offset are
    // both 68, the end of the header.
    h[11] = 68;
    h[12] = 68;
    // Each offset follows from the one before it: four bytes per texture pair (two int16), twelve
    // per triangle (six uint16), one frame, and then the single 4-byte word written last.
    h[13] = h[12] + 4 * h[7];
    h[14] = h[13] + 12 * h[8];
    h[15] = h[14] + h[4];
    h[16] = h[15] + 4;
    // The patch runs after the offsets are derived, so a changed count or offset does not move any
    // data. The bytes below always follow the unpatched layout.
    if (patch)
        patch(h);
    byte_buffer b;
    for (int32_t v : h)
        b.s32le(v);
    for (auto &p : m.st) {
        b.s16le(p[0]);
        b.s16le(p[1]);
    }
    for (auto &t : m.tris)
        for (uint16_t v : t)
            b.u16le(v);
    for (float f : m.scale)
        b.f32le(f);
    for (float f : m.translate)
        b.f32le(f);
    b.fixed_string("frame0", 16);
    for (auto &v : m.verts) {
        // Three coordinate bytes come first, then a zero normal index.
        b.raw(v.data(), 3);
        b.u8(0);
    }
    // This is the 4-byte word at h[15], so the file ends exactly at h[16].
    b.s32le(0);
    return b;
}

// What the writer prints for a model without a texture.
const std::string written_without_textures =
    "Warning: no textures in model, assuming 256x256 texture dimensions\nMD2 export completed\n";

class Md2 : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        // Y and z are kept as read unless a test turns the swap on.
        prefs.md2_swap_yz = 0;
    }

    object_t *import(const byte_buffer &file)
    {
        std::string p = write_bytes("in.md2", file);
        return keep(zv_import_md2(&p[0]));
    }

    // The header numbers of a written file.
    static std::vector<int32_t> header_of(const std::string &bytes)
    {
        std::vector<int32_t> h(17);
        // The 68 header bytes are copied straight into host ints, which reads them correctly as
        // little-endian words only on a little-endian host.
        memcpy(h.data(), bytes.data(), 68);
        return h;
    }
};

TEST_F(Md2, FrameZeroBecomesSharedVerticesWithSkinCoordinates)
{
    object_t *obj = import(md2_file(md2_source()));
    ASSERT_NE(obj, nullptr);
    EXPECT_TREE_VALID(obj);
    EXPECT_EQ(obj->numsurf, 2);
    EXPECT_EQ(obj->numvert, 4);  // the shared edge shares two vertices
    // The last triangle read is the first surface; corners in file order.
    surface_t *first = static_cast<surface_t *>(obj->surfaces->next->data);
    EXPECT_POINT_EQ(*surface_get_vertex(first, 1), 6, 2, 3);  // 10 * 0.5 + 1, 0 + 2, 0 + 3
    // Texture pair 1 is (128, 64). So u is 128 / 256 = 0.5 and v is 1 - 64 / 256 = 0.75, which
    // means t counts down from the top of the skin.
    EXPECT_FLOAT_EQ(surface_get_svertex_at(first, 1)->u, 0.5f);
    EXPECT_FLOAT_EQ(surface_get_svertex_at(first, 1)->v, 0.75f);
    EXPECT_TRUE(surface_get_shading(first));

    md2_source wide;
    wide.skin_w = 512;
    surface_t *s = static_cast<surface_t *>(import(md2_file(wide))->surfaces->next->data);
    // A 512-wide skin halves u: 128 / 512 = 0.25.
    EXPECT_FLOAT_EQ(surface_get_svertex_at(s, 1)->u, 0.25f);

    // No skin size: 256 stands in.
    md2_source none;
    none.skin_w = none.skin_h = 0;
    s = static_cast<surface_t *>(import(md2_file(none))->surfaces->next->data);
    // A skin size of 0 falls back to 256, which gives the same 0.5 as the default.
    EXPECT_FLOAT_EQ(surface_get_svertex_at(s, 1)->u, 0.5f);
}

TEST_F(Md2, TheSwapSettingExchangesYAndZ)
{
    md2_source m;
    m.scale[0] = m.scale[1] = m.scale[2] = 1;
    m.translate[0] = 1;
    m.translate[1] = 2;
    m.translate[2] = 3;
    prefs.md2_swap_yz = 1;
    object_t *obj = import(md2_file(m));
    ASSERT_NE(obj, nullptr);
    surface_t *first = static_cast<surface_t *>(obj->surfaces->next->data);
    // With scale 1, corner 0 is vertex 0 at the origin, moved to (1, 2, 3). The swap then gives
    // (1, 3, 2).
    EXPECT_POINT_EQ(*surface_get_vertex(first, 0), 1, 3, 2);
}

TEST_F(Md2, BadHeadersAreRefusedWithAMessage)
{
    // Each case patches one header word and names the part of the reason that both the printed
    // line and the dialog must contain.
    struct bad {
        const char *what;
        std::function<void(int32_t *)> patch;
        const char *reason;
    } cases[] = {
        {"wrong magic", [](int32_t *h) { h[0] = 0x32504449 + 1; }, "not an MD2 model"},
        {"no vertices", [](int32_t *h) { h[6] = 0; }, "no vertices or no triangles"},
        {"no triangles", [](int32_t *h) { h[8] = 0; }, "no vertices or no triangles"},
        {"no frames", [](int32_t *h) { h[10] = 0; }, "no frames"},
        {"frame size too small", [](int32_t *h) { h[4] = 40; }, "frame size"},
        {"triangles past the end", [](int32_t *h) { h[13] = 100000; }, "outside the file"},
        {"negative offset", [](int32_t *h) { h[12] = -8; }, "outside the file"},
        {"count that would overflow", [](int32_t *h) { h[7] = 0x7fffffff; }, "outside the file"},
        {"many frames", [](int32_t *h) { h[10] = 1000000; }, "outside the file"},
        {"many skins", [](int32_t *h) { h[5] = 100; }, "outside the file"},
        {"end past the file", [](int32_t *h) { h[16] = 1 << 30; }, "outside the file"},
    };
    // headless_clear resets the recorded dialogs, so each case must produce exactly one dialog of
    // its own, plus a printed line starting with the failure prefix.
    for (const bad &c : cases) {
        SCOPED_TRACE(c.what);
        headless_clear();
        // Against the default 164-byte file: a frame size of 40 leaves no room for four vertices;
        // triangles at 100000 or an end at 2^30 lie past the end; 0x7fffffff pairs times four
        // bytes overflows 32 bits; and a million 56-byte frames, or 100 skins at offset 68, cannot
        // fit.
        std::string p = write_bytes("bad.md2", md2_file(md2_source(), c.patch));
        std::string printed = stdout_of([&] { EXPECT_EQ(keep(zv_import_md2(&p[0])), nullptr); });
        EXPECT_EQ(printed.rfind("MD2 import of '" + p + "' failed: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dialogs()[0].find("MD2 import: '" + p + "' was not loaded"), std::string::npos) << dialogs()[0];
        EXPECT_NE(dialogs()[0].find(c.reason), std::string::npos) << dialogs()[0];
    }
    // Neither file can hold a header: one is empty and the other has four of the 68 bytes needed.
    // Each gets its own exact message and one dialog.
    for (const char *bytes : {"", "IDP2"}) {
        headless_clear();
        std::string p = write_text("short.md2", bytes);
        std::string printed = stdout_of([&] { EXPECT_EQ(zv_import_md2(&p[0]), nullptr); });
        EXPECT_EQ(printed, "MD2 import of '" + p + "' failed: " +
                               (*bytes ? "the file is too short for an MD2 header\n" : "the file is empty\n"));
        EXPECT_EQ(dialogs().size(), 1u);
    }
}

TEST_F(Md2, TrianglesNamingMissingVerticesAreSkipped)
{
    md2_source m;
    // Vertex 60000 is not among the four, so this triangle is dropped and counted.
    m.tris.push_back({0, 1, 60000, 0, 1, 2});
    m.tris.push_back({0, 1, 3, 0, 1, 9});  // a missing pair: (0, 0)
    object_t *obj = nullptr;
    std::string printed = stdout_of([&] { obj = import(md2_file(m)); });
    // Only the triangle with the missing vertex is reported. The one with the missing texture
    // index 9 is kept, with pair (0, 0).
    EXPECT_EQ(printed, "md2: 1 triangles name vertices the model does not have - skipped\n");
    EXPECT_EQ(import_notes_take(), "MD2: 1 triangles name vertices the model does not have - left out");
    ASSERT_NE(obj, nullptr);
    // The two default triangles plus the kept one make 3 surfaces.
    EXPECT_EQ(obj->numsurf, 3);
    // The head of the surface list is the last triangle kept. Its third corner uses pair (0, 0),
    // so v is 1 - 0 / 256 = 1.
    EXPECT_FLOAT_EQ(surface_get_svertex_at(static_cast<surface_t *>(obj->surfaces->data), 2)->v, 1.0f);
}

TEST_F(Md2, OneTriangleWritesOneFrameOfThreeVertices)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    point3_t ps[3] = {{0, 0, 2}, {4, 0, 2}, {0, 8, 2}};  // flat: every z equal
    vertex_t *v[3];
    for (int i = 0; i < 3; i++)
        v[i] = object_add_new_vertex(obj, &ps[i]);
    zv_object_add_triangle_uv(obj, v[0], v[1], v[2], 0, 0, 1, 0, 0.5f, 0.5f);
    std::string p = path("one.md2");
    // With no texture the writer warns and assumes a 256 by 256 skin, yet the header below still
    // records a width and height of 0.
    EXPECT_EQ(stdout_of([&] { ASSERT_EQ(write_md2(&p[0], world), 1); }), written_without_textures);
    std::string bytes = read_file(p);
    std::vector<int32_t> h = header_of(bytes);
    EXPECT_EQ(h[0], 0x32504449);
    EXPECT_EQ(h[1], 8);
    EXPECT_EQ(h[2], 0);  // no texture: no skin
    EXPECT_EQ(h[3], 0);
    // 40 + 4 * 3 vertices = 52.
    EXPECT_EQ(h[4], 52);
    EXPECT_EQ(h[5], 0);
    EXPECT_EQ(h[6], 3);
    EXPECT_EQ(h[8], 1);
    EXPECT_EQ(h[10], 1);
    EXPECT_EQ(h[16], h[15] + 4);
    EXPECT_EQ((size_t)h[16], bytes.size());
    // Texture pairs over 255 and modulo 256: u 1 gives 255, v 0.5 gives 127.
    EXPECT_EQ(h[7], 3);
    int16_t pair[2];
    // Pair 1 belongs to corner (1, 0): s is 1 * 255 and t is (1 - 0) * 255, both 255, because v is
    // flipped as it is on import.
    memcpy(pair, bytes.data() + h[12] + 4, 4);
    EXPECT_EQ(pair[0], 255);
    EXPECT_EQ(pair[1], 255);
    memcpy(pair, bytes.data() + h[12] + 8, 4);
    // Corner (0.5, 0.5) gives 127.5 in both places, which is cut to 127.
    EXPECT_EQ(pair[0], 127);
    EXPECT_EQ(pair[1], 127);
    // The frame: scale 1 in the flat axis, the name frame0.
    float scale[3];
    memcpy(scale, bytes.data() + h[14], 12);
    // The x extent of 4 is spread over 255 byte steps. Z has no extent and keeps scale 1.
    EXPECT_FLOAT_EQ(scale[0], 4.0f / 255);
    EXPECT_FLOAT_EQ(scale[2], 1.0f);
    // The name starts after the 12 bytes of scale and the 12 bytes of translate.
    EXPECT_STREQ(bytes.data() + h[14] + 24, "frame0");
}

TEST_F(Md2, ModelsReadBackWithinTheBytePrecision)
{
    // World is rebuilt on each pass, so the second write sees only the fresh models and not what
    // the first pass imported.
    for (int swap : {0, 1}) {
        SCOPED_TRACE(swap);
        object_delete(world);
        world = new_world();
        prefs.md2_swap_yz = swap;
        object_t *cube = make_unit_cube(world);
        object_calc_normals_force(cube);
        object_t *group = make_group_of_two(world);
        (void)group;
        std::string p = path("round.md2");
        EXPECT_EQ(stdout_of([&] { ASSERT_EQ(write_md2(&p[0], world), 1); }), written_without_textures);
        object_t *back = keep(zv_import_md2(&p[0]));
        ASSERT_NE(back, nullptr);
        // Corners at one position come back as one vertex.
        EXPECT_EQ(back->numsurf, count_surfaces(world) * 2);
        // Positions come back from bytes, so each coordinate can shift by up to a step of its
        // extent over 255. The tolerance allows two such steps.
        EXPECT_TRUE(same_triangles(triangles_of(back), triangles_of(world), 2.0f / 255));
    }
}

TEST_F(Md2, TooManyVerticesForSixteenBitIndicesIsRefused)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    listitem *tail = nullptr;
    // 22000 triangles of three new vertices each make 66000 vertices, more than a 16-bit index can
    // reach.
    for (int i = 0; i < 22000; i++) {
        vertex_t *v[3];
        for (int k = 0; k < 3; k++) {
            point3_t p = {(float)i, (float)k, 0};
            // The same tail pointer is passed on every call, so each vertex is appended after the
            // previous one.
            v[k] = object_add_new_vertex_tail(obj, &p, &tail);
        }
        zv_object_add_triangle(obj, v[0], v[1], v[2]);
    }
    std::string p = path("big.md2");
    std::string printed = stdout_of([&] { EXPECT_EQ(write_md2(&p[0], world), 0); });
    EXPECT_NE(printed.find("Error: the model has more than 65535 vertices or texture coordinates, more than an MD2 "
                           "file can index; file not saved.\n"),
              std::string::npos)
        << printed;
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("was not written"), std::string::npos);
    // A refused write leaves no file at the path.
    EXPECT_NE(access(p.c_str(), F_OK), 0);
}

// Nothing to write, from an empty world or one of loose vertices, is
// refused, and the user is told why rather than only that it failed.
TEST_F(Md2, AModelWithoutTrianglesWritesNothingAndSaysWhy)
{
    // An empty world and a world holding only two loose vertices both lack triangles. Each must
    // get a printed error, one dialog naming the path, and no file.
    for (bool with_vertices : {false, true}) {
        SCOPED_TRACE(with_vertices ? "loose vertices" : "empty world");
        headless_clear();
        if (with_vertices) {
            object_t *obj = new_object(OBJECT_POLY);
            object_add_child(world, obj);
            point3_t ps[2] = {{0, 0, 0}, {1, 2, 3}};
            for (const point3_t &q : ps)
                object_add_new_vertex(obj, &q);
        }
        std::string p = path("empty.md2");
        std::string printed = stdout_of([&] { EXPECT_EQ(write_md2(&p[0], world), 0); });
        EXPECT_NE(printed.find("Error: no surfaces to export, file not saved."), std::string::npos);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0], "MD2 export: the model has no triangles to export; '" + p + "' was not written.");
        EXPECT_NE(access(p.c_str(), F_OK), 0);
    }
}

// The real model holds the triangles its header counts, and the normal each
// vertex names in the table points the way the model's own surfaces face
// (the file's triangles wind the other way round).
TEST_F(Md2, TheRealModelMatchesItsHeaderAndTheNormalTable)
{
    std::string p = fixture("md2/faerie.md2");
    md2Model model;
    ASSERT_EQ(model.Load(p.c_str()), 0) << model.error();
    EXPECT_EQ(model.header.numTriangles, 654);
    EXPECT_EQ(model.header.numVertices, 366);
    EXPECT_EQ(model.frames.size(), 198u);
    object_t *obj = keep(zv_import_md2(&p[0]));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->numsurf, 654);

    // For each vertex this sums the face normals of its triangles. Each normal is the cross
    // product (b - a) x (c - a), subtracted rather than added because the file winds the other
    // way.
    std::vector<point3_t> sum(366, point3_t{0, 0, 0});
    for (const md2Triangle &t : model.triangles) {
        const float *a = &model.positions[3 * t.vertex[0]], *b = &model.positions[3 * t.vertex[1]],
                    *c = &model.positions[3 * t.vertex[2]];
        point3_t u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        point3_t n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        for (uint16_t i : t.vertex) {
            sum[i].x -= n.x;
            sum[i].y -= n.y;
            sum[i].z -= n.z;
        }
    }
    int close = 0;
    for (int i = 0; i < 366; i++) {
        // Each frame vertex is four bytes, and the fourth is the index into the normal table.
        const float *t = md2_VertexNormals[model.frames[0].vertices[4 * (size_t)i + 3]];
        point3_t n = sum[(size_t)i];
        float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A vertex counts as close when the cosine between its summed normal and its table normal
        // exceeds 0.7. A vertex whose sum is zero never counts.
        if (len > 0 && (n.x * t[0] + n.y * t[1] + n.z * t[2]) / len > 0.7f)
            close++;
    }
    // At least 329 of the 366 vertices (366 * 9 / 10) must agree.
    EXPECT_GT(close, 366 * 9 / 10);
    // A normal straight along +z maps to table entry 5.
    EXPECT_EQ(md2_closest_normal(point3_t{0, 0, 1}), 5);
}

}  // namespace
