// The Massive writer: the records, shapes and frames of the format, commas
// only between items, and surfaces without corners left out.
#include <string>

#include "formats/massive/massive_writer.h"
#include "formats/scene/scene_fixture.h"

namespace {

class MassiveWriter : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        prefs.num_surface_div = 4;
    }
};

const char shape_end[] = "                          { { 0,0,0 }, { { 1.0,0.0,0.0 }, { 0.0,1.0,0.0 },\n"
                         "                    { 0.0,0.0,1.0 } } } }";

}  // namespace

TEST_F(MassiveWriter, AnEmptyWorldWritesAnEmptyFile)
{
    written out = run_writer(write_massive, "empty.massive");
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.text, "");
    EXPECT_NE(out.printed.find("written Massive file "), std::string::npos);
}

TEST_F(MassiveWriter, ATriangleIsOneShapeNamedByItsColour)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    add_surface(obj, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SURFACE_POLYGON, 3);  // red
    std::string text = run_writer(write_massive, "tri.massive").text;
    EXPECT_NE(text.find("                        { { shape :\n                            { { \"#ff0000\\0\" },\n"
                        "                              polygon:  {{ \n"
                        "                                  {0.000000,0.000000,0.000000},\n"
                        "                                  {1.000000,0.000000,0.000000},\n"
                        "                                  {1.000000,1.000000,0.000000} }}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string(shape_end) + "\n                    }\n"), std::string::npos);
    EXPECT_NE(text.find("                { { 0.000000,0.000000,0.000000 }, { {1,0,0},{0,1,0},{0,0,1} } },\n"
                        "    {\n    }\n\n};\n"),
              std::string::npos);
    EXPECT_TRUE(balanced(text));
}

TEST_F(MassiveWriter, CommasSeparateShapesAndChildrenButNeverEndALastOne)
{
    scene sc = make_scene();
    // A surface without corners is left out and takes no comma.
    surface_t *empty = new_surface();
    object_add_surface(sc.box, empty);
    written out = run_writer(write_massive, "scene.massive");
    EXPECT_TRUE(balanced(out.text)) << out.text;
    EXPECT_EQ(count(out.printed, "ignoring surface without corners\n"), 1);
    EXPECT_EQ(count(out.text, "{ { shape :"), 6 + 2 + 16);
    EXPECT_EQ(count(out.text, std::string(shape_end) + ",\n"), 5 + 1 + 15);
    // The group's record holds its two children, the first followed by a comma.
    std::string group = out.text.substr(0, out.text.find("};\n"));
    EXPECT_EQ(count(group, "                    noshape : null,\n"), 3);
    EXPECT_NE(group.find("} } }\n            }\n,\n            {\n"), std::string::npos) << group;
    // Nested frames end without a comma, top-level frames with one.
    EXPECT_EQ(count(out.text, "} } }\n            }\n"), 2);
    EXPECT_EQ(count(out.text, "} } },\n    {\n    }\n\n};\n"), 3);
}
