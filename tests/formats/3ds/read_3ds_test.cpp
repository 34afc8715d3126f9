// The 3DS reader on files made chunk by chunk: meshes, face groups and
// materials, the axis swap, vertex sharing, damaged files refused whole,
// and the real files.
#include <gtest/gtest.h>

#include <functional>

#include "core/material.h"
#include "formats/3ds/format_3ds.h"
#include "formats/binary_reader.h"
#include "formats/format_fixture.h"
#include "support/model_fixtures.h"

namespace {

// A chunk: its id, its own data and its children, the length from all three.
byte_buffer chunk3(uint16_t id, const byte_buffer &data, const std::vector<byte_buffer> &kids = {})
{
    // Lays a chunk out as the reader expects it: a 16-bit id and a 32-bit length, both
    // little-endian, then the chunk's own bytes, then each child in order. The length counts the
    // 6-byte header, the data and every child, so a chunk with 10 bytes of data and one 8-byte
    // child gets 6 + 10 + 8 = 24.
    byte_buffer out;
    size_t n = 6 + data.size();
    for (const byte_buffer &k : kids)
        n += k.size();
    out.u16le(id);
    out.u32le((uint32_t)n);
    out.append(data);
    for (const byte_buffer &k : kids)
        out.append(k);
    return out;
}

// Runs the filler on an empty buffer and hands the buffer back, so a chunk's own bytes can be
// written in place as a lambda at the call.
byte_buffer data(const std::function<void(byte_buffer &)> &fill)
{
    byte_buffer b;
    fill(b);
    return b;
}

// A point list: a 16-bit count, then x, y and z of each point as little-endian floats, 2 + 12
// bytes per point. The count is cast to 16 bits, so only lists of up to 65535 points are written
// as they are.
byte_buffer points(const std::vector<point3_t> &ps)
{
    return chunk3(CHUNK_POINTS, data([&](byte_buffer &b) {
                      b.u16le((uint16_t)ps.size());
                      for (const point3_t &p : ps) {
                          b.f32le(p.x);
                          b.f32le(p.y);
                          b.f32le(p.z);
                      }
                  }));
}

// A material group: the material's name as a C string, a 16-bit count, then each face number as
// given. The numbers are not checked against the face list, so a test can name a face that does
// not exist, as 7 does in IndicesOutsideTheListsSkipTheFace.
byte_buffer group(const std::string &material, const std::vector<uint16_t> &faces)
{
    return chunk3(CHUNK_FACE_MATERIAL, data([&](byte_buffer &b) {
                      b.cstring(material);
                      b.u16le((uint16_t)faces.size());
                      for (uint16_t f : faces)
                          b.u16le(f);
                  }));
}

// A face list: a 16-bit count, then for each face its three point indexes and a fourth word that
// is always 7. The groups go in as children after all the face data, so the reader finds them
// inside the face chunk.
byte_buffer faces(const std::vector<std::array<uint16_t, 3>> &fs, const std::vector<byte_buffer> &groups = {})
{
    return chunk3(CHUNK_FACES, data([&](byte_buffer &b) {
                      b.u16le((uint16_t)fs.size());
                      for (auto &f : fs) {
                          for (uint16_t i : f)
                              b.u16le(i);
                          b.u16le(7);
                      }
                  }),
                  groups);
}

// A named mesh: an object chunk whose data is the name as a C string, with one trimesh child that
// holds the given point, texture and face chunks in the given order.
byte_buffer named_object(const std::string &name, const std::vector<byte_buffer> &mesh_chunks)
{
    return chunk3(CHUNK_OBJECT, data([&](byte_buffer &b) { b.cstring(name); }),
                  {chunk3(CHUNK_TRIMESH, {}, mesh_chunks)});
}

// A whole file: a main chunk with no data of its own around one editor chunk, whose children are
// the materials and objects in the order given.
byte_buffer file3(const std::vector<byte_buffer> &editor)
{
    return chunk3(CHUNK_MAIN, data([](byte_buffer &b) {}), {chunk3(CHUNK_EDITOR, {}, editor)});
}

// A colour property: the chunk named by id has no data of its own and one child holding three
// bytes. The reader turns a byte into byte / 256, so 255 reads back as 0.99609375.
byte_buffer colour_bytes(uint16_t id, uint8_t r, uint8_t g, uint8_t b)
{
    return chunk3(id, {}, {chunk3(CHUNK_COLOUR_24, data([&](byte_buffer &d) {
                                      d.u8(r);
                                      d.u8(g);
                                      d.u8(b);
                                  }))});
}

// The same colour property with three little-endian floats in its child, which the reader keeps as
// written (0.3 stays 0.3).
byte_buffer colour_floats(uint16_t id, float r, float g, float b)
{
    return chunk3(id, {}, {chunk3(CHUNK_COLOUR_F, data([&](byte_buffer &d) {
                                      d.f32le(r);
                                      d.f32le(g);
                                      d.f32le(b);
                                  }))});
}

// A percentage property: one signed 16-bit value in its child. Transparency 50 reads as 0.5 and
// shininess 25 as 0.25 * 128 = 32.
byte_buffer percentage(uint16_t id, int16_t value)
{
    return chunk3(id, {}, {chunk3(CHUNK_PERCENT_I, data([&](byte_buffer &d) { d.s16le(value); }))});
}

// A material: its name chunk always comes first, then the other chunks in the order the caller
// gives them.
byte_buffer material(const std::string &name, const std::vector<byte_buffer> &more)
{
    std::vector<byte_buffer> kids = {chunk3(CHUNK_MAT_NAME, data([&](byte_buffer &b) { b.cstring(name); }))};
    kids.insert(kids.end(), more.begin(), more.end());
    return chunk3(CHUNK_MATERIAL, {}, kids);
}

// A texture map whose only child names the image file; the tests expect that file to be looked for
// beside the model.
byte_buffer texture_map(const std::string &file)
{
    return chunk3(CHUNK_MAT_TEXMAP, {}, {chunk3(CHUNK_MAP_NAME, data([&](byte_buffer &b) { b.cstring(file); }))});
}

// Two triangles over four points of the unit square at height 3.
const std::vector<point3_t> square = {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}};
// Faces 0 and 1 share the edge from point 0 to point 2.
const std::vector<std::array<uint16_t, 3>> square_faces = {{0, 1, 2}, {0, 2, 3}};

