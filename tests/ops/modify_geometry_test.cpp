// The geometry-edit undo record: an edit that adds to two objects, takes a
// surface and a vertex out and rewrites a corner list in place is undone,
// redone and undone again, and the record frees only what is out of the
// model when it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "support/undo_world.h"
#include "core/vertex.h"
#include "core/world.h"
#include "ops/extrude.h"
#include "ops/modify_geometry.h"
#include "ops/surface_attributes.h"
#include "ops/triangulate.h"
#include "ops/ops_fixture.h"
#include "world_dump.h"
#include "support/model_fixtures.h"

namespace {

// Adds an apex and a triangle to each of two objects, takes the second
// object's quad and its last vertex out, reverses the corners of the first
// object's first face with new texture coordinates, and leaves the new
// triangles selected; the two objects' normals are refreshed, as every edit
// does.
class TwoObjectEdit : public UndoableModifyGeometry {
public:
    TwoObjectEdit(object_t *a, object_t *b) : a(a), b(b) {}
    void execute() override
    {
        record_selection();
        surface_t *face = static_cast<surface_t *>(a->surfaces->data);
        listitem *one = nullptr;
        list_add_item(&one, face);
        backup_svlists(one);
        list_free(&one);
        listitem *reversed = nullptr;
        int i = 0;
        for (listitem *c = face->corners; c; c = c->next, i++) {
            svertex_t *sv = static_cast<svertex_t *>(c->data);
            list_add_item_head(&reversed, new_svertex(sv->vertex, 0.1f * i, 0.5f + i));
        }
        zv_svlist_free(&face->corners);
        zv_surface_replace_svlist(face, reversed);

        for (object_t *obj : {a, b}) {
            point3_t apex = {0.5f, 0.5f, 7.0f};
            vertex_t *v = object_add_new_vertex_head(obj, &apex);
            list_add_item(&added_vertices, v);
            surface_t *t = new_surface();
            surface_add_tri_refs(t, object_get_vertex_at(obj, 1), object_get_vertex_at(obj, 2), v);
            object_add_surface_head(obj, t);
            list_add_item(&added_surfaces, t);
        }
        surface_t *quad = static_cast<surface_t *>(list_last_item(b->surfaces));
        vertex_t *last = static_cast<vertex_t *>(list_last_item(b->vertices));
        object_remove_surface(b, quad);
        object_remove_vertex(b, last);
        list_add_item(&removed_surfaces, quad);
        list_add_item(&removed_vertices, last);

        object_calc_normals_only(a);
        object_calc_normals_only(b);
        clear_selection();
        zv_selection_select_surfacelist(added_surfaces);
    }

    object_t *a, *b;
};

// Refuses before touching anything.
class RefusedEdit : public UndoableModifyGeometry {
public:
    void execute() override { abort(); }
};

class ModifyGeometryTest : public UndoWorldTest {
protected:
    void SetUp() override
    {
        UndoWorldTest::SetUp();
        cube = make_unit_cube(world);
        quad = make_quad(world, 2.0f);
        object_calc_normals_only(world);
        set_new_select_mode(SELECT_MODE_SURFACE);
        zv_selection_select_by_surface(static_cast<surface_t *>(list_last_item(cube->surfaces)));
        clear_all_undos();
        headless_clear();
    }

    object_t *cube = nullptr;
    object_t *quad = nullptr;
};

}  // namespace

TEST_F(ModifyGeometryTest, UndoRedoUndoRoundTrip)
{
    const std::string before = describe_world();
    auto *edit = new TwoObjectEdit(cube, quad);
    add_undoable("two object edit", edit);
    const std::string applied = describe_world();
    EXPECT_EQ(cube->numvert, 9);
    EXPECT_EQ(quad->numsurf, 1);  // the new triangle in place of the quad
    EXPECT_EQ(currentselection->num_surfaces, 2);

    UNDO();
    const std::string undone = describe_world();
    EXPECT_EQ(edit->done, 0);
    EXPECT_EQ(lines_sorted(undone), lines_sorted(before));
    EXPECT_EQ(cube->numvert, 8);
    EXPECT_EQ(quad->numvert, 4);
    EXPECT_EQ(quad->numsurf, 1);
    EXPECT_TREE_VALID(world);

    REDO();
    EXPECT_EQ(edit->done, 1);
    EXPECT_EQ(lines_sorted(describe_world()), lines_sorted(applied));
    EXPECT_EQ(currentselection->num_surfaces, 2);
    EXPECT_TREE_VALID(world);

    UNDO();
    EXPECT_EQ(describe_world(), undone);
    EXPECT_NE(edit->selection_after, nullptr);
    EXPECT_EQ(history_dropped(), geometry_record_gone);
}

