// The delaunay command: triangles over one object's own vertices or a new
// object, undo, the views, the refusals, degenerate grids, the order of the
// triangles, and qdelaunay's answers on random sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "core/import_budget.h"
#include "core/list.h"
#include "ops/delaunay.h"
#include "point_sets.h"
#include "surface_edit_fixture.h"
#include "support/outside_tools.h"

namespace {

using tri = std::array<int, 3>;

// The fixture helpers look at triangles in one of the three projections and map their corners back
// to selection indices.
class DelaunayTest : public SurfaceEditTest {
protected:
    static object_t *newest() { return static_cast<object_t *>(list_last_item(world->kids)); }

    // The projected coordinates of a vertex in a view.
    static std::pair<double, double> projected(const vertex_t *v, int view)
    {
        // View 0 looks at (x, y), view 1 at (z, y) and view 2 at (x, z). The test's point (5, y,
        // x) therefore shows in view 1 as (x, y).
        return {view == 1 ? v->z : v->x, view == 2 ? v->z : v->y};
    }

    // Twice the signed area of a triangle in the view's projection.
    static double turn(surface_t *s, int view)
    {
        // Corners (0,0), (1,0), (0,1) give 1; the value is positive when the corners run
        // counterclockwise in the view.
        std::vector<vertex_t *> c = corner_vertices(s);
        auto a = projected(c[0], view), b = projected(c[1], view), d = projected(c[2], view);
        return (b.first - a.first) * (d.second - a.second) - (b.second - a.second) * (d.first - a.first);
    }

    // The triangles as sorted triples of positions in `order`.
    static std::set<tri> triples_of(listitem *surfaces, const std::vector<vertex_t *> &order)
    {
        // Each vertex gets its place in order, and at() throws for a corner that is not in order,
        // which fails the test. Sorting the three indices makes the comparison ignore where a
        // triangle starts and which way it winds.
        std::map<const vertex_t *, int> index;
        for (size_t i = 0; i < order.size(); i++)
            index[order[i]] = (int)i;
        std::set<tri> out;
        for (surface_t *s : list_items<surface_t>(surfaces)) {
            tri t{};
            std::vector<vertex_t *> c = corner_vertices(s);
            for (int k = 0; k < 3; k++)
                t[(size_t)k] = index.at(c[(size_t)k]);
            std::sort(t.begin(), t.end());
            out.insert(t);
        }
        return out;
    }
};

// The Part's four points: a triangle and a point inside it.
const std::vector<point3_t> four = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3f, 0.3f, 0}};

// Exact: > 0 when d lies inside the circle through a, b, c (counterclockwise).
int incircle(const hull_point &a, const hull_point &b, const hull_point &c, const hull_point &d)
{
    // Coordinates are taken relative to d, so the 3 by 3 determinant needs no row of ones.
    // __int128 holds the squared lengths times the cross terms. For a clockwise a, b, c the sign
    // flips, and callers allow for that.
    const __int128 ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
    const __int128 det = (ax * ax + ay * ay) * (bx * cy - by * cx) - (bx * bx + by * by) * (ax * cy - ay * cx) +
                         (cx * cx + cy * cy) * (ax * by - ay * bx);
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

}  // namespace

TEST_F(DelaunayTest, OneObjectGetsTrianglesOverItsOwnVertices)
{
    object_t *obj = make_polys(world, "four", four, {});
    // The inner point is vertex 3, the shared corner of every triangle.
    vertex_t *inner = object_get_vertex_at(obj, 3);
    select_all_vertices({obj});
    // The undo label is "create mesh". A point inside a triangle splits it into three.
    expect_round_trip("create mesh", [] {
        selected_delaunay(0);
        EXPECT_EQ(last_text("display_message"), "delaunay: 3 triangles");
    });
    EXPECT_EQ(list_count(world->kids), 1) << "no new object";
    EXPECT_EQ(obj->numvert, 4);
    ASSERT_EQ(obj->numsurf, 3);
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        std::vector<vertex_t *> c = corner_vertices(s);
        EXPECT_NE(std::find(c.begin(), c.end(), inner), c.end()) << "every triangle uses the inner vertex";
        EXPECT_GT(turn(s, 0), 0) << "counterclockwise in (x, y)";
        EXPECT_FLOAT_EQ(s->normal.z, 1);
    }
    // The selection keeps its four vertices after the triangles are added.
    EXPECT_EQ(currentselection->num_vertices, 4);
    UNDO();
    EXPECT_EQ(obj->numsurf, 0) << "undo takes the triangles out";
    REDO();
    EXPECT_EQ(obj->numsurf, 3);
}