// Each test starts with the axes as stored and with shared vertices on; tests that need other
// settings change prefs themselves before importing.
class Read3ds : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        prefs.swap_3ds_yz = 0;
        prefs.optimize_3ds_import = 1;
    }

    // Writes the bytes to a file named in.3ds, imports that file and passes the result, null
    // included, through the fixture's keep before returning it.
    object_t *import(const byte_buffer &file)
    {
        std::string p = write_bytes("in.3ds", file);
        return keep(zv_import_3ds(&p[0]));
    }
};

TEST_F(Read3ds, EachFaceGroupBecomesAnObjectOfItsMaterial)
{
    // Taken before the import: the file's materials are appended, so "red" lands at before and
    // "unused" at before + 1.
    const int before = num_palette;
    object_t *root = import(file3({
        material("red", {colour_bytes(CHUNK_MAT_DIFFUSE, 255, 0, 0), colour_floats(CHUNK_MAT_AMBIENT, 0.1f, 0.2f, 0.3f),
                         percentage(CHUNK_MAT_TRANSPARENCY, 50)}),
        material("unused", {percentage(CHUNK_MAT_SHININESS, 25), colour_floats(CHUNK_MAT_SPECULAR, 1, 1, 1)}),
        named_object("tile", {points(square), faces({{0, 1, 2}, {0, 2, 3}, {1, 2, 3}},
                                                    {group("red", {0, 1}), group("nothing", {1})})}),
    }));
    ASSERT_NE(root, nullptr);
    EXPECT_TREE_VALID(root);
    // Every material of the file reaches the palette, used or not.
    ASSERT_EQ(num_palette, before + 2);
    material_t *red = palette[before], *unused = palette[before + 1];
    EXPECT_STREQ(red->name, "red");
    // Only ambient[2] is checked: 0.3 came in as a float and is kept as written.
    EXPECT_FLOAT_EQ(red->rgb[0], 0.99609375f);  // a byte of 255 is 255 / 256
    EXPECT_FLOAT_EQ(red->rgb[1], 0.0f);
    EXPECT_FLOAT_EQ(red->amb[2], 0.3f);
    EXPECT_FLOAT_EQ(red->spec[0], 0.0f);  // no specular chunk: black
    EXPECT_FLOAT_EQ(red->shi, 0.0f);      // no shininess chunk: 0
    EXPECT_FLOAT_EQ(red->trans, 0.5f);
    // Shininess 25 percent becomes 0.25 * 128 = 32.
    EXPECT_FLOAT_EQ(unused->shi, 0.25f * 128);

    // Two groups, two objects of the mesh's name; the face no group lists
    // is left out, the face both list comes twice.
    ASSERT_EQ(kid_names(root), (std::vector<std::string>{"tile", "tile"}));
    // The face list holds three faces and group "red" names 0 and 1, so the first kid has two
    // surfaces; "nothing" names face 1, so the second has one. Face 2 is in no group and appears
    // nowhere.
    object_t *first = object_get_kid_at(root, 0), *second = object_get_kid_at(root, 1);
    EXPECT_EQ(first->numsurf, 2);
    EXPECT_EQ(second->numsurf, 1);
    for (surface_t *s : list_items<surface_t>(first->surfaces))
        EXPECT_EQ(s->material, before);
    // "nothing" is a name with no material in the file; its surface gets material 1, the same
    // index a mesh without groups gets in the next test.
    EXPECT_EQ(static_cast<surface_t *>(second->surfaces->data)->material, 1);  // no such material
    // Surfaces come out in the reverse order of the group's face numbers.
    EXPECT_POINT_EQ(*surface_get_vertex(static_cast<surface_t *>(first->surfaces->data), 2), 0, 1, 3);
    // Imported surfaces come out with shading on.
    EXPECT_TRUE(surface_get_shading(static_cast<surface_t *>(first->surfaces->data)));
}

