// Shared test models and the world fixture.
#include "support/model_fixtures.h"
#include "support/tree_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/geometry.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"
#include "ops/subdivide.h"

// Saves the global world and lights registry so they can be restored in TearDown, and empties the
// registry. The allocation count is taken before new_world, so the test's own world counts against
// it and must be freed before TearDown compares.
void WorldTest::SetUp()
{
    saved_world = world;
    saved_lights = lights;
    lights = nullptr;
    allocations_at_start = get_total_allocations();
    world = new_world();
}

// The tree is checked while it still exists. The count is compared only after the test's world and
// its lights list are both freed, so any block the test kept shows up as a difference. The earlier
// world and lights are put back either way.
void WorldTest::TearDown()
{
    EXPECT_TREE_VALID(world);
    object_delete(world);
    world = saved_world;
    list_free(&lights);
    lights = saved_lights;
    EXPECT_EQ(get_total_allocations(), allocations_at_start) << "blocks left behind";
}

// As at the program's start: previews are rebuilt with the operations' step.
static const bool subdivision_registered = (set_subdivision_step(zv_object_subdivide), true);

// With a null parent the object stays detached. Returning obj lets each maker end with return
// adopt(parent, obj).
static object_t *adopt(object_t *parent, object_t *obj)
{
    if (parent)
        object_add_child(parent, obj);
    return obj;
}

// Corners follow the order of ids, each with texture coordinates 0, 0, and every id must index v.
// No normal is computed here, unlike make_polys.
static surface_t *add_face(object_t *obj, const std::vector<vertex_t *> &v, std::initializer_list<int> ids)
{
    surface_t *s = new_surface();
    for (int i : ids)
        surface_add_vertex(s, v[i], 0.0f, 0.0f);
    object_add_surface(obj, s);
    return s;
}

object_t *make_unit_cube(object_t *parent)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "cube");
    std::vector<vertex_t *> v;
    for (int i = 0; i < 8; i++) {
        // Bit 0 of i gives x, bit 1 gives y and bit 2 gives z: i = 6 (binary 110) is (0, 1, 1).
        // The face index lists below rely on this numbering.
        point3_t p = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
        v.push_back(object_add_new_vertex(obj, &p));
    }
    // Counter-clockwise seen from outside.
    add_face(obj, v, {0, 2, 3, 1});  // z = 0
    add_face(obj, v, {4, 5, 7, 6});  // z = 1
    add_face(obj, v, {0, 1, 5, 4});  // y = 0
    add_face(obj, v, {2, 6, 7, 3});  // y = 1
    add_face(obj, v, {0, 4, 6, 2});  // x = 0
    add_face(obj, v, {1, 3, 7, 5});  // x = 1
    return adopt(parent, obj);
}

object_t *make_quad(object_t *parent, float z)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "quad");
    std::vector<vertex_t *> v;
    const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto &c : xy) {
        point3_t p = {c[0], c[1], z};
        v.push_back(object_add_new_vertex(obj, &p));
    }
    // Corners in vertex order (0,0), (1,0), (1,1), (0,1), counter-clockwise seen from +z.
    add_face(obj, v, {0, 1, 2, 3});
    return adopt(parent, obj);
}

object_t *make_polys(object_t *parent, const char *name, const std::vector<point3_t> &points,
                     const std::vector<std::vector<int>> &faces)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, name);
    std::vector<vertex_t *> v;
    listitem *tail = nullptr;
    // The tail cursor is threaded through every call so each vertex lands after the previous one,
    // and v[i] is the vertex made from points[i]. Faces index v by these positions.
    for (const point3_t &p : points)
        v.push_back(object_add_new_vertex_tail(obj, &p, &tail));
    listitem *surface_tail = nullptr;
    for (const std::vector<int> &face : faces) {
        surface_t *s = new_surface();
        for (int i : face)
            surface_add_vertex(s, v[(size_t)i], v[(size_t)i]->x, v[(size_t)i]->y);
        // Computed only after all of the face's corners are in, because the normal depends on
        // them.
        surface_calc_normal(s);
        object_add_surface_tail(obj, s, &surface_tail);
    }
    return adopt(parent, obj);
}

object_t *make_quad_grid(object_t *parent, const char *name, int nx, int ny,
                         const std::function<bool(int, int)> &skip)
{
    std::vector<point3_t> points;
    // Vertex (i, j) gets index j * (nx + 1) + i. With nx = 2, quad (1, 0) uses 1, 2, 5, 4, which
    // is (1,0), (2,0), (2,1), (1,1): counter-clockwise from +z. With nx or ny at 0 the points are
    // still made, but there are no faces.
    for (int j = 0; j <= ny; j++)
        for (int i = 0; i <= nx; i++)
            points.push_back({(float)i, (float)j, 0});
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < ny; j++)
        for (int i = 0; i < nx; i++)
            if (!skip || !skip(i, j))
                faces.push_back({j * (nx + 1) + i, j * (nx + 1) + i + 1, (j + 1) * (nx + 1) + i + 1,
                                 (j + 1) * (nx + 1) + i});
    return make_polys(parent, name, points, faces);
}

