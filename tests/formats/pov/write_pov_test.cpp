// The POV-Ray writer: the fixture scene parsed and rendered by POV-Ray
// itself, the camera, the declared textures, unions and mesh2 blocks, and
// the triangles left out.
#include <functional>
#include <string>

#include "core/filenames.h"
#include "core/prefs.h"
#include "formats/pov/pov_writer.h"
#include "formats/scene/scene_fixture.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"
#include "support/outside_tools.h"

namespace {

// Gives every test a subdivision setting, a spin-mode viewer, and a way to render with POV-Ray.
// Changes a test makes to person are undone in TearDown, because person is global and later tests
// expect the reset view.
class PovWriter : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The sphere's mesh2 counts checked below (72 vectors, 24 faces) are taken with this
        // value.
        prefs.num_surface_div = 4;
        // The viewer as the 3D view starts after a reset: spinning, the eye
        // at (0, 0, 5) looking down -z.
        person_before = person;
        // walk is cleared before the reset so that the reset gives the spin-mode view, whatever
        // mode an earlier test left behind.
        person.walk = 0;
        person_reset();
    }
    void TearDown() override
    {
        // Copies back the whole viewer saved in SetUp: origin, scale, rotation, location and walk
        // alike. This happens before the base TearDown, the reverse of the order in SetUp.
        person = person_before;
        SceneTest::TearDown();
    }

    // POV-Ray renders a tiny image of the file, with no display.
    program_result render(const std::string &file)
    {
        return run_program(std::string(ZORV_POVRAY) + " " + quoted("+I" + file) + " " + quoted("+O" + path("out.png")) +
                           " +W32 +H24 -D +FN -V 2>&1");
    }

    // Holds the viewer as it was before SetUp changed it.
    Person_t person_before{};
};

}  // namespace

TEST_F(PovWriter, PovRayParsesAndRendersTheSceneInSpinAndWalkMode)
{
    ASSERT_AVAILABLE(missing_program(ZORV_POVRAY, "POV-Ray", "povray"));
    make_scene();
    // Both modes write and render the same file names, so out.png is overwritten and checked once
    // per mode.
    for (int walk : {0, 1}) {
        person.walk = walk;
        written out = run_writer(write_POV, "scene.pov");
        ASSERT_EQ(out.result, 1);
        EXPECT_TRUE(balanced(out.text, "//")) << out.text;
        program_result r = render(path("scene.pov"));
        EXPECT_EQ(r.status, 0) << r.output << out.text;
        // A nonempty out.png shows that POV-Ray got as far as writing an image.
        EXPECT_GT(zv_get_filesize(path("out.png").c_str()), 0);
    }
}

TEST_F(PovWriter, TheCameraLooksFromTheViewerWithTheFieldOfView)
{
    std::string text = run_writer(write_POV, "camera.pov").text;
    // rfind with position 0 can only match at the start, so with no header the camera block must
    // be the very first text in the file.
    EXPECT_EQ(text.rfind("camera \n{\n\tdirection < 0, 0, 1.072253>\n\tlocation < 0.000000, 0.000000, 5.000000 >\n"
                         "\tup < 0.000000, 1.000000, 0.000000>\n\tright < -1.330000, 0.000000, 0.000000>\n"
                         "\tlook_at < 0.000000, 0.000000, 0.000000 >\n}\n\n",
                         0),
              0u)
        << text;
    // The header is written on a line of its own, directly before the camera block.
    prefs.pov_file_header = const_cast<char *>("#version 3.7;");
    text = run_writer(write_POV, "header.pov").text;
    EXPECT_EQ(text.rfind("#version 3.7;\ncamera \n{\n", 0), 0u);
}