TEST_F(DelaunayTest, VerticesOfTwoObjectsGiveANewObject)
{
    // The four points are split across two objects. Triangles cannot use vertices of both, so
    // copies go into a new unnamed object and a dialog says why.
    object_t *a = make_polys(world, "a", {four[0], four[1]}, {});
    object_t *b = make_polys(world, "b", {four[2], four[3]}, {});
    select_all_vertices({a, b});
    expect_round_trip("create mesh", [] { selected_delaunay(0); });
    object_t *mesh = newest();
    ASSERT_NE(mesh, b);
    EXPECT_TRUE(!mesh->name || !*mesh->name);
    EXPECT_EQ(mesh->numvert, 4);
    EXPECT_EQ(mesh->numsurf, 3);
    EXPECT_EQ(a->numsurf + b->numsurf, 0);
    EXPECT_EQ(last_text("message_dialog"),
              "A new object containing copies of the selected vertices was created\n"
              "because all of the selected vertices were not owned by the same object");
}

TEST_F(DelaunayTest, EachViewTriangulatesItsOwnPlane)
{
    for (int view : {0, 1, 2}) {
        SCOPED_TRACE(view);
        std::vector<point3_t> points;
        for (const point3_t &p : four)
            points.push_back(view == 0 ? p : view == 1 ? point3_t{5, p.y, p.x} : point3_t{p.x, -2, p.y});
        object_t *obj = make_polys(world, "plane", points, {});
        select_all_vertices({obj});
        selected_delaunay(view);
        ASSERT_EQ(obj->numsurf, 3);
        for (surface_t *s : list_items<surface_t>(obj->surfaces))
            EXPECT_GT(turn(s, view), 0);
        // The undo history, the selection and the object are cleared, so the next view starts from
        // an empty world.
        clear_all_undos();
        clear_selection();
        object_delete(obj);
    }
}

TEST_F(DelaunayTest, PointsThatMeetWhenQuantisedAreCountedAsLeftOut)
{
    std::vector<point3_t> points = four;
    points.push_back({0.3004f, 0.3001f, 0});  // 300, 300 like the inner point
    object_t *obj = make_polys(world, "five", points, {});
    select_all_vertices({obj});
    selected_delaunay(0);
    EXPECT_EQ(obj->numsurf, 3);
    // The two near points count as one, and the message reports the one left out.
    EXPECT_EQ(last_text("display_message"),
              "delaunay: 3 triangles; 1 selected vertices left out, each at the position of another in the view");
}

TEST_F(DelaunayTest, Refusals)
{
    struct refusal {
        const char *name;
        std::vector<point3_t> points;
        int view;
        const char *dialog;
    };
    const char *const failed =
        "Unable to perform this function\nbecause one or more points are in the same position or plane";
    // The square's corners lie on one circle, so their lifted points are coplanar. In view 1 the
    // points are seen as (z, y), and z is 0 for all of them, so they fall on a line. Views outside
    // 0 to 2 are refused. 600000 is past the 536870-unit limit.
    const refusal cases[] = {
        {"three vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, "Please select 4 or more vertices."},
        {"a square's corners share a circle", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, failed},
        {"points on a line", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {5, 5, 0}}, 0, failed},
        {"a line of the view", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3f, 0.3f, 0}}, 1, failed},
        {"no such view", four, 3, "Delaunay: the view must be 0 (front), 1 (side) or 2 (plan)"},
        {"a negative view", four, -1, "Delaunay: the view must be 0 (front), 1 (side) or 2 (plan)"},
        {"far from the origin",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {600000, 0.3f, 0}},
         0,
         "Unable to perform this function\nbecause one or more points lie more than 536870 units from the origin in "
         "the view"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.name);
        object_t *obj = make_polys(world, "pts", c.points, {});
        select_all_vertices({obj});
        // Clears earlier messages so that last_text shows only this case's dialog.
        headless_clear();
        const int view = c.view;
        expect_refused([view] { selected_delaunay(view); });
        EXPECT_EQ(last_text("message_dialog"), c.dialog);
        clear_selection();
        object_delete(obj);
    }
}

