// The VRML 1.0 importer: objects from Separators and groups, surfaces from
// face and line sets, materials and their bindings, the primitives, and the
// transformations with the restructuring that keeps them off earlier shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/palette.h"
#include "formats/format_test_support.h"
#include "formats/vrml1/vrml1.h"

namespace {

using namespace text_reader;

// The VRML 1.0 heading line; most texts start with it, and the failure rows show what happens
// under another heading or none.
const std::string HEAD = "#VRML V1.0 ascii\n";

// Four corners of a unit square at z = 0, indices 0 to 3; faces 0,1,2 and 1,3,2 are its two
// triangles.
const std::string TRIANGLE_POINTS = "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] }\n";

// Every test reads its text through the VRML importer under the name in.wrl; load_root adds the
// check that an object came back.
class Vrml1Test : public TextReaderTest {
protected:
    // Material 1, which new surfaces take, is a grey of its own: no colour
    // of a file lands on it, so a face that kept it is told apart.
    void SetUp() override
    {
        TextReaderTest::SetUp();
        // Each pass asks for a grey not yet used (0x404040 plus the current count), so the palette
        // grows until entries 0 and 1 exist.
        while (num_palette < 2)
            rgb_to_index(0x404040 + num_palette);
    }

    imported load(const std::string &text) { return import_text(zv_import_vrml, "in.wrl", text); }
    // EXPECT_NE rather than ASSERT_NE, since gtest's ASSERT macros cannot be used in a function
    // that returns a value; callers check the returned pointer themselves.
    object_t *load_root(const std::string &text)
    {
        imported r = load(text);
        EXPECT_NE(r.root, nullptr) << r.printed;
        return keep(r.root);
    }
};

// Midpoint of the object's bounding box; bound_init resets max and min so that find_object_bound
// only widens them.
point3_t centre_of(object_t *obj)
{
    point3_t max, min;
    bound_init(&max, &min);
    find_object_bound(obj, &max, &min);
    return point3_t{(max.x + min.x) / 2, (max.y + min.y) / 2, (max.z + min.z) / 2};
}

TEST_F(Vrml1Test, a_face_set_under_a_separator_gives_one_object)
{
    // No Material node comes before the face set, so its surface keeps material 1, the grey from
    // SetUp.
    object_t *root = load_root(HEAD + "Separator { " + TRIANGLE_POINTS + "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, OBJECT_WORLD);
    EXPECT_EQ(describe(root), "world {poly v3 s[3]}");
    surface_t *s = surface_at(kid(root, 0), 0);
    EXPECT_EQ(surface_get_type(s), SURFACE_POLYGON);
    EXPECT_EQ(corners_text(s), "(0 0 0) (1 0 0) (0 1 0)");
    EXPECT_EQ(s->material, 1);
    EXPECT_TREE_VALID(root);
}

TEST_F(Vrml1Test, faces_are_closed_by_minus_one_or_by_the_end_of_the_list)
{
    // "-1, -1, 0, 1, 2, -1, -1" gives one face: the empty runs between separators make none. "0,
    // 1, 2, -1, 1, 3, 2" names four points in all, hence v4.
    struct row {
        const char *indices;
        const char *model;
    } rows[] = {
        {"0, 1, 2", "world {poly v3 s[3]}"},
        {"0, 1, 2, -1, 1, 3, 2", "world {poly v4 s[3,3]}"},
        {"-1, -1, 0, 1, 2, -1, -1", "world {poly v3 s[3]}"},
        // Two faces sharing points share their vertices.
        {"0, 1, 2, -1, 2, 1, 3, -1", "world {poly v4 s[3,3]}"},
    };
    for (const row &r : rows) {
        object_t *root = load_root(HEAD + "Separator { " + TRIANGLE_POINTS + "IndexedFaceSet { coordIndex [ " +
                                   r.indices + " ] } }");
        ASSERT_NE(root, nullptr) << r.indices;
        EXPECT_EQ(describe(root), r.model) << r.indices;
    }
}

TEST_F(Vrml1Test, a_point_repeated_under_another_index_is_the_same_vertex)
{
    // Index 3 repeats the position of index 0, so the object has four vertices, not five, and both
    // faces start at the same vertex.
    object_t *root = load_root(HEAD + "Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 0, 0 0 1 ] } "
                                      "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 3, 4, 1, -1 ] } }");
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    EXPECT_EQ(obj->numvert, 4);
    EXPECT_EQ(corner_vertices(surface_at(obj, 0))[0], corner_vertices(surface_at(obj, 1))[0]);
}

// Face and line sets over two point lists whose positions repeat (under
// other indices, as -0 and 0, as NaN), with faces that name missing points
// or repeat corners: each corner is the object's vertex that a scan of its
// vertex list from the head finds at that exact position, or a new one at
// the tail, as the literal build makes them.
TEST_F(Vrml1Test, corners_share_vertices_as_a_scan_of_the_vertex_list_finds_them)
{
    // Both tables share one index. Entries 0 and 1 compare equal under ==, while NaN equals
    // nothing, not even itself.
    const char *const coordinates[] = {"0", "-0", "1", "2.5", "nan"};
    const float values[] = {0.0f, -0.0f, 1.0f, 2.5f, NAN};
    // A fixed seed makes all 40 rounds the same on every run.
    std::mt19937 rng(51);
    for (int round = 0; round < 40; round++) {
        // Sets 0 and 1 use lists[0], and sets 2 and 3 use lists[1]. A Coordinate3 is written only
        // for even sets, so the second list takes over for the last two sets.
        std::vector<std::vector<point3_t>> lists(2);
        std::string text = HEAD + "Separator {\n";
        // The literal build: the vertex list, and each surface's corners as
        // indices into it.
        std::vector<point3_t> vertices;
        std::vector<std::vector<size_t>> surfaces;
        // Scans with == on each coordinate. A -0 point finds an earlier 0 vertex, but a point with
        // a NaN coordinate never matches, so it always appends a new vertex at the tail.
        auto literal_vertex = [&](const point3_t &p) {
            for (size_t i = 0; i < vertices.size(); i++)
                if (vertices[i].x == p.x && vertices[i].y == p.y && vertices[i].z == p.z)
                    return i;
            vertices.push_back(p);
            return vertices.size() - 1;
        };
        for (int set = 0; set < 4; set++) {
            std::vector<point3_t> &points = lists[(size_t)set / 2];
            if (set % 2 == 0) {
                text += "Coordinate3 { point [";
                const int n = 3 + (int)(rng() % 12);
                for (int i = 0; i < n; i++) {
                    point3_t p;
                    float *c[3] = {&p.x, &p.y, &p.z};
                    for (int k = 0; k < 3; k++) {
                        // NaN seldom, so that most faces keep their corners.
                        size_t pick = rng() % 40 == 0 ? 4 : rng() % (k == 2 ? 2 : 4);
                        *c[k] = values[pick];
                        // A point after the first is opened with ", ", and the first point and
                        // each later coordinate with " ".
                        text += std::string(k ? " " : i ? ", " : " ") + coordinates[pick];
                    }
                    points.push_back(p);
                }
                text += " ] }\n";
            }
            // About a third of the sets are line sets; each set has 1 to 8 faces of 1 to 5
            // corners.
            const bool lines = rng() % 3 == 0;
            text += lines ? "IndexedLineSet { coordIndex [" : "IndexedFaceSet { coordIndex [";
            const int faces = 1 + (int)(rng() % 8);
            for (int f = 0; f < faces; f++) {
                const int corners = 1 + (int)(rng() % 5);
                std::vector<int> face;
                for (int c = 0; c < corners; c++) {
                    // Now and then a point the list does not have.
                    int i = rng() % 25 == 0 ? (int)points.size() + 3 : (int)(rng() % points.size());
                    face.push_back(i);
                    text += " " + std::to_string(i) + ",";
                }
                text += " -1,";
                // A face naming any missing point is left out whole, and none of its corners make
                // vertices.
                bool in_range = true;
                for (int i : face)
                    in_range = in_range && i < (int)points.size();
                if (!in_range)
                    continue;
                auto same = [&](int a, int b) {
                    const point3_t &p = points[(size_t)a], &q = points[(size_t)b];
                    return p.x == q.x && p.y == q.y && p.z == q.z;
                };
                // Runs of equal positions collapse to one corner. For example, corners 2, 2, 5
                // with points 2 and 5 at different places give 2, 5.
                std::vector<int> kept;
                for (int i : face)
                    if (kept.empty() || !same(kept.back(), i))
                        kept.push_back(i);
                // A face whose last corner equals its first is already closed, so the repeat is
                // dropped: 1, 4, 1 becomes 1, 4 and then has too few corners. Lines keep it.
                if (!lines && kept.size() > 1 && same(kept.back(), kept.front()))
                    kept.pop_back();
                if (kept.size() < (lines ? 2u : 3u))
                    continue;
                std::vector<size_t> made;
                // Vertices are appended in the order corners are met across all surfaces, which is
                // the order the comparison below checks index by index.
                for (int i : kept)
                    made.push_back(literal_vertex(points[(size_t)i]));
                surfaces.push_back(made);
            }
            text += " ] }\n";
        }
        text += "}\n";
        object_t *root = load_root(text);
        ASSERT_NE(root, nullptr) << text;
        object_t *obj = kid(root, 0);
        std::vector<vertex_t *> got;
        // The object's vertex list, walked from the head in stored order.
        for (listitem *p = obj->vertices; p; p = p->next)
            got.push_back(static_cast<vertex_t *>(p->data));
        ASSERT_EQ(got.size(), vertices.size()) << text;
        for (size_t i = 0; i < got.size(); i++) {
            const point3_t &want = vertices[i];
            // memcmp compares the raw 4 bytes of each coordinate rather than using ==. A vertex
            // first made from -0 must still hold -0, and NaN must stay NaN, which == could not
            // check.
            const bool same_bits = memcmp(&got[i]->x, &want.x, 4) == 0 && memcmp(&got[i]->y, &want.y, 4) == 0 &&
                                   memcmp(&got[i]->z, &want.z, 4) == 0;
            EXPECT_TRUE(same_bits) << "vertex " << i << " of\n" << text;
        }
        ASSERT_EQ(obj->numsurf, (int)surfaces.size()) << text;
        for (size_t k = 0; k < surfaces.size(); k++) {
            std::vector<size_t> corners;
            for (vertex_t *v : corner_vertices(surface_at(obj, (int)k)))
                corners.push_back((size_t)(std::find(got.begin(), got.end(), v) - got.begin()));
            EXPECT_EQ(corners, surfaces[k]) << "surface " << k << " of\n" << text;
        }
    }
}

// A point list that face sets of several objects use: each object's
// corners are its own vertices, never those of an object built before it.
TEST_F(Vrml1Test, objects_sharing_a_point_list_each_get_their_own_vertices)
{
    // The two inner Separators have no Coordinate3 of their own and use the outer one's list. The
    // outer object's face and theirs are three separate objects, and each must own the three
    // vertices of its face.
    object_t *root = load_root(HEAD + "Separator { " + TRIANGLE_POINTS +
                               "IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } "
                               "Separator { IndexedFaceSet { coordIndex [ 3, 1, 0, -1 ] } } "
                               "Separator { IndexedFaceSet { coordIndex [ 2, 1, 0, -1 ] } } }");
    ASSERT_NE(root, nullptr);
    object_t *outer = kid(root, 0);
    ASSERT_NE(kid(outer, 1), nullptr);
    for (object_t *obj : {outer, kid(outer, 0), kid(outer, 1)}) {
        EXPECT_EQ(obj->numvert, 3);
        for (vertex_t *v : corner_vertices(surface_at(obj, 0)))
            EXPECT_EQ(v->owner, obj);
    }
    EXPECT_TREE_VALID(root);
}

TEST_F(Vrml1Test, faces_naming_missing_points_or_without_three_corners_are_left_out)
{
    // Face 0,1,9 names a missing point, and -7 counts as missing too. Face 0,0,1 collapses to two
    // distinct corners. Only 0,1,2 remains, and the printed counts are 2 and 1.
    imported r = load(HEAD + "Separator { " + TRIANGLE_POINTS +
                      "IndexedFaceSet { coordIndex [ 0, 1, 9, -1, 0, 1, 2, -1, 0, 0, 1, -1, -7, 1, 2, -1 ] } }");
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(describe(r.root), "world {poly v3 s[3]}");
    EXPECT_NE(r.printed.find("2 faces name points the Coordinate3 does not have"), std::string::npos) << r.printed;
    EXPECT_NE(r.printed.find("1 faces have too few distinct corners"), std::string::npos) << r.printed;
}

TEST_F(Vrml1Test, a_line_set_gives_open_lines)
{
    // 0,1,3 is one line of three corners. 2,2 collapses to a single corner and is dropped, so only
    // points 0, 1 and 3 become vertices.
    object_t *root = load_root(HEAD + "Separator { " + TRIANGLE_POINTS +
                               "IndexedLineSet { coordIndex [ 0, 1, 3, -1, 2, 2, -1 ] } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(describe(root), "world {poly v3 s[3]}");
    EXPECT_EQ(surface_get_type(surface_at(kid(root, 0), 0)), SURFACE_LINE);
}

TEST_F(Vrml1Test, a_face_set_without_coordinates_or_indices_is_skipped)
{
    struct row {
        std::string body;
        const char *printed;
    } rows[] = {
        {"IndexedFaceSet { coordIndex [ 0, 1, 2 ] }", "no coor3 preceeding faceset"},
        {"Coordinate3 { point [ ] } IndexedFaceSet { }", "no points in coor3"},
        {TRIANGLE_POINTS + "IndexedFaceSet { coordIndex [ ] }", "wrl_build_faceset - no coor list"},
    };
    for (const row &r : rows) {
        // Each body is followed by a Cube so the Separator still yields an object. The model then
        // shows the cube alone: 8 vertices, six four-corner faces, named Cube.
        imported got = load(HEAD + "Separator { " + r.body + " Cube { } }");
        keep(got.root);
        ASSERT_NE(got.root, nullptr) << r.body;
        EXPECT_NE(got.printed.find(r.printed), std::string::npos) << r.body << ": " << got.printed;
        EXPECT_EQ(describe(got.root), "world {poly:Cube v8 s[4,4,4,4,4,4]}") << r.body;
    }
}

TEST_F(Vrml1Test, per_face_indexed_materials_colour_each_face)
{
    // With PER_FACE_INDEXED and materialIndex [1, 0], face 0 takes diffuseColor 1 (0 0 1, blue)
    // and face 1 takes colour 0 (red).
    object_t *root = load_root(HEAD + "Separator { Material { diffuseColor [ 1 0 0, 0 0 1 ] } "
                                      "MaterialBinding { value PER_FACE_INDEXED } " +
                               TRIANGLE_POINTS +
                               "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1 ] materialIndex [ 1, 0 ] } }");
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    EXPECT_EQ(index_to_rgb(surface_at(obj, 0)->material), 0x0000FF);
    EXPECT_EQ(index_to_rgb(surface_at(obj, 1)->material), 0xFF0000);
}

TEST_F(Vrml1Test, other_bindings_and_unknown_material_indices_keep_the_default_material)
{
    // first and second give each face's expected material; 0 means material 1 unchanged. Index 5
    // names no colour and is counted in the printout. A list shorter than the faces leaves the
    // later face at the default, and extra indices are not used.
    struct row {
        const char *binding;
        const char *indices;
        int first, second;  // 0: the default material; else the colour
        const char *printed;
    } rows[] = {
        {"", "[ 1, 0 ]", 0, 0, ""},
        {"MaterialBinding { value PER_FACE }", "[ 1, 0 ]", 0, 0, ""},
        {"MaterialBinding { value PER_VERTEX_INDEXED }", "[ 1, 0 ]", 0, 0,
         "can't handle PER_VERTEX_INDEXED material binding"},
        {"MaterialBinding { value PER_FACE_INDEXED }", "[ 5, 0 ]", 0, 0xFF0000, "1 material indices name no material"},
        {"MaterialBinding { value PER_FACE_INDEXED }", "[ 1 ]", 0x0000FF, 0, ""},
        {"MaterialBinding { value PER_FACE_INDEXED }", "[ 0, 1, 0, 1 ]", 0xFF0000, 0x0000FF, ""},
    };
    for (const row &r : rows) {
        imported got = load(HEAD + "Separator { Material { diffuseColor [ 1 0 0, 0 0 1 ] } " + r.binding +
                            TRIANGLE_POINTS + "IndexedFaceSet { coordIndex [ 0, 1, 2, -1, 1, 3, 2, -1 ] materialIndex " +
                            r.indices + " } }");
        keep(got.root);
        ASSERT_NE(got.root, nullptr) << r.binding << r.indices;
        object_t *obj = kid(got.root, 0);
        int expected[2] = {r.first, r.second};
        for (int i = 0; i < 2; i++) {
            int m = surface_at(obj, i)->material;
            // The default is checked by index rather than colour, since SetUp gave material 1 a
            // grey that no file colour matches.
            if (expected[i] == 0) {
                EXPECT_EQ(m, 1) << r.binding << r.indices << " face " << i;
            } else {
                EXPECT_EQ(index_to_rgb(m), expected[i]) << r.binding << r.indices << " face " << i;
            }
        }
        if (*r.printed) {
            EXPECT_NE(got.printed.find(r.printed), std::string::npos) << got.printed;
        }
    }
}

TEST_F(Vrml1Test, a_material_takes_every_field_at_its_position_or_its_last_value)
{
    // The sphere takes the last entry of each list: diffuse 0 1 0, and shininess 0.25, which reads
    // as 32 (a factor of 128). Transparency is 0.1 and ambient 0.5. Specular is not given and
    // stays 0.
    object_t *root = load_root(HEAD + "Separator { Material { diffuseColor [ 1 0 0, 0 1 0 ] ambientColor 0.5 0.5 0.5 "
                                      "shininess [ 0.5, 0.25 ] transparency 0.1 } Sphere { } }");
    ASSERT_NE(root, nullptr);
    int index = surface_at(kid(root, 0), 0)->material;
    material_t *m = palette[index];
    EXPECT_EQ(index_to_rgb(index), 0x00FF00);
    EXPECT_FLOAT_EQ(m->amb[0], 0.5f);
    EXPECT_FLOAT_EQ(m->shi, 32.0f);
    EXPECT_FLOAT_EQ(m->trans, 0.1f);
    EXPECT_FLOAT_EQ(m->spec[0], 0.0f);
}

TEST_F(Vrml1Test, primitives_take_the_last_material_of_this_file_only)
{
    // Radius 2 about the origin, so the centre's x is 0 within rounding.
    object_t *red = load_root(HEAD + "Separator { Material { diffuseColor 1 0 0 } Sphere { radius 2 } }");
    ASSERT_NE(red, nullptr);
    object_t *sphere = kid(red, 0);
    EXPECT_STREQ(sphere->name, "Sphere");
    EXPECT_EQ(index_to_rgb(surface_at(sphere, 0)->material), 0xFF0000);
    EXPECT_NEAR(centre_of(sphere).x, 0.0f, 1e-5f);
    // The next file has no Material: its sphere has the default material,
    // not the red one of the file before.
    object_t *plain = load_root(HEAD + "Separator { Sphere { } }");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(surface_at(kid(plain, 0), 0)->material, 1);
    // After the second file, the importer's current material is back to 1, not the red left by the
    // first file.
    EXPECT_EQ(wrl_get_current_material(), 1);
}

TEST_F(Vrml1Test, a_primitive_recolours_what_its_object_holds_so_far)
{
    // The face set before the Cube, and the one in the Separator below,
    // take the Cube's red; the face set after it keeps the default material
    // 1, which is not red.
    object_t *root = load_root(HEAD + "Separator { Material { diffuseColor 0 0 1 } " + TRIANGLE_POINTS +
                               "IndexedFaceSet { coordIndex [ 0, 1, 2 ] } "
                               "Separator { IndexedFaceSet { coordIndex [ 1, 3, 2 ] } } "
                               "Material { diffuseColor 1 0 0 } Cube { } "
                               "IndexedFaceSet { coordIndex [ 0, 3, 1 ] } }");
    ASSERT_NE(root, nullptr);
    object_t *obj = kid(root, 0);
    // One surface from the face set before, six from the Cube and one from the face set after; the
    // inner Separator's face is on the kid. Seven of the eight are red: the first face and the
    // cube's six.
    ASSERT_EQ(obj->numsurf, 8);
    std::vector<int> colours;
    for (listitem *p = obj->surfaces; p; p = p->next)
        colours.push_back(index_to_rgb(static_cast<surface_t *>(p->data)->material));
    int red = 0xFF0000;
    EXPECT_EQ(colours.front(), red) << "the face set before the Cube";
    EXPECT_EQ(colours.back(), index_to_rgb(1)) << "the face set after the Cube";
    EXPECT_EQ(std::count(colours.begin(), colours.end(), red), 7);
    EXPECT_EQ(index_to_rgb(surface_at(kid(obj, 0), 0)->material), red) << "the face set of the Separator below";
}

TEST_F(Vrml1Test, primitives_too_big_for_their_settings_are_refused_once)
{
    // With this many subdivisions, each Sphere is refused. Both are left out, yet one dialog is
    // shown, while the Cube is still built, so the outer object is named Cube and has 6 surfaces.
    prefs.num_surface_div = 100000;
    headless_clear();
    imported r = load(HEAD + "Separator { Sphere { } Separator { Sphere { } } Cube { } }");
    keep(r.root);
    ASSERT_NE(r.root, nullptr);
    EXPECT_EQ(headless_calls_named("message_dialog").size(), 1u) << "the user is told once, not per sphere";
    EXPECT_STREQ(kid(r.root, 0)->name, "Cube");
    EXPECT_EQ(kid(r.root, 0)->numsurf, 6);
    EXPECT_NE(r.printed.find("2 Sphere, Cylinder and Cube nodes left out"), std::string::npos) << r.printed;
}

TEST_F(Vrml1Test, primitives_add_their_shapes_and_names_to_the_enclosing_object)
{
    // Cube 2 by 4 by 6 is centred on the origin, so its corner is at (1 2 3). The Coordinate3 is
    // DEF'd as named, but the object takes the face set's DEF name. In the last Separator, the
    // Cube after the face set renames the object, which holds 1 + 6 = 7 surfaces.
    object_t *root = load_root(HEAD + "Separator { Cube { width 2 height 4 depth 6 } } "
                                      "Separator { Cylinder { radius 1 height 3 } } "
                                      "Separator { DEF named " + TRIANGLE_POINTS +
                               "DEF faces IndexedFaceSet { coordIndex [ 0, 1, 2 ] } } "
                               "Separator { " + TRIANGLE_POINTS + "DEF faces IndexedFaceSet { coordIndex [ 0, 1, 2 ] } "
                               "Cube { } }");
    ASSERT_NE(root, nullptr);
    // The file's four top nodes went under an added Separator.
    object_t *top = kid(root, 0);
    ASSERT_EQ(top->numkids, 4);
    object_t *cube = kid(top, 0), *cylinder = kid(top, 1), *faces = kid(top, 2), *renamed = kid(top, 3);
    EXPECT_STREQ(cube->name, "Cube");
    point3_t max, min;
    bound_init(&max, &min);
    find_object_bound(cube, &max, &min);
    EXPECT_EQ(point_text(max), "(1 2 3)");
    EXPECT_STREQ(cylinder->name, "Cylinder");
    bound_init(&max, &min);
    find_object_bound(cylinder, &max, &min);
    EXPECT_NEAR(max.y - min.y, 3.0f, 1e-5f) << "the cylinder stands along Y";
    EXPECT_STREQ(faces->name, "faces");
    EXPECT_STREQ(renamed->name, "Cube") << "the last shape names the object";
    EXPECT_EQ(renamed->numsurf, 7);
}

TEST_F(Vrml1Test, a_transformation_after_a_shape_does_not_move_it)
{
    // Translations add up, so the first cube sits at (1 0 0) and the second at (1 1 0). The second
    // Translation comes after a shape, so the second cube goes into a Separator of its own.
    object_t *root = load_root(HEAD + "Separator { Translation { translation 1 0 0 } Cube { } "
                                      "Translation { translation 0 1 0 } Cube { } }");
    ASSERT_NE(root, nullptr);
    // The second cube went into a Separator of its own, below the first.
    object_t *first = kid(root, 0);
    ASSERT_EQ(first->numkids, 1);
    object_t *second = kid(first, 0);
    point3_t max, min;
    bound_init(&max, &min);
    // Only first's own vertex list is bounded, so the kid's cube does not widen the box.
    for (listitem *p = first->vertices; p; p = p->next)
        bound_add_point(static_cast<point3_t *>(p->data), &max, &min);
    EXPECT_EQ(point_text({(max.x + min.x) / 2, (max.y + min.y) / 2, (max.z + min.z) / 2}), "(1 0 0)");
    EXPECT_EQ(point_text(centre_of(second)), "(1 1 0)");
}

TEST_F(Vrml1Test, transformations_apply_in_file_order_like_a_matrix_stack)
{
    struct row {
        const char *transforms;
        const char *end;  // where the point (1, 0, 0) goes
    } rows[] = {
        {"Rotation { rotation 0 0 1 1.5707963 }", "(0 1 0)"},
        {"Translation { translation 5 0 0 } Rotation { rotation 0 0 1 1.5707963 }", "(5 1 0)"},
        {"Rotation { rotation 0 0 1 1.5707963 } Translation { translation 5 0 0 }", "(0 6 0)"},
        {"Transform { translation 0 0 2 rotation 0 1 0 3.14159265 scaleFactor 3 1 1 }", "(-3 0 2)"},
        {"Scale { scaleFactor 9 9 9 } MatrixTransform { matrix 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1 }", "(1 0 0)"},
        {"Rotation { rotation 0 0 0 1 }", "(1 0 0)"},
    };
    for (const row &r : rows) {
        object_t *root = load_root(HEAD + "Separator { " + r.transforms +
                                   " Coordinate3 { point [ 0 0 0, 1 0 0 ] } IndexedLineSet { coordIndex [ 0, 1 ] } }");
        ASSERT_NE(root, nullptr) << r.transforms;
        std::vector<point3_t> line = corner_points(surface_at(kid(root, 0), 0));
        ASSERT_EQ(line.size(), 2u);
        EXPECT_EQ(point_text(line[1]), r.end) << r.transforms;
    }
}

TEST_F(Vrml1Test, groups_switches_and_levels_of_detail_are_plain_objects)
{
    // whichChild 0 still builds both children of the Switch, and LOD builds its single child. The
    // Group itself gets no name.
    object_t *root = load_root(HEAD + "Group { Switch { whichChild 0 Separator { Cube { } } Separator { Sphere { } } } "
                                      "LOD { range [ 10 ] Separator { Cube { } } } }");
    ASSERT_NE(root, nullptr);
    object_t *group = kid(root, 0);
    ASSERT_EQ(group->numkids, 2);
    EXPECT_EQ(kid(group, 0)->numkids, 2) << "every child of a Switch is built";
    EXPECT_EQ(kid(group, 1)->numkids, 1);
    EXPECT_EQ(group->name == nullptr || *group->name == '\0', true);
}

// Under a VRML 2.0 heading, content that VRML 1.0 reads is built as in a
// 1.0 file.
TEST_F(Vrml1Test, a_vrml2_file_whose_content_is_vrml1_is_built)
{
    // The 2.0 heading is only warned about; the nodes are then read as 1.0.
    imported got = load("#VRML V2.0 utf8\nSeparator { Material { diffuseColor 1 0 0 } Cube { } }\n");
    keep(got.root);
    ASSERT_NE(got.root, nullptr) << got.printed;
    EXPECT_NE(got.printed.find("File does not starts with a valid VRML heading line"), std::string::npos);
    ASSERT_EQ(got.root->numkids, 1);
    object_t *cube = kid(got.root, 0);
    EXPECT_STREQ(cube->name, "Cube");
    EXPECT_EQ(cube->numsurf, 6);
    EXPECT_EQ(index_to_rgb(surface_at(cube, 0)->material), 0xff0000);
}

TEST_F(Vrml1Test, files_that_give_no_model_say_why)
{
    struct row {
        std::string text;
        const char *status;
        const char *printed;
    } rows[] = {
        {HEAD + "Cube { }", "Importing VRML1 file FAILED - the file's top node is a Cube, not a Separator",
         "wrl_parse: Top node is not of an allowed type!"},
        // A VRML 2.0 file is read as 1.0 after the heading warning; a node
        // 1.0 does not have fails as in any VRML file.
        {"#VRML V2.0 utf8\nShape { }", "Importing VRML1 file FAILED - 'Shape' is not a standard node",
         "File does not starts with a valid VRML heading line"},
        // The parser's reason comes with the failure, not only on standard
        // output.
        {HEAD, "Importing VRML1 file FAILED - Could not parse any top node", ""},
        {"", "Importing VRML1 file FAILED - Unexpected end of file when parsing '#' (line 1)", ""},
        {"hello world\n", "Importing VRML1 file FAILED - Wrong syntax for node type - hello (line 1)", ""},
        {HEAD + "Separator {\n Cube {\n", "Importing VRML1 file FAILED - Unexpected end of file", ""},
    };
    for (const row &r : rows) {
        headless_clear();
        imported got = load(r.text);
        keep(got.root);
        EXPECT_EQ(got.root, nullptr) << r.text;
        std::vector<hook_call> messages = headless_calls_named("display_message");
        ASSERT_FALSE(messages.empty());
        // rfind(status, 0) only matches at position 0, so this checks that the last status message
        // starts with the row's status text. An empty printed text is found in any output.
        EXPECT_EQ(messages.back()[1].rfind(r.status, 0), 0u) << messages.back()[1];
        EXPECT_NE(got.printed.find(r.printed), std::string::npos) << got.printed;
        // And in one dialog, as the other readers' refusals are.
        EXPECT_EQ(dialogs(), std::vector<std::string>{messages.back()[1]});
    }
}

TEST_F(Vrml1Test, a_file_of_nested_uses_is_refused_before_it_grows)
{
    headless_clear();
    // The fixture file nests USEs so deeply that the importer refuses it with a message rather
    // than building it.
    imported got = import_path(zv_import_vrml, std::string(ZORV_TEST_FIXTURES) + "/formats/vrml1/nested_use.wrl");
    EXPECT_EQ(got.root, nullptr);
    std::vector<hook_call> messages = headless_calls_named("display_message");
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back()[1].find("repeats its parts too often"), std::string::npos) << messages.back()[1];
    EXPECT_EQ(dialogs(), std::vector<std::string>{messages.back()[1]});
}

}  // namespace

namespace {

TEST_F(Vrml1Test, primitives_stop_once_they_have_made_their_share)
{
    // 4096 spheres from a file of a few hundred bytes.
    std::string text = HEAD + "Separator { DEF l0 Separator { Sphere { } }\n";
    // Each level DEF'd as l_i USEs level i-1 twice, so level i holds 2 to the power i spheres, and
    // level 12 holds 4096.
    for (int i = 1; i <= 12; i++)
        text += "DEF l" + std::to_string(i) + " Separator { USE l" + std::to_string(i - 1) + " USE l" +
                std::to_string(i - 1) + " }\n";
    imported got = load(text + "}\n");
    keep(got.root);
    ASSERT_NE(got.root, nullptr);
    long long elements = 0;
    int spheres = 0;
    for (object_t *o : all_objects(got.root)) {
        elements += o->numvert + o->numsurf;
        spheres += o->name && std::string(o->name) == "Sphere";
    }
    EXPECT_GT(spheres, 0);
    EXPECT_LT(spheres, 4096);
    // The limit checks that building stopped: vertex and surface counts summed over every object
    // stay under 2^19 plus 100000.
    EXPECT_LT(elements, (1 << 19) + 100000);
    EXPECT_NE(got.printed.find("Sphere, Cylinder and Cube nodes left out"), std::string::npos);
}

// A strip of n triangles bound per face to a Material of n colours, colour
// i being the i-th of `distinct` greys in turn.
std::string per_face_colours(int n, int distinct)
{
    std::string points, colours, faces, indices;
    // Points (i, i % 2, 0) zigzag, so face i, made of points i, i+1 and i+2, is a triangle; n
    // triangles need n + 2 points.
    for (int i = 0; i < n + 2; i++)
        points += std::to_string(i) + " " + std::to_string(i % 2) + " 0,\n";
    for (int i = 0; i < n; i++) {
        // With distinct 7 and i = 10, grey is 3/7, written by std::to_string as 0.428571.
        float grey = (float)(i % distinct) / (float)distinct;
        colours += std::to_string(grey) + " " + std::to_string(grey) + " " + std::to_string(grey) + ",\n";
        faces += std::to_string(i) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 2) + ", -1,\n";
        indices += std::to_string(i) + ",\n";
    }
    return HEAD + "Separator {\nCoordinate3 { point [\n" + points + "] }\nMaterial { diffuseColor [\n" + colours +
           "] }\nMaterialBinding { value PER_FACE_INDEXED }\nIndexedFaceSet { coordIndex [\n" + faces +
           "] materialIndex [\n" + indices + "] }\n}\n";
}

TEST_F(Vrml1Test, many_per_face_colours_share_the_palette_entries_of_equal_colours)
{
    const int before = num_palette;
    object_t *root = load_root(per_face_colours(3000, 7));
    ASSERT_NE(root, nullptr);
    // Equal colours reuse one palette entry, so 3000 faces add at most 7 entries.
    EXPECT_LE(num_palette, before + 7);
    object_t *obj = kid(root, 0);
    ASSERT_EQ(obj->numsurf, 3000);
    // Surfaces come in face order; face i has grey i % 7.
    int i = 0;
    for (listitem *p = obj->surfaces; p; p = p->next, i++) {
        // Mirrors the grey's conversion to a byte: for i % 7 = 3, 3/7 times 255 is 109.28, which
        // truncates to 109, and all three channels get that byte.
        int byte = (int)((float)(i % 7) / 7.0f * 255.0f);
        ASSERT_EQ(index_to_rgb(static_cast<surface_t *>(p->data)->material), byte << 16 | byte << 8 | byte)
            << "face " << i;
    }
}

// A Separator holding a cube, used twice at each of 8 levels: 256 cubes.
std::string nested_cubes()
{
    std::string text = HEAD + "Separator { DEF l0 Separator { Cube { } }\n";
    // Level i holds 2 to the power i cubes, so level 8 holds 256.
    for (int i = 1; i <= 8; i++)
        text += "DEF l" + std::to_string(i) + " Separator { USE l" + std::to_string(i - 1) + " USE l" +
                std::to_string(i - 1) + " }\n";
    return text + "}\n";
}

TEST_F(Vrml1Test, a_file_loads_within_the_import_budget_and_is_refused_past_it)
{
    // Each case gives a label, the file text, the budget in bytes and whether the file must load.
    // 64 << 10 is 65536, 16 << 20 is 16777216 and 4 << 10 is 4096. The same texts load with the
    // larger budget and are refused with the smaller.
    expect_budget_cases(
        zv_import_vrml, "in.wrl",
        {
            {"a face", HEAD + "Separator { " + TRIANGLE_POINTS + "IndexedFaceSet { coordIndex [ 0, 1, 2 ] } }",
             64 << 10, true},
            {"3000 coloured faces", per_face_colours(3000, 7), 64 << 10, false},
            {"3000 coloured faces, more room", per_face_colours(3000, 7), 16 << 20, true},
            {"256 cubes by USE", nested_cubes(), 64 << 10, false},
            {"256 cubes by USE, more room", nested_cubes(), 16 << 20, true},
            {"spheres", HEAD + "Separator { Sphere { } Sphere { } Sphere { } Sphere { } Sphere { } Sphere { } }",
             4 << 10, false},
        });
}

}  // namespace
