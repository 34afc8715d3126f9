// The 3DS writer: the chunks it writes for plain and textured objects, the
// names cut and kept unique, materials, large objects split over several
// meshes, failures, and files that read back into the same triangles.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/material.h"
#include "core/vertex.h"
#include "core/world.h"
#include "formats/3ds/format_3ds.h"
#include "formats/binary_reader.h"
#include "formats/format_fixture.h"
#include "support/model_fixtures.h"

namespace {

class Write3ds : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        // Switched on for every test, so a test that wants unswapped points must clear it itself,
        // as PointsAreWrittenWithTheAxesSwapped does between its two writes.
        prefs.swap_3ds_yz = 1;
        prefs.optimize_3ds_import = 1;
        // Three unnamed materials of this test's own.
        base = num_palette;
        for (int i = 0; i < 3; i++)
            zv_palette_append_material(new_material());
    }

    // Writes the world and parses the file back into a scene; what the
    // writer printed is kept in `printed`.
    scene_3ds_t write_and_parse()
    {
        std::string p = path("out.3ds");
        // The writer's return value must be 1; its standard output is captured whole, so tests can
        // compare it with EXPECT_EQ against exact warning lines.
        printed = stdout_of([&] { EXPECT_EQ(write_3ds(&p[0], world), 1); });
        // The raw file is kept in bytes so a test can search it for byte sequences that the parsed
        // scene does not expose.
        bytes = read_file(p);
        binary_reader in(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        scene_3ds_t scene;
        // EXPECT rather than ASSERT: a parse failure is reported with the reader's error and the
        // partial scene is still returned, so the caller's size checks fail as well.
        EXPECT_TRUE(read_3ds_parse(in, &scene)) << in.error();
        return scene;
    }

    // Raw bytes of the file from the latest write_and_parse; each call overwrites the same out.3ds
    // and this copy.
    std::string bytes;
    // Standard output of the latest write, replaced on each call.
    std::string printed;
    // Index of the first of the three materials SetUp appends.
    int base = 0;
};

// An object marked textured with no texture loaded under its id: the writer
// says so and goes on without the name.
std::string no_texture_named(int id)
{
    // The trailing newline is part of the line, since tests compare the whole captured output with
    // it.
    return "invalid texture id passed to texture_id_to_name (" + std::to_string(id) + ")\n";
}

// Keeps the mesh order of the file, so comparisons check that order as well as the cut and
// renumbered names.
std::vector<std::string> mesh_names(const scene_3ds_t &s)
{
    std::vector<std::string> names;
    for (const mesh_3ds_t &m : s.meshes)
        names.push_back(m.name);
    return names;
}

TEST_F(Write3ds, APlainCubeSharesItsEightPoints)
{
    object_t *cube = make_unit_cube(world);
    // The object colour covers every surface, then the first surface alone is given base + 2, so
    // the cube uses two materials and the writer needs two groups.
    object_set_col_index(cube, base);
    surface_set_col(static_cast<surface_t *>(cube->surfaces->data), base + 2);
    scene_3ds_t scene = write_and_parse();
    ASSERT_EQ(scene.meshes.size(), 1u);
    const mesh_3ds_t &m = scene.meshes[0];
    EXPECT_EQ(m.name, "cube");
    // Without a texture, faces share points: the cube's eight corners serve all twelve triangles,
    // two per side.
    EXPECT_EQ(m.points.size(), 8u);
    EXPECT_EQ(m.faces.size(), 12u);
    EXPECT_TRUE(m.texverts.empty());
    for (const face_3ds_t &f : m.faces)
        EXPECT_EQ(f.flags, 7);
    // One group per material used, in order of first use, naming the faces.
    ASSERT_EQ(m.groups.size(), 2u);
    // The two groups together list twelve faces, the cube's triangle count.
    EXPECT_EQ(m.groups[0].faces.size() + m.groups[1].faces.size(), 12u);
    // Every palette entry has its material chunk; unnamed ones get a name.
    ASSERT_EQ(scene.materials.size(), (size_t)num_palette);
    // Only unnamed entries are checked; their chunk name is the prefix plus the palette index, so
    // an unnamed entry at index 5 is written as zorvdefmat5.
    for (int i = 0; i < num_palette; i++)
        if (!palette[i]->name || !*palette[i]->name)
            EXPECT_EQ(scene.materials[(size_t)i].name, "zorvdefmat" + std::to_string(i));
}

