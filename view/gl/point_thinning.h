// Fewer points for the same pixels: square points drawn in one colour with
// the depth test off colour the same pixels whatever their order, so of the
// points whose squares are sure to cover the same pixels one is enough; with
// a depth test that passes the nearer, the nearest of them leaves the same
// colours and depths as all of them. A flat view of a big model marks a few
// hundred thousand vertices, most sharing a pixel with others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 1 (the default): vertex marks are thinned where the frame allows it; 0
// draws every one (for comparing the two).
extern int selected_points_thinned;
// Points left out so far (for tests).
extern unsigned long points_left_out;

// How a frame draws its points: projection times model view (column-major,
// the last row 0 0 0 1), with the same product of their entries' sizes, by
// which the float arithmetic of GL may miss; the viewport (x, y, width,
// height); the points' width in pixels, an integer as GL rounds an aliased
// point's; whether a depth test passes the nearer of them.
struct point_frame {
    double mvp[16], bound[16];
    int viewport[4];
    int size;
    bool depth_tested;
};

// The points (x, y, z each, `count` of them) that a frame must draw to
// colour the pixels all of them colour: their indices in *keep, ascending.
// One point of each cell (with a depth test, every point of the cell that
// may be its nearest), and every point whose cell is not sure: its centre
// too near a pixel's edge for the rounding of GL's arithmetic, near or past
// the edge of the view or of the depth range, or not a finite number.
// It works over the cells the points use, or over every cell of the view
// where that takes no more memory (a big model's points): the cost follows
// the points, not the view's size, for an object of a few.
void points_to_draw(const float *places, size_t count, const point_frame &frame, std::vector<uint32_t> *keep);
// The same through a table of the cells the points use, and through an
// array of every cell of the view (the literal method), for comparisons.
void points_to_draw_in_used_cells(const float *places, size_t count, const point_frame &frame,
                                  std::vector<uint32_t> *keep);
void points_to_draw_over_view(const float *places, size_t count, const point_frame &frame,
                              std::vector<uint32_t> *keep);

// Whether GL's state as it is now lets points be thinned: no stencil test,
// no depth test but one that passes the nearer (less, or less or equal,
// over the usual depth range), no blending, logic operation, fog,
// smoothing, sprites, texturing, lighting, clip plane or multisampling, an
// affine model view and projection, and a width that rounds one way. Then
// *frame is what points_to_draw needs.
bool points_thinnable(point_frame *frame);

// Draws `count` points (x, y, z each, in client memory) in the state GL
// has, thinned, where it allows them to be thinned; else false, having drawn
// nothing (the caller draws them all from where it keeps them).
bool draw_points_thinned(const float *places, size_t count);
