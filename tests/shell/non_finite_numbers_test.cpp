// The commands that move, turn, scale or extrude the selection, given a word
// that is no finite number (nan, inf, a number too large for a float): each
// is refused with a message naming the number, and the model and its
// history stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/undo.h"
#include "model_commands_fixture.h"
#include "ops/world_dump.h"

namespace {

class NonFiniteNumbers : public ModelCommandsTest {};

struct command_row {
    std::vector<std::string> words;  // finite numbers in every place
    const char *prefix;              // of the refusal
    std::vector<const char *> names; // of the numbers, in their places
};

}  // namespace

TEST_F(NonFiniteNumbers, EachPlaceOfEachCommandRefusesThemAndRecordsNothing)
{
    object_t *cube = make_unit_cube(world);
    selectmode = SELECT_MODE_OBJECT;
    zv_select_object(cube);
    const std::string before = describe_world();
    const command_row rows[] = {
        {{"move", "1", "2", "3"}, "move", {"x", "y", "z"}},
        {{"move_to", "1", "2", "3"}, "move to", {"x", "y", "z"}},
        {{"rotate", "10", "20", "30"}, "rotate", {"rx", "ry", "rz"}},
        {{"rotate_about", "10", "20", "30", "1", "2", "3"}, "rotate about", {"rx", "ry", "rz", "x", "y", "z"}},
        {{"rotate_axis_angle", "2", "30"}, "rotate", {nullptr, "the angle"}},
        {{"scale", "2", "2", "2"}, "scale", {"x", "y", "z"}},
        {{"size_to", "2", "2", "2"}, "size to", {"x", "y", "z"}},
        {{"extrude_dist", "0", "0", "1"}, "extrude", {"x", "y", "z"}},
        {{"object_explode", "0.5"}, "explode", {"the distance"}},
    };
    const struct {
        const char *word, *shown;
    } bad[] = {{"nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"1e39", "inf"}, {"-1e39", "-inf"}};
    for (const command_row &row : rows)
        for (size_t place = 0; place < row.names.size(); place++) {
            if (!row.names[place])
                continue;
            for (const auto &b : bad) {
                std::vector<std::string> words = row.words;
                words[place + 1] = b.word;
                SCOPED_TRACE(testing::Message() << words[0] << " with " << b.word << " in place " << place + 1);
                headless_clear();
                run(words);
                EXPECT_EQ(last_text("display_message"),
                          std::string(row.prefix) + ": " + row.names[place] + " must be a finite number, not " + b.shown);
                EXPECT_EQ(describe_world(), before);
                EXPECT_EQ(undo_count, 0) << "nothing recorded";
            }
        }
    // Finite numbers, however large, pass.
    for (const command_row &row : rows) {
        SCOPED_TRACE(row.words[0]);
        std::vector<std::string> words = row.words;
        words.back() = "3e38";
        headless_clear();
        run(words);
        for (const std::string &said : texts_of("display_message"))
            EXPECT_EQ(said.find("must be a finite number"), std::string::npos) << said;
    }
}