object_t *make_group_of_two(object_t *parent)
{
    object_t *group = new_group();
    object_set_name(group, "group");
    // The cube is added first, then the quad, so the group's children come in that order.
    make_unit_cube(group);
    make_quad(group, 2.0f);
    return adopt(parent, group);
}

object_t *make_light(object_t *parent, point3_t at)
{
    object_t *light = new_object(OBJECT_LIGHT);
    light->loc = at;
    adopt(parent, light);
    // A detached light is never registered. Registration follows adopt and happens only when
    // object_exists accepts the parent.
    if (parent && object_exists(parent))
        register_light(light);
    return light;
}

object_t *named(object_t *obj, const char *name)
{
    object_set_name(obj, name);
    return obj;
}

object_t *group_in(object_t *parent, const char *name) { return adopt(parent, named(new_group(), name)); }

::testing::AssertionResult tree_is_valid(object_t *root)
{
    // A null root fails outright instead of being handed to tree_faults.
    if (!root)
        return ::testing::AssertionFailure() << "null tree";
    std::string faults = tree_faults(root);
    if (faults.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults;
}

std::vector<std::string> kid_names(const object_t *obj)
{
    std::vector<std::string> out;
    for (listitem *k = obj->kids; k; k = k->next) {
        const object_t *kid = static_cast<object_t *>(k->data);
        // An unnamed child shows as "", so positions still line up with the kids list.
        out.push_back(kid->name ? kid->name : "");
    }
    return out;
}

std::vector<vertex_t *> corner_vertices(const surface_t *s)
{
    std::vector<vertex_t *> out;
    for (listitem *c = s->corners; c; c = c->next)
        out.push_back(static_cast<svertex_t *>(c->data)->vertex);
    return out;
}

std::string stdout_of(const std::function<void()> &fn)
{
    // The flush after fn moves text still buffered in stdio into the capture before it is read.
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void stdout_recorder::start()
{
    // Calling finish first ends any earlier recording and restores stdout, so start can be called
    // again. The flush keeps text printed before start out of the file.
    finish();
    fflush(stdout);
    file = tmpfile();
    // If no temporary file can be made, stdout is not redirected, and finish later answers "".
    if (!file)
        return;
    saved_fd = dup(fileno(stdout));
    dup2(fileno(file), fileno(stdout));
}

std::string stdout_recorder::finish()
{
    if (!file)
        return "";
    fflush(stdout);
    // The flush comes first so that buffered text reaches the file. The original descriptor is
    // then restored before the file is read from its start.
    dup2(saved_fd, fileno(stdout));
    close(saved_fd);
    saved_fd = -1;
    std::string text;
    rewind(file);
    char buf[4096];
    for (size_t got; (got = fread(buf, 1, sizeof buf, file)) > 0;)
        text.append(buf, got);
    fclose(file);
    file = nullptr;
    return text;
}

std::string stderr_of(const std::function<void()> &fn)
{
    testing::internal::CaptureStderr();
    fn();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

std::vector<point3_t> normals_of(const std::vector<object_t *> &objects)
{
    std::vector<point3_t> out;
    for (object_t *obj : objects)
        for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
            // For each surface, its face normal comes first and then one normal per corner, in
            // ring order.
            out.push_back(s->normal);
            for (listitem *c = s->corners; c; c = c->next)
                out.push_back(static_cast<svertex_t *>(c->data)->normal);
        }
    return out;
}

::testing::AssertionResult normals_as_a_whole_refresh_leaves_them(const std::vector<object_t *> &objects)
{
    const std::vector<point3_t> kept = normals_of(objects);
    // The refresh changes the objects in place, so afterwards they hold the whole-refresh normals
    // whatever the answer.
    for (object_t *obj : objects)
        object_calc_normals_only(obj);
    const std::vector<point3_t> whole = normals_of(objects);
    // A size difference means the surfaces or corners differ in number, so position-by-position
    // comparison would be meaningless.
    if (kept.size() != whole.size())
        return ::testing::AssertionFailure() << kept.size() << " normals, a whole refresh gives " << whole.size();
    for (size_t i = 0; i < kept.size(); i++)
        if (memcmp(&kept[i], &whole[i], sizeof(point3_t)) != 0)
            return ::testing::AssertionFailure() << "normal " << i << " is (" << kept[i].x << ", " << kept[i].y << ", "
                                                 << kept[i].z << "), a whole refresh gives (" << whole[i].x << ", "
                                                 << whole[i].y << ", " << whole[i].z << ")";
    return ::testing::AssertionSuccess();
}
