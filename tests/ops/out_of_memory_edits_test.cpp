// Edits that run out of memory partway: each edit of the table is run from
// the same model with its first, second, third ... allocation failing, until
// it runs to its end. After each failure the model saves to the very bytes
// it saved to before, the undo history is the one it was, and the tree is
// whole; the edit that then runs with memory enough is recorded and undone.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/groups.h"
#include "core/hidelock.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object_ids.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/texture_undo.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "formats/native/native.h"
#include "ops/bevel.h"
#include "ops/clipboard.h"
#include "ops/convex_hull.h"
#include "ops/create_surface.h"
#include "ops/delaunay.h"
#include "ops/delete.h"
#include "ops/divide.h"
#include "ops/extrude.h"
#include "ops/hole_spike.h"
#include "ops/merge_fragment.h"
#include "ops/object_mirror.h"
#include "ops/optimize.h"
#include "ops/primitives.h"
#include "ops/reduce.h"
#include "ops/revolve.h"
#include "ops/scale.h"
#include "ops/spline.h"
#include "ops/subdivide.h"
#include "ops/surface_attributes.h"
#include "ops/transform.h"
#include "ops/triangulate.h"
#include "ops/uvmap.h"
#include "ops/vertex_edits.h"
#include "ops_fixture.h"
#include "support/out_of_memory_sweep.h"
#include "shell/registry.h"
#include "support/scratch_folder.h"

