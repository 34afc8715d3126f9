// Polygon reduction: the target count, what the reduced triangles carry,
// keeping the originals, the refusals, the cost rules, the status line, and
// the heap giving the same collapses as a scan of every vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "core/list.h"
#include "core/surface.h"
#include "ops/primitives.h"
#include "ops/reduce.h"
#include "surface_edit_fixture.h"

namespace {

class ReduceTest : public SurfaceEditTest {
protected:
    void TearDown() override
    {
        // reduce_scan_for_minimum is a global that HeapGivesTheCollapsesOfAFullScan switches on;
        // resetting it here means a failed assertion there cannot leave later tests reducing by
        // scan.
        reduce_scan_for_minimum = false;
        SurfaceEditTest::TearDown();
    }

    // An n by n grid of quads has (n+1)^2 vertices; n = 4 gives the 25 that
    // KeepingTheOriginalAddsSelectedCopies checks.
    static object_t *quad_grid(object_t *parent, int n, const char *name = "grid")
    {
        return make_quad_grid(parent, name, n, n);
    }

    // Object mode with exactly these objects selected.
    void select_objects(std::initializer_list<object_t *> objects)
    {
        select_in_mode(SELECT_MODE_OBJECT, [&] {
            for (object_t *obj : objects)
                zv_select_object(obj);
        });
    }

    // Reduces the selected objects; answers what the reduction printed,
    // which must be, for each object reduced, what it had with its target
    // and then what is left.
    static std::string reduce_printing(int percentage)
    {
        // The report is checked before it is returned, so every caller also asserts the printed
        // format.
        const std::string printed = stdout_of([&] { selected_objects_reduce(percentage); });
        EXPECT_TRUE(is_reduce_report(printed)) << printed;
        return printed;
    }
    static bool is_reduce_report(const std::string &printed)
    {
        // The pattern allows zero or more pairs of lines, one pair per reduced object. An empty
        // print matches too, which is what each refusal prints. The target may carry a minus sign.
        static const std::regex report("(Object with \\d+ vertices, \\d+ triangles, target vertices = -?\\d+\n"
                                       "Complete - vertices \\d+, triangles \\d+\n)*");
        // regex_match needs the whole text to match, so any extra line fails it. That is why
        // TrianglesUsingAVertexTwiceAreSkipped captures stdout itself.
        return std::regex_match(printed, report);
    }

    // Positions, corners and their texture coordinates, in list order.
    static std::string geometry_of(object_t *obj)
    {
        std::ostringstream out;
        // Vertices are collected first so that each corner is written as its vertex's list index,
        // not its address. This lets two separately built objects be compared as text.
        std::vector<vertex_t *> verts = list_items<vertex_t>(obj->vertices);
        for (vertex_t *v : verts)
            out << v->x << "," << v->y << "," << v->z << " ";
        out << "\n";
        for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                // A corner whose vertex is not in the object's list gets an index equal to the
                // list size, since find then returns end.
                out << (std::find(verts.begin(), verts.end(), sv->vertex) - verts.begin()) << "(" << sv->u << ","
                    << sv->v << ") ";
            }
            // Material and flags are written per surface, so the heap-versus-scan comparison also
            // covers what each triangle carries.
            out << s->material << " " << zv_surface_get_flags(s) << "\n";
        }
        return out.str();
    }
};

}  // namespace

