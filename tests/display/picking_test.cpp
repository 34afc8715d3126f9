// Picking in real views: clicks and rubber bands selecting objects, lights,
// surfaces and vertices through the frames' picking pass.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/hooks.h"
#include "core/lights.h"
#include "ops/subdivide.h"
#include "view/gl/draw2d.h"
#include "view/gl/pick_cpu.h"
#include "view/frame/pick_runs.h"
#include "display_fixture.h"

namespace {

// A click: the pick square of four pixels around (x, y).
void click(int view, int x, int y, int add = 0, int remove = 0)
{
    // The trailing 1 marks this as a click; the rubber-band test below passes 0 in that place for
    // a drag over the whole view.
    select_orth(x, y, 4, 4, view, add, remove, 1);
}

// True when the OBJECT_SELECTED bit is set in the object's flags, whatever other bits are set.
bool selected(const object_t *obj) { return obj->flags & OBJECT_SELECTED; }

// Counts occurrences of word in text, overlapping ones included, because each search restarts one
// character after the last match: "aaa" holds "aa" twice.
int count_occurrences(const std::string &text, const std::string &word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

}  // namespace

TEST_F(DisplayTest, a_click_on_an_object_selects_it_and_a_click_beside_it_clears)
{
    // In view 0 the clicks in this file put model (X, Y) at pixel (100 + 100·X, 80 − 100·Y): the
    // box is picked at its centre (100, 80), the quad's centre (0.8, 0.55) at (180, 35), and (8,
    // 8) lands at about (−0.92, 0.72), clear of both.
    selectmode = SELECT_MODE_OBJECT;
    object_t *box = add_box(mats.red);
    object_t *quad = add_surface_object({{0.7f, 0.4f, 0}, {0.9f, 0.4f, 0}, {0.9f, 0.7f, 0}, {0.7f, 0.7f, 0}},
                                        mats.green);
    // Each of the four views must select the box under its centre and clear the selection on a
    // click into empty space.
    for (int view : {0, 1, 2, 3}) {
        click(view, 100, 80);
        EXPECT_TRUE(selected(box)) << view;
        EXPECT_FALSE(selected(quad)) << view;
        click(view, 8, 8);
        EXPECT_FALSE(selected(box)) << view;
        EXPECT_TRUE(nothing_is_selected()) << view;
    }
    // Shift adds, the remove modifier takes away.
    click(0, 100, 80);
    // With the add flag, the quad joins the box instead of replacing it.
    click(0, 180, 35, 1, 0);
    EXPECT_TRUE(selected(box));
    EXPECT_TRUE(selected(quad));
    // The remove flag takes only the box away and leaves the quad selected.
    click(0, 100, 80, 0, 1);
    EXPECT_FALSE(selected(box));
    EXPECT_TRUE(selected(quad));
    // A modifier with nothing under the pointer changes nothing.
    click(0, 8, 8, 1, 0);
    EXPECT_TRUE(selected(quad));
}

// A pass drawn into the recorder reaches GL only for what the recorder need
// not see: a primitive or a matrix that went to GL instead would be missing
// from the hits (tests/view/gl_seam_test.cpp checks the sources; this, what
// a pass really does).
TEST_F(DisplayTest, a_picking_pass_on_the_cpu_sends_gl_no_primitive_and_no_matrix)
{
    // The scene gathers closed lines, a five-point surface, a subdivided box, a light, object
    // centres, normals, a mirror and antialiasing, so the pass runs through many drawing paths.
    add_box(mats.red);
    object_t *wire = add_surface_object({{0.6f, 0.6f, 0.2f}, {0.9f, 0.6f, 0}, {0.8f, 0.9f, 0.1f}}, mats.blue,
                                        SURFACE_CLOSED_LINE);
    add_surface(wire, {{-0.9f, -0.7f, 0.7f}, {-0.5f, -0.75f, 0.7f}, {-0.45f, -0.4f, 0.7f}, {-0.7f, -0.55f, 0.7f},
                       {-0.9f, -0.4f, 0.7f}},
                mats.green);
    object_calc_normals_force(wire);
    object_t *smooth = add_box(mats.blue);
    zv_object_set_subdivision_level(smooth, 1);
    make_light(world, point3_t{-0.7f, 0.1f, 0.4f});
    prefs.show_objectcentres = 1;
    prefs.show_normals_orth = 1;
    prefs.show_3d_normals = 1;
    prefs.realtime_mirror = 2;
    prefs.antialias_3d = 1;
    // Forces the recorder, so this checks that the CPU pass keeps primitives and matrix changes
    // away from GL.
    pick_on_cpu = 1;
    for (int mode : {SELECT_MODE_GROUP, SELECT_MODE_OBJECT, SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
        selectmode = mode;
        for (int view = 0; view < 4; view++) {
            for (int filled : {0, 1}) {
                prefs.filled_orth = filled;
                // Filled flat views are paired with the 3D view mode off, and wireframe with it
                // on, so each view is tried in both draw styles.
                prefs.view3dmode = !filled;
                // The pass starts by readying the view's window, as this does.
                set_draw_win(view);
                // The matrices and matrix mode are read before and after the pick; the pass must
                // leave all three exactly as it found them.
                GLdouble projection[16], modelview[16], projection_after[16], modelview_after[16];
                GLint matrix_mode = 0, matrix_mode_after = 0;
                glGetDoublev(GL_PROJECTION_MATRIX, projection);
                glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
                glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
                // A primitives-generated query around the pick counts every primitive GL
                // rasterises during the pass; the recorder's pass must produce none.
                GLuint query = 0, primitives = 0;
                glGenQueries(1, &query);
                glBeginQuery(GL_PRIMITIVES_GENERATED, query);
                std::vector<GLuint> records;
                // A band centred on the view and one pixel smaller than it on each side covers
                // almost everything, so the pass draws the whole scene.
                const int hits = pick_hits(VIEW_W / 2, VIEW_H / 2, VIEW_W - 1, VIEW_H - 1, view, &records);
                glEndQuery(GL_PRIMITIVES_GENERATED);
                glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
                glDeleteQueries(1, &query);
                glGetDoublev(GL_PROJECTION_MATRIX, projection_after);
                glGetDoublev(GL_MODELVIEW_MATRIX, modelview_after);
                glGetIntegerv(GL_MATRIX_MODE, &matrix_mode_after);
                const std::string where = "mode " + std::to_string(mode) + " view " + std::to_string(view) +
                                          " filled " + std::to_string(filled);
                // Requiring hits keeps the zero-primitive check from passing on a pass that drew
                // nothing.
                EXPECT_GT(hits, 0) << where;
                EXPECT_EQ(primitives, 0u) << where;
                EXPECT_EQ(matrix_mode_after, matrix_mode) << where;
                for (int k = 0; k < 16; k++) {
                    EXPECT_EQ(projection_after[k], projection[k]) << where << " projection " << k;
                    EXPECT_EQ(modelview_after[k], modelview[k]) << where << " modelview " << k;
                }
            }
        }
    }
}

// Antialiasing draws the 3D view in four jittered passes; a pick draws one
// pass through the pick region, on the GPU's select mode as on the CPU.
TEST_F(DisplayTest, a_click_in_the_antialiased_3d_view_selects_by_its_pick_region)
{
    // Antialiasing is on, so the pick must draw one pass through its own region, not the four
    // jittered passes of a frame.
    selectmode = SELECT_MODE_OBJECT;
    object_t *box = add_box(mats.red);
    prefs.antialias_3d = 1;
    // The same three clicks run on GL select mode and then on the recorder, and must give the same
    // answers.
    for (int on_cpu : {0, 1}) {
        pick_on_cpu = on_cpu;
        click(3, 100, 80);
        EXPECT_TRUE(selected(box)) << "on the box, on the cpu " << on_cpu;
        // Its front face covers x 76 to 124.
        click(3, 130, 80);
        EXPECT_FALSE(selected(box)) << "beside the box, on the cpu " << on_cpu;
        // x = 120 is four pixels inside the face's right edge at 124, so the pick square still
        // touches it.
        click(3, 120, 80);
        EXPECT_TRUE(selected(box)) << "inside its edge, on the cpu " << on_cpu;
    }
    // A frame drawn after the picks must still be red at the box's centre, so picking left the
    // antialiased drawing as it was.
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0xff0000)) << "the next frame antialiased as before";
}

