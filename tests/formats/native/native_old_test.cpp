// Native files of versions 0 to 10, one fixture per version boundary, each
// read as the layout of its version says; and the version-10 writer.
#include <functional>
#include <string>
#include <vector>

#include "core/comma_locale.h"
#include "core/material.h"
#include "core/surface.h"
#include "core/world.h"
#include "native_test_support.h"
#include "ops/primitives.h"

namespace {

// Fixture files are looked up in the native subdirectory of the test fixtures directory.
std::string fixture(const std::string &name) { return std::string(ZORV_TEST_FIXTURES) + "/native/" + name; }

surface_t *first_surface(object_t *obj) { return static_cast<surface_t *>(obj->surfaces->data); }

// Flattens each corner's u and v in corner-list order, so a surface can be compared against one
// list such as {0, 0, 1, 0, 0, 1}.
std::vector<float> corner_uv(const surface_t *s)
{
    std::vector<float> uv;
    for (listitem *l = s->corners; l; l = l->next) {
        uv.push_back(static_cast<svertex_t *>(l->data)->u);
        uv.push_back(static_cast<svertex_t *>(l->data)->v);
    }
    return uv;
}

// Flattens x, y, z of every vertex in list order, so positions after a load can be compared as one
// list.
std::vector<float> vertex_coords(const object_t *obj)
{
    std::vector<float> xyz;
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        xyz.insert(xyz.end(), {v->x, v->y, v->z});
    }
    return xyz;
}

// One fixture per case. `model` is compared with describe() unless it is empty, and `check` holds
// the version's own expectations on the loaded root.
struct old_case {
    const char *file;
    std::string model;
    std::function<void(object_t *root)> check;
    std::string errors = "";  // what the texture lookup says on standard error
};

using floats = std::vector<float>;

// Used to build files whose object records nest a given number of levels deep.
std::string repeat_text(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

}  // namespace

