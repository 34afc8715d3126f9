// Geometry records: taking geometry out of objects, giving it back, swapping,
// cloning and handing it over.
#include <gtest/gtest.h>

#include "core/geom_record.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/world.h"
#include "support/model_fixtures.h"
#include "surface_fixtures.h"

namespace {

using GeomRecordTest = WorldTest;

::testing::AssertionResult owns_all(object_t *obj)
{
    // Returning an AssertionResult lets a failure say whether a vertex or a surface names another
    // owner.
    for (vertex_t *v : list_items<vertex_t>(obj->vertices))
        if (v->owner != obj)
            return ::testing::AssertionFailure() << "a vertex names another owner";
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        if (s->owner != obj)
            return ::testing::AssertionFailure() << "a surface names another owner";
    return ::testing::AssertionSuccess();
}

// An emptied object must have both lists null and both counts zero.
void expect_empty(const object_t *obj)
{
    EXPECT_EQ(obj->vertices, nullptr);
    EXPECT_EQ(obj->surfaces, nullptr);
    EXPECT_EQ(obj->numvert, 0);
    EXPECT_EQ(obj->numsurf, 0);
}

TEST_F(GeomRecordTest, NewRecordIsEmpty)
{
    ZVGeom_t *g = new_geometry();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->source, nullptr);
    EXPECT_EQ(g->vertices, nullptr);
    EXPECT_EQ(g->surfaces, nullptr);
    EXPECT_EQ(g->numvert, 0);
    EXPECT_EQ(g->numsurf, 0);
    zv_geometry_free(g);
}

TEST_F(GeomRecordTest, GetRefersAndRemoveDetaches)
{
    object_t *cube = make_unit_cube(world);
    listitem *vertices = cube->vertices, *surfaces = cube->surfaces;

    // The view shares the cube's own lists. It is released with myfree, not zv_geometry_free, so
    // the lists it points to, still the cube's, stay alive.
    ZVGeom_t *view = zv_object_get_geometry(cube);
    EXPECT_EQ(view->source, cube);
    EXPECT_EQ(view->vertices, vertices);
    EXPECT_EQ(view->surfaces, surfaces);
    EXPECT_EQ(view->numvert, 8);
    EXPECT_EQ(view->numsurf, 6);
    EXPECT_EQ(cube->vertices, vertices);  // still the cube's
    myfree(view);

    // Removal hands the lists and counts to the record and leaves the cube with none.
    ZVGeom_t *g = zv_object_remove_geometry(cube);
    EXPECT_EQ(g->vertices, vertices);
    EXPECT_EQ(g->numsurf, 6);
    expect_empty(cube);

    // Set puts them back and leaves the record empty for the caller to free.
    EXPECT_EQ(zv_object_set_geometry(cube, g), g);
    EXPECT_EQ(cube->vertices, vertices);
    EXPECT_EQ(cube->numvert, 8);
    // Because setting empties the record, zv_geometry_free then releases only the record and not
    // the lists now back in the cube.
    EXPECT_EQ(g->vertices, nullptr);
    EXPECT_EQ(g->numvert, 0);
    zv_geometry_free(g);
    EXPECT_TREE_VALID(world);
}

TEST_F(GeomRecordTest, SetGeometryMakesTheObjectTheOwner)
{
    object_t *cube = make_unit_cube(world);
    object_t *other = new_object(OBJECT_POLY);
    object_add_child(world, other);
    // The cube's geometry is removed, set into the other object, and the emptied record is freed.
    // Setting rewrites every owner field to the new object.
    zv_geometry_free(zv_object_set_geometry(other, zv_object_remove_geometry(cube)));
    EXPECT_EQ(other->numvert, 8);
    EXPECT_EQ(other->numsurf, 6);
    EXPECT_TRUE(owns_all(other));
    object_delete(cube);  // empty now; deleting it must not touch other's geometry
    EXPECT_TREE_VALID(world);
}

TEST_F(GeomRecordTest, SwapWithAnEmptyObject)
{
    object_t *cube = make_unit_cube(world);
    object_t *empty = new_object(OBJECT_POLY);
    object_add_child(world, empty);
    listitem *vertices = cube->vertices;

    // Swapping with an empty object moves everything one way. The second swap restores the start,
    // with the owners following the lists both times.
    zv_object_swap_geometry(cube, empty);
    expect_empty(cube);
    EXPECT_EQ(empty->vertices, vertices);
    EXPECT_EQ(empty->numvert, 8);
    EXPECT_EQ(empty->numsurf, 6);
    EXPECT_TRUE(owns_all(empty));

    zv_object_swap_geometry(cube, empty);
    EXPECT_EQ(cube->vertices, vertices);
    EXPECT_TRUE(owns_all(cube));
    expect_empty(empty);
    EXPECT_TREE_VALID(world);
}

