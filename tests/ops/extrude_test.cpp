// Extrusion of whole surfaces (walls only where no other extruded surface
// shares the edge, caps reusing the last row's vertices, the volume of a
// closed result) and the sweep along a path, each with undo and redo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/normals.h"
#include "core/vertex.h"
#include "ops/extrude.h"
#include "surface_edit_fixture.h"

namespace {

class ExtrudeTest : public SurfaceEditTest {};

std::set<vertex_t *> vertex_set(listitem *surfaces)
{
    std::set<vertex_t *> out;
    for (surface_t *s : list_items<surface_t>(surfaces))
        for (vertex_t *v : corner_vertices(s))
            out.insert(v);
    return out;
}

}  // namespace

TEST_F(ExtrudeTest, OneQuadGivesFourWallsAndAReversedCap)
{
    object_t *sq = unit_square();
    surface_t *quad = surface_at(sq, 0);
    select_only({quad});
    expect_round_trip("extrude", [] {
        selected_extrude_dist(0, 0, 2);
        EXPECT_EQ(last_text("display_message"), "extrude done.");
    });
    EXPECT_EQ(sq->numsurf, 6);
    EXPECT_EQ(sq->numvert, 8);
    EXPECT_EQ(list_index(sq->surfaces, quad), 5);  // kept, behind the new ones
    listitem *selected = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(selected), 1);
    surface_t *cap = static_cast<surface_t *>(selected->data);
    list_free(&selected);
    EXPECT_EQ(cap, surface_at(sq, 0));
    std::vector<vertex_t *> below = corner_vertices(quad), above = corner_vertices(cap);
    ASSERT_EQ(above.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        const vertex_t *a = below[i], *b = above[3 - i];
        EXPECT_POINT_EQ(*b, a->x, a->y, a->z + 2);
    }
    // Walls run (A, A', B', B) for each edge A-B of the quad.
    int walls = 0;
    for (surface_t *s : list_items<surface_t>(sq->surfaces)) {
        if (s == quad || s == cap)
            continue;
        std::vector<vertex_t *> w = corner_vertices(s);
        size_t at = std::find(below.begin(), below.end(), w[0]) - below.begin();
        ASSERT_LT(at, 4u);
        EXPECT_EQ(w[3], below[(at + 1) % 4]);
        EXPECT_POINT_EQ(*w[1], w[0]->x, w[0]->y, 2.0f);
        EXPECT_POINT_EQ(*w[2], w[3]->x, w[3]->y, 2.0f);
        walls++;
    }
    EXPECT_EQ(walls, 4);
    EXPECT_TRUE(census_of(sq).closed);
}

TEST_F(ExtrudeTest, AdjacentQuadsShareTheirMiddleWallVertices)
{
    object_t *obj = two_quads();
    select_only({surface_at(obj, 0), surface_at(obj, 1)});
    expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 1); });
    EXPECT_EQ(count_with_corners(obj, 4), 2 + 6 + 2);
    EXPECT_EQ(obj->numvert, 12);
    listitem *caps = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(caps), 2);
    std::set<vertex_t *> cap_vertices = vertex_set(caps);
    EXPECT_EQ(cap_vertices.size(), 6u);  // the moved shared edge is one pair
    list_free(&caps);
    EXPECT_TRUE(census_of(obj).closed);
}

// Walls go up along the edges that only one selected quad has: the outline
// of a grid, and of a hole in it too, and none between two quads.
TEST_F(ExtrudeTest, AGridGetsWallsAlongItsOutlineAndItsHolesOnly)
{
    struct grid_case {
        const char *name;
        bool hole;  // the middle quad left out
        int quads, walls;
    };
    for (const grid_case &c : {grid_case{"whole", false, 9, 12}, grid_case{"ring", true, 8, 16}}) {
        SCOPED_TRACE(c.name);
        object_t *grid = make_quad_grid(world, c.name, 3, 3, [&](int x, int y) { return c.hole && x == 1 && y == 1; });
        ASSERT_EQ(grid->numsurf, c.quads);
        select_in_mode(SELECT_MODE_SURFACE, [&] { zv_selection_select_surfacelist(grid->surfaces); });
        expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 1); });
        EXPECT_EQ(grid->numsurf, 2 * c.quads + c.walls);
        EXPECT_EQ(count_with_corners(grid, 4), 2 * c.quads + c.walls);
        EXPECT_TRUE(census_of(grid).closed);
        object_delete(grid);
    }
}

