// Optimizing vertices and surfaces: merging coincident vertices into the
// first at their position, the hash and the corner-set table against the
// pairwise scans, degenerate and repeated surfaces, emptied objects, and
// refusals that keep the undo history.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/selection.h"
#include "core/vertex.h"
#include "ops/object_edits_fixture.h"
#include "ops/optimize.h"

namespace {

class OptimizeTest : public EditTest {};

// Two unit quads side by side that meet along x = 1 without sharing vertices.
object_t *two_quads_apart(object_t *parent)
{
    object_t *obj = make_quad(parent);
    object_set_name(obj, "pair");
    std::vector<vertex_t *> v;
    const float xy[4][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
    for (auto &c : xy) {
        point3_t p = {c[0], c[1], 0.0f};
        v.push_back(object_add_new_vertex(obj, &p));
    }
    surface_t *s = new_surface();
    surface_add_quad_refs(s, v[0], v[1], v[2], v[3]);
    object_add_surface(obj, s);
    return obj;
}

surface_t *add_surface(object_t *obj, std::initializer_list<int> corners, int type = SURFACE_POLYGON)
{
    surface_t *s = new_surface();
    for (int i : corners)
        surface_add_vertex(s, object_get_vertex_at(obj, i), 0, 0);
    surface_set_type(s, type);
    object_add_surface(obj, s);
    return s;
}

}  // namespace

TEST_F(OptimizeTest, QuadsOnOneEdgePositionLoseTwoVerticesAndShareTheEdge)
{
    object_t *pair = two_quads_apart(world);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(pair); });
    const std::string before = model_text();
    std::string out = stdout_of([] { optimize_selected(); });
    EXPECT_EQ(pair->numvert, 6);
    EXPECT_EQ(out, "2 duplicate vertices removed from object pair\n");
    EXPECT_EQ(texts_of("message_dialog").back(), "Vertex optimization finished - vertices removed = 2");
    EXPECT_EQ(census_of(pair).edges, 7) << "the quads share the edge at x = 1";
    // The survivors are the first at their positions: the left quad's.
    std::vector<surface_t *> quads = list_items<surface_t>(pair->surfaces);
    EXPECT_EQ(corner_vertices(quads[1])[0], corner_vertices(quads[0])[1]);
    EXPECT_EQ(corner_vertices(quads[1])[3], corner_vertices(quads[0])[2]);
    EXPECT_EQ(undo_label(), "optimize vertices");
    expect_undo_round_trip(before);
}

// The hash finds for every vertex the one the pairwise scan links it to:
// the first at its position, -0.0 the same as 0.0, NaN never matching.
TEST_F(OptimizeTest, SurvivorsThroughTheHashAreThoseOfThePairwiseScan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<point3_t> points = {
        {0, 0, 0}, {1, 2, 3}, {-0.0f, 0, 0}, {nan, 0, 0}, {1, 2, 3}, {nan, 0, 0},
        {0, -0.0f, 0}, {1, 2, 3.0000002f}, {5, 5, 5}, {5, 5, 5}, {1, 2, 3},
    };
    object_t *obj = new_object(OBJECT_POLY);
    for (const point3_t &p : points)
        object_add_new_vertex(obj, &p);
    scratch_vector<vertex_t *> fast = vertex_survivors(obj->vertices);
    scratch_vector<vertex_t *> slow = vertex_survivors_pairwise(obj->vertices);
    EXPECT_EQ(fast, slow);
    std::vector<vertex_t *> v = list_items<vertex_t>(obj->vertices);
    EXPECT_EQ(fast[2], v[0]);
    EXPECT_EQ(fast[3], v[3]);
    EXPECT_EQ(fast[5], v[5]);
    EXPECT_EQ(fast[10], v[1]);
    EXPECT_EQ(fast[7], v[7]);
    object_delete(obj);
}

// The corner-set table finds what comparing every pair finds, surfaces with
// a repeated corner included.
TEST_F(OptimizeTest, DuplicateSurfacesThroughTheTableAreThoseOfThePairwiseScan)
{
    object_t *obj = make_grid(world, 2, 1);  // vertices 0..5, quads (0 1 4 3) (1 2 5 4)
    add_surface(obj, {4, 3, 0, 1});          // the first quad in another order
    add_surface(obj, {0, 1, 4});
    add_surface(obj, {0, 0, 1});              // repeats a corner; (0 1 4) is no subset of it
    add_surface(obj, {1, 4, 0});              // duplicate of (0 1 4), and (0 0 1) lies within it
    add_surface(obj, {1, 0, 0});              // (0 0 1) lies within it
    add_surface(obj, {2, 5, 4, 1});
    add_surface(obj, {3, 3, 3, 3});
    add_surface(obj, {});
    add_surface(obj, {});
    std::vector<surface_t *> fast = find_duplicate_surfaces(obj);
    std::vector<surface_t *> slow = find_duplicate_surfaces_pairwise(obj);
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(fast.size(), 5u);
}

