// Surface attribute records: each surface gets its own old value back, the
// records keep the surfaces they changed whatever is selected at undo time,
// refusals of values out of range, corner order and facing, removing
// surfaces, the area, moving along the normals and the texture settings as
// undo steps.
#include <gtest/gtest.h>

#include "core/geometry.h"
#include "core/normals.h"
#include "core/palette.h"
#include "core/selection.h"
#include "core/texture.h"
#include "core/texture_undo.h"
#include "core/undo.h"
#include "ops/object_edits_fixture.h"
#include "support/texture_fixtures.h"
#include "ops/surface_attributes.h"

namespace {

class SurfaceAttributesTest : public EditTest {
protected:
    void SetUp() override
    {
        // The palette stays for the rest of the run: made before the
        // allocation count starts.
        if (num_palette == 0)
            create_palette();
        ensure_test_textures(8);
        EditTest::SetUp();
        grid = make_grid(world, 2, 1);
        std::vector<surface_t *> quads = list_items<surface_t>(grid->surfaces);
        a = quads[0];
        b = quads[1];
        surface_set_col(a, 1);
        surface_set_col(b, 5);
        select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({a, b}); });
        headless_clear();
    }

    object_t *grid = nullptr;
    surface_t *a = nullptr, *b = nullptr;
};

}  // namespace

// Material, shading, sides and type: each surface keeps its own earlier
// value, and undo after the selection changed restores exactly the
// surfaces the step changed.
TEST_F(SurfaceAttributesTest, SettersRestoreEachSurfacesOwnValue)
{
    surface_set_shading(a, 1);
    surface_set_twosided(b, 1);
    struct row {
        void (*command)(int);
        int value;
        const char *label;
        const char *done;
        int (*get)(const surface_t *);
    };
    const row rows[] = {
        {selected_set_surface_col_index, 3, "set surface material", "col set on surfaces: 2",
         [](const surface_t *s) { return (int)s->material; }},
        {selected_set_surface_shading, 0, "set surface shading", "new shading set on surfaces: 2",
         surface_get_shading},
        {selected_set_surface_twosided, 1, "set surface sides", "new sides set on surfaces: 2",
         surface_get_twosided},
        {selected_set_surface_type, 2, "set surface type", "new type set on surfaces: 2", surface_get_type},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        const int old_a = r.get(a), old_b = r.get(b);
        r.command(r.value);
        EXPECT_EQ(undo_label(), r.label);
        EXPECT_EQ(texts_of("display_message").back(), r.done);
        EXPECT_EQ(r.get(a), r.value);
        EXPECT_EQ(r.get(b), r.value);
        clear_selection();  // undo must not depend on the selection
        UNDO();
        EXPECT_EQ(r.get(a), old_a);
        EXPECT_EQ(r.get(b), old_b);
        REDO();
        EXPECT_EQ(r.get(a), r.value);
        UNDO();
        EXPECT_EQ(r.get(b), old_b);
        select_surfaces({a, b});
    }
}

TEST_F(SurfaceAttributesTest, ValuesOutOfRangeAreRefusedAndRecordNothing)
{
    add_undoable_change_selection("change selection");
    const std::string before = model_text();
    struct row {
        void (*command)(int);
        int value;
    };
    for (const row &r : {row{selected_set_surface_col_index, -1}, row{selected_set_surface_col_index, num_palette},
                         row{selected_set_surface_type, 3}, row{selected_set_surface_type, -1}}) {
        r.command(r.value);
        EXPECT_EQ(undo_label(), "change selection");
        EXPECT_EQ(model_text(), before);
    }
    // The last material of the palette is taken.
    selected_set_surface_col_index(num_palette - 1);
    EXPECT_EQ(a->material, num_palette - 1);
}

TEST_F(SurfaceAttributesTest, SettingATypeWithNothingSelectedIsStillAStep)
{
    clear_selection();
    selected_set_surface_type(2);
    EXPECT_EQ(undo_label(), "set surface type");
    EXPECT_EQ(texts_of("display_message").back(), "new type set on surfaces: 0");
}

