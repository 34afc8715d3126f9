// Edge lists of objects and of the selection: which edges each select mode
// takes, the border of a selected region, connected surfaces (in the order
// of the recursive walk, and without recursion on a long strip), and midpoint
// insertion that changes nothing when one surface cannot take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/edges.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "ops/ops_fixture.h"
#include "core/world.h"
#include "support/model_fixtures.h"

namespace {

using vertex_key = std::pair<const vertex_t *, const vertex_t *>;
using pair_set = std::set<vertex_key>;

vertex_key key(const vertex_t *a, const vertex_t *b) { return a < b ? vertex_key(a, b) : vertex_key(b, a); }

pair_set pairs_of(listitem *edges)
{
    pair_set out;
    for (ZVEdge_t *e : list_items<ZVEdge_t>(edges))
        out.insert(key(e->v1, e->v2));
    return out;
}

// Two unit quads side by side sharing the edge 1-4 (vertices 0..5).
object_t *two_quads(object_t *parent)
{
    return make_polys(parent, "two", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                      {{0, 1, 4, 3}, {1, 2, 5, 4}});
}

vertex_t *vertex_at(object_t *obj, int i) { return object_get_vertex_at(obj, i); }
surface_t *surface_at(object_t *obj, int i) { return object_get_surface_at(obj, i); }

class EdgesTest : public OpsTest {};

// The recursive walk the iterative one stands in for.
void connected_recursive(listitem *edges, surface_t *s, std::vector<surface_t *> &out)
{
    out.push_back(s);
    for (ZVEdge_t *e : list_items<ZVEdge_t>(edges)) {
        if (list_index(e->surfaces, s) < 0)
            continue;
        for (surface_t *t : list_items<surface_t>(e->surfaces))
            if (std::find(out.begin(), out.end(), t) == out.end())
                connected_recursive(edges, t, out);
    }
}

}  // namespace

TEST_F(EdgesTest, ObjectEdgesMergeSharedPairs)
{
    object_t *obj = two_quads(world);
    listitem *edges = zv_object_get_edges(obj);
    EXPECT_EQ(list_count(edges), 7);
    ZVEdge_t *shared = zv_edgelist_get_by_vertices(edges, vertex_at(obj, 4), vertex_at(obj, 1));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->num_surfaces, 2);
    EXPECT_EQ(list_items<surface_t>(shared->surfaces),
              (std::vector<surface_t *>{surface_at(obj, 0), surface_at(obj, 1)}));
    EXPECT_EQ(zv_edgelist_get_by_vertices(edges, vertex_at(obj, 0), vertex_at(obj, 4)), nullptr);
    // New edges went to the head: the last surface's last new edge is first.
    ZVEdge_t *head = static_cast<ZVEdge_t *>(edges->data);
    EXPECT_EQ(key(head->v1, head->v2),
              key(vertex_at(obj, 5), vertex_at(obj, 4)));

    listitem *by = zv_edgelist_get_by_surface(edges, surface_at(obj, 1));
    EXPECT_EQ(list_count(by), 4);
    list_free(&by);
    listitem *surfaces = zv_edgelist_get_surfaces(edges);
    EXPECT_EQ(list_items<surface_t>(surfaces), (std::vector<surface_t *>{surface_at(obj, 1), surface_at(obj, 0)}));
    list_free(&surfaces);
    listitem *connected = zv_edgelist_get_connected(edges, shared, vertex_at(obj, 4));
    EXPECT_EQ(pairs_of(connected), (pair_set{key(vertex_at(obj, 4), vertex_at(obj, 3)),
                                             key(vertex_at(obj, 5), vertex_at(obj, 4))}));
    list_free(&connected);
    zv_edgelist_remove_internal_edges(&edges);
    EXPECT_EQ(list_count(edges), 6);
    EXPECT_EQ(pairs_of(edges).count(key(vertex_at(obj, 1), vertex_at(obj, 4))), 0u);
    zv_edgelist_free(&edges);
}