namespace {

struct edit_case {
    const char *name;
    std::function<void()> select;  // on the fresh model
    std::function<void()> run;
    // The grid's columns: each step of a subdivision allocates, and the table
    // runs an edit once for every allocation it makes, so those edits take
    // a smaller grid.
    int columns = 3;
    // A whole-model record: recording it ends the older history, and when
    // its copy does not fit beside that history the history goes first.
    bool whole_model = false;
    // The grid's rows, smaller for the same reason as its columns.
    int rows = 2;
    // With nothing left, the system heap runs out too.
    bool system_heap_too = false;
};

class OutOfMemoryEdits : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        ASSERT_TRUE(folder.make_scratch("zorv-oom-edits"));
        prefs.undo_levels2 = 500;
    }
    void TearDown() override
    {
        memory_fail_from(0);
        folder.remove_scratch();
        OpsTest::TearDown();
    }

    static void empty_world()
    {
        clear_all_undos();
        clear_all_redos();
        clear_selection();
        object_delete(world);
        world = new_world();
    }

    // A grid of `columns` x `rows` quads and a cube, each moved once (two
    // records).
    void fresh_model(int columns = 3, int rows = 2)
    {
        empty_world();
        object_t *grid = make_quad_grid(world, "grid", columns, rows);
        object_t *cube = make_unit_cube(world);
        object_calc_normals_only(world);
        const point3_t a = {0.5f, 0, 0}, b = {0, 0, 0.25f};
        select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(grid); });
        selected_translate(&a);
        select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
        selected_translate(&b);
    }

    std::string saved()
    {
        const std::string file = folder.path("model.zv");
        std::string printed = stdout_of([&] { EXPECT_EQ(write_zv_object(file.c_str(), world), 1); });
        return scratch_folder::read_file(file);
    }

    static object_t *grid() { return find_named_object("grid", world); }
    static object_t *cube() { return find_named_object("cube", world); }

    // Surface mode with the listed surfaces of the grid selected.
    static std::function<void()> grid_surfaces(std::vector<int> which)
    {
        return [which] {
            select_in_mode(SELECT_MODE_SURFACE, [&] {
                for (int i : which)
                    select_surfaces({object_get_surface_at(grid(), i)});
            });
        };
    }
    // Vertex mode with the listed vertices of the grid selected.
    static std::function<void()> grid_vertices(std::vector<int> which)
    {
        return [which] {
            select_in_mode(SELECT_MODE_VERTEX, [&] {
                for (int i : which)
                    select_vertex(object_get_vertex_at(grid(), i));
            });
        };
    }
    // Vertex mode with the listed vertices of the grid, then of the cube.
    static std::function<void()> vertices_of_both(std::vector<int> of_grid, std::vector<int> of_cube)
    {
        return [of_grid, of_cube] {
            select_in_mode(SELECT_MODE_VERTEX, [&] {
                for (int i : of_grid)
                    select_vertex(object_get_vertex_at(grid(), i));
                for (int i : of_cube)
                    select_vertex(object_get_vertex_at(cube(), i));
            });
        };
    }
    static std::function<void()> objects(bool with_cube)
    {
        return [with_cube] {
            select_in_mode(SELECT_MODE_OBJECT, [&] {
                zv_select_object(grid());
                if (with_cube)
                    zv_select_object(cube());
            });
        };
    }

    out_of_memory_sweep sweep_of(const edit_case &c)
    {
        return {c.name,
                [this, c] {
                    fresh_model(c.columns, c.rows);
                    c.select();
                },
                c.run,
                [this] { return saved(); },
                empty_world,
                &allocations_at_start,
                max_lost_blocks,
                c.whole_model,
                c.system_heap_too};
    }

    // Triangles of the grid on both sides of the edge between two of its
    // vertices (the divided edge must be a triangle's), those two selected.
    static std::function<void()> triangles_around_edge(int a, int b)
    {
        return [a, b] {
            triangulated({1, 4})();
            grid_vertices({a, b})();
        };
    }
    // Surface mode with the listed surfaces of the grid triangulated, their
    // triangles selected.
    static std::function<void()> triangulated(std::vector<int> which)
    {
        return [which] {
            grid_surfaces(which)();
            std::string printed = stdout_of([] { selected_surface_triangulate(); });
        };
    }
    // The selection chosen by `select`, copied to the clipboard.
    static std::function<void()> copied(std::function<void()> select)
    {
        return [select] {
            select();
            clipboard_copy();
        };
    }
    static constexpr point3_t duplicate_shift = {0.25f, 0, 0.5f};
    // The grid with a preview level, then `select`.
    static std::function<void()> grid_with_preview(std::function<void()> select)
    {
        return [select] {
            zv_object_set_subdivision_level(grid(), 1);
            select();
        };
    }

    // Group mode with the grid, and the cube too, selected.
    static std::function<void()> top_level(bool with_cube)
    {
        return [with_cube] {
            select_in_mode(SELECT_MODE_GROUP, [&] {
                zv_select_object(grid());
                if (with_cube)
                    zv_select_object(cube());
            });
        };
    }
    // The grid and the cube grouped by a record, the group selected.
    static std::function<void()> grouped()
    {
        return [] {
            top_level(true)();
            std::string printed = stdout_of([] { group_selected_objects(); });
        };
    }
    // The grid, the cube and a quad moved into a group (no record), which
    // is selected.
    static std::function<void()> inside_a_group()
    {
        return [] {
            object_t *holder = new_group();
            object_set_name(holder, "holder");
            object_add_child(world, holder);
            listitem *moved = nullptr;
            list_add_item(&moved, make_quad(world));
            list_add_item(&moved, cube());
            list_add_item(&moved, grid());
            objectlist_remove_from_parent(moved);
            object_add_children(holder, moved);
            list_free(&moved);
            select_in_mode(SELECT_MODE_GROUP, [] { zv_select_object(find_named_object("holder", world)); });
        };
    }
    // The cube and a quad under the grid (no record), the grid selected: a
    // group with geometry of its own.
    static std::function<void()> grouped_under_grid()
    {
        return [] {
            listitem *moved = nullptr;
            list_add_item(&moved, make_quad(world));
            list_add_item(&moved, cube());
            objectlist_remove_from_parent(moved);
            object_add_children(grid(), moved);
            list_free(&moved);
            top_level(false)();
        };
    }
    // The cube hidden (locked) by a record.
    static std::function<void()> flagged(void (*flag)())
    {
        return [flag] {
            top_level(false)();
            select_in_mode(SELECT_MODE_GROUP, [] { zv_select_object(cube()); });
            std::string printed = stdout_of(flag);
        };
    }
    // The children of the group named "holder" grouped: the group they
    // leave is left empty, and goes.
    static void group_the_holders_kids()
    {
        listitem *kids = list_clone(find_named_object("holder", world)->kids);
        try {
            add_undoable_group(kids);
        } catch (...) {
            list_free(&kids);
            throw;
        }
        list_free(&kids);
    }
    // What every mapping of texture coordinates does: the coordinates of the
    // selected surfaces recorded, then mapped anew.
    static void remap_selected_surfaces(int kind)
    {
        listitem *surfaces = zv_selection_get_surfaces();
        try {
            add_undo_texture_coords("remap texture coords", surfaces, nullptr);
            surfaces_calc_texture_coors(surfaces, kind);
        } catch (...) {
            list_free(&surfaces);
            throw;
        }
        list_free(&surfaces);
    }
    // The grid with a second, unused vertex at each of its positions and a
    // twin of its first surface (what the optimizers remove), then `select`.
    static std::function<void()> with_duplicates(std::function<void()> select)
    {
        return [select] {
            object_t *g = grid();
            std::vector<point3_t> at;
            for (listitem *p = g->vertices; p; p = p->next)
                at.push_back(*static_cast<point3_t *>(p->data));
            for (const point3_t &p : at)
                object_add_new_vertex(g, &p);
            surface_t *s = object_get_surface_at(g, 0);
            surface_t *twin = new_surface();
            for (listitem *c = s->corners; c; c = c->next)
                surface_add_vertex(twin, static_cast<svertex_t *>(c->data)->vertex, 0, 0);
            object_add_surface(g, twin);
            select();
        };
    }
    static void reduce_keeping_original(int percentage)
    {
        const int keep = prefs.reduce_keep_original;
        prefs.reduce_keep_original = 1;
        try {
            selected_objects_reduce(percentage);
        } catch (...) {
            prefs.reduce_keep_original = keep;
            throw;
        }
        prefs.reduce_keep_original = keep;
    }
    // Beside the grid and the cube, lights and objects in groups and at the
    // top, then `select`: freeing a whole-model record frees all of them.
    static std::function<void()> among_lights(std::function<void()> select)
    {
        return [select] {
            object_t *lamps = group_in(world, "lamps");
            make_light(lamps, {0, 2, 0});
            make_quad(lamps, 1);
            object_t *inner = group_in(lamps, "inner");
            make_light(inner, {1, 2, 0});
            make_quad(inner, 2);
            make_light(lamps, {2, 2, 0});
            make_light(world, {3, 2, 0});
            make_light(world, {4, 2, 0});
            select();
        };
    }
    // The cube fragmented first: a whole-model record of the model with its
    // lights is the history, for the next one to clear.
    static std::function<void()> after_a_fragment(std::function<void()> select)
    {
        return [select] {
            select_in_mode(SELECT_MODE_OBJECT, [] { zv_select_object(cube()); });
            std::string printed = stdout_of([] { selected_object_fragment(); });
            select();
        };
    }

    // A filter that raises a spike on the surface's centre: a new vertex, and
    // the surface's corners split into triangles around it.
    static void spike_on_centre(object_t *obj, surface_t *s)
    {
        point3_t centre = {0, 0, 0};
        for (listitem *c = s->corners; c; c = c->next) {
            const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
            centre.x += v->x / s->numvert;
            centre.y += v->y / s->numvert + 1.0f / s->numvert;
            centre.z += v->z / s->numvert;
        }
        vertex_t *tip = object_add_new_vertex(obj, &centre);
        std::vector<vertex_t *> ring;
        for (listitem *c = s->corners; c; c = c->next)
            ring.push_back(static_cast<svertex_t *>(c->data)->vertex);
        for (size_t i = 1; i < ring.size(); i++) {
            surface_t *t = new_surface();
            surface_add_vertex(t, ring[i - 1], 0, 0);
            surface_add_vertex(t, ring[i], 0, 0);
            surface_add_vertex(t, tip, 0, 0);
            object_add_surface(obj, t);
        }
        surface_add_vertex(s, tip, 0, 0);
    }
    static inline surface_filter_t centre_spike_filter = {const_cast<char *>("centre spike"), nullptr,
                                                           spike_on_centre, 0, nullptr};

    scratch_folder folder;
    static constexpr int max_lost_blocks = 64;
};

}  // namespace

