// The native writer: the round trip through the reader, the layout of what
// it writes, and escaping.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/comma_locale.h"
#include "core/hierarchy.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/memory.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"
#include "native_test_support.h"

namespace {

int add_material(const char *name, float r, float g, float b, float shi, float trans)
{
    material_t *m = new_material();
    m->rgb[0] = r;
    m->rgb[1] = g;
    m->rgb[2] = b;
    m->amb[0] = m->amb[1] = m->amb[2] = 0.125f;
    m->shi = shi;
    m->trans = trans;
    zv_material_set_name(m, name);
    return zv_palette_append_material(m);
}

// A frame with exact float arithmetic: quarter turns and binary fractions.
const float quarter_turn_z[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
const float quarter_turn_x[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};

void add_point_local(object_t *obj, const float *rot, point3_t loc, point3_t p)
{
    matrix_rotate_point(rot, &p);
    p.x += loc.x;
    p.y += loc.y;
    p.z += loc.z;
    object_add_new_vertex(obj, &p);
}

// Gives obj its frame in world terms from a frame local to its parent.
void place(object_t *obj, const float *local_rot, point3_t local_loc)
{
    object_t *parent = obj->parent;
    matrix_multiply(parent->rot, local_rot, obj->rot);
    matrix_rotate_point(parent->rot, &local_loc);
    obj->loc = {local_loc.x + parent->loc.x, local_loc.y + parent->loc.y, local_loc.z + parent->loc.z};
}

surface_t *add_surface(object_t *obj, std::initializer_list<int> corners, int material, int flags)
{
    surface_t *s = new_surface();
    float u = 0;
    for (int i : corners) {
        surface_add_vertex(s, object_get_vertex_at(obj, i), u, 1 - u);
        u += 0.25f;
    }
    surface_set_col(s, material);
    zv_surface_set_flags(s, flags);
    object_add_surface(obj, s);
    return s;
}

// Splits a file at its surface records and reverses them within each
// object: what a second save of a loaded file must give.
std::string reverse_surface_records(const std::string &text)
{
    std::vector<std::string> lines = lines_of(text);
    std::string out;
    for (size_t i = 0; i < lines.size();) {
        const std::string &line = lines[i++];
        out += line + "\n";
        if (line.compare(0, 8, "numsurf ") != 0)
            continue;
        int n = std::stoi(line.substr(8));
        std::vector<std::string> records;
        for (int k = 0; k < n; k++) {
            std::string rec = lines[i] + "\n" + lines[i + 1] + "\n" + lines[i + 2] + "\n";
            int refs = std::stoi(lines[i + 2].substr(5));
            i += 3;
            for (int c = 0; c < refs; c++)
                rec += lines[i++] + "\n";
            records.push_back(rec);
        }
        for (auto r = records.rbegin(); r != records.rend(); ++r)
            out += *r;
    }
    return out;
}

}  // namespace

class NativeWriteTest : public NativeTest {
protected:
    // A world with names that need escaping, materials, data, texture
    // settings, a subdivision level, and a group turned and moved holding
    // a turned child and a light.
    void build_model()
    {
        int shiny = add_material("red \"shiny\"", 0.75f, 0.25f, 0.125f, 37.5f, 0.125f);
        int slash = add_material("back\\slash", 0.5f, 0.5f, 0.25f, 12.5f, 0);

        object_t *a = new_object(OBJECT_POLY);
        object_add_child(world, a);
        object_set_name(a, "a \"quoted\" \\ name");
        object_set_url(a, "http://x/\"q\"\\");
        object_set_userdata(a, "two\nlines \"q\" \\");
        a->crease = 30;
        a->subdivision_level = 1;
        object_set_texture_repeat(a, 2, 3);
        object_set_texture_offset(a, 0.5f, 0.25f);
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        a->loc = {1, 2, 3};
        for (int i = 0; i < 8; i++)
            add_point_local(a, identity, a->loc, {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
        add_surface(a, {0, 2, 3, 1}, shiny, 0x10);
        add_surface(a, {4, 5, 7, 6}, slash, 0x30);
        add_surface(a, {0, 1, 5, 4}, shiny, 0x01);
        add_surface(a, {2, 6, 7}, slash, 0x02);

        object_t *group = new_group();
        object_add_child(world, group);
        object_set_name(group, "grp");
        place(group, quarter_turn_z, {4, 0, 0});

        object_t *child = new_object(OBJECT_POLY);
        object_add_child(group, child);
        object_set_name(child, "child");
        place(child, quarter_turn_x, {0, 2, 0});
        for (point3_t p : {point3_t{0, 0, 0}, point3_t{1, 0, 0}, point3_t{1, 1, 0}, point3_t{0, 1, 0.5f}})
            add_point_local(child, child->rot, child->loc, p);
        add_surface(child, {0, 1, 2, 3}, slash, 0x10);

        object_t *light = new_object(OBJECT_LIGHT);
        object_add_child(group, light);
        place(light, identity, {0, 0, 1});
    }
};

// Save, load, save, load, save: the third file is the first byte for byte;
// the second is the first with each object's surfaces reversed, since the
// reader prepends them.
TEST_F(NativeWriteTest, SaveLoadSaveGivesTheSameFile)
{
    build_model();
    std::string first = path("first.zv"), second = path("second.zv"), third = path("third.zv");
    ASSERT_TRUE(saves(first, world));

    loaded one = load_path(first);
    ASSERT_NE(one.root, nullptr);
    ASSERT_TRUE(saves(second, one.root));
    loaded two = load_path(second);
    ASSERT_NE(two.root, nullptr);
    ASSERT_TRUE(saves(third, two.root));

    EXPECT_EQ(read_file(third), read_file(first));
    EXPECT_EQ(read_file(second), reverse_surface_records(read_file(first)));
    EXPECT_NE(read_file(second), read_file(first)) << "the model has objects of several surfaces";
    EXPECT_EQ(describe(two.root), describe(world));
    object_free(one.root);
    object_free(two.root);
}

// Under a locale whose decimal sign is a comma the writer still writes
// points, and the reader reads them: the file is the one the C locale
// writes, and the model read from it saves to that file again.
TEST_F(NativeWriteTest, ACommaLocaleChangesNeitherTheFileNorTheModel)
{
    build_model();
    // A position and a turn without whole numbers (a 3-4-5 triangle).
    object_t *lamp = new_object(OBJECT_LIGHT);
    object_add_child(world, lamp);
    lamp->loc = {0.5f, -1.25f, 2.75f};
    const float turn[9] = {0.6f, 0.8f, 0, -0.8f, 0.6f, 0, 0, 0, 1};
    std::copy(turn, turn + 9, lamp->rot);
    object_get_kid_at(world, 0)->crease = 22.5f;
    const std::string c_file = path("c.zv"), comma_file = path("comma.zv"), again = path("again.zv");
    ASSERT_TRUE(saves(c_file, world));
    const std::string c_text = read_file(c_file);
    EXPECT_NE(c_text.find("\nloc 0.5 -1.25 2.75\n"), std::string::npos) << c_text;

    comma_locale comma;
    ASSERT_TRUE(comma.active) << "no de_DE.UTF-8 locale: scripts/install-deps.sh makes it";
    ASSERT_TRUE(saves(comma_file, world));
    EXPECT_EQ(read_file(comma_file), c_text);

    loaded got = load_path(comma_file);
    ASSERT_NE(got.root, nullptr) << got.printed;
    object_t *a = object_get_kid_at(got.root, 0), *light = object_get_kid_at(got.root, 2);
    ASSERT_NE(light, nullptr) << describe(got.root);
    EXPECT_EQ(a->texture_offset_x, 0.5f);
    EXPECT_EQ(a->crease, 22.5f);
    EXPECT_EQ(light->loc.y, -1.25f);
    EXPECT_EQ(light->rot[1], 0.8f);
    ASSERT_TRUE(saves(again, got.root));
    EXPECT_EQ(read_file(again), reverse_surface_records(c_text));
    object_free(got.root);
}

TEST_F(NativeWriteTest, WrittenFileHasTheLayoutOfTheFormat)
{
    build_model();
    std::string p = path("model.zv");
    ASSERT_TRUE(saves(p, world));
    std::vector<std::string> l = lines_of(read_file(p));
    ASSERT_GE(l.size(), 40u);
    const std::vector<std::string> head = {
        "ZORVb",
        "MATERIAL \"red \\\"shiny\\\"\" rgb 0.75 0.25 0.125  amb 0.125 0.125 0.125  emis 0 0 0  spec 0.5 "
        "0.5 0.5  shi 37.5  trans 0.125",
        "MATERIAL \"back\\\\slash\" rgb 0.5 0.5 0.25  amb 0.125 0.125 0.125  emis 0 0 0  spec 0.5 0.5 "
        "0.5  shi 12.5  trans 0",
        "OBJECT world",
        "kids 2",
        "OBJECT poly",
        "name \"a \\\"quoted\\\" \\\\ name\"",
        "loc 1 2 3",
        "url \"http://x/\\\"q\\\"\\\\\"",
        "data 15",
        "two",
        "lines \"q\" \\",
        "texrep 2 3",
        "texoff 0.5 0.25",
        "crease 30.000000",
        "subdiv 1",
        "numvert 8",
        "0 0 0",
        "1 0 0",
    };
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + (long)head.size()), head);
    // The first surface: shaded, the first material, four corners.
    std::vector<std::string> surface = {"numsurf 4", "SURF 0x10", "mat 0", "refs 4", "0 0 1",
                                        "2 0.25 0.75", "3 0.5 0.5", "1 0.75 0.25"};
    auto at = std::find(l.begin(), l.end(), "numsurf 4");
    ASSERT_NE(at, l.end());
    EXPECT_EQ(std::vector<std::string>(at, at + (long)surface.size()), surface);
    // The group: turned a quarter about z and moved; a group writes no
    // crease; the child's frame is written relative to the group.
    const std::vector<std::string> group = {"OBJECT group", "name \"grp\"", "loc 4 0 0",
                                            "rot 0 1 0  -1 0 0  0 0 1", "kids 2", "OBJECT poly",
                                            "name \"child\"", "loc 0 2 0", "rot 1 0 0  0 0 1  0 -1 0",
                                            "crease 45.000000", "numvert 4", "0 0 0", "1 0 0", "1 1 0",
                                            "0 1 0.5"};
    at = std::find(l.begin(), l.end(), "OBJECT group");
    ASSERT_NE(at, l.end());
    EXPECT_EQ(std::vector<std::string>(at, at + (long)group.size()), group);
    // A turned object writes its rotation relative to its parent, even
    // when that is none.
    const std::vector<std::string> tail = {"OBJECT light", "name \"light\"", "loc 0 0 1",
                                           "rot 1 0 0  0 1 0  0 0 1", "kids 0"};
    EXPECT_EQ(std::vector<std::string>(l.end() - (long)tail.size(), l.end()), tail);
}

TEST_F(NativeWriteTest, NamesWithQuotesBackslashesAndLineBreaksSurvive)
{
    int m = add_material("mat \"x\" \\y\\", 0.25f, 0.75f, 0.5f, 61, 0);
    object_t *o = new_object(OBJECT_POLY);
    object_add_child(world, o);
    object_set_name(o, "say \"hi\"\\ \\\"");
    object_set_url(o, "file:\\\\host\\\"a b\"");
    point3_t p = {0, 0, 0};
    object_add_new_vertex(o, &p);
    add_surface(o, {0}, m, 0x10);
    object_t *broken = new_object(OBJECT_GROUP);
    object_add_child(world, broken);
    object_set_name(broken, "two\nlines\r\n");

    std::string file = path("names.zv");
    ASSERT_TRUE(saves(file, world));
    loaded got = load_path(file);
    ASSERT_NE(got.root, nullptr);
    object_t *back = object_get_kid_at(got.root, 0);
    EXPECT_STREQ(back->name, "say \"hi\"\\ \\\"");
    EXPECT_STREQ(back->url, "file:\\\\host\\\"a b\"");
    EXPECT_EQ(static_cast<surface_t *>(back->surfaces->data)->material, m);
    EXPECT_STREQ(object_get_kid_at(got.root, 1)->name, "two lines  ") << "line breaks are written as blanks";
    EXPECT_EQ(describe(got.root), "world {poly:say \"hi\"\\ \\\" v1 s[1], group:two lines  }");
    object_free(got.root);
}

// A name is written as it always was, on one line however long, and read
// back whole: past 248 characters it used to be cut. Its url and material
// name alike.
TEST_F(NativeWriteTest, NamesOfAnyLengthSurviveASaveAndALoad)
{
    float shade = 0.0f;  // a colour of its own per material: equal ones are shared on reading
    for (size_t length : {248u, 249u, 1000u, 100000u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + "\"q\\";
        const std::string url = "http://x/" + std::string(length, 'u');
        const std::string material = "mat " + std::string(length, 'm');
        shade += 0.125f;
        int m = add_material(material.c_str(), shade, 0.0625f, 0.875f, 3, 0);
        object_t *o = new_object(OBJECT_POLY);
        object_add_child(world, o);
        object_set_name(o, name.c_str());
        object_set_url(o, url.c_str());
        point3_t p = {0, 0, 0};
        object_add_new_vertex(o, &p);
        add_surface(o, {0}, m, 0x10);

        std::string file = path("long.zv");
        ASSERT_TRUE(saves(file, world));
        const std::string line = "\nname \"" + std::string(length - 4, 'n') + "\\\"q\\\\\"\n";
        EXPECT_NE(read_file(file).find(line), std::string::npos) << "written on one line as before";
        loaded got = load_path(file);
        ASSERT_NE(got.root, nullptr);
        object_t *back = object_get_kid_at(got.root, 0);
        EXPECT_TRUE(back->name && back->name == name) << (back->name ? strlen(back->name) : 0) << " characters";
        EXPECT_TRUE(back->url && back->url == url) << (back->url ? strlen(back->url) : 0) << " characters";
        const char *read_material = palette[static_cast<surface_t *>(back->surfaces->data)->material]->name;
        EXPECT_TRUE(read_material == material) << strlen(read_material) << " characters";
        EXPECT_EQ(got.printed.find("ignoring"), std::string::npos) << got.printed.substr(0, 300);
        object_free(got.root);
        object_remove_child(world, o);
        object_free(o);
    }
}

TEST_F(NativeWriteTest, MaterialsAreWrittenInPaletteOrderAndNumberedByPosition)
{
    while (num_palette < 8)
        add_material("filler", 0.5f, 0.5f, 0.5f, 81, 0);
    object_t *o = new_object(OBJECT_POLY);
    object_add_child(world, o);
    for (int i = 0; i < 3; i++) {
        point3_t p = {float(i), 0, 0};
        object_add_new_vertex(o, &p);
    }
    add_surface(o, {0, 1, 2}, 7, 0);
    add_surface(o, {2, 1, 0}, 3, 0);
    std::string file = path("mats.zv");
    ASSERT_TRUE(saves(file, world));
    std::vector<std::string> l = lines_of(read_file(file));
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[1].substr(0, 9), "MATERIAL ");
    EXPECT_EQ(l[2].substr(0, 9), "MATERIAL ");
    EXPECT_EQ(l[3], "OBJECT world");
    std::vector<std::string> mats;
    for (const std::string &line : l)
        if (line.compare(0, 4, "mat ") == 0)
            mats.push_back(line);
    EXPECT_EQ(mats, (std::vector<std::string>{"mat 1", "mat 0"}));
    char expected[2][200];
    for (int k = 0; k < 2; k++) {
        const material_t *m = palette[k == 0 ? 3 : 7];
        snprintf(expected[k], sizeof expected[k], "rgb %g %g %g  amb", m->rgb[0], m->rgb[1], m->rgb[2]);
        EXPECT_NE(l[1 + k].find(expected[k]), std::string::npos) << l[1 + k];
    }
}

// refs counts the corners actually written: one whose vertex belongs to
// another object is left out with a message.
TEST_F(NativeWriteTest, CornersOfAnotherObjectAreLeftOutAndNotCounted)
{
    object_t *a = new_object(OBJECT_POLY), *b = new_object(OBJECT_POLY);
    object_add_child(world, a);
    object_add_child(world, b);
    for (int i = 0; i < 3; i++) {
        point3_t p = {float(i), 1, 0};
        object_add_new_vertex(a, &p);
        object_add_new_vertex(b, &p);
    }
    surface_t *s = add_surface(a, {0, 1, 2}, 0, 0);
    svertex_t *foreign = surface_add_vertex(s, object_get_vertex_at(b, 1), 0, 0);
    std::string file = path("foreign.zv");
    std::string printed = stdout_of([&] { ASSERT_EQ(write_zv_object(file.c_str(), world), 1); });
    EXPECT_NE(printed.find("save_zv_object: bad surface vertex index of vertex"), std::string::npos);
    std::string text = read_file(file);
    EXPECT_NE(text.find("refs 3\n0 0 1\n1 0.25 0.75\n2 0.5 0.5\nkids 0\nOBJECT poly"), std::string::npos) << text;
    surface_remove_svertex(s, foreign);
    svertex_free(foreign);
}

// Vertex positions and texture coordinates are written as printf's "%g"
// writes them in the C locale, whatever the value: the smallest and the
// largest floats, negative zero, values that round up a digit, infinities
// (and the not-a-number an infinite position turns into in its frame).
TEST_F(NativeWriteTest, NumbersAreWrittenAsPrintfWritesThem)
{
    const float values[] = {0.0f, -0.0f, 0.1f, -123456.7f, 999999.5f, 1e-5f, 1e-45f, 1.17549435e-38f,
                            3.40282347e38f, -2.5e-7f, 123456789.0f, 0.3f, 1.0f / 3.0f, INFINITY, -INFINITY};
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    surface_t *s = new_surface();
    for (float f : values) {
        point3_t p = {f, -f, f / 3};
        surface_add_vertex(s, object_add_new_vertex(obj, &p), f, f * 7);
    }
    object_add_surface(obj, s);
    std::string file = path("numbers.zv");
    ASSERT_TRUE(saves(file, world));
    std::string want = "numvert " + std::to_string(std::size(values)) + "\n";
    char line[128];
    for (listitem *l = obj->vertices; l; l = l->next) {
        point3_t p;  // in the object's frame, as the file holds it
        object_point_global_to_local(obj, static_cast<point3_t *>(l->data), &p);
        snprintf(line, sizeof line, "%g %g %g\n", (double)p.x, (double)p.y, (double)p.z);
        want += line;
    }
    snprintf(line, sizeof line, "numsurf 1\nSURF 0x%X\nmat 0\nrefs %zu\n", (unsigned)zv_surface_get_flags(s),
             std::size(values));
    want += line;
    for (size_t i = 0; i < std::size(values); i++) {
        snprintf(line, sizeof line, "%zu %g %g\n", i, (double)values[i], (double)(values[i] * 7));
        want += line;
    }
    std::string text = read_file(file);
    EXPECT_NE(text.find(want), std::string::npos) << text;
}

TEST_F(NativeWriteTest, WriteZvSavesTheWorldAndNamesTheCurrentFile)
{
    make_quad(world);
    std::string file = path("world.zv");
    std::string printed = stdout_of([&] { EXPECT_EQ(write_zv(file.c_str()), 1); });
    EXPECT_EQ(printed, "written file " + file + " OK\n");
    EXPECT_STREQ(current_file_fullname(), file.c_str());
    EXPECT_STREQ(current_file_folder(), dir.c_str());
    EXPECT_STREQ(current_file_basename(), "world.zv");
    EXPECT_EQ(headless_calls_named("display_message").back(),
              (hook_call{"display_message", "written file " + file}));
    loaded got = load_path(file);
    EXPECT_EQ(describe(got.root), "world {poly:quad v4 s[4]}");
    object_free(got.root);
}