TEST_F(Read3ds, AMeshWithoutGroupsIsOneObjectOfTheDefaultMaterial)
{
    // The second object has no trimesh child, only a chunk with one float, and it must give no
    // kid.
    object_t *root = import(file3({named_object("plain", {points(square), faces(square_faces)}),
                                   chunk3(CHUNK_OBJECT, data([](byte_buffer &b) { b.cstring("lamp"); }),
                                          {chunk3(0x4600, data([](byte_buffer &b) { b.f32le(1); }))})}));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numkids, 1);  // the light adds nothing
    object_t *obj = object_get_kid_at(root, 0);
    EXPECT_EQ(obj->numsurf, 2);
    EXPECT_EQ(obj->numvert, 4);  // the shared edge shares its vertices
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        EXPECT_EQ(s->material, 1);
}

TEST_F(Read3ds, AxesAndTextureCoordinatesAsThePreferencesSay)
{
    // Three texture coordinates as u, v pairs: (0, 0), (0.5, 0.25) and (1, 1), one for each point
    // in order.
    byte_buffer uv = chunk3(CHUNK_TEXVERTS, data([](byte_buffer &b) {
                                b.u16le(3);
                                for (float f : {0.0f, 0.0f, 0.5f, 0.25f, 1.0f, 1.0f})
                                    b.f32le(f);
                            }));
    byte_buffer file = file3({named_object("m", {points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), uv, faces({{0, 1, 2}})})});
    // With the swap, a point (x, y, z) comes in as (x, z, -y): (1, 2, 3) becomes (1, 3, -2). The
    // coordinates are not swapped: point 1 keeps (0.5, 0.25).
    prefs.swap_3ds_yz = 1;
    object_t *root = import(file);
    ASSERT_NE(root, nullptr);
    surface_t *s = static_cast<surface_t *>(object_get_kid_at(root, 0)->surfaces->data);
    EXPECT_POINT_EQ(*surface_get_vertex(s, 0), 1, 3, -2);
    EXPECT_FLOAT_EQ(surface_get_svertex_at(s, 1)->u, 0.5f);
    EXPECT_FLOAT_EQ(surface_get_svertex_at(s, 1)->v, 0.25f);
    // The same bytes read again without the swap give the point as stored.
    prefs.swap_3ds_yz = 0;
    root = import(file);
    EXPECT_POINT_EQ(*surface_get_vertex(static_cast<surface_t *>(object_get_kid_at(root, 0)->surfaces->data), 0), 1, 2,
                    3);
}