// One test an edit, so that each stays well within the time a test may take.
class OutOfMemoryEdit : public OutOfMemoryEdits, public testing::WithParamInterface<std::string> {
public:
    static std::vector<edit_case> cases()
    {
        return {
            {"bevel", grid_surfaces({0, 4}), [] { selected_surfaces_bevel(); }},
            {"indent", grid_surfaces({2}), [] { selected_surfaces_indent(); }},
            {"extrude", grid_surfaces({1, 2}), [] { selected_extrude_dist(0, 0, 1); }},
            {"divide surfaces", grid_surfaces({0, 3}), [] { selected_subdivide_surfaces(); }},
            {"combine surfaces", grid_surfaces({0, 1}), [] { selected_combine_surfaces(); }},
            {"triangulate", grid_surfaces({1, 5}), [] { selected_surface_triangulate(); }},
            {"make hole", grid_surfaces({4}), [] { selected_surfaces_make_hole(); }},
            {"spike", grid_surfaces({0, 5}), [] { selected_spike_surfaces(); }},
            {"remove surfaces", grid_surfaces({2, 3}), [] { selected_remove_surfaces(); }},
            {"insert vertex", grid_vertices({5, 6}), [] { selected_insert_vertex(); }},
            {"mirror geometry", objects(false), [] { selected_object_mirror(0); }},
            // Corner order, attributes, deleting, vertex moves, edge division,
            // duplicates and the clipboard.
            {"flip normals", grid_surfaces({0, 4}), [] { selected_flip_surface_normals(); }},
            {"change vertex order", grid_surfaces({1, 5}), [] { selected_surface_change_vertex_order(); }},
            {"set shading", grid_surfaces({0, 2}), [] { selected_set_surface_shading(0); }},
            {"set sides", grid_surfaces({3}), [] { selected_set_surface_twosided(1); }},
            {"set surface type", grid_surfaces({5}), [] { selected_set_surface_type(SURFACE_LINE); }},
            {"delete surfaces", grid_surfaces({1, 4}), [] { delete_all_selected(); }},
            {"delete vertices", grid_vertices({0, 5, 6}), [] { delete_all_selected(); }},
            {"delete objects", objects(false), [] { delete_all_selected(); }},
            {"smooth vertices", grid_vertices({5, 6}), [] { selected_smooth_vertices(); }},
            {"snap to grid", grid_vertices({1, 5, 6}), [] { selected_snap_to_grid(); }},
            {"snap together", grid_vertices({5, 6, 9}), [] { selected_snap_together(); }},
            {"snap together by distance", grid_vertices({0, 1, 5, 6}),
             [] { selected_snap_together_distance(1.2f); }},
            {"divide edge", triangles_around_edge(5, 6), [] { selected_divide_edges(); }},
            {"flip edge", triangulated({2}), [] { selected_flip_edge(); }},
            {"quadrangulate", triangulated({3}), [] { selected_quad_from_triangle_pair(); }},
            {"duplicate objects", objects(true), [] { duplicate_selection(&duplicate_shift); }},
            {"duplicate surfaces", grid_surfaces({0, 4}), [] { duplicate_selection(&duplicate_shift); }},
            {"paste", copied(objects(true)), [] { clipboard_paste(); }},

            // Whole objects rebuilt aside and swapped in.
            {"subdivide", objects(false), [] { selected_subdivide_objects(); }, 1, false, 1},
            {"subdivide with a preview", grid_with_preview(objects(false)), [] { selected_subdivide_objects(); }, 1, false, 1},
            {"commit subdivisions", grid_with_preview(objects(false)), [] { selected_commit_subdivisions(); }, 1, false, 1},
            {"subdivision level", objects(false), [] { cmd_object_set_subdivision_level(object_id(grid()), 2); }, 1, false, 1},
            // Moves, turns, scales and centres: positions are put back as they
            // were, not recomputed by the inverse transform.
            {"move objects", objects(true), [] { selected_translate(&duplicate_shift); }},
            {"move vertices", grid_vertices({5, 6}), [] { selected_translate(&duplicate_shift); }},
            {"snap object by vertices", vertices_of_both({0}, {3}), [] { allign_objects_using_2_vert(); }},
            {"rotate objects", objects(true), [] { rotate_selection_f(10, 20, 30); }},
            {"rotate about", grid_surfaces({1, 4}), [] { rotate_selection_about_f(0, 0, 45, 1, 0, 0); }},
            {"rotate by axis and angle", grid_vertices({0, 5, 6}), [] { selection_rotate_axis_angle(2, 30); }},
            {"scale", objects(true), [] { selected_scale(2, 0.5f, 1.5f); }},
            {"scale flat", grid_vertices({1, 5, 6}), [] { selected_scale(0, 1, 1); }},
            {"size to", grid_surfaces({0, 3}), [] { selection_size_to_f(2, 2, 2); }},
            {"mirror", grid_surfaces({0, 1}), [] { selected_mirror(1); }},
            {"object recentre", objects(true), [] { selected_recentre(); }},
            {"object mincentre", objects(false), [] { selected_mincentre(); }},
            // New objects leave the world and are freed; new surfaces leave their
            // object and its normals are as they were.
            {"add box", objects(false), [] { cmd_create_box(); }},
            {"add icosahedron", objects(true), [] { cmd_create_icosahedron(); }},
            {"add cylinder", objects(false), [] { cmd_create_cylinder(0); }},
            {"add grid", objects(false), [] { cmd_create_grid(2); }},
            {"convex hull", vertices_of_both({}, {0, 1, 2, 3, 4, 5, 6, 7}), [] { selected_make_convex_hull(); }},
            {"convex hull 2D", grid_vertices({0, 1, 2, 5, 6}), [] { selected_make_convex_hull(); }},
            {"create surface-object", vertices_of_both({0, 5}, {3}), [] { selected_create_surface(); }},
            {"create surface", grid_vertices({0, 5, 6}), [] { selected_create_surface(); }},
            {"create mesh", grid_vertices({0, 1, 2, 5, 8}), [] { selected_delaunay(0); }},
            {"create mesh object", vertices_of_both({0, 1, 5}, {4, 7}), [] { selected_delaunay(0); }},

            // The tree's shape, hiding and locking, and texture settings and
            // coordinates.
            {"group", top_level(true), [] { group_selected_objects(); }},
            {"group emptying a group", inside_a_group(), [] { group_the_holders_kids(); }},
            {"ungroup", grouped(), [] { ungroup_selected_objects(); }},
            {"ungroup a group with geometry", grouped_under_grid(), [] { ungroup_selected_objects(); }},
            {"hide selected", objects(true), [] { hide_selected(); }},
            {"hide unselected", objects(false), [] { hide_unselected(); }},
            {"lock selected", top_level(false), [] { lock_selected(); }},
            {"lock unselected", objects(false), [] { lock_unselected(); }},
            {"unhide all", flagged(hide_selected), [] { show_all(); }},
            {"unlock all", flagged(lock_selected), [] { unlock_all(); }},
            {"texture repeats", objects(true), [] { selected_set_texture_repeats(2, 3); }},
            {"texture offsets", objects(false), [] { selected_set_texture_offsets(0.5f, 0.25f); }},
            {"texture coordinates", grid_surfaces({0, 4}), [] { remap_selected_surfaces(UVMAP_FRONT); }},
            // Whole-model records: the copy taken before the edit is swapped
            // back in. The history is the one before the edit, or empty when
            // the copy could only be had without it.
            {"unshare vertices", grid_vertices({5, 6}), [] { selected_unshare_vertices(); }, 2, true},
            {"optimize vertices", with_duplicates(objects(true)), [] { optimize_selected(); }, 1, true},
            {"optimize surfaces", with_duplicates(objects(true)), [] { selected_optimize_surfaces(); }, 1, true},
            {"merge", objects(true), [] { selected_object_merge(); }, 1, true},
            {"cut away object", grid_surfaces({0, 1}), [] { selected_surfaces_create_object(); }, 2, true},
            {"fragment", objects(false), [] { selected_object_fragment(); }, 1, true},
            {"explode", objects(false), [] { selected_object_explode(0.5f); }, 1, true},
            // Freeing a whole-model record of many objects and lights: the
            // half-made model given back, or the history cleared to make
            // room for the copy.
            {"fragment among lights", among_lights(objects(false)), [] { selected_object_fragment(); }, 1, true, 2, true},
            {"fragment clearing the history", among_lights(after_a_fragment(objects(false))),
             [] { selected_object_fragment(); }, 1, true, 2, true},
            {"spline", grid_surfaces({1}), [] { spline_selected(); }, 2, true},
            {"revolve", objects(false), [] { rotate_form_selected_objects_param(1, 180, 2, 0); }, 1, true},
            {"reduce", objects(true), [] { selected_objects_reduce(50); }, 2, true},
            {"reduce keeping the original", objects(false), [] { reduce_keeping_original(50); }, 2},
            {"surface filter", grid_surfaces({0, 3}), [] { selected_surfaces_do_filter(&centre_spike_filter); }, 2, true},
        };
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const edit_case &c : cases())
            out.push_back(c.name);
        return out;
    }
};

