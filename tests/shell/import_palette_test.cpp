// The palette only grows: the entries an import appends stay when the import
// fails, is undone and redone, and when the model is cleared or replaced by
// Open; no entry is freed or moved and no surface renumbered.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/import_budget.h"
#include "core/palette.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/clipboard.h"
#include "shell/model_commands_fixture.h"
#include "shell/plugins.h"

namespace {

using strings = std::vector<std::string>;

class ImportPalette : public ModelCommandsTest {
protected:
    // Material 1, which new surfaces take, and the palette's array are
    // there before the test counts anything.
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_importers();
        while (num_palette < 2)
            rgb_to_index(0x404040 + num_palette);
        step({"clear_all"});
        headless_clear();
    }
    void TearDown() override
    {
        clipboard_clear();
        import_budget_set_limit(0);
        plugins_forget_all();
        ModelCommandsTest::TearDown();
    }

    // A VRML file of one triangle per colour, each face of its own colour.
    // Equal colours share an entry: each test has colours of its own.
    std::string coloured_faces(const std::string &name, const std::vector<int> &colours)
    {
        std::string text = "#VRML V1.0 ascii\nSeparator { Material { diffuseColor [", points, faces, indices;
        for (size_t i = 0; i < colours.size(); i++) {
            int c = colours[i];
            char rgb[80];
            snprintf(rgb, sizeof rgb, "%.9g %.9g %.9g,", (c >> 16) / 255.0, (c >> 8 & 255) / 255.0, (c & 255) / 255.0);
            text += rgb;
            points += std::to_string(i) + " 0 0, " + std::to_string(i) + " 1 0, " + std::to_string(i) + " 0 1,";
            faces += std::to_string(3 * i) + "," + std::to_string(3 * i + 1) + "," + std::to_string(3 * i + 2) + ",-1,";
            indices += std::to_string(i) + ",";
        }
        text += "] } MaterialBinding { value PER_FACE_INDEXED } Coordinate3 { point [" + points +
                "] } IndexedFaceSet { coordIndex [" + faces + "] materialIndex [" + indices + "] } }\n";
        return write_file(name, text);
    }

    // The material indices of the world's surfaces, sorted.
    static std::vector<int> world_materials()
    {
        std::vector<int> out;
        std::vector<object_t *> stack = {world};
        while (!stack.empty()) {
            object_t *obj = stack.back();
            stack.pop_back();
            for (listitem *p = obj->surfaces; p; p = p->next)
                out.push_back(static_cast<surface_t *>(p->data)->material);
            for (listitem *k = obj->kids; k; k = k->next)
                stack.push_back(static_cast<object_t *>(k->data));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The palette's entries as they stand: a later palette that only grew
    // starts with exactly these.
    static std::vector<material_t *> entries() { return std::vector<material_t *>(palette, palette + num_palette); }

    static void expect_grown_from(const std::vector<material_t *> &earlier, int added, const char *what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(num_palette, (int)earlier.size() + added);
        EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), palette)) << "no entry freed or moved";
        EXPECT_TRUE(headless_calls_named("palette_shrunk").empty());
    }

    // A command, what the readers print along the way kept aside.
    void step(const std::vector<std::string> &words)
    {
        printed += stdout_of([&] { result = run(words); });
    }

    std::string printed, result;
};

// Undone, the import's objects leave and its entries stay; redone, the
// objects show their own colours again; a copy on the clipboard keeps them
// too, and a new material takes the next index.
TEST_F(ImportPalette, UndoAndRedoOfAnImportKeepItsEntries)
{
    const std::vector<material_t *> start = entries();
    step({"load_file", coloured_faces("three.wrl", {0x102030, 0x405060, 0x708090})});
    const std::vector<material_t *> loaded = entries();
    expect_grown_from(start, 3, "loaded");
    const int first = (int)start.size();
    const std::vector<int> materials = world_materials();
    ASSERT_EQ(materials, (std::vector<int>{first, first + 1, first + 2}));
    step({"clipboard_copy"});

    step({"undo"});
    EXPECT_EQ(world->kids, nullptr);
    expect_grown_from(loaded, 0, "undone");
    step({"redo"});
    expect_grown_from(loaded, 0, "redone");
    EXPECT_EQ(world_materials(), materials);

    step({"undo"});
    step({"clipboard_paste"});
    EXPECT_EQ(world_materials(), materials) << "the copy shows the import's colours";
    step({"new_palette_entry", "0"});
    expect_grown_from(loaded, 1, "a new material after them");
    EXPECT_EQ(world_materials(), materials);
}

