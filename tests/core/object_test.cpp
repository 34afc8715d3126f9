// Object records: constructors, names, accessors, adding and taking out
// geometry, exact-point reuse (scan against map), tree setters, lookups,
// nearest vertices, unique names and the debug printers.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/props.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using ObjectTest = WorldTest;

// Collects each vertex's coordinates in list order, head first, so later checks can compare where
// added vertices ended up and what they hold.
static std::vector<point3_t> positions(object_t *obj)
{
    std::vector<point3_t> out;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices))
        out.push_back({v->x, v->y, v->z});
    return out;
}

// Compares the raw bytes of the two points rather than their float values, so 0.0 and -0.0 count
// as different here while == would call them equal.
static bool same_bits(const point3_t &a, const point3_t &b) { return memcmp(&a, &b, sizeof a) == 0; }

// ---- constructors and names ----

TEST_F(ObjectTest, NewObjectDefaults)
{
    // New objects take their crease angle from the preference.
    double saved_crease = prefs.default_crease_angle;
    // Sets the preference to a known value so the crease check in the loop can expect exactly 30;
    // the saved value is put back once the loop ends.
    prefs.default_crease_angle = 30.0;
    // One row per object type, with the default name new_object is expected to give it; of these
    // four types only a light gets a non-empty one.
    struct row {
        int type;
        const char *name;
    } rows[] = {{OBJECT_POLY, ""}, {OBJECT_GROUP, ""}, {OBJECT_LIGHT, "light"}, {OBJECT_WORLD, ""}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.type);
        // These objects are never attached to the world, so each one is deleted at the end of its
        // iteration.
        object_t *o = new_object(r.type);
        EXPECT_EQ(o->self, o);
        EXPECT_EQ(o->type, r.type);
        EXPECT_STREQ(o->name, r.name);
        EXPECT_EQ(o->objclass, &ZVCoreObjectClass);
        EXPECT_EQ(o->vertices, nullptr);
        EXPECT_EQ(o->surfaces, nullptr);
        EXPECT_EQ(o->kids, nullptr);
        // Summing the three counts checks them in one line; with all three lists empty the sum is
        // expected to be 0.
        EXPECT_EQ(o->numvert + o->numsurf + o->numkids, 0);
        EXPECT_EQ(o->parent, nullptr);
        EXPECT_EQ(o->data, nullptr);
        EXPECT_EQ(o->url, nullptr);
        EXPECT_EQ(o->texture, 0);
        EXPECT_EQ(o->texture_repeat_x, 1.0f);
        EXPECT_EQ(o->texture_repeat_y, 1.0f);
        EXPECT_EQ(o->texture_offset_x, 0.0f);
        EXPECT_EQ(o->texture_offset_y, 0.0f);
        // rot holds nine floats, compared one by one against the 3x3 identity; the index is
        // streamed so a failure names the element.
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(o->rot[i], identity[i]) << i;
        // Only the product of the three scale factors is checked; (1, 1, 1) gives 1.
        EXPECT_EQ(o->scale.x * o->scale.y * o->scale.z, 1.0f);
        EXPECT_EQ(o->has_texture, 0);
        // flags must equal OBJECT_VISIBLE exactly, so any other bit set by default would fail
        // here.
        EXPECT_EQ(o->flags, OBJECT_VISIBLE);
        EXPECT_EQ(o->crease, 30.0f);
        EXPECT_EQ(o->subdivision_level, 0);
        EXPECT_EQ(o->subdivision, nullptr);
        EXPECT_EQ(o->properties, nullptr);
        object_delete(o);
    }
    prefs.default_crease_angle = saved_crease;
    // The convenience constructors are checked after the preference is restored; the world's name
    // is "", as for new_object(OBJECT_WORLD).
    object_t *w = new_world();
    EXPECT_EQ(w->type, OBJECT_WORLD);
    EXPECT_STREQ(w->name, "");
    object_delete(w);
    object_t *g = new_group();
    EXPECT_EQ(g->type, OBJECT_GROUP);
    object_delete(g);
}

TEST_F(ObjectTest, StringFieldsAreCopiesAndNullClears)
{
    object_t *o = make_quad(world);
    char text[] = "door";
    // A writable buffer is passed and then changed to "Xoor" before the read, so the check proves
    // the name was copied rather than the pointer kept.
    object_set_name(o, text);
    object_set_url(o, "http://x");
    object_set_userdata(o, "payload");
    text[0] = 'X';
    EXPECT_STREQ(zv_object_get_name(o), "door");
    EXPECT_STREQ(zv_object_get_url(o), "http://x");
    EXPECT_STREQ(zv_object_get_data(o), "payload");
    // Passing nullptr clears the url and user data back to nullptr instead of storing an empty
    // string.
    object_set_url(o, nullptr);
    object_set_userdata(o, nullptr);
    EXPECT_EQ(zv_object_get_url(o), nullptr);
    EXPECT_EQ(zv_object_get_data(o), nullptr);
}

TEST_F(ObjectTest, CopyDataCopiesTheListedFieldsOnly)
{
    object_t *src = make_quad(world);
    object_set_userdata(src, "d");
    object_set_url(src, "u");
    // The flags leave out OBJECT_VISIBLE, so the copy must carry this exact set and not fall back
    // to the default.
    src->flags = OBJECT_SELECTED | OBJECT_LOCKED | OBJECT_CARRY;  // hidden
    src->has_texture = 1;
    src->texture = 7;
    src->texture_repeat_x = 2;
    src->texture_offset_y = 3;
    src->loc = {1, 2, 3};
    src->rot[1] = 0.5f;
    src->crease = 10;
    src->subdivision_level = 2;
    src->scale = {4, 4, 4};
    src->angles[0] = 30;
    // A property is set on the source only to show, at the end, that properties are not part of
    // the copy.
    zv_object_set_prop_value(src, "k", "string", "v");

    // The destination is a group so that keeping OBJECT_GROUP proves the type is not copied.
    object_t *dst = new_group();
    object_add_child(world, dst);
    object_copy_data(src, dst);
    // make_quad names its object "quad"; the copy must be a separate string, as the pointer check
    // that follows shows.
    EXPECT_STREQ(dst->name, "quad");
    EXPECT_NE(dst->name, src->name);
    EXPECT_STREQ(dst->data, "d");
    EXPECT_STREQ(dst->url, "u");
    EXPECT_EQ(dst->flags, OBJECT_SELECTED | OBJECT_LOCKED | OBJECT_CARRY);
    EXPECT_EQ(dst->has_texture, 1);
    EXPECT_EQ(dst->texture, 7);
    EXPECT_EQ(dst->texture_repeat_x, 2.0f);
    EXPECT_EQ(dst->texture_offset_y, 3.0f);
    EXPECT_EQ(dst->loc.z, 3.0f);
    EXPECT_EQ(dst->rot[1], 0.5f);
    EXPECT_EQ(dst->crease, 10.0f);
    EXPECT_EQ(dst->subdivision_level, 2);
    // Not copied: type, geometry, scale, angles, properties.
    EXPECT_EQ(dst->type, OBJECT_GROUP);
    EXPECT_EQ(dst->numvert, 0);
    // scale and angles keep the defaults of a new object: 1 and 0.
    EXPECT_EQ(dst->scale.x, 1.0f);
    EXPECT_EQ(dst->angles[0], 0.0f);
    EXPECT_EQ(dst->properties, nullptr);
}

