// The dVS writer: the material and geometry files of the fixture scene, the
// groups per object and material, and a failed save that keeps the old pair.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>

#include <csignal>
#include <string>

#include "core/filenames.h"
#include "formats/dvs/dvs_writer.h"
#include "formats/scene/scene_fixture.h"

namespace {

// Fixture for the dVS writer: the scene fixture with the surface division count set to 4 for every
// test; the polygon counts expected below come from the fixture scene under this setting.
class DvsWriter : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        prefs.num_surface_div = 4;
    }

    // The writer's result and the text of both files as read after the write.
    struct pair_text {
        int result;
        std::string materials, geometry;
    };

    pair_text write_pair(const std::string &name)
    {
        written out = run_writer(write_dvs, name);
        // The two files are the chosen name with .vmf and .vgf added, e.g. scene.dvs gives
        // scene.dvs.vmf and scene.dvs.vgf.
        return {out.result, read_file(path(name + ".vmf")), read_file(path(name + ".vgf"))};
    }
};

}  // namespace

TEST_F(DvsWriter, EveryPaletteEntryIsAMaterialUsedOrNot)
{
    // Transparency 0.25 is expected as opacity 0.75 in all three channels; it is reset right after
    // the write, before any assertion can return early.
    palette[2]->trans = 0.25f;
    pair_text out = write_pair("scene.dvs");
    palette[2]->trans = 0;
    ASSERT_EQ(out.result, 1);
    EXPECT_EQ(out.materials.rfind("DIV-VIZ2\n\nHEADER\n(\n\tFILETYPE=MATERIAL\n)\n\n{\n}\n\n\tMATERIAL (NAME=\"ZORVMAT0\")\n", 0),
              0u);
    // No scene is made here, so the count shows that unused palette entries are written too.
    EXPECT_EQ(count(out.materials, "\tMATERIAL (NAME=\"ZORVMAT"), num_palette);
    EXPECT_NE(out.materials.find("\tMATERIAL (NAME=\"ZORVMAT2\")\n\t{\n\t\tAMBIENT { 0.2, 0.2, 0.2 }\n"), std::string::npos);
    EXPECT_NE(out.materials.find("\t\tOPACITY { 0.75, 0.75, 0.75 }\n"), std::string::npos);
    EXPECT_NE(out.materials.find("\t\tSPECULAR { 0.5, 0.5, 0.5, 10}\n"), std::string::npos);
    EXPECT_TRUE(balanced(out.materials));
    // Only the pair is written: nothing under the chosen name itself.
    EXPECT_FALSE(zv_file_exists(path("scene.dvs").c_str()));
}

TEST_F(DvsWriter, EachObjectsSurfacesGoInOneGroupPerMaterialWithTheHierarchyFlattened)
{
    make_scene();
    pair_text out = write_pair("scene.dvs");
    EXPECT_TRUE(balanced(out.geometry)) << out.geometry;
    EXPECT_EQ(out.geometry.rfind("DIV-VIZ2\nHEADER\n(\tFILETYPE=GEOMETRY;\n\tUNIT=m;\n)\n{\n}\nOBJECT\n(\n)\n{\nGEOGROUP\n", 0),
              0u);
    // The box's two materials, the lines' two, the sphere's one.
    EXPECT_EQ(count(out.geometry, "GEOGROUP\n"), 5);
    // Material references are the full path of the chosen name, a colon and the palette name,
    // ending in scene.dvs:ZORVMAT4 for entry 4.
    std::string ref = "\tF_MATERIAL=\"" + path("scene.dvs") + ":ZORVMAT";
    // The box's group carries the joined name box__one__two and its material reference, then its
    // vertex layout line before the first polygon.
    EXPECT_NE(out.geometry.find("GEOGROUP\n\t(\n\tNAME=box__one__two\n" + ref + "4\";\n"
                                "\tVERTEX=NORMALS , 2D_TEXTURE ;\n\t)\n\t{\nPOLYGON\n\t{\n"),
              std::string::npos)
        << out.geometry;
    // The total polygon count across every group: 6 + 16.
    EXPECT_EQ(count(out.geometry, "POLYGON\n"), 6 + 16);
    // The closed line of three corners repeats its first.
    std::string closed = between(out.geometry, ref + "3\";\n", "\t}\n\t}\n");
    EXPECT_EQ(count(closed, "\t\t{ "), 4) << closed;
    EXPECT_NE(out.geometry.find("\t\t{ 0, 0, 3,  0, 1, 0,  0, 0 }\n"), std::string::npos) << out.geometry;
}

TEST_F(DvsWriter, AnUnnamedObjectHasNoNameLine)
{
    // With an empty name the group header goes straight from its opening parenthesis to the
    // material line.
    object_t *quad = make_quad(world);
    object_set_name(quad, "");
    pair_text out = write_pair("quad.dvs");
    EXPECT_NE(out.geometry.find("GEOGROUP\n\t(\n\tF_MATERIAL="), std::string::npos) << out.geometry;
}

TEST_F(DvsWriter, ALongPathIsNeverCut)
{
    std::string folder = "f";
    ASSERT_EQ(mkdir(path(folder).c_str(), 0755), 0);
    // Six nested folders of 50 letters each put the path past 300 characters; EEXIST is accepted
    // as well as success.
    for (int i = 0; i < 6; i++) {
        folder += "/" + std::string(50, (char)('a' + i));
        ASSERT_EQ(mkdir(path(folder).c_str(), 0755) == 0 || errno == EEXIST, true);
    }
    make_quad(world);
    std::string name = folder + "/model.dvs";
    ASSERT_GT(path(name).size(), 300u);
    pair_text out = write_pair(name);
    ASSERT_EQ(out.result, 1);
    // The reference holds the whole path, every folder included.
    EXPECT_NE(out.geometry.find("\tF_MATERIAL=\"" + path(name) + ":ZORVMAT"), std::string::npos);
}

TEST_F(DvsWriter, AFailureOfEitherFileKeepsTheOldPair)
{
    // The old pair is written first so the test can check that neither file is replaced.
    write_text("scene.dvs.vmf", "old materials\n");
    write_text("scene.dvs.vgf", "old geometry\n");
    make_scene();
    // Files may not grow past 4 KB: the material file fits, the geometry
    // file does not.
    struct rlimit saved, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    small = saved;
    small.rlim_cur = 4096;
    // Going past the file size limit raises SIGXFSZ, which would end the process; with the signal
    // ignored the write fails with an error instead. The limit and the handler are both restored
    // straight after the write.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    pair_text out = write_pair("scene.dvs");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    // The write fails, and both files keep their old text, the material file included though it
    // alone would have fit.
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.materials, "old materials\n");
    EXPECT_EQ(out.geometry, "old geometry\n");
    ASSERT_EQ(dialogs().size(), 1u);
    // The one dialog names the geometry file, the one that did not fit.
    EXPECT_NE(dialogs()[0].find("scene.dvs.vgf"), std::string::npos) << dialogs()[0];

    // A folder that cannot be written fails at the first file.
    std::string p = path("missing/scene.dvs");
    headless_clear();
    stdout_of([&] { EXPECT_EQ(write_dvs(&p[0], world), 0); });
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("writing palette"), std::string::npos);
}
