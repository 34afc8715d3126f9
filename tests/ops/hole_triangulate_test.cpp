// Make hole, spike, triangulate, flip edge and quadrangulate, each with its
// refusals and undo and redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ops/hole_spike.h"
#include "ops/triangulate.h"
#include "surface_edit_fixture.h"

namespace {

// Fixture for make hole, spike, triangulate, flip edge and quadrangulate; it adds nothing to
// SurfaceEditTest.
class HoleTest : public SurfaceEditTest {};

// A corner ring written from its smallest vertex, so that two rings that
// differ only in where they start compare equal.
std::vector<vertex_t *> canonical(std::vector<vertex_t *> c)
{
    // Rotates the smallest pointer to the front and keeps the direction: {c, a, b} with a smallest
    // becomes {a, b, c}, while the reversed ring {a, c, b} stays different. An empty ring is left
    // empty.
    std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
    return c;
}

std::vector<vertex_t *> canonical(const surface_t *s) { return canonical(corner_vertices(s)); }

// Sorting the canonical rings makes the result independent of where each surface sits in the
// object's list.
std::vector<std::vector<vertex_t *>> rings_of(object_t *obj)
{
    std::vector<std::vector<vertex_t *>> out;
    for (surface_t *s : list_items<surface_t>(obj->surfaces))
        out.push_back(canonical(s));
    std::sort(out.begin(), out.end());
    return out;
}

// The unit square split along its diagonal 0-2: (0, 1, 2) and (0, 2, 3).
object_t *split_square(object_t *parent)
{
    // Both triangles run counter-clockwise seen from +z, and they run the diagonal in opposite
    // directions (2 to 0, then 0 to 2), the condition flip and quadrangulate check.
    return make_polys(parent, "split", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 3, 0}});
}

}  // namespace

// ---- make hole ----

TEST_F(HoleTest, HoleScalesTheOutlineAboutItsCentre)
{
    // A hole percentage and whether the ring quads are expected with reversed corner order.
    struct hole_case {
        int percent;
        bool reversed;
    };
    // At 150% the inner ring lies outside the outline, and the ring quads come out in reverse
    // order.
    for (const hole_case &c : {hole_case{50, false}, hole_case{100, false}, hole_case{150, true}}) {
        SCOPED_TRACE(c.percent);
        prefs.hole_percent = c.percent;
        object_t *sq = unit_square();
        surface_t *quad = surface_at(sq, 0);
        std::vector<vertex_t *> outline = corner_vertices(quad);
        select_only({quad});
        expect_round_trip("make hole", [] {
            selected_surfaces_make_hole();
            EXPECT_EQ(last_text("display_message"), "make hole - done");
        });
        // The quad is replaced by four ring quads over four outline and four inner vertices, and
        // the selection moves to them.
        EXPECT_EQ(list_index(sq->surfaces, quad), -1);
        ASSERT_EQ(sq->numsurf, 4);
        ASSERT_EQ(sq->numvert, 8);
        EXPECT_EQ(currentselection->num_surfaces, 4);
        // At 50 the scale is 0.5: corner (1, 0) gets its inner copy at (0.75, 0.25), halfway to
        // the centre (0.5, 0.5).
        const double s = c.percent / 100.0;
        for (surface_t *ring : list_items<surface_t>(sq->surfaces)) {
            std::vector<vertex_t *> v = corner_vertices(ring);
            if (c.reversed)
                std::reverse(v.begin(), v.end());
            // (outer i, outer i + 1, inner i + 1, inner i)
            size_t i = std::find(outline.begin(), outline.end(), v[0]) - outline.begin();
            // The ring must begin at an outline vertex.
            ASSERT_LT(i, 4u);
            EXPECT_EQ(v[1], outline[(i + 1) % 4]);
            for (int k : {2, 3}) {
                // Corner 2 is the inner copy of outline vertex i + 1, corner 3 that of vertex i.
                const vertex_t *src = outline[(i + (k == 2 ? 1 : 0)) % 4];
                EXPECT_NEAR(v[(size_t)k]->x, 0.5 + (src->x - 0.5) * s, 1e-6);
                EXPECT_NEAR(v[(size_t)k]->y, 0.5 + (src->y - 0.5) * s, 1e-6);
            }
            // The clone's texture coordinates: its source's scaled about 0.5.
            const svertex_t *inner = surface_get_svertex(ring, v[2]);
            // At 50%, for example, a source at (1, 1) gives the clone (0.75, 0.75).
            EXPECT_NEAR(inner->u, s * (outline[(i + 1) % 4]->x - 0.5) + 0.5, 1e-6);
            EXPECT_NEAR(inner->v, s * (outline[(i + 1) % 4]->y - 0.5) + 0.5, 1e-6);
        }
        // Undo history, selection and square are dropped so the next percentage starts from
        // nothing.
        clear_all_undos();
        clear_selection();
        object_delete(sq);
    }
}