// ---- accessors ----

TEST_F(ObjectTest, AccessorsAndPositions)
{
    // The unit cube has 8 vertices and 6 faces and is attached directly under the world with no
    // children.
    object_t *cube = make_unit_cube(world);
    int nv, ns, nk;
    listitem *vl, *sl, *kl;
    // One call fills all six outputs; the list pointers must be the same ones the single getters
    // return, and a childless object gives a null kid list.
    zv_object_get_contents(cube, &nv, &ns, &nk, &vl, &sl, &kl);
    EXPECT_EQ(nv, 8);
    EXPECT_EQ(ns, 6);
    EXPECT_EQ(nk, 0);
    EXPECT_EQ(vl, zv_object_get_vertexlist(cube));
    EXPECT_EQ(sl, zv_object_get_surfacelist(cube));
    EXPECT_EQ(kl, nullptr);

    // Indices count from the head of the list, and the index-based and pointer-based lookups must
    // agree both ways.
    vertex_t *v3 = object_get_vertex_at(cube, 3);
    EXPECT_EQ(zv_object_get_vertex_at_index(cube, 3), v3);
    EXPECT_EQ(zv_object_get_vertex_index(cube, v3), 3);
    EXPECT_EQ(object_of_vertex(v3), cube);
    EXPECT_EQ(object_of_surface(object_get_surface_at(cube, 5)), cube);
    EXPECT_EQ(object_get_kid_at(world, 0), cube);
    // Out-of-range indices, negative or not below the count, answer nullptr instead of walking off
    // the list.
    for (int i : {-1, 8, 100})
        EXPECT_EQ(object_get_vertex_at(cube, i), nullptr) << i;
    for (int i : {-1, 6})
        EXPECT_EQ(object_get_surface_at(cube, i), nullptr) << i;
    EXPECT_EQ(object_get_kid_at(world, 1), nullptr);

    // A zeroed vertex in no list is not found, so its index is -1.
    vertex_t stranger = {};
    EXPECT_EQ(zv_object_get_vertex_index(cube, &stranger), -1);
    // Numbering the list returns how many vertices it numbered, 8 here; afterwards v3 reports 3,
    // its place in the list.
    EXPECT_EQ(vertexlist_set_index(cube->vertices), 8);
    EXPECT_EQ(zv_vertex_get_index(v3), 3);

    point3_t c = {1, 2, 3};
    // The centre is stored in loc, and the getter hands back the address of loc itself, not a
    // copy.
    zv_object_set_centre(cube, &c);
    EXPECT_EQ(zv_object_get_centre(cube), &cube->loc);
    EXPECT_EQ(cube->loc.y, 2.0f);
}

// ---- adding vertices and surfaces ----

TEST_F(ObjectTest, AddingVerticesAtTailAndHead)
{
    // new_object leaves the object unattached; adding it under the world gives it a place in the
    // tree.
    object_t *o = new_object(OBJECT_POLY);
    object_add_child(world, o);
    point3_t a = {1, 0, 0}, b = {2, 0, 0}, c = {3, 0, 0};
    // Tail and head variants, traced: va gives [va]; vb at the head gives [vb, va]; vc at the tail
    // gives [vb, va, vc]; vd at the head gives [vd, vb, va, vc].
    vertex_t *va = object_add_new_vertex(o, &a);
    vertex_t *vb = object_add_new_vertex_head(o, &b);
    vertex_t *vc = new_vertex_set(3, 0, 0);
    EXPECT_EQ(object_add_vertex(o, vc), 1);
    vertex_t *vd = new_vertex_set(4, 0, 0);
    EXPECT_EQ(object_add_vertex_head(o, vd), 1);
    EXPECT_EQ(list_items<vertex_t>(o->vertices), (std::vector<vertex_t *>{vd, vb, va, vc}));
    EXPECT_EQ(o->numvert, 4);
    // Adding a vertex records the object as its owner.
    EXPECT_EQ(vd->owner, o);
    (void)c;

    // Each null argument prints one warning and adds nothing; the head variant names itself in its
    // message, and the count stays at 4.
    std::string out = stdout_of([&] {
        EXPECT_EQ(object_add_vertex(o, nullptr), 0);
        EXPECT_EQ(object_add_new_vertex(o, nullptr), nullptr);
        EXPECT_EQ(object_add_new_vertex_reuse(o, nullptr), nullptr);
        EXPECT_EQ(object_add_new_vertex_head(o, nullptr), nullptr);
    });
    EXPECT_EQ(out,
              "warning - attempt to add null point to object\n"
              "warning - attempt to add null point to object\n"
              "warning - attempt to add null point to object\n"
              "warning object_add_new_vertex_head - attempt to add null point to object\n");
    EXPECT_EQ(o->numvert, 4);
}

