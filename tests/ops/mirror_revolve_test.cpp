// Object mirror on the sides of the box and across the coordinate planes,
// and revolve: rings, links, the closing of a full turn, the end cap of a
// part turn, points on the axis, the screw and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "core/matrix.h"
#include "core/selection.h"
#include "core/vertex.h"
#include "ops/object_edits_fixture.h"
#include "ops/object_mirror.h"
#include "ops/revolve.h"

namespace {

class MirrorRevolveTest : public EditTest {};

point3_t at(const vertex_t *v) { return {v->x, v->y, v->z}; }

// The x range of an object's vertices.
std::pair<float, float> x_range(const object_t *obj)
{
    float lo = 1e30f, hi = -1e30f;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
        lo = std::min(lo, v->x);
        hi = std::max(hi, v->x);
    }
    return {lo, hi};
}

}  // namespace

TEST_F(MirrorRevolveTest, MirrorOnTheMaxXSideAddsACubeSharingTheFace)
{
    object_t *cube = make_centred_cube(world);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
    const std::string before = model_text(false);
    selected_object_mirror(0);
    EXPECT_EQ(cube->numvert, 12) << "the four vertices at x = 0.5 are shared";
    EXPECT_EQ(cube->numsurf, 12);
    EXPECT_EQ(x_range(cube), std::make_pair(-0.5f, 1.5f));
    // The two faces at x = 0.5 use the same vertices in opposite orders.
    int on_plane = 0;
    for (surface_t *s : list_items<surface_t>(cube->surfaces)) {
        bool all = true;
        for (vertex_t *v : corner_vertices(s))
            all = all && v->x == 0.5f;
        on_plane += all;
    }
    EXPECT_EQ(on_plane, 2);
    EXPECT_EQ(census_of(cube).edges, 12 + 12 - 4) << "the halves meet along the four edges of the face";
    EXPECT_EQ(undo_label(), "Mirror geometry");
    EXPECT_EQ(currentselection->num_objects, 1) << "the selection stays";
    expect_undo_round_trip(before, false);
}

TEST_F(MirrorRevolveTest, MirrorSidesAndPlanes)
{
    struct row {
        int side;
        int vertices;
        float lo, hi;
    };
    // A unit cube from x = 0 to 1: it touches the plane x = 0.
    const row rows[] = {
        {0, 12, 0.0f, 2.0f}, {3, 12, -1.0f, 1.0f}, {6, 12, -1.0f, 1.0f}, {7, 12, 0.0f, 1.0f},
        {9, 16, 0.0f, 1.0f},  // any other side: a reversed copy in place over cloned vertices
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.side);
        object_t *cube = make_unit_cube(nullptr);
        listitem *vertices = nullptr, *surfaces = nullptr;
        EXPECT_EQ(object_mirror(cube, r.side, &vertices, &surfaces), 1);
        EXPECT_EQ(cube->numvert, r.vertices);
        EXPECT_EQ(list_count(vertices), r.vertices - 8);
        EXPECT_EQ(list_count(surfaces), 6);
        EXPECT_EQ(x_range(cube), std::make_pair(r.lo, r.hi));
        list_free(&vertices);
        list_free(&surfaces);
        object_delete(cube);
    }
    object_t *empty = new_object(OBJECT_POLY);
    listitem *vertices = nullptr, *surfaces = nullptr;
    EXPECT_EQ(object_mirror(empty, 0, &vertices, &surfaces), 0);
    EXPECT_EQ(vertices, nullptr);
    object_delete(empty);
}