// A smooth object: the quad left beside the extruded one blends the walls
// into its corner normals, and undo must give it back the ones it had.
TEST_F(ExtrudeTest, UndoGivesTheNeighbourItsSmoothNormalsBack)
{
    object_t *obj = two_quads();
    obj->crease = 180;
    select_only({surface_at(obj, 0)});
    expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 1); });
}

TEST_F(ExtrudeTest, ClosedBoxHasNoOuterEdgeAndIsRefused)
{
    object_t *cube = make_unit_cube(world);
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(cube); });
    expect_refused([] { selected_extrude_dist(1, 0, 0); });
    EXPECT_EQ(last_text("message_dialog"), "Extrude failed: There are no external surface edges.");
}

TEST_F(ExtrudeTest, RefusalsRecordNothing)
{
    object_t *sq = unit_square();
    struct refusal {
        const char *what;
        int segments;
        bool select;
        const char *dialog;
    };
    const refusal cases[] = {
        {"nothing selected", 1, false, "Extrude: no WHOLE surfaces selected."},
        {"no segments", 0, true, "Extrude: the number of segments (extrude_num) is 0 - set it to 1 or more."},
        {"negative segments", -4, true, "Extrude: the number of segments (extrude_num) is -4 - set it to 1 or more."},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.what);
        prefs.extrude_num = c.segments;
        if (c.select)
            select_only({surface_at(sq, 0)});
        else
            select_only({});
        expect_refused([] { selected_extrude_dist(0, 0, 1); });
        EXPECT_EQ(last_text("message_dialog"), c.dialog);
    }
}

// Rows of walls per edge; neighbouring walls of a row share their vertices.
TEST_F(ExtrudeTest, SegmentsStackWallRows)
{
    object_t *sq = unit_square();
    prefs.extrude_num = 3;
    select_only({surface_at(sq, 0)});
    expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 3); });
    EXPECT_EQ(sq->numsurf, 1 + 12 + 1);
    EXPECT_EQ(sq->numvert, 4 + 12);
    std::set<float> heights;
    for (vertex_t *v : list_items<vertex_t>(sq->vertices))
        heights.insert(v->z);
    EXPECT_EQ(heights, (std::set<float>{0, 1, 2, 3}));
    EXPECT_TRUE(census_of(sq).closed);
}

TEST_F(ExtrudeTest, ZeroVectorReusesTheSurfacesOwnVertices)
{
    object_t *sq = unit_square();
    select_only({surface_at(sq, 0)});
    expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 0); });
    EXPECT_EQ(sq->numvert, 4);
    EXPECT_EQ(sq->numsurf, 6);
}

TEST_F(ExtrudeTest, DeleteOriginalKeepsTheVerticesTheWallsUse)
{
    object_t *sq = unit_square();
    surface_t *quad = surface_at(sq, 0);
    prefs.extrude_delete_original = 1;
    select_only({quad});
    expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 1); });
    EXPECT_EQ(list_index(sq->surfaces, quad), -1);
    EXPECT_EQ(sq->numsurf, 5);
    EXPECT_EQ(sq->numvert, 8);
    UNDO();
    EXPECT_EQ(list_index(sq->surfaces, quad), 0);
    EXPECT_EQ(sq->numsurf, 1);
}