TEST_F(HoleTest, HoleRefusals)
{
    object_t *sq = unit_square();
    // A negative percentage is refused before any surface is touched.
    prefs.hole_percent = -1;
    select_only({surface_at(sq, 0)});
    expect_refused(selected_surfaces_make_hole);
    EXPECT_EQ(last_text("message_dialog"), "the hole % setting is less than zero - set it to a positive number");
    // Set back to a valid value so the following refusal comes only from the empty selection.
    prefs.hole_percent = 50;
    select_only({});
    expect_refused(selected_surfaces_make_hole);
    EXPECT_EQ(last_text("display_message"), "surface make hole - no surfaces selected");
}

// ---- spike ----

TEST_F(HoleTest, SpikeRaisesTheApexAlongTheNormal)
{
    // A zero factor puts the apex on the square itself; it is still split into four triangles.
    for (float factor : {0.2f, 0.0f}) {
        SCOPED_TRACE(factor);
        prefs.spike_factor = factor;
        object_t *sq = unit_square();
        select_only({surface_at(sq, 0)});
        expect_round_trip("spike surfaces", [] {
            selected_spike_surfaces();
            EXPECT_EQ(last_text("display_message"), "surfaces spiked: 1");
        });
        // One triangle per edge of the square.
        ASSERT_EQ(sq->numsurf, 4);
        EXPECT_EQ(count_with_corners(sq, 3), 4);
        EXPECT_EQ(currentselection->num_surfaces, 4);
        for (surface_t *t : list_items<surface_t>(sq->surfaces)) {
            // The apex is each triangle's last corner, at the square's centre, lifted along the +z
            // normal, here by the factor.
            svertex_t *apex = static_cast<svertex_t *>(list_last_item(t->corners));
            EXPECT_POINT_EQ(*apex->vertex, 0.5f, 0.5f, factor);
            EXPECT_FLOAT_EQ(apex->u, 0.5f);
            EXPECT_FLOAT_EQ(apex->v, 0.5f);
        }
        clear_all_undos();
        clear_selection();
        object_delete(sq);
    }
    select_only({});
    expect_refused(selected_spike_surfaces);
    EXPECT_EQ(last_text("message_dialog"), "Spike: no whole surfaces selected.");
}

// ---- triangulate ----