TEST_F(NativeTest, OldVersionsLoadAsTheirLayoutSays)
{
    const old_case cases[] = {
        {"v0.zv", "group:root {poly:tri v3 s[3]}",
         [](object_t *root) {
             object_t *tri = object_get_kid_at(root, 0);
             surface_t *s = first_surface(tri);
             EXPECT_EQ(index_to_rgb(s->material), 0x0000ff) << "version 0 colours are blue-green-red";
             EXPECT_EQ(surface_get_type(s), 0);
             // Before version 2 there are no texture coordinates, so all three corners read as (0,
             // 0).
             EXPECT_EQ(corner_uv(s), floats(6, 0.0f));
             // versions 0 to 6 compute the centre
             EXPECT_POINT_EQ(tri->loc, 1, 1, 0);
             EXPECT_POINT_EQ(root->loc, 1, 1, 0);
         }},
        {"v1.zv", "poly:outline v3 s[3]",
         [](object_t *root) {
             surface_t *s = first_surface(root);
             EXPECT_EQ(index_to_rgb(s->material), 0x0000ff);
             EXPECT_EQ(surface_get_type(s), SURFACE_CLOSED_LINE) << "version 1 adds the type line";
             EXPECT_EQ(corner_uv(s), floats(6, 0.0f)) << "version 1 has no texture coordinates";
         }},
        {"v2.zv", "poly:mapped v3 s[3]",
         [](object_t *root) {
             surface_t *s = first_surface(root);
             EXPECT_EQ(index_to_rgb(s->material), 0x00ff00);
             // Version 2 takes u and v from each vertex line, so every corner carries its vertex's
             // pair.
             EXPECT_EQ(corner_uv(s), (floats{0, 0, 1, 0, 0, 1})) << "from the vertex lines";
             EXPECT_FALSE(surface_get_shading(s));
         }},
        {"v3.zv", "poly:smooth v3 s[3]",
         [](object_t *root) {
             surface_t *s = first_surface(root);
             EXPECT_EQ(index_to_rgb(s->material), 0x0000ff) << "ff0000 is still blue-green-red";
             EXPECT_TRUE(surface_get_shading(s)) << "version 3 adds the shading line";
         }},
        {"v4.zv", "poly:red v3 s[3]",
         [](object_t *root) {
             surface_t *s = first_surface(root);
             EXPECT_EQ(index_to_rgb(s->material), 0xff0000) << "from version 4 colours are red-green-blue";
             EXPECT_FALSE(surface_get_shading(s));
             EXPECT_TRUE(surface_get_twosided(s)) << "before version 5 surfaces keep the default";
         }},
        {"v5.zv", "poly:annotated v3 s[3]",
         [](object_t *root) {
             EXPECT_STREQ(root->data, "hello world") << "version 5 reads the items before the counts";
             EXPECT_STREQ(root->url, "http://example.org/a");
             surface_t *s = first_surface(root);
             EXPECT_FALSE(surface_get_twosided(s)) << "version 5 adds the two-sided line";
             EXPECT_TRUE(surface_get_shading(s));
         }},
        {"v6.zv", "poly:annotated v3 s[3]",
         [](object_t *root) {
             EXPECT_STREQ(root->data, "after") << "version 6 reads the items after the counts";
             EXPECT_EQ(surface_get_type(first_surface(root)), SURFACE_LINE);
             EXPECT_POINT_EQ(root->loc, 1, 1, 0);
         }},
        {"v7.zv", "group:root {poly:child v3 s[3]}",
         [](object_t *root) {
             object_t *child = object_get_kid_at(root, 0);
             EXPECT_EQ(vertex_coords(child), (floats{1, 0, 0, 3, 0, 0, 1, 2, 0}))
                 << "moved by its position; the root's rotation line is not applied";
             // from version 7 the centre is the position
             EXPECT_POINT_EQ(child->loc, 1, 0, 0);
             EXPECT_POINT_EQ(root->loc, 0, 0, 0);
             EXPECT_FLOAT_EQ(root->rot[1], 0);
         }},
        {"v8.zv", "group:root {poly:child v3 s[3]}",
         [](object_t *root) {
             // a root is moved by its position alone
             EXPECT_POINT_EQ(root->loc, 0, 0, 5);
             object_t *child = object_get_kid_at(root, 0);
             EXPECT_EQ(vertex_coords(child), (floats{0, 3, 5, 0, 1, 5, -2, 1, 5}));
             EXPECT_FLOAT_EQ(child->rot[1], 1);
             // The material is found through the surface's palette index, and each colour is
             // compared as packed RGB.
             const material_t *m = palette[first_surface(child)->material];
             EXPECT_EQ(rgb_floatv_to_long(m->rgb), 0x804020) << "version 8 reads a material line";
             EXPECT_EQ(rgb_floatv_to_long(m->amb), 0x101010);
             EXPECT_EQ(rgb_floatv_to_long(m->spec), 0x808080);
             EXPECT_FLOAT_EQ(m->shi, 37);
             EXPECT_FLOAT_EQ(m->trans, 0.5f);
         }},
        {"v9.zv", "poly:tiled v4 s[3,3]",
         [](object_t *root) {
             EXPECT_FLOAT_EQ(root->texture_repeat_x, 2) << "version 9 adds the texture repeat";
             EXPECT_FLOAT_EQ(root->texture_repeat_y, 3);
             std::vector<surface_t *> s = list_items<surface_t>(root->surfaces);
             // The first corner of both surfaces is (0.5, 0.25), which shows that a vertex shared
             // by two surfaces gives both of its corners the same coordinates.
             EXPECT_EQ(corner_uv(s[0]), (floats{0.5f, 0.25f, 1, 1, 0, 1}));
             EXPECT_EQ(corner_uv(s[1]), (floats{0.5f, 0.25f, 1, 0, 1, 1}))
                 << "every corner of a vertex takes its coordinates";
             // Both surfaces hold the same palette index.
             EXPECT_EQ(s[0]->material, s[1]->material);
         }},
        {"v10.zv", "world:world {poly:quad v4 s[4]}",
         [](object_t *root) {
             object_t *quad = object_get_kid_at(root, 0);
             EXPECT_EQ(corner_uv(first_surface(quad)), (floats{0, 0, 0.5f, 0, 0.5f, 0.25f, 0, 0.25f}))
                 << "version 10 reads the coordinates with the corners";
             EXPECT_EQ(vertex_coords(quad), (floats{3, 0, 0, 4, 0, 0, 4, 1, 0, 3, 1, 0}));
             // The named texture cannot be found, so has_texture stays 0 and the lookup's message
             // becomes the expected standard-error text.
             EXPECT_EQ(quad->has_texture, 0) << "the texture is not found";
         },
         "can't assign texture bricks.gif\n"},
        {"v3_sphere.zv", "",
         [](object_t *root) {
             EXPECT_EQ(root->type, OBJECT_SPHERE_OLD) << "the object keeps its old type";
             EXPECT_STREQ(root->name, "ball");
             // A reference sphere of radius 2 is built on a fresh object so the vertex and surface
             // counts can be compared; it is freed afterwards.
             object_t *reference = object_add_sphere_view(new_object(OBJECT_POLY), 2);
             EXPECT_GT(root->numsurf, 0);
             EXPECT_EQ(root->numvert, reference->numvert) << "a sphere of radius 2 is added";
             EXPECT_EQ(root->numsurf, reference->numsurf);
             object_free(reference);
         }},
    };
    // Each fixture is loaded, its standard-error text is matched exactly, its structure is
    // compared where a model string is given, it is validated as a tree, and it is freed.
    for (const old_case &c : cases) {
        SCOPED_TRACE(c.file);
        loaded got = load_path(fixture(c.file));
        ASSERT_NE(got.root, nullptr) << got.printed;
        EXPECT_EQ(got.errors, c.errors);
        if (!c.model.empty()) {
            EXPECT_EQ(describe(got.root), c.model);
        }
        EXPECT_TREE_VALID(got.root);
        c.check(got.root);
        object_free(got.root);
    }
}