TEST_F(SurfaceAttributesTest, VertexOrderTurnsAndUndoTurnsBackTheSameSurfaces)
{
    object_t *tri = make_profile(world, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, SURFACE_POLYGON);
    surface_t *t = first_surface(tri);
    const std::vector<vertex_t *> abc = corner_vertices(t);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({t}); });
    selected_surface_change_vertex_order();
    EXPECT_EQ(corner_vertices(t), (std::vector<vertex_t *>{abc[1], abc[2], abc[0]}));
    EXPECT_EQ(texts_of("display_message").back(), "vertex order changed in surfaces: 1");
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({a, b}); });
    UNDO();
    EXPECT_EQ(corner_vertices(t), abc);
    REDO();
    EXPECT_EQ(corner_vertices(t), (std::vector<vertex_t *>{abc[1], abc[2], abc[0]}));
}

TEST_F(SurfaceAttributesTest, FlipTwiceRestoresAndUndoFlipsTheRecordedSurfaces)
{
    object_calc_normals_force(grid);
    const std::vector<vertex_t *> ring = corner_vertices(a);
    selected_flip_surface_normals();
    EXPECT_EQ(texts_of("display_message").front(), "flip normals...");
    EXPECT_EQ(corner_vertices(a), (std::vector<vertex_t *>(ring.rbegin(), ring.rend())));
    EXPECT_FLOAT_EQ(a->normal.z, -1.0f);
    clear_selection();
    UNDO();
    EXPECT_EQ(corner_vertices(a), ring);
    EXPECT_FLOAT_EQ(a->normal.z, 1.0f);
    select_surfaces({a, b});
    selected_flip_surface_normals();
    selected_flip_surface_normals();
    EXPECT_EQ(corner_vertices(a), ring);
}

TEST_F(SurfaceAttributesTest, OrderAndFlipRefuseWithoutWholeSurfaces)
{
    clear_selection();
    add_undoable_change_selection("change selection");
    selected_surface_change_vertex_order();
    EXPECT_EQ(texts_of("display_message").back(), "change vertex order: no whole surfaces selected");
    selected_flip_surface_normals();
    EXPECT_EQ(texts_of("display_message").back(), "flip normals: no whole surfaces selected");
    selected_remove_surfaces();
    EXPECT_EQ(texts_of("display_message").back(), "no whole surfaces selected");
    EXPECT_EQ(undo_label(), "change selection");
}

TEST_F(SurfaceAttributesTest, RemovedSurfacesLeaveTheirVerticesAndComeBackSelected)
{
    clear_selection();
    select_surfaces({a});
    const std::string before = model_text(false);
    selected_remove_surfaces();
    EXPECT_EQ(grid->numsurf, 1);
    EXPECT_EQ(grid->numvert, 6);
    EXPECT_EQ(currentselection->num_surfaces, 0);
    EXPECT_EQ(texts_of("display_message").back(), "surfaces deleted: 1");
    expect_undo_round_trip(before, false);
    EXPECT_TRUE(a->flags & SURF_SELECTED);
    EXPECT_EQ(currentselection->num_surfaces, 1);
}

TEST_F(SurfaceAttributesTest, AreaAddsUpTheWholeSurfaces)
{
    selected_calc_area();
    EXPECT_EQ(texts_of("message_dialog").back(), "Surfaces: 2\n\nTotal polygon area = 2.000000");
    clear_selection();
    selected_calc_area();
    EXPECT_EQ(texts_of("message_dialog").back(), "calculate area: no whole surfaces selected");
}

