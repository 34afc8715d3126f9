// Deep copies of objects and the centre calculations.
#include <algorithm>
#include <unordered_set>

#include "core/lights.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using ObjectCloneTest = WorldTest;

// The quad's own surface is dropped first, so the three surfaces built below are the only ones,
// and their order tells whether the clone reverses it.
TEST_F(ObjectCloneTest, CloneKeepsVertexOrderAndReversesTheSurfaces)
{
    object_t *o = make_quad(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(o->vertices);
    object_delete_surface(o, static_cast<surface_t *>(o->surfaces->data));
    // s1, s2, s3 with materials 1, 2, 3 and distinct texture coordinates.
    for (int m = 1; m <= 3; m++) {
        surface_t *s = new_surface();
        // Each surface gets its own u on the first corner and v on the second, so corners copied
        // from the wrong surface show up as unequal texture coordinates.
        surface_add_vertex(s, v[0], 0.1f * m, 0);
        surface_add_vertex(s, v[m], 0, 0.2f * m);
        // (m % 3) + 1 picks v[2], v[3], v[1] for m = 1, 2, 3, so the three triangles are v0-v1-v2,
        // v0-v2-v3 and v0-v3-v1.
        surface_add_vertex(s, v[(m % 3) + 1], 0.3f, 0.4f);
        s->material = (uint16_t)m;
        object_add_surface(o, s);
    }

    // The clone is never attached to a parent, so it must be deleted by hand at the end.
    object_t *c = object_clone(o);
    ASSERT_NE(c, nullptr);
    EXPECT_TREE_VALID(c);
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_NE(object_id(c), object_id(o));
    EXPECT_STREQ(c->name, "quad");

    std::vector<vertex_t *> cv = list_items<vertex_t>(c->vertices);
    ASSERT_EQ(cv.size(), v.size());
    for (size_t i = 0; i < v.size(); i++) {
        EXPECT_NE(cv[i], v[i]);
        EXPECT_EQ(cv[i]->x, v[i]->x);
        EXPECT_EQ(cv[i]->y, v[i]->y);
        EXPECT_EQ(cv[i]->owner, c);
    }
    std::vector<surface_t *> src = list_items<surface_t>(o->surfaces);
    std::vector<surface_t *> dst = list_items<surface_t>(c->surfaces);
    ASSERT_EQ(dst.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        // The clone lists surface i where the source lists surface 2 - i: dst[0] pairs with
        // src[2], the material 3 surface.
        const surface_t *s = src[2 - i], *d = dst[i];
        EXPECT_EQ(d->material, s->material);
        EXPECT_EQ(d->numvert, s->numvert);
        EXPECT_EQ(d->owner, c);
        // Corner k uses the clone's vertex at the position of the source's.
        listitem *a = s->corners, *b = d->corners;
        for (; a && b; a = a->next, b = b->next) {
            const svertex_t *sa = static_cast<svertex_t *>(a->data), *sb = static_cast<svertex_t *>(b->data);
            // The source corner's vertex is found by its index in the original list, and the
            // clone's vertex at the same index must take its place.
            auto pos = std::find(v.begin(), v.end(), sa->vertex) - v.begin();
            EXPECT_EQ(sb->vertex, cv[pos]);
            EXPECT_EQ(sb->u, sa->u);
            EXPECT_EQ(sb->v, sa->v);
        }
        // Both corner lists end at the same step only if they have the same length; then both
        // pointers are null.
        EXPECT_EQ(a, b);
    }
    object_delete(c);
}

TEST_F(ObjectCloneTest, CloneCopiesTheWholeTree)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0);
    // A detached cube stands in as the subdivision, so the clone's own copy can be checked by
    // surface count.
    cube->subdivision = make_unit_cube(nullptr);
    object_set_userdata(group, "data");
    group->loc = {1, 2, 3};
    object_t *light = make_light(group, {5, 5, 5});
    // The source light's diffuse is changed, so a clone that copied light settings would show 0.25
    // instead of a new light's 1.0.
    static_cast<light_t *>(light)->diffuse[0] = 0.25f;

    object_t *c = object_clone(group);
    EXPECT_TREE_VALID(c);
    EXPECT_EQ(kid_names(c), (std::vector<std::string>{"cube", "quad", "light"}));
    EXPECT_STREQ(c->data, "data");
    EXPECT_EQ(c->loc.z, 3.0f);
    object_t *ccube = object_get_kid_at(c, 0);
    ASSERT_NE(ccube->subdivision, nullptr);
    EXPECT_NE(ccube->subdivision, cube->subdivision);
    EXPECT_EQ(ccube->subdivision->numsurf, 6);
    // The copy of a light is a light at the same place with the light
    // settings a new light has.
    object_t *clight = object_get_kid_at(c, 2);
    EXPECT_EQ(clight->type, OBJECT_LIGHT);
    EXPECT_EQ(clight->loc.x, 5.0f);
    EXPECT_EQ(static_cast<light_t *>(clight)->diffuse[0], 1.0f);
    // Not under the world, so not registered.
    EXPECT_EQ(list_count(lights), 1);
    object_delete(c);
}

