// Divide surfaces, divide edge, insert vertex and combine surfaces, with
// their refusals and undo and redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/edges.h"
#include "ops/divide.h"
#include "surface_edit_fixture.h"

namespace {

// Fixture for the divide, insert vertex and combine tests, adding three helpers to
// SurfaceEditTest: a quad grid maker, a selection of every surface of one object, and an exact
// position lookup.
class DivideTest : public SurfaceEditTest {
protected:
    // A block of nx x ny unit quads facing +z; `skip` leaves quads out.
    object_t *block(int nx, int ny, const std::function<bool(int, int)> &skip = nullptr)
    {
        // The grid is built under `world`; the skip predicate gets the quad's grid indices (i, j),
        // and a null predicate keeps every quad. Skipping (1, 1) of a 3 x 3 grid, for example,
        // leaves a ring of eight quads around a hole.
        return make_quad_grid(world, "block", nx, ny, skip);
    }
    // Surface mode is set before the clear and the list selection, so only obj's surfaces end up
    // selected, whatever the earlier mode or selection was.
    static void select_all_surfaces_of(object_t *obj)
    {
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        zv_selection_select_surfacelist(obj->surfaces);
    }
    // Compares coordinates exactly, which holds for the grid points and halves such as 0.5 that
    // these tests look for; an object with no vertices gives false.
    static bool has_vertex_at(object_t *obj, float x, float y, float z)
    {
        for (vertex_t *v : list_items<vertex_t>(obj->vertices))
            if (v->x == x && v->y == y && v->z == z)
                return true;
        return false;
    }
};

}  // namespace

// ---- divide surfaces ----

TEST_F(DivideTest, QuadBecomesFourQuadsAndTheNeighbourGainsTheMidpoint)
{
    object_t *obj = two_quads();
    surface_t *left = surface_at(obj, 0), *right = surface_at(obj, 1);
    select_only({left});
    expect_round_trip("divide surfaces", [] {
        selected_subdivide_surfaces();
        EXPECT_EQ(last_text("display_message"), "surfaces divided: 1");
    });
    // Six vertices of the two quads, four edge midpoints of the divided left quad, and its centre:
    // 6 + 4 + 1 = 11.
    EXPECT_EQ(obj->numvert, 6 + 4 + 1);
    // The divided quad itself is removed, not reshaped.
    EXPECT_EQ(list_index(obj->surfaces, left), -1);
    EXPECT_EQ(count_with_corners(obj, 4), 4);
    EXPECT_EQ(right->numvert, 5);  // the midpoint of 1-4 added, outline kept
    std::vector<vertex_t *> ring = corner_vertices(right);
    // The shared edge runs along x = 1, so its midpoint is (1, 0.5).
    EXPECT_TRUE(std::any_of(ring.begin(), ring.end(), [](vertex_t *v) { return v->x == 1 && v->y == 0.5f; }));
    EXPECT_TRUE(has_vertex_at(obj, 0.5f, 0.5f, 0));
    // The selection moves to the four new quads.
    EXPECT_EQ(currentselection->num_surfaces, 4);
    // The right quad is skipped because it was only given a fifth corner, not divided.
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        if (s == right)
            continue;
        // Each new quad lists the centre as its last corner.
        svertex_t *centre = static_cast<svertex_t *>(list_last_item(s->corners));
        EXPECT_POINT_EQ(*centre->vertex, 0.5f, 0.5f, 0.0f);
        EXPECT_FLOAT_EQ(centre->u, 0.5f);  // the mean of the corners' (x, y) coordinates
        EXPECT_FLOAT_EQ(centre->v, 0.5f);
        EXPECT_FLOAT_EQ(s->normal.z, 1.0f);
    }
}

