// The highlight of the selected surfaces in the flat views: exactly the
// selected surfaces show it, whether an object has some or all of them
// selected (an object whose every surface is selected is drawn from its own
// mesh, one with most of them selected over its mesh's places, the others
// from gathered corners), and a live move shows it moved.
#include <gtest/gtest.h>

#include <vector>

#include "core/selection.h"
#include "display_fixture.h"
#include "view/frame/draw_cache.h"
#include "view/frame/gl_mesh.h"
#include "view/frame/renderer.h"
#include "view/frame/selection_overlay.h"

namespace {

// Two objects of two quads side by side in z = 0, each from x -0.6 to 0.6:
// the first over y 0.1..0.5, the second over y -0.5..-0.1.
struct two_rows {
    object_t *objects[2];
    surface_t *quads[2][2];
};

const float row_bottom[2] = {0.1f, -0.5f};

}  // namespace

class SelectionHighlightTest : public DisplayTest {
  protected:
    // The highlight in a colour nothing else has (a drag's box is green),
    // and quads kept whole: an object whose polygons the tessellator splits
    // is highlighted surface by surface in a drag.
    two_rows make_rows()
    {
        prefs.col_selvert = 0xff00ff;
        prefs.triangulate_quads = 0;
        two_rows r;
        const int material = mats.red;
        for (int row = 0; row < 2; row++) {
            const float y = row_bottom[row], top = y + 0.4f;
            r.objects[row] = add_surface_object({{-0.6f, y, 0}, {0, y, 0}, {0, top, 0}, {-0.6f, top, 0}}, material);
            r.quads[row][0] = static_cast<surface_t *>(r.objects[row]->surfaces->data);
            r.quads[row][1] =
                add_surface(r.objects[row], {{0, y, 0}, {0.6f, y, 0}, {0.6f, top, 0}, {0, top, 0}}, material);
        }
        return r;
    }

    // A grid of dense_side^2 quads of half a pixel each at the start zoom,
    // from the origin, in filled flat views.
    static constexpr int dense_side = 64;
    static constexpr float dense_step = 0.005f;
    object_t *add_dense_grid()
    {
        prefs.filled_orth = 1;
        prefs.triangulate_quads = 0;
        object_t *grid = new_object(OBJECT_POLY);
        const float d = dense_step;
        for (int j = 0; j < dense_side; j++)
            for (int i = 0; i < dense_side; i++)
                add_surface(grid,
                            {{i * d, j * d, 0}, {(i + 1) * d, j * d, 0}, {(i + 1) * d, (j + 1) * d, 0},
                             {i * d, (j + 1) * d, 0}},
                            mats.red);
        object_add_child(world, grid);
        return grid;
    }

    bool highlighted(const view_pixels &pic, const point3_t &p)
    {
        int x, y;
        pixel_of(p, 0, &x, &y);
        return colour_near(pic, x, y, 1, rgb_of(prefs.col_selvert));
    }

    // The front view as `frame` leaves it, drawn with the highlight's
    // buffers and then surface by surface.
    template <typename Frame> std::pair<view_pixels, view_pixels> both_ways(Frame frame, int view = 0)
    {
        frame();
        view_pixels kept = read_view(view);
        draw_cache_enabled = 0;
        frame();
        view_pixels direct = read_view(view);
        draw_cache_enabled = 1;
        return {kept, direct};
    }
};

TEST_F(SelectionHighlightTest, exactly_the_selected_surfaces_show_the_highlight)
{
    two_rows r = make_rows();
    // Which quads are selected: row 0 left, right; row 1 left, right.
    const std::vector<std::vector<bool>> cases = {
        {false, false, false, false},  // nothing
        {true, false, false, false},   // part of one object
        {false, false, false, true},   // as many corners elsewhere: the same buffer
        {true, true, false, false},    // all of one object
        {true, true, false, true},     // all of one, part of the other
        {true, true, true, true},      // everything
        {false, true, true, false},    // part of each
    };
    for (const std::vector<bool> &selected : cases) {
        select_in_mode(SELECT_MODE_SURFACE, [&] {
            listitem *list = nullptr;
            for (int k = 0; k < 4; k++)
                if (selected[k])
                    list_add_item(&list, r.quads[k / 2][k % 2]);
            zv_selection_select_surfacelist(list);
            list_free(&list);
        });
        auto [kept, direct] = both_ways([] { draw(0); });
        const std::string name = std::to_string(selected[0]) + std::to_string(selected[1]) +
                                 std::to_string(selected[2]) + std::to_string(selected[3]);
        EXPECT_EQ(kept.differences(direct), 0) << "case " << name;
        // The middle of each quad's bottom edge.
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(highlighted(kept, point3_t{k % 2 == 0 ? -0.3f : 0.3f, row_bottom[k / 2], 0}),
                      (bool)selected[k])
                << "quad " << k << " of case " << name;
    }
}

