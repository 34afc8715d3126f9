// Frames of the four views in each view mode, probed pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

#include "core/hidelock.h"
#include "core/lights.h"
#include "core/selection_bounds.h"
#include "ops/subdivide.h"
#include "display_fixture.h"
#include "view/gl/draw2d.h"
#include "view/frame/overlays.h"
#include "view/frame/draw_cache.h"
#include "view/frame/pixels.h"
#include "view/frame/renderer.h"
#include "view/frame/view_frame.h"
#include "tk/tcl_interp.h"

namespace {

// The box's front face fills x 50..150 and y 30..130 of a flat view.
const int box_inside[][2] = {{52, 32}, {100, 80}, {147, 127}, {60, 120}};
const int box_outside[][2] = {{20, 20}, {180, 150}, {47, 80}, {100, 134}, {5, 155}};

// A quad of 4 x 4 units in the z = 0 plane, facing +z: seen from the 3D
// view's start place it covers these pixels, also when turned by 30
// degrees either way.
const std::vector<point3_t> big_quad = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
const int quad_inside[][2] = {{100, 80}, {70, 45}, {130, 115}, {75, 120}, {125, 40}};

}  // namespace

TEST_F(DisplayTest, a_filled_box_shows_at_its_place_in_every_view_and_the_background_elsewhere)
{
    add_box(mats.red);
    for (int view = 0; view < 3; view++) {
        view_pixels pic = draw(view);
        for (const auto &p : box_inside)
            EXPECT_PIXEL(pic, p[0], p[1], rgb_of(0xff0000)) << " view " << view;
        for (const auto &p : box_outside)
            EXPECT_PIXEL(pic, p[0], p[1], background()) << " view " << view;
    }
    // The 3D view looks at the front face from z = 5.
    view_pixels pic = draw(3);
    EXPECT_PIXEL_CLOSE(pic, 100, 80, rgb_of(0xff0000));
    EXPECT_PIXEL(pic, 5, 5, background_3d());
    EXPECT_PIXEL(pic, 195, 155, background_3d());
}

TEST_F(DisplayTest, wireframe_views_draw_outlines_in_the_material_colour)
{
    add_box(mats.green);
    prefs.filled_orth = 0;
    view_pixels pic = draw(0);
    EXPECT_PIXEL(pic, 100, 80, background());
    EXPECT_TRUE(colour_near(pic, 50, 80, 1, rgb_of(0x00ff00)));
    EXPECT_TRUE(colour_near(pic, 100, 30, 1, rgb_of(0x00ff00)));
    prefs.use_rgb_for_orth = 0;
    pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 50, 80, 1, rgb_of(prefs.col_line)));

    prefs.view3dmode = 1;
    pic = draw(3);
    EXPECT_PIXEL(pic, 100, 80, background_3d());
    int edges = 0;
    for (int x = 0; x < VIEW_W; x++)
        edges += pic.at(x, 80) == rgb_of(0x00ff00);
    EXPECT_GE(edges, 2) << "the box's sides cross the middle row";
}

TEST_F(DisplayTest, edges_of_filled_surfaces_are_black_or_the_selection_colour)
{
    object_t *box = add_box(mats.red);
    prefs.show_surfaces = 1;
    view_pixels pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 50, 80, 1, rgb_of(0)));
    EXPECT_PIXEL(pic, 100, 80, rgb_of(0xff0000));
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(box); });
    pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 50, 80, 1, rgb_of(prefs.col_selvert)));
}

TEST_F(DisplayTest, the_grid_follows_its_spacing_and_disappears_when_too_fine)
{
    prefs.show_drawgrid = 1;
    prefs.grid = 0.1;
    prefs.drawgrid = 1;
    view_pixels pic = draw(0);
    rgb grid = rgb_of(prefs.col_grid), axis = rgb_of(prefs.col_axis);
    EXPECT_PIXEL(pic, 100, 40, axis);   // the vertical axis through the origin
    EXPECT_PIXEL(pic, 40, 80, axis);    // the horizontal one
    EXPECT_PIXEL(pic, 120, 40, grid);   // a fine line every 10 pixels
    EXPECT_PIXEL(pic, 130, 55, grid);
    EXPECT_PIXEL(pic, 125, 45, background());

    // At 40 pixels a unit the fine lines would be 4 apart: only major ones.
    winview[0]->scale = 40;
    pic = draw(0);
    EXPECT_PIXEL(pic, 140, 45, grid);
    EXPECT_PIXEL(pic, 120, 45, background());
    EXPECT_PIXEL(pic, 100, 45, axis);

    // Below 5 pixels nothing, axes included.
    winview[0]->scale = 4;
    pic = draw(0);
    EXPECT_PIXEL(pic, 100, 45, background());

    prefs.show_drawgrid = 0;
    winview[0]->scale = 100;
    pic = draw(0);
    EXPECT_PIXEL(pic, 100, 40, background());
    EXPECT_PIXEL(pic, 120, 40, background());
}

