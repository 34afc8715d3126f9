// Which square points a frame may leave out: one of each cell of pixels,
// never one whose cell is not sure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "view/gl/point_thinning.h"

namespace {

// A frame that maps x and y in [0, 100) onto a viewport of 100 x 100 pixels
// one to one (x = 0 at the viewport's left edge), z in (-1, 1) onto the
// depth range.
point_frame pixels_frame(int size)
{
    point_frame f = {};
    f.mvp[0] = 2.0 / 100;
    f.mvp[5] = 2.0 / 100;
    f.mvp[10] = 1;
    f.mvp[12] = -1;
    f.mvp[13] = -1;
    f.mvp[15] = 1;
    for (int i = 0; i < 16; i++)
        f.bound[i] = std::fabs(f.mvp[i]);
    f.viewport[2] = f.viewport[3] = 100;
    f.size = size;
    return f;
}

std::vector<uint32_t> kept(const std::vector<float> &places, int size)
{
    std::vector<uint32_t> keep;
    points_to_draw(places.data(), places.size() / 3, pixels_frame(size), &keep);
    return keep;
}

}  // namespace

TEST(PointThinning, keeps_one_point_a_cell_and_every_point_whose_cell_is_not_sure)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        const char *what;
        int size;
        std::vector<float> places;
        std::vector<uint32_t> keep;
    } cases[] = {
        {"two in one pixel", 3, {10.2f, 20.3f, 0, 10.7f, 20.6f, 0.5f}, {0}},
        {"two in pixels side by side", 3, {10.2f, 20.3f, 0, 11.2f, 20.3f, 0}, {0, 1}},
        // An even width centres the square on the nearest pixel corner.
        {"even width: one corner's cell", 2, {10.6f, 20.6f, 0, 11.4f, 21.4f, 0}, {0}},
        {"even width: cells split at the pixel's middle", 2, {10.4f, 20.3f, 0, 10.6f, 20.3f, 0}, {0, 1}},
        {"on a pixel's edge", 3, {11.0f, 20.5f, 0, 11.0f, 20.5f, 0}, {0, 1}},
        {"even width: on a pixel's middle", 2, {10.5f, 20.2f, 0, 10.5f, 20.2f, 0}, {0, 1}},
        {"near the depth range's end", 1, {10.5f, 20.5f, 0.9999999f, 10.5f, 20.5f, 0.9999999f}, {0, 1}},
        {"past the view", 1, {-3.5f, 20.5f, 0, -3.5f, 20.5f, 0, 10.5f, 120.5f, 0, 10.5f, 120.5f, 0}, {0, 1, 2, 3}},
        {"not a number", 1, {nan, 20.5f, 0, nan, 20.5f, 0, 10.5f, 20.5f, 0, 10.5f, 20.5f, 0}, {0, 1, 2}},
        // Its size bounds no rounding: no cell is sure.
        {"an infinite place among them", 1, {inf, 20.5f, 0, 10.5f, 20.5f, 0, 10.5f, 20.5f, 0}, {0, 1, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kept(c.places, c.size), c.keep) << c.what;
}

TEST(PointThinning, a_frame_with_nothing_to_draw_into_keeps_every_point)
{
    std::vector<float> places = {10.5f, 20.5f, 0, 10.5f, 20.5f, 0};
    point_frame f = pixels_frame(1);
    f.viewport[2] = 0;
    std::vector<uint32_t> keep;
    points_to_draw(places.data(), 2, f, &keep);
    EXPECT_EQ(keep, (std::vector<uint32_t>{0, 1}));
}

// With a depth test that passes the nearer, a cell keeps its nearest point,
// and every point as near as that one: GL may order equal depths either way.
TEST(PointThinning, with_a_depth_test_keeps_the_nearest_points_of_each_cell)
{
    const struct {
        const char *what;
        std::vector<float> places;
        std::vector<uint32_t> keep;
    } cases[] = {
        {"the nearer drawn second", {10.2f, 20.3f, 0.5f, 10.7f, 20.6f, -0.5f}, {1}},
        {"the nearer drawn first", {10.2f, 20.3f, -0.5f, 10.7f, 20.6f, 0.5f}, {0}},
        {"as near as each other", {10.2f, 20.3f, 0.25f, 10.7f, 20.6f, 0.25f}, {0, 1}},
        {"the nearest two of three", {10.2f, 20.3f, 0.3f, 10.4f, 20.6f, -0.2f, 10.7f, 20.6f, -0.2f}, {1, 2}},
        {"nearer in another cell", {10.2f, 20.3f, 0.5f, 11.2f, 20.3f, -0.5f}, {0, 1}},
        {"a farther one whose cell is not sure", {10.2f, 20.3f, -0.5f, 11.0f, 20.5f, 0.5f}, {0, 1}},
    };
    for (const auto &c : cases) {
        point_frame f = pixels_frame(3);
        f.depth_tested = true;
        std::vector<uint32_t> keep;
        points_to_draw(c.places.data(), c.places.size() / 3, f, &keep);
        EXPECT_EQ(keep, c.keep) << c.what;
    }
}

// The table of the cells the points use keeps what the array over every
// cell of the view keeps, and leaves out as many: on small views and tiny
// ones (where the array is the smaller and points_to_draw takes it), at
// widths odd and even, with and without a depth test, for points on pixels'
// edges and middles, near and past the view's edges and the depth range's
// ends, depths as near as GL may not tell apart, and places that are not
// finite numbers.
TEST(PointThinning, the_cells_the_points_use_keep_what_every_cell_of_the_view_keeps)
{
    std::mt19937 random(64);
    auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float depths[] = {-0.5f, 0.25f, 0.25f + 1e-7f, 0.25f + 1e-5f, 0.9999999f, -0.9999999f, 1.5f, 0};
    unsigned long left_out = 0;
    for (int trial = 0; trial < 2000; trial++) {
        const int width = 1 + pick(trial % 2 ? 100 : 8), height = 1 + pick(trial % 2 ? 100 : 8);
        point_frame f = pixels_frame(1 + pick(4));
        // A unit is this many pixels: below one, many points share a cell.
        const double pixels = trial % 3 == 0 ? 0.25 : trial % 3 == 1 ? 1 : 3;
        f.mvp[0] = 2.0 * pixels / width;
        f.mvp[5] = 2.0 * pixels / height;
        for (int i = 0; i < 16; i++)
            f.bound[i] = std::fabs(f.mvp[i]);
        f.viewport[2] = width, f.viewport[3] = height;
        f.depth_tested = pick(2) == 1;
        // Most points within a few pixels of one spot, so that cells are
        // shared; in one trial of eight, now and then a place that is not a
        // number or is infinite.
        const bool not_finite = trial % 8 == 7;
        const int spot[2] = {pick(width + 1), pick(height + 1)};
        std::vector<float> places;
        const int count = 1 + pick(100);
        for (int i = 0; i < count; i++) {
            for (int a = 0; a < 2; a++) {
                const int extent = a ? height : width;
                const int way = pick(40);
                // In pixels: quarters near the spot, anywhere near it, or
                // anywhere from a little before the view to a little past it.
                const double at = way < 20   ? spot[a] + (pick(9) - 4) / 4.0
                                  : way < 30 ? spot[a] - 1 + (random() % 2001) / 1000.0
                                             : (random() % 1201) / 1000.0 * extent - 0.1 * extent;
                places.push_back(not_finite && way == 0 ? nan : not_finite && way == 1 ? inf : (float)(at / pixels));
            }
            places.push_back(depths[pick(8)]);
        }
        const std::string what = "trial " + std::to_string(trial);
        std::vector<uint32_t> literal, table, chosen;
        const unsigned long before = points_left_out;
        points_to_draw_over_view(places.data(), (size_t)count, f, &literal);
        const unsigned long literal_out = points_left_out - before;
        left_out += literal_out;
        points_to_draw_in_used_cells(places.data(), (size_t)count, f, &table);
        EXPECT_EQ(points_left_out - before, 2 * literal_out) << what;
        points_to_draw(places.data(), (size_t)count, f, &chosen);
        EXPECT_EQ(table, literal) << what;
        EXPECT_EQ(chosen, literal) << what;
    }
    // The cases thin, not only keep every point.
    EXPECT_GT(left_out, 5000u);
}