TEST_F(Write3ds, PointsAreWrittenWithTheAxesSwapped)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    // One triangle with three distinct coordinates, so the swap shows which axis went where.
    point3_t ps[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    vertex_t *v[3];
    for (int i = 0; i < 3; i++)
        v[i] = object_add_new_vertex(obj, &ps[i]);
    zv_object_add_triangle(obj, v[0], v[1], v[2]);
    scene_3ds_t scene = write_and_parse();
    ASSERT_EQ(scene.meshes.size(), 1u);
    // With the swap, file x is x, file y is minus z and file z is y: (1, 2, 3) becomes (1, -3, 2).
    EXPECT_POINT_EQ(scene.meshes[0].points[0], 1, -3, 2);
    prefs.swap_3ds_yz = 0;
    // The second write replaces out.3ds and the parsed scene, now with the points as they are.
    scene = write_and_parse();
    EXPECT_POINT_EQ(scene.meshes[0].points[0], 1, 2, 3);
}

TEST_F(Write3ds, ATexturedObjectHasThreePointsPerTriangleAndItsOwnMaterial)
{
    object_t *cube = make_unit_cube(world);
    object_set_col_index(cube, base);
    // Texture id 4 has no texture loaded, hence the warning expected below, yet the object is
    // still written as textured.
    cube->has_texture = 1;
    cube->texture = 4;
    cube->texture_repeat_x = 2;
    scene_3ds_t scene = write_and_parse();
    EXPECT_EQ(printed, no_texture_named(4));
    ASSERT_EQ(scene.meshes.size(), 1u);
    const mesh_3ds_t &m = scene.meshes[0];
    // A textured object shares no points: twelve triangles of three points each make 36.
    EXPECT_EQ(m.points.size(), 36u);
    EXPECT_EQ(m.texverts.size(), 72u);
    // Face i uses points 3i to 3i + 2 in order, so a and c are checked as 3i and 3i + 2.
    for (size_t i = 0; i < m.faces.size(); i++) {
        EXPECT_EQ(m.faces[i].a, 3 * i);
        EXPECT_EQ(m.faces[i].c, 3 * i + 2);
    }
    // The textured material comes first, named with T and the texture, and
    // holds a texture map chunk; the group names it.
    EXPECT_EQ(scene.materials[0].name, "zorvdefmat" + std::to_string(base) + "T4");
    EXPECT_EQ(m.groups[0].material, scene.materials[0].name);
    // The search covers the whole file, so it shows the sequence is present somewhere, not which
    // material chunk holds it.
    EXPECT_NE(bytes.find(std::string("\x00\xA2", 2)), std::string::npos);
}

TEST_F(Write3ds, NamesAreCutToTheirLengthsAndStayUnique)
{
    // Two equal names, and two twelve-letter names that agree in their first ten letters.
    const char *names[] = {"box", "box", "abcdefghijkl", "abcdefghijxx"};
    for (const char *n : names) {
        object_t *q = make_quad(world);
        object_set_name(q, n);
    }
    // The second box becomes box0; the long names are cut to ten letters, and the second, which
    // would then equal the first, is cut to nine and given the digit, keeping ten.
    EXPECT_EQ(mesh_names(write_and_parse()),
              (std::vector<std::string>{"box", "box0", "abcdefghij", "abcdefghi0"}));

    // A palette material named like a textured one keeps its name; the
    // textured material is the one renumbered.
    zv_material_set_name(palette[base + 2], "sharedT7");
    zv_material_set_name(palette[base + 1], "shared");
    // The four quads of the first part are still in the world, so this fifth quad is the last mesh
    // of the second write.
    object_t *q = make_quad(world);
    object_set_col_index(q, base + 1);
    q->has_texture = 1;
    q->texture = 7;
    scene_3ds_t scene = write_and_parse();
    EXPECT_EQ(printed, no_texture_named(7));
    std::vector<std::string> material_names;
    for (const material_3ds_t &m : scene.materials)
        material_names.push_back(m.name);
    // Sorting brings equal names next to each other, so adjacent_find finds any duplicate.
    std::sort(material_names.begin(), material_names.end());
    EXPECT_EQ(std::adjacent_find(material_names.begin(), material_names.end()), material_names.end())
        << "two material chunks share a name";
    // The palette entry kept sharedT7, so the textured material is the one given the digit.
    EXPECT_EQ(scene.meshes.back().groups[0].material, "sharedT70");
}

TEST_F(Write3ds, ShininessAndTransparencyArePercentages)
{
    // Shininess 10 is expected back as 0.07, transparency 0.5 as 0.5.
    palette[base]->shi = 10;
    palette[base]->trans = 0.5f;
    scene_3ds_t scene = write_and_parse();
    // With no textured object in the world, material chunks are read at their palette indices.
    EXPECT_FLOAT_EQ(scene.materials[(size_t)base].shininess, 0.07f);
    EXPECT_FLOAT_EQ(scene.materials[(size_t)base].transparency, 0.5f);
}