TEST_F(DisplayTest, the_3d_ground_grid_lies_in_the_y_plane)
{
    prefs.grid3d_show = 1;
    person.rot.x = 30;  // look down on it
    view_pixels pic = draw(3);
    int grid = 0;
    for (int y = 0; y < VIEW_H; y++)
        grid += pic.at(99, y) == rgb_of(prefs.col_3dgrid) || pic.at(100, y) == rgb_of(prefs.col_3dgrid);
    EXPECT_GT(grid, 40) << "the grid's centre line runs down the view";
    EXPECT_PIXEL(pic, 100, 20, background_3d()) << "the sky above the grid";
    prefs.grid3d_show = 0;
    pic = draw(3);
    EXPECT_PIXEL(pic, 100, 120, background_3d());
}

// The lines draw_3d_grid sends, read back through GL's feedback mode with
// the plane y = 0 seen from above (x across, z down the window): the z of
// each line across and the x of each line down, in model units.
static void grid_lines(std::set<double> *across_at, std::set<double> *down_at)
{
    const double reach = 12;  // model units from the middle to each edge
    std::vector<GLfloat> buffer(4096);
    platform_make_window_current(3);
    glViewport(0, 0, VIEW_W, VIEW_H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-reach, reach, -reach, reach, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);
    glFeedbackBuffer((GLsizei)buffer.size(), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw_3d_grid();
    const int used = glRenderMode(GL_RENDER);
    ASSERT_GE(used, 0) << "the feedback buffer overflowed";
    auto model_x = [&](GLfloat wx) { return wx / VIEW_W * 2 * reach - reach; };
    // Seen from above, z runs down the window.
    auto model_z = [&](GLfloat wy) { return reach - wy / VIEW_H * 2 * reach; };
    for (int i = 0; i < used;) {
        ASSERT_EQ(buffer[i], (GLfloat)GL_LINE_TOKEN);
        const GLfloat *a = &buffer[i + 1], *b = &buffer[i + 4];
        if (std::fabs(a[1] - b[1]) < 1e-3)
            across_at->insert(std::round(model_z(a[1]) * 1000) / 1000);
        else
            down_at->insert(std::round(model_x(a[0]) * 1000) / 1000);
        i += 7;
    }
}

TEST_F(DisplayTest, the_3d_grid_has_a_line_each_way_at_every_step_from_minus_half_its_size_to_half)
{
    struct grid_case {
        double square, size;
        std::set<double> at;
    };
    const grid_case cases[] = {
        {2, 20, {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10}},
        {3, 20, {-10, -7, -4, -1, 2, 5, 8}},
        {4, 2, {-1}},
    };
    for (const grid_case &c : cases) {
        prefs.grid3d_square = c.square;
        prefs.grid3d_size = c.size;
        std::set<double> across, down;
        grid_lines(&across, &down);
        EXPECT_EQ(across, c.at) << "spacing " << c.square << ", size " << c.size;
        EXPECT_EQ(down, c.at) << "spacing " << c.square << ", size " << c.size;
    }
}

TEST_F(DisplayTest, a_refused_polygon_is_a_red_outline_and_the_next_polygon_is_filled)
{
    // A five-pointed star (self-intersecting) and then a square beside it.
    std::vector<point3_t> star;
    for (int k : {0, 2, 4, 1, 3}) {
        double a = M_PI / 2 + k * 2 * M_PI / 5;
        star.push_back(point3_t{(float)(-0.4 + 0.35 * std::cos(a)), (float)(0.35 * std::sin(a)), 0});
    }
    object_t *obj = add_surface_object(star, mats.green);
    add_surface(obj, {{0.2f, -0.2f, 0}, {0.6f, -0.2f, 0}, {0.6f, 0.2f, 0}, {0.2f, 0.2f, 0}}, mats.blue);
    view_pixels pic = draw(0);
    // The star's first edge runs from its top point to its lower right one.
    int x0, y0, x1, y1;
    pixel_of(star[0], 0, &x0, &y0);
    pixel_of(star[1], 0, &x1, &y1);
    EXPECT_TRUE(colour_near(pic, (x0 + x1) / 2, (y0 + y1) / 2, 1, rgb_of(0xff0000)));
    int cx, cy;
    pixel_of(point3_t{-0.4f, 0, 0}, 0, &cx, &cy);
    EXPECT_PIXEL(pic, cx, cy, background());
    pixel_of(point3_t{0.4f, 0, 0}, 0, &cx, &cy);
    EXPECT_PIXEL(pic, cx, cy, rgb_of(0x0000ff));
    // The refused star still has its centre: the mean of its corners.
    surface_t *s = static_cast<surface_t *>(obj->surfaces->data);
    EXPECT_NEAR(s->centre.x, -0.4, 1e-5);
    EXPECT_NEAR(s->centre.y, 0, 1e-5);
}

// A frame with no room to build an object's arrays leaves it undrawn, and
// counts it for the status line, without trying frame after frame; once the
// model changes it is drawn and no longer counted.
TEST_F(DisplayTest, an_object_a_frame_has_no_memory_for_is_left_undrawn_and_counted_until_it_is_drawn)
{
    add_box(mats.red);
    model_changes_settle();
    // Every build of the frame (and every allocation) fails.
    long failures = 0;
    const std::string printed = stdout_of([&] {
        memory_fail_from(1, 1000);
        redraw_view(0);
        failures = memory_failures();
        memory_fail_from(0);
    });
    view_pixels pic = read_view(0);
    EXPECT_GE(failures, 1);
    EXPECT_NE(printed.find("the view could not hold object"), std::string::npos) << printed;
    EXPECT_PIXEL(pic, 100, 80, background());
    EXPECT_EQ(views_undrawn_objects(), 1);
    redraw_view(0);
    pic = read_view(0);
    EXPECT_PIXEL(pic, 100, 80, background());
    EXPECT_EQ(views_undrawn_objects(), 1);
    pic = draw(0);
    EXPECT_PIXEL(pic, 100, 80, rgb_of(0xff0000));
    EXPECT_EQ(views_undrawn_objects(), 0);
}

TEST_F(DisplayTest, short_polygons_show_as_cyan_marks)
{
    add_surface_object({{-0.5f, 0, 0}, {0.5f, 0, 0}}, mats.red);
    add_surface_object({{0, 0.5f, 0}}, mats.red);
    prefs.vert_size = 1;
    view_pixels pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 100, 80, 1, rgb_of(0x00ffff)));
    EXPECT_TRUE(colour_near(pic, 100, 30, 1, rgb_of(0x00ffff)));
}