TEST_F(Read3ds, VertexSharingFollowsTheOptimizeSetting)
{
    // Face 1 has two corners at one position: they stay distinct vertices.
    std::vector<point3_t> ps = square;
    // Point 4 sits where point 0 does, so face {0, 4, 3} has two corners at one position under
    // different indexes, and face {0, 2, 0} names index 0 twice.
    ps.push_back({0, 0, 3});
    byte_buffer file = file3({named_object("m", {points(ps), faces({{0, 1, 2}, {0, 4, 3}, {0, 2, 0}})})});
    object_t *root = nullptr;
    std::string printed = stdout_of([&] { root = import(file); });
    ASSERT_NE(root, nullptr);
    object_t *obj = object_get_kid_at(root, 0);
    // The face that repeats an index is reported on stdout but still imported, with three distinct
    // corner vertices.
    EXPECT_NE(printed.find("bad 3ds triangle indices (non-unique) 0 2 0"), std::string::npos) << printed;
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        auto v = corner_vertices(s);
        EXPECT_TRUE(v[0] != v[1] && v[1] != v[2] && v[0] != v[2]);
    }
    // 0, 1, 2, 3 shared; the repeated corners of faces 1 and 2 get one each.
    EXPECT_EQ(obj->numvert, 6);
    EXPECT_TREE_VALID(root);

    // With sharing off each face gets three vertices of its own: 3 faces * 3 = 9.
    prefs.optimize_3ds_import = 0;
    printed = stdout_of([&] { root = import(file); });
    EXPECT_NE(printed.find("bad 3ds triangle indices (non-unique) 0 2 0"), std::string::npos) << printed;
    EXPECT_EQ(object_get_kid_at(root, 0)->numvert, 9);
}

TEST_F(Read3ds, IndicesOutsideTheListsSkipTheFace)
{
    object_t *root = nullptr;
    std::string printed = stdout_of([&] {
        // Face 1 names point 9 of a 4-point list, and the group names face 7 of a 2-face list.
        // Both are counted and left out, which is the "2 faces", and only face 0 becomes a
        // surface.
        root = import(file3({named_object("m", {points(square), faces({{0, 1, 2}, {0, 9, 3}}, {group("x", {0, 1, 7})})})}));
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(object_get_kid_at(root, 0)->numsurf, 1);
    EXPECT_NE(printed.find("2 faces name points or faces the mesh does not have"), std::string::npos) << printed;
    // The user hears of it once the import is over.
    EXPECT_EQ(import_notes_take(), "3DS mesh 'm': 2 faces name points or faces the mesh does not have - left out");
}

TEST_F(Read3ds, DamagedFilesAreRefusedWholeAndSayWhy)
{
    // The good file has a material first, so the cut-short case also shows that a refused file
    // adds nothing to the palette even after a material was read.
    byte_buffer good = file3({material("kept out", {}), named_object("m", {points(square), faces(square_faces)})});
    std::string whole(reinterpret_cast<const char *>(good.data()), good.size());
    // Claims 400 points but holds only 4 bytes of coordinates.
    byte_buffer short_point_list = file3({named_object("m", {chunk3(CHUNK_POINTS, data([](byte_buffer &b) {
                                                                        b.u16le(400);
                                                                        b.f32le(1);
                                                                    }))})});
    // Inside the object's data sits a trimesh header that claims 1000 bytes, far more than the
    // object chunk holds.
    byte_buffer child_past_parent = file3({chunk3(CHUNK_OBJECT, data([](byte_buffer &b) {
                                                      b.cstring("m");
                                                      b.u16le(CHUNK_TRIMESH);
                                                      b.u32le(1000);
                                                  }))});
    // A trimesh header that claims 2 bytes, less than its own 6-byte header.
    byte_buffer tiny_length = file3({chunk3(CHUNK_OBJECT, data([](byte_buffer &b) {
                                                b.cstring("m");
                                                b.u16le(CHUNK_TRIMESH);
                                                b.u32le(2);
                                            }))});
    struct bad {
        const char *what;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"another format", std::string("PK\x06\0\0\0", 6), "not a 3D Studio file"},
        {"empty", "", "not a 3D Studio file"},
        {"cut short", whole.substr(0, whole.size() - 10), "cut short"},
        {"point list longer than its chunk",
         std::string(reinterpret_cast<const char *>(short_point_list.data()), short_point_list.size()),
         "point list is longer than its chunk"},
        {"child past its parent",
         std::string(reinterpret_cast<const char *>(child_past_parent.data()), child_past_parent.size()),
         "reaches past the chunk that holds it"},
        {"length below the header",
         std::string(reinterpret_cast<const char *>(tiny_length.data()), tiny_length.size()),
         "reaches past the chunk that holds it"},
    };
    for (const bad &c : cases) {
        SCOPED_TRACE(c.what);
        const int palette_before = num_palette;
        std::string p = write_text("bad.3ds", c.bytes);
        // Cleared before each case, so the check below for exactly one dialog counts only this
        // case's dialog.
        headless_clear();
        object_t *root = nullptr;
        std::string printed = stdout_of([&] { root = zv_import_3ds(&p[0]); });
        EXPECT_EQ(root, nullptr);
        keep(root);
        // Each refusal is told three times with the same reason: on stdout, in one dialog, and as
        // the last status line.
        EXPECT_NE(printed.find("3DS import of '" + p + "' failed: "), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        EXPECT_EQ(num_palette, palette_before);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dialogs()[0].find("3DS import: '" + p + "'"), std::string::npos) << dialogs()[0];
        EXPECT_NE(dialogs()[0].find(c.reason), std::string::npos) << dialogs()[0];
        // The status line ends on the failure, not on "Loading 3DS file...".
        const std::string status = texts_of("display_message").back();
        EXPECT_EQ(status.rfind("Loading 3DS file FAILED - ", 0), 0u) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
    }
}

TEST_F(Read3ds, MissingFileSaysSo)
{
    std::string p = path("none.3ds");
    // A file that cannot be opened gives exactly these two stdout lines, the second carrying the
    // system's error text.
    std::string printed = stdout_of([&] { EXPECT_EQ(zv_import_3ds(&p[0]), nullptr); });
    EXPECT_EQ(printed, "Failed to open " + p + "\n3DS import of '" + p +
                           "' failed: can't open the file: No such file or directory\n");
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("can't open the file"), std::string::npos);
    EXPECT_EQ(texts_of("display_message").back(),
              "Loading 3DS file FAILED - can't open the file: No such file or directory (" + p + ")");
}