TEST_P(OutOfMemoryEdit, RunningOutGivesBackTheModelAndItsHistory)
{
    for (const edit_case &c : cases()) {
        if (GetParam() != c.name)
            continue;
        expect_taken_back(sweep_of(c));
        expect_whole_with_nothing_left(sweep_of(c));
        clipboard_clear();
        return;
    }
    FAIL() << "no edit named " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EveryEdit, OutOfMemoryEdit, testing::ValuesIn(OutOfMemoryEdit::names()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &ch : name)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return name;
                         });

// A paste that runs out of memory leaves the clipboard holding the very
// objects it held, still outside the world, for the next paste.
TEST_F(OutOfMemoryEdits, APasteThatRunsOutKeepsTheClipboard)
{
    std::vector<object_t *> held;
    bool finished = false;
    for (long n = 1; !finished && n < 5000; n++) {
        fresh_model();
        objects(true)();
        clipboard_copy();
        held = list_items<object_t>(clipboard);
        const int blocks_before = get_total_allocations();
        bool threw = false;
        std::string printed = stdout_of([&] {
            memory_fail_from(n);
            [[maybe_unused]] losses_allowed allowed;
            try {
                clipboard_paste();
            } catch (const std::bad_alloc &) {
                threw = true;
            }
            finished = memory_failures() == 0;
            memory_fail_from(0);
        });
        if (finished)
            break;
        ASSERT_TRUE(threw) << "allocation " << n;
        ASSERT_EQ(list_items<object_t>(clipboard), held) << "allocation " << n;
        for (object_t *o : held)
            ASSERT_EQ(o->parent, nullptr) << "allocation " << n;
        allocations_at_start += get_total_allocations() - blocks_before;
    }
    EXPECT_TRUE(finished);
    // Pasted whole: its objects are the world's, the clipboard holds copies.
    for (object_t *o : held)
        EXPECT_EQ(o->parent, world);
    for (object_t *o : list_items<object_t>(clipboard))
        EXPECT_EQ(o->parent, nullptr);
    EXPECT_EQ(list_count(clipboard), 2);
    clipboard_clear();
    clear_all_undos();
}
