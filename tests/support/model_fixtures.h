// Small model fixtures shared by the unit tests: a fresh world per test that
// must be released to the last block, a few tiny models, and a tree checker
// that reports every broken invariant as a test failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/types.h"

// Gives each test a fresh, empty world and an empty lights registry. At the
// end it checks the tree, deletes the world and expects the counting
// allocator back at its starting count; the previous world is put back.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int allocations_at_start = 0;

private:
    object_t *saved_world = nullptr;
    listitem *saved_lights = nullptr;
};

// Each maker adds the new object to `parent` (null: leaves it detached) and
// answers it. Coordinates are world coordinates.

// The unit cube [0,1]^3 named "cube": 8 vertices, 6 outward-facing quads.
object_t *make_unit_cube(object_t *parent);
// The unit square at height z in the x, y plane named "quad": vertices
// (0,0,z) (1,0,z) (1,1,z) (0,1,z) in that order, one quad over them.
object_t *make_quad(object_t *parent, float z = 0.0f);
// A group named "group" holding a unit cube and then a quad (at z = 2).
object_t *make_group_of_two(object_t *parent);
// An object named `name` over the points, one polygon per face (indices
// into points, in winding order); each corner's texture coordinates are its
// point's x and y, and each face has its normal computed.
object_t *make_polys(object_t *parent, const char *name, const std::vector<point3_t> &points,
                     const std::vector<std::vector<int>> &faces);
// nx x ny unit quads in the plane z = 0 facing +z, over (nx + 1)(ny + 1)
// vertices numbered row by row (as make_polys: texture coordinates x and y);
// `skip` leaves the quads it answers true for out.
object_t *make_quad_grid(object_t *parent, const char *name, int nx, int ny,
                         const std::function<bool(int, int)> &skip = nullptr);
// A point light at `at`, registered in `lights` when it goes under the world.
object_t *make_light(object_t *parent, point3_t at);
// An empty group named `name`.
object_t *group_in(object_t *parent, const char *name);
// obj, named `name`: named(make_quad(world), "floor").
object_t *named(object_t *obj, const char *name);

// Checks the whole tree below root: stored counts equal list lengths, every
// vertex and surface names its object as owner, every child names its parent,
// every corner uses a vertex of the same object, nothing is listed twice,
// surface corner counts match, and every object is live in the id table.
::testing::AssertionResult tree_is_valid(object_t *root);

// The face normal and the corner normals of every surface of the objects,
// surface after surface in list order.
std::vector<point3_t> normals_of(const std::vector<object_t *> &objects);
// Success when refreshing each object's normals whole (which this does)
// changes none of their bits.
::testing::AssertionResult normals_as_a_whole_refresh_leaves_them(const std::vector<object_t *> &objects);
#define EXPECT_TREE_VALID(root) EXPECT_TRUE(tree_is_valid(root))

// Lists as vectors, for comparisons of order.
template <class T>
std::vector<T *> list_items(listitem *list)
{
    std::vector<T *> out;
    for (; list; list = list->next)
        out.push_back(static_cast<T *>(list->data));
    return out;
}
std::vector<std::string> kid_names(const object_t *obj);
// Corner vertices of a surface in ring order.
std::vector<vertex_t *> corner_vertices(const surface_t *s);

// What fn printed on standard output, or on standard error.
std::string stdout_of(const std::function<void()> &fn);
std::string stderr_of(const std::function<void()> &fn);

// Standard output sent to a file of its own from start() to finish(), which
// answers what was printed meanwhile. It may hold a whole test: stdout_of
// captures nest inside it.
class stdout_recorder {
public:
    stdout_recorder() = default;
    stdout_recorder(const stdout_recorder &) = delete;
    stdout_recorder &operator=(const stdout_recorder &) = delete;
    ~stdout_recorder() { finish(); }
    void start();
    std::string finish();

private:
    int saved_fd = -1;
    FILE *file = nullptr;
};

#define EXPECT_POINT_EQ(p, ex, ey, ez) \
    do {                               \
        EXPECT_FLOAT_EQ((p).x, ex);    \
        EXPECT_FLOAT_EQ((p).y, ey);    \
        EXPECT_FLOAT_EQ((p).z, ez);    \
    } while (0)
