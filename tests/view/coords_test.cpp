// The map between model points and window pixels of the flat views, the
// mouse point in the 3D cursor's plane, and snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "core/object.h"
#include "view/frame/coords.h"
#include "view_fixture.h"

namespace {

// One row of the mapping table: a flat view index, a model point, and the window pixel that point
// must land on.
struct pixel_case {
    int view;
    point3_t p;
    int x, y;
};

}  // namespace

// For every row, point2xy and point3towin must agree. Traced for view 0 and point (-1, -0.5, 7): x
// = 200 - 100 = 100 and y = 150 + 50 = 200, and z does not count. In the side view (1), z runs
// across and x is ignored, so (5, 1, 0) lands at (200, 50). In the plan view (2), (0, 0, 1) lands
// at (200, 250). The last row moves 0.4 and 0.6 of a pixel and still lands on 200 and 149.
TEST_F(ViewTest, model_points_map_to_window_pixels)
{
    // 400 x 300 views at scale 100 without pan: the origin at the centre,
    // one unit a hundred pixels; model y and the side view's z go up... and
    // the plan view's z goes down the window.
    const pixel_case cases[] = {
        {0, {0, 0, 0}, 200, 150},   {0, {1, 1, 0}, 300, 50},    {0, {-1, -0.5f, 7}, 100, 200},
        {1, {0, 0, 1}, 300, 150},   {1, {5, 1, 0}, 200, 50},    {2, {1, 0, 0}, 300, 150},
        {2, {0, 0, 1}, 200, 250},   {2, {0, 9, -1}, 200, 50},   {0, {0.004f, 0.006f, 0}, 200, 149},
    };
    for (const auto &c : cases) {
        // Every output starts at -1, so a function that writes nothing fails the comparison
        // instead of passing by chance.
        int x = -1, y = -1, wx = -1, wy = -1;
        point2xy(&c.p, &x, &y, c.view);
        point3towin(&c.p, c.view, &wx, &wy);
        EXPECT_EQ(x, c.x) << "view " << c.view << " point " << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_EQ(y, c.y) << "view " << c.view << " point " << c.p.x << " " << c.p.y << " " << c.p.z;
        // point3towin must give the same pixel as point2xy for each row, not just one close to it.
        EXPECT_EQ(wx, x);
        EXPECT_EQ(wy, y);
    }
}

// Pan is added in window pixels after scaling. For (2, 1, 0) at scale 50: x = 200 + 2 * 50 + 10 =
// 310 and y = 150 - 1 * 50 + (-20) = 80.
TEST_F(ViewTest, pan_and_scale_move_the_map_and_odd_sizes_keep_half_pixels)
{
    v(0).scale = 50;
    v(0).pan[0] = 10;
    v(0).pan[1] = -20;
    int x = 0, y = 0;
    point3_t p = {2, 1, 0};
    point2xy(&p, &x, &y, 0);
    EXPECT_EQ(x, 200 + 100 + 10);
    EXPECT_EQ(y, 150 - 50 - 20);

    // With odd sizes, halfsize keeps the half pixel rather than rounding it. halfsize is indexed
    // by model axis: the side view's across half sits in [2] because z runs across there. The plan
    // view's [2] holds the vertical half, 150.5, because z runs down the window.
    size_views(401, 301);
    EXPECT_FLOAT_EQ(v(0).halfsize[0], 200.5f);
    EXPECT_FLOAT_EQ(v(1).halfsize[2], 200.5f);
    EXPECT_FLOAT_EQ(v(2).halfsize[2], 150.5f);
    EXPECT_EQ(window_geom[2].width, 401);
    EXPECT_EQ(window_geom[2].height, 301);
}

// Only view 1 gets a non-default scale and pan, yet all three views must round-trip. The
// coordinate a view does not show is compared too, so the screen point has to carry it through
// unchanged.
TEST_F(ViewTest, screen_and_model_points_are_inverse)
{
    v(1).scale = 37.5f;
    v(1).pan[2] = 12;
    v(1).pan[1] = -3;
    for (int view = 0; view < 3; view++) {
        point3_t p = {1.25f, -2.5f, 0.75f}, s, back;
        point2screen(&p, &s, view);
        screen2point(&s, &back, view);
        EXPECT_NEAR(back.x, p.x, 1e-5) << view;
        EXPECT_NEAR(back.y, p.y, 1e-5) << view;
        EXPECT_NEAR(back.z, p.z, 1e-5) << view;
    }
}

