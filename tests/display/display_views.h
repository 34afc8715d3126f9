// The four views on real OpenGL widgets in this process, on a private X
// server: for tests and benchmarks that draw frames and read their pixels.
#pragma once

#include <string>
#include <vector>

struct rgb {
    unsigned char r, g, b;
    bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const rgb &o) const { return !(*this == o); }
};

// 0xRRGGBB as a pixel.
rgb rgb_of(int colour);
std::string describe(const rgb &c);

// Starts Xvfb, Tcl and Tk with the view widget package, makes the four
// views of this size (RGBA, double-buffered, with depth; the 3D view with an
// accumulation buffer) and attaches them as start-up does. The hooks stay
// headless. Answers false, with the reason in *why, when there is no display
// or no GL widget.
bool open_test_views(int width, int height, std::string *why);
// Lets the widgets' pending events run.
void update_test_views();

// A view's pixels, rows from the top: what the X server shows in its window,
// or its back buffer (the frame drawn last).
struct view_pixels {
    int width = 0, height = 0;
    std::vector<rgb> pixels;
    rgb at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    bool operator==(const view_pixels &o) const
    {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
    // Pixels that differ from another picture of the same size.
    int differences(const view_pixels &o) const;
};
// The pixels that differ between two pictures of the same size and are not
// shown by the other one a pixel away: a missing, extra or wrongly coloured
// line shows, the ends and depth ties of lines do not.
int far_differences(const view_pixels &a, const view_pixels &b);
view_pixels read_view(int view, bool shown = true);
// Writes the picture as a PPM file (for a look at a failing frame).
void save_view_ppm(const view_pixels &pic, const std::string &path);