TEST_F(Read3ds, LongNamesAreCut)
{
    // 70 characters, so the name must be cut to NAME_3DS_MAX.
    std::string longname(70, 'n');
    object_t *root = import(file3({named_object(longname, {points(square), faces(square_faces)})}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(object_get_kid_at(root, 0)->name), std::string(NAME_3DS_MAX, 'n'));
}

// A texture file that is not beside the model is told once, however many
// objects use it.
TEST_F(Read3ds, TextureFilesNotBesideTheModelAreToldOnce)
{
    // "a" and "b" point at images that are not beside the model; "gone.bmp" is used by groups in
    // both meshes and must still be told only once. Mesh m gives two kids, one per group, and mesh
    // n gives one, so there are three.
    byte_buffer file =
        file3({material("a", {texture_map("lost.bmp")}), material("b", {texture_map("gone.bmp")}),
               named_object("m", {points(square), faces(square_faces, {group("a", {0}), group("b", {1})})}),
               named_object("n", {points(square), faces(square_faces, {group("b", {0, 1})})})});
    object_t *root = nullptr;
    std::string printed = stdout_of([&] { root = import(file); });
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->numkids, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(zv_object_has_texture(object_get_kid_at(root, i)));
    EXPECT_EQ(import_notes_take(),
              "3DS: the texture file 'lost.bmp' was not found beside the model - its objects have no texture\n"
              "3DS: the texture file 'gone.bmp' was not found beside the model - its objects have no texture");
}

// The real files hold as many triangles as their own chunks list.
// `n` materials "m0" .. of `distinct` colours in turn (a colour no other
// test makes), and one mesh with a face group for each material.
byte_buffer many_materials(int n, int distinct)
{
    std::vector<byte_buffer> editor, groups;
    for (int i = 0; i < n; i++) {
        // With distinct = 7 the reds run 13, 23, ... 73 and then repeat, so m3 and m10 (3 % 7 ==
        // 10 % 7) are equal materials under different names.
        uint8_t red = (uint8_t)(13 + 10 * (i % distinct));
        editor.push_back(material("m" + std::to_string(i), {colour_bytes(CHUNK_MAT_DIFFUSE, red, 141, 59)}));
        // Every group names face 0 only, so each group becomes a kid with one surface.
        groups.push_back(group("m" + std::to_string(i), {0}));
    }
    editor.push_back(named_object("tile", {points(square), faces(square_faces, groups)}));
    return file3(editor);
}

// Each material of a file is a palette entry of its own, even when an equal
// one exists (in the palette or earlier in the file): a second import of the
// same file appends them all again.
TEST_F(Read3ds, EveryMaterialIsAppendedEvenWhenAnEqualOneExists)
{
    const byte_buffer file = many_materials(3000, 7);
    const int before = num_palette;
    for (int pass = 0; pass < 2; pass++) {
        // Each pass appends all 3000 again, so on the second pass the file's materials start 3000
        // entries further on.
        const int first = before + 3000 * pass;
        object_t *root = import(file);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(num_palette, first + 3000);
        ASSERT_EQ(root->numkids, 3000);
        int i = 0;
        for (listitem *k = root->kids; k; k = k->next, i++) {
            surface_t *s = static_cast<surface_t *>(static_cast<object_t *>(k->data)->surfaces->data);
            // Kids come in the order of the groups, and group i uses the i-th material appended by
            // this pass.
            ASSERT_EQ(s->material, first + i) << "group " << i;
        }
        EXPECT_STREQ(palette[first + 3]->name, "m3");
        EXPECT_STREQ(palette[first + 10]->name, "m10");
        // The test's message takes a result of 1 from material_compare to mean equal.
        EXPECT_EQ(material_compare(palette[first + 3], palette[first + 10]), 1) << "equal, and still two entries";
    }
}

// Every material of a file is appended and stays: the import pays for them
// all before the first, so a file of more than its budget allows adds none.
TEST_F(Read3ds, AFileOfMoreMaterialsThanTheBudgetAllowsAddsNone)
{
    const byte_buffer file = many_materials(250, 250);
    const std::string text(reinterpret_cast<const char *>(file.data()), file.size());
    // The cost of one material, times 40, is a budget too small for 250 materials, so the import
    // must fail before it appends any of them.
    import_counts one;
    one.materials = 1;
    const int before = num_palette;
    expect_budget_cases(zv_import_3ds, "in.3ds", {{"250 materials", text, 40 * import_counts_bytes(one), false}});
    EXPECT_NE(dialogs()[0].find("250 materials"), std::string::npos) << dialogs()[0];
    EXPECT_EQ(num_palette, before);
    // No palette button was asked for either, so nothing of the refused file reached the
    // interface.
    EXPECT_TRUE(headless_calls_named("add_palette_button").empty());
    // With 64 MB all 250 fit, and each one is appended.
    expect_budget_cases(zv_import_3ds, "in.3ds", {{"250 materials, more room", text, 64 << 20, true}});
    EXPECT_EQ(num_palette, before + 250);
}

TEST_F(Read3ds, FilesLoadWithinTheImportBudgetAndAreRefusedPastIt)
{
    auto bytes = [](const byte_buffer &b) { return std::string(reinterpret_cast<const char *>(b.data()), b.size()); };
    // One face listed 30000 times: 60 kB of file, 30000 triangles.
    byte_buffer repeated = file3({named_object("tile", {points(square), faces(square_faces, {group("", std::vector<uint16_t>(30000, 0))})})});
    expect_budget_cases(zv_import_3ds, "in.3ds",
                        {
                            {"a square", bytes(file3({named_object("tile", {points(square), faces(square_faces)})})),
                             64 << 10, true},
                            {"a face listed 30000 times", bytes(repeated), 64 << 10, false},
                            {"a face listed 30000 times, more room", bytes(repeated), 64 << 20, true},
                        });
}

TEST_F(Read3ds, RealFilesGiveTheTrianglesTheirChunksList)
{
    // Files in the test data folder, with the number of meshes and triangles their own chunks list
    // and the name of the texture each one refers to.
    struct real {
        const char *file;
        int meshes, triangles;
        const char *map;
    } files[] = {
        {"3ds/test1.3ds", 9, 108, "IMAGE1.JPG"},
        {"3ds/cube_with_diffuse_texture.3DS", 1, 12, "TEST.PNG"},
    };
    // Both real files are read with the axis swap on.
    prefs.swap_3ds_yz = 1;
    for (const real &r : files) {
        SCOPED_TRACE(r.file);
        std::string p = fixture(r.file);
        object_t *root = nullptr;
        std::string printed = stdout_of([&] { root = keep(zv_import_3ds(&p[0])); });
        ASSERT_NE(root, nullptr);
        EXPECT_TREE_VALID(root);
        EXPECT_EQ(root->numkids, r.meshes);
        EXPECT_EQ(count_surfaces(root), r.triangles);
        // The texture map is looked for beside the file.
        EXPECT_NE(printed.find(r.map), std::string::npos) << printed;
    }
}

}  // namespace
