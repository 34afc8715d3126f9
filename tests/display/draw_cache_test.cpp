// What a view shows is the same whether objects are drawn from the cache or
// directly, and whether outlines go to GL in batches or one by one.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/changes.h"
#include "core/lights.h"
#include "core/vertex_map.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "ops/delete.h"
#include "ops/extrude.h"
#include "ops/subdivide.h"
#include "ops/transform.h"
#include "display_fixture.h"
#include "view/gl/draw2d.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/frame/draw_objects.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/gl_paced.h"
#include "view/gl/mesh_arrays.h"
#include "view/gl/point_thinning.h"
#include "view/gl/materials_gl.h"
#include "view/frame/renderer.h"

namespace {

// Settings each drawn in turn (on top of the ones before) by the tests of
// how lines go to GL.
const struct {
    const char *what;
    int *pref;
    int value;
} line_modes[] = {
    {"edges over faces", &prefs.show_surfaces, 1},
    {"wireframe", &prefs.filled_orth, 0},
    {"wireframe 3D", &prefs.view3dmode, 1},
};

// Every view drawn with the switch off and on must match pixel for pixel,
// or, with `alike`, up to the ends and depth ties of lines and for at most
// two lone pixels: a sliver shorter than a pixel lights one pixel drawn from
// one end and none from the other.
void expect_same_pictures(int *the_switch, const char *what, bool alike = false)
{
    for (int view = 0; view < 4; view++) {
        *the_switch = 0;
        redraw_view(view);
        view_pixels direct = read_view(view);
        *the_switch = 1;
        redraw_view(view);
        redraw_view(view);  // the second frame is drawn from what the first kept
        view_pixels kept = read_view(view);
        ASSERT_EQ(kept.width, direct.width);
        if (alike)
            EXPECT_LE(far_differences(kept, direct), 2) << what << ", view " << view;
        else
            EXPECT_EQ(kept.differences(direct), 0) << what << ", view " << view;
    }
}

// A grid of n x n squares `size` wide from `corner` in x and y, with bumps
// in z, each square two triangles or one quad in the material, under the
// world.
object_t *add_bumpy_grid(int n, const point3_t &corner, float size, int material, bool quads = false)
{
    object_t *grid = new_object(OBJECT_POLY);
    vertex_map map(grid->vertices);
    auto at = [&](int i, int j) {
        point3_t p = {corner.x + size * i / n, corner.y + size * j / n,
                      corner.z + 0.1f * std::sin(i * 0.7f) * std::cos(j * 0.5f)};
        return object_add_new_vertex_reuse_map(grid, &p, &map);
    };
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            vertex_t *a = at(i, j), *b = at(i + 1, j), *c = at(i + 1, j + 1), *d = at(i, j + 1);
            const std::vector<std::vector<vertex_t *>> faces =
                quads ? std::vector<std::vector<vertex_t *>>{{a, b, c, d}}
                      : std::vector<std::vector<vertex_t *>>{{a, b, c}, {a, c, d}};
            for (const auto &face : faces) {
                surface_t *s = new_surface();
                for (vertex_t *v : face)
                    surface_add_vertex(s, v, 0, 0);
                s->material = (uint16_t)material;
                object_add_surface(grid, s);
            }
        }
    object_calc_normals_force(grid);
    object_add_child(world, grid);
    return grid;
}

}  // namespace

class DrawCacheTest : public DisplayTest {
  protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (!ready)
            return;
        show_view_furniture(60);
        // A box, a sphere with smooth faces, a grid of quads, a lone line
        // and a refused star, in several materials.
        object_t *box = add_box(mats.red);
        for (listitem *l = box->vertices; l; l = l->next)
            static_cast<vertex_t *>(l->data)->x += 1.2f;
        sphere = add_surface_object({{-1.5f, -1, 0}, {-0.5f, -1, 0.3f}, {-0.5f, 0, 0}, {-1.5f, 0, -0.2f}}, mats.green);
        add_surface(sphere, {{-1.5f, 0.5f, 0}, {-0.6f, 1.2f, 0}, {-1.2f, 1.4f, 0.2f}, {-0.4f, 0.4f, 0}, {-1.6f, 1.0f, 0}},
                    mats.yellow);
        add_surface(sphere, {{0, 1, 0}, {0.5f, 1.2f, 0}, {0.9f, 0.8f, 0.1f}}, mats.blue, SURFACE_LINE);
        add_surface(sphere, {{0, -1, 0}, {0.5f, -1.2f, 0}, {0.9f, -0.8f, 0.1f}}, mats.blue, SURFACE_CLOSED_LINE);
        object_calc_normals_force(sphere);
        object_set_surface_shading(sphere, 1);
    }

    // A grid of n x n squares, each two yellow triangles, `size` wide from
    // `corner` in x and y, with bumps in z.
    object_t *add_bumpy_grid(int n, const point3_t &corner, float size)
    {
        return ::add_bumpy_grid(n, corner, size, mats.yellow);
    }

    // Still frames, then two steps of a live move drawn from what the views
    // keep (kept 1) or directly (0): nothing kept from an earlier frame may
    // show. The pictures of the four views after the second step.
    static std::vector<view_pixels> live_frames(int kept)
    {
        const point3_t first = {0.1f, 0.1f, 0}, by = {0.3f, -0.2f, 0.1f};
        draw_cache_enabled = kept;
        for (int view = 0; view < 4; view++)
            redraw_view(view);
        redraw_with_move(0, &first);
        redraw_with_move(0, &by);
        std::vector<view_pixels> out;
        for (int view = 0; view < 4; view++)
            out.push_back(read_view(view));
        return out;
    }

    object_t *sphere = nullptr;
};

// Every drawing mode, with nothing selected and with an object, some
// surfaces or some vertices selected: the frames drawn from what the views
// keep (the objects' GL buffers, the selection's highlight) show what
// drawing every object directly shows.
TEST_F(DrawCacheTest, kept_drawings_show_the_same_pixels_in_every_mode)
{
    const struct {
        const char *what;
        int *pref;
        int value;
    } modes[] = {
        {"filled", &prefs.filled_orth, 1},          {"wireframe flat views", &prefs.filled_orth, 0},
        {"wireframe 3D", &prefs.view3dmode, 1},     {"flat colours", &prefs.use_rgb_for_orth, 0},
        {"no quad strips", &prefs.triangulate_quads, 0}, {"normals", &prefs.show_normals_orth, 1},
        {"3D normals", &prefs.show_3d_normals, 1},  {"3D vertices", &prefs.show_vertices_3d, 1},
        {"3D edges", &prefs.show_surfaces_3d, 1},   {"no offset", &prefs.polygon_offset, 0},
    };
    const prefs_t start = prefs;
    const struct {
        const char *what;
        std::function<void()> select;
    } selections[] = {
        {"nothing selected", [] { select_in_mode(SELECT_MODE_GROUP, [] {}); }},
        {"an object selected", [&] { select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(sphere); }); }},
        {"surfaces selected",
         [&] {
             select_in_mode(SELECT_MODE_SURFACE, [&] {
                 for (listitem *l = sphere->surfaces; l; l = l->next)
                     select_surfaces({static_cast<surface_t *>(l->data)});
             });
         }},
        {"vertices selected",
         [&] {
             select_in_mode(SELECT_MODE_VERTEX, [&] {
                 int i = 0;
                 for (listitem *l = sphere->vertices; l; l = l->next, i++)
                     if (i % 2 == 0)
                         select_vertex(static_cast<vertex_t *>(l->data));
             });
         }},
    };
    for (const auto &selection : selections) {
        prefs = start;
        selection.select();
        for (const auto &m : modes) {
            *m.pref = m.value;
            expect_same_pictures(&draw_cache_enabled, (std::string(selection.what) + ", " + m.what).c_str());
        }
    }
    draw_cache_enabled = 1;
}