TEST_F(DisplayTest, of_two_coincident_objects_the_later_drawn_is_picked)
{
    // Both boxes are the same size in the same place; the pick must choose the second, which is
    // drawn later.
    selectmode = SELECT_MODE_OBJECT;
    object_t *first = add_box(mats.red);
    object_t *second = add_box(mats.green);
    click(0, 100, 80);
    EXPECT_FALSE(selected(first));
    EXPECT_TRUE(selected(second));
}

TEST_F(DisplayTest, the_nearest_surface_and_vertex_are_picked)
{
    object_t *box = add_box(mats.red);
    // In surface mode only the box face nearest the viewer is selected, in the flat front view and
    // again in the 3D view.
    selectmode = SELECT_MODE_SURFACE;
    click(0, 100, 80);
    // The returned list is freed with list_free after each check.
    listitem *picked = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(picked), 1);
    EXPECT_GT(static_cast<surface_t *>(picked->data)->normal.z, 0.5f) << "the face towards the front";
    list_free(&picked);
    click(3, 100, 80);
    picked = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(picked), 1);
    EXPECT_GT(static_cast<surface_t *>(picked->data)->normal.z, 0.5f) << "the face towards the viewer";
    list_free(&picked);

    selectmode = SELECT_MODE_VERTEX;
    // Clearing first keeps the selected face from counting as a selected vertex.
    clear_selection();
    // (150, 30) is model (0.5, 0.5), the corner of the box nearest the viewer at z = 0.5.
    click(0, 150, 30);
    listitem *vertices = zv_selection_get_vertices();
    ASSERT_EQ(list_count(vertices), 1);
    vertex_t *v = static_cast<vertex_t *>(vertices->data);
    // Reads the vertex as a point3_t, which takes x, y and z from the vertex's first fields.
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(v), 0.5f, 0.5f, 0.5f);
    list_free(&vertices);
    (void)box;
}

