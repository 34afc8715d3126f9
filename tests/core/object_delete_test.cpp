// Deleting objects, vertices and surfaces: the clean-up cascade and its
// limits, subtrees freed exactly once, lists that hold an object twice, and
// the bulk deletions against the one-at-a-time ones.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using ObjectDeleteTest = WorldTest;

// An object whose one surface uses its one vertex.
static object_t *one_vertex_object(object_t *parent)
{
    object_t *o = new_object(OBJECT_POLY);
    point3_t p = {1, 1, 1};
    vertex_t *v = object_add_new_vertex(o, &p);
    zv_object_add_triangle(o, v, v, v);
    object_add_child(parent, o);
    return o;
}

TEST_F(ObjectDeleteTest, LastVertexTakesTheObjectAndItsEmptiedGroupButNeverTheWorld)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *obj = one_vertex_object(group);
    int group_id = object_id(group), obj_id = object_id(obj);

    EXPECT_EQ(object_delete_vertex(obj, static_cast<vertex_t *>(obj->vertices->data)), 0);
    EXPECT_EQ(object_from_id(obj_id), nullptr);
    EXPECT_EQ(object_from_id(group_id), nullptr);
    EXPECT_EQ(object_exists(world), 1);
    EXPECT_EQ(world->numkids, 0);

    // Directly under the world: the object goes, the world stays.
    obj = one_vertex_object(world);
    EXPECT_EQ(object_delete_vertex(obj, static_cast<vertex_t *>(obj->vertices->data)), 0);
    EXPECT_EQ(world->kids, nullptr);

    // The world itself is never deleted for being empty.
    point3_t p = {0, 0, 0};
    vertex_t *v = object_add_new_vertex(world, &p);
    EXPECT_EQ(object_delete_vertex(world, v), 1);
    EXPECT_EQ(object_exists(world), 1);
}