// What each select mode takes from two quads and a cube (the cube's first
// face and the first quad's vertices 0, 1, 4 are the selection).
TEST_F(EdgesTest, SelectionEdgesByMode)
{
    object_t *obj = two_quads(world);
    object_t *cube = make_unit_cube(world);
    auto v = [&](int i) { return vertex_at(obj, i); };
    auto p = [&](int a, int b) { return key(v(a), v(b)); };

    // Vertex mode: both ends selected; whole_only: the fully selected quad.
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        listitem *list = nullptr;
        for (int i : {0, 1, 4})
            list_add_item(&list, v(i));
        zv_selection_select_vertexlist(list);
        list_free(&list);
    });
    listitem *edges = zv_selection_get_edges(0);
    EXPECT_EQ(pairs_of(edges), (pair_set{p(0, 1), p(1, 4)}));
    zv_edgelist_free(&edges);
    edges = zv_selection_get_edges(1);
    EXPECT_EQ(edges, nullptr);
    select_vertex(v(3));
    edges = zv_selection_get_edges(1);
    EXPECT_EQ(pairs_of(edges), (pair_set{p(0, 1), p(1, 4), p(4, 3), p(3, 0)}));
    zv_edgelist_free(&edges);
    edges = zv_selection_get_edges_external();
    EXPECT_EQ(list_count(edges), 4);
    zv_edgelist_free(&edges);

    // Surface mode: ends on selected surfaces (the neighbour's edge 1-4 too);
    // whole_only: the selected surface's own edges.
    select_in_mode(SELECT_MODE_SURFACE, [&] { zv_selection_select_by_surface(surface_at(obj, 0)); });
    edges = zv_selection_get_edges(0);
    EXPECT_EQ(pairs_of(edges), (pair_set{p(0, 1), p(1, 4), p(4, 3), p(3, 0)}));
    ZVEdge_t *shared = zv_edgelist_get_by_vertices(edges, v(1), v(4));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->num_surfaces, 2);
    zv_edgelist_free(&edges);
    edges = zv_selection_get_edges(1);
    shared = zv_edgelist_get_by_vertices(edges, v(1), v(4));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->num_surfaces, 1);
    zv_edgelist_free(&edges);

    // Object and group mode: every edge of the selected objects.
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
    edges = zv_selection_get_edges(0);
    EXPECT_EQ(list_count(edges), 12);
    zv_edgelist_free(&edges);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(obj); });
    edges = zv_selection_get_edges(1);
    EXPECT_EQ(list_count(edges), 7);
    zv_edgelist_free(&edges);
}

// The border of a selected region: two adjacent quads with all six
// vertices selected give the six outer edges.
TEST_F(EdgesTest, ExternalEdgesLeaveOutTheSharedOne)
{
    object_t *obj = two_quads(world);
    select_in_mode(SELECT_MODE_VERTEX, [&] { zv_selection_select_vertexlist(obj->vertices); });
    listitem *edges = zv_selection_get_edges_external();
    EXPECT_EQ(list_count(edges), 6);
    EXPECT_EQ(pairs_of(edges).count(key(vertex_at(obj, 1), vertex_at(obj, 4))), 0u);
    for (ZVEdge_t *e : list_items<ZVEdge_t>(edges))
        EXPECT_EQ(e->num_surfaces, 1);
    zv_edgelist_free(&edges);
}

TEST_F(EdgesTest, ConnectedSurfacesStayInTheStartBox)
{
    object_t *a = make_unit_cube(world);
    object_t *b = make_unit_cube(world);
    listitem *edges = zv_object_get_edges(a);
    listitem *more = zv_object_get_edges(b);
    list_append_list(&edges, more);
    listitem *found = zv_edgelist_get_connected_surfaces(edges, surface_at(b, 2));
    std::vector<surface_t *> expected;
    connected_recursive(edges, surface_at(b, 2), expected);
    EXPECT_EQ(list_items<surface_t>(found), expected);
    EXPECT_EQ(expected.size(), 6u);
    for (surface_t *s : expected)
        EXPECT_EQ(s->owner, b);
    list_free(&found);
    zv_edgelist_free(&edges);
}