TEST_F(ExtrudeTest, OpenLineGetsNoClosingWall)
{
    object_t *line = make_polys(world, "line", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    surface_set_type(surface_at(line, 0), SURFACE_LINE);
    prefs.extrude_cap_end = 0;
    select_only({surface_at(line, 0)});
    expect_round_trip("extrude", [] { selected_extrude_dist(0, 0, 1); });
    EXPECT_EQ(line->numsurf, 1 + 2);
    EXPECT_EQ(currentselection->num_surfaces, 0);  // no caps, nothing selected
}

// A closed extrusion of a planar polygon encloses area x |V . n|, whatever
// the polygon's shape and the vector's slant.
TEST_F(ExtrudeTest, ClosedExtrusionVolumeIsAreaTimesHeight)
{
    // A non-convex pentagon of area 3.75 in the plane z = 0.5.
    object_t *obj = make_polys(world, "penta", {{0, 0, 0.5f}, {3, 0, 0.5f}, {3, 2, 0.5f}, {1.5f, 0.5f, 0.5f}, {0, 2, 0.5f}},
                               {{0, 1, 2, 3, 4}});
    const double area = 3 * 2 - 0.5 * 3 * 1.5;
    struct slant {
        float x, y, z;
    };
    for (const slant &v : {slant{0, 0, 2}, slant{0.7f, -0.4f, 1.5f}, slant{1, 1, -0.25f}}) {
        SCOPED_TRACE(std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z));
        select_only({surface_at(obj, list_count(obj->surfaces) - 1)});
        selected_extrude_dist(v.x, v.y, v.z);
        EXPECT_TRUE(census_of(obj).closed);
        EXPECT_NEAR(std::fabs(signed_volume(obj)), area * std::fabs(v.z), 1e-4);
        UNDO();
        EXPECT_EQ(obj->numsurf, 1);
    }
}

TEST_F(ExtrudeTest, MouseToolVectorIsTheDrag)
{
    object_t *sq = unit_square();
    select_only({surface_at(sq, 0)});
    const point3_t from = {1, 1, 1}, to = {1.5f, 1, 3};
    extrude_selected(&from, &to);
    listitem *caps = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(caps), 1);
    for (vertex_t *v : corner_vertices(static_cast<surface_t *>(caps->data)))
        EXPECT_FLOAT_EQ(v->z, 2.0f);
    std::set<float> xs;
    for (vertex_t *v : corner_vertices(static_cast<surface_t *>(caps->data)))
        xs.insert(v->x);
    EXPECT_EQ(xs, (std::set<float>{0.5f, 1.5f}));
    list_free(&caps);
}

// ---- along a path ----

class ExtrudePathTest : public SurfaceEditTest {
protected:
    void TearDown() override
    {
        extrude_path_object = nullptr;
        SurfaceEditTest::TearDown();
    }
    object_t *path_through(const std::vector<point3_t> &points)
    {
        std::vector<int> all;
        for (size_t i = 0; i < points.size(); i++)
            all.push_back((int)i);
        object_t *path = make_polys(world, "path", points, {all});
        surface_set_type(surface_at(path, 0), SURFACE_LINE);
        return path;
    }
    // Extrudes the current object along the path; answers what the sweep
    // printed: the steps it took and, per turning corner, the directions
    // met there.
    static std::string extrude_printing(int expected_answer)
    {
        return stdout_of([&] { EXPECT_EQ(zv_extrude_along_path(), expected_answer); });
    }

    // Defines the path from the selection, then makes `obj` current.
    void define_path_then_pick(object_t *path, object_t *obj)
    {
        select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(path); });
        ASSERT_EQ(zv_define_path_object(), 1);
        select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(obj); });
        ASSERT_EQ(get_current_object(), obj);
    }
};

TEST_F(ExtrudePathTest, TwoCornerPathSweepsOnce)
{
    object_t *sq = unit_square();
    define_path_then_pick(path_through({{5, 5, 0}, {5, 5, 2}}), sq);
    expect_round_trip("extrude along path",
                      [] { EXPECT_EQ(extrude_printing(1), "extrude along path\nextrude along surface\n"); });
    EXPECT_EQ(sq->numvert, 8);
    EXPECT_EQ(sq->numsurf, 1 + 4);
    for (int i = 0; i < 4; i++) {
        const vertex_t *copy = vertex_at(sq, 3 - i), *src = vertex_at(sq, 4 + i);
        EXPECT_POINT_EQ(*copy, src->x, src->y, src->z + 2);
    }
    EXPECT_TRUE(census_of(sq).edges == 4 + 4 + 4);
}