TEST_F(DisplayTest, a_one_sided_polygon_facing_away_is_hidden_in_the_3d_view_only)
{
    // Wound clockwise seen from +z: it faces away from the 3D viewer.
    object_t *obj = add_surface_object({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
                                       mats.red);
    EXPECT_LT(static_cast<surface_t *>(obj->surfaces->data)->normal.z, 0);
    object_set_twosided_faces(obj, 0);
    EXPECT_PIXEL(draw(0), 100, 80, rgb_of(0xff0000));
    EXPECT_PIXEL(draw(3), 100, 80, background_3d());
    // Drawn without the tessellator it is hidden the same way.
    prefs.triangulate_quads = 0;
    EXPECT_PIXEL(draw(3), 100, 80, background_3d());
    object_set_twosided_faces(obj, 1);
    EXPECT_NE(draw(3).at(100, 80), background_3d());
    // Turned to face the viewer, it shows.
    object_set_twosided_faces(obj, 0);
    object_reverse_normals(obj);
    surface_calc_normal(static_cast<surface_t *>(obj->surfaces->data));
    EXPECT_GT(static_cast<surface_t *>(obj->surfaces->data)->normal.z, 0);
    prefs.triangulate_quads = 1;
    EXPECT_NE(draw(3).at(100, 80), background_3d());
}

TEST_F(DisplayTest, hidden_objects_show_only_in_the_3d_view_and_locked_ones_as_grey_outlines)
{
    object_t *box = add_box(mats.red);
    object_set_visible(box, 0);
    EXPECT_PIXEL(draw(0), 100, 80, background());
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0xff0000));
    prefs.show_hidden_3d = 0;
    EXPECT_PIXEL(draw(3), 100, 80, background_3d());

    object_set_visible(box, 1);
    object_set_locked(box, 1);
    view_pixels pic = draw(0);
    EXPECT_PIXEL(pic, 100, 80, background());
    EXPECT_TRUE(colour_near(pic, 50, 80, 1, rgb_of(0xb3b3b3), 1));
    prefs.show_locked_3d = 0;
    EXPECT_PIXEL(draw(3), 100, 80, background_3d());
}

TEST_F(DisplayTest, lights_show_as_crosses_in_the_selection_colours)
{
    object_t *light = make_light(world, point3_t{0.5f, 0.5f, 0});
    view_pixels pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 150, 30, 1, rgb_of(prefs.col_vert)));
    EXPECT_TRUE(colour_near(pic, 158, 30, 1, rgb_of(prefs.col_vert)));  // the cross's arm
    light->flags |= OBJECT_SELECTED;
    pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 150, 30, 1, rgb_of(prefs.col_selvert)));
    light->flags &= ~OBJECT_SELECTED;
    object_set_locked(light, 1);
    pic = draw(0);
    EXPECT_FALSE(colour_near(pic, 158, 30, 1, rgb_of(prefs.col_vert)));
}

TEST_F(DisplayTest, a_flat_quad_near_the_eye_shades_as_one_in_the_3d_view_however_it_is_split)
{
    // Its corners lie far apart as the eye sees them: a light at the eye's
    // place would shade each triangle by its own last corner.
    add_surface_object({{-0.8f, -1.5f, 0}, {2.5f, -1.5f, 0}, {2.5f, 1.1f, 0}, {-0.8f, 1.1f, 0}}, mats.red);
    for (int through_tessellator : {1, 0}) {
        prefs.triangulate_quads = through_tessellator;
        view_pixels pic = draw(3);
        std::set<std::string> shades;
        for (const rgb &p : pic.pixels)
            if (p != background_3d())
                shades.insert(describe(p));
        ASSERT_EQ(shades.size(), 1u) << "triangulate_quads " << through_tessellator << ": " << *shades.begin() << " ... "
                                     << *shades.rbegin();
        // Turned straight to the eye, it shows its whole colour.
        EXPECT_PIXEL(pic, 100, 80, rgb_of(0xff0000));
    }
}

