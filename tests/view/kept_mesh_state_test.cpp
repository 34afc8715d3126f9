// The rules of a kept mesh's state: for each way the model, the preference
// or a drag changed since the mesh was made, whether a frame looks at the
// object again and what it then does with the buffers.
#include <gtest/gtest.h>

#include "view/frame/kept_mesh_state.h"

namespace {

// Hashes recorded by a made mesh. In the table below, changing the first stands for surfaces, the
// second for normals and the third for vertex places.
const mesh_hashes made_with = {11, 22, 33};
// The model generation at which made() says the mesh was last looked at.
const unsigned generation = 5;

// A mesh made whole at `generation` without triangulated quads, as a
// frame leaves it.
kept_mesh_state made(bool tessellated = false)
{
    // The mesh is made whole from made_with and then marked as looked at in `generation`. That
    // matches the "nothing changed" row, where a frame skips it.
    kept_mesh_state s;
    s.made_whole(made_with, false, false, tessellated);
    s.looked_at(generation);
    return s;
}

// One row of the rules: a start state, the frame's generation, the quads preference and the hashes
// now. It also holds whether the frame must look, and if so the work expected.
struct change {
    const char *what;
    kept_mesh_state state;
    unsigned generation;
    bool quads;
    mesh_hashes now;
    bool looks;
    mesh_work work;  // where it looks
};

// Shows drag step 3 in part (false) and then ends the drag, so the places are no longer measured
// even though the hashes are unchanged.
kept_mesh_state dragged_and_ended(bool tessellated)
{
    kept_mesh_state s = made(tessellated);
    s.drag_shown(3, false);
    s.drag_ended();
    return s;
}

TEST(kept_mesh_state, each_change_asks_for_its_work)
{
    // A newer generation with the same hashes only looks and keeps. Turning on quads always
    // rebuilds. Moved vertices of a tessellated mesh, or the end of its drag, need a full build
    // instead of MESH_MOVE_VERTICES.
    const change table[] = {
        {"never made", kept_mesh_state(), generation, false, made_with, true, MESH_BUILD},
        {"nothing changed", made(), generation, false, made_with, false, MESH_KEEP},
        {"the model changed, not this object", made(), generation + 1, false, made_with, true, MESH_KEEP},
        {"triangulated quads turned on", made(), generation, true, made_with, true, MESH_BUILD},
        {"the quads turned on with the model changed", made(), generation + 1, true, {11, 22, 34}, true,
         MESH_BUILD},
        {"surfaces changed", made(), generation + 1, false, {12, 22, 33}, true, MESH_UPDATE_PART},
        {"vertices moved", made(), generation + 1, false, {11, 22, 34}, true, MESH_MOVE_VERTICES},
        {"normals changed with the places", made(), generation + 1, false, {11, 23, 34}, true,
         MESH_MOVE_VERTICES},
        {"vertices of a tessellated polygon moved", made(true), generation + 1, false, {11, 22, 34}, true,
         MESH_BUILD},
        {"a drag ended, nothing else changed", dragged_and_ended(false), generation, false, made_with, true,
         MESH_MOVE_VERTICES},
        {"a drag of a tessellated polygon ended", dragged_and_ended(true), generation, false, made_with, true,
         MESH_BUILD},
    };
    for (const change &c : table) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.state.must_look(c.generation, c.quads), c.looks);
        // work_for is asked only where a frame looks, so the work of the "nothing changed" row is
        // never checked.
        if (c.looks) {
            EXPECT_EQ(c.state.work_for(c.now, c.quads), c.work);
        }
    }
}

TEST(kept_mesh_state, a_refused_mesh_waits_for_the_model_to_change_or_memory_to_come_back)
{
    // A refusal holds only for the generation and room it was made at. A newer model or more room
    // lifts it, and must_look is true either way.
    const unsigned room = 3;
    kept_mesh_state s = made();
    s.refuse(generation, room);
    s.looked_at(generation);
    EXPECT_TRUE(s.refused_at(generation, room));
    EXPECT_FALSE(s.refused_at(generation + 1, room));
    EXPECT_FALSE(s.refused_at(generation, room + 1));
    EXPECT_TRUE(s.must_look(generation + 1, false));
    EXPECT_TRUE(s.must_look(generation, false)) << "memory came back: looked at again";
    EXPECT_EQ(s.work_for(made_with, false), MESH_BUILD);
    // Refused at generation 0, it is still told from one never refused.
    kept_mesh_state first;
    // refuse at generation 0 must still leave `refused` non-zero, so the state stays different
    // from one that was never refused.
    first.refuse(0, room);
    EXPECT_NE(first.refused, 0u);
    // Making the mesh whole clears the refusal and sets built.
    s.made_whole(made_with, false, false, false);
    EXPECT_TRUE(s.built);
    EXPECT_FALSE(s.refused_at(generation, room));
}

TEST(kept_mesh_state, a_drag_marks_the_places_unmeasured_until_sent_again)
{
    // Showing step 7 in part sets dragged_in_part and remembers that step. Showing step 8 whole
    // clears it. Ending the drag leaves places_measured false until moved() records new hashes.
    // Tessellated meshes and meshes never made cannot show a drag.
    kept_mesh_state s = made();
    EXPECT_TRUE(s.drag_showable());
    s.drag_shown(7, false);
    EXPECT_TRUE(s.dragged_in_part());
    EXPECT_TRUE(s.drag_step_shown(7));
    EXPECT_FALSE(s.drag_step_shown(8));
    s.drag_shown(8, true);
    EXPECT_FALSE(s.dragged_in_part());
    s.drag_ended();
    EXPECT_FALSE(s.dragged);
    EXPECT_FALSE(s.places_measured);
    s.moved({11, 22, 33});
    EXPECT_TRUE(s.places_measured);
    EXPECT_FALSE(made(true).drag_showable());
    EXPECT_FALSE(kept_mesh_state().drag_showable());
}

TEST(kept_mesh_state, a_part_is_sent_only_for_untextured_meshes)
{
    // A part is allowed only for a built mesh whose third made_whole argument was false and whose
    // argument here is false. mesh_partly_updatable passes with equal counts and fails when the
    // first is one short or the second is negative.
    kept_mesh_state s = made();
    EXPECT_TRUE(s.part_update_allowed(false));
    EXPECT_FALSE(s.part_update_allowed(true));
    s.made_whole(made_with, false, true, false);
    EXPECT_FALSE(s.part_update_allowed(false));
    EXPECT_FALSE(kept_mesh_state().part_update_allowed(false));
    EXPECT_TRUE(mesh_partly_updatable(8192, 8192));
    EXPECT_FALSE(mesh_partly_updatable(8191, 8192));
    EXPECT_FALSE(mesh_partly_updatable(100000, -1));
}

TEST(kept_mesh_state, outlines_are_made_again_after_a_part_is_sent)
{
    // part_updated with new hashes clears outlines_made, sets tessellated, and takes those hashes
    // as current, so the same hashes then ask for MESH_KEEP. normals_changed compares only the
    // second hash: 23 against 22 counts, but a new third hash does not.
    kept_mesh_state s = made();
    s.outlines_made = true;
    s.part_updated({12, 22, 33}, true);
    EXPECT_FALSE(s.outlines_made);
    EXPECT_TRUE(s.tessellated);
    EXPECT_EQ(s.work_for({12, 22, 33}, false), MESH_KEEP);
    EXPECT_TRUE(s.normals_changed({12, 23, 33}));
    EXPECT_FALSE(s.normals_changed({12, 22, 40}));
}

}  // namespace
