// What a command tells the views: queries and view commands nothing, the
// selection commands a change of the selection, anything else a change of
// the geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/changes.h"
#include "model_commands_fixture.h"

class CommandChanges : public ModelCommandsTest {};

TEST_F(CommandChanges, EachCommandBumpsTheCountersOfWhatItMayChange)
{
    run({"create_box"});
    const struct {
        std::vector<std::string> words;
        bool geometry, selection;
    } commands[] = {
        {{"get_selection_size"}, false, false}, {{"selection_get_num_objects"}, false, false},
        {{"zoom_in"}, false, false},            {{"fit_all"}, false, false},
        {{"select_all"}, false, true},          {{"clear_selection"}, false, true},
        {{"set_select_mode", "1"}, false, true}, {{"create_box"}, true, true},
        {{"move", "1", "0", "0"}, true, true},
    };
    for (const auto &c : commands) {
        unsigned geometry = model_geometry_generation, selection = model_selection_generation;
        run(c.words);
        EXPECT_EQ(model_geometry_generation != geometry, c.geometry) << c.words[0] << ": geometry";
        EXPECT_EQ(model_selection_generation != selection, c.selection) << c.words[0] << ": selection";
    }
}