TEST_F(SelectionHighlightTest, a_live_move_shows_the_highlight_moved)
{
    two_rows r = make_rows();
    // One object wholly selected, one quad of the other: both ways of
    // drawing the highlight.
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({r.quads[0][0], r.quads[0][1], r.quads[1][1]}); });
    object_mark_vertices_of_selected_surfaces(world);
    // In wireframe the highlight is drawn over the model.
    prefs.filled_orth = 0;
    draw(0);
    const point3_t amount = {0, 0.15f, 0};
    auto [kept, direct] = both_ways([&] { redraw_with_move(0, &amount); });
    EXPECT_EQ(kept.differences(direct), 0);
    for (int k = 0; k < 4; k++) {
        const bool selected = k != 2;
        // The middle of the quad's bottom edge (where it was, the drag's
        // box may run).
        const point3_t at = {k % 2 == 0 ? -0.3f : 0.3f, row_bottom[k / 2], 0};
        EXPECT_EQ(highlighted(kept, point3_t{at.x, at.y + amount.y, 0}), selected) << "quad " << k << " moved";
    }
}

// A grid so fine that its edges light every pixel it covers: the
// highlight of the whole of it fills its area and stops at its border.
TEST_F(SelectionHighlightTest, a_dense_wholly_selected_grid_is_an_area_of_the_highlight)
{
    object_t *grid = add_dense_grid();
    select_in_mode(SELECT_MODE_SURFACE, [&] { zv_selection_select_surfacelist(grid->surfaces); });
    view_pixels pic = draw(0);
    const float side = dense_side * dense_step;
    for (float fx : {0.1f, 0.5f, 0.9f})
        for (float fy : {0.1f, 0.5f, 0.9f})
            EXPECT_TRUE(highlighted(pic, point3_t{fx * side, fy * side, 0})) << fx << " " << fy;
    EXPECT_FALSE(highlighted(pic, point3_t{side + 0.2f, side / 4, 0}));
    EXPECT_FALSE(highlighted(pic, point3_t{side / 4, -0.2f, 0}));
}

// A drag of every vertex of a dense grid moves it whole: its chunks are
// still drawn as the areas they make. A drag of some of its vertices
// stretches the edges of their chunk, which is drawn as it is, edge by edge;
// the grid's other chunk is left as it was and still drawn as an area.
TEST_F(SelectionHighlightTest, a_drag_keeps_drawing_as_areas_the_dense_chunks_it_leaves_as_they_were)
{
    object_t *grid = add_dense_grid();
    const int shown = prefs.show_surfaces;
    prefs.show_surfaces = 1;  // the grid's edges drawn, selected or not
    unsigned long as_areas[2] = {0, 0};  // by a drag of the whole grid, of one quad
    for (bool whole : {true, false}) {
        select_in_mode(SELECT_MODE_SURFACE, [&] {
            if (whole)
                zv_selection_select_surfacelist(grid->surfaces);
            else
                select_surfaces({static_cast<surface_t *>(grid->surfaces->data)});
        });
        object_mark_vertices_of_selected_surfaces(world);
        draw(0);
        const unsigned long before = gl_mesh_chunks_as_areas;
        const point3_t amount = {0.05f, 0, 0};
        redraw_with_move(0, &amount);
        as_areas[whole ? 0 : 1] = gl_mesh_chunks_as_areas - before;
    }
    prefs.show_surfaces = shown;
    EXPECT_GT(as_areas[1], 0u) << "the chunk the drag of one quad leaves alone";
    EXPECT_LT(as_areas[1], as_areas[0]) << "the chunk of the dragged quad is drawn as it is";
}