// The camera and the model's turn as the 3D view has them: its vertical
// field at its size, the turning point, an eye beside the axis, and a
// walking view upside down.
TEST_F(PovWriter, TheCameraAndTheTurnFollowThe3DView)
{
    // Each row sets the 3D window's size, the up aspect and a viewer change. It then expects one
    // fragment of the camera block and the exact lines that close the union before the headlight.
    struct camera_row {
        const char *what;
        int width, height;
        double up;
        std::function<void()> set;
        const char *camera;  // the camera block
        const char *after_objects;  // what closes the union
    };
    // What closes the union when nothing turns or scales the model: two zero rotations and a unit
    // scale.
    const char *unturned = "\trotate < 0, 0, 0>\n\trotate < 0, 0, 0>\n\tscale < 1, 1, 1 >\n}\n";
    // Worked numbers from the rows. An up of 0.8 scales the direction: 1.671886 × 0.8 = 1.337509.
    // An eye at (1, 2, 5) is √30 = 5.477226 from the origin, so look_at lies that far down -z: 5 −
    // 5.477226 = −0.477226. An eye at the origin is at distance 0 and looks one unit ahead.
    // Walking and turned down by an angle a, look_at is (0, −sin a, 5 − cos a): 5.5 at 120° and
    // 4.5 at 60°.
    const camera_row rows[] = {
        {"a square view: the field of view upright", 100, 100, 1.0, [] {}, "\tdirection < 0, 0, 1.072253>\n",
         unturned},
        {"300 x 200: 33.3 degrees upright", 300, 200, 1.0, [] {},
         "\tdirection < 0, 0, 1.671886>\n", unturned},
        {"the same over an up vector of 0.8", 300, 200, 0.8, [] {},
         "\tdirection < 0, 0, 1.337509>\n\tlocation < 0.000000, 0.000000, 5.000000 >\n"
         "\tup < 0.000000, 0.800000, 0.000000>\n",
         unturned},
        {"turned about a point, panned and zoomed", 100, 100, 1.0,
         [] {
             // The origin is written first, negated as a translate. Then rot's y angle and then
             // its x angle become rotates, and scale becomes a uniform scale.
             person.origin = point3_t{1, 2, 3};
             person.offset = point3_t{0.5f, 0, 0};
             person.scale = 2;
             person.rot = point3_t{10, 20, 0};
         },
         "\tlocation < 1.000000, 0.000000, 5.000000 >\n\tup < 0.000000, 1.000000, 0.000000>\n"
         "\tright < -1.330000, 0.000000, 0.000000>\n\tlook_at < 1.000000, 0.000000, 0.000000 >\n",
         "\ttranslate < -1, -2, -3 >\n\trotate < 0, 20, 0>\n\trotate < 10, 0, 0>\n\tscale < 2, 2, 2 >\n}\n"},
        {"an eye above and beside the axis still looks down -z", 100, 100, 1.0,
         [] { person.location = point3_t{1, 2, 5}; },
         "\tlocation < 1.000000, 2.000000, 5.000000 >\n\tup < 0.000000, 1.000000, 0.000000>\n"
         "\tright < -1.330000, 0.000000, 0.000000>\n\tlook_at < 1.000000, 2.000000, -0.477226 >\n",
         unturned},
        {"an eye at the turning point looks one ahead", 100, 100, 1.0,
         [] { person.location = point3_t{0, 0, 0}; },
         "\tlocation < 0.000000, 0.000000, 0.000000 >\n\tup < 0.000000, 1.000000, 0.000000>\n"
         "\tright < -1.330000, 0.000000, 0.000000>\n\tlook_at < 0.000000, 0.000000, -1.000000 >\n",
         unturned},
        {"walking, turned down 120 degrees: upside down", 100, 100, 1.0,
         [] {
             person.walk = 1;
             person_reset();
             viewer_turn_down(120);
         },
         "\tright < -1.330000, 0.000000, 0.000000>\n\tsky < 0.000000, -0.500000, -0.866025 >\n"
         "\tlook_at < 0.000000, -0.866025, 5.500000 >\n",
         "}\n"},
        {"walking, turned down 60 degrees: POV-Ray's own sky", 100, 100, 1.0,
         [] {
             person.walk = 1;
             person_reset();
             viewer_turn_down(60);
         },
         "\tright < -1.330000, 0.000000, 0.000000>\n\tlook_at < 0.000000, -0.866025, 4.500000 >\n", "}\n"},
    };
    // The rows change the global 3D window size, so it is saved here and copied back after the
    // loop.
    const window_geom_t geom = window_geom[VIEW_3D];
    for (const camera_row &row : rows) {
        // Each row starts from a reset spin-mode view, so only its own lambda changes the viewer.
        person_reset();
        person.walk = 0;
        window_geom[VIEW_3D].width = row.width;
        window_geom[VIEW_3D].height = row.height;
        prefs.pov_up_aspect = row.up;
        row.set();
        std::string text = run_writer(write_POV, "camera.pov").text;
        std::string camera = between(text, "camera \n{\n", "}\n\n");
        EXPECT_NE(camera.find(row.camera), std::string::npos) << row.what << "\n" << camera;
        EXPECT_EQ(count(camera, "sky"), count(row.camera, "sky")) << row.what;
        // The closing lines must come immediately before the headlight, which starts with
        // "light_source {<0, 0,".
        EXPECT_NE(text.find("\n" + std::string(row.after_objects) + "light_source {<0, 0,"), std::string::npos)
            << row.what << "\n" << text;
    }
    window_geom[VIEW_3D] = geom;
}