// A square closed-line profile beside the y axis, revolved a full turn:
// twelve rings whose last links close onto the profile's own vertices; the
// line itself goes, every link is smooth-shaded.
TEST_F(MirrorRevolveTest, FullTurnClosesOntoTheProfile)
{
    object_t *profile =
        make_profile(world, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, SURFACE_CLOSED_LINE);
    std::vector<vertex_t *> own = list_items<vertex_t>(profile->vertices);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(profile); });
    const std::string before = model_text();
    rotate_form_selected_objects(1);
    EXPECT_EQ(profile->numsurf, 12 * 4) << "four links per ring; the line and its cap are gone";
    EXPECT_EQ(profile->numvert, 4 + 12 * 4);
    int using_own = 0;
    for (surface_t *s : list_items<surface_t>(profile->surfaces)) {
        EXPECT_EQ(surface_get_type(s), SURFACE_POLYGON);
        EXPECT_EQ(surface_get_shading(s), 1);
        EXPECT_EQ(s->numvert, 4);
        for (vertex_t *v : corner_vertices(s))
            using_own += std::find(own.begin(), own.end(), v) != own.end();
    }
    EXPECT_EQ(using_own, 2 * 4 * 2) << "the first and the closing links use the profile";
    // The last ring lies on the profile again (a full turn) but no surface uses it.
    EXPECT_EQ(undo_label(), "revolve");
    EXPECT_EQ(texts_of("display_message").back(), "revolve done");
    expect_undo_round_trip(before);
}

// Half a turn of a triangle: twelve rings, and the last ring's copy of the
// triangle, reversed, closes the end.
TEST_F(MirrorRevolveTest, PartTurnEndsWithAReversedCap)
{
    prefs.revolve_degs = 180;
    object_t *tri = make_profile(world, {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, SURFACE_POLYGON);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(tri); });
    const std::string before = model_text();
    rotate_form_selected_objects(1);
    EXPECT_EQ(tri->numsurf, 1 + 12 * 3 + 1);
    EXPECT_EQ(tri->numvert, 3 + 12 * 3);
    // The cap: three corners at the half-turn positions, wound the other way.
    surface_t *cap = nullptr;
    for (surface_t *s : list_items<surface_t>(tri->surfaces))
        if (s->numvert == 3 && corner_vertices(s)[0]->x < -0.5f)
            cap = s;
    ASSERT_NE(cap, nullptr);
    std::vector<vertex_t *> c = corner_vertices(cap);
    EXPECT_NEAR(c[0]->x, -1.0f, 1e-5);  // the third corner of the triangle, turned by 180
    EXPECT_NEAR(c[2]->x, -1.0f, 1e-5);  // the first corner
    EXPECT_NEAR(c[1]->x, -2.0f, 1e-5);
    EXPECT_EQ(euler_characteristic(tri), 2) << "the sweep with both ends is closed";
    expect_undo_round_trip(before);
}

// A profile point on the axis is shared by every ring (but the first
// vertex of the list is always copied), and links there are triangles.
TEST_F(MirrorRevolveTest, PointsOnTheAxisAreSharedAndMakeTriangles)
{
    prefs.revolve_segments = 4;
    object_t *line = make_profile(world, {{1, 0, 0}, {1, 1, 0}, {0, 2, 0}}, SURFACE_LINE);
    vertex_t *apex = object_get_vertex_at(line, 2);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(line); });
    rotate_form_selected_objects(1);
    EXPECT_EQ(line->numvert, 3 + 4 * 2) << "the apex is never copied";
    int triangles = 0;
    for (surface_t *s : list_items<surface_t>(line->surfaces))
        if (s->numvert == 3) {
            triangles++;
            EXPECT_TRUE(surface_contains_vertex(s, apex));
        }
    EXPECT_EQ(triangles, 4);
    EXPECT_EQ(line->numsurf, 4 * 2);
}