// The headlight is light 0 at infinity behind the eye: a face shows the
// cosine of its turn from the way the eye looks, wherever the eye stands,
// in spin and in walk mode alike.
TEST_F(DisplayTest, the_3d_headlight_shines_the_way_the_eye_looks_in_spin_and_walk_mode)
{
    add_surface_object(big_quad, mats.red);
    const float turned = std::cos(30 * (float)M_PI / 180);
    struct eye_case {
        const char *what;
        int walk;
        float spin_y;       // spin mode: the model turned about y
        float eye_degrees;  // walk mode: the eye moved round the model
        float share;        // of the front face's colour at the middle
    };
    const eye_case cases[] = {
        {"spin, face on", 0, 0, 0, 1},
        {"spin, the model turned by 30 degrees", 0, 30, 0, turned},
        {"spin, the model turned by -30 degrees", 0, -30, 0, turned},
        {"walk, face on", 1, 0, 0, 1},
        {"walk, the eye moved round by 30 degrees", 1, 0, 30, turned},
    };
    for (const eye_case &c : cases) {
        person_reset();
        person.walk = c.walk;
        person.rot.y = c.spin_y;
        if (c.walk) {
            const float a = c.eye_degrees * (float)M_PI / 180;
            person_set_location(&person, 5 * std::sin(a), 0, 5 * std::cos(a));
            point3_t ahead = {-std::sin(a), 0, -std::cos(a)};
            person_set_direction(&person, &ahead);
        }
        view_pixels pic = draw(3);
        EXPECT_PIXEL_CLOSE(pic, 100, 80, scaled(0xff0000, c.share)) << c.what;
        // One shade over the face, near its middle and towards its edges.
        for (const auto &p : quad_inside)
            EXPECT_EQ(pic.at(p[0], p[1]), pic.at(100, 80)) << c.what << " at " << p[0] << ", " << p[1];
    }
}

// With the headlights off only the scene's lights light the model: a face
// turned from every light shows GL's global ambient light on its material's
// ambient colour, and nothing more.
TEST_F(DisplayTest, with_the_headlight_off_only_the_lights_of_the_scene_light_the_model)
{
    const int ambient_red = flat_material(1, 0, 0);
    material_t *m = palette[ambient_red];
    for (int i = 0; i < 3; i++)
        m->amb[i] = 1;
    add_box(ambient_red);
    const rgb unlit = scaled(0xffffff, 0.2f);  // GL's global ambient of 0.2
    prefs.headlight = 0;
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, unlit) << "no light in the scene";
    object_t *light = make_light(world, point3_t{0, 0, -10});
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, unlit) << "a light behind the box";
    light->loc = point3_t{0, 0, 10};
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0xff3333)) << "a light in front of it";
    // The flat views' headlight likewise.
    object_set_visible(light, 0);
    EXPECT_PIXEL(draw(0), 100, 80, rgb_of(0xff3333)) << "the flat headlight on";
    prefs.orth_headlight = 0;
    EXPECT_PIXEL_CLOSE(draw(0), 100, 80, unlit) << "the flat headlight off";
}

TEST_F(DisplayTest, a_material_shows_its_own_emission_and_the_headlights_highlight)
{
    const int glowing = flat_material(0, 0, 0);
    palette[glowing]->emis[1] = 0.5f;
    add_box(glowing);
    EXPECT_PIXEL_CLOSE(draw(0), 100, 80, rgb_of(0x008000)) << "emission alone";
    prefs.headlight = prefs.orth_headlight = 0;
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0x008000)) << "emission with no light";
    // Light 0's specular colour is white: a face turned to the eye shows
    // the material's whole specular colour.
    const int shiny = flat_material(0, 0, 0);
    for (int i = 0; i < 3; i++)
        palette[shiny]->spec[i] = 0.5f;
    palette[shiny]->shi = 10;
    object_set_col_index(static_cast<object_t *>(world->kids->data), shiny);
    prefs.headlight = prefs.orth_headlight = 1;
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0x808080)) << "the 3D headlight's highlight";
    EXPECT_PIXEL_CLOSE(draw(0), 100, 80, rgb_of(0x808080)) << "the front view's headlight's highlight";
}

TEST_F(DisplayTest, a_point_light_has_no_cone_after_a_spot_light_had_its_gl_light)
{
    add_box(mats.red);
    prefs.headlight = 0;
    object_t *obj = make_light(world, point3_t{0, 0, 10});
    light_t *light = static_cast<light_t *>(obj);
    // A spot turned away from the box: the face is dark.
    light->light_type = LIGHT_SPOT;
    light->direction[2] = 1;
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0));
    light->light_type = LIGHT_POINT;
    EXPECT_PIXEL_CLOSE(draw(3), 100, 80, rgb_of(0xff0000));
}

