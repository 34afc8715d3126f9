// The commands behind the File menu: opening a model file only when a reader
// makes something of it, saving the selection only when there is one, and
// forgetting the bones of the old model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "model_commands_fixture.h"
#include "view/ui/animator.h"

namespace {

using strings = std::vector<std::string>;

// The world: a group (a unit cube and a quad) and a quad, with one undo
// step in the history.
class FileCommands : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_importers();
        make_group_of_two(world);
        make_quad(world);
        set_new_select_mode(SELECT_MODE_GROUP);
        select_all();
        world_before = world;
        undo_before = undo_count;
        headless_clear();
    }

    // What a refused open must leave: the same world, its objects and the
    // history.
    void expect_model_kept(const std::string &what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(world, world_before);
        EXPECT_EQ(kid_names(world), (strings{"group", "quad"}));
        EXPECT_EQ(undo_count, undo_before);
        EXPECT_EQ(undo_label(), "select all");
        EXPECT_EQ(selection_get_num_objects(), 2) << "the selection stays too";
    }

    object_t *world_before = nullptr;
    int undo_before = 0;
};

TEST_F(FileCommands, OpenRefusesAFileNoReaderReadsAndKeepsTheModel)
{
    const struct {
        const char *name, *text, *why;
    } cases[] = {
        {"notes.txt", "hello\n", "a suffix no importer has"},
        {"notes", "hello\n", "no suffix"},
        {"broken.zv", "ZORVb\nOBJECT world\nkids 7\n", "a native file cut short"},
        {"empty.zv", "ZORVb\nOBJECT world\nkids 0\n", "a native file that holds nothing"},
        {"garbage.3ds", "not a 3D Studio file", "a foreign file its reader refuses"},
    };
    for (const auto &c : cases) {
        std::string file = write_file(c.name, c.text);
        stdout_of([&] { EXPECT_EQ(run({"open_zv", file}), "0") << c.why; });
        expect_model_kept(c.why);
    }
    stdout_of([&] { EXPECT_EQ(run({"open_zv", path("missing.zv")}), "0"); });
    expect_model_kept("a missing file");
    // The reasons were given: a box for the suffixes, a line for the empty file.
    strings boxes = texts_of("message_dialog");
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("Sorry, there is no geometry importer for .txt files", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1].rfind("import file: I need a filename with a suffix", 0), 0u) << boxes[1];
    strings shown = texts_of("display_message");
    EXPECT_NE(std::find(shown.begin(), shown.end(), path("empty.zv") + " holds no objects - nothing was loaded"),
              shown.end());
}

TEST_F(FileCommands, OpenReplacesTheModelWithWhatTheFileHolds)
{
    std::string file = write_file("two.zv", native_file_text({"left", "right"}));
    std::string old_world = std::to_string(object_id(world));
    stdout_of([&] { EXPECT_EQ(run({"open_zv", file}), "1"); });
    EXPECT_EQ(kid_names(world), (strings{"left", "right"}));
    EXPECT_NE(std::to_string(object_id(world)), old_world) << "a new world, as clear_all makes";
    // The old history is gone; the opening is the one step, as clear_all
    // and load_zv together leave it.
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(undo_label(), "load file");
    EXPECT_EQ(texts_of("display_message").front(), "Loading ZORV file...");
}

// A native file cut short opens with what it holds, and says what is
// missing rather than passing the part off as the model.
TEST_F(FileCommands, OpenOfAFileCutShortSaysWhatIsMissing)
{
    std::string whole = native_file_text({"left", "right"});
    std::string file = write_file("cut.zv", whole.substr(0, whole.rfind("OBJECT")));
    stdout_of([&] { EXPECT_EQ(run({"open_zv", file}), "1"); });
    EXPECT_EQ(kid_names(world), (strings{"left"}));
    strings boxes = texts_of("message_dialog");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string told = "Not all of '" + file + "' could be loaded:\nZORV file: the file is damaged or cut short";
    EXPECT_EQ(boxes[0].rfind(told, 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("inside object 2 of 2"), std::string::npos) << boxes[0];
}

TEST_F(FileCommands, SaveSelectionWithNothingSelectedWritesNothing)
{
    clear_selection();
    std::string kept = write_file("part.zv", "the old selection\n");
    EXPECT_EQ(run({"save_selection_zv", kept}), "0");
    EXPECT_EQ(read_file(kept), "the old selection\n");
    EXPECT_EQ(run({"save_selection_zv", path("new.zv")}), "0");
    EXPECT_EQ(folder_names(), strings{"part.zv"});
    EXPECT_EQ(texts_of("display_message").back(), "save selection: nothing is selected");
}

TEST_F(FileCommands, ClearingTheBonesForgetsThemAndStartsTheTimesAgain)
{
    ZVBone *root = nullptr, *arm = nullptr;
    stdout_of([&] {
        root = zv_new_bone();
        arm = zv_new_bone();
        zv_bone_set_name(root, "root");
        zv_bone_set_name(arm, "arm");
        zv_bone_set_parent_name(arm, "root");
        animator_add_bone(root);
        animator_add_bone(arm);
        animator_link_bones();
    });
    animator_set_max_time(100);
    animator_set_current_time(42);
    headless_clear();

    run({"animator_clear_bones"});
    EXPECT_EQ(run({"animator_get_num_bones"}), "0");
    EXPECT_TRUE(animator.bones.empty());
    EXPECT_EQ(animator_get_max_time(), 60);
    EXPECT_EQ(animator_get_current_time(), 0);
    EXPECT_EQ(headless_calls_named("anim_bones_changed").size(), 1u) << "the animation bar hears of it";
    // The bones themselves live on for whoever made them.
    EXPECT_STREQ(arm->parent->name, "root");
    delete root;
    delete arm;
}

}  // namespace