// An object with a subdivision preview, selected or not, with edges shown
// in every view: the preview, its own edges and the cage over it show the
// same pixels from what the views keep as drawn directly; zoomed out, where
// the preview's edges are denser than the pixels, too.
TEST_F(DrawCacheTest, a_subdivision_preview_and_its_cage_show_the_same_pixels_from_kept_drawings)
{
    object_t *box = add_box(mats.blue);
    for (listitem *l = box->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        v->x = v->x * 0.8f + 0.2f, v->z *= 0.8f;
    }
    object_calc_normals_force(box);
    ASSERT_EQ(zv_object_set_subdivision_level(box, 3), 0);
    prefs.show_surfaces_3d = 1;
    for (float zoom : {60.0f, 4.0f})
        for (int selected : {0, 1}) {
            for (int view = 0; view < 3; view++)
                winview[view]->scale = zoom;
            select_in_mode(SELECT_MODE_OBJECT, [&] {
                if (selected)
                    zv_select_object(box);
            });
            const unsigned long before = gl_mesh_chunks_as_areas;
            expect_same_pictures(&draw_cache_enabled,
                                 ("zoom " + std::to_string(zoom) + ", selected " + std::to_string(selected)).c_str(),
                                 true);
            if (zoom < 10) {
                EXPECT_GT(gl_mesh_chunks_as_areas, before) << "the preview's edges drawn as its area";
            }
        }
    draw_cache_enabled = 1;
}

TEST_F(DrawCacheTest, a_changed_object_is_drawn_afresh)
{
    expect_same_pictures(&draw_cache_enabled, "before");
    // Geometry moved in place, a material changed in the palette, the
    // selection and a hidden object: each must show at once.
    static_cast<vertex_t *>(sphere->vertices->data)->y += 0.4f;
    model_geometry_changed();
    expect_same_pictures(&draw_cache_enabled, "a moved vertex");
    palette[mats.green]->rgb[2] = 0.8f;
    cache_material();
    expect_same_pictures(&draw_cache_enabled, "a changed material");
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(sphere); });
    expect_same_pictures(&draw_cache_enabled, "a selected object");
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({static_cast<surface_t *>(sphere->surfaces->data)}); });
    expect_same_pictures(&draw_cache_enabled, "a selected surface");
    object_set_locked(sphere, 1);
    expect_same_pictures(&draw_cache_enabled, "a locked object");
    object_set_locked(sphere, 0);
    object_set_visible(sphere, 0);
    expect_same_pictures(&draw_cache_enabled, "a hidden object");
    palette[mats.green]->rgb[2] = 0;
    cache_material();
    draw_cache_enabled = 1;
    // What each frame drew last is what the window shows now: the moved
    // vertex is there.
    object_set_visible(sphere, 1);
    view_pixels before = draw(0);
    static_cast<vertex_t *>(sphere->vertices->data)->y -= 0.4f;
    model_geometry_changed();
    EXPECT_GT(draw(0).differences(before), 0);
}

// An object of triangles whose vertices alone move keeps its triangles and
// edges in GL and takes the new places: after a move, a scale in place and
// a single vertex moved, with the normals taken again or not, every view
// shows what making its drawing afresh shows (and what drawing it directly shows, up to the ends and depth ties
// of its edges), its surfaces' centres follow, and so do the chunks a view
// zoomed out draws as an area.
TEST_F(DrawCacheTest, vertices_moved_alone_show_at_their_new_places)
{
    object_t *grid = add_bumpy_grid(12, point3_t{-0.5f, -0.5f, 0.2f}, 1.0f);
    // A vertex mark ties in depth with the edges that meet under it.
    prefs.show_vertices = 0;
    const struct {
        const char *what;
        std::function<void(vertex_t *)> move;
        bool every, normals;
    } moves[] = {
        {"every vertex moved by (0.3, -0.2, 0.1)", [](vertex_t *v) { v->x += 0.3f, v->y -= 0.2f, v->z += 0.1f; }, true,
         false},
        {"every vertex scaled about the origin", [](vertex_t *v) { v->x *= 0.8f, v->y *= 1.2f; }, true, false},
        {"one vertex moved", [](vertex_t *v) { v->x += 0.25f; }, false, false},
        {"one vertex raised, the normals taken again", [](vertex_t *v) { v->z += 0.3f; }, false, true},
        {"every vertex tilted, the normals taken again", [](vertex_t *v) { v->z += 0.4f * v->x; }, true, true},
    };
    auto every_view = [] {
        std::vector<view_pixels> pictures;
        for (int view = 0; view < 4; view++)
            pictures.push_back(draw(view));
        return pictures;
    };
    for (const auto &zoom : {60.0f, 8.0f}) {
        for (int view = 0; view < 3; view++)
            winview[view]->scale = zoom;
        for (const auto &m : moves) {
            every_view();  // what the views keep before the move
            for (listitem *l = grid->vertices; l; l = l->next) {
                m.move(static_cast<vertex_t *>(l->data));
                if (!m.every)
                    break;
            }
            if (m.normals)
                object_calc_normals_force(grid);
            std::vector<view_pixels> moved = every_view();
            // The frames took the centre of a surface on the moved vertex.
            const surface_t *s = static_cast<surface_t *>(grid->surfaces->data);
            point3_t mean = {0, 0, 0};
            for (listitem *c = s->corners; c; c = c->next) {
                const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                mean.x += v->x / 3, mean.y += v->y / 3, mean.z += v->z / 3;
            }
            EXPECT_NEAR(s->centre.x, mean.x, 1e-5) << m.what;
            EXPECT_NEAR(s->centre.y, mean.y, 1e-5) << m.what;
            draw_cache_clear();
            std::vector<view_pixels> afresh = every_view();
            for (int view = 0; view < 4; view++)
                EXPECT_EQ(moved[view].differences(afresh[view]), 0) << m.what << ", zoom " << zoom << ", view " << view;
            // The direct drawing draws every edge, even edge on where they
            // would cover the grid's band.
            draw_dense_as_areas = 0;
            if (zoom == 60)
                expect_same_pictures(&draw_cache_enabled, m.what, true);
            draw_dense_as_areas = 1;
        }
    }
    draw_cache_enabled = 1;
}

// A drawing made again after its surfaces changed goes into the GL buffers
// of the one before where they have room: with fewer surfaces, with them
// back, and with far fewer (new storage), every view shows what a drawing
// made from nothing shows.
TEST_F(DrawCacheTest, a_drawing_made_again_in_the_buffers_before_shows_what_a_new_one_shows)
{
    object_t *grid = add_bumpy_grid(12, point3_t{-0.5f, -0.5f, 0.2f}, 1.0f);
    prefs.show_vertices = 0;
    std::vector<surface_t *> out;
    auto every_view_as_afresh = [&](const char *what) {
        model_geometry_changed();
        std::vector<view_pixels> made_again;
        for (int view = 0; view < 4; view++)
            made_again.push_back(draw(view));
        draw_cache_clear();
        for (int view = 0; view < 4; view++)
            EXPECT_EQ(made_again[view].differences(draw(view)), 0) << what << ", view " << view;
    };
    for (int view = 0; view < 4; view++)
        draw(view);
    auto take_out = [&](size_t count) {
        while (out.size() < count) {
            surface_t *s = static_cast<surface_t *>(grid->surfaces->data);
            object_remove_surface(grid, s);
            out.push_back(s);
        }
    };
    take_out(40);
    every_view_as_afresh("40 surfaces out");
    for (int view = 0; view < 4; view++)
        draw(view);
    for (surface_t *s : out)
        object_add_surface(grid, s);
    out.clear();
    every_view_as_afresh("the surfaces back");
    for (int view = 0; view < 4; view++)
        draw(view);
    take_out(250);
    every_view_as_afresh("250 of 288 surfaces out");
    for (surface_t *s : out)
        object_add_surface(grid, s);
    out.clear();
    // Surfaces past the count the buffers were made for outgrow them: the
    // new storage has room for more, which the next ones fill in place.
    float row = 0.55f;
    auto add_row = [&](int surfaces) {
        for (int k = 0; k < surfaces; k++) {
            const float x = -0.45f + 0.07f * k;
            add_surface(grid, {{x, row, 0.3f}, {x + 0.05f, row, 0.3f}, {x, row + 0.05f, 0.35f}}, mats.red);
        }
        object_calc_normals_force(grid);
        row += 0.08f;
    };
    add_row(12);
    every_view_as_afresh("surfaces past the first count");
    add_row(12);
    model_geometry_changed();
    for (int view = 0; view < 4; view++)
        draw(view);
    add_row(2);
    every_view_as_afresh("more surfaces, in the room the last ones left");
}