TEST_F(DisplayTest, a_wireframe_polygon_is_picked_by_its_outline_only)
{
    add_box(mats.red);
    selectmode = SELECT_MODE_SURFACE;
    // Without filled flat views the box's front face is drawn as an outline: a click at its centre
    // hits nothing, but one at x = 50, the box's left edge at −0.5, selects it.
    prefs.filled_orth = 0;
    click(0, 100, 80);
    EXPECT_TRUE(nothing_is_selected());
    click(0, 50, 100);
    EXPECT_FALSE(nothing_is_selected());
    // With wireframe_select_lines off, the inside of the outline can be picked again.
    prefs.wireframe_select_lines = 0;
    clear_selection();
    click(0, 100, 80);
    EXPECT_FALSE(nothing_is_selected());
}

TEST_F(DisplayTest, lights_are_picked_in_the_flat_views_in_object_mode)
{
    // The light sits at (0.5, 0.5), pixel (150, 30) in view 0; (20, 130) is model (−0.8, −0.5),
    // away from it.
    object_t *light = make_light(world, point3_t{0.5f, 0.5f, 0});
    selectmode = SELECT_MODE_OBJECT;
    click(0, 150, 30);
    EXPECT_TRUE(selected(light));
    click(0, 20, 130);
    EXPECT_FALSE(selected(light));
}

TEST_F(DisplayTest, a_rubber_band_over_everything_selects_all_in_one_pass)
{
    selectmode = SELECT_MODE_OBJECT;
    std::vector<object_t *> objects;
    // 400 small triangles on a 20 by 20 grid, their corners running from (−0.9, −0.7) to (0.81,
    // 0.63) with 0.05-sided legs, each one a separate object.
    for (int i = 0; i < 400; i++) {
        float x = -0.9f + (i % 20) * 0.09f, y = -0.7f + (i / 20) * 0.07f;
        objects.push_back(add_surface_object({{x, y, 0}, {x + 0.05f, y, 0}, {x, y + 0.05f, 0}}, mats.red));
    }
    // Debug output is switched on only around the drag and then restored, so its messages can be
    // counted.
    int saved_debug = debug;
    debug = 1;
    // A drag over the whole of view 0, with no add or remove flag.
    std::string out = stdout_of([] { select_orth(100, 80, VIEW_W, VIEW_H, 0, 0, 0, 0); });
    debug = saved_debug;
    // No "doubling select buffer" line means the first buffer held all 400 hits; a single " : hits
    // " line means a single pass.
    EXPECT_EQ(count_occurrences(out, "doubling select buffer"), 0) << out.substr(0, 400);
    EXPECT_EQ(count_occurrences(out, " : hits "), 1);
    for (object_t *obj : objects)
        ASSERT_TRUE(selected(obj));
}

