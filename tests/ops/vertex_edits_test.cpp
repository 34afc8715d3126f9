// Vertex edits: smoothing with fresh surface centres, unsharing, aligning,
// and the three kinds of snapping, with their refusals and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/selection.h"
#include "core/vertex.h"
#include "ops/object_edits_fixture.h"
#include "ops/vertex_edits.h"

namespace {

// The shared edit fixture with no additions; it gives the model builders, selection helpers and
// undo checks used below.
class VertexEditsTest : public EditTest {};

// Vertices are numbered row by row with n + 1 per row, so vertex (i, j) is j * (n + 1) + i; in a 2
// x 2 grid the centre (1, 1) is 4.
vertex_t *grid_vertex(object_t *grid, int n, int i, int j) { return object_get_vertex_at(grid, j * (n + 1) + i); }

point3_t at(const vertex_t *v) { return {v->x, v->y, v->z}; }

}  // namespace

// The centre vertex of a 2 x 2 grid moves to the mean of its position and
// the centres of its four quads, measured afresh although the stored ones
// are stale.
TEST_F(VertexEditsTest, SmoothMovesTowardsFreshSurfaceCentres)
{
    // 2 x 2 quads over 3 x 3 = 9 vertices.
    object_t *grid = make_grid(world, 2, 2);
    vertex_t *centre = grid_vertex(grid, 2, 1, 1);
    vertex_t *corner = grid_vertex(grid, 2, 0, 0);
    // Raising the centre to 5 makes each quad centre's z 5 / 4 = 1.25, since the quad's other
    // three corners are at 0.
    centre->z = 5.0f;
    // Stale stored centres far from the grid: using them instead of fresh ones would throw both
    // vertices far off.
    for (listitem *p = grid->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->centre = {100, 100, 100};
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        select_vertex(centre);
        select_vertex(corner);
    });
    const model_state was = state_of_world();
    // Each vertex moves to the mean of itself and its surfaces' centres: the corner (0, 0, 0) with
    // the one centre (0.5, 0.5, 1.25) gives (0.25, 0.25, 0.625).
    selected_smooth_vertices();
    // Quad centres: (0.5 0.5 1.25) (1.5 0.5 1.25) (0.5 1.5 1.25) (1.5 1.5 1.25).
    EXPECT_POINT_EQ(at(centre), 1.0f, 1.0f, (5.0f + 4 * 1.25f) / 5);
    // The corner is in one quad, whose centre was taken before anything moved.
    EXPECT_POINT_EQ(at(corner), 0.25f, 0.25f, 0.625f);
    EXPECT_EQ(undo_label(), "smooth vertices");
    UNDO();
    // Undo restores every value exactly.
    expect_state(state_of_world(), was, {}, 0.0);
}

TEST_F(VertexEditsTest, UnusedVerticesStayWhenSmoothed)
{
    object_t *quad = make_quad(world);
    point3_t p = {7, 7, 7};
    // A vertex that no surface uses has no centres to average, so smoothing leaves it where it is.
    vertex_t *alone = object_add_new_vertex(quad, &p);
    listitem *one = nullptr;
    list_add_item(&one, alone);
    smooth_vertices(one);
    list_free(&one);
    EXPECT_POINT_EQ(at(alone), 7.0f, 7.0f, 7.0f);
}

TEST_F(VertexEditsTest, UnshareGivesEachFurtherSurfaceItsOwnCopy)
{
    object_t *grid = make_grid(world, 2, 2);
    vertex_t *centre = grid_vertex(grid, 2, 1, 1);
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(centre); });
    const std::string before = model_text();
    selected_unshare_vertices();
    // The first quad keeps the shared centre vertex and the other three get copies: 9 + 3 = 12.
    EXPECT_EQ(grid->numvert, 9 + 3);
    std::set<vertex_t *> at_centre;
    for (surface_t *s : list_items<surface_t>(grid->surfaces))
        for (vertex_t *v : corner_vertices(s))
            if (v->x == 1.0f && v->y == 1.0f)
                at_centre.insert(v);
    EXPECT_EQ(at_centre.size(), 4u) << "each quad has a vertex of its own at the centre";
    EXPECT_TRUE(surface_contains_vertex(first_surface(grid), centre)) << "the first quad keeps the vertex";
    EXPECT_EQ(currentselection->num_vertices, 4) << "the vertex and its three copies";
    EXPECT_EQ(texts_of("display_message").back(), "new vertices created: 3");
    // Each quad now has its own two edges to its centre vertex, so the 4 edges there become 8: 12
    // - 4 + 8 = 16.
    EXPECT_EQ(census_of(grid).edges, 16);
    expect_undo_round_trip(before);
}

