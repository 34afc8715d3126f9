// The palette entries an import adds: gone again when the import fails, out
// of the palette while it is undone and back with its redo, and freed when
// the model is replaced unless something still uses them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/import_budget.h"
#include "core/memory.h"
#include "core/palette.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/clipboard.h"
#include "shell/model_commands_fixture.h"

namespace {

class ImportPalette : public ModelCommandsTest {
protected:
    // Material 1, which new surfaces take, and the palette's array are
    // there before the test counts anything, and no entry of an earlier
    // test's imports is left.
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_importers();
        clipboard_keep_palette_entries();
        while (num_palette < 2)
            rgb_to_index(0x404040 + num_palette);
        step({"clear_all"});
        headless_clear();
    }
    void TearDown() override
    {
        clipboard_clear();
        import_budget_set_limit(0);
        ModelCommandsTest::TearDown();
    }

    // A VRML file of one triangle per colour, each face of its own colour.
    // The palette lives on from test to test, and equal colours share an
    // entry: each test has colours of its own.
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

    // The colours of the world's surfaces, in order.
    static std::vector<int> world_colours()
    {
        std::vector<int> out;
        std::vector<object_t *> stack = {world};
        while (!stack.empty()) {
            object_t *obj = stack.back();
            stack.pop_back();
            for (listitem *p = obj->surfaces; p; p = p->next)
                out.push_back(index_to_rgb(static_cast<surface_t *>(p->data)->material));
            for (listitem *k = obj->kids; k; k = k->next)
                stack.push_back(static_cast<object_t *>(k->data));
        }
        return out;
    }

    // A command, what the readers print along the way kept aside.
    void step(const std::vector<std::string> &words)
    {
        printed += stdout_of([&] { result = run(words); });
    }

    static std::vector<std::string> shrunk_calls()
    {
        std::vector<std::string> out;
        for (const hook_call &c : headless_calls_named("palette_shrunk"))
            out.push_back(c.size() > 1 ? c[1] : "");
        return out;
    }

    std::string printed, result;
};

TEST_F(ImportPalette, UndoTakesAnImportsEntriesOutAndRedoPutsThemBack)
{
    const int before = num_palette, blocks = get_total_allocations();
    std::string file = coloured_faces("three.wrl", {0x102030, 0x405060, 0x708090});
    step({"load_file", file});
    ASSERT_EQ(num_palette, before + 3);
    std::vector<int> colours = world_colours();
    headless_clear();

    step({"undo"});
    EXPECT_EQ(num_palette, before);
    EXPECT_EQ(shrunk_calls(), std::vector<std::string>{std::to_string(before)}) << "the scripts are told";
    step({"redo"});
    EXPECT_EQ(num_palette, before + 3);
    EXPECT_EQ(world_colours(), colours);

    // Undone, then a new step: the redo is gone and the entries are freed
    // with it.
    step({"undo"});
    step({"load_file", coloured_faces("one.wrl", {0xabcdef})});
    step({"undo"});
    clear_all_redos();
    EXPECT_EQ(num_palette, before);
    EXPECT_EQ(get_total_allocations(), blocks);
}

// A copy of the import on the clipboard keeps its colours: undone, the
// import's entries stay while the copy uses them, and a paste shows them.
TEST_F(ImportPalette, UndoLeavesTheEntriesTheClipboardUses)
{
    const int before = num_palette;
    step({"load_file", coloured_faces("two.wrl", {0x1a2a3a, 0x4a5a6a})});
    ASSERT_EQ(num_palette, before + 2);
    std::vector<int> colours = world_colours();
    step({"clipboard_copy"});
    step({"undo"});
    EXPECT_EQ(num_palette, before + 2);
    step({"clipboard_paste"});
    EXPECT_EQ(world_colours(), colours);
    step({"new_palette_entry", "0"});
    EXPECT_EQ(world_colours(), colours) << "a new material takes none of their indices";
}

TEST_F(ImportPalette, ARedoAfterANewEntryPutsTheEntriesAtTheEndAndTheSurfacesFollow)
{
    const int before = num_palette;
    step({"load_file", coloured_faces("three.wrl", {0x132333, 0x435363, 0x738393})});
    std::vector<int> colours = world_colours();
    step({"undo"});
    step({"new_palette_entry", "0"});
    ASSERT_EQ(num_palette, before + 1);
    step({"redo"});
    EXPECT_EQ(num_palette, before + 4);
    EXPECT_EQ(world_colours(), colours);
    // With an entry after them, undoing leaves them where they are.
    step({"new_palette_entry", "0"});
    step({"undo"});
    EXPECT_EQ(num_palette, before + 5);
}

TEST_F(ImportPalette, AFailedImportLeavesThePaletteAsItWas)
{
    const int before = num_palette, blocks = get_total_allocations();
    import_budget_set_limit(32 << 10);
    std::vector<int> many;
    for (int i = 0; i < 200; i++)
        many.push_back(0x010101 * (i + 20));
    step({"load_file", coloured_faces("many.wrl", many)});
    EXPECT_NE(printed.find("many.wrl' was not loaded - it asks for"), std::string::npos) << printed;
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(num_palette, before);
    EXPECT_EQ(get_total_allocations(), blocks);
}

TEST_F(ImportPalette, NewFreesTheEntriesOfImportsThatNothingUsesAnyMore)
{
    const int before = num_palette;
    step({"new_palette_entry", "0"});  // the user's, kept
    step({"load_file", coloured_faces("three.wrl", {0x162636, 0x465666, 0x768696})});
    ASSERT_EQ(num_palette, before + 4);
    // The clipboard holds a copy of the third face's object: its colour stays.
    step({"load_file", coloured_faces("one.wrl", {0x0a0b0c})});
    step({"clipboard_copy"});
    headless_clear();
    step({"clear_all"});
    EXPECT_EQ(num_palette, before + 2);
    EXPECT_EQ(index_to_rgb(before + 1), 0x0a0b0c);
    EXPECT_EQ(shrunk_calls(), std::vector<std::string>{std::to_string(before + 2)});
    step({"clipboard_paste"});
    EXPECT_EQ(world_colours(), std::vector<int>{0x0a0b0c});
}

TEST_F(ImportPalette, OpenKeepsTheNewFilesEntriesAndFreesTheOldOnes)
{
    const int before = num_palette;
    step({"load_file", coloured_faces("three.wrl", {0x192939, 0x495969, 0x798999})});
    std::string next = coloured_faces("two.wrl", {0x111111, 0x222222});
    step({"open_zv", next});
    ASSERT_EQ(result, "1");
    EXPECT_EQ(num_palette, before + 2);
    std::vector<int> colours = world_colours();
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(colours, (std::vector<int>{0x111111, 0x222222}));
    // The opened file is one step, its entries with it.
    step({"undo"});
    EXPECT_EQ(num_palette, before);
}

}  // namespace
