// The VRML 1.0 and Inventor writer: the fixture model read back by Coin with
// its shapes and coordinates, the blocks of the format on small models, and
// outside text that cannot break the file.
#include <algorithm>
#include <string>

#include "core/material.h"
#include "core/prefs.h"
#include "formats/scene/scene_fixture.h"
#include "formats/vrml1/vrml1.h"
#include "formats/vrml1/vrml1_writer.h"
#include "support/outside_tools.h"

namespace {

// Runs the base set-up first, then sets prefs.num_surface_div to 4 for every test here; the face
// and point counts expected below are taken under this setting.
class Vrml1Writer : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        prefs.num_surface_div = 4;
    }
};

}  // namespace

TEST_F(Vrml1Writer, CoinReadsBothFormatsWithTheModelsShapesAndCoordinates)
{
    // The test is skipped, not failed, when the counting program built on Coin is not present.
    ASSERT_AVAILABLE(missing_program(ZORV_COIN_COUNT, "The reader built on Coin", "libcoin-dev"));
    make_scene();
    // One row per output format: the writer to call, the file name it writes, the heading the file
    // must start with, and the version word the Coin reader prints first.
    struct row {
        int (*writer)(char *, object_t *);
        const char *name, *header, *version;
    };
    const row rows[] = {{write_vrml1, "scene.wrl", "#VRML V1.0 ascii\n\n", "1"},
                        {write_inventor, "scene.iv", "#Inventor V2.1 ascii\n\n", "inventor"}};
    for (const row &r : rows) {
        written out = run_writer(r.writer, r.name);
        ASSERT_EQ(out.result, 1) << out.printed;
        // rfind(header, 0) == 0 is a starts-with test: the heading must be at offset 0, not merely
        // somewhere in the text.
        EXPECT_EQ(out.text.rfind(r.header, 0), 0u) << r.name;
        EXPECT_TRUE(balanced(out.text, "#")) << r.name;
        // With the default preferences the writer announces no normals but texture support, and
        // this must be the first thing it prints.
        EXPECT_EQ(out.printed.find("Generating VRML (no normals, with texture support)\n"), 0u);
        // Standard error is dropped so that only the reader's counts on standard output are
        // parsed.
        program_result read = run_program(quoted(ZORV_COIN_COUNT) + " " + quoted(path(r.name)) + " 2>/dev/null");
        ASSERT_EQ(read.status, 0) << r.name << "\n" << out.text;
        auto n = counts_of(read.output);
        // The reader's output must begin with "version " and the row's word, so a wrongly headed
        // file is read as the other format and fails here.
        EXPECT_EQ(read.output.find(std::string("version ") + r.version), 0u) << read.output;
        // The box's 6 faces and the sphere's 16; the open and the closed line;
        // 8 + 6 + 14 points in three coordinate nodes.
        EXPECT_EQ(n["face_sets"], 2) << r.name;
        // 6 box faces plus 16 sphere faces gives 22.
        EXPECT_EQ(n["faces"], 22) << r.name;
        EXPECT_EQ(n["line_sets"], 1) << r.name;
        EXPECT_EQ(n["lines"], 2) << r.name;
        // 8 + 6 + 14 points gives 28, summed over the three coordinate nodes.
        EXPECT_EQ(n["points"], 28) << r.name;
    }
}

TEST_F(Vrml1Writer, NamesAndUrlsWithQuotesAndLineBreaksStayInTheirCommentOrString)
{
    make_scene();
    std::string text = run_writer(write_vrml1, "scene.wrl").text;
    // The object's name must come out whole on one line starting with '#', ending at its own
    // newline, so no part of it is left outside the comment.
    EXPECT_NE(text.find("# Object box \"one\" two\n"), std::string::npos);
    // The quotes inside the URL must be written as \" so the string is not ended early; the empty
    // description, map NONE and the anchor's Separator follow it.
    EXPECT_NE(text.find("WWWAnchor { name \"http://example.org/\\\"box\\\" \" description \"\"  map NONE\nSeparator {\n"),
              std::string::npos)
        << text;
    // The anchor closes after the box's Separator.
    EXPECT_NE(text.find("materialIndex [ 4, 4, 4, 1, 1, 1]\n}\n}\n}\n# Object lines"), std::string::npos) << text;
    EXPECT_NE(text.find("Texture2 { filename \"blue.bmp\" }\n"), std::string::npos);
}