TEST_F(ObjectDeleteTest, DeletingAVertexDropsItsCornersAndEmptiedSurfaces)
{
    object_t *cube = make_unit_cube(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(cube->vertices);
    // A line over v[0] alone goes when v[0] goes; one over v[0] and v[1] stays.
    surface_t *lone = zv_object_add_triangle(cube, v[0], v[0], v[0]);
    surface_t *line = new_surface();
    surface_add_vertex(line, v[0], 0, 0);
    surface_add_vertex(line, v[1], 0, 0);
    object_add_surface(cube, line);
    (void)lone;

    EXPECT_EQ(object_delete_vertex(cube, v[0]), 1);
    EXPECT_EQ(cube->numvert, 7);
    EXPECT_EQ(cube->numsurf, 7);
    EXPECT_EQ(corner_vertices(line), (std::vector<vertex_t *>{v[1]}));
    int triangles = 0;
    for (surface_t *s : list_items<surface_t>(cube->surfaces))
        triangles += s->numvert == 3;
    EXPECT_EQ(triangles, 3);  // the three faces at the corner lost it

    vertex_t stranger = {};
    char expect[160];
    snprintf(expect, sizeof expect, "object_delete_vertex vertex %p not found in object %p\n", (void *)&stranger,
             (void *)cube);
    std::string out = stdout_of([&] { EXPECT_EQ(object_delete_vertex(cube, &stranger), 1); });
    EXPECT_EQ(out, expect);
}

// Two identical cubes: one loses the vertices in one call, the other one
// vertex at a time; the results must be the same.
TEST_F(ObjectDeleteTest, BulkVertexDeleteMatchesOneByOne)
{
    auto shape = [](object_t *o) {
        std::vector<std::vector<float>> s;
        std::vector<float> verts;
        for (vertex_t *v : list_items<vertex_t>(o->vertices))
            verts.insert(verts.end(), {v->x, v->y, v->z});
        s.push_back(verts);
        for (surface_t *f : list_items<surface_t>(o->surfaces)) {
            std::vector<float> ring;
            for (vertex_t *v : corner_vertices(f))
                ring.insert(ring.end(), {v->x, v->y, v->z});
            s.push_back(ring);
        }
        return s;
    };
    std::vector<std::vector<int>> cases = {{0}, {0, 3, 5}, {7, 1, 2, 4}, {0, 1, 2, 3, 4, 5, 6}};
    for (const auto &picks : cases) {
        SCOPED_TRACE(picks.size());
        object_t *bulk = make_unit_cube(world), *single = make_unit_cube(world);
        std::vector<vertex_t *> vb = list_items<vertex_t>(bulk->vertices);
        std::vector<vertex_t *> vs = list_items<vertex_t>(single->vertices);
        listitem *list = nullptr;
        for (int i : picks)
            list_add_item(&list, vb[i]);
        EXPECT_EQ(object_delete_vertices(bulk, list), 1);
        list_free(&list);
        for (int i : picks)
            object_delete_vertex(single, vs[i]);
        EXPECT_EQ(shape(bulk), shape(single));
        EXPECT_EQ(bulk->numsurf, single->numsurf);
        EXPECT_TREE_VALID(world);
        object_delete(bulk);
        object_delete(single);
    }

    // Every vertex: the object is left empty and goes, like the last single
    // delete would take it.
    object_t *cube = make_unit_cube(world);
    int id = object_id(cube);
    listitem *all = list_clone(cube->vertices);
    EXPECT_EQ(object_delete_vertices(cube, all), 0);
    list_free(&all);
    EXPECT_EQ(object_from_id(id), nullptr);
}

TEST_F(ObjectDeleteTest, DeletingAGroupFreesItsSubtreeOnce)
{
    int start = get_total_allocations();
    object_t *group = make_group_of_two(world);
    object_t *inner = make_group_of_two(group);
    make_light(inner, {1, 2, 3});
    make_light(group, {4, 5, 6});
    std::vector<int> ids;
    std::function<void(object_t *)> collect = [&](object_t *o) {
        ids.push_back(object_id(o));
        for (listitem *k = o->kids; k; k = k->next)
            collect(static_cast<object_t *>(k->data));
    };
    collect(group);
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(list_count(lights), 2);

    object_delete(group);
    for (int id : ids)
        EXPECT_EQ(object_from_id(id), nullptr) << id;
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(lights, nullptr);
    EXPECT_EQ(get_total_allocations(), start);
}

TEST_F(ObjectDeleteTest, DeletingAChildWithCleanUpTakesTheEmptiedGroup)
{
    object_t *group = make_group_of_two(world);
    int id = object_id(group);
    object_delete(object_get_kid_at(group, 0));
    EXPECT_EQ(object_from_id(id), group);  // still holds the quad
    object_delete(object_get_kid_at(group, 0));
    EXPECT_EQ(object_from_id(id), nullptr);

    group = make_group_of_two(world);
    object_delete_nocleanup(object_get_kid_at(group, 0));
    object_free(object_get_kid_at(group, 0));
    EXPECT_EQ(object_exists(group), 1);
    EXPECT_EQ(group->numkids, 0);
}

TEST_F(ObjectDeleteTest, NullObjectsAreRefused)
{
    std::string out = stdout_of([] {
        object_delete(nullptr);
        object_free(nullptr);
    });
    EXPECT_EQ(out,
              "NULL object passed to object_delete!\n"
              "object_free called will NULL object - please report\n");
}

TEST_F(ObjectDeleteTest, DeletionReleasesStringsPropertiesAndTheSubdivisionCopy)
{
    int start = get_total_allocations();
    object_t *obj = make_unit_cube(world);
    object_set_userdata(obj, "some data");
    object_set_url(obj, "http://example.invalid/");
    zv_object_set_prop_value(obj, "weight", "float", "2.5");
    zv_object_set_prop_value(obj, "tag", "string", "x");
    obj->subdivision = make_unit_cube(nullptr);
    int copy_id = object_id(obj->subdivision);
    object_delete(obj);
    EXPECT_EQ(object_from_id(copy_id), nullptr);
    EXPECT_EQ(get_total_allocations(), start);
}

TEST_F(ObjectDeleteTest, ObjectListFreeSkipsObjectsAlreadyGone)
{
    int start = get_total_allocations();
    // A child before its group, the group, the child again, the group again.
    object_t *group = make_group_of_two(nullptr);
    object_t *cube = object_get_kid_at(group, 0);
    listitem *list = nullptr;
    for (object_t *o : {cube, group, cube, group})
        list_add_item(&list, o);
    objectlist_free(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(get_total_allocations(), start);

    // The group first: its deletion takes the child the list names next.
    group = make_group_of_two(nullptr);
    object_t *quad = object_get_kid_at(group, 1);
    for (object_t *o : {group, quad})
        list_add_item(&list, o);
    objectlist_free(&list);
    EXPECT_EQ(get_total_allocations(), start);
}

TEST_F(ObjectDeleteTest, ObjectListDeleteCleansUpAndSkipsWhatTheCascadeTook)
{
    object_t *keep = make_quad(world);
    object_t *group = make_group_of_two(world);
    int group_id = object_id(group);
    listitem *list = nullptr;
    // Deleting both children empties the group, which the clean-up deletes
    // before the list reaches it.
    for (object_t *o : {object_get_kid_at(group, 0), object_get_kid_at(group, 1), group})
        list_add_item(&list, o);
    objectlist_delete(list);
    list_free(&list);
    EXPECT_EQ(object_from_id(group_id), nullptr);
    EXPECT_EQ(list_items<object_t>(world->kids), (std::vector<object_t *>{keep}));
}

namespace {

std::string tree_of(const object_t *obj)
{
    std::string s = obj == world ? "world" : obj->name;
    if (obj->kids) {
        s += "{";
        for (listitem *k = obj->kids; k; k = k->next)
            s += tree_of(static_cast<object_t *>(k->data)) + (k->next ? "," : "");
        s += "}";
    }
    return s;
}

// Deletes the listed objects of a small model, in a world of its own, either
// with the list operation or one object at a time (each found in its
// parent's kids); answers the tree and the light registry left.
std::string delete_from_model(bool as_list, int cleanup)
{
    object_t *saved_world = world;
    listitem *saved_lights = lights;
    world = new_world();
    lights = nullptr;

    object_t *a = group_in(world, "A");
    object_t *a1 = named(make_quad(a), "a1");
    named(make_light(a, {1, 0, 0}), "a2");
    object_t *a31 = named(make_quad(group_in(a, "a3")), "a31");
    object_t *b1 = named(make_quad(group_in(world, "B")), "b1");
    named(make_quad(world), "C");
    object_t *l = named(make_light(world, {2, 0, 0}), "L");
    object_t *d = group_in(world, "D");
    object_t *d1 = named(make_light(d, {3, 0, 0}), "d1");
    named(make_quad(d), "d2");
    object_t *e = named(make_quad(world), "E");  // keeps its vertices when its child goes
    object_t *e1 = named(make_quad(e), "e1");
    object_t *x = group_in(world, "X");
    object_t *x1 = named(make_quad(x), "x1");
    named(make_light(x, {4, 0, 0}), "x2");
    named(make_light(world, {5, 0, 0}), "M");
    scan_lights();

    // A child and its emptied parents, a repeat, a child before its group
    // and a group before its child, a child of an object with vertices.
    std::vector<object_t *> targets = {a1, a31, b1, b1, d1, d, e1, x, x1, l};
    if (as_list) {
        listitem *list = nullptr;
        for (object_t *t : targets)
            list_add_item(&list, t);
        if (cleanup) {
            objectlist_delete(list);
            list_free(&list);
        } else {
            objectlist_free(&list);
        }
    } else {
        std::vector<int> ids;
        for (object_t *t : targets)
            ids.push_back(object_id(t));
        for (size_t i = 0; i < targets.size(); i++)
            if (object_from_id(ids[i]) == targets[i])
                object_delete_actual(targets[i], cleanup);
    }

    EXPECT_TREE_VALID(world);
    std::string out = tree_of(world) + " lights:";
    for (listitem *p = lights; p; p = p->next)
        out += std::string(" ") + static_cast<object_t *>(p->data)->name;
    object_delete(world);
    list_free(&lights);
    world = saved_world;
    lights = saved_lights;
    return out;
}

}  // namespace

// The list deletions detach everything in one sweep per parent and take the
// lights out of the registry in one sweep; the outcome is that of deleting
// the objects one by one.
TEST_F(ObjectDeleteTest, ListDeletionsMatchDeletingOneByOne)
{
    EXPECT_EQ(delete_from_model(true, 1), delete_from_model(false, 1));
    EXPECT_EQ(delete_from_model(true, 1), "world{A{a2},C,E,M} lights: a2 M");
    EXPECT_EQ(delete_from_model(true, 0), delete_from_model(false, 0));
    EXPECT_EQ(delete_from_model(true, 0), "world{A{a2,a3},B,C,E,M} lights: a2 M");
}

// A deleted tree's lights leave the registry and the others keep their
// order, whether or not the tree's lights were registered at all.
TEST_F(ObjectDeleteTest, DeletingATreeTakesOnlyItsLightsOutOfTheRegistry)
{
    object_t *first = make_light(world, {0, 0, 0});
    object_t *group = group_in(world, "G");
    make_light(group, {1, 0, 0});
    object_t *inner = group_in(group, "H");
    make_light(inner, {2, 0, 0});
    object_t *last = make_light(world, {3, 0, 0});
    scan_lights();
    ASSERT_EQ(list_count(lights), 4);

    object_t *copy = object_clone(group);  // its lights are not registered
    object_free(copy);
    EXPECT_EQ(list_count(lights), 4);
    object_delete(group);
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{first, last}));
}