// A directional light shines from its direction at infinity: every point of
// a face turned to it gets the same light, whatever the spot values.
TEST_F(DisplayTest, a_directional_light_is_at_infinity_along_its_direction_whatever_its_spot_exponent)
{
    add_surface_object(big_quad, mats.red);
    prefs.headlight = 0;
    light_t *light = static_cast<light_t *>(make_light(world, point3_t{0, 0, 0.6f}));
    light->light_type = LIGHT_DIRECTIONAL;
    light->spot_exponent = 100;
    light->spot_cutoff = 5;
    const float slanted = 1 / std::sqrt(2.0f);
    struct light_case {
        float direction[3];
        float share;
    };
    const light_case cases[] = {{{0, 0, 1}, 1}, {{0, 1, 1}, slanted}, {{0, 0, -1}, 0}};
    for (const light_case &c : cases) {
        for (int i = 0; i < 3; i++)
            light->direction[i] = c.direction[i];
        view_pixels pic = draw(3);
        for (const auto &p : quad_inside)
            EXPECT_PIXEL_CLOSE(pic, p[0], p[1], scaled(0xff0000, c.share))
                << "direction " << c.direction[1] << " " << c.direction[2];
    }
}

// Seven scene lights at most are bound, to GL lights 1 to 7; each frame
// says so for every light beyond them.
TEST_F(DisplayTest, nine_lights_bind_seven_and_each_frame_reports_the_eighth_and_ninth)
{
    for (int i = 0; i < 9; i++)
        make_light(world, point3_t{(float)i, 0, 3});
    const std::string twice = "ZORV renderer: too many lights (7)\nZORV renderer: too many lights (7)\n";
    GLint before = 0, after = 0;
    platform_make_window_current(3);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &before);
    for (int frame = 0; frame < 2; frame++) {
        EXPECT_EQ(stdout_of([] { redraw_view(3); }), twice) << "frame " << frame;
        EXPECT_EQ(frame_light_count(), 7);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
        EXPECT_EQ(after, before) << "the matrix stack as the frame found it";
    }
    for (int id = 1; id <= 7; id++)
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + id)) << "GL light " << id;
}

// A resize of a selection flat in z: its z factor is the new z size (0 while
// it stays flat), and while the drag is drawn its vertices keep their z.
TEST_F(DisplayTest, a_live_resize_of_a_selection_flat_in_z_keeps_its_vertices_in_their_plane)
{
    object_t *quad = add_surface_object({{-0.3f, -0.3f, 0.3f}, {0.3f, -0.3f, 0.3f}, {0.3f, 0.3f, 0.3f},
                                         {-0.3f, 0.3f, 0.3f}},
                                        mats.red);
    select_in_mode(SELECT_MODE_VERTEX, [&] {
        listitem *all = list_clone(quad->vertices);
        zv_selection_select_vertexlist(all);
        list_free(&all);
    });
    const point3_t a = currentselection->bbmin, b = currentselection->bbmax;
    struct resize_case {
        point3_t new_a, new_b, factor;
    };
    const resize_case cases[] = {
        {{-0.3f, -0.6f, 0.3f}, {0.3f, 0.6f, 0.3f}, {1, 2, 0}},
        {{-0.3f, -0.3f, 0.1f}, {0.3f, 0.3f, 0.5f}, {1, 1, 0.4f}},
    };
    for (const resize_case &c : cases) {
        redraw_with_scale(0, &a, &b, &c.new_a, &c.new_b);
        EXPECT_NEAR(draw_resizing_scale.x, c.factor.x, 1e-6);
        EXPECT_NEAR(draw_resizing_scale.y, c.factor.y, 1e-6);
        EXPECT_NEAR(draw_resizing_scale.z, c.factor.z, 1e-6);
    }
    // The first resize again: the side view (z across, y down) shows the
    // corners' marks at z = 0.3 and y = +-0.6 (the green box around them is
    // the selection's box as it was).
    redraw_with_scale(0, &a, &b, &cases[0].new_a, &cases[0].new_b);
    view_pixels side = read_view(1);
    const rgb mark = rgb_of(prefs.col_selvert);
    EXPECT_TRUE(colour_near(side, 130, 20, 2, mark)) << "the top corners' mark";
    EXPECT_TRUE(colour_near(side, 130, 140, 2, mark)) << "the bottom corners' mark";
}

// With doublebuffer_orth off a flat view draws straight into the buffer on
// the screen: the back buffer keeps the frame drawn before.
TEST_F(DisplayTest, without_double_buffering_a_flat_view_draws_into_the_visible_buffer)
{
    object_t *box = add_box(mats.red);
    EXPECT_PIXEL(draw(0), 100, 80, rgb_of(0xff0000));
    prefs.doublebuffer_orth = 0;
    object_set_col_index(box, mats.green);
    EXPECT_PIXEL(draw(0), 100, 80, rgb_of(0x00ff00)) << "on the screen";
    EXPECT_PIXEL(read_view(0, false), 100, 80, rgb_of(0xff0000)) << "the back buffer as it was";
    prefs.doublebuffer_orth = 1;
    EXPECT_PIXEL(read_view(0, false), 100, 80, rgb_of(0xff0000));
    EXPECT_PIXEL(draw(0), 100, 80, rgb_of(0x00ff00));
}