// Small edits of a big object, their undo and redo, drawn from the mesh each
// one leaves in the buffers for the next (the part an edit changed sent
// alone, after the parts earlier edits sent), show what meshes made whole
// after every edit show. How each went to GL is counted: a few surfaces
// extruded or taken out, and their undo and redo, send their part, also
// right after a move; a move sends the places of the vertices it moved (a
// mesh through the tessellator is made again whole); an
// extrude of every surface makes the mesh again whole, and so does its undo,
// which takes out more surfaces than a look ahead finds. A change of the
// material of a few surfaces in place (which moves their edges to another
// material's run) measures those surfaces again alone.
class PartUpdateTest : public DrawCacheTest {
  protected:
    enum sent { PART, PLACES, WHOLE };
    struct step {
        std::string what;
        sent expected;
        view_pixels pictures[4];
        unsigned long rebuilds, parts, bytes, surfaces_measured, edges_updated;
        bool edges_as_whole;  // in every view, the edges GL holds are those a whole making gives
        bool recoloured_edit;  // the edit changed the material of a few surfaces
    };

    object_t *grid = nullptr;
    bool grid_of_quads = false;
    std::vector<surface_t *> taken;

    void select_some()
    {
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        listitem *some = nullptr;
        for (int k = 0; k < 5; k++)
            list_add_item(&some, list_get_item(grid->surfaces, grid->numsurf / 2 + 7 * k));
        selection_select_surfaces(some);
        list_free(&some);
    }

    void select_every()
    {
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        zv_selection_select_surfacelist(grid->surfaces);
    }

    // A few surfaces from the middle of the list out of the object, and
    // back at its end.
    void take_some_out()
    {
        clear_selection();
        for (int k = 0; k < 5; k++) {
            surface_t *s = static_cast<surface_t *>(list_get_item(grid->surfaces, grid->numsurf / 2 + 5 * k));
            object_remove_surface(grid, s);
            taken.push_back(s);
        }
    }
    void put_back()
    {
        for (surface_t *s : taken)
            object_add_surface(grid, s);
        taken.clear();
    }

    // A few surfaces in another material, and back.
    static constexpr unsigned long recoloured = 5;
    void recolour(int material)
    {
        for (int k = 0; k < (int)recoloured; k++)
            surface_set_col(static_cast<surface_t *>(list_get_item(grid->surfaces, grid->numsurf / 3 + 3 * k)),
                            material);
        model_geometry_changed();
    }

    // Each edit, then its undo, redo and undo again, drawn in every view.
    std::vector<step> edit_and_draw()
    {
        std::vector<step> steps;
        auto drawn = [&](const std::string &what, sent expected, bool recoloured_edit) {
            step s;
            s.what = what;
            s.expected = expected;
            s.recoloured_edit = recoloured_edit;
            const unsigned long rebuilds = gl_mesh_rebuilds, parts = gl_mesh_part_updates, bytes = gl_mesh_bytes_sent,
                                measured = gl_mesh_surfaces_measured, edges_updated = gl_mesh_edges_updated;
            s.edges_as_whole = true;
            for (int view = 0; view < 4; view++) {
                s.pictures[view] = draw(view);
                s.edges_as_whole = s.edges_as_whole && gl_mesh_edges_as_made_whole(grid, view);
            }
            s.edges_updated = gl_mesh_edges_updated - edges_updated;
            s.rebuilds = gl_mesh_rebuilds - rebuilds;
            s.parts = gl_mesh_part_updates - parts;
            s.bytes = gl_mesh_bytes_sent - bytes;
            s.surfaces_measured = gl_mesh_surfaces_measured - measured;
            steps.push_back(s);
        };
        const point3_t by = {0.05f, -0.1f, 0.2f}, nudge = {0.004f, -0.008f, 0.02f};
        const bool tessellated = prefs.triangulate_quads && grid_of_quads;
        struct edit {
            const char *what;
            std::function<void()> select, run, undo, redo;
            sent expected;
            bool recoloured_edit;
        };
        const edit edits[] = {
            {"an extrude of some surfaces", [&] { select_some(); }, [] { selected_extrude_dist(0, 0, 0.3f); }, UNDO,
             REDO, PART, false},
            {"some surfaces taken out", [] {}, [&] { take_some_out(); }, [&] { put_back(); }, [&] { take_some_out(); },
             PART, false},
            {"a material change of some surfaces", [] {}, [&] { recolour(mats.blue); },
             [&] { recolour(mats.yellow); }, [&] { recolour(mats.blue); }, PART, true},
            {"a move of some surfaces", [&] { select_some(); }, [&] { selected_translate(&by); }, UNDO, REDO,
             tessellated ? WHOLE : PLACES, false},
            // The move is drawn before the extrude: the first change of the
            // surfaces after a move sends its part too. (A move as long as a
            // cell would fold quads that the tessellator then refuses.)
            {"an extrude after a move",
             [&] { select_some(); },
             [&] {
                 selected_translate(&nudge);
                 for (int view = 0; view < 4; view++)
                     draw(view);
                 selected_extrude_dist(0, 0, 0.3f);
             },
             UNDO, REDO, PART, false},
            {"an extrude of every surface", [&] { select_every(); }, [] { selected_extrude_dist(0, 0, 0.3f); }, UNDO,
             REDO, WHOLE, false},
        };
        for (const edit &e : edits) {
            e.select();
            e.run();
            drawn(e.what, e.expected, e.recoloured_edit);
            e.undo();
            drawn(std::string("the undo of ") + e.what, e.expected, e.recoloured_edit);
            e.redo();
            drawn(std::string("the redo of ") + e.what, e.expected, e.recoloured_edit);
            e.undo();
            drawn(std::string("the undo after the redo of ") + e.what, e.expected, e.recoloured_edit);
        }
        return steps;
    }
};

TEST_F(PartUpdateTest, small_edits_send_their_part_and_show_what_whole_meshes_show)
{
    prefs.show_vertices = 1;
    const int part_from = gl_mesh_part_from;
    struct kind {
        const char *what;
        bool quads;
        int triangulate_quads;
    } kinds[] = {
        {"triangles", false, 1},
        {"quads", true, 0},
        {"quads through the tessellator", true, 1},
    };
    for (const kind &k : kinds) {
        SCOPED_TRACE(k.what);
        prefs.triangulate_quads = k.triangulate_quads;
        grid_of_quads = k.quads;
        // The same grid for each run: the surfaces taken out come back at
        // the end of the list.
        auto new_grid = [&] {
            clear_all_undos();
            clear_all_redos();
            if (grid)
                object_delete(grid);
            grid = ::add_bumpy_grid(k.quads ? 48 : 34, point3_t{-0.9f, -0.9f, 0.1f}, 1.8f, mats.yellow, k.quads);
            draw_cache_clear();
        };
        new_grid();
        ASSERT_GT(grid->numsurf, 2000);  // more than a chunk
        // Meshes made whole after every edit.
        gl_mesh_part_from = -1;
        const std::vector<step> whole = edit_and_draw();
        // The same edits over the mesh each one leaves.
        gl_mesh_part_from = 1000;
        new_grid();
        for (int view = 0; view < 4; view++)
            draw(view);
        const std::vector<step> parts = edit_and_draw();
        gl_mesh_part_from = part_from;
        ASSERT_EQ(parts.size(), whole.size());
        for (size_t i = 0; i < parts.size(); i++) {
            const step &p = parts[i], &w = whole[i];
            for (int view = 0; view < 4; view++) {
                EXPECT_EQ(p.pictures[view].differences(w.pictures[view]), 0) << p.what << ", view " << view;
            }
            EXPECT_TRUE(p.edges_as_whole) << p.what;
            switch (p.expected) {
            case PART:
                EXPECT_EQ(p.rebuilds, 0u) << p.what;
                EXPECT_GE(p.parts, 1u) << p.what;
                // The GL vertices of the surfaces it kept are not sent again.
                EXPECT_LT(p.bytes, w.bytes * 3 / 4) << p.what;
                // Its edges are those of the edges before with the changed
                // surfaces' taken out and put in, exactly as a whole making
                // lays them out.
                EXPECT_EQ(p.edges_updated, p.parts) << p.what;
                // Only the surfaces it changed are measured again (in each
                // context that holds the mesh).
                if (p.recoloured_edit) {
                    EXPECT_EQ(p.surfaces_measured, recoloured * p.parts) << p.what;
                }
                break;
            case PLACES:
                EXPECT_EQ(p.rebuilds, 0u) << p.what;
                EXPECT_EQ(p.parts, 0u) << p.what;
                // The places of the vertices that moved alone, not the
                // whole object's (which the first step sent whole).
                EXPECT_LT(p.bytes * 8, whole[0].bytes) << p.what;
                break;
            case WHOLE:
                EXPECT_GE(p.rebuilds, 1u) << p.what;
                break;
            }
        }
        clear_all_undos();
        clear_all_redos();
        object_delete(grid);
        grid = nullptr;
    }
}