TEST_F(ReduceTest, KeepsThePercentageOfVertices)
{
    struct target_case {
        int percentage, vertices;
    };
    // A strip of 9 triangles over 11 vertices.
    std::vector<point3_t> points;
    // Six bottom vertices at y = 0 and five top ones at y = 1, shifted by 0.5 and rising in z,
    // make 11 vertices. The strip is 5 + 4 = 9 triangles.
    for (int i = 0; i <= 5; i++)
        points.push_back({(float)i, 0, 0});
    for (int i = 0; i < 5; i++)
        points.push_back({i + 0.5f, 1, 0.1f * i});
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < 5; i++)
        faces.push_back({i, i + 1, 6 + i});
    for (int i = 0; i < 4; i++)
        faces.push_back({6 + i, i + 1, 7 + i});
    // 50 per cent of 11 gives 5 and 99 per cent gives 10, so the target is rounded down. 0 leaves
    // nothing, and 100 and 250 both keep all 11: the count never rises above what the object has.
    for (const target_case &c : {target_case{50, 5}, target_case{0, 0}, target_case{100, 11}, target_case{99, 10},
                                 target_case{250, 11}}) {
        SCOPED_TRACE(c.percentage);
        // A fresh strip is built on each pass because reduction changes it in place; it is deleted
        // at the end of the pass.
        object_t *strip = make_polys(world, "strip", points, faces);
        select_objects({strip});
        reduce_printing(c.percentage);
        EXPECT_EQ(undo_label(), "reduce");
        EXPECT_EQ(strip->numvert, c.vertices);
        // Every surface left must be a triangle.
        EXPECT_EQ(count_with_corners(strip, 3), strip->numsurf);
        if (c.vertices == 0) {
            EXPECT_EQ(strip->numsurf, 0) << "nothing left";
        }
        EXPECT_TREE_VALID(world);
        // History and selection are cleared before the strip is deleted, so each pass starts with
        // no undo records and nothing selected.
        clear_all_undos();
        clear_selection();
        object_delete(strip);
    }
}

TEST_F(ReduceTest, UndoPutsTheWholeModelBack)
{
    object_t *cube = make_unit_cube(world);
    select_objects({cube});
    const std::string before = describe_world();
    reduce_printing(0);
    // 0 per cent removes all 8 vertices and the 12 triangles that the six square faces split into.
    EXPECT_EQ(cube->numvert + cube->numsurf, 0);
    EXPECT_EQ(last_text("display_message"), "vertices removed 8, triangles removed: 12");
    UNDO();
    EXPECT_EQ(list_count(world->kids), 1);
    // The object is read back from world->kids, so the check does not depend on the old cube
    // pointer.
    object_t *back = static_cast<object_t *>(world->kids->data);
    EXPECT_EQ(back->numvert, 8);
    EXPECT_EQ(back->numsurf, 6);
}