TEST_F(HoleTest, PentagonBecomesThreeTrianglesOfTheSameArea)
{
    // A non-convex pentagon of shoelace area 3.75, a triangle and a closed
    // line of five points.
    object_t *obj = make_polys(world, "mix",
                               {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {1.5f, 0.5f, 0}, {0, 2, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}},
                               {{0, 1, 2, 3, 4}, {5, 6, 7}, {0, 1, 2, 3, 4}});
    // The closed line reuses the pentagon's five points but, being a line, must be ignored.
    surface_t *penta = surface_at(obj, 0), *tri = surface_at(obj, 1), *line = surface_at(obj, 2);
    surface_set_type(line, SURFACE_CLOSED_LINE);
    select_only({penta, tri, line});
    expect_round_trip("triangulate", [] {
        selected_surface_triangulate();
        EXPECT_EQ(last_text("message_dialog"),
                  "Some surfaces were not triangulated (this is probably due to overlapping edges - move the vertices) :\n\n"
                  "polys not triangulated: 0\nlines/polylines ignored: 1");
        EXPECT_EQ(last_text("display_message"), "polygons triangulated: 1");
    });
    // Only the pentagon is replaced; the triangle needs no work and the line is skipped.
    EXPECT_EQ(list_index(obj->surfaces, penta), -1);
    EXPECT_GE(list_index(obj->surfaces, tri), 0);
    EXPECT_GE(list_index(obj->surfaces, line), 0);
    EXPECT_EQ(polys_triangulated, 1);
    EXPECT_EQ(lines_ignored, 1);
    double area = 0;
    int triangles = 0;
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        if (s == tri || s == line)
            continue;
        ASSERT_EQ(s->numvert, 3);
        std::vector<vertex_t *> c = corner_vertices(s);
        // Half the z part of (c1 - c0) x (c2 - c0), positive for a counter-clockwise triangle. The
        // pentagon's area is the 3 x 2 rectangle minus the notch 0.5 x 3 x 1.5: 6 - 2.25 = 3.75.
        area += 0.5 * ((c[1]->x - c[0]->x) * (c[2]->y - c[0]->y) - (c[2]->x - c[0]->x) * (c[1]->y - c[0]->y));
        triangles++;
    }
    // A pentagon gives 5 - 2 = 3 triangles.
    EXPECT_EQ(triangles, 3);
    EXPECT_NEAR(area, 3.75, 1e-5);  // signed: every triangle keeps the pentagon's winding
    EXPECT_EQ(currentselection->num_surfaces, 3);
}