namespace {

// One hit record: the names on the stack at the hit, and the nearest and farthest depth mapped to
// 0..1.
struct record {
    std::vector<GLuint> names;
    double min_z, max_z;
};

// Walks a GL select buffer: each record holds a name count, the minimum and maximum depth as
// unsigned integers scaled by 2^32 − 1, and then that many names, so the next record starts 3 +
// count words on.
std::vector<record> parse(int hits, const std::vector<GLuint> &buffer)
{
    std::vector<record> out;
    const GLuint *p = buffer.data();
    for (int h = 0; h < hits; h++) {
        record r;
        r.names.assign(p + 3, p + 3 + p[0]);
        // Turns the scaled depth into 0..1; a stored 2147483648 reads as about 0.5.
        r.min_z = p[1] / 4294967295.0;
        r.max_z = p[2] / 4294967295.0;
        out.push_back(r);
        p += 3 + p[0];
    }
    return out;
}

// Prints each record's names and its minimum depth, for the failure messages.
std::string describe(const std::vector<record> &records)
{
    std::string s;
    for (const record &r : records) {
        s += "[";
        for (GLuint n : r.names)
            s += std::to_string(n) + " ";
        s += std::to_string(r.min_z) + "] ";
    }
    return s;
}

}  // namespace

TEST_F(DisplayTest, picking_on_the_cpu_answers_the_hits_of_gl_select_mode)
{
    // A scene with something of every kind the picking pass draws.
    object_t *box = add_box(mats.red);
    add_box(mats.green);  // coincident with the first
    std::vector<point3_t> star;
    // Taking the points of a regular pentagon in the order 0, 2, 4, 1, 3 (72 degrees apart,
    // starting at the top) draws a self-crossing star of radius 0.3 around (−0.6, 0.5).
    for (int k : {0, 2, 4, 1, 3}) {
        double a = M_PI / 2 + k * 2 * M_PI / 5;
        star.push_back(point3_t{(float)(-0.6 + 0.3 * std::cos(a)), (float)(0.5 + 0.3 * std::sin(a)), 0.2f});
    }
    object_t *mixed = add_surface_object(star, mats.yellow);
    // A four-sided surface whose corners have different z, so it is not flat.
    add_surface(mixed, {{0.6f, -0.7f, 0.3f}, {0.9f, -0.7f, -0.2f}, {0.9f, -0.4f, 0.1f}, {0.6f, -0.4f, 0.6f}}, mats.blue);
    add_surface(mixed, {{-0.9f, -0.7f, 0.7f}, {-0.5f, -0.75f, 0.7f}, {-0.45f, -0.4f, 0.7f}, {-0.7f, -0.55f, 0.7f},
                        {-0.9f, -0.4f, 0.7f}},
                mats.red);
    // An open line and then a two-point surface add the line kinds to the scene.
    add_surface(mixed, {{0.2f, 0.6f, -0.3f}, {0.8f, 0.7f, 0.4f}, {0.5f, 0.9f, 0}}, mats.blue, SURFACE_LINE);
    add_surface(mixed, {{0.2f, -0.9f, 0}, {0.4f, -0.95f, 0}}, mats.blue);
    object_calc_normals_force(mixed);
    // A hidden object and a locked one are added, so both rules the pass applies to them are
    // compared too.
    object_t *hidden = add_surface_object({{-0.2f, 0.6f, 0.9f}, {0.2f, 0.6f, 0.9f}, {0, 0.9f, 0.9f}}, mats.green);
    object_set_visible(hidden, 0);
    object_t *locked = add_surface_object({{0.5f, 0.1f, 0.8f}, {0.9f, 0.1f, 0.8f}, {0.7f, 0.4f, 0.8f}}, mats.green);
    object_set_locked(locked, 1);
    make_light(world, point3_t{-0.7f, 0.1f, 0.4f});
    object_t *smooth = add_box(mats.blue);
    // Shrinks the third box to 0.3 of its size and moves it to (0.5, 0.5, −0.6): the corner (0.5,
    // 0.5, 0.5) goes to (0.65, 0.65, −0.45).
    for (listitem *l = smooth->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        v->x = v->x * 0.3f + 0.5f, v->y = v->y * 0.3f + 0.5f, v->z = v->z * 0.3f - 0.6f;
    }
    object_calc_normals_force(smooth);
    zv_object_set_subdivision_level(smooth, 1);
    prefs.show_objectcentres = 1;
    prefs.show_normals_orth = 1;
    prefs.show_3d_normals = 1;
    // Turns the 3D view, so the scene's faces are not seen square on there.
    person.rot = point3_t{20, 35, 0};
    // This GL moves the depths of hits on polygons drawn with a polygon
    // offset (to 0 for a face seen edge-on); the recorder takes the
    // polygons' own depths, as select mode is specified. Depths and the
    // nearest hit are compared where no offset is on, names and their order
    // everywhere.
    const int clicks[][2] = {{100, 80}, {150, 30}, {52, 30}, {40, 40}, {178, 130}, {30, 130}, {60, 70},
                             {140, 60}, {170, 115}, {100, 24}, {20, 80}, {100, 150}};
    // Twelve clicks; the loop below runs one more round for the band.
    const int n_clicks = (int)(sizeof clicks / sizeof clicks[0]);
    int compared = 0;
    for (bool offsets : {false, true}) {
        prefs.polygon_offset = offsets;
        // The box is subdivided only in the round with offsets, where depths are not compared.
        zv_object_set_subdivision_level(smooth, offsets ? 1 : 0);
        for (int mode : {SELECT_MODE_GROUP, SELECT_MODE_OBJECT, SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
            selectmode = mode;
            clear_selection();
            // In surface mode a face of the first box is selected before picking, so the pass also
            // runs with a selection present.
            if (mode == SELECT_MODE_SURFACE)
                select_surfaces({static_cast<surface_t *>(box->surfaces->data)});
            for (int mirror : {0, 2}) {
                prefs.realtime_mirror = mirror;
                for (int view = 0; view < 4; view++) {
                    // The extra round c == n_clicks is a band over nearly the whole view, centred
                    // at (100, 80).
                    for (int c = 0; c <= n_clicks; c++) {
                        bool band = c == n_clicks;
                        int x = band ? 100 : clicks[c][0], y = band ? 80 : clicks[c][1];
                        // Odd sizes: the region's sides fall between pixel
                        // centres, never on the model's round coordinates,
                        // where GL's single floats and the recorder's
                        // doubles could round a point to either side.
                        int w = band ? VIEW_W - 1 : 5, h = band ? VIEW_H - 1 : 5;
                        std::vector<GLuint> gl_buffer, cpu_buffer;
                        // The same region is picked by GL select mode and then by the recorder;
                        // the third argument 1 keeps only the nearest item.
                        pick_on_cpu = 0;
                        int gl_hits = pick_hits(x, y, w, h, view, &gl_buffer);
                        listitem *gl_nearest = hits_to_list(gl_hits, gl_buffer.data(), 1);
                        pick_on_cpu = 1;
                        int cpu_hits = pick_hits(x, y, w, h, view, &cpu_buffer);
                        listitem *cpu_nearest = hits_to_list(cpu_hits, cpu_buffer.data(), 1);
                        std::vector<record> a = parse(gl_hits, gl_buffer), b = parse(cpu_hits, cpu_buffer);
                        std::string where = "offsets " + std::to_string(offsets) + " mode " + std::to_string(mode) +
                                            " mirror " + std::to_string(mirror) + " view " + std::to_string(view) +
                                            " at " + std::to_string(x) + "," + std::to_string(y) + "\n gl  " +
                                            describe(a) + "\n cpu " + describe(b);
                        // Every round compares the record counts and the names in order; depths
                        // only without offsets, to within 1e-6.
                        EXPECT_EQ(a.size(), b.size()) << where;
                        for (size_t i = 0; i < a.size() && i < b.size(); i++) {
                            EXPECT_EQ(a[i].names, b[i].names) << where;
                            if (!offsets) {
                                EXPECT_NEAR(a[i].min_z, b[i].min_z, 1e-6) << where;
                                EXPECT_NEAR(a[i].max_z, b[i].max_z, 1e-6) << where;
                            }
                        }
                        if (!offsets) {
                            EXPECT_EQ(gl_nearest ? gl_nearest->data : nullptr,
                                      cpu_nearest ? cpu_nearest->data : nullptr)
                                << where;
                        }
                        list_free(&gl_nearest);
                        list_free(&cpu_nearest);
                        // Counts GL hits across every round, so the check after the loops shows
                        // the scene was actually hit.
                        compared += gl_hits;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 600) << "the scene is hit often enough to compare";
    // Sets the mirror and CPU picking for the tests that follow.
    prefs.realtime_mirror = 0;
    pick_on_cpu = 1;
}

// A pick on a big object passes over the runs of its surfaces and vertices
// that lie outside what it looks into, and answers the very records of a
// pass that sends every one: in every mode and view, for clicks on the
// object, between its runs, beside it, and for a rubber band over it all.
TEST_F(DisplayTest, a_pick_passes_over_what_it_cannot_reach_and_answers_the_same_hits)
{
    // A bumpy sheet of 2 x 30 x 30 triangles (seven runs of surfaces and
    // four of vertices), turned so that no view sees it edge on, and a box.
    object_t *sheet = new_object(OBJECT_POLY);
    // A 30 by 30 grid with two triangles per cell gives 1800 faces.
    const int n = 30;
    // Grid point (i, j) spans −0.8..0.8 in steps of 1.6/30; y is sheared by 0.2·x and z tilts by
    // 0.3·y plus a small sine bump, so no face lies square to a view.
    auto at = [&](int i, int j) {
        const float x = -0.8f + 1.6f * i / n, y = -0.8f + 1.6f * j / n;
        return point3_t{x, y + 0.2f * x, 0.3f * y + 0.1f * std::sin(3.0f * x) * std::cos(2.0f * y)};
    };
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            // The two triangles split each cell along its (i, j) to (i+1, j+1) diagonal.
            add_surface(sheet, {at(i, j), at(i + 1, j), at(i + 1, j + 1)}, mats.yellow);
            add_surface(sheet, {at(i, j), at(i + 1, j + 1), at(i, j + 1)}, mats.yellow);
        }
    object_calc_normals_force(sheet);
    // The sheet is built with new_object, so it is placed under world by hand before picking.
    object_add_child(world, sheet);
    add_box(mats.red);
    person.rot = point3_t{20, 35, 0};
    // The counter is read before the loops, so only this test's passed-over runs are checked at
    // the end.
    const unsigned long passed_before = pick_runs_passed_over;
    int compared = 0;
    for (int mode : {SELECT_MODE_GROUP, SELECT_MODE_OBJECT, SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
        selectmode = mode;
        clear_selection();
        for (int view = 0; view < 4; view++)
            for (int y = 3; y < VIEW_H + 13; y += 13)
                for (int x = 3; x < VIEW_W + 13; x += 13) {
                    const bool band = y > VIEW_H;
                    if (band && x > 3)
                        break;
                    const int px = band ? VIEW_W / 2 : x, py = band ? VIEW_H / 2 : y;
                    const int w = band ? VIEW_W - 1 : 5, h = band ? VIEW_H - 1 : 5;
                    // The names are keys of the pass: compared as the
                    // items they name, in order, with each record's depths.
                    struct answer {
                        std::vector<record> records;
                        std::vector<void *> items, nearest;
                    } answers[2];
                    // on = 0 picks with run skipping off, 1 with it on; each pick is read both as
                    // all items and as the nearest only.
                    for (int on : {0, 1}) {
                        pick_runs_enabled = on;
                        std::vector<GLuint> buffer;
                        const int hits = pick_hits(px, py, w, h, view, &buffer);
                        answers[on].records = parse(hits, buffer);
                        for (int nearest_only : {0, 1}) {
                            listitem *items = hits_to_list(hits, buffer.data(), nearest_only);
                            for (listitem *l = items; l; l = l->next)
                                (nearest_only ? answers[on].nearest : answers[on].items).push_back(l->data);
                            list_free(&items);
                        }
                    }
                    const answer &whole = answers[0], &passed = answers[1];
                    const std::string where = "mode " + std::to_string(mode) + " view " + std::to_string(view) +
                                              " at " + std::to_string(px) + "," + std::to_string(py);
                    // An assert, because the loop below indexes the skipping pass's records by the
                    // whole pass's count.
                    ASSERT_EQ(passed.records.size(), whole.records.size()) << where;
                    for (size_t r = 0; r < whole.records.size(); r++) {
                        // Only the name counts are compared, since the names themselves are keys
                        // of the pass; the items they resolve to are compared in order below, and
                        // the depths must match exactly.
                        EXPECT_EQ(passed.records[r].names.size(), whole.records[r].names.size()) << where;
                        EXPECT_EQ(passed.records[r].min_z, whole.records[r].min_z) << where;
                        EXPECT_EQ(passed.records[r].max_z, whole.records[r].max_z) << where;
                    }
                    EXPECT_EQ(passed.items, whole.items) << where;
                    EXPECT_EQ(passed.nearest, whole.nearest) << where;
                    // Counts records, so the checks below confirm the sheet was hit often and runs
                    // were really passed over.
                    compared += (int)whole.records.size();
                }
    }
    EXPECT_GT(compared, 1000) << "the sheet is hit often enough to compare";
    EXPECT_GT(pick_runs_passed_over - passed_before, 1000u) << "runs out of reach are passed over";
}