// A delete of surfaces here and there, undone and done again, each over the
// mesh the edit before left: the surfaces each one brings back or changes
// (their neighbours take new normals) get GL vertices of their own in the
// spare room of the storage, until they no longer fit and the mesh is made
// again whole, with new room that the next edits fill in part again. Every
// frame on the way shows what meshes made whole after every edit show.
TEST_F(PartUpdateTest, edits_past_the_spare_room_show_what_whole_meshes_show)
{
    prefs.show_vertices = 1;
    prefs.triangulate_quads = 0;
    const int part_from = gl_mesh_part_from;
    struct frame {
        std::string what;
        view_pixels pictures[4];
        unsigned long rebuilds, parts;
    };
    auto edit_and_draw = [&](int part_from_now) {
        gl_mesh_part_from = part_from_now;
        grid = ::add_bumpy_grid(48, point3_t{-0.9f, -0.9f, 0.1f}, 1.8f, mats.yellow, true);
        draw_cache_clear();
        for (int view = 0; view < 4; view++)
            draw(view);
        std::vector<frame> frames;
        auto drawn = [&](const std::string &what) {
            frame f;
            f.what = what;
            const unsigned long rebuilds = gl_mesh_rebuilds, parts = gl_mesh_part_updates;
            for (int view = 0; view < 4; view++)
                f.pictures[view] = draw(view);
            f.rebuilds = gl_mesh_rebuilds - rebuilds;
            f.parts = gl_mesh_part_updates - parts;
            frames.push_back(f);
        };
        // Every fortieth surface: with their neighbours, fewer than a
        // quarter of them change.
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        listitem *some = nullptr;
        int index = 0;
        for (listitem *l = grid->surfaces; l; l = l->next, index++)
            if (index % 40 == 0)
                list_add_item(&some, l->data);
        selection_select_surfaces(some);
        list_free(&some);
        delete_selection_with_undo("delete");
        drawn("the delete");
        for (int k = 0; k < 6; k++) {
            UNDO();
            drawn("undo " + std::to_string(k));
            REDO();
            drawn("redo " + std::to_string(k));
        }
        clear_all_undos();
        clear_all_redos();
        object_delete(grid);
        grid = nullptr;
        return frames;
    };
    const std::vector<frame> whole = edit_and_draw(-1);
    const std::vector<frame> parts = edit_and_draw(1000);
    gl_mesh_part_from = part_from;
    ASSERT_EQ(parts.size(), whole.size());
    // The same edits, sent in part before and after, are made whole once the
    // room is used up: nothing else about them changes.
    size_t made_whole = 0;
    for (size_t i = 0; i < parts.size(); i++) {
        const frame &p = parts[i];
        for (int view = 0; view < 4; view++)
            EXPECT_EQ(p.pictures[view].differences(whole[i].pictures[view]), 0) << p.what << ", view " << view;
        if (p.rebuilds == 0)
            EXPECT_GE(p.parts, 1u) << p.what;
        else if (made_whole == 0)
            made_whole = i;
    }
    ASSERT_GE(made_whole, 2u) << "the spare room was never used up";
    ASSERT_LT(made_whole + 1, parts.size());
    EXPECT_EQ(parts[made_whole].parts, 0u) << parts[made_whole].what;
    EXPECT_EQ(parts[made_whole + 1].rebuilds, 0u) << parts[made_whole + 1].what;
}

// Polygons with a corner that is NaN or infinite, which the tessellator never
// sees, show the same refused rings from what the views keep as drawn
// directly, whether quads are tessellated or not.
TEST_F(DrawCacheTest, polygons_with_a_corner_that_is_not_finite_show_the_same_pixels_kept_and_direct)
{
    add_surface_object({{0.2f, 0.2f, 0}, {0.8f, 0.2f, 0}, {1, 0.6f, 0}, {NAN, 0.9f, 0}, {0.2f, 0.8f, 0}}, mats.blue);
    add_surface_object({{-0.8f, -0.2f, 0}, {-0.2f, -0.2f, 0}, {-0.2f, INFINITY, 0}, {-0.8f, 0.4f, 0}}, mats.red);
    const prefs_t start = prefs;
    for (int quads : {1, 0})
        for (int filled : {1, 0}) {
            prefs.triangulate_quads = quads;
            prefs.filled_orth = filled;
            expect_same_pictures(&draw_cache_enabled, filled ? "filled" : "wireframe");
        }
    prefs = start;
    draw_cache_enabled = 1;
}

// An object of lines alone has no corners of triangles to send again: its
// move leaves GL without an error and shows it at its new place.
TEST_F(DrawCacheTest, an_object_of_lines_alone_moves_without_a_gl_error)
{
    object_t *line = add_surface_object({{-0.5f, 0, 0}, {0.5f, 0.3f, 0}, {0, 0.5f, 0}}, mats.blue, SURFACE_LINE);
    view_pixels before = draw(0);
    for (listitem *l = line->vertices; l; l = l->next)
        static_cast<vertex_t *>(l->data)->y += 0.2f;
    view_pixels moved = draw(0);
    EXPECT_GT(moved.differences(before), 0);
    draw_cache_clear();
    EXPECT_EQ(moved.differences(draw(0)), 0);
}

TEST_F(DrawCacheTest, outlines_in_batches_light_the_same_pixels_as_one_by_one)
{
    for (const auto &m : line_modes) {
        *m.pref = m.value;
        expect_same_pictures(&draw_outlines_batched, m.what);
    }
    prefs.surface_line_width = 3;
    expect_same_pictures(&draw_outlines_batched, "wide lines");
    select_in_mode(SELECT_MODE_SURFACE, [&] {
        for (listitem *l = sphere->surfaces; l; l = l->next)
            select_surfaces({static_cast<surface_t *>(l->data)});
    });
    expect_same_pictures(&draw_outlines_batched, "selected surfaces");
    draw_outlines_batched = 1;
}

TEST_F(DrawCacheTest, kept_drawings_of_deleted_objects_are_not_used_for_new_ones)
{
    draw_cache_clear();
    draw(0);
    int kept = draw_cache_size();
    EXPECT_GT(kept, 0);
    object_delete(sphere);
    object_t *other = add_surface_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, mats.yellow);
    (void)other;
    expect_same_pictures(&draw_cache_enabled, "after a delete and a new object");
    draw_cache_enabled = 1;
}