TEST_F(NativeTest, OldReaderPrintsWhatItFinds)
{
    loaded sphere = load_path(fixture("v3_sphere.zv"));
    // The old reader echoes the sphere record and the string item it reads.
    EXPECT_EQ(sphere.printed, "found a sphere 2.000000 0.000000 0.000000\n");
    loaded data = load_path(fixture("v5.zv"));
    EXPECT_EQ(data.printed, "STRING 11, string \"hello world\" \n");
    object_free(sphere.root);
    object_free(data.root);
}

TEST_F(NativeTest, OldFileErrorsEndTheReadWithNoObjects)
{
    struct bad_case {
        const char *label;
        std::string text;
        std::string printed;
    };
    const std::string v10_head = "ZORVa\nOBJECT \"w\"\ntype 999\ntexturerep 1 1\ndataitems 0\npoints 0\n"
                                 "surfaces 0\nchildren 1\ntranslation 0 0 0\nrotation 1 0 0 0 1 0 0 0 1\n";
    const std::string tri = "OBJECT \"t\"\ntype 0\ntexturerep 1 1\ndataitems 0\npoints 3\nsurfaces 1\n"
                            "children 0\ntranslation 0 0 0\nrotation 1 0 0 0 1 0 0 0 1\n0 0 0\n1 0 0\n0 1 0\n"
                            "material 0x00ff00 0x333333 0x000000 0x7f7f7f 10 0\ntype polygon\nshaded 1\n"
                            "twosided 1\n";
    const bad_case cases[] = {
        {"a corner index equal to numvert", "", ""},
        {"a corner that is not a number", v10_head + tri + "0 0 0\nx 0 0\n-1\n",
         "error: expected vertex-index (int or -1) at line 28\n"},
        {"a file that ends inside a record", v10_head + tri + "0 0 0\n",
         "error: expected vertex-index (int or -1) at line 28\n"},
        {"a count that is not a number", "ZORV3\nOBJECT \"x\"\ntype 0\ndataitems 0\npoints many\n",
         "error: expected an integer at line 5\n"},
        {"a string longer than the file", "ZORV5\nOBJECT \"x\"\ntype 0\ndataitems 1\nstring 500\nshort\n",
         "string of 500 bytes at line 6 runs past the end of the file\n"},
        {"objects nested too deep",
         "ZORV3\n" + repeat_text("OBJECT \"g\"\ntype 1\ndataitems 0\npoints 0\nsurfaces 0\nchildren 1\n", 1002),
         "objects nested deeper than 1000 levels at line 6007 - file not loaded\n"},
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.label);
        loaded got = c.text.empty() ? load_path(fixture("v10_bad_corner.zv")) : load_text(c.text);
        EXPECT_EQ(got.root, nullptr);
        std::string file = c.text.empty() ? fixture("v10_bad_corner.zv") : path("in.zv");
        std::string expected = c.text.empty() ? "bad surface index at line 28\n" : c.printed;
        // Every failure is followed by the same closing line naming the file that was read.
        EXPECT_EQ(got.printed, expected + "Error whilst reading file " + file + "\n");
        // A failed read leaves `lights` null.
        EXPECT_EQ(lights, nullptr);
    }
}