// Views 3, -1 and 5 are all outside 0..2. None of the three functions may touch its outputs, so
// the seeded -9 and 7 survive every call.
TEST_F(ViewTest, a_view_outside_the_flat_views_writes_nothing)
{
    point3_t p = {1, 1, 1}, out = {7, 7, 7};
    int x = -9, y = -9;
    for (int view : {3, -1, 5}) {
        point2xy(&p, &x, &y, view);
        point2screen(&p, &out, view);
        mouse_to_point(10, 10, view, &out);
    }
    EXPECT_EQ(x, -9);
    EXPECT_EQ(y, -9);
    EXPECT_POINT_EQ(out, 7, 7, 7);
}

// At the largest zoom, 1e6 units is far beyond int pixels. x clamps to PIXEL_LIMIT, and y does too
// because model -y runs down the window, which is the positive direction.
TEST_F(ViewTest, far_points_saturate_instead_of_overflowing)
{
    v(0).scale = ZOOM_SCALE_MAX;
    point3_t p = {1e6f, -1e6f, 0};
    int x = 0, y = 0;
    point2xy(&p, &x, &y, 0);
    EXPECT_EQ(x, PIXEL_LIMIT);
    EXPECT_EQ(y, PIXEL_LIMIT);
    // Far enough out of any window, and near enough that the sums and
    // differences the overlays make of a few of them stay ints.
    EXPECT_GT(PIXEL_LIMIT, 1 << 20);
    // Four limits summed must still fit below INT_MAX.
    EXPECT_LT(4.0 * PIXEL_LIMIT, 2147483647.0);
    // pixel_trunc clamps to -PIXEL_LIMIT, turns NaN into 0, and cuts toward zero, so -2.7 becomes
    // -2 and not -3.
    EXPECT_EQ(pixel_trunc(-1e30), -PIXEL_LIMIT);
    EXPECT_EQ(pixel_trunc(std::nan("")), 0);
    EXPECT_EQ(pixel_trunc(-2.7), -2);
}

// The two axes a view shows come from the mouse, and the third comes from the cursor (4, 2, -3).
// View 0 at (300, 50) gives x = 1, y = 1, z = -3. View 2 at the centre gives x = 0, z = 0, y = 2.
// View 1 at (100, 250) gives z = (100 - 200) / 100 = -1, y = (150 - 250) / 100 = -1, x = 4.
TEST_F(ViewTest, mouse_points_lie_in_the_plane_of_the_3d_cursor)
{
    cursor = point3_t{4, 2, -3};
    point3_t p;
    mouse_to_point(300, 50, 0, &p);
    EXPECT_POINT_EQ(p, 1, 1, -3);
    mouse_to_point(200, 150, 2, &p);
    EXPECT_POINT_EQ(p, 0, 2, 0);
    mouse_to_point(100, 250, 1, &p);
    EXPECT_POINT_EQ(p, 4, -1, -1);
}

// In the plan view at scale 20, width comes from x (1.5 * 20 = 30) and height from z, while y's 9
// is ignored. pixels_to_distance divides by the scale: 10 / 20 = 0.5. point3dto2d stays in model
// units and only picks the side view's axes: z across, y down.
TEST_F(ViewTest, sizes_and_distances_in_pixels)
{
    v(2).scale = 20;
    point3_t size = {1.5f, 9, 0.26f};
    int w = 0, h = 0;
    size_to_pixels(&size, &w, &h, 2);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 5);  // 5.2 rounds down
    EXPECT_FLOAT_EQ(pixels_to_distance(10, 2), 0.5f);
    float across = 0, down = 0;
    point3dto2d(&size, &across, &down, 1);
    EXPECT_FLOAT_EQ(across, 0.26f);
    EXPECT_FLOAT_EQ(down, 9);
}