// An object of quads, triangles, lines, a closed line and a pentagon, with
// most of its surfaces selected (all but one, or every other one) has its
// highlight drawn over its mesh's places: every view shows the pixels of the
// highlight gathered corner by corner, filled or in wireframe, at rest and
// in a live drag. A quarter of them selected are gathered as before.
TEST_F(SelectionHighlightTest, most_of_an_object_selected_is_highlighted_over_its_mesh_as_corner_by_corner)
{
    prefs.col_selvert = 0xff00ff;
    prefs.triangulate_quads = 0;
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<surface_t *> surfaces;
    const int side = 6;
    const float step = 0.2f;
    for (int j = 0; j < side; j++)
        for (int i = 0; i < side; i++) {
            const float x = -0.6f + i * step, y = -0.6f + j * step, z = 0.05f * (float)((i * 3 + j) % 4);
            const point3_t a = {x, y, z}, b = {x + step, y, z}, c = {x + step, y + step, z + 0.02f},
                           d = {x, y + step, z};
            if ((i + j) % 3 == 0) {
                surfaces.push_back(add_surface(obj, {a, b, c}, mats.red));
                surfaces.push_back(add_surface(obj, {a, c, d}, mats.green));
            } else {
                surfaces.push_back(add_surface(obj, {a, b, c, d}, mats.blue));
            }
        }
    surfaces.push_back(add_surface(obj, {{-0.7f, 0.7f, 0}, {0, 0.8f, 0.1f}, {0.7f, 0.7f, 0}}, mats.red, SURFACE_LINE));
    surfaces.push_back(
        add_surface(obj, {{-0.7f, -0.7f, 0}, {0, -0.8f, 0.1f}, {0.7f, -0.7f, 0}}, mats.red, SURFACE_CLOSED_LINE));
    surfaces.push_back(add_surface(
        obj, {{0.7f, -0.3f, 0}, {0.9f, -0.2f, 0}, {0.95f, 0.1f, 0}, {0.8f, 0.3f, 0}, {0.7f, 0.1f, 0}}, mats.green));
    object_add_child(world, obj);
    object_calc_normals_force(obj);

    const struct {
        const char *what;
        int every;  // one surface in this many taken; 0: all but one
        bool over_mesh;
    } cases[] = {
        {"all but one", 0, true},
        {"every other one, the first included", 2, true},
        {"a quarter", 4, false},
    };
    for (const auto &c : cases) {
        select_in_mode(SELECT_MODE_SURFACE, [&] {
            listitem *list = nullptr;
            for (size_t k = 0; k < surfaces.size(); k++) {
                const bool taken = c.every == 0 ? k != 5 : k % (size_t)c.every == 0;
                if (taken)
                    list_add_item(&list, surfaces[k]);
            }
            zv_selection_select_surfacelist(list);
            list_free(&list);
        });
        object_mark_vertices_of_selected_surfaces(world);
        for (int filled : {1, 0}) {
            prefs.filled_orth = filled;
            const std::string what = std::string(c.what) + (filled ? ", filled" : ", wireframe");
            std::vector<view_pixels> pictures[2], dragged[2];
            const unsigned long before = overlay_outlines_drawn_over_meshes;
            for (int over_mesh : {0, 1}) {
                overlay_outlines_over_meshes = over_mesh;
                for (int view = 0; view < 4; view++)
                    pictures[over_mesh].push_back(draw(view));
                const point3_t amount = {0.1f, -0.05f, 0.02f};
                redraw_with_move(0, &amount);
                for (int view = 0; view < 4; view++)
                    dragged[over_mesh].push_back(read_view(view));
            }
            EXPECT_EQ(overlay_outlines_drawn_over_meshes > before, c.over_mesh) << what;
            for (int view = 0; view < 4; view++) {
                EXPECT_EQ(pictures[1][view].differences(pictures[0][view]), 0) << what << ", view " << view;
                EXPECT_EQ(dragged[1][view].differences(dragged[0][view]), 0) << what << ", a live drag, view " << view;
            }
            EXPECT_TRUE(shows(pictures[1][0], rgb_of(prefs.col_selvert))) << what;
        }
    }
    overlay_outlines_over_meshes = 1;
}