// An old file that yields nothing says why when the import is over (the
// note of what could not be loaded) and on the status line at once.
TEST_F(NativeTest, AnOldFileThatYieldsNothingSaysWhy)
{
    const struct {
        std::string text, note;
    } cases[] = {
        {"", "ZORV file of version 10: a surface names vertex 3 of 3 at line 28 - nothing was loaded"},
        {"ZORV3\nOBJECT \"x\"\ntype 0\ndataitems 0\npoints many\n",
         "ZORV file of version 3: expected an integer at line 5 - nothing was loaded"},
        {"ZORV5\nOBJECT \"x\"\ntype 0\ndataitems 1\nstring 500\nshort\n",
         "ZORV file of version 5: a string of 500 bytes at line 6 runs past the end of the file - nothing was loaded"},
        {"ZORV3\n" + repeat_text("OBJECT \"g\"\ntype 1\ndataitems 0\npoints 0\nsurfaces 0\nchildren 1\n", 1002),
         "ZORV file of version 3: objects are nested deeper than 1000 levels - nothing was loaded"},
        {"ZORV7\n", "ZORV file of version 7: expected a keyword at line 2 - nothing was loaded"},
    };
    // Each failure leaves one import note that gives the version and the cause, and the last
    // status-line message says no objects were loaded.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        headless_clear();
        loaded got = c.text.empty() ? load_path(fixture("v10_bad_corner.zv")) : load_text(c.text);
        EXPECT_EQ(got.root, nullptr);
        EXPECT_EQ(import_notes_take(), c.note);
        std::vector<hook_call> said = headless_calls_named("display_message");
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back()[1], "no objects loaded");
    }
}

TEST_F(NativeTest, OldVersionHeadersAreChecked)
{
    // A missing file yields null and a message on standard output.
    std::string printed = stdout_of([&] { EXPECT_EQ(readfile_zv_old2(path("absent.zv").c_str()), nullptr); });
    EXPECT_EQ(printed, "can't open file for readiing\n");
    headless_set_echo(false);
    // A header one letter past the version-10 "ZORVa" is refused with a dialog about a newer
    // version.
    write_file("eleven.zv", "ZORVb\n");
    EXPECT_EQ(readfile_zv_old2(path("eleven.zv").c_str()), nullptr);
    headless_set_echo(true);
    std::vector<hook_call> dialogs = headless_calls_named("message_dialog");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_NE(dialogs.back()[1].find("cannot be loaded because it is from a newer version"), std::string::npos);
}