// A live drag draws the objects it moves whole by a matrix around their kept
// drawings, and the ones whose own vertices move directly: the pictures are
// those of drawing everything directly.
TEST_F(DrawCacheTest, live_drags_show_the_same_pixels_from_kept_drawings)
{
    const struct {
        const char *what;
        int mode;
    } cases[] = {{"a whole object", SELECT_MODE_GROUP}, {"one surface", SELECT_MODE_SURFACE}};
    prefs.show_normals_orth = 1;
    for (const auto &c : cases) {
        select_in_mode(c.mode, [&] {
            if (c.mode == SELECT_MODE_GROUP)
                zv_select_object(sphere);
            else
                select_surfaces({static_cast<surface_t *>(sphere->surfaces->data)});
        });
        if (c.mode == SELECT_MODE_SURFACE)
            object_mark_vertices_of_selected_surfaces(world);
        std::vector<view_pixels> direct = live_frames(0), kept = live_frames(1);
        for (int view = 0; view < 4; view++)
            EXPECT_EQ(kept[view].differences(direct[view]), 0) << c.what << ", view " << view;
        // The drag moved something: the picture is not the still one.
        redraw_view(0);
        EXPECT_GT(read_view(0).differences(direct[0]), 0) << c.what;
    }
    draw_cache_enabled = 1;
}

// A live drag of some vertices of a grid of triangles sends the places it
// shows into the grid's GL buffers at each step: the pictures are those of
// drawing the grid directly (up to the ends and depth ties of its edges),
// and once the drag is over the grid shows its vertices where they are.
TEST_F(DrawCacheTest, live_drags_of_some_vertices_show_the_same_pixels_from_kept_buffers)
{
    object_t *grid = add_bumpy_grid(10, point3_t{0.2f, 0.2f, 0.1f}, 0.8f);
    prefs.show_vertices = 0;  // a mark ties in depth with the edges under it
    for (int mode : {SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
        select_in_mode(mode, [&] {
            int i = 0;
            if (mode == SELECT_MODE_SURFACE) {
                for (listitem *l = grid->surfaces; l; l = l->next, i++)
                    if (i % 7 == 0)
                        select_surfaces({static_cast<surface_t *>(l->data)});
            } else {
                for (listitem *l = grid->vertices; l; l = l->next, i++)
                    if (i % 5 == 0)
                        select_vertex(static_cast<vertex_t *>(l->data));
            }
        });
        if (mode == SELECT_MODE_SURFACE)
            object_mark_vertices_of_selected_surfaces(world);
        const char *what = mode == SELECT_MODE_SURFACE ? "surfaces" : "vertices";
        std::vector<view_pixels> direct = live_frames(0);
        draw_cache_enabled = 1;
        for (int view = 0; view < 4; view++)
            redraw_view(view);
        unsigned long uploads = gl_mesh_uploads;
        std::vector<view_pixels> kept = live_frames(1);
        EXPECT_EQ(gl_mesh_uploads, uploads) << what << ": a drag sends places, not a new drawing";
        for (int view = 0; view < 4; view++)
            EXPECT_LE(far_differences(kept[view], direct[view]), 2) << what << ", view " << view;
        // Still again: the grid where its vertices are.
        std::vector<view_pixels> still;
        for (int view = 0; view < 4; view++) {
            redraw_view(view);
            still.push_back(read_view(view));
        }
        draw_cache_clear();
        for (int view = 0; view < 4; view++) {
            redraw_view(view);
            EXPECT_EQ(read_view(view).differences(still[view]), 0) << what << ": still after the drag, view " << view;
        }
    }
    draw_cache_enabled = 1;
}

// A drag of some surfaces or vertices of a grid of several chunks, or of an
// object, draws what it leaves in place once, puts that picture back at its
// later steps and draws what it moves over it: each step shows what drawing
// it whole shows.
TEST_F(DrawCacheTest, drag_steps_over_the_kept_still_picture_show_what_whole_frames_show)
{
    object_t *grid = add_bumpy_grid(50, point3_t{-0.6f, -0.6f, 0.15f}, 1.2f);
    ASSERT_GT(grid->numsurf, 2 * (int)MESH_CHUNK_SURFACES);
    for (int mode : {SELECT_MODE_SURFACE, SELECT_MODE_VERTEX, SELECT_MODE_OBJECT}) {
        select_in_mode(mode, [&] {
            int i = 0;
            if (mode == SELECT_MODE_SURFACE) {
                for (listitem *l = grid->surfaces; l; l = l->next, i++)
                    if (i == 2500 || i == 2601)
                        select_surfaces({static_cast<surface_t *>(l->data)});
            } else if (mode == SELECT_MODE_VERTEX) {
                for (listitem *l = grid->vertices; l; l = l->next, i++)
                    if (i == 1300 || i == 1301 || i == 2000)
                        select_vertex(static_cast<vertex_t *>(l->data));
            } else {
                zv_select_object(sphere);
            }
        });
        if (mode == SELECT_MODE_SURFACE)
            object_mark_vertices_of_selected_surfaces(world);
        const char *what = mode == SELECT_MODE_SURFACE ? "surfaces" : mode == SELECT_MODE_VERTEX ? "vertices" : "an object";
        std::vector<view_pixels> pictures[2];
        for (int kept : {0, 1}) {
            drag_images_enabled = kept;
            const unsigned long restored = drag_images_restored;
            pictures[kept] = live_frames(1);
            EXPECT_EQ(drag_images_restored - restored, kept ? 4u : 0u) << what << ": the second step of each view";
        }
        for (int view = 0; view < 4; view++)
            EXPECT_LE(far_differences(pictures[1][view], pictures[0][view]), 2) << what << ", view " << view;
    }
    drag_images_enabled = 1;
}

// A drag of objects that moves every object leaves nothing of the model in
// place: its steps keep no still picture, draw whole and show what the
// frames of a drag drawn whole show; once one object stays, the steps put
// their pictures back again.
TEST_F(DrawCacheTest, a_drag_of_every_object_keeps_no_still_picture)
{
    object_t *grid = add_bumpy_grid(50, point3_t{-0.6f, -0.6f, 0.15f}, 1.2f);
    select_in_mode(SELECT_MODE_OBJECT, [&] {
        for (listitem *k = world->kids; k; k = k->next)
            zv_select_object(static_cast<object_t *>(k->data));
    });
    std::vector<view_pixels> pictures[2];
    for (int kept : {0, 1}) {
        drag_images_enabled = kept;
        const unsigned long held = drag_images_kept, restored = drag_images_restored;
        pictures[kept] = live_frames(1);
        EXPECT_EQ(drag_images_kept, held);
        EXPECT_EQ(drag_images_restored, restored);
    }
    drag_images_enabled = 1;
    for (int view = 0; view < 4; view++)
        EXPECT_EQ(pictures[1][view].differences(pictures[0][view]), 0) << "view " << view;
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(grid); });
    const unsigned long restored = drag_images_restored;
    live_frames(1);
    EXPECT_EQ(drag_images_restored - restored, 4u) << "the second step of each view, the grid left in place";
}