TEST_F(DelaunayTest, GridPointsOnSharedCirclesStillTileTheSquare)
{
    // Every cell's corners share a circle: any diagonal will do, but the
    // cells must be covered once with no circle holding a point inside.
    std::vector<point3_t> points;
    // A 7 by 7 grid has 36 unit cells, each split into two triangles, for a total area of 36.
    const int n = 7;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            points.push_back({(float)i, (float)j, 0});
    object_t *obj = make_polys(world, "grid", points, {});
    select_all_vertices({obj});
    selected_delaunay(0);
    ASSERT_EQ(obj->numsurf, 2 * (n - 1) * (n - 1));
    double area = 0;
    for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
        EXPECT_GT(turn(s, 0), 0);
        area += turn(s, 0) / 2;
        std::vector<vertex_t *> c = corner_vertices(s);
        // Grid coordinates are whole numbers, so rounding gives them exactly for the integer test.
        auto at = [](const vertex_t *v) { return hull_point{std::llround(v->x), std::llround(v->y), 0}; };
        for (const point3_t &p : points)
            EXPECT_LE(incircle(at(c[0]), at(c[1]), at(c[2]), hull_point{std::llround(p.x), std::llround(p.y), 0}), 0);
    }
    EXPECT_DOUBLE_EQ(area, (n - 1) * (n - 1));
}

TEST_F(DelaunayTest, TrianglesAndCopiesComeInTheOrderTheyAlwaysHave)
{
    // The order of the triangles and of a new object's vertices, as an
    // FNV-1a over their positions; the values were recorded before the
    // command kept its arrays from call to call. Each case runs twice.
    struct order_case {
        const char *name;
        int objects;  // the points are dealt out to this many objects in turn
        size_t triangles;
        uint64_t hash;
    };
    const order_case cases[] = {
        {"one object", 1, 5973, 0x163e6748b7906cedull},
        {"two objects", 2, 5973, 0xaa672df6167e2d4full},
    };
    const std::vector<point3_t> points = random_in_square(3000, 10.0f, 23);
    for (int round = 0; round < 2; round++)
        for (const order_case &c : cases) {
            SCOPED_TRACE(c.name);
            // Points are dealt round robin, so with two objects point i goes to object i % 2.
            std::vector<std::vector<point3_t>> dealt((size_t)c.objects);
            for (size_t i = 0; i < points.size(); i++)
                dealt[i % dealt.size()].push_back(points[i]);
            std::vector<object_t *> objects;
            for (const std::vector<point3_t> &part : dealt)
                objects.push_back(make_polys(world, "part", part, {}));
            // Vertex mode is set and each object's vertex list is selected in turn, so the
            // selection order follows the order of the objects.
            selectmode = SELECT_MODE_VERTEX;
            clear_selection();
            for (object_t *obj : objects)
                zv_selection_select_vertexlist(obj->vertices);
            selected_delaunay(0);
            // With one object the triangles go onto that object, which is still the last kid. With
            // two objects the new mesh is the last kid.
            object_t *mesh = newest();
            uint64_t h = 14695981039346656037ull;
            auto add = [&h](const vertex_t *v) {
                // The bits of each float are hashed, so any change in a position, in the triangle
                // order or in the vertex order changes h.
                for (float f : {v->x, v->y, v->z}) {
                    uint32_t bits;
                    memcpy(&bits, &f, 4);
                    h ^= bits;
                    h *= 1099511628211ull;
                }
            };
            for (surface_t *s : list_items<surface_t>(mesh->surfaces))
                for (vertex_t *v : corner_vertices(s))
                    add(v);
            for (vertex_t *v : list_items<vertex_t>(mesh->vertices))
                add(v);
            EXPECT_EQ((size_t)mesh->numsurf, c.triangles);
            EXPECT_EQ(h, c.hash) << std::hex << h;
            clear_all_undos();
            clear_selection();
            // Deleting every kid leaves the world empty for the next case.
            while (world->kids)
                object_delete(static_cast<object_t *>(world->kids->data));
        }
}