TEST_F(Write3ds, ObjectsWithoutTrianglesWriteNoMesh)
{
    object_t *lines = make_quad(world);
    // The quad's only surface is made a line, which has no triangles; the empty group has no
    // surfaces at all.
    surface_set_type(static_cast<surface_t *>(lines->surfaces->data), SURFACE_LINE);
    object_t *group = new_group();
    object_add_child(world, group);
    EXPECT_TRUE(write_and_parse().meshes.empty());
}

// A grid of n x n quads at height z, named `name`.
object_t *make_grid(object_t *parent, int n, const char *name)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, name);
    std::vector<vertex_t *> v;
    // The tail pointers keep the last list item, so each vertex and surface is appended at the end
    // without walking the list, and v keeps the index order.
    listitem *tail = nullptr, *stail = nullptr;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++) {
            // Height varies with the position: i = 2, j = 1 gives (6 + 1) % 5 = 2.
            point3_t p = {(float)i, (float)j, (float)((i * 3 + j) % 5)};
            v.push_back(object_add_new_vertex_tail(obj, &p, &tail));
        }
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            surface_t *s = new_surface();
            surface_add_quad_refs(s, v[(size_t)(j * (n + 1) + i)], v[(size_t)(j * (n + 1) + i + 1)],
                                  v[(size_t)((j + 1) * (n + 1) + i + 1)], v[(size_t)((j + 1) * (n + 1) + i)]);
            object_add_surface_tail(obj, s, &stail);
        }
    object_add_child(parent, obj);
    return obj;
}

TEST_F(Write3ds, ModelsReadBackIntoTheSameTriangles)
{
    // The same model is written and read back once without and once with the swap; the reader is
    // expected to undo whichever swap the writer used.
    for (int swap : {0, 1}) {
        SCOPED_TRACE(swap);
        // Each round builds a fresh world, so the second write does not also hold the first
        // round's objects.
        object_delete(world);
        world = new_world();
        prefs.swap_3ds_yz = swap;
        make_unit_cube(world);
        make_group_of_two(world);
        object_t *textured = make_quad(world, 5);
        // The quad's texture id stays 0, which has no texture loaded, hence the warning naming id
        // 0.
        textured->has_texture = 1;
        std::string p = path("round.3ds");
        EXPECT_EQ(stdout_of([&] { ASSERT_EQ(write_3ds(&p[0], world), 1); }), no_texture_named(0));
        object_t *back = keep(zv_import_3ds(&p[0]));
        ASSERT_NE(back, nullptr);
        // Triangles are compared with a tolerance of 0.
        EXPECT_TRUE(same_triangles(triangles_of(back), triangles_of(world), 0));
    }
}

TEST_F(Write3ds, AnObjectBeyondOneMeshIsSplitNeverCut)
{
    object_t *big = make_grid(world, 190, "big");  // 72,200 triangles over 36,481 vertices
    std::string p = path("big.3ds");
    std::string printed = stdout_of([&] { ASSERT_EQ(write_3ds(&p[0], world), 1); });
    // Over the limit the writer prints a notice naming the object and its triangle count.
    EXPECT_NE(printed.find("object 'big' has 72200 triangles"), std::string::npos) << printed;
    bytes = read_file(p);
    binary_reader in(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    scene_3ds_t scene;
    ASSERT_TRUE(read_3ds_parse(in, &scene));
    ASSERT_EQ(scene.meshes.size(), 2u);
    // The second mesh is named by the same rule that keeps object names unique.
    EXPECT_EQ(mesh_names(scene), (std::vector<std::string>{"big", "big0"}));
    size_t faces = 0;
    for (const mesh_3ds_t &m : scene.meshes) {
        // Neither part passes 65535 faces or points, and their faces add up to all 72,200, so
        // nothing is dropped.
        EXPECT_LE(m.faces.size(), 65535u);
        EXPECT_LE(m.points.size(), 65535u);
        faces += m.faces.size();
    }
    EXPECT_EQ(faces, 72200u);
    (void)big;
}

TEST_F(Write3ds, AFailedWriteSaysSoAndLeavesNoFile)
{
    make_quad(world);
    // The folder missing does not exist, so opening the file fails.
    std::string p = path("missing/folder/out.3ds");
    EXPECT_EQ(write_3ds(&p[0], world), 0);
    // One dialog names the path, and the status line gets the short failure message.
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("export 3ds: Failed to open '" + p + "' for writing"), std::string::npos);
    EXPECT_EQ(texts_of("display_message").back(), "export 3DS failed.");
}

}  // namespace