// The corner list rewritten in place comes back exactly, texture coordinates
// included, and the list the edit made comes back on redo.
TEST_F(ModifyGeometryTest, BackedUpCornerListsSwapBothWays)
{
    surface_t *face = static_cast<surface_t *>(cube->surfaces->data);
    auto corners_of = [&] {
        std::vector<std::pair<vertex_t *, float>> out;
        for (listitem *c = face->corners; c; c = c->next)
            out.push_back({static_cast<svertex_t *>(c->data)->vertex, static_cast<svertex_t *>(c->data)->v});
        return out;
    };
    const auto original = corners_of();
    add_undoable("two object edit", new TwoObjectEdit(cube, quad));
    const auto edited = corners_of();
    ASSERT_EQ(edited.size(), 4u);
    EXPECT_EQ(edited.front().first, original.back().first);
    EXPECT_FLOAT_EQ(edited.front().second, 3.5f);
    UNDO();
    EXPECT_EQ(corners_of(), original);
    EXPECT_EQ(face->numvert, 4);
    REDO();
    EXPECT_EQ(corners_of(), edited);
    EXPECT_EQ(history_dropped(), geometry_record_gone);
}

// Undone, the record owns what the edit created; a new edit clears the redo
// list and the record frees exactly that.
TEST_F(ModifyGeometryTest, DestroyingAnUndoneRecordFreesTheCreatedGeometry)
{
    const int blocks = get_total_allocations();
    add_undoable("two object edit", new TwoObjectEdit(cube, quad));
    UNDO();
    EXPECT_EQ(stdout_of(clear_all_redos), geometry_record_gone);
    EXPECT_EQ(get_total_allocations(), blocks);
    EXPECT_TREE_VALID(world);
}

// Applied, the record owns only what the edit took out: the model keeps
// everything else.
TEST_F(ModifyGeometryTest, DestroyingAnAppliedRecordFreesOnlyTheRemovedGeometry)
{
    add_undoable("two object edit", new TwoObjectEdit(cube, quad));
    const std::string applied = describe_world();
    EXPECT_EQ(stdout_of(clear_all_undos), geometry_record_gone);
    EXPECT_EQ(describe_world(), applied);
    EXPECT_TREE_VALID(world);
}

TEST_F(ModifyGeometryTest, RefusedEditRecordsNothing)
{
    const int blocks = get_total_allocations();
    const std::string before = describe_world();
    EXPECT_EQ(stdout_of([] { add_undoable("refused", new RefusedEdit()); }), geometry_record_gone) << "dropped at once";
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(describe_world(), before);
    EXPECT_EQ(get_total_allocations(), blocks);
}

// On bigger objects an edit (an extrude), its undo and its redo refresh the
// normals around the surfaces that came, went or changed corners only: what
// a refresh of the whole objects gives, bit for bit, whatever the crease
// angle.
TEST_F(ModifyGeometryTest, UndoAndRedoOfASmallEditLeaveTheNormalsAWholeRefreshGives)
{
    const int saved_recalc = prefs.recalc_normals;
    prefs.recalc_normals = 1;
    auto select_27 = [](object_t *grid) {
        clear_selection();
        zv_selection_select_by_surface(object_get_surface_at(grid, 27));
    };
    // refreshes: the edit itself refreshes the normals (removing a surface
    // leaves its neighbours' as they were).
    const struct {
        const char *what;
        bool refreshes;
        std::function<void(object_t *, object_t *)> edit;
    } edits[] = {
        {"extrude", true,
         [&](object_t *grid, object_t *) {
             select_27(grid);
             selected_extrude_dist(0, 0, 0.5f);
         }},
        {"remove a surface", false,
         [&](object_t *grid, object_t *) {
             select_27(grid);
             selected_remove_surfaces();
         }},
        {"triangulate", true,
         [&](object_t *grid, object_t *) {
             select_27(grid);
             selected_surface_triangulate();
         }},
        {"corners rewritten, a surface and a vertex taken out", true,
         [](object_t *grid, object_t *other) { add_undoable("two object edit", new TwoObjectEdit(grid, other)); }},
    };
    for (const auto &e : edits)
        for (float crease : {0.0f, 45.0f, 180.0f}) {
            SCOPED_TRACE(std::string(e.what) + ", crease " + std::to_string(crease));
            object_t *grids[2] = {make_quad_grid(world, "grid", 8, 8), make_quad_grid(world, "other", 8, 8)};
            for (object_t *grid : grids) {
                grid->crease = crease;
                // A gentle bump: the corners around the edit blend faces
                // that differ.
                for (vertex_t *v : list_items<vertex_t>(grid->vertices))
                    v->z = 0.05f * std::sin(v->x) * std::cos(v->y);
                object_calc_normals_only(grid);
            }
            e.edit(grids[0], grids[1]);
            ASSERT_EQ(undo_count, 1);
            if (e.refreshes) {
                EXPECT_TRUE(normals_as_a_whole_refresh_leaves_them({grids[0], grids[1]})) << "the edit";
            }
            UNDO();
            EXPECT_TRUE(normals_as_a_whole_refresh_leaves_them({grids[0], grids[1]})) << "the undo";
            REDO();
            EXPECT_TRUE(normals_as_a_whole_refresh_leaves_them({grids[0], grids[1]})) << "the redo";
            clear_all_undos();
            clear_all_redos();
            clear_selection();
            for (object_t *grid : grids)
                object_delete(grid);
        }
    prefs.recalc_normals = saved_recalc;
}