TEST_F(DisplayTest, normals_are_magenta_lines_from_each_surface_centre)
{
    add_surface_object({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}, mats.red);
    prefs.show_normals_orth = 1;
    prefs.size_show_normals = 0.3;
    draw(0);  // the frame that finds the surface's centre
    view_pixels pic = draw(1);
    // The side view shows z across: the normal runs from x 100 to 130.
    EXPECT_TRUE(colour_near(pic, 115, 80, 1, rgb_of(0xff00ff)));
    prefs.show_normals_orth = 0;
    EXPECT_FALSE(colour_near(draw(1), 115, 80, 1, rgb_of(0xff00ff)));
}

TEST_F(DisplayTest, selected_vertices_and_surfaces_show_in_the_selection_colour)
{
    object_t *box = add_box(mats.red);
    vertex_t *corner = nullptr;
    for (listitem *l = box->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        if (v->x > 0 && v->y > 0 && v->z > 0)
            corner = v;
    }
    ASSERT_NE(corner, nullptr);
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(corner); });
    view_pixels pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 150, 30, 1, rgb_of(prefs.col_selvert)));
    EXPECT_FALSE(colour_near(pic, 50, 130, 1, rgb_of(prefs.col_selvert)));

    surface_t *front = nullptr;
    for (listitem *l = box->surfaces; l; l = l->next)
        if (static_cast<surface_t *>(l->data)->normal.z > 0.5f)
            front = static_cast<surface_t *>(l->data);
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({front}); });
    pic = draw(0);
    EXPECT_TRUE(colour_near(pic, 100, 30, 1, rgb_of(prefs.col_selvert)));
    EXPECT_PIXEL(pic, 100, 80, rgb_of(0xff0000));
    EXPECT_TRUE(shows(draw(3), rgb_of(prefs.col_selvert)));
}

// Vertex marks show whenever the view's preference asks for them, in every
// select mode: in the selection colour on a selected object (in group and
// object mode they are how it shows), else in the vertex colour.
TEST_F(DisplayTest, vertex_marks_show_in_every_select_mode)
{
    object_t *box = add_box(mats.red);
    prefs.col_selvert = 0xff00ff;  // apart from the 3D view's green box
    const rgb vert = rgb_of(prefs.col_vert), selvert = rgb_of(prefs.col_selvert);
    const struct {
        int mode;
        bool selected;
        int shown;
        rgb corner;  // just outside the front face's top right corner
    } cases[] = {
        {SELECT_MODE_GROUP, true, 1, selvert},     {SELECT_MODE_OBJECT, true, 1, selvert},
        {SELECT_MODE_GROUP, false, 1, vert},       {SELECT_MODE_OBJECT, false, 1, vert},
        {SELECT_MODE_SURFACE, false, 1, vert},     {SELECT_MODE_VERTEX, false, 1, vert},
        {SELECT_MODE_OBJECT, true, 0, background()},
    };
    for (const auto &c : cases) {
        prefs.show_vertices = c.shown;
        select_in_mode(c.mode, [&] {
            if (c.selected)
                zv_select_object(box);
        });
        EXPECT_PIXEL(draw(0), 151, 28, c.corner) << " mode " << c.mode << ", selected " << c.selected;
    }
    // The 3D view shows them, and so the selected object, by its own
    // preference.
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(box); });
    prefs.show_vertices_3d = 1;
    EXPECT_TRUE(shows(draw(3), selvert));
    prefs.show_vertices_3d = 0;
    EXPECT_FALSE(shows(draw(3), selvert));
}

// An object with a subdivision preview, in a filled flat view with edges
// shown: the preview filled, its own edges black over it, then the object
// itself as its wireframe cage in the outline colours, whose edges drawn
// after it at the same depths change nothing.
TEST_F(DisplayTest, a_subdivision_preview_shows_its_own_edges_under_its_cage_as_wireframe)
{
    object_t *box = add_box(mats.red);
    ASSERT_EQ(zv_object_set_subdivision_level(box, 1), 0);
    ASSERT_NE(box->subdivision, nullptr);
    const rgb black = rgb_of(0), red = rgb_of(0xff0000);
    for (int edges : {0, 1}) {
        prefs.show_surfaces = edges;
        view_pixels pic = draw(0);
        // The preview lies inside the cage, clear of its corners: the
        // cage's side there is its wireframe, in the material's colour.
        EXPECT_TRUE(colour_near(pic, 50, 40, 1, red)) << "edges " << edges;
        EXPECT_FALSE(colour_near(pic, 50, 40, 1, black)) << "edges " << edges;
        // The preview's edges from its front face's middle to the middle
        // of its top.
        EXPECT_EQ(colour_near(pic, 100, 60, 1, black), edges == 1) << "edges " << edges;
        EXPECT_FALSE(colour_near(pic, 80, 62, 2, black)) << "a face of the preview between its edges";
    }
    prefs.use_rgb_for_orth = 0;
    EXPECT_TRUE(colour_near(draw(0), 50, 40, 1, rgb_of(prefs.col_line))) << "the cage in the line colour";
}