TEST_F(DelaunayTest, MatchesQdelaunayWithEmptyCircles)
{
    ASSERT_AVAILABLE(missing_program(ZORV_QDELAUNAY, "qhull's qdelaunay", "qhull-bin"));
    for (unsigned seed : {21u, 22u}) {
        SCOPED_TRACE(seed);
        object_t *obj = make_polys(world, "cloud", random_in_square(400, 10.0f, seed), {});
        select_all_vertices({obj});
        // The order the command numbers the vertices in: the selection list.
        listitem *selected = zv_selection_get_vertices();
        std::vector<vertex_t *> order = list_items<vertex_t>(selected);
        std::vector<hull_point> lifted;
        // The lifted points come in selection order, so index i in a triangle and lifted[i] name
        // the same vertex. Their z is x * x + y * y of the quantised x and y.
        ASSERT_EQ(dt_lift_vertices(selected, 0, &lifted), 1);
        // Releases the list taken from the selection.
        list_free(&selected);
        selected_delaunay(0);

        std::set<tri> mine = triples_of(obj->surfaces, order);
        // Every circle is empty: the points are in general position.
        for (const tri &t : mine)
            for (const hull_point &p : lifted) {
                const hull_point &a = lifted[(size_t)t[0]], &b = lifted[(size_t)t[1]], &c = lifted[(size_t)t[2]];
                // A point at a corner's position lies on the circle, so it is skipped.
                const bool corner = (p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) ||
                                    (p.x == c.x && p.y == c.y);
                if (corner)
                    continue;
                // ccw is +1 for a counterclockwise triangle and -1 otherwise. ccw times incircle
                // is therefore negative exactly when p lies outside the circle, whatever the
                // winding.
                const int ccw = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0 ? 1 : -1;
                EXPECT_LT(ccw * incircle(a, b, c, p), 0);
            }

        std::vector<std::array<double, 2>> q;
        for (const hull_point &p : lifted)
            q.push_back({p.x / 1000.0, p.y / 1000.0});
        std::set<tri> theirs;
        // "Qt" triangulates the output, and "i" lists each triangle as input indices, which follow
        // the same selection order as mine.
        for (tri t : qhull_index_triples(run_qhull(ZORV_QDELAUNAY, "Qt i", qhull_input(q)))) {
            std::sort(t.begin(), t.end());
            theirs.insert(t);
        }
        EXPECT_EQ(mine, theirs);
        clear_all_undos();
        clear_selection();
        object_delete(obj);
    }
}

// ---- trying the triangulation out on its own ----

namespace {

// What dt_read_vertices makes of a text: its answer, the points and what it
// printed.
struct read_result {
    int answer = 0;
    std::vector<hull_point> points;
    std::string printed;
};

read_result read_text(const std::string &text)
{
    read_result r;
    r.points = {{7, 7, 7}};  // replaced, or emptied on failure
    // fmemopen reads exactly text.size() bytes, so an embedded zero byte reaches the reader.
    FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    if (!in) {
        ADD_FAILURE() << "fmemopen";
        return r;
    }
    r.printed = stdout_of([&] { r.answer = dt_read_vertices(&r.points, in); });
    fclose(in);
    return r;
}

bool same_points(const std::vector<hull_point> &a, const std::vector<hull_point> &b)
{
    // The four-iterator std::equal also requires both ranges to have the same length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const hull_point &p, const hull_point &q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    });
}

// Printed, followed by the point, when a point's lifted value passes 1000000, that is, when it
// lies farther than 1000 from the origin.
const char *const TOO_LARGE = "Coordinate of vertex below might be too large: run with -c flag\n";

}  // namespace

