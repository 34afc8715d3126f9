// The convexhull, delaunay and reduce rows of the command table, run as the
// scripts run them.
#include <gtest/gtest.h>

#include <string>

#include "core/list.h"
#include "core/object.h"
#include "model_commands_fixture.h"
#include "ops/point_sets.h"

namespace {

class HullReduceCommands : public ModelCommandsTest {};

}  // namespace

TEST_F(HullReduceCommands, ListShowsTheirUsageAndDescription)
{
    // The leading newline lets the first row of the listing match the same "\n...\n" pattern as
    // every other row.
    const std::string list = "\n" + run({"list"});
    for (const char *line : {"\nconvexhull  \n", "\ndelaunay <int axis> delaunay\n",
                             "\nreduce <int target percentage vertex loss> reduce polys\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line;
}

TEST_F(HullReduceCommands, WordsReachTheHandlers)
{
    object_t *corners = make_polys(world, "corners", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {});
    select_all_vertices({corners});
    run({"convexhull"});
    // convexhull leaves corners unchanged and adds the hull as a new child, so the world goes from
    // one kid to two.
    ASSERT_EQ(list_count(world->kids), 2);
    object_t *hull = static_cast<object_t *>(list_last_item(world->kids));
    EXPECT_EQ(hull->numsurf, 4);

    object_t *flat = make_polys(world, "flat", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3f, 0.3f, 0}}, {});
    select_all_vertices({flat});
    run({"delaunay", "0"});
    // Four points with one inside the triangle of the other three split into three triangles, made
    // on flat itself.
    EXPECT_EQ(flat->numsurf, 3);

    // reduce acts on the selection, so only the hull is selected, in object mode.
    selectmode = SELECT_MODE_OBJECT;
    clear_selection();
    zv_select_object(hull);
    // A 50 percent loss of 4 vertices gives the target of 2.
    EXPECT_EQ(stdout_of([] { run({"reduce", "50"}); }),
              "Object with 4 vertices, 4 triangles, target vertices = 2\nComplete - vertices 2, triangles 0\n");
    EXPECT_EQ(hull->numvert, 2);
    // rfind at position 0 checks only that the last message starts with this text.
    EXPECT_EQ(texts_of("display_message").back().rfind("vertices removed 2, triangles removed: ", 0), 0u);
}