TEST_F(ObjectTest, AddingVertexListsAndFloatArrays)
{
    object_t *o = make_quad(world);
    // Snapshot of the quad's four vertices, used below to feed vertices that are already in the
    // object.
    std::vector<vertex_t *> old = list_items<vertex_t>(o->vertices);
    vertex_t *x = new_vertex_set(5, 5, 5), *y = new_vertex_set(6, 6, 6);
    listitem *list = nullptr;
    list_add_item(&list, x);
    list_add_item(&list, y);
    object_add_vertices(o, list);  // prepended one by one: y, x, old...
    EXPECT_EQ(list_items<vertex_t>(o->vertices)[0], y);
    EXPECT_EQ(list_items<vertex_t>(o->vertices)[1], x);
    // Four quad vertices plus the two added make 6.
    EXPECT_EQ(o->numvert, 6);
    // Frees only the temporary list nodes; the vertices now belong to o.
    list_free(&list);

    // Unique: vertices already there are not added again, but every one is
    // owned by the object afterwards.
    vertex_t *z = new_vertex_set(7, 7, 7);
    // The list holds one vertex already present, z twice, and a present vertex whose owner was
    // cleared: only z is new, so the count goes from 6 to 7, with z once at the tail.
    list_add_item(&list, old[0]);
    list_add_item(&list, z);
    list_add_item(&list, z);
    old[1]->owner = nullptr;
    list_add_item(&list, old[1]);
    object_add_vertices_unique(o, list);
    list_free(&list);
    EXPECT_EQ(o->numvert, 7);
    EXPECT_EQ(list_items<vertex_t>(o->vertices).back(), z);
    EXPECT_EQ(old[1]->owner, o);

    const float xyz[] = {1, 2, 3, 4, 5, 6};
    // Two points from six floats; it returns 7, the count before adding, and pos[7] and pos[8]
    // show the new vertices go to the tail in array order.
    EXPECT_EQ(zv_object_add_vertices_from_float_array(o, xyz, 2), 7);
    std::vector<point3_t> pos = positions(o);
    ASSERT_EQ(pos.size(), 9u);
    EXPECT_TRUE(same_bits(pos[7], point3_t{1, 2, 3}));
    EXPECT_TRUE(same_bits(pos[8], point3_t{4, 5, 6}));
}