// The version-10 writer writes its materials as the version-10 reader
// expects them, so that what it writes loads again.
TEST_F(NativeTest, VersionTenWriterWritesWhatTheReaderLoads)
{
    object_t *cube = make_unit_cube(world);
    object_set_name(cube, "box");
    // The user data holds a newline and must survive the write and the read.
    object_set_userdata(cube, "some\ndata");
    object_t *group = make_group_of_two(world);
    (void)group;
    std::string file = path("old.zv");
    std::string printed = stdout_of([&] { EXPECT_EQ(write_zv_old(file.c_str()), 1); });
    EXPECT_NE(printed.find("written file " + file), std::string::npos);
    // The version-10 writer starts the file with the same "ZORVa" header line that the
    // hand-written version-10 text above uses.
    EXPECT_EQ(read_file(file).substr(0, 6), "ZORVa\n");
    loaded got = load_path(file);
    ASSERT_NE(got.root, nullptr) << got.printed;
    // The world comes back with the cube, now named box, and the group with its own cube and quad.
    EXPECT_EQ(describe(got.root), "world {poly:box v8 s[4,4,4,4,4,4], group:group {poly:cube v8 s[4,4,4,4,4,4], "
                                  "poly:quad v4 s[4]}}");
    EXPECT_STREQ(object_get_kid_at(got.root, 0)->data, "some\ndata");
    EXPECT_EQ(vertex_coords(object_get_kid_at(got.root, 0)), vertex_coords(cube));
    object_free(got.root);

    std::string skeleton = path("skeleton");
    // The skeleton writer reports success and prints the file name, yet leaves the file empty.
    printed = stdout_of([&] { EXPECT_EQ(write_SKELETON(skeleton.c_str()), 1); });
    EXPECT_EQ(printed, "written file " + skeleton + "\n");
    EXPECT_EQ(read_file(skeleton), "");
}

// The version-10 writer and the reader of the older versions under a locale
// whose decimal sign is a comma: points in the file, and the numbers read
// back as they were.
TEST_F(NativeTest, OldVersionsWriteAndReadPointsUnderACommaLocale)
{
    object_t *quad = make_quad(world, 0.5f);
    object_set_texture_repeat(quad, 1.5f, 0.25f);
    // The u values 0.125, 0.375, 0.625 and 0.875, and their negatives for v, are exact in binary,
    // so the values read back can be compared with plain equality.
    float k = 0.125f;
    for (listitem *c = first_surface(quad)->corners; c; c = c->next, k += 0.25f) {
        static_cast<svertex_t *>(c->data)->u = k;
        static_cast<svertex_t *>(c->data)->v = -k;
    }
    comma_locale comma;
    // The test needs a locale with a comma decimal sign, and it fails rather than skips when none
    // is installed.
    ASSERT_TRUE(comma.active) << "no de_DE.UTF-8 locale: scripts/install-deps.sh makes it";
    std::string file = path("old.zv");
    std::string printed = stdout_of([&] { EXPECT_EQ(write_zv_old(file.c_str()), 1); });
    // Even under the comma locale, the repeat must be written with decimal points.
    EXPECT_NE(read_file(file).find("\ntexturerep 1.5 0.25\n"), std::string::npos) << read_file(file);
    loaded got = load_path(file);
    ASSERT_NE(got.root, nullptr) << got.printed;
    object_t *back = object_get_kid_at(got.root, 0);
    ASSERT_NE(back, nullptr) << describe(got.root);
    EXPECT_EQ(vertex_coords(back), vertex_coords(quad));
    EXPECT_EQ(corner_uv(first_surface(back)), corner_uv(first_surface(quad)));
    // 1.5 and 0.25 are exact binary fractions, so exact equality holds after the round trip.
    EXPECT_EQ(back->texture_repeat_x, 1.5f);
    EXPECT_EQ(back->texture_repeat_y, 0.25f);
    object_free(got.root);
}