TEST_F(SurfaceAttributesTest, MovingAlongNormalsIsOneStepAndNeedsADirection)
{
    object_calc_normals_force(grid);
    const model_state was = state_of_world();
    selected_move_surfaces_forward(0.1f);
    for (vertex_t *v : list_items<vertex_t>(grid->vertices))
        EXPECT_FLOAT_EQ(v->z, 0.1f);
    EXPECT_EQ(undo_label(), "move selection");
    UNDO();
    expect_state(state_of_world(), was, {}, 1e-6);
    // Opposite faces cancel out: nothing to move along.
    surface_reverse_normal(b);
    object_calc_normals_force(grid);
    selected_move_surfaces_forward(0.1f);
    EXPECT_EQ(texts_of("display_message").back(),
              "move along normals: the surface normals cancel out, there is nothing to move");
    expect_state(state_of_world(), was, {}, 0.0);
}

TEST_F(SurfaceAttributesTest, TextureSettingsReachTheSelectedObjectsAndTheirTrees)
{
    object_t *group = make_group_of_two(world);
    std::string out = stdout_of([] { selected_set_texture_repeats(2, 3); });
    EXPECT_EQ(out, "No objects selected\n");
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(group); });
    selected_set_texture_repeats(2, 3);
    selected_set_texture_offsets(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(group->texture_repeat_y, 3.0f);
    EXPECT_FLOAT_EQ(group->texture_offset_x, 0.5f);
    selected_texture_set(4);
    for (object_t *o : {group, object_get_kid_at(group, 0), object_get_kid_at(group, 1)}) {
        EXPECT_EQ(o->has_texture, 1);
        EXPECT_EQ(o->texture, 4);
    }
    // An id the table does not hold changes nothing.
    add_undoable_change_selection("change selection");
    selected_texture_set(numtextures);
    EXPECT_EQ(texts_of("display_message").back(), "no texture with id " + std::to_string(numtextures));
    EXPECT_EQ(group->texture, 4);
    EXPECT_EQ(undo_label(), "change selection");
    selected_texture_off();
    EXPECT_EQ(object_get_kid_at(group, 1)->has_texture, 0);
    EXPECT_EQ(object_get_kid_at(group, 1)->texture, 4) << "the id stays";
}

namespace {

// A float exactly, the sign of zero included.
std::string exact(float f)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%a", f);
    return buf;
}

// The texture settings of every object of the world, exactly, one line per
// object in tree order.
std::string texture_settings_text()
{
    std::string out;
    std::function<void(object_t *, int)> walk = [&](object_t *o, int depth) {
        out += std::string(depth, ' ') + std::to_string(o->has_texture) + " " + std::to_string(o->texture) +
               " " + exact(o->texture_repeat_x) + " " + exact(o->texture_repeat_y) + " " +
               exact(o->texture_offset_x) + " " + exact(o->texture_offset_y) + "\n";
        for (listitem *k = o->kids; k; k = k->next)
            walk(static_cast<object_t *>(k->data), depth + 1);
    };
    walk(world, 0);
    return out;
}

struct texture_step {
    const char *label;
    std::function<void()> run;
};

const std::vector<texture_step> &texture_steps()
{
    static const std::vector<texture_step> steps = {
        {"set texture repeats", [] { selected_set_texture_repeats(4, 0.5f); }},
        {"set texture offsets", [] { selected_set_texture_offsets(-0.25f, 0.75f); }},
        {"set texture", [] { selected_texture_set(5); }},
        {"clear texture", [] { selected_texture_off(); }},
    };
    return steps;
}

}  // namespace