TEST_F(ObjectTest, AddingSurfaces)
{
    object_t *o = make_quad(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(o->vertices);
    // The quad's own single face, which must keep its place between the surfaces added around it.
    surface_t *first = o->surfaces ? static_cast<surface_t *>(o->surfaces->data) : nullptr;
    surface_t *tail = new_surface(), *head = new_surface();
    EXPECT_EQ(object_add_surface(o, tail), 1);
    EXPECT_EQ(object_add_surface_head(o, head), 1);
    surface_t *t1 = zv_object_add_triangle(o, v[0], v[1], v[2]);
    surface_t *t2 = zv_object_add_triangle_uv(o, v[0], v[2], v[3], 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
    // Traced: [first]; tail appended gives [first, tail]; head gives [head, first, tail]; each
    // triangle is prepended, giving [t2, t1, head, first, tail].
    EXPECT_EQ(list_items<surface_t>(o->surfaces), (std::vector<surface_t *>{t2, t1, head, first, tail}));
    EXPECT_EQ(o->numsurf, 5);
    EXPECT_EQ(t1->owner, o);
    EXPECT_EQ(corner_vertices(t1), (std::vector<vertex_t *>{v[0], v[1], v[2]}));
    // The third corner of t2 is v[3], and it carries the last pair of the six uv floats, (0.5,
    // 0.6).
    svertex_t *c2 = static_cast<svertex_t *>(t2->corners->next->next->data);
    EXPECT_EQ(c2->vertex, v[3]);
    EXPECT_EQ(c2->u, 0.5f);
    EXPECT_EQ(c2->v, 0.6f);

    surface_t *a = new_surface(), *b = new_surface();
    listitem *list = nullptr;
    list_add_item(&list, a);
    list_add_item(&list, b);
    // A list of surfaces is prepended one by one, so b, named last, ends up at the head before a.
    object_add_surfaces(o, list);
    list_free(&list);
    EXPECT_EQ(list_items<surface_t>(o->surfaces)[0], b);
    EXPECT_EQ(list_items<surface_t>(o->surfaces)[1], a);

    // A null surface returns 0 and prints one warning.
    std::string out = stdout_of([&] { EXPECT_EQ(object_add_surface(o, nullptr), 0); });
    EXPECT_EQ(out, "warning - attempt to add null surface to object\n");
    // Empty surfaces are not part of a valid model; drop them again.
    object_delete_surface(o, a);
    object_delete_surface(o, b);
    object_delete_surface(o, head);
    object_delete_surface(o, tail);
}

TEST_F(ObjectTest, ReuseAnswersTheExactVertexOrPrependsANewOne)
{
    object_t *o = make_quad(world);
    // The quad's head vertex sits at the origin, the point probed first.
    vertex_t *first = static_cast<vertex_t *>(o->vertices->data);
    int created = -1;
    point3_t same = {0, 0, 0};
    // An existing vertex at the exact point is answered with created set to 0 and nothing is
    // added.
    EXPECT_EQ(object_add_new_vertex_reuse_status(o, &same, &created), first);
    EXPECT_EQ(created, 0);
    // -0.0 equals 0.0 as a float, so this point matches the origin vertex too and the count stays
    // at 4.
    point3_t minus_zero = {-0.0f, 0.0f, -0.0f};
    EXPECT_EQ(object_add_new_vertex_reuse(o, &minus_zero), first);
    EXPECT_EQ(o->numvert, 4);

    // The smallest float above zero is a different value, so a new vertex is made, placed at the
    // head, and the count becomes 5.
    point3_t next = {std::nextafter(0.0f, 1.0f), 0, 0};
    vertex_t *v = object_add_new_vertex_reuse_status(o, &next, &created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(o->vertices->data, v);
    EXPECT_EQ(o->numvert, 5);

    // NaN compares unequal even to itself, so each call makes a new vertex: 5 + 2 = 7.
    point3_t nan = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    vertex_t *n1 = object_add_new_vertex_reuse(o, &nan);
    vertex_t *n2 = object_add_new_vertex_reuse(o, &nan);
    EXPECT_NE(n1, n2);
    EXPECT_EQ(o->numvert, 7);
}

// The map path must give the same answers and the same list as the scan.
TEST_F(ObjectTest, ReuseThroughAMapMatchesTheScan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two vertices share (1, 1, 0): the first in the list must win.
    std::vector<point3_t> start = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 1, 0}, {-0.0f, 3, 0}};
    // The probes mix hits, misses, a miss repeated, NaN and signed zeros; the repeated (5, 5, 5)
    // must find the vertex the first probe created.
    std::vector<point3_t> probes = {{1, 1, 0},  {0, 3, 0},  {5, 5, 5}, {5, 5, 5},   {nan, 0, 0},
                                    {0, -0.0f, 0}, {2, 0, 0}, {7, 0, 1}, {-0.0f, 0, 0}, {1, 1, 0}};
    // Twin objects with the same starting vertices: one is searched by scanning the list, the
    // other through the map.
    object_t *scan = new_object(OBJECT_POLY), *fast = new_object(OBJECT_POLY);
    object_add_child(world, scan);
    object_add_child(world, fast);
    for (const point3_t &p : start) {
        object_add_new_vertex(scan, &p);
        object_add_new_vertex(fast, &p);
    }
    std::vector<vertex_t *> scan_start = list_items<vertex_t>(scan->vertices);
    std::vector<vertex_t *> fast_start = list_items<vertex_t>(fast->vertices);

    // The map is built once from the starting list and passed to every call, so the second (5, 5,
    // 5) probe is expected to see the vertex made by the first.
    vertex_map map(fast->vertices);
    for (size_t i = 0; i < probes.size(); i++) {
        SCOPED_TRACE(i);
        const point3_t &p = probes[i];
        int scan_created = -1, fast_created = -1;
        vertex_t *a = object_add_new_vertex_reuse_status(scan, &p, &scan_created);
        vertex_t *b = object_add_new_vertex_reuse_status_map(fast, &p, &fast_created, &map);
        EXPECT_EQ(scan_created, fast_created);
        // Same position in the list, and for a reused vertex the same one.
        EXPECT_EQ(zv_object_get_vertex_index(scan, a), zv_object_get_vertex_index(fast, b));
        if (!scan_created) {
            // A reused vertex must sit at the same place in both starting lists; one created
            // during the loop is in neither snapshot, so both finds give the snapshot size and
            // still agree.
            auto ia = std::find(scan_start.begin(), scan_start.end(), a) - scan_start.begin();
            auto ib = std::find(fast_start.begin(), fast_start.end(), b) - fast_start.begin();
            EXPECT_EQ(ia, ib);
        }
    }
    std::vector<point3_t> ps = positions(scan), pf = positions(fast);
    ASSERT_EQ(ps.size(), pf.size());
    for (size_t i = 0; i < ps.size(); i++)
        EXPECT_TRUE(same_bits(ps[i], pf[i]) || (std::isnan(ps[i].x) && std::isnan(pf[i].x))) << i;

    // Lookups without adding: positions through fresh indexes, and vertices.
    vertexlist_set_index(fast->vertices);
    vertex_map fresh(fast->vertices);
    for (const point3_t &p : probes) {
        // Three lookup forms, none of which adds a vertex, must answer the same through the scan
        // and through the map.
        EXPECT_EQ(find_point_pos(fast->vertices, &p), find_point_pos_map(&fresh, &p));
        EXPECT_EQ(object_point_index(fast, &p), find_point_pos_map(&fresh, &p));
        EXPECT_EQ(object_find_vertex_point(fast, &p), object_find_vertex_point_map(&fresh, &p));
    }
    point3_t missing = {9, 9, 9};
    // A point that is not in the list gives -1 as a position and nullptr as a vertex.
    EXPECT_EQ(find_point_pos(fast->vertices, &missing), -1);
    EXPECT_EQ(object_find_vertex_point(fast, &missing), nullptr);
}

// ---- taking geometry out and putting it back ----

// Surfaces taken out of two objects at once: whichever part of each list
// they come from, and when the list names one twice, exactly they go, the
// counts follow and no going mark stays behind.
TEST_F(ObjectTest, SurfacesTakenOutOfTheirOwnersGoWhereverTheyAreInTheLists)
{
    struct row {
        const char *what;
        std::vector<int> from_a, from_b;  // places in each object's list, in the order named
    };
    // A unit cube has six surfaces, places 0 to 5; the rows take heads, tails, a duplicate, and
    // all of them.
    const row rows[] = {
        {"the heads", {0, 1}, {0}},
        {"the tails", {5, 4}, {5}},
        {"one named twice, then the tail", {1, 1, 5}, {2, 0}},
        {"everything", {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        object_t *a = make_unit_cube(world), *b = make_unit_cube(world);
        std::vector<surface_t *> fa = list_items<surface_t>(a->surfaces), fb = list_items<surface_t>(b->surfaces);
        std::vector<surface_t *> left_a = fa, left_b = fb;
        listitem *list = nullptr;
        // Named alternately from the two objects.
        for (size_t i = 0; i < std::max(r.from_a.size(), r.from_b.size()); i++) {
            if (i < r.from_a.size())
                list_add_item(&list, fa[r.from_a[i]]);
            if (i < r.from_b.size())
                list_add_item(&list, fb[r.from_b[i]]);
        }
        // Expected leftovers: each named surface is erased from a copy of its owner's list, and a
        // surface named twice erases nothing more.
        for (int i : r.from_a)
            left_a.erase(std::remove(left_a.begin(), left_a.end(), fa[i]), left_a.end());
        for (int i : r.from_b)
            left_b.erase(std::remove(left_b.begin(), left_b.end(), fb[i]), left_b.end());
        // Each surface is taken out of its own owner's list, whatever object it belongs to.
        surfacelist_remove(list);
        EXPECT_EQ(list_items<surface_t>(a->surfaces), left_a);
        EXPECT_EQ(list_items<surface_t>(b->surfaces), left_b);
        EXPECT_EQ(a->numsurf, (int)left_a.size());
        EXPECT_EQ(b->numsurf, (int)left_b.size());
        // Afterwards no surface keeps SURF_GOING, not even one named twice.
        for (const std::vector<surface_t *> *all : {&fa, &fb})
            for (surface_t *s : *all)
                EXPECT_EQ(s->flags & SURF_GOING, 0);
        // Only the list nodes are freed; removed surfaces still point at their owner, which the
        // rebuild below relies on.
        list_free(&list);
        // Collects every surface no longer in its owner's list and puts them all back, so the two
        // cubes return to 6 + 6 = 12.
        for (const std::vector<surface_t *> *all : {&fa, &fb})
            for (surface_t *s : *all)
                if (list_index(s->owner->surfaces, s) < 0)
                    list_add_item(&list, s);
        surfacelist_put_back(list);
        EXPECT_EQ(a->numsurf + b->numsurf, 12);
        list_free(&list);
    }
}

TEST_F(ObjectTest, VerticesTakenOutGoBackToTheHeadOfTheirOwners)
{
    object_t *a = make_quad(world), *b = make_unit_cube(world);
    std::vector<vertex_t *> va = list_items<vertex_t>(a->vertices), vb = list_items<vertex_t>(b->vertices);
    // Take vertices out of both objects; the surfaces stay untouched.
    listitem *list = nullptr;
    list_add_item(&list, va[1]);
    list_add_item(&list, vb[7]);
    list_add_item(&list, va[3]);
    // Flags set just before removal, to check that removal leaves them as they were.
    va[1]->flags = VERTEX_SELECTED | VERTEX_MARK;
    vertexlist_remove(list);
    // The quad's [va0, va1, va2, va3] without va1 and va3 leaves [va0, va2].
    EXPECT_EQ(list_items<vertex_t>(a->vertices), (std::vector<vertex_t *>{va[0], va[2]}));
    EXPECT_EQ(a->numvert, 2);
    EXPECT_EQ(b->numvert, 7);
    EXPECT_EQ(va[1]->owner, a);  // kept, so that it can go back
    EXPECT_EQ(va[1]->flags, VERTEX_SELECTED | VERTEX_MARK) << "its flags as they were";
    for (const std::vector<vertex_t *> *all : {&va, &vb})
        for (vertex_t *v : *all)
            EXPECT_EQ(v->flags & VERTEX_GOING, 0);

    // Putting back prepends in list order: va1 gives [va1, va0, va2], then va3 gives [va3, va1,
    // va0, va2]; vb[7] becomes the head of the cube's list.
    vertexlist_put_back(list);
    EXPECT_EQ(list_items<vertex_t>(a->vertices), (std::vector<vertex_t *>{va[3], va[1], va[0], va[2]}));
    EXPECT_EQ(b->vertices->data, vb[7]);
    EXPECT_EQ(a->numvert, 4);
    EXPECT_EQ(b->numvert, 8);
    list_free(&list);

    list_add_item(&list, va[0]);
    list_add_item(&list, va[2]);
    list_add_item(&list, va[0]);  // named twice, taken out once
    // It returns 2, the vertices actually removed, though va[0] is named twice.
    EXPECT_EQ(zv_object_remove_vertexlist(a, list), 2);
    for (vertex_t *v : va)
        EXPECT_EQ(v->flags & VERTEX_GOING, 0) << "named twice";
    listitem *elsewhere = nullptr;
    list_add_item(&elsewhere, vb[0]);
    // A vertex of another object, passed with a, removes nothing and returns 0.
    EXPECT_EQ(zv_object_remove_vertexlist(a, elsewhere), 0);
    EXPECT_EQ(vb[0]->flags & VERTEX_GOING, 0) << "a vertex of another object";
    list_free(&elsewhere);
    // One of the two va[0] nodes is dropped, so the list still names va[0] and va[2] once each.
    list_remove_item(&list, va[0]);
    EXPECT_EQ(a->numvert, 2);
    // Removing a vertex that is already out returns 0; removing va[3] returns 1 and leaves one
    // vertex.
    EXPECT_EQ(object_remove_vertex(a, va[0]), 0);  // already out
    EXPECT_EQ(object_remove_vertex(a, va[3]), 1);
    // With va[3] added, three vertices go back onto the one left: 1 + 3 = 4.
    list_add_item(&list, va[3]);
    vertexlist_put_back(list);
    list_free(&list);
    EXPECT_EQ(a->numvert, 4);
    EXPECT_EQ(object_contains_vertex(a, va[0]), 1);

    // A vertex with no owner cannot be put back: a message is printed and the vertex is not added
    // anywhere.
    vertex_t *orphan = new_vertex();
    list_add_item(&list, orphan);
    std::string out = stdout_of([&] { vertexlist_put_back(list); });
    EXPECT_EQ(out, "vertexlist_put_back - vertex has null parent object -can't put back\n");
    EXPECT_EQ(object_contains_vertex(a, orphan), 0);
    list_free(&list);
    // The orphan was never owned by an object, so it is freed by hand.
    vertex_free(orphan);
}

TEST_F(ObjectTest, SurfacesTakenOutGoBackToTheHeadOfTheirOwners)
{
    object_t *a = make_unit_cube(world), *b = make_quad(world);
    std::vector<surface_t *> sa = list_items<surface_t>(a->surfaces);
    surface_t *sb = static_cast<surface_t *>(b->surfaces->data);
    listitem *list = nullptr;
    // Surfaces of two objects in one list; the quad has only one, so it is left with none.
    list_add_item(&list, sa[4]);
    list_add_item(&list, sb);
    list_add_item(&list, sa[1]);
    const uint8_t flags = sa[1]->flags | SURF_SELECTED;
    sa[1]->flags = flags;
    surfacelist_remove(list);
    // The cube's [sa0..sa5] without sa1 and sa4 leaves [sa0, sa2, sa3, sa5].
    EXPECT_EQ(list_items<surface_t>(a->surfaces), (std::vector<surface_t *>{sa[0], sa[2], sa[3], sa[5]}));
    EXPECT_EQ(b->numsurf, 0);
    EXPECT_EQ(sa[1]->flags, flags) << "its flags as they were";
    for (surface_t *s : sa)
        EXPECT_EQ(s->flags & SURF_GOING, 0);
    // Putting back prepends in list order: sa4 first, then sa1, giving [sa1, sa4, sa0, sa2, sa3,
    // sa5].
    surfacelist_put_back(list);
    EXPECT_EQ(list_items<surface_t>(a->surfaces),
              (std::vector<surface_t *>{sa[1], sa[4], sa[0], sa[2], sa[3], sa[5]}));
    EXPECT_EQ(a->numsurf, 6);
    EXPECT_EQ(b->numsurf, 1);
    list_free(&list);

    list_add_item(&list, sa[0]);
    list_add_item(&list, sa[3]);
    // Two surfaces removed return 2; removing sa[0] again returns 0, and 6 - 2 leaves 4.
    EXPECT_EQ(object_remove_surfacelist(a, list), 2);
    EXPECT_EQ(object_remove_surface(a, sa[0]), 0);
    EXPECT_EQ(a->numsurf, 4);
    surfacelist_put_back(list);
    list_free(&list);

    // A surface with no owner prints a message and is not put anywhere, then is freed by hand.
    surface_t *orphan = new_surface();
    list_add_item(&list, orphan);
    std::string out = stdout_of([&] { surfacelist_put_back(list); });
    EXPECT_EQ(out, "surfacelist_put_back - surface has null parent object -can't put back\n");
    list_free(&list);
    surface_free(orphan);
}

// ---- setters over a tree ----

TEST_F(ObjectTest, SurfaceSettersReachTheWholeTreeAndCount)
{
    // The group holds a cube of 6 faces and a quad of 1, so each setter on the group reports 7
    // surfaces changed across the tree.
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0);
    EXPECT_EQ(object_set_surface_type(group, 1), 7);
    EXPECT_EQ(object_set_col_index(group, 4), 7);
    EXPECT_EQ(object_set_surface_shading(group, 1), 7);
    // Called on the cube alone, it reaches only its 6 faces.
    EXPECT_EQ(object_set_twosided_faces(cube, 0), 6);
    for (surface_t *s : list_items<surface_t>(cube->surfaces)) {
        EXPECT_EQ(surface_get_type(s), 1);
        EXPECT_EQ(s->material, 4);
        EXPECT_EQ(surface_get_shading(s), 1);
        EXPECT_EQ(surface_get_twosided(s), 0);
    }
    surface_t *quad_face = static_cast<surface_t *>(object_get_kid_at(group, 1)->surfaces->data);
    // The quad's face keeps twosided at 1 because the last setter reached only the cube.
    EXPECT_EQ(surface_get_twosided(quad_face), 1);

    std::vector<vertex_t *> before = corner_vertices(quad_face);
    // Reversing normals on the group reaches the quad below it and reverses the corner order of
    // its face.
    object_reverse_normals(group);
    std::vector<vertex_t *> after = corner_vertices(quad_face);
    EXPECT_EQ(after, std::vector<vertex_t *>(before.rbegin(), before.rend()));
}

TEST_F(ObjectTest, TextureAndCreaseSettersFollowTheSubdivisionCopy)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0);
    // Subdivision copies built with no parent, so they are outside the world tree and reached only
    // through the subdivision field.
    cube->subdivision = make_unit_cube(nullptr);
    group->subdivision = make_quad(nullptr);

    // Texture repeat and offset reach the object and its subdivision copy, but not its children.
    object_set_texture_repeat(group, 2, 3);
    object_set_texture_offset(group, 0.5f, 0.25f);
    EXPECT_EQ(group->subdivision->texture_repeat_y, 3.0f);
    EXPECT_EQ(group->subdivision->texture_offset_x, 0.5f);
    EXPECT_EQ(cube->texture_repeat_x, 1.0f);  // children are not touched

    // The crease angle reaches the children and each subdivision copy in the tree.
    zv_object_set_crease_angle(group, 20);
    EXPECT_EQ(zv_object_get_crease_angle(cube), 20.0f);
    EXPECT_EQ(cube->subdivision->crease, 20.0f);
    EXPECT_EQ(group->subdivision->crease, 20.0f);
    EXPECT_EQ(zv_object_is_subdivided(cube), 1);
    EXPECT_EQ(zv_object_get_subdivision(cube), cube->subdivision);
    EXPECT_EQ(zv_object_is_subdivided(object_get_kid_at(group, 1)), 0);
}