TEST_F(ReduceTest, TrianglesCarryTheirCoordinatesFlagsAndMaterial)
{
    // A single quad: 100 per cent keeps all 4 vertices but still splits the quad into two
    // triangles.
    object_t *quad = make_polys(world, "quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    surface_t *s = static_cast<surface_t *>(quad->surfaces->data);
    // A material and an extra flag bit are set so the test can tell that both are copied onto each
    // triangle.
    s->material = 3;
    zv_surface_set_flags(s, zv_surface_get_flags(s) | 0x20);
    const int flags = zv_surface_get_flags(s);
    select_objects({quad});
    reduce_printing(100);
    EXPECT_EQ(quad->numvert, 4);
    ASSERT_EQ(quad->numsurf, 2);
    for (surface_t *t : list_items<surface_t>(quad->surfaces)) {
        EXPECT_EQ(t->numvert, 3);
        EXPECT_EQ(t->material, 3);
        EXPECT_EQ(zv_surface_get_flags(t), flags);
        for (listitem *c = t->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            // Each triangle corner must keep u and v equal to its vertex's x and y.
            EXPECT_EQ(sv->u, sv->vertex->x);
            EXPECT_EQ(sv->v, sv->vertex->y);
        }
    }
}

TEST_F(ReduceTest, KeepingTheOriginalAddsSelectedCopies)
{
    prefs.reduce_keep_original = 1;
    object_t *grid = quad_grid(world, 4);
    object_t *cube = make_unit_cube(world);
    select_objects({grid, cube});
    const std::string before = describe_world();
    reduce_printing(50);
    EXPECT_EQ(undo_label(), "reduce");
    // There are two originals plus two copies, and the copies come after the originals, at kids[2]
    // and kids[3].
    ASSERT_EQ(list_count(world->kids), 4);
    std::vector<object_t *> kids = list_items<object_t>(world->kids);
    for (int i : {2, 3}) {
        EXPECT_TRUE(kids[(size_t)i]->flags & OBJECT_SELECTED);
        EXPECT_EQ(kids[(size_t)i]->parent, world);
    }
    // The originals are deselected and keep their vertex counts; only the copies are selected and
    // reduced.
    EXPECT_FALSE(grid->flags & OBJECT_SELECTED);
    EXPECT_EQ(grid->numvert, 25);
    EXPECT_EQ(cube->numvert, 8);
    // 50 per cent of 25 is 12 (rounded down) and 50 per cent of 8 is 4, so the copies total 16.
    EXPECT_EQ(kids[2]->numvert + kids[3]->numvert, 12 + 4);
    UNDO();
    EXPECT_EQ(list_count(world->kids), 2);
    EXPECT_EQ(describe_world(), before);
}

TEST_F(ReduceTest, Refusals)
{
    object_t *cube = make_unit_cube(world);
    object_t *lines = make_polys(world, "lines", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    // Sets surface type 2, so that the object offers no polygon for reduce to work on, as in the
    // lines-only case.
    object_set_surface_type(lines, 2);
    struct refusal {
        const char *name;
        object_t *selected;
        int percentage;
        const char *message;
    };
    const refusal cases[] = {
        {"nothing selected", nullptr, 50, "Reduce: select some objects to reduce"},
        {"a negative percentage", cube, -1, "Reduce: the percentage of vertices to keep cannot be negative"},
        {"lines only", lines, 50, "Reduce: the selected objects have no polygons to reduce"},
    };
    select_objects({cube});
    // This records a step named "earlier step"; every refusal must leave it as the newest record.
    add_undoable_change_selection("earlier step");
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selected)
            select_objects({c.selected});
        else
            select_objects({});
        // Clearing the captured messages makes last_text read only this attempt's message.
        headless_clear();
        expect_refused([&] { reduce_printing(c.percentage); });
        EXPECT_EQ(last_text("display_message"), c.message);
        EXPECT_EQ(undo_label(), "earlier step") << "the history is kept";
    }
}

TEST_F(ReduceTest, FlatInteriorGoesBeforeTheBorder)
{
    // 4 x 4 flat quads: 9 inner vertices, 16 on the border. Keeping 64 per
    // cent (16) leaves the border whole.
    object_t *grid = quad_grid(world, 4);
    select_objects({grid});
    // 64 per cent of 25 is exactly 16, the number of border vertices.
    reduce_printing(64);
    ASSERT_EQ(grid->numvert, 16);
    for (vertex_t *v : list_items<vertex_t>(grid->vertices))
        EXPECT_TRUE(v->x == 0 || v->x == 4 || v->y == 0 || v->y == 4) << v->x << "," << v->y;
    // A ring of n vertices triangulates into n - 2 triangles: 16 - 2 = 14.
    EXPECT_EQ(grid->numsurf, 14) << "a ring of 16 vertices needs 14 triangles";
}

TEST_F(ReduceTest, StatusLineTotalsEveryObjectAndNamesWhatWasDropped)
{
    object_t *a = quad_grid(world, 2, "a");
    // b holds one triangle, a two-corner surface over vertices 0 and 2, and a vertex at (5,5,5)
    // that no surface uses.
    object_t *b = make_polys(world, "b", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {0, 2}});
    surface_t *line = static_cast<surface_t *>(list_last_item(b->surfaces));
    ASSERT_EQ(line->numvert, 2);
    // Clears the low four flag bits of the two-corner surface and sets the value 2 in them.
    zv_surface_set_flags(line, (zv_surface_get_flags(line) & ~0xf) | 2);
    select_objects({a, b});
    reduce_printing(0);
    // The totals: a's 9 vertices and 8 triangles plus b's 4 vertices and 1 triangle give 13 and 9.
    // The line surface and the unused vertex are also named separately.
    EXPECT_EQ(last_text("display_message"),
              "1 line surfaces and 1 unused vertices dropped; vertices removed 13, triangles removed: 9");
}