TEST(DelaunayOnItsOwn, ReadsWholeNumberPairs)
{
    struct read_case {
        const char *name;
        std::string text;
        int answer;
        std::vector<hull_point> points;
        std::string printed;
    };
    // DT_COORD_LIMIT - 1, 536870911, is the largest magnitude accepted; its square is the lifted
    // value printed below.
    const int64_t edge = DT_COORD_LIMIT - 1;
    // Lifting gives z = x * x + y * y: (3,0) gives 9, (0,4) gives 16 and (1,-1) gives 2. A leading
    // + is accepted. (1000,0) lies exactly 1000 out and is not warned about; (1000,1) is. Word
    // numbers in errors count from 1 and vertex numbers from 0. A zero byte spoils its word, and
    // an odd count of numbers fails.
    const read_case cases[] = {
        {"pairs across lines and blanks", "0 0\n3 0\n\t0 4  +1 -1\n", 4, {{0, 0, 0}, {3, 0, 9}, {0, 4, 16}, {1, -1, 2}}, ""},
        {"nothing", "", 0, {}, ""},
        {"only blanks", " \n\t\n", 0, {}, ""},
        {"farther than 1000 from the origin", "1000 0\n1000 1\n", 2, {{1000, 0, 1000000}, {1000, 1, 1000001}},
         std::string(TOO_LARGE) + "\t1000\t1\t1000001\n"},
        {"the largest exact coordinate", "-536870911 0", 1, {{-edge, 0, edge * edge}},
         std::string(TOO_LARGE) + "\t-536870911\t0\t288230375077969921\n"},
        {"a word that is no number", "1 2 x 3\n", -1, {}, "dt_read_vertices: word 3 is not a whole number\n"},
        {"a fraction", "1.5 2", -1, {}, "dt_read_vertices: word 1 is not a whole number\n"},
        {"a sign alone", "1 - 2 3", -1, {}, "dt_read_vertices: word 2 is not a whole number\n"},
        {"digits run into letters", "12abc 3", -1, {}, "dt_read_vertices: word 1 is not a whole number\n"},
        {"a zero byte", std::string("1 2\0 3 4", 8), -1, {}, "dt_read_vertices: word 2 is not a whole number\n"},
        {"a number without its pair", "1 2 3", -1, {}, "dt_read_vertices: 3 numbers do not make pairs\n"},
        {"past the exact range", "0 0 536870912 0", -1, {},
         "dt_read_vertices: vertex 1 has a coordinate of 536870912 or more in size\n"},
        {"far past any int", "0 -99999999999999999999999999", -1, {},
         "dt_read_vertices: vertex 0 has a coordinate of 536870912 or more in size\n"},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(c.name);
        const read_result r = read_text(c.text);
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_TRUE(same_points(r.points, c.points));
        EXPECT_EQ(r.printed, c.printed);
    }
}

TEST(DelaunayOnItsOwn, ReadingStopsAtTheImportBudget)
{
    // A budget of 1000 is too small for the two points. The limit is set back to 0 afterwards.
    import_budget_set_limit(1000);
    const read_result r = read_text("0 0 1 1\n");
    import_budget_set_limit(0);
    EXPECT_EQ(r.answer, -1);
    EXPECT_TRUE(r.points.empty());
    const std::string last = "dt_read_vertices: too many vertices for the memory there is\n";
    ASSERT_GE(r.printed.size(), last.size());
    // Only the last line of the printed text is pinned.
    EXPECT_EQ(r.printed.substr(r.printed.size() - last.size()), last) << r.printed;
}

class DelaunayPostscriptTest : public testing::Test {
protected:
    // dt_print_postscript leaves hull_checks on, so each test switches it off afterwards.
    void TearDown() override { hull_checks = 0; }

    // A triangle with a point inside: three lower faces round the inner
    // point, and the upper face over the three others.
    const std::vector<hull_point> points = {{0, 0, 0}, {10, 0, 100}, {0, 10, 100}, {3, 3, 18}};
};