TEST_F(ObjectTest, HideAndLockActOnTheTreeAndRaiseTheGlobals)
{
    // The globals are cleared first so the checks below see only this test's changes.
    objects_are_hidden = objects_are_locked = 0;
    object_t *group = make_group_of_two(world);
    object_t *quad = object_get_kid_at(group, 1);
    // Hiding the group reaches its child and raises objects_are_hidden.
    object_set_visible(group, 0);
    EXPECT_EQ(quad->flags & OBJECT_VISIBLE, 0);
    EXPECT_EQ(objects_are_hidden, 1);
    object_set_visible(group, 1);
    EXPECT_NE(quad->flags & OBJECT_VISIBLE, 0);
    EXPECT_EQ(objects_are_hidden, 1);  // only "show all" clears it

    object_set_locked(group, 2);  // sets the bits, but only exactly 1 raises the flag
    EXPECT_NE(quad->flags & OBJECT_LOCKED, 0);
    EXPECT_EQ(objects_are_locked, 0);
    object_set_locked(quad, 1);
    EXPECT_EQ(objects_are_locked, 1);

    object_set_visible(quad, 0);
    // Reset clears both globals and leaves every object visible and unlocked, including the quad
    // that was hidden and locked just before.
    reset_hide_lock();
    EXPECT_EQ(objects_are_hidden, 0);
    EXPECT_EQ(objects_are_locked, 0);
    EXPECT_EQ(quad->flags & (OBJECT_VISIBLE | OBJECT_LOCKED), OBJECT_VISIBLE);
    EXPECT_EQ(group->flags & (OBJECT_VISIBLE | OBJECT_LOCKED), OBJECT_VISIBLE);
}