// A lone triangle gives nothing to change, so nothing is recorded; an empty selection gets a
// dialog instead.
TEST_F(HoleTest, TriangulateRecordsNothingWhenNothingChanges)
{
    object_t *obj = make_polys(world, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    select_only({surface_at(obj, 0)});
    expect_refused(selected_surface_triangulate);
    EXPECT_EQ(last_text("display_message"), "polygons triangulated: 0");
    select_only({});
    expect_refused(selected_surface_triangulate);
    EXPECT_EQ(last_text("message_dialog"),
              "Triangulate: select one or more surfaces, if selecting vertices,\nall vertices of a surface must be selected.");
}

// ---- flip edge and quadrangulate ----

TEST_F(HoleTest, FlipEdgeTwiceIsTheIdentity)
{
    object_t *obj = split_square(world);
    const auto first = rings_of(obj);
    std::vector<vertex_t *> v = list_items<vertex_t>(obj->vertices);
    select_only({surface_at(obj, 0), surface_at(obj, 1)});
    expect_round_trip("flip edge", [] {
        selected_flip_edge();
        EXPECT_EQ(last_text("display_message"), "edge flipped");
    });
    // After the flip the diagonal is 1-3: (0, 1, 3) and (1, 2, 3), both still counter-clockwise.
    std::vector<std::vector<vertex_t *>> other = {canonical({v[0], v[1], v[3]}), canonical({v[1], v[2], v[3]})};
    std::sort(other.begin(), other.end());
    EXPECT_EQ(rings_of(obj), other);  // split along 1-3 now, same winding
    EXPECT_EQ(currentselection->num_surfaces, 2);
    // A second flip, outside the round trip, must give back the first split exactly.
    selected_flip_edge();
    EXPECT_EQ(rings_of(obj), first);
    EXPECT_TREE_VALID(world);
}

TEST_F(HoleTest, QuadFromTrianglePair)
{
    object_t *obj = split_square(world);
    std::vector<vertex_t *> v = list_items<vertex_t>(obj->vertices);
    const auto before = rings_of(obj);
    select_only({surface_at(obj, 0), surface_at(obj, 1)});
    expect_round_trip("quadrangulate", [] {
        selected_quad_from_triangle_pair();
        EXPECT_EQ(last_text("display_message"), "Quad created");
    });
    ASSERT_EQ(obj->numsurf, 1);
    // The quad runs 0, 1, 2, 3, the triangles' shared outline in their winding.
    EXPECT_EQ(canonical(surface_at(obj, 0)), canonical({v[0], v[1], v[2], v[3]}));
    // Undoing the merge must give back both original triangles.
    UNDO();
    EXPECT_EQ(rings_of(obj), before);
}

TEST_F(HoleTest, TrianglePairRefusals)
{
    object_t *obj = split_square(world);
    object_t *apart = make_polys(world, "apart", {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}});
    // These two triangles face the same way; the reversal just below, done before the loop, makes
    // them run 0-2 in the same direction.
    object_t *facing = make_polys(world, "facing", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, {{0, 1, 2}, {0, 2, 3}});
    // Two triangles of one object with no vertex in common.
    object_t *far = make_polys(world, "far", {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {5, 5, 3}, {6, 5, 3}, {5, 6, 3}},
                               {{0, 1, 2}, {3, 4, 5}});
    // A quad and a triangle sharing the edge 1-2.
    object_t *mixed = make_polys(world, "mixed", {{0, 0, 4}, {1, 0, 4}, {1, 1, 4}, {0, 1, 4}, {2, 0, 4}}, {{0, 1, 2, 3}, {1, 4, 2}});
    // A null dialog text is not checked; flip_status is set only where flip reports in the status
    // line.
    struct refusal {
        const char *what;
        std::vector<surface_t *> pick;
        const char *flip, *quad;  // dialog texts
        const char *flip_status;  // status text, or null
    };
    const refusal cases[] = {
        {"one surface", {surface_at(obj, 0)}, "Flip edge - select two triangles that share a single edge (two vertices).",
         "Quadrangulate - select two triangles that share a single edge (two vertices).", nullptr},
        {"two objects", {surface_at(obj, 0), surface_at(apart, 0)}, "Flip edge - both triangles must be in the same object.\n",
         "Quadrangulate - both triangles must be in the same object.\n", nullptr},
        {"a quad", {surface_at(mixed, 0), surface_at(mixed, 1)}, "Flip edge - both surfaces must be triangles",
         "Quadrangulate - both surfaces must be triangles", nullptr},
        {"opposite windings", {surface_at(facing, 0), surface_at(facing, 1)},
         "Flip edge - the two triangles must face the same way (run their shared edge in opposite directions).",
         "Quadrangulate - the two triangles must face the same way (run their shared edge in opposite directions).", nullptr},
        {"nothing shared", {surface_at(far, 0), surface_at(far, 1)}, nullptr, nullptr,
         "Flip edge - two of the vertices must be shared by both surfaces.\nNumber of vertices shared: 0"},
    };
    // Reverse one triangle of `facing` so that the two run 0-2 the same way.
    surface_reverse_normal(surface_at(facing, 1));
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.what);
        // The chosen surfaces are selected through a temporary list, freed once the selection is
        // made.
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        listitem *list = nullptr;
        for (surface_t *s : c.pick)
            list_add_item(&list, s);
        zv_selection_select_surfacelist(list);
        list_free(&list);
        // Cleared before each call so each text checked belongs to that call.
        headless_clear();
        expect_refused(selected_flip_edge);
        if (c.flip)
            EXPECT_EQ(last_text("message_dialog"), c.flip);
        if (c.flip_status)
            EXPECT_EQ(last_text("display_message"), c.flip_status);
        headless_clear();
        expect_refused(selected_quad_from_triangle_pair);
        if (c.quad)
            EXPECT_EQ(last_text("message_dialog"), c.quad);
        // Where flip reports that no vertices are shared, quadrangulate leaves no status text.
        if (c.flip_status)
            EXPECT_EQ(last_text("display_message"), "<none>");  // quietly nothing
    }
}
