// Boxes around object trees and the corner helpers.
#include "core/bounds.h"
#include "core/object.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using BoundsTest = WorldTest;

// The group's count is the cube's 8 vertices, the quad's 4 and one for the light, whose extra
// vertex at 100 is ignored; min x of -3 comes from the light alone.
TEST_F(BoundsTest, TreeBoundTakesEveryVertexAndEachLightsLocation)
{
    object_t *group = make_group_of_two(world);  // cube [0,1]^3, quad at z = 2
    object_t *light = make_light(group, {-3, 0.5f, 0.5f});
    // A light is measured by its location alone, even if it holds a vertex.
    point3_t far = {100, 100, 100};
    object_add_new_vertex(light, &far);

    point3_t max, min;
    // The box must be set up first, because find_object_bound only widens the box it is given.
    bound_init(&max, &min);
    EXPECT_EQ(find_object_bound(group, &max, &min), 8 + 4 + 1);
    EXPECT_POINT_EQ(max, 1, 1, 2);
    EXPECT_POINT_EQ(min, -3, 0, 0);
}

TEST_F(BoundsTest, BoundGrowsTheBoxItIsGiven)
{
    object_t *quad = make_quad(world);
    // The quad lies within [0,1] on x and y at z 0, so only min x moves to 0 and max y to 1; max x
    // 5 and min y -2 stay.
    point3_t max = {5, -1, 0}, min = {0.5f, -2, 0};
    EXPECT_EQ(find_object_bound(quad, &max, &min), 4);
    EXPECT_POINT_EQ(max, 5, 1, 0);
    EXPECT_POINT_EQ(min, 0, -2, 0);
}

TEST_F(BoundsTest, ObjectSize)
{
    object_t *group = make_group_of_two(world);
    point3_t size;
    // Size z is 2, from the cube's base at 0 to the quad at 2.
    EXPECT_EQ(find_object_size(group, &size), 12);
    EXPECT_POINT_EQ(size, 1, 1, 2);

    object_t *empty = new_group();
    object_add_child(world, empty);
    EXPECT_EQ(find_object_size(empty, &size), 0);

    object_t *light = make_light(world, {1, 2, 3});
    EXPECT_EQ(find_object_size(light, &size), 1);
    EXPECT_POINT_EQ(size, 0, 0, 0);
}

TEST_F(BoundsTest, ObjectMinLooksAtTheObjectsOwnVerticesOnly)
{
    object_t *group = make_group_of_two(world);
    point3_t out = {9, 9, 9};
    // The output is overwritten even when the object has no vertices of its own.
    find_object_min(group, &out);  // no vertices of its own
    EXPECT_POINT_EQ(out, 0, 0, 0);

    object_t *quad = make_quad(nullptr, 2.0f);
    point3_t p = {0.5f, -4, 7};
    object_add_new_vertex(quad, &p);
    object_add_child(group, quad);
    find_object_min(quad, &out);
    // The minimum is taken per axis: y of -4 comes from the added point, x and z from the quad.
    EXPECT_POINT_EQ(out, 0, -4, 2);
}

TEST_F(BoundsTest, BoxCentreAndSize)
{
    struct row {
        point3_t a, b, centre, size;
    } rows[] = {
        {{2, 4, 6}, {0, 0, 0}, {1, 2, 3}, {2, 4, 6}},
        {{-1, -1, -1}, {1, 3, -5}, {0, 1, -3}, {2, 4, 4}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
    };
    // The second row shows that corner order does not matter: the size is the absolute difference
    // on each axis.
    for (const row &r : rows) {
        point3_t c, s;
        find_box_centre(&r.a, &r.b, &c);
        find_box_size(&r.a, &r.b, &s);
        EXPECT_POINT_EQ(c, r.centre.x, r.centre.y, r.centre.z);
        EXPECT_POINT_EQ(s, r.size.x, r.size.y, r.size.z);
    }
}