TEST_F(GeomRecordTest, CloneIsDeepWithSurfacesReversed)
{
    poly_model m;
    // Five vertices; the quad 0-1-2-3 and the triangle 1-4-2 share vertices 1 and 2.
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    surface_t *s1 = m.face({0, 1, 2, 3});
    surface_t *s2 = m.face({1, 4, 2});
    s1->material = 3;
    s2->material = 7;
    // Shading is set on the triangle only, so its copy must carry the flag and the quad's copy
    // shows which surface is which.
    surface_set_shading(s2, 1);

    ZVGeom_t *g = zv_object_clone_geometry(m.obj);
    EXPECT_EQ(g->source, m.obj);
    EXPECT_EQ(g->numvert, 5);
    EXPECT_EQ(g->numsurf, 2);

    auto vertices = list_items<vertex_t>(g->vertices);
    ASSERT_EQ(vertices.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        // Each cloned vertex is a new one at the same coordinates, in the same order as the
        // source.
        EXPECT_NE(vertices[i], m.v[i]);
        EXPECT_EQ(vertices[i]->x, m.v[i]->x);
    }
    auto surfaces = list_items<surface_t>(g->surfaces);
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0]->material, 7);  // s2 first
    EXPECT_EQ(surfaces[1]->material, 3);
    EXPECT_TRUE(surface_get_shading(surfaces[0]));
    // The clone's corners point at the clone's own vertices at matching positions, never at the
    // source's.
    EXPECT_EQ(corner_vertices(surfaces[0]), (std::vector<vertex_t *>{vertices[1], vertices[4], vertices[2]}));
    EXPECT_EQ(corner_vertices(surfaces[1]),
              (std::vector<vertex_t *>{vertices[0], vertices[1], vertices[2], vertices[3]}));
    // Corner texture coordinates travel with the corners.
    EXPECT_FLOAT_EQ(static_cast<svertex_t *>(surfaces[0]->corners->next->data)->u, 0.4f);

    // The copy is independent: it can live in another object while the
    // source stays whole.
    object_t *copy = new_object(OBJECT_POLY);
    object_add_child(world, copy);
    // The clone is handed to a fresh child; the emptied record is freed right away.
    zv_geometry_free(zv_object_set_geometry(copy, g));
    EXPECT_TRUE(owns_all(copy));
    EXPECT_EQ(m.obj->numsurf, 2);
    EXPECT_TREE_VALID(world);
}

TEST_F(GeomRecordTest, ClonedRecordIsReleasedWhole)
{
    object_t *cube = make_unit_cube(world);
    // The allocation count must return to its value before, so freeing the record releases every
    // block the clone made.
    int before = get_total_allocations();
    zv_geometry_free(zv_object_clone_geometry(cube));
    EXPECT_EQ(get_total_allocations(), before);
}

TEST_F(GeomRecordTest, TransferHandsBackTheOldGeometry)
{
    object_t *dst = make_quad(world);
    object_t *src = make_unit_cube(world);
    listitem *quad_vertices = dst->vertices, *cube_surfaces = src->surfaces;

    // Transfer moves the source's geometry into the destination and returns the destination's
    // former geometry as a record for the caller to free.
    ZVGeom_t *old = zv_object_transfer_geometry(dst, src);
    EXPECT_EQ(old->vertices, quad_vertices);
    EXPECT_EQ(old->numvert, 4);
    EXPECT_EQ(old->numsurf, 1);
    EXPECT_EQ(dst->surfaces, cube_surfaces);
    EXPECT_EQ(dst->numvert, 8);
    EXPECT_TRUE(owns_all(dst));
    expect_empty(src);
    zv_geometry_free(old);
    EXPECT_TREE_VALID(world);
}

TEST_F(GeomRecordTest, ReplaceReleasesTheOldGeometry)
{
    object_t *dst = make_quad(world);
    object_t *src = make_unit_cube(world);
    listitem *cube_vertices = src->vertices;
    // Replace moves the geometry the same way, but frees the destination's old geometry itself
    // instead of returning it.
    zv_object_replace_geometry(dst, src);
    EXPECT_EQ(dst->vertices, cube_vertices);
    EXPECT_EQ(dst->numsurf, 6);
    EXPECT_TRUE(owns_all(dst));
    expect_empty(src);
    EXPECT_TREE_VALID(world);  // and the fixture finds no block of the quad left
}

TEST_F(GeomRecordTest, DeleteAllGeometry)
{
    object_t *cube = make_unit_cube(world);
    // All geometry is released, leaving the object empty but still in the tree.
    zv_object_delete_all_geometry(cube);
    expect_empty(cube);
    EXPECT_TREE_VALID(world);
}

TEST_F(GeomRecordTest, SetOwnerFunctions)
{
    object_t *cube = make_unit_cube(world);
    object_t *other = new_object(OBJECT_POLY);
    // Every owner is first pointed at another object, so the two setters are seen to rewrite each
    // one.
    for (vertex_t *v : list_items<vertex_t>(cube->vertices))
        v->owner = other;
    for (surface_t *s : list_items<surface_t>(cube->surfaces))
        s->owner = other;
    zv_object_vertices_set_owner(cube);
    zv_object_surfaces_set_owner(cube);
    EXPECT_TRUE(owns_all(cube));
    // The other object was never added to the world, so it is freed directly.
    object_free(other);
}

}  // namespace