TEST_F(ObjectDeleteTest, BulkSurfaceDeleteMatchesOneByOne)
{
    object_t *bulk = make_unit_cube(world), *single = make_unit_cube(world);
    std::vector<surface_t *> sb = list_items<surface_t>(bulk->surfaces);
    std::vector<surface_t *> ss = list_items<surface_t>(single->surfaces);
    object_t *other = make_quad(world);
    surface_t *foreign = static_cast<surface_t *>(other->surfaces->data);
    listitem *list = nullptr;
    for (int i : {4, 0, 2})
        list_add_item(&list, sb[i]);
    list_add_item(&list, foreign);  // not bulk's: left alone
    EXPECT_EQ(zv_object_delete_surfaces(bulk, list), 3);
    list_free(&list);
    for (int i : {4, 0, 2})
        EXPECT_EQ(object_delete_surface(single, ss[i]), 1);
    EXPECT_EQ(object_delete_surface(single, foreign), 0);

    std::vector<surface_t *> left = list_items<surface_t>(bulk->surfaces);
    EXPECT_EQ(left, (std::vector<surface_t *>{sb[1], sb[3], sb[5]}));
    EXPECT_EQ(list_items<surface_t>(single->surfaces), (std::vector<surface_t *>{ss[1], ss[3], ss[5]}));
    EXPECT_EQ(bulk->numsurf, 3);
    EXPECT_EQ(other->numsurf, 1);
}