// ---- lookups ----

TEST_F(ObjectTest, TopAncestor)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0);
    object_t *detached = make_group_of_two(nullptr);
    // nullptr and the world itself give nullptr; otherwise the answer is the ancestor directly
    // below the world, which for the group is the group itself.
    EXPECT_EQ(object_top_ancestor(nullptr), nullptr);
    EXPECT_EQ(object_top_ancestor(world), nullptr);
    EXPECT_EQ(object_top_ancestor(group), group);
    EXPECT_EQ(object_top_ancestor(cube), group);
    // A child in a tree never attached to the world gives nullptr, since its chain never reaches
    // the world.
    EXPECT_EQ(object_top_ancestor(object_get_kid_at(detached, 0)), nullptr);
    // The detached tree is not in the world, so it is deleted here.
    object_delete(detached);
}

TEST_F(ObjectTest, FindNamedObjectIsDepthFirstFromTheRoot)
{
    object_t *g1 = make_group_of_two(world);
    object_t *g2 = make_group_of_two(world);
    // A quad renamed "deep" sits below g1's cube, one level deeper than the other quads.
    object_t *deep = make_quad(object_get_kid_at(g1, 0));
    object_set_name(deep, "deep");
    // A null root searches from the world; g1 is searched before g2, so g1's quad is found first.
    EXPECT_EQ(find_named_object("quad", nullptr), object_get_kid_at(g1, 1));
    EXPECT_EQ(find_named_object("quad", g2), object_get_kid_at(g2, 1));
    EXPECT_EQ(find_named_object("group", g2), g2);  // the root itself first
    EXPECT_EQ(find_named_object("deep", world), deep);
    // Matching is case-sensitive, so "Quad" finds nothing.
    EXPECT_EQ(find_named_object("Quad", world), nullptr);
    // An empty name matches the world, whose name is "".
    EXPECT_EQ(find_named_object("", world), world);
    EXPECT_EQ(find_named_object(nullptr, world), nullptr);
}

