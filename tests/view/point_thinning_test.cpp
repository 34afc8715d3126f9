// Which square points a frame may leave out: one of each cell of pixels,
// never one whose cell is not sure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