// The one walk over the surfaces ends as taking each vertex in turn and
// scanning its object's surfaces does, list orders included.
TEST_F(VertexEditsTest, UnshareMatchesTheVertexByVertexMethod)
{
    // Indices into a 3 x 2 grid, which has 4 vertices per row.
    const std::vector<int> chosen = {1, 5, 6, 11};
    auto build = [](object_t *parent) {
        object_t *grid = make_grid(parent, 3, 2);
        // A surface that uses vertex 5 twice gets one copy for both corners.
        surface_t *s = new_surface();
        for (int i : {5, 9, 5, 4})
            surface_add_vertex(s, object_get_vertex_at(grid, i), 0, 0);
        object_add_surface(grid, s);
        return grid;
    };
    // The reference copy is built with no parent, so it stays outside the world and is deleted at
    // the end.
    object_t *fast = build(world);
    object_t *slow = build(nullptr);
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        for (int i : chosen)
            select_vertex(object_get_vertex_at(fast, i));
    });
    selected_unshare_vertices();
    // The selection lists the vertices last first.
    std::vector<vertex_t *> order;
    for (int i : chosen)
        order.insert(order.begin(), object_get_vertex_at(slow, i));
    for (vertex_t *v : order) {
        // The surfaces that use v, in list order.
        std::vector<surface_t *> users;
        for (surface_t *s : list_items<surface_t>(slow->surfaces))
            if (surface_contains_vertex(s, v))
                users.push_back(s);
        // The first user keeps v; each later one gets a clone that replaces every corner using v,
        // so the surface using vertex 5 twice gets one copy, and the copy goes to the head of the
        // vertex list.
        for (size_t k = 1; k < users.size(); k++) {
            vertex_t *copy = vertex_clone(v);
            surface_replace_vertex_all(users[k], v, copy);
            object_add_vertex_head(slow, copy);
        }
    }
    // The two objects' text and vertex counts must match, list orders included.
    EXPECT_EQ(object_text(fast, true), object_text(slow, true));
    EXPECT_EQ(fast->numvert, slow->numvert);
    object_delete(slow);
}

TEST_F(VertexEditsTest, UnshareWithoutSelectedVerticesKeepsTheHistory)
{
    make_quad(world);
    select_all();
    const std::string labels = undo_labels();
    selected_unshare_vertices();
    EXPECT_EQ(texts_of("display_message").back(), "unshare vertices: no vertices selected");
    // The refusal adds no record, so the list of labels is unchanged.
    EXPECT_EQ(undo_labels(), labels);
}

TEST_F(VertexEditsTest, AlignSetsOneCoordinateOfTheSelection)
{
    object_t *cube = make_unit_cube(world);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
    for (int axis : {0, 1, 2}) {
        SCOPED_TRACE(axis);
        const model_state was = state_of_world();
        // Sets the chosen coordinate of every selected vertex to 0.
        selected_vertices_align_to_axis(axis);
        for (vertex_t *v : list_items<vertex_t>(cube->vertices))
            EXPECT_EQ((&v->x)[axis], 0.0f);
        EXPECT_EQ(texts_of("display_message").back(), "8 vertices aligned to axis");
        UNDO();
        // Each axis starts again from the untouched cube.
        expect_state(state_of_world(), was, {}, 0.0);
    }
}

TEST_F(VertexEditsTest, SnapToGridRoundsHalvesAwayFromZero)
{
    prefs.grid = 0.1;
    // With a grid of 0.1: 0.149 gives 1.49 steps and rounds to 0.1; 0.26 gives 2.6 and becomes
    // 0.3; 0.05 gives 0.5 and rounds away from zero to 0.1, and -0.05 to -0.1.
    object_t *line = make_profile(world, {{0.149f, 0.26f, -0.26f}, {0.05f, -0.05f, 1.0f}}, SURFACE_LINE);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(line); });
    const std::string before = model_text();
    selected_snap_to_grid();
    std::vector<vertex_t *> v = list_items<vertex_t>(line->vertices);
    EXPECT_POINT_EQ(at(v[0]), 0.1f, 0.3f, -0.3f);
    EXPECT_POINT_EQ(at(v[1]), 0.1f, -0.1f, 1.0f);
    EXPECT_EQ(undo_label(), "snap to grid");
    expect_undo_round_trip(before);
}

TEST_F(VertexEditsTest, SnapToGridRefusesAGridOfNothing)
{
    object_t *quad = make_quad(world);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(quad); });
    // A known last record, so the check can show that a refused snap adds none.
    add_undoable_change_selection("change selection");
    // A zero grid and a negative grid are each refused with no change to the model.
    for (double grid : {0.0, -0.5}) {
        prefs.grid = grid;
        const std::string before = model_text();
        selected_snap_to_grid();
        EXPECT_EQ(model_text(), before);
        EXPECT_EQ(undo_label(), "change selection");
    }
}