TEST_F(DisplayTest, the_selection_box_has_eight_handles_outside_the_selection)
{
    object_t *box = add_box(mats.red);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(box); });
    view_pixels pic = draw(0);
    rgb colour = rgb_of(prefs.col_box);
    // The box stands 16 pixels outside the selection: x 34..166, y 14..146.
    const int handles[][2] = {{36, 16}, {164, 16}, {36, 144}, {164, 144}, {100, 16}, {100, 144}, {36, 80}, {164, 80}};
    for (const auto &h : handles)
        EXPECT_PIXEL(pic, h[0], h[1], colour);
    EXPECT_TRUE(colour_near(pic, 34, 60, 1, colour)) << "the box's side";
    EXPECT_PIXEL(pic, 40, 60, background());
    // A selection with no extent in a view shows its box without handles.
    select_in_mode(SELECT_MODE_VERTEX, [&] { select_vertex(static_cast<vertex_t *>(box->vertices->data)); });
    pic = draw(0);
    int x, y;
    pixel_of(currentselection->centre, 0, &x, &y);
    EXPECT_TRUE(colour_near(pic, x - 16, y, 1, colour));
    EXPECT_FALSE(colour_near(pic, x - 14, y - 14, 1, colour));
    // The 3D view shows it as a green box.
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(box); });
    pic = draw(3);
    int green = 0;
    for (int x3 = 0; x3 < VIEW_W; x3++)
        green += pic.at(x3, 80) == rgb_of(0x00ff00);
    EXPECT_GE(green, 2);
}

// XOR drawing is the colour logic operation; on OpenGL 1.0 it is blending
// by one minus the colour there, which inverts what a white line crosses.
TEST_F(DisplayTest, the_3d_cursor_is_an_xor_cross_at_its_place)
{
    cursor = point3_t{0.5f, 0.5f, 0};
    const rgb bg = background(), box = rgb_of(prefs.col_box);
    auto inverted_times = [](unsigned char dst, unsigned char src) { return (unsigned char)((255 - dst) * src / 255); };
    const rgb crossed[2] = {
        {(unsigned char)(bg.r ^ box.r), (unsigned char)(bg.g ^ box.g), (unsigned char)(bg.b ^ box.b)},
        {inverted_times(bg.r, box.r), inverted_times(bg.g, box.g), inverted_times(bg.b, box.b)},
    };
    for (int old : {0, 1}) {
        use_old_opengl(old);
        view_pixels pic = draw(0);
        // The arms around the cursor, where the XOR does not meet itself.
        for (const auto &p : {std::array<int, 2>{140, 30}, {165, 30}, {150, 45}, {150, 15}})
            EXPECT_PIXEL_CLOSE(pic, p[0], p[1], crossed[old]) << "old_opengl " << old;
        EXPECT_PIXEL(pic, 175, 30, bg);
        EXPECT_PIXEL(pic, 160, 40, bg);
    }
}

TEST_F(DisplayTest, xor_drawing_twice_leaves_the_frame_as_it_was)
{
    add_box(mats.red);
    dragstart = point3_t{-0.8f, -0.6f, 0};
    dragend = point3_t{0.7f, 0.3f, 0.2f};
    // The shapes of the tools, each in the foreground colour (white).
    auto xor_all = [] {
        xor_drag_box();
        xor_drag_circle();
        xor_3dline(&dragstart, &dragend);
        xor_cursor_all();
        set_draw_win(0);
        xor_rect_stipple(0, 10, 12, 50, 40);
        xor_ellipse(0, 100, 80, 30, 20);
    };
    for (int old : {0, 1}) {
        use_old_opengl(old);
        const view_pixels frame = draw(0);
        xor_all();
        view_pixels once = read_view(0);
        EXPECT_GT(once.differences(frame), 100) << "the XOR shapes show on the window, old_opengl " << old;
        xor_all();
        view_pixels twice = read_view(0);
        EXPECT_EQ(twice.differences(frame), 0) << "old_opengl " << old;
        // Stippled lines are dashed only where the logic operation serves.
        set_draw_win(0);
        xor_mode_stipple(1);
        EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE), old ? GL_FALSE : GL_TRUE) << "old_opengl " << old;
        EXPECT_EQ(glIsEnabled(GL_BLEND), old ? GL_TRUE : GL_FALSE) << "old_opengl " << old;
        xor_mode_stipple(0);
        EXPECT_FALSE(glIsEnabled(GL_BLEND) || glIsEnabled(GL_COLOR_LOGIC_OP) || glIsEnabled(GL_LINE_STIPPLE));
    }
}

TEST_F(DisplayTest, a_mirrored_copy_of_the_world_shows_when_asked)
{
    add_surface_object({{0.2f, 0.2f, 0}, {0.6f, 0.2f, 0}, {0.6f, 0.6f, 0}, {0.2f, 0.6f, 0}}, mats.red);
    EXPECT_PIXEL(draw(0), 60, 40, background());
    prefs.realtime_mirror = 1;
    EXPECT_PIXEL(draw(0), 60, 40, rgb_of(0xff0000));
    EXPECT_PIXEL(draw(0), 140, 40, rgb_of(0xff0000));
}

TEST_F(DisplayTest, antialiasing_draws_the_3d_view_in_four_passes)
{
    add_box(mats.red);
    prefs.antialias_3d = 1;
    view_pixels pic = draw(3);
    EXPECT_PIXEL_CLOSE(pic, 100, 80, rgb_of(0xff0000));
    EXPECT_PIXEL(pic, 5, 5, background_3d());
}