// With a grid of 1, halves go away from zero (2.5 to 3, -2.5 to -3), and -0.49 goes to 0. Every
// point is snapped twice: with gridsnap on it moves, and with gridsnap off it must be left exactly
// as given.
TEST_F(ViewTest, grid_snapping_goes_to_the_nearest_line_halves_away_from_zero)
{
    const struct {
        float in, out;
    } cases[] = {{2.5f, 3}, {-2.5f, -3}, {2.4f, 2}, {-2.4f, -2}, {0, 0}, {0.6f, 1}, {-0.49f, 0}};
    prefs.grid = 1;
    for (const auto &c : cases) {
        point3_t p = {c.in, c.in, c.in};
        // gridsnap is set again on each pass because the second half of the previous pass turned
        // it off.
        prefs.gridsnap = 1;
        snap_to_grid(&p);
        EXPECT_POINT_EQ(p, c.out, c.out, c.out);
        point3_t q = {c.in, c.in, c.in};
        prefs.gridsnap = 0;
        snap_to_grid(&q);
        EXPECT_POINT_EQ(q, c.in, c.in, c.in);
    }
    point3_t p = {0.26f, 0.26f, 0.26f};
    // Spacing is given per axis. x goes to the nearest 0.5 (0.26 becomes 0.5), y to the nearest
    // 0.1 (0.26 becomes 0.3), and a spacing of 0 leaves z alone.
    snap_to_grid_float(&p, 0.5f, 0.1f, 0);
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_NEAR(p.y, 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(p.z, 0.26f);  // no spacing: left alone
}

// At 10 pixels, (1.05, 1) is 5 pixels from the corner (1, 1, 0) and snaps to it. (0.0625, 0.0625)
// is 6.25 pixels off on each axis from the origin and snaps there. (1.2, 1) is 20 pixels out and
// the centre (0.5, 0.5) is 50 pixels out, so neither moves.
TEST_F(ViewTest, snapping_near_takes_a_vertex_within_the_pixel_limit)
{
    object_t *quad = make_quad(world);
    (void)quad;
    prefs.snap_near_pixels = 10;  // 0.1 units at scale 100
    const struct {
        point3_t in, out;
    } cases[] = {
        {{1.05f, 1, 0}, {1, 1, 0}},
        {{0.0625f, 0.0625f, 0}, {0, 0, 0}},
        {{1.2f, 1, 0}, {1.2f, 1, 0}},
        {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const auto &c : cases) {
        point3_t p = c.in;
        snap_near(&p, 0);
        EXPECT_POINT_EQ(p, c.out.x, c.out.y, c.out.z);
    }
    v(0).scale = 10;  // now 1 unit
    // At scale 10 this point sits 5 pixels across and 5 down from (1, 1, 0). The whole vertex
    // replaces it, including z, which view 0 does not show.
    point3_t p = {1.5f, 1.5f, 0.5f};
    snap_near(&p, 0);
    EXPECT_POINT_EQ(p, 1, 1, 0);
}

TEST_F(ViewTest, a_drag_in_one_plane_gets_the_mean_of_its_extents_as_depth)
{
    point3_t a = {0, 0, 1}, b = {2, 4, 1}, out = {0, 0, 1};
    // In view 0 the depth is z. It starts at out's 1 and moves by the mean of the x extent 2 and
    // the y extent 4.
    set_av_depth(&a, &b, &out, 0);
    EXPECT_POINT_EQ(out, 0, 0, 4);  // 1 + (2 + 4) / 2
    out = point3_t{-1, 0, 0};
    set_av_depth(&a, &b, &out, 1);  // the side view's depth is x: mean of z 0 and y 4
    EXPECT_POINT_EQ(out, -3, 0, 0);

    point3_t lo, hi;
    // The box gets x and y from a and b. Its depth spreads half the mean extent (1.5) each way
    // around z = 1, giving 2.5 and -0.5.
    set_av_depth_box(&a, &b, &lo, &hi, 0);
    EXPECT_POINT_EQ(lo, 0, 0, 2.5f);
    EXPECT_POINT_EQ(hi, 2, 4, -0.5f);
}