// A right angle at the middle corner: the ring there is turned so that the
// first segment's direction becomes z (a proper rotation), the last ring is
// only moved.
TEST_F(ExtrudePathTest, MiddleRingTurnsAndLastRingMoves)
{
    object_t *sq = unit_square();
    define_path_then_pick(path_through({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}}), sq);
    EXPECT_EQ(extrude_printing(1), "extrude along path\nextrude along surface\n"
                                   "v1 = (1.000000, 0.000000, 0.000000), v2 = (0.000000, 1.000000, 0.000000)\n");
    ASSERT_EQ(sq->numvert, 12);
    // Vertices: ring 2 (4), ring 1 (4), then the square's own, each ring
    // in the square's order but put at the head one by one.
    const point3_t own[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; i++) {
        const vertex_t *last = vertex_at(sq, 3 - i), *middle = vertex_at(sq, 7 - i);
        EXPECT_POINT_EQ(*last, own[i].x + 2, own[i].y + 3, own[i].z);
        // d_in = +x: the frame's rows are x' = (0, 0, 1), y' = d x x' = (0, -1, 0)
        // and z' = (1, 0, 0), about the corner (2, 0, 0).
        const point3_t r = {own[i].x, own[i].y, own[i].z};
        EXPECT_NEAR(middle->x, r.z + 2, 1e-6);
        EXPECT_NEAR(middle->y, -r.y, 1e-6);
        EXPECT_NEAR(middle->z, r.x, 1e-6);
    }
    // A proper rotation keeps the square's winding: the middle ring's
    // turned copy of the face normal stays a right-handed image.
    const vertex_t *m0 = vertex_at(sq, 7), *m1 = vertex_at(sq, 6), *m3 = vertex_at(sq, 4);
    const point3_t e1 = {m1->x - m0->x, m1->y - m0->y, m1->z - m0->z}, e2 = {m3->x - m0->x, m3->y - m0->y, m3->z - m0->z};
    const point3_t n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    EXPECT_NEAR(n.x, 1, 1e-6);  // the +z normal turned like d_in's image
    EXPECT_EQ(sq->numsurf, 1 + 4 + 4);
}

TEST_F(ExtrudePathTest, ZeroLengthSegmentKeepsThePreviousFrame)
{
    object_t *sq = unit_square();
    define_path_then_pick(path_through({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}}), sq);
    EXPECT_EQ(extrude_printing(1), "extrude along path\nextrude along surface\n"
                                   "v1 = (0.000000, 0.000000, 0.000000), v2 = (0.000000, 0.000000, 1.000000)\n");
    // The middle ring sits at the first corner, unturned.
    for (int i = 0; i < 4; i++) {
        const vertex_t *middle = vertex_at(sq, 7 - i), *src = vertex_at(sq, 8 + i);
        EXPECT_POINT_EQ(*middle, src->x, src->y, src->z);
    }
}

TEST_F(ExtrudePathTest, RefusalsSayWhy)
{
    object_t *sq = unit_square();
    object_t *path = path_through({{0, 0, 0}, {0, 0, 1}});
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(sq); });
    expect_refused([] { EXPECT_EQ(extrude_printing(0), "extrude along path\n"); });
    EXPECT_EQ(last_text("message_dialog"),
              "Extrude along path:\nno path object defined - use object->define path object to set.");

    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(sq); });
    EXPECT_EQ(zv_define_path_object(), 0);  // a quad is no line
    EXPECT_EQ(last_text("message_dialog"),
              "Define path object:\nThe path object needs to be one containing a single surface which is a line");
    select_in_mode(SELECT_MODE_OBJECT, [] {});
    EXPECT_EQ(zv_define_path_object(), 0);
    EXPECT_EQ(last_text("message_dialog"), "Define path object:\nYou need to select a single line object for the path");

    define_path_then_pick(path, sq);
    object_delete(path);
    expect_refused([] { EXPECT_EQ(extrude_printing(0), "extrude along path\n"); });
    EXPECT_EQ(last_text("message_dialog"),
              "Extrude along path:\nthe path object is no longer valid\nDefine a new path (an object containing a single line).");
    EXPECT_EQ(extrude_path_object, nullptr);
}