TEST_F(DisplayTest, smooth_surfaces_shade_across_their_corners)
{
    object_t *obj = add_surface_object({{-0.8f, -0.5f, 0}, {0.8f, -0.5f, 0}, {0.8f, 0.5f, 0}, {-0.8f, 0.5f, 0}},
                                       mats.red, SURFACE_POLYGON, SURF_SHADED | SURF_TWOSIDED);
    surface_t *s = static_cast<surface_t *>(obj->surfaces->data);
    // Corner normals tilting away from the light on the left.
    int i = 0;
    for (listitem *c = s->corners; c; c = c->next, i++) {
        svertex_t *sv = static_cast<svertex_t *>(c->data);
        sv->normal = (i == 0 || i == 3) ? point3_t{-0.8f, 0, 0.6f} : point3_t{0, 0, 1};
    }
    view_pixels pic = draw(0);
    rgb left = pic.at(30, 80), right = pic.at(170, 80);
    EXPECT_LT(left.r + 40, right.r) << describe(left) << " " << describe(right);
    s->flags &= ~SURF_SHADED;
    pic = draw(0);
    EXPECT_EQ(pic.at(30, 80), pic.at(170, 80)) << "flat shading";
}

TEST_F(DisplayTest, pixels_of_a_view_are_read_at_its_own_size)
{
    add_box(mats.red);
    int width = 0, height = 0;
    unsigned char *pixels = zv_win_get_pixels(0, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, VIEW_W);
    EXPECT_EQ(height, VIEW_H);
    // Rows from the bottom: the middle pixel is the box's.
    const unsigned char *mid = pixels + ((size_t)(VIEW_H - 1 - 80) * width + 100) * 3;
    EXPECT_EQ(rgb_of((mid[0] << 16) | (mid[1] << 8) | mid[2]), rgb_of(0xff0000));
    myfree(pixels);
    EXPECT_EQ(zv_win_get_pixels(7, &width, &height), nullptr);
    EXPECT_EQ(width, 0);
}

TEST_F(DisplayTest, an_over_long_polygon_is_left_out_and_reported_once)
{
    // A ring of more corners than a polygon may have; as a line it is drawn.
    object_t *obj = new_object(OBJECT_POLY);
    surface_t *s = new_surface();
    const int n = 33000;
    // Built from the end at the heads of the lists, so that no append walks
    // a long list.
    for (int i = n - 1; i >= 0; i--) {
        double a = 2 * M_PI * i / n;
        point3_t p = {(float)(0.5 * std::cos(a)), (float)(0.5 * std::sin(a)), 0};
        surface_add_vertex_head(s, object_add_new_vertex_head(obj, &p), 0, 0);
    }
    s->material = (uint16_t)mats.red;
    surface_calc_normal(s);
    object_add_surface(obj, s);
    object_add_child(world, obj);
    draw_cache_enabled = 0;
    std::string printed = stdout_of([] {
        redraw_view(0);
        redraw_view(0);
    });
    EXPECT_EQ(printed, "surface vertices exceed 32768\n");
    EXPECT_PIXEL(read_view(0), 100, 80, background());
    surface_set_type(s, SURFACE_CLOSED_LINE);
    EXPECT_EQ(stdout_of([] { redraw_view(0); }), "");
    EXPECT_TRUE(colour_near(read_view(0), 150, 80, 1, rgb_of(0xff0000)));
    draw_cache_enabled = 1;
}

TEST_F(DisplayTest, a_view_that_cannot_be_seen_is_not_drawn_and_draws_when_shown_again)
{
    add_box(mats.red);
    Tcl_Eval(interp, "grid remove .zy; update");
    EXPECT_FALSE(view_is_shown(1));
    draw_cache_clear();
    redraw_view(1);
    EXPECT_EQ(draw_cache_size(), 0) << "nothing drawn";
    Tcl_Eval(interp, "grid .zy; update");
    EXPECT_TRUE(view_is_shown(1));
    view_pixels pic = read_view(1);
    EXPECT_PIXEL(pic, 100, 80, rgb_of(0xff0000)) << "drawn when shown again";
}

// A model far out of any window (vertices at 1e30, a selection scaled to
// 2^31) draws what it can in every view, with its selection box, handles,
// grid and cursor, and the program stays up: window pixels saturate before
// any arithmetic on them.
TEST_F(DisplayTest, a_model_at_huge_coordinates_draws_in_every_view)
{
    prefs.show_drawgrid = 1;
    prefs.show_vertices = 1;
    prefs.show_surfaces = 1;
    object_t *far = add_surface_object({{-1e30f, -1e30f, 0}, {1e30f, -1e30f, 0}, {1e30f, 1e30f, 1e30f}}, mats.red);
    object_t *big = add_box(mats.green);
    for (listitem *l = big->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        v->x *= 2147483648.0f, v->y *= 2147483648.0f;
    }
    for (object_t *selected : {far, big}) {
        select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(selected); });
        for (float scale : {100.0f, 1e-6f, 1e9f})
            for (int view = 0; view < 4; view++) {
                if (view < 3)
                    winview[view]->scale = scale;
                view_pixels pic = draw(view);
                EXPECT_EQ(pic.width, VIEW_W) << "view " << view;
            }
    }
}