TEST_F(ObjectTest, ReplaceSurfaceRefKeepsTheFirstCornerAndDropsRepeats)
{
    object_t *o = make_quad(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(o->vertices);
    surface_t *quad = static_cast<surface_t *>(o->surfaces->data);
    // A triangle naming v[3] twice, so the replacement below meets a repeat inside one surface.
    surface_t *tri = zv_object_add_triangle(o, v[3], v[1], v[3]);
    // Replacing v[3] by v[0]: the quad's last corner becomes v[0] next to its own v[0]; the
    // triangle's first v[3] is replaced and the second is deleted, printing one message, so it
    // keeps two corners.
    std::string out = stdout_of([&] { object_replace_surfaceref(o, v[3], v[0]); });
    EXPECT_EQ(out, "duplicate surface ref deleted\n");
    EXPECT_EQ(corner_vertices(quad), (std::vector<vertex_t *>{v[0], v[1], v[2], v[0]}));
    EXPECT_EQ(corner_vertices(tri), (std::vector<vertex_t *>{v[0], v[1]}));
    EXPECT_EQ(tri->numvert, 2);

    // Corners already using the new vertex are left alone.
    surface_t *s = zv_object_add_triangle(o, v[2], v[1], v[2]);
    out = stdout_of([&] { object_replace_surfaceref(o, v[2], v[1]); });
    EXPECT_EQ(out, "duplicate surface ref deleted\n");
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{v[1], v[1]}));
    EXPECT_EQ(corner_vertices(quad), (std::vector<vertex_t *>{v[0], v[1], v[1], v[0]}));
}

TEST_F(ObjectTest, SameMaterial)
{
    struct row {
        std::vector<int> materials;
        int answer;
    } rows[] = {{{2, 2, 5}, -1}, {{3, 3, 3}, 3}, {{7}, 7}, {{1, 4, 1}, -1}, {{}, -1}};
    for (const row &r : rows) {
        object_t *o = make_quad(world);
        vertex_t *v = static_cast<vertex_t *>(o->vertices->data);
        // The quad's own face is deleted so only the triangles of the row count.
        object_delete_surface(o, static_cast<surface_t *>(o->surfaces->data));
        for (int m : r.materials)
            zv_object_add_triangle(o, v, v, v)->material = (uint16_t)m;
        // The triangles were prepended: the list runs in reverse, which
        // does not change the answer.
        EXPECT_EQ(object_surfaces_find_same_material(o), r.answer);
        object_delete(o);
    }
}

// ---- nearest points ----

TEST_F(ObjectTest, NearestVertexSearchesChildrenFirstAndSkipsThePointItself)
{
    object_t *group = make_group_of_two(world);  // cube [0,1]^3, quad at z = 2
    point3_t own = {0, 0, 3};
    // A vertex of the group itself at z = 3, half a unit above the quad's plane.
    vertex_t *gv = object_add_new_vertex(group, &own);
    float dist = 0;

    point3_t p = {0, 0, 2.5f};  // 0.5 from both the group's vertex and the quad's corner
    // Both candidates are 0.5 away; the quad's head vertex wins, because children are searched
    // before the group's own vertices.
    vertex_t *near = find_nearest_vertex(group, &p, &dist);
    EXPECT_EQ(near, object_get_kid_at(group, 1)->vertices->data);
    EXPECT_FLOAT_EQ(dist, 0.5f);

    point3_t on = {0, 0, 3};  // exactly on gv: gv is skipped
    // On gv's exact position gv is skipped, and the nearest other vertex is a quad corner one unit
    // away.
    near = find_nearest_vertex(group, &on, &dist);
    EXPECT_NE(near, gv);
    EXPECT_FLOAT_EQ(dist, 1.0f);

    object_t *empty = new_group();
    object_add_child(world, empty);
    // An empty group finds nothing and leaves the distance at the largest finite float.
    EXPECT_EQ(find_nearest_vertex(empty, &p, &dist), nullptr);
    EXPECT_EQ(dist, 3.4028235e38f);
}

TEST_F(ObjectTest, NearestPointOfAList)
{
    point3_t a = {10, 0, 0}, b = {1, 0, 0}, c = {-1, 0, 0}, p = {0, 0, 0};
    listitem *list = nullptr;
    // An empty list answers nullptr.
    EXPECT_EQ(point_find_nearest(&p, list), nullptr);
    list_add_item(&list, &a);
    EXPECT_EQ(point_find_nearest(&p, list), &a);
    list_add_item(&list, &b);
    list_add_item(&list, &c);
    // b and c are both one unit from p; b comes first in the list and wins.
    EXPECT_EQ(point_find_nearest(&p, list), &b);  // ties: the first wins

    point3_t same = {0, 0, 0}, far = {3000, 0, 0};
    list_add_item_head(&list, &same);
    list_add_item_head(&list, &far);
    // The list runs far, same, a, b, c; the call is expected to answer c, passing over same at
    // distance 0 and b, the third argument, and to print a line containing "near ".
    std::string out = stdout_of([&] { EXPECT_EQ(find_closest(&p, list, &b), &c); });
    EXPECT_NE(out.find("near "), std::string::npos);
    list_free(&list);
}

// ---- unique names ----

