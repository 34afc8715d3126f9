// Triangle meshes of objects: triangles, edges between them (compared with
// the list-merging method they stand in for), index edges of surfaces, and
// the way back to an object, which refuses indices and materials out of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/list.h"
#include "core/memory.h"
#include "core/mesh.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/world.h"
#include "support/model_fixtures.h"

namespace {

class MeshTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The palette lives for the whole run; made before the block count.
        if (num_palette == 0)
            create_palette();
        WorldTest::SetUp();
    }
};

// The literal edge finder: a list searched from the head for the pair, new
// edges put at the head, then copied in list order.
std::vector<ZVMeshEdge_t> edges_by_list_search(const ZVMesh_t *mesh)
{
    std::vector<ZVMeshEdge_t> list;  // front = head
    for (int i = 0; i < mesh->numtris; i++) {
        const int *v = mesh->tris[i].vert;
        for (int k = 0; k < 3; k++) {
            int a = v[k], b = v[(k + 1) % 3];
            auto found = std::find_if(list.begin(), list.end(), [&](const ZVMeshEdge_t &e) {
                return (e.v1 == a && e.v2 == b) || (e.v1 == b && e.v2 == a);
            });
            if (found != list.end())
                found->tri2 = i;
            else
                list.insert(list.begin(), ZVMeshEdge_t{a, b, i, i});
        }
    }
    return list;
}

std::vector<std::vector<int>> edge_rows(const ZVMeshEdge_t *edges, int n)
{
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < n; i++)
        rows.push_back({edges[i].v1, edges[i].v2, edges[i].tri1, edges[i].tri2});
    return rows;
}

std::vector<std::vector<int>> edge_rows(const std::vector<ZVMeshEdge_t> &edges)
{
    return edge_rows(edges.data(), (int)edges.size());
}

}  // namespace

TEST_F(MeshTest, CubeGivesTwelveTrianglesAndEighteenSharedEdges)
{
    object_t *cube = make_unit_cube(world);
    ZVMesh_t *mesh = zv_object_to_mesh(cube);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->numtris, 12);
    EXPECT_EQ(mesh->numverts, 8);
    EXPECT_EQ(mesh->numedges, 18);
    for (int i = 0; i < mesh->numedges; i++)
        EXPECT_NE(mesh->edges[i].tri1, mesh->edges[i].tri2) << "edge " << i << " is a border";
    EXPECT_EQ(edge_rows(mesh->edges, mesh->numedges), edge_rows(edges_by_list_search(mesh)));
    // The array runs backwards: the last face's triangles come first.
    surface_t *last = static_cast<surface_t *>(list_last_item(cube->surfaces));
    std::vector<int> last_face;
    for (vertex_t *v : corner_vertices(last))
        last_face.push_back(v->index);
    for (int k = 0; k < 3; k++)
        EXPECT_NE(std::find(last_face.begin(), last_face.end(), mesh->tris[0].vert[k]), last_face.end());
    zv_mesh_free(mesh);
}

TEST_F(MeshTest, SingleTriangleHasThreeBorderEdges)
{
    object_t *t = make_polys(world, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ZVMesh_t *mesh = zv_object_to_mesh(t);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->numedges, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(mesh->edges[i].tri1, 0);
        EXPECT_EQ(mesh->edges[i].tri2, 0);
    }
    int direction = 0;
    int found = find_edge_in_meshedges(mesh, 1, 2, &direction);
    ASSERT_GE(found, 0);
    EXPECT_EQ(direction, mesh->edges[found].v1 == 1 ? 1 : -1);
    int back = find_edge_in_meshedges(mesh, 2, 1, &direction);
    EXPECT_EQ(back, found);
    EXPECT_EQ(direction, mesh->edges[found].v1 == 2 ? 1 : -1);
    EXPECT_EQ(find_edge_in_meshedges(mesh, 0, 7, &direction), -1);
    EXPECT_EQ(direction, 0);
    zv_mesh_free(mesh);
}