TEST_F(ReduceTest, TrianglesUsingAVertexTwiceAreSkipped)
{
    object_t *obj = make_polys(world, "bad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                               {{0, 1, 2}, {2, 3, 0}, {1, 1, 3}});
    select_objects({obj});
    // stdout is captured directly because the warning line would fail the report pattern.
    const std::string printed = stdout_of([] { selected_objects_reduce(100); });
    EXPECT_NE(printed.find("triangle vertices are not unique\n"), std::string::npos);
    // The two sound triangles stay, with all 4 vertices.
    EXPECT_EQ(obj->numsurf, 2);
    EXPECT_EQ(obj->numvert, 4);
    EXPECT_TREE_VALID(world);
}

TEST_F(ReduceTest, AChildSelectedWithItsParentIsReducedOnce)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = static_cast<object_t *>(group->kids->data);
    object_t *quad = static_cast<object_t *>(group->kids->next->data);
    selectmode = SELECT_MODE_OBJECT;
    clear_selection();
    select_parent_object(group);
    // The cube is selected on its own as well as through its group, yet it is reduced only once.
    zv_select_object(cube);
    reduce_printing(50);
    // Cube 8 to 4 and quad 4 to 2 make 6 removed. rfind at position 0 tests only that the message
    // starts with this text.
    EXPECT_EQ(cube->numvert, 4);
    EXPECT_EQ(quad->numvert, 2);
    EXPECT_EQ(last_text("display_message").rfind("vertices removed 6, triangles removed: ", 0), 0u);
}

TEST_F(ReduceTest, HeapGivesTheCollapsesOfAFullScan)
{
    // A bumpy grid with a texture seam down its middle, and a sphere.
    object_t *bumpy = quad_grid(nullptr, 8, "bumpy");
    for (vertex_t *v : list_items<vertex_t>(bumpy->vertices))
        v->z = 0.3f * std::sin(v->x * 1.3f) * std::cos(v->y * 0.7f);
    for (surface_t *s : list_items<surface_t>(bumpy->surfaces))
        for (listitem *c = s->corners; c; c = c->next) {
            svertex_t *sv = static_cast<svertex_t *>(c->data);
            // Corners of surfaces on the right half get u raised by 10, which makes a jump in
            // texture coordinates down x = 4.
            if (s->centre.x > 4 || corner_vertices(s)[0]->x >= 4)
                sv->u += 10;
        }
    point3_t radii{1, 1, 1}, centre{0, 0, 0};
    object_t *sphere = add_sphere_size_centre(&radii, &centre);
    for (object_t *obj : {bumpy, sphere}) {
        for (int percentage : {80, 40, 10, 0}) {
            SCOPED_TRACE(std::string(obj->name ? obj->name : "") + " " + std::to_string(percentage));
            object_t *scanned = nullptr, *heaped = nullptr;
            // reduce is called twice on the same obj, and each call returns a new object that is
            // deleted below. The comparison therefore relies on obj being left as it was.
            reduce_scan_for_minimum = true;
            const std::string by_scan = stdout_of([&] { scanned = reduce(obj, percentage); });
            reduce_scan_for_minimum = false;
            const std::string by_heap = stdout_of([&] { heaped = reduce(obj, percentage); });
            EXPECT_TRUE(is_reduce_report(by_scan)) << by_scan;
            // Both ways must print identical reports, object by object.
            EXPECT_EQ(by_heap, by_scan);
            ASSERT_NE(scanned, nullptr);
            ASSERT_NE(heaped, nullptr);
            // Compares positions, corner indices, uv, material and flags in list order.
            EXPECT_EQ(geometry_of(heaped), geometry_of(scanned));
            object_delete(scanned);
            object_delete(heaped);
        }
    }
    object_delete(bumpy);
    object_delete(sphere);
}