TEST_F(OptimizeTest, SurfaceCompareNeedsTheCountAndEveryVertex)
{
    object_t *obj = make_grid(world, 2, 1);
    surface_t *a = add_surface(obj, {0, 1, 4});
    surface_t *b = add_surface(obj, {4, 0, 1});
    surface_t *c = add_surface(obj, {0, 0, 1});
    surface_t *d = add_surface(obj, {0, 1, 4, 3});
    EXPECT_EQ(surface_compare(a, b), 1);
    EXPECT_EQ(surface_compare(c, a), 1);
    EXPECT_EQ(surface_compare(a, c), 0);
    EXPECT_EQ(surface_compare(a, d), 0);
}

TEST_F(OptimizeTest, SurfacesRepeatedOrDegenerateGoWithTheVerticesOnlyTheyUsed)
{
    object_t *obj = make_grid(world, 2, 1);
    point3_t far = {9, 9, 9}, far2 = {8, 8, 8};
    vertex_t *lone = object_add_new_vertex(obj, &far);
    vertex_t *lone2 = object_add_new_vertex(obj, &far2);
    add_surface(obj, {4, 3, 0, 1});                     // repeats the first quad
    add_surface(obj, {6, 7}, SURFACE_CLOSED_LINE);      // a closed line of two corners stays
    add_surface(obj, {6, 0});                           // a polygon of two goes; 6 stays (line)
    surface_t *one = add_surface(obj, {7});             // one corner goes; 7 stays (line)
    (void)one;
    object_t *empty = new_object(OBJECT_POLY);
    object_add_child(obj, empty);
    object_t *light = make_light(obj, {0, 0, 5});
    select_in_mode(SELECT_MODE_OBJECT, [&] { select_parent_object(obj); });
    const std::string before = model_text();
    std::string out = stdout_of([] { selected_optimize_surfaces(); });
    EXPECT_EQ(obj->numsurf, 3);
    EXPECT_EQ(obj->numvert, 8);
    EXPECT_TRUE(object_contains_vertex(obj, lone));
    EXPECT_TRUE(object_contains_vertex(obj, lone2));
    EXPECT_EQ(out, "(2 surfaces with 1 or 2 vertices deleted from object grid)\n");
    EXPECT_EQ(optimize_surfaces_objects_deleted, 1);
    EXPECT_EQ(kid_names(obj), std::vector<std::string>{"light"}) << "the light is no empty object";
    EXPECT_EQ(texts_of("message_dialog").back(),
              "Surface optimization finished.\n\nSurfaces (with one vertex or bad polygon) removed :3\n"
              "Objects (with no geometry or children) removed: 1");
    EXPECT_TRUE(light->flags & OBJECT_SELECTED) << "the kept object is selected again, by mode";
    expect_undo_round_trip(before);
}

TEST_F(OptimizeTest, BadSurfacesAloneLoseTheirVertices)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "bits");
    point3_t a = {0, 0, 0}, b = {1, 0, 0}, c = {2, 0, 0};
    object_add_new_vertex(obj, &a);
    object_add_new_vertex(obj, &b);
    object_add_new_vertex(obj, &c);
    object_add_child(world, obj);
    add_surface(obj, {0, 1});
    add_surface(obj, {1, 2}, SURFACE_LINE);
    int deleted = 0;
    const std::string said = "(1 surfaces with 1 or 2 vertices deleted from object bits)\n";
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(object_optimize_surfaces(obj, &deleted), 1); }), said);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(obj->numvert, 2) << "the vertex only the bad surface used goes";
    EXPECT_TRUE(list_items<surface_t>(obj->surfaces).size() == 1);
    // Once the line goes too, nothing is left and the object is deleted.
    first_surface(obj)->flags = (uint8_t)(first_surface(obj)->flags & ~SURF_TYPE_MASK);
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(object_optimize_surfaces(obj, &deleted), 1); }), said);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(world->kids, nullptr);
}

TEST_F(OptimizeTest, WithoutObjectsNothingIsRecordedAndTheHistoryStays)
{
    object_t *quad = make_quad(world);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({first_surface(quad)}); });
    add_undoable_change_selection("change selection");
    const std::string labels = undo_labels();
    for (auto command : {optimize_selected, selected_optimize_surfaces}) {
        headless_clear();
        command();
        EXPECT_EQ(texts_of("display_message").back(), "optimize: not objects selected");
        EXPECT_EQ(undo_labels(), labels);
    }
}
