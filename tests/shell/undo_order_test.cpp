// Undoing a geometry edit gives the model back as it was: the native save
// after the undo (and after a redo and a second undo) is the save before,
// byte for byte, whatever the select mode and however often the edit ran;
// an edit of part of an object gives its surfaces back in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "model_commands_fixture.h"

namespace {

using words = std::vector<std::string>;

class UndoOrder : public ModelCommandsTest {
protected:
    // A group of an object with surfaces of every kind (a quad, a triangle,
    // a pentagon, a hexagon, a closed line, a line) and a cube, and beside
    // it a quad grid with a preview level of 2.
    void make_model()
    {
        object_t *group = new_group();
        object_set_name(group, "group");
        object_t *mixed = make_polys(group, "mixed",
                                     {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                                      {3, 0.5f, 0}, {3, 3, 0}, {4, 2, 0.5f}, {5, 3, 0}},
                                     {{0, 1, 4, 3}, {5, 6, 7}, {1, 2, 6, 5, 4}, {3, 4, 5, 7, 8, 9},
                                      {7, 8, 9}, {0, 3, 9}});
        const int kinds[] = {SURFACE_POLYGON, SURFACE_POLYGON, SURFACE_POLYGON,
                             SURFACE_POLYGON, SURFACE_CLOSED_LINE, SURFACE_LINE};
        int i = 0;
        for (surface_t *s : list_items<surface_t>(mixed->surfaces))
            surface_set_type(s, kinds[i++]);
        make_unit_cube(group);
        object_add_child(world, group);
        object_t *grid = make_quad_grid(world, "grid", 2, 2);
        grid->subdivision_level = 2;
        zv_object_refresh_subdivision(grid);
    }

    // Everything selected in `mode`, with no step in the history.
    static void select_everything(int mode)
    {
        selectmode = mode;
        clear_selection();
        select_all();
        find_bounding_box();
        clear_all_undos();
    }

    std::string saved()
    {
        const std::string file = path("model.zv");
        stdout_of([&] { EXPECT_EQ(run({"save_zv", file}), "1"); });
        return read_file(file);
    }

    // Runs each command word `times` times; stdout is not the test's.
    static void repeat(const words &command, int times)
    {
        stdout_of([&] {
            for (int i = 0; i < times; i++)
                run(command);
        });
    }
};

TEST_F(UndoOrder, UndoGivesBackTheSaveBeforeByteForByte)
{
    const std::vector<int> all_modes = {SELECT_MODE_GROUP, SELECT_MODE_OBJECT, SELECT_MODE_SURFACE,
                                        SELECT_MODE_VERTEX};
    const struct {
        words command;
        std::vector<int> modes, times;
    } cases[] = {
        {{"surface_subdivide"}, all_modes, {1, 2}},
        {{"object_subdivision"}, {SELECT_MODE_GROUP, SELECT_MODE_OBJECT}, {1, 2}},
        {{"commit_subdivisions"}, {SELECT_MODE_GROUP}, {1}},
        // The other edits that replace the surfaces they work on.
        {{"surface_bevel"}, all_modes, {1, 2}},
        {{"surface_indent"}, all_modes, {1}},
        {{"surface_make_hole"}, all_modes, {1}},
        {{"surface_spike"}, all_modes, {1}},
    };
    for (const auto &c : cases)
        for (int mode : c.modes)
            for (int times : c.times) {
                SCOPED_TRACE(c.command[0] + " in mode " + std::to_string(mode) + ", " + std::to_string(times) +
                             " times");
                make_model();
                select_everything(mode);
                const std::string before = saved();

                repeat(c.command, times);
                ASSERT_EQ(undo_count, c.command[0] == "commit_subdivisions" ? 1 : times);
                EXPECT_NE(saved(), before);
                repeat({"undo"}, undo_count);
                EXPECT_EQ(saved(), before);
                repeat({"redo"}, times);
                repeat({"undo"}, undo_count);
                EXPECT_EQ(saved(), before) << "after redo and undo again";

                clear_all_undos();
                clear_all_redos();
                clear_selection();
                while (world->kids)
                    object_delete(static_cast<object_t *>(world->kids->data));
            }
}

// Part of an object edited: the surfaces that went come back in their old
// order at the head of the list, as the surfaces a removal took do.
// Triangulate leaves triangles and lines where they are, so only this holds
// for it.
TEST_F(UndoOrder, PartOfAnObjectComesBackInOrderAtTheHead)
{
    for (const char *command : {"removesurface", "surface_subdivide", "surface_bevel", "surface_indent",
                                "surface_make_hole", "surface_spike", "surface_triangulate"}) {
        SCOPED_TRACE(command);
        object_t *grid = make_quad_grid(world, "grid", 3, 1);
        const std::vector<surface_t *> before = list_items<surface_t>(grid->surfaces);
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        zv_selection_select_by_surface(before[1]);
        zv_selection_select_by_surface(before[2]);
        find_bounding_box();

        repeat({command}, 1);
        repeat({"undo"}, 1);
        EXPECT_EQ(list_items<surface_t>(grid->surfaces),
                  (std::vector<surface_t *>{before[1], before[2], before[0]}));

        clear_all_undos();
        clear_all_redos();
        clear_selection();
        object_delete(grid);
    }
}

}  // namespace