// Each texture command is one step: undo gives back exactly the settings
// before (each object its own, whatever is selected by then), redo the ones
// after, and the steps before it stay on the list.
TEST_F(SurfaceAttributesTest, TextureStepsUndoAndRedoExactly)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0), *quad = object_get_kid_at(group, 1);
    object_t *other = make_unit_cube(world);
    object_texture_set(cube, 2);
    object_set_texture_repeat(cube, 1.5f, -0.0f);
    object_set_texture_offset(cube, 0.125f, -2);
    object_texture_set(quad, 3);
    object_texture_clear(quad);
    object_set_texture_offset(quad, 7, 8);
    object_texture_set(other, 1);
    object_set_texture_repeat(other, 9, 9);
    EXPECT_EQ(exact(cube->texture_repeat_y), "-0x0p+0");

    std::vector<std::string> states = {texture_settings_text()};
    for (const texture_step &step : texture_steps()) {
        SCOPED_TRACE(step.label);
        select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(group); });
        add_undoable_change_selection("change selection");
        const std::string before = texture_settings_text();
        headless_clear();
        step.run();
        const std::string after = texture_settings_text();
        EXPECT_NE(after, before);
        EXPECT_EQ(undo_label(), step.label);
        // The scripts mark the model unsaved when the label names a change.
        EXPECT_EQ(texts_of("set_undo_string").back(), step.label);
        // Undo does not look at the selection: another object selected then
        // keeps its settings.
        select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(other); });
        UNDO();
        EXPECT_EQ(texture_settings_text(), before);
        EXPECT_EQ(exact(cube->texture_repeat_y), "-0x0p+0");
        EXPECT_EQ(undo_label(), "change selection");
        REDO();
        EXPECT_EQ(texture_settings_text(), after);
        EXPECT_EQ(undo_label(), step.label);
        states.push_back(after);
    }
    // Every earlier step is still there, back to the first.
    for (size_t i = states.size() - 1; i > 0; i--) {
        EXPECT_EQ(texture_settings_text(), states[i]);
        UNDO();
        UNDO();  // the selection step before it
    }
    EXPECT_EQ(texture_settings_text(), states[0]);
    EXPECT_EQ(undo_label(), "");
    EXPECT_EQ(undo_count, 0);
}

// With no object selected, or nothing to change, no step is recorded: the
// undo step before and the redo step stay as they were.
TEST_F(SurfaceAttributesTest, TextureCommandsThatChangeNothingRecordNothing)
{
    object_t *cube = make_unit_cube(world);
    object_texture_set(cube, 5);
    clear_selection();
    add_undoable_change_selection("change selection");
    add_undoable_change_selection("select again");
    UNDO();
    const std::string was = texture_settings_text();
    for (const texture_step &step : texture_steps()) {
        SCOPED_TRACE(step.label);
        std::string out = stdout_of([&] { step.run(); });
        const bool says = step.label == std::string("set texture repeats") ||
                          step.label == std::string("set texture offsets");
        EXPECT_EQ(out, says ? "No objects selected\n" : "");
        EXPECT_EQ(texture_settings_text(), was);
        EXPECT_EQ(undo_label(), "change selection");
        EXPECT_EQ(undo_count, 1);
        ASSERT_NE(redo_records(), nullptr);
        EXPECT_STREQ(static_cast<Undoable *>(redo_records()->data)->get_name(), "select again");
    }
    // The texture the object has already is no change either.
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
    selected_texture_set(5);
    EXPECT_EQ(undo_label(), "change selection");
    EXPECT_NE(redo_records(), nullptr);
}

// A step keeps the objects it changed and no more: nothing per surface, and
// nothing for the objects of the selected trees that already had the
// settings.
TEST_F(SurfaceAttributesTest, TextureStepKeepsOnlyTheObjectsItChanged)
{
    object_t *big = make_grid(world, 100, 100);
    object_t *group = make_group_of_two(world);
    object_texture_set(object_get_kid_at(group, 0), 6);
    auto record = [] { return dynamic_cast<UndoableObjectTextures *>(current_undo_record()); };

    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(big); });
    selected_set_texture_repeats(3, 3);
    ASSERT_NE(record(), nullptr);
    ASSERT_EQ(record()->before.size(), 1u);
    EXPECT_EQ(record()->before[0].obj, big);
    EXPECT_FLOAT_EQ(record()->before[0].repeat_x, 1.0f);
    EXPECT_FLOAT_EQ(record()->after[0].repeat_x, 3.0f);

    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(group); });
    selected_texture_set(6);
    ASSERT_NE(record(), nullptr);
    ASSERT_EQ(record()->before.size(), 2u);
    EXPECT_EQ(record()->before[0].obj, group);
    EXPECT_EQ(record()->before[1].obj, object_get_kid_at(group, 1));
    EXPECT_EQ(record()->after[1].has_texture, 1);
}