// A big model keeps each view's picture at rest, once a frame draws the
// model as one of the two frames before it did. A frame after a change of what is
// selected within objects (surfaces, vertices) puts it back and draws only
// the highlights over it; after a change of anything else the picture
// shows, the frame is drawn whole. Either way it shows what a whole frame
// shows.
TEST_F(DrawCacheTest, frames_at_rest_put_the_model_back_when_only_the_selection_within_it_changed)
{
    object_t *grid = add_bumpy_grid(50, point3_t{-0.6f, -0.6f, 0.15f}, 1.2f);
    rest_pictures_from_surfaces = 0;
    const material_t yellow = *palette[mats.yellow];
    light_t *lamp = static_cast<light_t *>(new_object(OBJECT_LIGHT));
    lamp->loc = point3_t{0.5f, 0.5f, 2};
    object_add_child(world, lamp);
    register_light(lamp);
    auto surface = [grid](int n) {
        listitem *l = grid->surfaces;
        while (n-- > 0)
            l = l->next;
        return static_cast<surface_t *>(l->data);
    };
    auto vertex = [grid](int n) {
        listitem *l = grid->vertices;
        while (n-- > 0)
            l = l->next;
        return static_cast<vertex_t *>(l->data);
    };
    auto some_surfaces = [&] { select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({surface(2500)}); }); };
    auto some_vertices = [&] { select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(vertex(1300)); }); };
    auto frames = [] {
        std::vector<view_pixels> out;
        for (int view = 0; view < 4; view++) {
            redraw_view(view);
            out.push_back(read_view(view));
        }
        return out;
    };
    const struct {
        const char *what;
        bool put_back;
        std::function<void()> before, change;
    } cases[] = {
        {"other surfaces selected", true, some_surfaces,
         [&] { select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({surface(100), surface(4001)}); }); }},
        {"a vertex more selected", true, some_vertices, [&] { select_vertex(vertex(2000)); }},
        {"an object selected", false, [&] { select_in_mode(SELECT_MODE_OBJECT, [] {}); },
         [&] { zv_select_object(sphere); }},
        {"vertex mode after surface mode", false, some_surfaces, some_vertices},
        {"the selection cleared, faces shown with edges", true,
         [&] {
             prefs.show_surfaces = prefs.show_surfaces_3d = 1;
             some_surfaces();
         },
         [] { clear_selection(); }},
        {"a colour of the preferences", false, some_surfaces, [] { prefs.col_line = 0x8080ff; }},
        {"an object locked", false, some_surfaces, [&] { sphere->flags |= OBJECT_LOCKED; }},
        {"a light's colour", false, some_surfaces, [&] { lamp->diffuse[1] = 0.3f; }},
        {"a material's colour", false, some_surfaces, [&] { set_palette_entry(mats.yellow, 0.2f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0); }},
        {"a zoom and a turn", false, some_surfaces, [] {
             for (int view = 0; view < 3; view++)
                 winview[view]->scale *= 1.25f;
             person.rot.y += 10;
         }},
        {"a vertex moved", false, some_surfaces, [&] {
             vertex(1300)->z += 0.3f;
             model_geometry_changed();
         }},
        // Without the edges over them, the faces are pushed back only while
        // something is selected.
        {"the selection cleared, faces shown without edges", false,
         [&] {
             prefs.show_surfaces = prefs.show_surfaces_3d = 0;
             some_surfaces();
         },
         [] { clear_selection(); }},
    };
    for (const auto &c : cases) {
        c.before();
        frames();
        frames();
        unsigned long restored = rest_pictures_restored;
        frames();
        EXPECT_EQ(rest_pictures_restored - restored, 4u) << c.what << ": a frame alike, from the picture";
        c.change();
        restored = rest_pictures_restored;
        std::vector<view_pixels> shown = frames();
        EXPECT_EQ(rest_pictures_restored - restored, c.put_back ? 4u : 0u) << c.what;
        drag_images_enabled = 0;
        std::vector<view_pixels> whole = frames();
        drag_images_enabled = 1;
        for (int view = 0; view < 4; view++)
            EXPECT_LE(far_differences(shown[view], whole[view]), 2) << c.what << ", view " << view;
    }

    // Clicks on the model and beside it, where the faces are pushed back
    // only while something is selected, go between two pictures: once each
    // is kept, every frame of either is put back.
    for (int round = 0; round < 3; round++) {
        some_surfaces();
        const unsigned long restored = rest_pictures_restored;
        std::vector<view_pixels> selected = frames();
        clear_selection();
        std::vector<view_pixels> cleared = frames();
        if (round < 2)
            continue;
        EXPECT_EQ(rest_pictures_restored - restored, 8u) << "clicks on the model and beside it";
        drag_images_enabled = 0;
        clear_selection();
        std::vector<view_pixels> whole_cleared = frames();
        some_surfaces();
        std::vector<view_pixels> whole_selected = frames();
        drag_images_enabled = 1;
        for (int view = 0; view < 4; view++) {
            EXPECT_LE(far_differences(selected[view], whole_selected[view]), 2) << "selected, view " << view;
            EXPECT_LE(far_differences(cleared[view], whole_cleared[view]), 2) << "cleared, view " << view;
        }
    }

    // A frame that changes only the selection keeps its picture for the
    // next; one after a turn of the views, or a change of mode, keeps none
    // (reading it back would hold the frame up).
    some_surfaces();
    for (int view = 0; view < 3; view++)
        winview[view]->scale *= 1.25f;
    person.rot.x += 5;
    frames();
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({surface(7)}); });
    unsigned long kept = rest_pictures_kept;
    frames();
    EXPECT_EQ(rest_pictures_kept - kept, 4u) << "after a click";
    for (const auto &change : std::vector<std::function<void()>>{
             [] {
                 for (int view = 0; view < 3; view++)
                     winview[view]->scale *= 0.8f;
                 person.rot.x += 5;
             },
             some_vertices}) {
        change();
        kept = rest_pictures_kept;
        frames();
        EXPECT_EQ(rest_pictures_kept, kept) << "after a turn or a change of mode";
    }
    rest_pictures_from_surfaces = 100000;
    unregister_light(lamp);
    const material_t &m = yellow;
    set_palette_entry(mats.yellow, m.rgb[0], m.rgb[1], m.rgb[2], m.amb[0], m.amb[1], m.amb[2], m.emis[0], m.emis[1],
                      m.emis[2], m.spec[0], m.spec[1], m.spec[2], m.shi, m.trans);
}

// The edges over filled faces go to GL once each, as segments, instead of
// as the outline of every polygon: the pixels are the same at every zoom,
// for faces turned edge-on to the view, for quads with a corner on the line
// of two others, for objects across the window's side, for slivers far
// below a pixel and in the selection colour.
TEST_F(DrawCacheTest, edges_drawn_once_light_the_same_pixels_as_polygon_outlines)
{
    // Every edge, even where they are too dense to show the faces: the grid
    // below is compared at every zoom.
    draw_dense_as_areas = 0;
    prefs.filled_orth = 1;
    prefs.show_surfaces = 1;
    // A vertex mark ties in depth with the edges that meet under it; the
    // marks are compared in every mode above.
    prefs.show_vertices = 0;
    // Faces edge-on to each flat view in turn, away from other edges.
    add_surface_object({{0.3f, -0.2f, -0.4f}, {0.3f, 0.5f, -0.3f}, {0.3f, 0.6f, 0.4f}, {0.3f, -0.1f, 0.5f}}, mats.blue);
    add_surface_object({{-0.6f, -0.4f, -0.5f}, {0.1f, -0.4f, -0.2f}, {-0.3f, -0.4f, 0.6f}}, mats.yellow);
    add_surface_object({{-0.9f, 0.6f, 0.2f}, {-0.2f, 0.7f, 0.2f}, {-0.3f, 1.1f, 0.2f}, {-0.8f, 1.0f, 0.2f}}, mats.green);
    // A quad with three corners on a line, and a bow tie.
    add_surface_object({{0.4f, -1.2f, 0}, {0.7f, -1.2f, 0}, {1.0f, -1.2f, 0}, {0.7f, -0.9f, 0.1f}}, mats.red);
    add_surface_object({{-1.2f, -1.3f, 0}, {-0.7f, -0.8f, 0}, {-1.2f, -0.8f, 0.1f}, {-0.7f, -1.3f, 0.1f}}, mats.green);
    // A bumpy grid of triangles, in a corner of its own: two pixels each at
    // the first zoom, a hundredth of a pixel at the smallest.
    object_t *grid = add_bumpy_grid(20, point3_t{1.9f, -2.1f, -1.5f}, 0.7f);

    const struct {
        const char *what;
        float scale, pan;
    } zooms[] = {
        {"every object inside", 35, 0}, {"the box across a side", 60, 0}, {"zoomed in", 250, 0},
        {"slivers below a pixel", 3, 0}, {"panned", 35, 23},
    };
    for (const auto &z : zooms) {
        for (int view = 0; view < 3; view++) {
            winview[view]->scale = z.scale;
            winview[view]->pan[0] = winview[view]->pan[1] = winview[view]->pan[2] = z.pan;
        }
        draw_cache_clear();
        expect_same_pictures(&draw_cache_enabled, z.what, true);
    }
    winview[0]->scale = winview[1]->scale = winview[2]->scale = 35;
    winview[0]->pan[0] = winview[0]->pan[1] = winview[0]->pan[2] = 0;
    winview[1]->pan[0] = winview[1]->pan[1] = winview[1]->pan[2] = 0;
    winview[2]->pan[0] = winview[2]->pan[1] = winview[2]->pan[2] = 0;
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(grid); });
    expect_same_pictures(&draw_cache_enabled, "a selected object", true);
    prefs.surface_line_width = 3;
    expect_same_pictures(&draw_cache_enabled, "wide lines", true);
    prefs.surface_line_width = 1;
    prefs.realtime_mirror = 1;
    expect_same_pictures(&draw_cache_enabled, "a mirrored world", true);
    prefs.realtime_mirror = 0;
    draw_cache_enabled = 1;
    draw_dense_as_areas = 1;
}

