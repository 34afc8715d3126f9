// The VRML 2.0 writer, plain and as a prototype library: the fixture model
// read by Coin and by the VRML loader of three.js with its shapes and
// coordinates, the blocks of the format, and PROTO names made identifiers.
#include <string>

#include "core/prefs.h"
#include "formats/scene/scene_fixture.h"
#include "formats/vrml2/vrml2_writer.h"
#include "support/outside_tools.h"

namespace {

class Vrml2Writer : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Every test starts from this subdivision setting, so the fixed counts below hold for it.
        prefs.num_surface_div = 4;
    }
};

}  // namespace

TEST_F(Vrml2Writer, CoinReadsThePlainFileAndTheLibraryWithItsInstances)
{
    // Stops here when the counting program built on Coin is not available.
    ASSERT_AVAILABLE(missing_program(ZORV_COIN_COUNT, "The reader built on Coin", "libcoin-dev"));
    make_scene();
    // Both writers get the same scene, and each reports success as 1.
    written plain = run_writer(write_vrml2, "plain.wrl");
    written library = run_writer(write_vrml2_proto, "library.wrl");
    ASSERT_EQ(plain.result, 1);
    ASSERT_EQ(library.result, 1);
    // The library's commented Group line, taken as it is, instantiates
    // every prototype.
    std::string group = between(library.text, "\n#Group", "\n");
    // The text after "#Group" up to the line's end, with "Group" put back in front, becomes an
    // uncommented Group at the end of the library. The prototypes alone declare shapes and draw
    // none.
    std::string instances = write_text("instances.wrl", library.text + "Group" + group + "\n");
    // The plain file and the instantiated library must give the same counts.
    for (const std::string &file : {path("plain.wrl"), instances}) {
        EXPECT_TRUE(balanced(read_file(file), "#")) << file;
        // Only standard output is parsed. The reader's messages on standard error are dropped.
        program_result read = run_program(quoted(ZORV_COIN_COUNT) + " " + quoted(file) + " 2>/dev/null");
        // On a failed read the whole file is shown, so the faulty block can be found.
        ASSERT_EQ(read.status, 0) << read_file(file);
        auto n = counts_of(read.output);
        EXPECT_EQ(n["version"], 2);
        EXPECT_EQ(n["face_sets"], 2) << file;
        EXPECT_EQ(n["faces"], 22) << file;
        EXPECT_EQ(n["line_sets"], 1) << file;
        EXPECT_EQ(n["lines"], 2) << file;
        EXPECT_EQ(n["points"], 28) << file;
    }
}