TEST_F(ObjectTest, UniqueWorldNamesCountUpFromTheGivenNumber)
{
    // The number is written with at least two digits: 1 gives "box01" and 123 gives "box123".
    EXPECT_STREQ(zv_world_get_unique_object_name("box", 1), "box01");
    object_t *a = make_quad(world);
    object_set_name(a, "box01");
    // Names in use anywhere in the tree count, including b nested inside a, so the count goes on
    // to 3.
    EXPECT_STREQ(zv_world_get_unique_object_name("box", 1), "box02");
    object_t *b = make_quad(a);
    object_set_name(b, "box02");
    EXPECT_STREQ(zv_world_get_unique_object_name("box", 1), "box03");
    // Starting at 123 gives box123 because no object has that name yet.
    EXPECT_STREQ(zv_world_get_unique_object_name("box", 123), "box123");
    EXPECT_STREQ(zv_world_get_unique_object_name("quad", 0), "quad00");
}

TEST_F(ObjectTest, UniqueNamesNeverOverflow)
{
    std::string prefix(5000, 'p');
    // A 5000-character prefix comes back whole with its number appended.
    std::string got = zv_world_get_unique_object_name(prefix.c_str(), 7);
    EXPECT_EQ(got, prefix + "07");
    listitem *list = nullptr;
    list_add_item(&list, (void *)prefix.c_str());
    // The list already holds the prefix itself, so a number must be added; the list form writes 2
    // without padding.
    got = zv_list_get_unique_object_name(prefix.c_str(), 2, list);
    EXPECT_EQ(got, prefix + "2");
    list_free(&list);
}

TEST_F(ObjectTest, UniqueListNamesStartWithTheNameItself)
{
    listitem *list = nullptr;
    const char *names[] = {"door", "door1", "door2", "window"};
    for (const char *n : names)
        list_add_item(&list, (void *)n);
    // A name absent from the list is returned unchanged, with no number.
    EXPECT_STREQ(zv_list_get_unique_object_name("roof", 1, list), "roof");
    // "door" is taken, and counting from 1 skips door1 and door2, giving door3.
    EXPECT_STREQ(zv_list_get_unique_object_name("door", 1, list), "door3");
    EXPECT_STREQ(zv_list_get_unique_object_name("door", 5, list), "door5");
    // The list form writes 0 with no padding, unlike "quad00" from the world form.
    EXPECT_STREQ(zv_list_get_unique_object_name("window", 0, list), "window0");
    list_free(&list);
}

// ---- debug printers ----

TEST_F(ObjectTest, ListObjectsPrintsTheTreeAndTotals)
{
    object_t *group = make_group_of_two(world);
    group->flags |= OBJECT_SELECTED;
    std::string out = stdout_of([] { list_objects(); });
    // rfind at position 0 checks that the output starts with the header.
    EXPECT_EQ(out.rfind("\nObject hierarchy:\n", 0), 0u);
    EXPECT_NE(out.find("Object \"WORLD\", "), std::string::npos);
    char line[160];
    // The group line: four spaces for its depth, name, address, vertex, surface and kid counts,
    // parent address, and a trailing "*" because it is selected.
    snprintf(line, sizeof line, "    Object \"group\", %p, v 0, s 0, kids 2, parent %p *\n", (void *)group,
             (void *)world);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    // Each level down adds four spaces, so the cube below the group gets eight.
    EXPECT_NE(out.find("        Object \"cube\", "), std::string::npos);
    // World, group, cube and quad make 4 objects; 6 + 1 surfaces and 8 + 4 vertices.
    EXPECT_NE(out.find("\nObjects: 4   Surfaces: 7   Vertices: 12\n"), std::string::npos);
}

TEST_F(ObjectTest, ValidateReportsBrokenCountsAndOwners)
{
    object_t *quad = make_quad(world);
    // A consistent quad prints its three counts and no "****" fault marker.
    std::string clean = stdout_of([&] { object_validate(quad, 0); });
    EXPECT_NE(clean.find("numvert = 4\nnumsurface = 1\nchildren = 0\n"), std::string::npos);
    EXPECT_EQ(clean.find("****"), std::string::npos);

    object_t *other = make_quad(world);
    surface_t *s = static_cast<surface_t *>(quad->surfaces->data);
    // Two faults are made on purpose, a wrong vertex count and a wrong owner, and both are undone
    // after the check.
    quad->numvert = 9;
    s->owner = other;
    std::string out = stdout_of([&] { object_validate(quad, 0); });
    EXPECT_NE(out.find("**** warning - numvert count is different"), std::string::npos);
    char line[200];
    // The message gives the surface, then the stored owner, then the object actually holding it.
    snprintf(line, sizeof line, "**** surface %p, owner object doesn't match real owner (%p should be %p)\n",
             (void *)s, (void *)other, (void *)quad);
    EXPECT_NE(out.find(line), std::string::npos) << out;
    quad->numvert = 4;
    s->owner = quad;
}

TEST_F(ObjectTest, DebugListingShowsEachSurfacesCorners)
{
    object_t *quad = make_quad(world);
    int saved = debug;
    // debug is raised only for this call and restored right after.
    debug = 1;
    // Depth 2 indents by eight spaces, as list_objects does at the same depth.
    std::string out = stdout_of([&] { print_objects(quad, 2); });
    debug = saved;
    EXPECT_EQ(out.rfind("        Object \"quad\", ", 0), 0u) << out;
    EXPECT_NE(out.find("\nsurface 0 has 4 vertex refs\n"), std::string::npos) << out;
}

// The shared checker must see the faults it exists for.
TEST_F(ObjectTest, TreeCheckerCatchesBrokenModels)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0), *quad = object_get_kid_at(group, 1);
    // A fresh group of two must pass before any fault is made.
    EXPECT_TRUE(tree_is_valid(world));

    // Each fault is made and undone before the next, so every failed check comes from one fault: a
    // wrong count, a corner using another object's vertex, and a wrong parent.
    cube->numvert++;
    EXPECT_FALSE(tree_is_valid(world));
    cube->numvert--;

    svertex_t *corner = static_cast<svertex_t *>(static_cast<surface_t *>(quad->surfaces->data)->corners->data);
    vertex_t *own = corner->vertex;
    corner->vertex = static_cast<vertex_t *>(cube->vertices->data);
    EXPECT_FALSE(tree_is_valid(world));
    corner->vertex = own;

    quad->parent = world;
    EXPECT_FALSE(tree_is_valid(world));
    quad->parent = group;
    EXPECT_TRUE(tree_is_valid(world));
}