// Where the highlight of an object whose every surface is selected fills
// the faces of its dense chunks, the object's own faces there are left out:
// at rest, in a live drag of all of it, and with the world drawn again in
// its mirror image (whose copy has no highlight over it), the views show
// the very pixels of frames that draw them.
TEST_F(DrawCacheTest, faces_under_a_highlight_that_fills_them_are_left_out_with_no_pixel_changed)
{
    object_t *grid = add_bumpy_grid(120, point3_t{0.1f, -0.6f, 0.1f}, 1.0f);
    select_in_mode(SELECT_MODE_SURFACE, [&] { zv_selection_select_surfacelist(grid->surfaces); });
    // The grid's own marks or edges would leave those faces out already.
    prefs.show_vertices = 0;
    prefs.show_surfaces = 0;
    for (int mirror : {0, 1}) {
        prefs.realtime_mirror = mirror;
        const unsigned long before = gl_mesh_chunks_under_highlight;
        expect_same_pictures(&faces_under_highlight_left_out, mirror ? "at rest, mirrored" : "at rest");
        EXPECT_GT(gl_mesh_chunks_under_highlight, before) << "faces were left out";
        std::vector<view_pixels> dragged[2];
        for (int left_out : {0, 1}) {
            faces_under_highlight_left_out = left_out;
            dragged[left_out] = live_frames(1);
        }
        for (int view = 0; view < 4; view++)
            EXPECT_EQ(dragged[1][view].differences(dragged[0][view]), 0)
                << "a live drag, mirror " << mirror << ", view " << view;
    }
    prefs.realtime_mirror = 0;
}

// An object whose every surface is selected, or all but a few, with its
// edges shown over its faces: the highlight, drawn before it, draws the very
// lines of its edges (or, of a whole object, fills the same dense chunks),
// so those edges are left out; the views show the pixels of frames that draw
// them, zoomed out (chunks drawn as areas), zoomed in (every edge a line),
// with the vertex marks over the edges, with the world mirrored, and in a
// live drag. Wider highlight lines than edges keep the edges drawn.
TEST_F(DrawCacheTest, edges_under_a_highlight_of_the_same_lines_are_left_out_with_no_pixel_changed)
{
    object_t *grid = add_bumpy_grid(120, point3_t{0.1f, -0.6f, 0.1f}, 1.0f);
    prefs.show_surfaces = 1;
    const float scale = winview[0]->scale;
    const struct {
        const char *what;
        float zoom;
        int marks, mirror;
    } cases[] = {
        {"dense chunks as areas", 1, 0, 0},
        {"every edge a line", 8, 0, 0},
        {"vertex marks over the edges", 1, 1, 0},
        {"a mirrored world", 1, 0, 1},
        {"every edge a line, marks over them", 8, 1, 0},
        {"every edge a line, mirrored", 8, 0, 1},
    };
    // The whole grid, and all of it but a few surfaces here and there
    // (whose edges the object still draws).
    for (bool whole : {true, false}) {
        select_in_mode(SELECT_MODE_SURFACE, [&] {
            listitem *list = nullptr;
            int k = 0;
            for (listitem *l = grid->surfaces; l; l = l->next, k++)
                if (whole || k % 97 != 5)
                    list_add_item(&list, l->data);
            zv_selection_select_surfacelist(list);
            list_free(&list);
        });
        for (const auto &c : cases) {
            const std::string what = std::string(whole ? "every surface, " : "all but a few, ") + c.what;
            for (int view = 0; view < 3; view++)
                winview[view]->scale = scale * c.zoom;
            prefs.show_vertices = c.marks;
            prefs.realtime_mirror = c.mirror;
            const unsigned long before = gl_mesh_edges_under_highlight;
            expect_same_pictures(&edges_under_highlight_left_out, what.c_str());
            // Lines of most surfaces' edges are left out where each chunk
            // shows every edge a line.
            if (whole || c.zoom > 1) {
                EXPECT_GT(gl_mesh_edges_under_highlight, before) << what << ": edges were left out";
            }
            std::vector<view_pixels> dragged[2];
            for (int left_out : {0, 1}) {
                edges_under_highlight_left_out = left_out;
                dragged[left_out] = live_frames(1);
            }
            for (int view = 0; view < 4; view++)
                EXPECT_EQ(dragged[1][view].differences(dragged[0][view]), 0) << what << ", a live drag, view " << view;
        }
        prefs.show_vertices = 0;
        prefs.realtime_mirror = 0;
        for (int view = 0; view < 3; view++)
            winview[view]->scale = scale * (whole ? 1 : 8);
        prefs.surface_selected_line_width = 3;
        const unsigned long before = gl_mesh_edges_under_highlight;
        expect_same_pictures(&edges_under_highlight_left_out, "wider highlight lines");
        EXPECT_EQ(gl_mesh_edges_under_highlight, before) << "edges thinner than the highlight are drawn";
        prefs.surface_selected_line_width = 1;
        for (int view = 0; view < 3; view++)
            winview[view]->scale = scale;
    }
    prefs.show_surfaces = 0;
}

// A grid's marks denser than the pixels of the flat views, its every vertex
// selected (marked over everything, without a depth test) or the objects'
// own marks (behind nearer geometry) in group mode, the grid selected or
// not: thinned to the marks that may show in each cell, they light the same
// pixels as all of them, at rest and in a live drag, at every width of mark
// and wherever the marks fall within their pixels.
TEST_F(DrawCacheTest, thinned_vertex_marks_light_the_same_pixels_as_every_mark)
{
    object_t *grid = add_bumpy_grid(120, point3_t{0.1f, -0.6f, 0.1f}, 1.0f);
    const struct {
        const char *what;
        std::function<void()> select;
    } marks[] = {
        {"selected vertices",
         [&] {
             select_in_mode(SELECT_MODE_VERTEX, [&] {
                 for (listitem *l = grid->vertices; l; l = l->next)
                     select_vertex(static_cast<vertex_t *>(l->data));
             });
         }},
        {"a selected object's marks", [&] { select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(grid); }); }},
        {"the objects' marks", [] { select_in_mode(SELECT_MODE_OBJECT, [] {}); }},
    };
    for (const auto &m : marks) {
        m.select();
        for (float scale : {60.0f, 37.3f}) {
            for (int view = 0; view < 3; view++)
                winview[view]->scale = scale;
            for (int size : {1, 2, 3, 4, 5}) {
                prefs.vert_size = size;
                const std::string what =
                    std::string(m.what) + ", marks of " + std::to_string(size) + " at scale " + std::to_string(scale);
                const unsigned long before = points_left_out;
                expect_same_pictures(&selected_points_thinned, (what + ", at rest").c_str());
                EXPECT_GT(points_left_out, before + 1000) << what;
                std::vector<view_pixels> dragged[2];
                for (int thinned : {0, 1}) {
                    selected_points_thinned = thinned;
                    dragged[thinned] = live_frames(1);
                }
                for (int view = 0; view < 4; view++)
                    EXPECT_EQ(dragged[1][view].differences(dragged[0][view]), 0)
                        << what << ", a live drag, view " << view;
            }
        }
    }
    selected_points_thinned = 1;
}

