// Splines: the curve points, the corner counts of closed surfaces and
// lines, the vertices that go, the counted fast path against the one-by-one
// method, the refusals that keep the undo history, and the round trip.
#include <gtest/gtest.h>

#include "core/selection.h"
#include "core/vertex.h"
#include "ops/object_edits_fixture.h"
#include "ops/spline.h"

namespace {

class SplineTest : public EditTest {};

point3_t at(const vertex_t *v) { return {v->x, v->y, v->z}; }

// The quadratic B-spline point for weights out of 1024 at fixed-point t.
point3_t expected_point(point3_t a, point3_t b, point3_t c, int t)
{
    const float wa = (t - 1024.0f) * (t - 1024.0f) / 2048.0f;
    const float wb = 768.0f - (t - 512.0f) * (t - 512.0f) / 1024.0f;
    const float wc = (float)t * t / 2048.0f;
    return {(wa * a.x + wb * b.x + wc * c.x) / 1024.0f, (wa * a.y + wb * b.y + wc * c.y) / 1024.0f,
            (wa * a.z + wb * b.z + wc * c.z) / 1024.0f};
}

}  // namespace

TEST_F(SplineTest, SegmentPointsRunOverTruncatedFixedPointSteps)
{
    const point3_t a = {0, 0, 0}, b = {4, 8, 0}, c = {8, 0, 2};
    struct row {
        int steps;
        std::vector<int> t;
    };
    for (const row &r : {row{3, {0, 341, 682}}, row{4, {0, 256, 512, 768}}, row{1, {0}}}) {
        SCOPED_TRACE(r.steps);
        listitem *out = nullptr;
        splinepoints(&a, &b, &c, r.steps, &out);
        std::vector<vertex_t *> points = list_items<vertex_t>(out);
        ASSERT_EQ(points.size(), r.t.size());
        for (size_t i = 0; i < points.size(); i++) {
            point3_t want = expected_point(a, b, c, r.t[i]);
            EXPECT_POINT_EQ(at(points[i]), want.x, want.y, want.z);
            EXPECT_EQ(points[i]->owner, nullptr);
        }
        // The segment starts at the midpoint of a and b.
        EXPECT_POINT_EQ(at(points[0]), 2.0f, 4.0f, 0.0f);
        zv_vertexlist_free(&out);
    }
}

TEST_F(SplineTest, ClosedSquareGetsStepsPerCornerAndLosesItsOwnVertices)
{
    object_t *quad = make_quad(world);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(quad); });
    const std::string before = model_text();
    spline_selected();
    surface_t *s = first_surface(quad);
    ASSERT_EQ(s->numvert, 16);
    EXPECT_EQ(quad->numvert, 16) << "the four corners were used by no other surface";
    // The first point is the midpoint of the last corner (0,1) and the first (0,0).
    EXPECT_POINT_EQ(at(corner_vertices(s)[0]), 0.0f, 0.5f, 0.0f);
    for (vertex_t *v : corner_vertices(s))
        EXPECT_EQ(v->owner, quad);
    EXPECT_EQ(undo_label(), "spline");
    EXPECT_EQ(texts_of("display_message").back(), "surfaces splined: 1");
    EXPECT_EQ(currentselection->num_objects, 1);
    expect_undo_round_trip(before);
}

TEST_F(SplineTest, LineKeepsItsEndsAndSharedVerticesStay)
{
    object_t *line = make_profile(world, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, SURFACE_LINE);
    // A second surface over the middle point keeps that vertex alive.
    vertex_t *middle = object_get_vertex_at(line, 1);
    surface_t *other = new_surface();
    surface_add_vertex(other, middle, 0, 0);
    surface_set_type(other, SURFACE_LINE);
    object_add_surface(line, other);
    surface_t *s = first_surface(line);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({s}); });
    spline_selected();
    ASSERT_EQ(s->numvert, 6);
    std::vector<vertex_t *> ring = corner_vertices(s);
    EXPECT_POINT_EQ(at(ring.front()), 0.0f, 0.0f, 0.0f);
    EXPECT_POINT_EQ(at(ring.back()), 2.0f, 0.0f, 0.0f);
    EXPECT_POINT_EQ(at(ring[1]), 0.5f, 1.0f, 0.0f);  // the curve starts between the first two points
    EXPECT_EQ(line->numvert, 6 + 1);
    EXPECT_EQ(corner_vertices(other)[0], middle);
}

// Splining many surfaces of one object counts the uses of each vertex
// instead of scanning the object per surface: the result is the one the
// one-by-one method gives.
TEST_F(SplineTest, CountedSplineOfManySurfacesMatchesOneByOne)
{
    for (int partial : {0, 1}) {
        SCOPED_TRACE(partial);
        object_t *fast = make_grid(world, 3, 2);
        object_t *slow = make_grid(nullptr, 3, 2);
        // Every surface, or every other one (shared vertices stay then).
        select_in_mode(SELECT_MODE_SURFACE, [&] {
            int i = 0;
            listitem *chosen = nullptr;
            for (listitem *p = fast->surfaces; p; p = p->next, i++)
                if (!partial || i % 2 == 0)
                    list_add_item(&chosen, p->data);
            zv_selection_select_surfacelist(chosen);
            list_free(&chosen);
        });
        spline_selected();
        // The selection lists the surfaces last first; the same order here.
        std::vector<surface_t *> chosen;
        int i = 0;
        for (listitem *p = slow->surfaces; p; p = p->next, i++)
            if (!partial || i % 2 == 0)
                chosen.insert(chosen.begin(), static_cast<surface_t *>(p->data));
        for (surface_t *s : chosen)
            surface_spline(s, slow);
        EXPECT_EQ(object_text(fast, true), object_text(slow, true));
        object_delete(slow);
        clear_all_undos();
        object_delete(fast);
    }
}

TEST_F(SplineTest, RefusalsRecordNothingAndKeepTheHistory)
{
    object_t *quad = make_quad(world);
    select_all();  // one step in the history
    const std::string labels = undo_labels();
    const std::string before = model_text();
    struct row {
        int steps;
        int mode;
        const char *message;
    };
    const row rows[] = {
        {4, SELECT_MODE_SURFACE, "spline: no whole surfaces selected"},
        {0, SELECT_MODE_OBJECT, "spline: the spline steps setting must be 1 or more, not 0"},
        {-3, SELECT_MODE_OBJECT, "spline: the spline steps setting must be 1 or more, not -3"},
        // 4 corners x 16384 steps: 65,536 corners, one more than a surface holds.
        {16384, SELECT_MODE_OBJECT, "spline: a surface of 4 corners would get 65536, more than the 65535 a "
                                    "surface can hold"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.message);
        prefs.spline_steps = r.steps;
        selectmode = r.mode;
        if (r.mode == SELECT_MODE_OBJECT) {
            clear_selection();
            zv_select_object(quad);
        }
        headless_clear();
        spline_selected();
        EXPECT_EQ(texts_of("display_message").back(), r.message);
        EXPECT_EQ(undo_labels(), labels);
        EXPECT_EQ(model_text(), before);
    }
    // At the limit itself the spline is made: 4 x 16383 = 65,532 corners.
    prefs.spline_steps = 16383;
    spline_selected();
    EXPECT_EQ(first_surface(quad)->numvert, 65532);
}