// A failed import leaves the model as it was, but the materials it appended
// before it gave up stay in the palette.
TEST_F(ImportPalette, AFailedImportKeepsTheMaterialsItAppended)
{
    const std::vector<material_t *> start = entries();
    import_budget_set_limit(32 << 10);
    // Two materials, then one triangle listed 2000 times: more surfaces than
    // the budget allows.
    std::string faces;
    for (int i = 0; i < 2000; i++)
        faces += "0,1,2,-1,";
    step({"load_file", write_file("many.wrl", "#VRML V1.0 ascii\nSeparator { Material { diffuseColor [0.1 0.7 0.3, "
                                              "0.3 0.7 0.1] } Coordinate3 { point [0 0 0, 1 0 0, 0 1 0] } "
                                              "IndexedFaceSet { coordIndex [" +
                                                  faces + "] } }\n")});
    EXPECT_NE(printed.find("many.wrl' was not loaded - when it was stopped it had asked for"), std::string::npos) << printed;
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(undo_count, 0);
    expect_grown_from(start, 2, "failed");
}

// A plug-in reader that keeps going when the palette refuses its colours
// and answers its object, surfaces of the refused index (-1, material
// 65535) and all: the import adds nothing, by Import or by Open, and the
// budget's refusal is the one box and the last status line.
TEST_F(ImportPalette, APluginReaderOverTheBudgetAddsNothingWhateverItAnswers)
{
    plugins_forget_all();
    std::string reader = std::string(ZORV_PROBE_PLUGIN_DIR) + "/colours_reader.p";
    plugin_load_info_t info = {"colours_reader.p", ZORV_PROBE_PLUGIN_DIR, reader.c_str()};
    printed += stdout_of([&] { ASSERT_EQ(plugin_load(reader.c_str(), &info), 1); });

    // Within the budget its object joins the model in its own colours.
    const std::vector<material_t *> start = entries();
    step({"load_file", write_file("ten.colours", "10\n")});
    ASSERT_EQ(world->numkids, 1);
    EXPECT_EQ(undo_count, 1);
    expect_grown_from(start, 10, "within the budget");
    EXPECT_EQ(world_materials().back(), num_palette - 1);

    // About a dozen materials' worth, for 8,000.
    import_budget_set_limit(64 << 10);
    const std::string many = write_file("many.colours", "8000\n");
    struct row {
        const char *command, *title;
    } rows[] = {{"load_file", "Import: "}, {"open_zv", "Open: "}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.command);
        const std::vector<material_t *> before = entries();
        const std::vector<int> materials = world_materials();
        headless_clear();
        step({r.command, many});
        EXPECT_EQ(world->numkids, 1) << "no object added";
        EXPECT_EQ(undo_count, 1) << "no undo step";
        EXPECT_EQ(world_materials(), materials) << "no surface of a material that does not exist";
        EXPECT_LT(num_palette - (int)before.size(), 20) << "the palette took what the budget let it";
        strings boxes = texts_of("message_dialog");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(r.title + ("'" + many + "' was not loaded - when it was stopped it had asked for "), 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("The model is as it was."), std::string::npos) << boxes[0];
        EXPECT_EQ(last_text("display_message"), boxes[0]);
    }
}

// New and Open replace the model, never the palette: the entries of earlier
// imports keep their places, and an opened file whose colour is already
// there uses that entry.
TEST_F(ImportPalette, NewAndOpenFreeAndRenumberNothing)
{
    const std::vector<material_t *> start = entries();
    step({"new_palette_entry", "0"});
    step({"load_file", coloured_faces("three.wrl", {0x162636, 0x465666, 0x768696})});
    const std::vector<material_t *> imported = entries();
    expect_grown_from(start, 4, "imported");

    step({"clear_all"});
    EXPECT_EQ(world->kids, nullptr);
    expect_grown_from(imported, 0, "cleared");

    step({"open_zv", coloured_faces("two.wrl", {0x465666, 0x0a0b0c})});
    ASSERT_EQ(result, "1");
    expect_grown_from(imported, 1, "opened");
    const int first = (int)start.size();
    EXPECT_EQ(world_materials(), (std::vector<int>{first + 2, first + 4}))
        << "the earlier import's entry for the colour it had, and a new one";
    step({"undo"});
    expect_grown_from(imported, 1, "the open undone");
}

}  // namespace