// Each triangle becomes three quads (a corner, two midpoints, the centre); the diagonal 0-2 is
// shared, so its midpoint must be made once, not per triangle.
TEST_F(DivideTest, AdjacentTrianglesShareTheirMidpoint)
{
    object_t *obj = make_polys(world, "tris", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    select_all_surfaces_of(obj);
    expect_round_trip("divide surfaces", selected_subdivide_surfaces);
    EXPECT_EQ(obj->numsurf, 6);
    EXPECT_EQ(count_with_corners(obj, 4), 6);
    EXPECT_EQ(obj->numvert, 4 + 5 + 2);  // 5 distinct midpoints, 2 centres
    // With a single shared midpoint, no edge appears twice.
    EXPECT_TRUE(census_of(obj).edges > 0 && !census_of(obj).repeated);
}

// Two vertices of one edge cover no whole surface, so the call refuses; an empty selection refuses
// with a different message.
TEST_F(DivideTest, DivideSurfacesNeedsWholeSurfaces)
{
    object_t *obj = two_quads();
    select_only_vertices({vertex_at(obj, 0), vertex_at(obj, 1)});
    expect_refused(selected_subdivide_surfaces);
    EXPECT_EQ(last_text("display_message"), "no whole surfaces selected");
    select_only({});
    expect_refused(selected_subdivide_surfaces);
    EXPECT_EQ(last_text("display_message"), "divide surfaces: no surfaces found");
}

// ---- divide edge ----

TEST_F(DivideTest, SharedEdgeOfTwoTrianglesSplitsBoth)
{
    // Two triangles sharing the diagonal 0-2; selecting both ends picks that shared edge.
    object_t *obj = make_polys(world, "tris", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    select_only_vertices({vertex_at(obj, 0), vertex_at(obj, 2)});
    expect_round_trip("divide edge", [] {
        selected_divide_edges();
        EXPECT_EQ(last_text("display_message"), "divided 2 edges");
    });
    // Both triangles are split at the diagonal's midpoint: 2 become 4, with one new vertex.
    EXPECT_EQ(obj->numsurf, 4);
    EXPECT_EQ(count_with_corners(obj, 3), 4);
    EXPECT_EQ(obj->numvert, 5);
    // The new midpoint is put at the head of the object's vertex list.
    EXPECT_POINT_EQ(*vertex_at(obj, 0), 0.5f, 0.5f, 0.0f);
    // Only the new vertex stays selected.
    EXPECT_EQ(currentselection->num_vertices, 1);
    // Every new triangle keeps the winding: its normal faces +z.
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        // The normal is recomputed first so the check reflects the new corner order.
        surface_calc_normal(s);
        EXPECT_FLOAT_EQ(s->normal.z, 1.0f);
    }
    EXPECT_FALSE(census_of(obj).repeated);
}

// An edge between quads divides nothing, yet the selection is cleared; more than two vertices, or
// vertices of two objects, are refused with a dialog.
TEST_F(DivideTest, DivideEdgeRefusals)
{
    object_t *obj = two_quads();
    object_t *other = unit_square(3);
    // An edge of quads only: the quads stay and nothing is recorded; the
    // selection is cleared all the same.
    select_only_vertices({vertex_at(obj, 1), vertex_at(obj, 4)});
    // Snapshot of the world, taken while 1 and 4 are selected, to show the call changed nothing.
    const std::string before = describe_world();
    std::string out = stdout_of([] { selected_divide_edges(); });
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(out.find("can't divide"), std::string::npos);
    EXPECT_EQ(last_text("display_message"), "divided 0 edges");
    EXPECT_EQ(currentselection->num_vertices, 0);
    // The call cleared the selection, so the same pair is selected again before comparing against
    // the snapshot.
    select_only_vertices({vertex_at(obj, 1), vertex_at(obj, 4)});
    EXPECT_EQ(describe_world(), before);
    // Called so the dialog text checked next comes from the following call.
    headless_clear();
    select_only_vertices({vertex_at(obj, 0), vertex_at(obj, 1), vertex_at(obj, 4)});
    expect_refused(selected_divide_edges);
    EXPECT_EQ(last_text("message_dialog"),
              "Divide edge - select exactly two vertices that share a single edge (in the same object).\n 3 vertices selected.");
    select_only_vertices({vertex_at(obj, 0), vertex_at(other, 0)});
    expect_refused(selected_divide_edges);
    EXPECT_EQ(last_text("message_dialog"), "Divide edge - the two vertices must be in the same object.");
}

// ---- insert vertex ----

TEST_F(DivideTest, InsertVertexOnEverySelectedEdge)
{
    // Vertices 0, 1 and 4 pick two edges, 0-1 and 1-4; the left quad has both and gains two
    // corners, the right quad has only 1-4 and gains one.
    object_t *obj = two_quads();
    select_only_vertices({vertex_at(obj, 0), vertex_at(obj, 1), vertex_at(obj, 4)});
    expect_round_trip("insert vertex", [] {
        selected_insert_vertex();
        EXPECT_EQ(last_text("display_message"), "2 new vertices inserted");
    });
    EXPECT_EQ(obj->numvert, 8);
    EXPECT_EQ(obj->numsurf, 2);
    EXPECT_EQ(surface_at(obj, 0)->numvert, 6);
    EXPECT_EQ(surface_at(obj, 1)->numvert, 5);
    // The three selected vertices plus the two inserted ones.
    EXPECT_EQ(currentselection->num_vertices, 5);
    select_only({});
    expect_refused(selected_insert_vertex);
    EXPECT_EQ(last_text("display_message"), "insert vertex: no edges found");
}

// ---- combine surfaces ----

TEST_F(DivideTest, CombineTwoQuadsKeepsTheSharedEdgeVertices)
{
    // The shared edge's ends 1 and 4 stay on the joined outline, so six corners and no vertex
    // removed.
    object_t *obj = two_quads();
    select_all_surfaces_of(obj);
    expect_round_trip("combine surfaces", selected_combine_surfaces);
    ASSERT_EQ(obj->numsurf, 1);
    surface_t *joined = surface_at(obj, 0);
    EXPECT_EQ(joined->numvert, 6);
    EXPECT_EQ(obj->numvert, 6);
    EXPECT_EQ(currentselection->num_surfaces, 1);
    // Two unit quads give area 2.
    EXPECT_NEAR(zv_surface_calculate_area(joined), 2.0, 1e-5);
    surface_calc_normal(joined);
    EXPECT_FLOAT_EQ(joined->normal.z, 1.0f);  // the outline keeps the quads' winding
}

// A 2 x 2 block has nine vertices; only the centre (1, 1) is off the outline, so eight remain, all
// on the joined surface.
TEST_F(DivideTest, CombineBlockDropsTheCentreVertex)
{
    object_t *obj = block(2, 2);
    select_all_surfaces_of(obj);
    expect_round_trip("combine surfaces", selected_combine_surfaces);
    ASSERT_EQ(obj->numsurf, 1);
    EXPECT_EQ(surface_at(obj, 0)->numvert, 8);
    EXPECT_EQ(obj->numvert, 8);
    EXPECT_FALSE(has_vertex_at(obj, 1, 1, 0));
}

// Only vertices no remaining surface uses go.
TEST_F(DivideTest, CombineKeepsVerticesOtherSurfacesUse)
{
    // A 3 x 2 block of six quads and twelve vertices; the four picked are the left 2 x 2 part.
    object_t *obj = block(3, 2);
    // Combine the left 2 x 2 block; the right column keeps using (2, 1).
    std::vector<surface_t *> all = list_items<surface_t>(obj->surfaces);
    select_only({all[0], all[1], all[3], all[4]});
    // The centre of the left block is (1, 1); corner (2, 1) lies on the outline.
    expect_round_trip("combine surfaces", selected_combine_surfaces);
    // The combined surface plus the two quads of the right column.
    EXPECT_EQ(obj->numsurf, 3);
    EXPECT_FALSE(has_vertex_at(obj, 1, 1, 0));
    EXPECT_TRUE(has_vertex_at(obj, 2, 1, 0));
}

TEST_F(DivideTest, CombineRefusals)
{
    // One refusal: a label for the trace, how to select, and the dialog expected.
    struct refusal {
        const char *what;
        std::function<void()> select;
        const char *dialog;
    };
    // Two quads that share only the point (1, 1, 5), no edge.
    object_t *corner = make_polys(world, "corner", {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}, {2, 1, 5}, {2, 2, 5}, {1, 2, 5}},
                                  {{0, 1, 2, 3}, {2, 4, 5, 6}});
    // Eight quads that share edges but surround a hole, refused with its own message.
    object_t *ring = block(3, 3, [](int i, int j) { return i == 1 && j == 1; });
    object_t *a = unit_square(7), *b = unit_square(8);
    const refusal cases[] = {
        {"touching at a corner", [&] { select_all_surfaces_of(corner); },
         "combine surfaces: all surfaces to be combined must be adjacent"},
        {"a ring around a hole", [&] { select_all_surfaces_of(ring); }, "combine: surfaces must share edges"},
        {"two objects", [&] { select_only({surface_at(a, 0), surface_at(b, 0)}); },
         "Combine surfaces: surfaces must be in the same object.\n(use Object->Merge to create a single object or use Surface->Cut-away)"},
        {"one surface", [&] { select_only({surface_at(a, 0)}); }, "Combine surfaces: select two or more adjacent surfaces"},
        {"nothing", [&] { select_only({}); },
         "combine surfaces: no edges found\nSelect two or more surfaces that share one or more edges\n"},
    };
    // Each case selects first and clears the recorded texts after, so the dialog compared is the
    // refusal's own.
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.what);
        c.select();
        headless_clear();
        expect_refused(selected_combine_surfaces);
        EXPECT_EQ(last_text("message_dialog"), c.dialog);
    }
}

TEST_F(DivideTest, IntegrityCheckNamesForeignCorners)
{
    object_t *obj = unit_square();
    object_t *other = unit_square(1);
    // A consistent object prints no reference complaint and ends its report with a blank line.
    std::string clean = stdout_of([&] { zv_object_check_integrity(obj); });
    EXPECT_EQ(clean.find("SVertex references"), std::string::npos);
    EXPECT_NE(clean.find("check finished.\n\n"), std::string::npos);
    // Adds a corner whose vertex belongs to `other`, not to obj.
    surface_add_vertex(surface_at(obj, 0), vertex_at(other, 0), 0, 0);
    std::string bad = stdout_of([&] { zv_object_check_integrity(obj); });
    EXPECT_NE(bad.find("SVertex references vertex not in object\n"), std::string::npos);
    // Taking the foreign corner out again gives obj back the state the first check found
    // consistent.
    surface_remove_vertex(surface_at(obj, 0), vertex_at(other, 0));
}