TEST_F(MirrorRevolveTest, ScrewMovesEveryRingPointAndNeverTheProfile)
{
    // The point on the axis is not the first: unscrewed it would be shared.
    object_t *line = make_profile(world, {{1, 0, 0}, {0, 0, 0}}, SURFACE_LINE);
    const std::vector<vertex_t *> own = list_items<vertex_t>(line->vertices);
    revolve_object(line, 1, 360.0f, 4, 2.0f);
    EXPECT_POINT_EQ(at(own[0]), 1.0f, 0.0f, 0.0f);
    EXPECT_POINT_EQ(at(own[1]), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(line->numvert, 2 + 4 * 2) << "the point on the axis climbs: copied per ring";
    float top = 0.0f;
    for (vertex_t *v : list_items<vertex_t>(line->vertices))
        top = std::max(top, v->y);
    EXPECT_FLOAT_EQ(top, 2.0f);
    EXPECT_EQ(line->numsurf, 4) << "no closing onto the profile: a screw does not come back";
}

TEST_F(MirrorRevolveTest, RefusalsRecordNothing)
{
    object_t *line = make_profile(world, {{1, 0, 0}, {1, 1, 0}}, SURFACE_LINE);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(line); });
    add_undoable_change_selection("change selection");
    const std::string before = model_text();
    struct row {
        int degrees, segments;
        const char *dialog;
    };
    for (const row &r : {row{0, 12, "The setting 'revolve degrees' is out of range (should be above 0)"},
                         row{-90, 12, "The setting 'revolve degrees' is out of range (should be above 0)"},
                         row{360, 0, "The setting 'revolve segments' is out of range (should be 1 or more)"}}) {
        prefs.revolve_degs = r.degrees;
        prefs.revolve_segments = r.segments;
        rotate_form_selected_objects(1);
        EXPECT_EQ(texts_of("message_dialog").back(), r.dialog);
        EXPECT_EQ(undo_labels(), "change selection;");
        EXPECT_EQ(model_text(), before);
    }
    prefs.revolve_degs = 360;
    prefs.revolve_segments = 12;
    clear_selection();
    rotate_form_selected_objects(1);
    EXPECT_EQ(texts_of("display_message").back(), "revolve: no objects selected");
    EXPECT_EQ(undo_labels(), "change selection;");
}

// The command's axis is one of the three; any other is refused before
// anything is recorded or built, whatever the settings.
TEST_F(MirrorRevolveTest, AnAxisOtherThanTheThreeIsRefused)
{
    object_t *line = make_profile(world, {{1, 0, 0}, {1, 1, 0}}, SURFACE_LINE);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(line); });
    add_undoable_change_selection("change selection");
    const std::string before = model_text();
    for (int axis : {-1, 3, 1000}) {
        rotate_form_selected_objects(axis);
        EXPECT_EQ(texts_of("message_dialog").back(),
                  "revolve: there is no axis " + std::to_string(axis) + " (0 is x, 1 is y, 2 is z)");
        EXPECT_EQ(undo_labels(), "change selection;");
        EXPECT_EQ(model_text(), before);
    }
    rotate_form_selected_objects(2);
    EXPECT_EQ(undo_labels(), "revolve;") << "the axes that exist still work";
}

// An object and its parent both selected: the parent's revolution takes the
// child along once, and the child is not revolved a second time.
TEST_F(MirrorRevolveTest, NestedSelectionIsRevolvedOnce)
{
    prefs.revolve_segments = 3;
    prefs.revolve_degs = 90;
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *line = make_profile(group, {{1, 0, 0}, {1, 1, 0}}, SURFACE_LINE);
    select_in_mode(SELECT_MODE_OBJECT, [&] {
        zv_select_object(line);
        select_parent_object(group);
    });
    rotate_form_selected_objects(1);
    EXPECT_EQ(line->numvert, 2 + 3 * 2);
    EXPECT_EQ(line->numsurf, 3) << "three links; the line and its cap are left out";
}

TEST_F(MirrorRevolveTest, RingCopiesKeepVerticesThatDoNotMove)
{
    object_t *obj = make_profile(nullptr, {{0, 1, 0}, {0, 2, 0}, {1, 0, 0}}, SURFACE_LINE);
    set_global_matrix_rotate(0.0f, 0.5f, 0.0f);
    listitem *ring = copy_pointlist_rotate(obj->vertices);
    std::vector<vertex_t *> own = list_items<vertex_t>(obj->vertices), copies = list_items<vertex_t>(ring);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_NE(copies[0], own[0]) << "the first vertex is always copied";
    EXPECT_EQ(copies[1], own[1]) << "on the axis: the vertex itself";
    EXPECT_NE(copies[2], own[2]);
    EXPECT_NEAR(copies[2]->x, std::cos(0.5f), 1e-6);
    vertex_free(copies[0]);
    vertex_free(copies[2]);
    list_free(&ring);
    object_delete(obj);
}