TEST_F(Vrml1Writer, SurfacesGoInReverseOrderWithLinesInTheirOwnSetAfterTheFaces)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    add_surface(obj, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SURFACE_POLYGON, 7);
    add_surface(obj, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SURFACE_CLOSED_LINE, 2);
    add_surface(obj, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, SURFACE_POLYGON, 9);
    std::string text = run_writer(write_vrml1, "order.wrl").text;
    // New vertices go to the head of the list: (0, 0, 0) is number 3.
    EXPECT_NE(text.find("IndexedFaceSet {\n \n    coordIndex [ 3, 1, 0, -1,\n3, 2, 1, -1]\n"
                        "    materialIndex [ 9, 7]\n}\n"
                        "IndexedLineSet {\n \n    coordIndex [ 3, 2, 1, 3, -1]\n    materialIndex [ 2]\n}\n}\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(balanced(text, "#"));
}

TEST_F(Vrml1Writer, ThePaletteIsOneMaterialNodeWithAValuePerEntry)
{
    // The last palette entry gets shininess 128, and the test expects the value 1 at the end of
    // the shininess list.
    palette[num_palette - 1]->shi = 128;
    std::string text = run_writer(write_vrml1, "palette.wrl").text;
    for (const char *field : {"diffuseColor [", "ambientColor [", "specularColor [", "emissiveColor [", "shininess [",
                              "transparency ["}) {
        std::string values = between(text, field, "]");
        // A list of num_palette values has num_palette - 1 commas, so each of the six fields must
        // hold exactly one value per palette entry.
        EXPECT_EQ(count(values, ","), num_palette - 1) << field;
    }
    std::string shininess = between(text, "shininess [", "]");
    EXPECT_EQ(shininess.substr(shininess.rfind(',') + 1), "1");
    EXPECT_NE(text.find("}\nMaterialBinding {value PER_FACE_INDEXED }\n"), std::string::npos);
    // Sets the entry back to 10; the palette is global state, so leaving 128 in it would change
    // what later tests write.
    palette[num_palette - 1]->shi = 10;
}

TEST_F(Vrml1Writer, NormalsAndTextureCoordinatesAreCountedPerCorner)
{
    scene sc = make_scene();
    prefs.output_vrml_normals = 1;
    // Only the sphere is textured; every polygon object gets normals.
    written out = run_writer(write_vrml1, "normals.wrl");
    EXPECT_EQ(out.printed.find("Generating VRML (with normals, with texture support)\n"), 0u);
    EXPECT_EQ(count(out.text, "Texture2 {"), 1);
    EXPECT_EQ(count(out.text, "TextureCoordinate2 {"), 1);
    EXPECT_EQ(count(out.text, "textureCoordIndex"), 1);
    // Only the two polygon objects, the box and the sphere, get a normal binding; the line object
    // gets none.
    EXPECT_EQ(count(out.text, "NormalBinding { value PER_VERTEX_INDEXED }"), 2);
    // The sphere's texture coordinates are u and v times the repeat (2, 3),
    // without the offset; its last index is that of its 56th corner.
    std::string sphere = out.text.substr(out.text.find("# Object sphere"));
    std::string uv = between(sphere, "point [ \n", "\n]");
    // Walks to the last surface in the sphere's list, whose first corner's texture coordinate the
    // test expects to open the written point list.
    listitem *last = sc.sphere->surfaces;
    while (last->next)
        last = last->next;
    svertex_t *first = static_cast<svertex_t *>(static_cast<surface_t *>(last->data)->corners->data);
    char expect[64];
    // Formatted with %g as the writer's numbers are, u scaled by 2 and v by 3 as the repeat gives.
    snprintf(expect, sizeof expect, "%g %g, ", first->u * 2, first->v * 3);
    EXPECT_EQ(uv.rfind(expect, 0), 0u) << uv;
    // 56 corners are indexed 0 to 55, so the last triangle's indices are 53, 54, 55, closed by -1.
    EXPECT_NE(between(sphere, "textureCoordIndex [ ", "]").find("53, 54, 55, -1"), std::string::npos);
    EXPECT_TRUE(balanced(out.text, "#"));

    // With textures turned off no Texture2 node of any form is written, not even the empty one
    // that turns a texture off.
    prefs.output_vrml_textures = 0;
    out = run_writer(write_vrml1, "plain.wrl");
    EXPECT_EQ(count(out.text, "Texture2"), 0);
    EXPECT_EQ(count(out.text, "textureCoordIndex"), 0);
}

TEST_F(Vrml1Writer, AnUntexturedChildOfATexturedObjectTurnsTheTextureOff)
{
    scene sc = make_scene();
    // The quad is a child of the textured sphere, and clearing its texture leaves it untextured
    // under a textured parent.
    object_t *child = make_quad(sc.sphere, 5);
    object_texture_clear(child);
    std::string text = run_writer(write_vrml1, "child.wrl").text;
    std::string quad = text.substr(text.find("# Object quad"));
    // The empty Texture2 stops the quad from using the sphere's texture, and it is written only
    // for this one object.
    EXPECT_NE(quad.find("Texture2 { }\n"), std::string::npos) << quad;
    EXPECT_EQ(count(text, "Texture2 { }"), 1);
}

TEST_F(Vrml1Writer, AGroupWithoutSurfacesWritesItsCommentSeparatorAndChildren)
{
    object_t *group = new_group();
    object_set_name(group, "empty");
    object_add_child(world, group);
    std::string text = run_writer(write_vrml1, "group.wrl").text;
    // An object with no surfaces still gets its comment line and a Separator, which holds no
    // geometry.
    EXPECT_NE(text.find("# Object empty\nSeparator {\n}\n}\n"), std::string::npos) << text;
}

TEST_F(Vrml1Writer, AFileThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    // The folder does not exist, so the file cannot be opened: the writer returns 0, prints the
    // message and shows exactly one dialog.
    std::string p = path("missing/folder/scene.wrl");
    std::string printed = stdout_of([&] { EXPECT_EQ(write_vrml1(&p[0], world), 0); });
    EXPECT_NE(printed.find("can't open file for writing\n"), std::string::npos);
    EXPECT_EQ(dialogs().size(), 1u);
}

// The program's own reader takes back what the writer wrote: polygons,
// lines and the colours of both.
TEST_F(Vrml1Writer, TheProgramsOwnReaderReadsTheFileBack)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    add_surface(obj, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SURFACE_POLYGON, 7);
    add_surface(obj, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, SURFACE_POLYGON, 9);
    add_surface(obj, {{0, 0, 1}, {1, 0, 1}}, SURFACE_LINE, 3);
    // The triangles are taken from the scene before writing, to be compared with those the reader
    // builds from the file.
    std::vector<triangle> before = triangles_of(world);
    ASSERT_EQ(run_writer(write_vrml1, "round.wrl").result, 1);
    std::string p = path("round.wrl");
    object_t *back = nullptr;
    std::string printed = stdout_of([&] { back = keep(zv_import_vrml(&p[0])); });
    ASSERT_NE(back, nullptr);
    // Both progress messages name the path, and nothing is printed between or after them.
    EXPECT_EQ(printed, "VRML Parsing " + p + "VRML Objectification in " + p);
    EXPECT_TRUE(same_triangles(triangles_of(back), before, 1e-6f));
    // Colours are compared as packed RGB values of palette entries, so a surface read back counts
    // as correct when its colour matches, by value, the colour of the material it was written
    // with.
    auto colour = [](int m) { return std::to_string(rgb_floatv_to_long(palette[m]->rgb)); };
    std::vector<std::string> kinds;
    // Depth-first walk over every object the reader built, since the surfaces may come back in
    // child objects rather than at the top.
    std::vector<object_t *> stack = {back};
    while (!stack.empty()) {
        object_t *x = stack.back();
        stack.pop_back();
        for (listitem *q = x->surfaces; q; q = q->next) {
            surface_t *s = static_cast<surface_t *>(q->data);
            // Each surface becomes "type colour" so the two lists can be sorted and compared
            // regardless of order.
            kinds.push_back(std::to_string(surface_get_type(s)) + " " + colour(s->material));
        }
        for (listitem *k = x->kids; k; k = k->next)
            stack.push_back(static_cast<object_t *>(k->data));
    }
    std::sort(kinds.begin(), kinds.end());
    // Type 0 stands for the two polygons and type 2 for the line, as added above with
    // SURFACE_POLYGON and SURFACE_LINE.
    std::vector<std::string> expected = {"0 " + colour(7), "0 " + colour(9), "2 " + colour(3)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kinds, expected);
}