TEST_F(ObjectDeleteTest, SurfacePointsGoOnlyWhenNoOtherSurfaceUsesThem)
{
    object_t *o = make_quad(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(o->vertices);
    point3_t p = {2, 2, 0};
    vertex_t *extra = object_add_new_vertex(o, &p);
    surface_t *quad = static_cast<surface_t *>(o->surfaces->data);
    surface_t *tri = zv_object_add_triangle(o, v[0], extra, v[1]);

    object_delete_surface_and_points(o, tri);
    EXPECT_EQ(list_items<vertex_t>(o->vertices), v);
    EXPECT_EQ(list_items<surface_t>(o->surfaces), (std::vector<surface_t *>{quad}));

    // A vertex used twice by the surface itself, and by nothing else, goes.
    extra = object_add_new_vertex(o, &p);
    tri = zv_object_add_triangle(o, extra, v[2], extra);
    object_delete_surface_and_points(o, tri);
    EXPECT_EQ(o->numvert, 4);
    EXPECT_EQ(o->numsurf, 1);

    // Without the surface's own removal its corners still point at it; only
    // the unshared vertices go.
    extra = object_add_new_vertex(o, &p);
    tri = zv_object_add_triangle(o, extra, v[2], v[3]);
    object_delete_surface_points(o, tri);
    EXPECT_EQ(o->numvert, 4);
    EXPECT_EQ(o->numsurf, 2);
    object_delete_surface(o, tri);
}

TEST_F(ObjectDeleteTest, DebugTraceNamesObjectsByAddress)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0);
    int saved = debug;
    debug = 1;
    std::string out = stdout_of([&] { object_delete(group); });
    debug = saved;
    char line[128];
    snprintf(line, sizeof line, "object_delete deleting child of group %p\n", (void *)cube);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    snprintf(line, sizeof line, "freeing object structure %p\n", (void *)group);
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_NE(out.find("end object_delete \n"), std::string::npos);
}