// Where a flat view shows a grid's vertex marks or edges denser than its
// pixels, the grid is drawn as the solid area they make, in every select
// mode and in the selection's colour where the grid is selected: the picture
// is the one every mark and edge draws, but for specks of edges that tied in
// depth with the marks, and for where lines end and tie.
TEST_F(DrawCacheTest, dense_marks_and_edges_make_the_area_every_one_of_them_makes)
{
    object_t *grid = add_bumpy_grid(120, point3_t{-1, -1, 0}, 2);
    // Cells of half a pixel in the front view; the grid's bumps keep its
    // edges longer than that in the side and plan views.
    for (int view = 0; view < 3; view++)
        winview[view]->scale = 30;
    const rgb vert = rgb_of(prefs.col_vert), selvert = rgb_of(prefs.col_selvert), black = rgb_of(0);
    const struct {
        const char *what;
        int mode;
        bool selected;
        int marks;
        rgb area;  // the colour inside the grid
    } cases[] = {
        {"group mode, marks", SELECT_MODE_GROUP, false, 1, vert},
        {"group mode, selected, marks", SELECT_MODE_GROUP, true, 1, selvert},
        {"object mode, selected, marks", SELECT_MODE_OBJECT, true, 1, selvert},
        {"surface mode, marks", SELECT_MODE_SURFACE, false, 1, vert},
        {"vertex mode, marks", SELECT_MODE_VERTEX, false, 1, vert},
        {"object mode, edges", SELECT_MODE_OBJECT, false, 0, black},
        {"object mode, selected, edges", SELECT_MODE_OBJECT, true, 0, selvert},
    };
    // The other objects leave x 90-118 and y 53-78 of the front view to the
    // grid alone.
    auto inside_of_colour = [](const view_pixels &pic, const rgb &colour) {
        int n = 0;
        for (int y = 53; y < 78; y++)
            for (int x = 90; x < 118; x++)
                n += pic.at(x, y) == colour;
        return n;
    };
    const int enough = 25 * 28 * 9 / 10;
    for (const auto &c : cases) {
        prefs.show_vertices = c.marks;
        select_in_mode(c.mode, [&] {
            if (c.selected)
                zv_select_object(grid);
        });
        draw_dense_as_areas = 0;
        view_pixels all = draw(0);
        draw_dense_as_areas = 1;
        unsigned long before = gl_mesh_chunks_as_areas;
        view_pixels areas = draw(0);
        EXPECT_GT(gl_mesh_chunks_as_areas, before) << c.what << ": the grid was drawn as an area";
        EXPECT_GE(inside_of_colour(all, c.area), enough) << c.what << ": every mark or edge drawn";
        EXPECT_GE(inside_of_colour(areas, c.area), enough) << c.what << ": as an area";
        if (!c.marks) {
            EXPECT_LE(far_differences(areas, all), 2) << c.what;
            continue;
        }
        const rgb edge = c.selected ? selvert : black;
        int specks = 0, others = 0;
        for (int y = 0; y < all.height; y++)
            for (int x = 0; x < all.width; x++)
                if (areas.at(x, y) != all.at(x, y)) {
                    if (close_to(areas.at(x, y), c.area, 2) && all.at(x, y) == edge)
                        specks++;
                    else
                        others++;
                }
        EXPECT_LT(specks, 200) << c.what << ": specks of edges among the marks";
        EXPECT_LE(others, 2) << c.what << ": other differences";
    }

    // Cells of two and a half pixels: every mark and edge is drawn.
    for (int view = 0; view < 3; view++)
        winview[view]->scale = 150;
    for (int marks : {0, 1}) {
        prefs.show_vertices = marks;
        unsigned long before = gl_mesh_chunks_as_areas;
        draw(0);
        EXPECT_EQ(gl_mesh_chunks_as_areas, before) << "marks " << marks;
    }
}

// A bumpy grid of triangles or quads alone in the world, drawn with its
// edges at cells of several sizes: where they are dense enough to light
// every pixel of its faces (triangles' edges up to a pixel, quads' up to
// 0.75), it is drawn as its area in the edge colour and shows what every
// edge shows; a chunk with a quad the tessellator refused keeps its edges,
// which its red ring ties with.
TEST_F(DisplayTest, a_dense_mesh_drawn_as_its_area_shows_what_every_edge_shows)
{
    prefs.show_surfaces = 1;
    const struct {
        const char *what;
        bool quads, tessellated;
        float cell;  // pixels
        bool area;
    } cases[] = {
        {"triangles, cells of half a pixel", false, false, 0.5f, true},
        {"triangles, edges just under a pixel", false, false, 0.7f, true},
        {"triangles, edges over a pixel", false, false, 0.75f, false},
        {"quads, edges of 0.7 pixels", true, false, 0.7f, true},
        {"quads, edges of 0.8 pixels", true, false, 0.8f, false},
        {"quads through the tessellator, some refused", true, true, 0.5f, true},
    };
    const int n = 120;
    for (const auto &c : cases) {
        prefs.triangulate_quads = c.tessellated;
        object_t *grid = add_bumpy_grid(n, point3_t{-0.6f, -0.6f, 0}, 1.2f, mats.yellow, c.quads);
        winview[0]->scale = c.cell * n / 1.2f;
        draw_dense_as_areas = 0;
        view_pixels all = draw(0);
        draw_dense_as_areas = 1;
        const unsigned long before = gl_mesh_chunks_as_areas;
        view_pixels area = draw(0);
        EXPECT_EQ(gl_mesh_chunks_as_areas > before, c.area) << c.what;
        EXPECT_LE(far_differences(area, all), 2) << c.what;
        object_delete(grid);
    }
}

// A frame is the same whatever line width the last drawing in its window
// left behind (a wide selection outline, a wide grid line).
TEST_F(DrawCacheTest, a_frame_starts_from_thin_lines_whatever_the_last_one_left)
{
    prefs.surface_line_width = 1;
    for (int view = 0; view < 4; view++) {
        view_pixels plain = draw(view);
        set_draw_win(view);
        glLineWidth(4);
        EXPECT_EQ(draw(view).differences(plain), 0) << "view " << view;
    }
}

// Long draws go to GL in pieces, each waited for once one or more later
// pieces are sent, the last pieces' worth in smaller parts; the pictures
// are those of one call per draw, in every view and mode.
TEST_F(DrawCacheTest, draws_in_pieces_light_the_same_pixels_as_one_call)
{
    object_t *grid = add_bumpy_grid(40, point3_t{-1, -1, 0}, 2);
    const long piece = gl_paced_piece;
    const int pending = gl_paced_pending;
    // Piece sizes (in indices) that cut a draw into a few pieces, one not a
    // multiple of the parts the last pieces go in, and into more pieces
    // than the fences kept; pieces left in flight from one to more than
    // the driver has scenes ready for.
    const struct {
        long piece;
        int pending;
    } pacings[] = {{6 * 50, 1}, {6 * 50, 2}, {6 * 37, 8}, {6 * 9, 3}};
    auto compare = [&](const char *what) {
        for (int view = 0; view < 4; view++) {
            gl_paced_piece = 0;
            redraw_view(view);
            view_pixels whole = read_view(view);
            for (const auto &p : pacings) {
                gl_paced_piece = p.piece;
                gl_paced_pending = p.pending;
                const unsigned long pieces = gl_paced_pieces;
                redraw_view(view);
                view_pixels cut = read_view(view);
                EXPECT_GT(gl_paced_pieces, pieces + 2) << what << ", view " << view << ", piece " << p.piece;
                EXPECT_EQ(cut.differences(whole), 0) << what << ", view " << view << ", piece " << p.piece;
            }
        }
    };
    for (const auto &m : line_modes) {
        *m.pref = m.value;
        compare(m.what);
    }
    select_in_mode(SELECT_MODE_SURFACE, [&] {
        int k = 0;
        for (listitem *l = grid->surfaces; l; l = l->next)
            if (k++ % 3 == 0)
                select_surfaces({static_cast<surface_t *>(l->data)});
    });
    compare("a third of the surfaces selected");
    gl_paced_piece = piece;
    gl_paced_pending = pending;
}