TEST_F(VertexEditsTest, SnapTogetherMovesToTheMeanOrAsksForVertices)
{
    object_t *quad = make_quad(world);
    // Vertex mode with nothing selected brings up the dialog and records nothing.
    selectmode = SELECT_MODE_VERTEX;
    selected_snap_together();
    EXPECT_EQ(texts_of("message_dialog").back(),
              "select 2 or more vertices.\nall vertices will move to the same position of the first selected");
    EXPECT_EQ(undo_label(), "");
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        select_vertex(object_get_vertex_at(quad, 0));
        select_vertex(object_get_vertex_at(quad, 2));
    });
    const std::string before = model_text();
    selected_snap_together();
    // Vertices 0 and 2 both land at their mean, (0.5, 0.5, 0).
    EXPECT_POINT_EQ(at(object_get_vertex_at(quad, 0)), 0.5f, 0.5f, 0.0f);
    EXPECT_POINT_EQ(at(object_get_vertex_at(quad, 2)), 0.5f, 0.5f, 0.0f);
    expect_undo_round_trip(before);
}

TEST_F(VertexEditsTest, SnapTogetherByDistanceClustersFromTheFirstRemaining)
{
    struct row {
        std::vector<float> xs;  // in working-list order
        std::vector<float> want;
        int moved, clusters;
    };
    // With a distance of 0.05, each cluster is measured from the first vertex still remaining. In
    // row 1, 0 takes 0.04 but not 0.08, giving 0.02 and a lone 0.08. In row 2, 0.04 reaches both
    // others, giving 0.04 for all three. Row 3 shows that a gap of exactly 0.05 still joins.
    const row rows[] = {
        {{0.0f, 0.04f, 0.08f}, {0.02f, 0.02f, 0.08f}, 3, 2},
        {{0.04f, 0.0f, 0.08f}, {0.04f, 0.04f, 0.04f}, 3, 1},
        {{0.0f, 0.05f, 0.2f}, {0.025f, 0.025f, 0.2f}, 3, 2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.xs[0]);
        object_t *obj = new_object(OBJECT_POLY);
        listitem *list = nullptr;
        for (float x : r.xs) {
            point3_t p = {x, 0, 0};
            list_add_item(&list, object_add_new_vertex(obj, &p));
        }
        int moved = 0;
        // Returns the number of clusters and writes the moved count through the pointer.
        EXPECT_EQ(snap_together_clusters(list, 0.05f, &moved), r.clusters);
        EXPECT_EQ(moved, r.moved);
        std::vector<vertex_t *> v = list_items<vertex_t>(list);
        for (size_t i = 0; i < v.size(); i++)
            EXPECT_FLOAT_EQ(v[i]->x, r.want[i]);
        list_free(&list);
        object_delete(obj);
    }
}

// The grid of cells finds the clusters the scan of the working list finds,
// to the last bit of every position.
TEST_F(VertexEditsTest, ClustersThroughTheGridAreThoseOfTheScan)
{
    // A fixed seed makes every run draw the same points.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    // Includes a distance of zero and a negative one as well as positive ones.
    for (float distance : {0.05f, 0.3f, 0.0f, -1.0f}) {
        SCOPED_TRACE(distance);
        object_t *a = new_object(OBJECT_POLY), *b = new_object(OBJECT_POLY);
        listitem *la = nullptr, *lb = nullptr;
        for (int i = 0; i < 400; i++) {
            // z is squeezed to a tenth of the range, which crowds the points much closer together
            // than x and y alone would.
            point3_t p = {coordinate(random), coordinate(random), coordinate(random) * 0.1f};
            // From i = 3, every seventh point repeats the head of la, the vertex added just before
            // it.
            if (i % 7 == 3)
                p = at(static_cast<vertex_t *>(la->data));  // a few exact repeats
            // The same point goes to the head of both lists, so the two lists stay in the same
            // order.
            list_add_item_head(&la, object_add_new_vertex(a, &p));
            list_add_item_head(&lb, object_add_new_vertex(b, &p));
        }
        int moved_a = 0, moved_b = 0;
        // The grid version and the scanning version must give the same cluster count.
        EXPECT_EQ(snap_together_clusters(la, distance, &moved_a),
                  snap_together_clusters_scanning(lb, distance, &moved_b));
        EXPECT_EQ(moved_a, moved_b);
        EXPECT_EQ(object_text(a, true), object_text(b, true));
        list_free(&la);
        list_free(&lb);
        object_delete(a);
        object_delete(b);
    }
}

TEST_F(VertexEditsTest, SnapTogetherByDistanceIsOneStepThatReportsItsClusters)
{
    // 0 and 0.04 lie within 0.05 of each other and 1 lies alone, which gives the 2 clusters in the
    // message.
    object_t *line = make_profile(world, {{0, 0, 0}, {0.04f, 0, 0}, {1, 0, 0}}, SURFACE_LINE);
    select_in_mode(SELECT_MODE_VERTEX, [&] { zv_selection_select_vertexlist(line->vertices); });
    const std::string before = model_text();
    selected_snap_together_distance(0.05f);
    EXPECT_EQ(texts_of("display_message").back(), "vertices moved: 3 (2 clusters)");
    // The whole snap is a single undo record.
    EXPECT_EQ(undo_label(), "snap together by distance");
    expect_undo_round_trip(before);
}