// A preview's surfaces name the surfaces they stem from; a cloned preview
// names the clone's, so it outlives the original and follows the clone.
TEST_F(ObjectCloneTest, ClonedPreviewStemsFromTheClonesOwnSurfaces)
{
    object_t *cube = make_unit_cube(world);
    uint16_t material = 2;
    // The six faces get materials 2 to 7, so every preview surface can be matched to its source by
    // material.
    for (listitem *p = cube->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->material = material++;
    cube->subdivision_level = 1;
    // Subdivision level 1 makes the refresh build a preview whose surfaces point back at the
    // cube's surfaces.
    zv_object_refresh_subdivision(cube);
    ASSERT_NE(cube->subdivision, nullptr);

    object_t *c = object_clone(cube);
    ASSERT_NE(c->subdivision, nullptr);
    std::vector<surface_t *> own = list_items<surface_t>(c->surfaces);
    std::unordered_set<surface_t *> own_set(own.begin(), own.end());
    ASSERT_GT(c->subdivision->numsurf, 0);
    for (listitem *p = c->subdivision->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        ASSERT_TRUE(own_set.count(s->source)) << "a cloned preview surface stems from the original";
        EXPECT_EQ(s->source->material, s->material) << "and from the copy of its own source";
    }

    // The original goes first: if the preview still pointed at its surfaces, the loop below would
    // read freed memory.
    object_delete(cube);
    for (surface_t *s : own)
        s->material = 9;
    // The refresh copies each source surface's material onto the preview surfaces that stem from
    // it, so all become 9.
    zv_object_refresh_subdivision_material(c);
    for (listitem *p = c->subdivision->surfaces; p; p = p->next)
        EXPECT_EQ(static_cast<surface_t *>(p->data)->material, 9);
    object_delete(c);
}

// The second clone is made from the first, and the original is deleted before either clone, so no
// copy may depend on what it was copied from.
TEST_F(ObjectCloneTest, CloneAndDeleteLeaveTheAllocatorWhereItWas)
{
    int start = get_total_allocations();
    object_t *group = make_group_of_two(nullptr);
    object_t *a = object_clone(group);
    object_t *b = object_clone(a);
    object_delete(group);
    object_delete(a);
    object_delete(b);
    EXPECT_EQ(get_total_allocations(), start);
}

// ---- centres ----

TEST_F(ObjectCloneTest, CentreOfAnObjectIsItsBoxCentre)
{
    object_t *cube = make_unit_cube(world);
    object_calculate_centre(cube);
    // The unit cube spans [0,1] on every axis, so its box centre is 0.5 each way.
    EXPECT_POINT_EQ(cube->loc, 0.5f, 0.5f, 0.5f);

    // A group with no vertices of its own takes the mean of its children.
    object_t *group = make_group_of_two(world);
    object_get_kid_at(group, 0)->loc = {2, 0, 0};
    object_get_kid_at(group, 1)->loc = {0, 4, 6};
    object_calculate_centre(group);
    // Mean of (2,0,0) and (0,4,6) is (1,2,3).
    EXPECT_POINT_EQ(group->loc, 1, 2, 3);

    // With vertices of its own the box covers its descendants too.
    point3_t p = {-1, -1, -1};
    object_add_new_vertex(group, &p);
    object_calculate_centre(group);
    // The box now runs from -1 to 1 in x and y and from -1 to 2 in z, which puts the centre at (0,
    // 0, 0.5).
    EXPECT_POINT_EQ(group->loc, 0, 0, 0.5f);

    // Lights and empty groups keep their loc.
    object_t *light = make_light(world, {7, 8, 9});
    object_calculate_centre(light);
    EXPECT_POINT_EQ(light->loc, 7, 8, 9);
    object_t *empty = new_group();
    object_add_child(world, empty);
    empty->loc = {3, 3, 3};
    object_calculate_centre(empty);
    EXPECT_POINT_EQ(empty->loc, 3, 3, 3);
}

TEST_F(ObjectCloneTest, RecursiveCentresWorkChildrenFirst)
{
    object_t *group = make_group_of_two(world);  // cube [0,1]^3, quad at z = 2
    object_t *light = make_light(group, {9, 9, 9});
    object_t *empty = new_group();
    object_add_child(group, empty);
    empty->loc = {5, 5, 5};

    // Each child is centred before its parent, so the group averages the children's new locs
    // rather than their old ones.
    object_calculate_centre_recurse(group);
    EXPECT_POINT_EQ(object_get_kid_at(group, 0)->loc, 0.5f, 0.5f, 0.5f);
    EXPECT_POINT_EQ(object_get_kid_at(group, 1)->loc, 0.5f, 0.5f, 2);
    EXPECT_POINT_EQ(light->loc, 9, 9, 9);  // a light stays where it shines from
    // Under the recursive pass an empty group ends at the origin, unlike the direct call, which
    // keeps its loc.
    EXPECT_POINT_EQ(empty->loc, 0, 0, 0);
    // Mean of the four kids' locs: x is (0.5 + 0.5 + 9 + 0) / 4 = 10 / 4, and z is (0.5 + 2 + 9 +
    // 0) / 4 = 11.5 / 4.
    EXPECT_POINT_EQ(group->loc, 10.0f / 4, 10.0f / 4, 11.5f / 4);

    world->loc = {1, 1, 1};
    object_calculate_centre_recurse(world);
    // The world's loc is left alone by the recursive pass.
    EXPECT_POINT_EQ(world->loc, 1, 1, 1);
}

TEST_F(ObjectCloneTest, MinCentres)
{
    object_t *group = make_group_of_two(world);
    object_t *light = make_light(group, {-9, 9, 9});
    object_calculate_mincentre(group);
    EXPECT_POINT_EQ(object_get_kid_at(group, 0)->loc, 0, 0, 0);
    EXPECT_POINT_EQ(object_get_kid_at(group, 1)->loc, 0, 0, 2);
    EXPECT_POINT_EQ(light->loc, -9, 9, 9);
    // The group takes the per-axis minimum of its kids' locs: x = min(0, 0, -9) = -9, y = min(0,
    // 0, 9) = 0, z = min(0, 2, 9) = 0.
    EXPECT_POINT_EQ(group->loc, -9, 0, 0);

    object_t *empty = new_group();
    object_add_child(world, empty);
    object_calculate_mincentre(empty);
    // With nothing to take a minimum of, every axis stays at the largest finite float.
    EXPECT_POINT_EQ(empty->loc, 3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
}