TEST_F(DelaunayPostscriptTest, APageOfTheLowerFacesThenTheChecksTurnedOn)
{
    std::vector<hull_face> faces;
    // The points are already lifted: (10,0) and (0,10) to 100, (3,3) to 18. Their hull is a
    // tetrahedron.
    ASSERT_EQ(hull3d_build(points, &faces), HULL_OK);
    ASSERT_EQ(faces.size(), 4u);
    std::string err;
    const std::string page = stdout_of([&] { err = stderr_of([&] { dt_print_postscript(points, faces); }); });
    std::string paths;
    // The expected paths are built from the faces the hull returned, in that order, keeping only
    // the lower faces.
    for (const hull_face &f : faces)
        if (dt_face_is_lower(points, f)) {
            const hull_point &a = points[(size_t)f.v[0]], &b = points[(size_t)f.v[1]], &c = points[(size_t)f.v[2]];
            paths += "newpath " + std::to_string(a.x) + " " + std::to_string(a.y) + " moveto " + std::to_string(b.x) +
                     " " + std::to_string(b.y) + " lineto " + std::to_string(c.x) + " " + std::to_string(c.y) +
                     " lineto closepath stroke\n";
        }
    // The bounding box is 72 plus the points' extremes, 0 and 10, widened by the circle radius 2,
    // giving 70 to 84. Each vertex is drawn as a circle of radius 2, and V, F, the lower faces and
    // E appear as comments.
    EXPECT_EQ(page, "%!PS\n%%BoundingBox: 70 70 84 84\n72 72 translate\n0 setlinewidth\n"
                    "\n%% Vertices:\tV = 4\n"
                    "newpath 0 0 2 0 360 arc closepath stroke\nnewpath 10 0 2 0 360 arc closepath stroke\n"
                    "newpath 0 10 2 0 360 arc closepath stroke\nnewpath 3 3 2 0 360 arc closepath stroke\n"
                    "\n%% Faces:\tF = 4\n%% Lower faces:\t3\n" +
                        paths + "\n%% Edges:\tE = 6\n\nshowpage\n");
    // The inner point is a corner of every lower face.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), '\n'), 3);
    // The Euler line goes to standard error along with the page.
    EXPECT_EQ(err, "Checks: V, E, F = 4 6 4:\tV-E+F = 2\tF = 2V-4\t2E = 3F\n");

    // The checks stay on: they say what passes, and the next hull checks
    // each point it adds after its first four.
    EXPECT_EQ(hull_checks, 1);
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(dt_checks(points, faces), 1); }),
              "Checks: edges consistent.\nChecks: convex.\n"
              "Checks: V, E, F = 4 6 4:\tV-E+F = 2\tF = 2V-4\t2E = 3F\n");
    std::vector<hull_point> five = points;
    // The fifth point, (5,1), lifts to 25 + 1 = 26. Since the checks are still on, the build
    // reports adding point 4.
    five.push_back({5, 1, 26});
    EXPECT_NE(stderr_of([&] { hull3d_build(five, &faces); }).find("ConstructHull: After Add of 4 & Cleanup:\n"),
              std::string::npos);
}

TEST_F(DelaunayPostscriptTest, ABrokenHullIsCountedNotDrawn)
{
    // No faces at all: an empty page, and Euler's formula fails.
    std::string err;
    // With no faces no vertex is drawn, so the box shrinks to 72 plus or minus 2, and Euler fails
    // on 0, 0, 0.
    std::string page = stdout_of([&] { err = stderr_of([&] { dt_print_postscript(points, {}); }); });
    EXPECT_EQ(page, "%!PS\n%%BoundingBox: 70 70 74 74\n72 72 translate\n0 setlinewidth\n"
                    "\n%% Vertices:\tV = 0\n\n%% Faces:\tF = 0\n%% Lower faces:\t0\n\n%% Edges:\tE = 0\n\nshowpage\n");
    EXPECT_EQ(err, "Checks: V, E, F = 0 0 0:\tChecks: V-E+F != 2\nChecks: F=0 != 2V-4=-4; V=0\n2E = 3F\n");

    // A face naming no point is counted but not drawn.
    const std::vector<hull_face> faces = {{{0, 1, 3}}, {{0, 3, 99}}};
    page = stdout_of([&] { err = stderr_of([&] { dt_print_postscript(points, faces); }); });
    EXPECT_NE(page.find("%% Faces:\tF = 2\n"), std::string::npos) << page;
    // Neither the coordinate nor the index 99 appears, so the face naming no point is left out of
    // the drawing.
    EXPECT_EQ(page.find("99"), std::string::npos) << page;
    EXPECT_NE(err.find("Checks: V-E+F != 2\n"), std::string::npos) << err;
}