TEST_F(ExtrudePathTest, LinkSurfacesBecomeTrianglesOnTheAxis)
{
    // A line from the axis point (0,0,0) to (1,0,0); the second ring keeps
    // the axis point where it is.
    object_t *src = make_polys(world, "spoke", {{0, 0, 0}, {1, 0, 0}}, {{0, 1}});
    surface_set_type(surface_at(src, 0), SURFACE_LINE);
    listitem *moved = nullptr;
    vertex_t *a = new_vertex_set(0, 0, 0), *b = new_vertex_set(1, 0, 1);
    list_add_item(&moved, a);
    list_add_item(&moved, b);
    listitem *links = create_link_surfaces(src->surfaces, src->vertices, moved);
    ASSERT_EQ(list_count(links), 1);
    surface_t *link = static_cast<surface_t *>(links->data);
    EXPECT_EQ(corner_vertices(link), (std::vector<vertex_t *>{vertex_at(src, 1), b, a}));
    zv_surfacelist_free(&links);
    zv_vertexlist_free(&moved);
    EXPECT_EQ(vertices_owned_by_same_object(src->vertices), 1);
    listitem *mixed = list_clone(src->vertices);
    vertex_t *stranger = new_vertex();
    list_add_item(&mixed, stranger);
    EXPECT_EQ(vertices_owned_by_same_object(mixed), 0);
    EXPECT_EQ(vertices_owned_by_same_object(nullptr), 1);
    list_free(&mixed);
    vertex_free(stranger);
}

// New points are looked up among the vertices already at a wall row or cap
// point only, and those are still found (the first in the object's list at
// each point), wherever in the object they are; the rest of a big object is
// never indexed.
TEST_F(ExtrudeTest, WallAndCapPointsReuseTheObjectsFirstVertexThereAmongManyOthers)
{
    struct extrusion {
        const char *name;
        int segments;
        point3_t vector;
    };
    for (const extrusion &e : {extrusion{"one row up", 1, {0, 0, 2}}, extrusion{"two rows up", 2, {0, 0, 2}},
                               extrusion{"sideways and up", 1, {0.5f, 0.25f, 1}}}) {
        SCOPED_TRACE(e.name);
        object_t *sq = unit_square();
        prefs.extrude_num = e.segments;
        surface_t *quad = surface_at(sq, 0);
        // Many vertices far off, and two at a corner point of each row (the
        // earlier of each pair is the one a scan of the list finds).
        listitem *tail = nullptr;
        for (listitem *p = sq->vertices; p; p = p->next)
            tail = p;
        for (int i = 0; i < 500; i++) {
            point3_t far = {100.0f + (float)i, 50, 50};
            object_add_new_vertex_tail(sq, &far, &tail);
        }
        std::vector<vertex_t *> first, second;
        const vertex_t *corner = corner_vertices(quad)[0];
        for (int row = 1; row <= e.segments; row++) {
            const float k = (float)row / (float)e.segments;
            point3_t at = {corner->x + e.vector.x * k, corner->y + e.vector.y * k, corner->z + e.vector.z * k};
            first.push_back(object_add_new_vertex_tail(sq, &at, &tail));
            second.push_back(object_add_new_vertex_tail(sq, &at, &tail));
        }
        const int before = sq->numvert;
        select_only({quad});
        expect_round_trip("extrude", [&] { selected_extrude_dist(e.vector.x, e.vector.y, e.vector.z); });
        // Each row has four points, one of them already there.
        EXPECT_EQ(sq->numvert, before + 3 * e.segments);
        std::set<vertex_t *> used;
        for (surface_t *s : list_items<surface_t>(sq->surfaces))
            for (vertex_t *v : corner_vertices(s))
                used.insert(v);
        for (int row = 0; row < e.segments; row++) {
            EXPECT_TRUE(used.count(first[(size_t)row])) << "row " << row + 1;
            EXPECT_FALSE(used.count(second[(size_t)row])) << "row " << row + 1;
        }
        EXPECT_LE(extrude_vertices_indexed, (size_t)(2 * e.segments + 4));
        prefs.extrude_num = 1;
    }
}