TEST_F(Vrml2Writer, ThreeJsReadsThePlainFileWithItsMeshesAndLines)
{
    ASSERT_AVAILABLE(missing_node_package(ZORV_NODE, ZORV_THREE_COUNT, "three"));
    // The scene is kept so that its lines object can be reached.
    scene sc = make_scene();
    // (Its loader cannot take per-line colours without a colour index, which
    // the format allows: the lines share one material here.)
    for (listitem *p = sc.lines->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->material = 2;
    ASSERT_EQ(run_writer(write_vrml2, "plain.wrl").result, 1);
    program_result read = run_program(quoted(ZORV_NODE) + " " + quoted(ZORV_THREE_COUNT) + " " +
                                      quoted(path("plain.wrl")));
    ASSERT_EQ(read.status, 0) << read.output;
    auto n = counts_of(read.output);
    EXPECT_EQ(n["meshes"], 2);
    EXPECT_EQ(n["triangles"], 12 + 8 * 2 + 8);
    EXPECT_EQ(n["line_sets"], 1);
    EXPECT_EQ(n["segments"], 2 + 3);
}

TEST_F(Vrml2Writer, OneMaterialGoesIntoTheAppearanceSeveralIntoAColourPerFace)
{
    scene sc = make_scene();
    std::string text = run_writer(write_vrml2, "scene.wrl").text;
    // The box's name holds quotes and appears unescaped in its comment line. The slice runs up to
    // the next object's comment.
    std::string box = between(text, "# Object \"box \"one\" two\" \n", "# Object");
    EXPECT_NE(box.find(" material Material {  }\n"), std::string::npos);
    EXPECT_NE(box.find("\n    color Color { \n    color [ "), std::string::npos);
    // The per-face colours are separated by line breaks, so counting the breaks pins how many
    // colours were written.
    EXPECT_EQ(count(between(box, "color [ ", "]"), "\n"), 5);
    EXPECT_NE(box.find("colorPerVertex FALSE\n"), std::string::npos);
    std::string sphere = text.substr(text.find("# Object \"sphere\""));
    EXPECT_EQ(sphere.find("color Color"), std::string::npos);
    // With a single material, the colour goes into the Material's diffuseColor and no Color node
    // is written.
    EXPECT_NE(sphere.find(" material Material {\n  diffuseColor 1 1 0\n"), std::string::npos) << sphere;
    EXPECT_NE(sphere.find("  shininess 0.078125\n"), std::string::npos);
    // Inside a quoted url, each quote of the name is escaped with a backslash.
    EXPECT_NE(text.find("Anchor { url \"http://example.org/\\\"box\\\" \"  children [\n"), std::string::npos);
    (void)sc;
}

TEST_F(Vrml2Writer, TheTextureTransformCarriesRepeatAndOffset)
{
    scene sc = make_scene();
    struct row {
        float rx, ry, ox, oy;
        const char *transform;
    };
    // Only fields that differ from the defaults are written, with %f. A repeat of 1 1 and an
    // offset of 0 0 give an empty TextureTransform.
    const row rows[] = {
        {1, 1, 0, 0, "textureTransform TextureTransform {\n}\n"},
        {2, 3, 0.5f, 0, "textureTransform TextureTransform {\n  scale 2.000000 3.000000\n  translation 0.500000 0.000000\n}\n"},
        {1, 1, 0, 0.25f, "textureTransform TextureTransform {\n  translation 0.000000 0.250000\n}\n"},
    };
    for (const row &r : rows) {
        // Both repeat and offset are set on every row, so values from an earlier row cannot carry
        // over.
        object_set_texture_repeat(sc.sphere, r.rx, r.ry);
        object_set_texture_offset(sc.sphere, r.ox, r.oy);
        std::string text = run_writer(write_vrml2, "texture.wrl").text;
        EXPECT_NE(text.find(std::string("texture ImageTexture { url \"blue.bmp\" }\n") + r.transform), std::string::npos)
            << text;
        // The coordinates are the stored ones.
        listitem *last = sc.sphere->surfaces;
        // Walks to the sphere's last surface. The first corner of that surface is the one the
        // point list is expected to open with.
        while (last->next)
            last = last->next;
        const svertex_t *c = static_cast<svertex_t *>(static_cast<surface_t *>(last->data)->corners->data);
        char first[64];
        // Formatted with %g to match the way the writer prints stored coordinates.
        snprintf(first, sizeof first, "point [ \n%g %g, ", c->u, c->v);
        EXPECT_NE(text.find(first), std::string::npos);
    }
}

TEST_F(Vrml2Writer, NormalsOrACreaseAngle)
{
    object_t *quad = make_quad(world);
    // 45 degrees is written in radians: 45 × π / 180 = 0.785398.
    quad->crease = 45;
    std::string text = run_writer(write_vrml2, "crease.wrl").text;
    EXPECT_NE(text.find("solid FALSE\ncreaseAngle 0.785398\n"), std::string::npos) << text;
    // With normals switched on, an empty line stands where the creaseAngle line was.
    prefs.output_vrml_normals = 1;
    text = run_writer(write_vrml2, "normals.wrl").text;
    EXPECT_NE(text.find("solid FALSE\n\nnormalPerVertex TRUE\n"), std::string::npos);
    // A flat polygon gives its own normal once per corner.
    const point3_t &n = static_cast<surface_t *>(quad->surfaces->data)->normal;
    char one[64];
    snprintf(one, sizeof one, "%g %g %g", n.x, n.y, n.z);
    // Four copies of the same normal, one for each corner of the quad.
    std::string four = std::string(one) + ", " + one + ", " + one + ", " + one;
    EXPECT_NE(text.find("\nnormal Normal {\n    vector [ \n" + four + "\n]\n}\n"), std::string::npos) << text;
    // The four indices close with -1, which ends the face.
    EXPECT_NE(text.find("\n    normalIndex [ 0, 1, 2, 3, -1]\n"), std::string::npos);
}

TEST_F(Vrml2Writer, TheLibraryHasAValidUniquePrototypePerTopLevelObjectButNoneForLights)
{
    // The names cover a duplicate, a leading digit, a space, the characters # { }, an empty name,
    // the node name Group and a leading minus.
    const char *names[] = {"a", "b", "a", "3d box", "x#y{z}", "", "Group", "-minus"};
    for (const char *name : names) {
        object_t *obj = make_quad(world);
        object_set_name(obj, name);
    }
    // The light must not get a prototype.
    make_light(world, point3_t{0, 0, 0});
    // The second "a" becomes a_2. "3d box" becomes _3d_box, with an underscore in front of the
    // digit and one for the space. Each of # { } turns into an underscore. The empty name becomes
    // Object, Group becomes Group_, and the minus becomes an underscore.
    std::vector<std::string> expected = {"a", "b", "a_2", "_3d_box", "x_y_z_", "Object", "Group_", "_minus"};
    EXPECT_EQ(vrml2_proto_names(world), expected);
    std::string p = path("lib.wrl");
    std::string text = run_writer(write_vrml2_proto, "lib.wrl").text;
    // Each EXTERNPROTO line is commented out and points to this file's own path followed by #name.
    EXPECT_NE(text.find("#EXTERNPROTO a [] \"" + p + "#a\"\n#EXTERNPROTO b [] \"" + p + "#b\"\n"), std::string::npos);
    EXPECT_NE(text.find("#Group { children [ a {} b {} a_2 {} _3d_box {} x_y_z_ {} Object {} Group_ {} _minus {} ]}\n\n"),
              std::string::npos)
        << text;
    // Eight prototypes, one for each quad and none for the light.
    EXPECT_EQ(count(text, "\nPROTO "), 8);
    // A prototype's body wraps the object in a Group.
    EXPECT_NE(text.find("PROTO a_2 [] {\nGroup { children [\n"), std::string::npos);
    EXPECT_EQ(count(text, "PointLight"), 1);
    EXPECT_TRUE(balanced(text, "#"));
}