TEST_F(MeshTest, LinesGiveNoMesh)
{
    object_t *obj = make_polys(world, "lines", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    surface_set_type(static_cast<surface_t *>(obj->surfaces->data), SURFACE_LINE);
    const int blocks = get_total_allocations();
    EXPECT_EQ(zv_object_to_mesh(obj), nullptr);
    EXPECT_EQ(get_total_allocations(), blocks);
}

TEST_F(MeshTest, EdgesMatchTheListSearchOnRandomTriangles)
{
    std::mt19937 rng(7);
    ZVMesh_t *mesh = zv_new_mesh();
    std::vector<ZVMeshTriangle_t> tris(200);
    for (ZVMeshTriangle_t &t : tris)
        for (int k = 0; k < 3; k++)
            t.vert[k] = (int)(rng() % 30);
    zv_mesh_add_triangles(mesh, tris.data(), 120);
    zv_mesh_add_triangles(mesh, tris.data() + 120, 80);
    ASSERT_EQ(mesh->numtris, 200);
    EXPECT_EQ(mesh->tris[150].vert[1], tris[150].vert[1]);
    zv_mesh_find_edges(mesh);
    EXPECT_EQ(edge_rows(mesh->edges, mesh->numedges), edge_rows(edges_by_list_search(mesh)));
    zv_mesh_delete_all_triangles(mesh);
    EXPECT_EQ(mesh->numtris, 0);
    EXPECT_EQ(mesh->tris, nullptr);
    zv_mesh_free(mesh);
}

// Reversed twice: the object's surfaces come back in the source's order.
TEST_F(MeshTest, MeshToObjectRoundTrip)
{
    object_t *src = make_polys(world, "tris", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 2}},
                               {{0, 1, 2}, {1, 3, 2}});
    surface_t *second = static_cast<surface_t *>(src->surfaces->next->data);
    second->material = 4;
    zv_surface_set_flags(second, ZV_SURF_SHADED);
    ZVMesh_t *mesh = zv_object_to_mesh(src);
    object_t *copy = zv_mesh_to_object(mesh);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, OBJECT_POLY);
    ASSERT_EQ(copy->numvert, 4);
    ASSERT_EQ(copy->numsurf, 2);
    auto a = list_items<surface_t>(src->surfaces), b = list_items<surface_t>(copy->surfaces);
    auto pa = list_items<vertex_t>(src->vertices), pb = list_items<vertex_t>(copy->vertices);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(b[i]->material, a[i]->material);
        EXPECT_EQ(zv_surface_get_flags(b[i]), zv_surface_get_flags(a[i]));
        auto ca = corner_vertices(a[i]), cb = corner_vertices(b[i]);
        ASSERT_EQ(cb.size(), 3u);
        for (size_t k = 0; k < 3; k++) {
            size_t at = (size_t)(std::find(pa.begin(), pa.end(), ca[k]) - pa.begin());
            EXPECT_EQ(cb[k], pb[at]);
        }
        EXPECT_FLOAT_EQ(static_cast<svertex_t *>(b[i]->corners->next->data)->u,
                        static_cast<svertex_t *>(a[i]->corners->next->data)->u);
    }
    object_free(copy);
    zv_mesh_free(mesh);
}

TEST_F(MeshTest, MeshToObjectRefusesIndicesAndMaterialsOutOfRange)
{
    struct bad_case {
        const char *what;
        int vert, material;
    };
    const bad_case cases[] = {{"index past the end", 3, 1}, {"negative index", -1, 1},
                              {"negative material", 0, -1}, {"material past the palette", 0, 100000}};
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.what);
        ZVMesh_t *mesh = zv_new_mesh();
        const point3_t p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        zv_mesh_add_vertices(mesh, p, 3);
        ZVMeshTriangle_t t{};
        t.vert[0] = c.vert;
        t.vert[1] = 1;
        t.vert[2] = 2;
        t.material = c.material;
        zv_mesh_add_triangles(mesh, &t, 1);
        const int blocks = get_total_allocations();
        EXPECT_EQ(zv_mesh_to_object(mesh), nullptr);
        EXPECT_EQ(get_total_allocations(), blocks);
        zv_mesh_free(mesh);
    }
}

// Surface indices: each pair once where it first occurs, with the first
// other surface that has it as neighbouring corners; an open line has no
// closing pair.
TEST_F(MeshTest, ObjectEdgesPairSurfacesByConsecutiveCorners)
{
    // Two quads sharing 1-4, a triangle on 1-4 too (an edge of three
    // surfaces pairs the first two), and an open line 0-3-5 whose ends 0 and
    // 5 are no pair.
    object_t *obj = make_polys(world, "mix",
                               {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 3, 0}},
                               {{0, 1, 4, 3}, {1, 2, 5, 4}, {4, 6, 1}, {0, 3, 5}});
    surface_set_type(static_cast<surface_t *>(list_last_item(obj->surfaces)), SURFACE_LINE);
    ZVMeshEdge_t *edges = nullptr;
    int n = zv_object_find_edges(obj, &edges);
    std::vector<std::vector<int>> rows = edge_rows(edges, n);
    const std::vector<std::vector<int>> expected = {
        {0, 1, 0, 0}, {1, 4, 0, 1}, {4, 3, 0, 0}, {3, 0, 0, 3},  // first quad
        {1, 2, 1, 1}, {2, 5, 1, 1}, {5, 4, 1, 1},                // second quad
        {4, 6, 2, 2}, {6, 1, 2, 2},                              // triangle: 1-4 is listed already
        {3, 5, 3, 3},                                            // the line's second pair
    };
    EXPECT_EQ(rows, expected);
    myfree(edges);
}