// A strip of quads chained edge to edge: a recursive walk would go as deep
// as the strip is long.
TEST_F(EdgesTest, ConnectedWalkOfALongStripNeedsNoRecursion)
{
    const int n = 150000;
    std::vector<point3_t> points;
    std::vector<std::vector<int>> faces;
    for (int i = 0; i <= n; i++) {
        points.push_back({(float)i, 0, 0});
        points.push_back({(float)i, 1, 0});
    }
    for (int i = 0; i < n; i++)
        faces.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    object_t *strip = make_polys(world, "strip", points, faces);
    listitem *edges = zv_object_get_edges(strip);
    listitem *found = zv_edgelist_get_connected_surfaces(edges, static_cast<surface_t *>(strip->surfaces->data));
    EXPECT_EQ(list_count(found), n);
    EXPECT_EQ(list_last_item(found), list_last_item(strip->surfaces));
    list_free(&found);
    zv_edgelist_free(&edges);
}

TEST_F(EdgesTest, InsertVertexGoesIntoEverySurfaceOfTheEdge)
{
    object_t *obj = two_quads(world);
    listitem *edges = zv_object_get_edges(obj);
    ZVEdge_t *shared = zv_edgelist_get_by_vertices(edges, vertex_at(obj, 1), vertex_at(obj, 4));
    int created = 0;
    vertex_t *m = zv_edge_insert_vertex(shared, &created);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_POINT_EQ(*m, 1.0f, 0.5f, 0.0f);
    // The new vertex went to the head of the object's list.
    vertex_t *v0 = vertex_at(obj, 1), *v1 = vertex_at(obj, 2), *v3 = vertex_at(obj, 4), *v4 = vertex_at(obj, 5);
    EXPECT_EQ(m, vertex_at(obj, 0));
    EXPECT_EQ(corner_vertices(surface_at(obj, 0)), (std::vector<vertex_t *>{v0, v1, m, v4, v3}));
    // In the other quad the edge is the closing one: the corner goes first.
    EXPECT_EQ(corner_vertices(surface_at(obj, 1)).front(), m);
    EXPECT_EQ(surface_at(obj, 1)->numvert, 5);
    // 1 and 4 are no longer neighbours.
    EXPECT_EQ(zv_edge_insert_vertex(shared, &created), nullptr);
    EXPECT_EQ(surface_at(obj, 0)->numvert, 5);
    zv_edgelist_free(&edges);
    EXPECT_TREE_VALID(world);
}

// When one surface of the edge does not have the two as neighbours, no
// surface changes.
TEST_F(EdgesTest, InsertVertexRefusalChangesNoSurface)
{
    // Quad 0-1-4-3 has 1-4 as an edge, the pentagon 1-2-4-5-3 has them apart.
    object_t *obj = two_quads(world);
    surface_t *quad = surface_at(obj, 0);
    surface_t *penta = new_surface();
    for (int i : {1, 2, 4, 5, 3})
        surface_add_vertex(penta, vertex_at(obj, i), 0, 0);
    object_add_surface(obj, penta);
    ZVEdge_t edge = {vertex_at(obj, 1), vertex_at(obj, 4), 0, nullptr};
    list_add_item(&edge.surfaces, quad);
    list_add_item(&edge.surfaces, penta);
    edge.num_surfaces = 2;
    const int vertices = obj->numvert;
    int created = 1;
    EXPECT_EQ(zv_edge_insert_vertex(&edge, &created), nullptr);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(quad->numvert, 4);
    EXPECT_EQ(penta->numvert, 5);
    EXPECT_EQ(obj->numvert, vertices);
    list_free(&edge.surfaces);
}

TEST_F(EdgesTest, AdjacentCornersWrapAround)
{
    object_t *obj = two_quads(world);
    surface_t *quad = surface_at(obj, 0);  // 0 1 4 3
    struct adjacency {
        int a, b, adjacent;
    };
    const adjacency cases[] = {{0, 1, 1}, {1, 0, 1}, {3, 0, 1}, {0, 3, 1}, {0, 4, 0}, {1, 3, 0}, {0, 2, 0}};
    for (const adjacency &c : cases)
        EXPECT_EQ(surface_has_adjacent_vertices(quad, vertex_at(obj, c.a), vertex_at(obj, c.b)), c.adjacent)
            << c.a << "-" << c.b;
    EXPECT_EQ(surface_get_next_svertex(quad, vertex_at(obj, 3))->vertex, vertex_at(obj, 0));
    EXPECT_EQ(surface_get_previous_svertex(quad, vertex_at(obj, 0))->vertex, vertex_at(obj, 3));
    EXPECT_EQ(surface_get_next_svertex(quad, vertex_at(obj, 2)), nullptr);
}