TEST_F(PovWriter, UntexturedObjectsGiveAUnionPerMaterialAndTexturedOnesAMesh2)
{
    scene sc = make_scene();
    make_light(sc.group, point3_t{0, 5, 0});
    written out = run_writer(write_POV, "scene.pov");
    std::string box = between(out.text, "// object box \"one\" two\n", "// object");
    // The box gives one union per material, zorv_col_4 first and then zorv_col_1, holding 12
    // triangles between them.
    EXPECT_EQ(count(box, "union {\n"), 2);
    EXPECT_NE(box.find("texture { zorv_col_4 }\n}\nunion {\n"), std::string::npos) << box;
    EXPECT_NE(box.find("texture { zorv_col_1 }\n}\n"), std::string::npos);
    EXPECT_EQ(count(box, "\ttriangle { "), 12);
    EXPECT_EQ(count(out.text, "// object group"), 0);
    // Lines give no triangles and so nothing.
    EXPECT_EQ(count(out.text, "// object lines"), 0);

    // 72 vectors for 24 faces means each face gets three vertices of its own, so the indices run
    // <0,1,2> up to <69,70,71>.
    std::string mesh = between(out.text, "// object sphere\n", "}\n\n");
    EXPECT_NE(mesh.find("vertex_vectors {\n72,\n"), std::string::npos);
    EXPECT_NE(mesh.find("normal_vectors {\n72,\n"), std::string::npos);
    EXPECT_NE(mesh.find("uv_vectors {\n72,\n"), std::string::npos);
    EXPECT_NE(mesh.find("face_indices {\n24,\n<0,1,2>,\n<3,4,5>,\n"), std::string::npos);
    EXPECT_NE(mesh.find("uv_indices {\n24,\n"), std::string::npos);
    // The empty image type for a lower-case .bmp leaves two blanks before the file name.
    EXPECT_NE(mesh.find("<69,70,71>\n}\nuv_mapping\ntexture { pigment {image_map {  \"" + path("blue.bmp") +
                        "\" interpolate 2 }} }\n"),
              std::string::npos)
        << mesh;
    // Both lights are in the union (spin mode), with the headlight after it.
    EXPECT_NE(out.text.find("union {\nlight_source {<1, 2, 3> color rgb < 1 1 1 >}\n"
                            "light_source {<0, 5, 0> color rgb < 1 1 1 >}\n"),
              std::string::npos);
    // In spin mode the headlight sits at the eye, (0, 0, 5), outside the turned union.
    EXPECT_NE(out.text.find("\trotate < 0, 0, 0>\n\trotate < 0, 0, 0>\n\tscale < 1, 1, 1 >\n}\n"
                            "light_source {<0, 0, 5> color rgb < 1 1 1 >}\n"),
              std::string::npos);
}

TEST_F(PovWriter, InWalkModeTheLightsComeFirstAndNothingTurnsTheModel)
{
    make_scene();
    person.walk = 1;
    std::string text = run_writer(write_POV, "walk.pov").text;
    // In walk mode the lights follow the camera block directly, before any texture is declared.
    EXPECT_NE(text.find("look_at < 0.000000, 0.000000, 4.000000 >\n}\n\nlight_source {<1, 2, 3> color rgb < 1 1 1 >}\n\n"
                        "#declare zorv_col_0"),
              std::string::npos)
        << text;
    EXPECT_EQ(count(text, "rotate"), 0);
}

TEST_F(PovWriter, TheDeclaredTexturesFollowThePalette)
{
    material_t *m = palette[3];
    float shi = m->shi;
    // shi is restored straight after the write, so the palette is already back to normal if an
    // expectation fails.
    m->shi = 0;
    std::string text = run_writer(write_POV, "palette.pov").text;
    m->shi = shi;
    // One declared texture is written for each palette entry.
    EXPECT_EQ(count(text, "#declare zorv_col_"), num_palette);
    EXPECT_NE(text.find("#declare zorv_col_3 = texture { pigment { color rgbf < 1 0 0 0>} finish { ambient 0.2 "
                        "specular 0.5 roughness 0.005} }\n"),
              std::string::npos)
        << text;
}

TEST_F(PovWriter, DegenerateTrianglesAreLeftOutWithAMessage)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    // The second triangle's corners all lie on the x axis, so only the first triangle is written
    // and the message appears once.
    add_surface(obj, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SURFACE_POLYGON, 1);
    add_surface(obj, {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}, SURFACE_POLYGON, 1);
    written out = run_writer(write_POV, "degenerate.pov");
    EXPECT_EQ(count(out.text, "triangle {"), 1);
    EXPECT_EQ(count(out.printed, "Degenerate triangle ignored\n"), 1);
    // Both coincident corners and corners on one line count as degenerate, while a right triangle
    // does not.
    EXPECT_TRUE(pov_triangle_degenerate({0, 0, 0}, {0, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(pov_triangle_degenerate({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
    EXPECT_FALSE(pov_triangle_degenerate({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

TEST_F(PovWriter, TheImageTypeComesFromTheTexturesSuffix)
{
    // As the table has it, jpg maps to jpeg whatever the case, but only an upper-case BMP maps to
    // bmp. A missing suffix, or a suffix holding a blank or a quote, gives an empty string.
    const std::pair<const char *, const char *> rows[] = {
        {"a.JPG", "jpeg"}, {"a.jpg", "jpeg"}, {"a.bmp", ""},   {"a.BMP", "bmp"},  {"x/a.Tif", "tiff"},
        {"a.gif", "gif"},  {"a.PNG", "png"},  {"noext", ""}, {"a.b c", ""}, {"a.\"}", ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(pov_image_type(r.first), r.second) << r.first;
}
