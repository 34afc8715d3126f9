// Thinning square points: GL's rule for an aliased point of width w colours
// the w x w pixels around the pixel that holds its centre (odd w) or around
// the pixel corner nearest to it (even w), so two points of one colour whose
// centres fall in the same such cell colour the same pixels. A point is only
// grouped when its cell is sure whatever the rounding of GL's float
// arithmetic. A point's square has its centre's depth throughout: where a
// depth test passes the nearer, the nearest point of a cell passes wherever
// any of them does and leaves its depth, as all of them would.
#define GL_GLEXT_PROTOTYPES 1
#include "view/gl/point_thinning.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

int selected_points_thinned = 1;
unsigned long points_left_out = 0;

namespace {

// What GL's float arithmetic may miss by, relative to the sum of the sizes
// of what it adds: the product of two matrices and the transform of a point
// each round a few times. Generous, so that no cell is taken for sure that
// is not.
const double FLOAT_SLACK = 64.0 / (1 << 24);
// GL snaps a window position to sixteenths of a pixel or finer (the least
// it may keep), which moves it by half of that at most; twice as much
// again is kept clear.
const double SNAP_SLACK = 1.0 / 16;

struct axis {
    double row[4];
    double low, high;  // what the row gives must lie between, to be sure inside
    double slack;      // how far GL's value may be from it, in the units of the row
};

// A row of the frame for places within `largest` of the origin on each
// axis (a bound for all the points: it spares each its own).
axis axis_of(const point_frame &frame, int r, const double largest[3])
{
    axis a;
    double size = frame.bound[12 + r];
    for (int c = 0; c < 4; c++)
        a.row[c] = frame.mvp[4 * c + r];
    for (int c = 0; c < 3; c++)
        size += frame.bound[4 * c + r] * largest[c];
    a.slack = FLOAT_SLACK * size;
    a.low = -1.0 + a.slack;
    a.high = 1.0 - a.slack;
    return a;
}

inline double through(const axis &a, const float *p) { return a.row[0] * p[0] + a.row[1] * p[1] + a.row[2] * p[2] + a.row[3]; }

// The cell of a window coordinate `at` pixels from the viewport's edge (not
// negative), or -1 where it is not sure by `slack` pixels.
inline long cell_of(double at, double slack)
{
    const long cell = (long)at;
    const double inside = at - (double)cell;
    if (inside < slack || inside > 1.0 - slack)
        return -1;
    return cell;
}

// Where the points of one call fall: each point's cell, numbered row by row
// over the (width + 1) x (height + 1) cells a viewport may hold, or `cells`
// where it is not sure; and its depth.
struct point_cells {
    axis x, y, z;
    long width, height;
    double offset, half_width, half_height, slack_x, slack_y;
    size_t cells;

    point_cells(const float *places, size_t count, const point_frame &frame)
    {
        width = frame.viewport[2], height = frame.viewport[3];
        // The largest size of each coordinate. An infinite one leaves every
        // point its own; one that is not a number, its own point (below).
        double largest[3] = {0, 0, 0};
        for (size_t i = 0; i < count; i++)
            for (int c = 0; c < 3; c++) {
                const double a = std::fabs((double)places[3 * i + c]);
                if (a > largest[c])
                    largest[c] = a;
            }
        x = axis_of(frame, 0, largest), y = axis_of(frame, 1, largest), z = axis_of(frame, 2, largest);
        offset = frame.size % 2 ? 0.0 : 0.5;
        half_width = width / 2.0, half_height = height / 2.0;
        const double window_slack = SNAP_SLACK + FLOAT_SLACK * (double)(width > height ? width : height);
        slack_x = x.slack * half_width + window_slack, slack_y = y.slack * half_height + window_slack;
        cells = (size_t)(width + 1) * (size_t)(height + 1);
    }

    size_t place(const float *p, double *depth) const
    {
        const double cx = through(x, p), cy = through(y, p), cz = through(z, p);
        *depth = cz;
        // Inside the view and the depth range by more than GL may miss by;
        // NaNs fail every comparison and are kept.
        long col = -1, row = -1;
        if (cx > x.low && cx < x.high && cy > y.low && cy < y.high && cz > z.low && cz < z.high) {
            col = cell_of((cx + 1.0) * half_width + offset, slack_x);
            row = cell_of((cy + 1.0) * half_height + offset, slack_y);
        }
        if (col < 0 || row < 0 || col > width || row > height)
            return cells;
        return (size_t)row * (size_t)(width + 1) + (size_t)col;
    }

    // How near a point of a cell must be to its nearest to be kept: two
    // depths closer than twice what GL may miss by may come in either order.
    double depth_slack() const { return 2 * z.slack; }
};

// Every point kept where the frame has no pixels to thin over.
bool keeps_all(size_t count, const point_frame &frame, std::vector<uint32_t> *keep)
{
    keep->clear();
    if (frame.viewport[2] > 0 && frame.viewport[3] > 0 && frame.size >= 1)
        return false;
    for (size_t i = 0; i < count; i++)
        keep->push_back((uint32_t)i);
    return true;
}

// The cells the points use, in a table of their own: an object of a few
// points thins them in a few slots, whatever the size of the view. A slot
// holds its cell's number plus one (0: empty) and the nearest depth seen in
// it; at most half of the slots are used.
class used_cells {
  public:
    struct slot {
        uint64_t key;
        double nearest;
    };

    // The slots for `count` points.
    static size_t slots_for(size_t count)
    {
        size_t want = 16;
        while (want < 2 * count)
            want *= 2;
        return want;
    }

    explicit used_cells(size_t count) : slots_(slots_for(count), slot{0, HUGE_VAL}), shift_(64)
    {
        for (size_t n = slots_.size(); n > 1; n /= 2)
            shift_--;
    }

    // The slot of a cell; *added tells whether the cell was new.
    slot &at(size_t cell, bool *added)
    {
        const uint64_t key = (uint64_t)cell + 1;
        const size_t mask = slots_.size() - 1;
        size_t i = (size_t)((key * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[i].key != 0 && slots_[i].key != key)
            i = (i + 1) & mask;
        *added = slots_[i].key == 0;
        slots_[i].key = key;
        return slots_[i];
    }

  private:
    std::vector<slot> slots_;
    int shift_;
};

// The literal method: an array over every cell of the view.
void thin_over_view(const float *places, size_t count, const point_frame &frame, const point_cells &grid,
                    std::vector<uint32_t> *keep)
{
    double depth = 0;
    if (!frame.depth_tested) {
        std::vector<uint8_t> taken(grid.cells, 0);
        for (size_t i = 0; i < count; i++) {
            const size_t cell = grid.place(places + 3 * i, &depth);
            if (cell < grid.cells && taken[cell]) {
                points_left_out++;
                continue;
            }
            if (cell < grid.cells)
                taken[cell] = 1;
            keep->push_back((uint32_t)i);
        }
        return;
    }
    // Each cell's nearest depth; then every point that GL may find as near.
    std::vector<double> nearest(grid.cells, HUGE_VAL);
    for (size_t i = 0; i < count; i++) {
        const size_t cell = grid.place(places + 3 * i, &depth);
        if (cell < grid.cells && depth < nearest[cell])
            nearest[cell] = depth;
    }
    for (size_t i = 0; i < count; i++) {
        const size_t cell = grid.place(places + 3 * i, &depth);
        if (cell < grid.cells && depth > nearest[cell] + grid.depth_slack()) {
            points_left_out++;
            continue;
        }
        keep->push_back((uint32_t)i);
    }
}

// The same over the cells the points use.
void thin_over_used_cells(const float *places, size_t count, const point_frame &frame, const point_cells &grid,
                          std::vector<uint32_t> *keep)
{
    used_cells used(count);
    double depth = 0;
    bool added = false;
    if (!frame.depth_tested) {
        for (size_t i = 0; i < count; i++) {
            const size_t cell = grid.place(places + 3 * i, &depth);
            if (cell < grid.cells) {
                used.at(cell, &added);
                if (!added) {
                    points_left_out++;
                    continue;
                }
            }
            keep->push_back((uint32_t)i);
        }
        return;
    }
    for (size_t i = 0; i < count; i++) {
        const size_t cell = grid.place(places + 3 * i, &depth);
        if (cell < grid.cells) {
            used_cells::slot &s = used.at(cell, &added);
            if (depth < s.nearest)
                s.nearest = depth;
        }
    }
    for (size_t i = 0; i < count; i++) {
        const size_t cell = grid.place(places + 3 * i, &depth);
        if (cell < grid.cells && depth > used.at(cell, &added).nearest + grid.depth_slack()) {
            points_left_out++;
            continue;
        }
        keep->push_back((uint32_t)i);
    }
}

}  // namespace

void points_to_draw(const float *places, size_t count, const point_frame &frame, std::vector<uint32_t> *keep)
{
    if (keeps_all(count, frame, keep))
        return;
    const point_cells grid(places, count, frame);
    // Whichever takes less memory: a view's worth of cells for a big
    // model's points (it is then no bigger than their table), their table
    // for a few.
    const size_t cell_bytes = frame.depth_tested ? sizeof(double) : 1;
    if (grid.cells * cell_bytes <= used_cells::slots_for(count) * sizeof(used_cells::slot))
        thin_over_view(places, count, frame, grid, keep);
    else
        thin_over_used_cells(places, count, frame, grid, keep);
}

void points_to_draw_in_used_cells(const float *places, size_t count, const point_frame &frame,
                                  std::vector<uint32_t> *keep)
{
    if (!keeps_all(count, frame, keep))
        thin_over_used_cells(places, count, frame, point_cells(places, count, frame), keep);
}

void points_to_draw_over_view(const float *places, size_t count, const point_frame &frame,
                              std::vector<uint32_t> *keep)
{
    if (!keeps_all(count, frame, keep))
        thin_over_view(places, count, frame, point_cells(places, count, frame), keep);
}

bool points_thinnable(point_frame *frame)
{
    if (!selected_points_thinned)
        return false;
    const GLenum off[] = {GL_STENCIL_TEST, GL_BLEND,      GL_COLOR_LOGIC_OP, GL_FOG,      GL_POINT_SMOOTH,
                          GL_POINT_SPRITE, GL_TEXTURE_1D, GL_TEXTURE_2D,     GL_LIGHTING, GL_ALPHA_TEST};
    for (GLenum cap : off)
        if (glIsEnabled(cap))
            return false;
    frame->depth_tested = glIsEnabled(GL_DEPTH_TEST);
    if (frame->depth_tested) {
        GLint func = 0;
        GLfloat range[2] = {0, 1};
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        glGetFloatv(GL_DEPTH_RANGE, range);
        if ((func != GL_LESS && func != GL_LEQUAL) || !(range[0] < range[1]))
            return false;
    }
    GLint planes = 0, sample_buffers = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    for (GLint i = 0; i < planes; i++)
        if (glIsEnabled((GLenum)(GL_CLIP_PLANE0 + i)))
            return false;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    if (sample_buffers > 0 && glIsEnabled(GL_MULTISAMPLE))
        return false;
    GLfloat projection[16], model_view[16], point_size = 1, range[2] = {1, 1};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, model_view);
    for (const GLfloat *m : {projection, model_view})
        if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
            return false;
    glGetFloatv(GL_POINT_SIZE, &point_size);
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    // GL rounds an aliased point's width to the nearest integer, within its
    // range; a width that rounds either way is left alone.
    const float clamped = point_size < range[0] ? range[0] : point_size > range[1] ? range[1] : point_size;
    const float rounded = std::floor(clamped + 0.5f);
    if (std::fabs(clamped - rounded) > 0.25f || rounded < 1)
        return false;
    frame->size = (int)rounded;
    glGetIntegerv(GL_VIEWPORT, frame->viewport);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            double sum = 0, bound = 0;
            for (int k = 0; k < 4; k++) {
                const double term = (double)projection[4 * k + r] * (double)model_view[4 * c + k];
                sum += term;
                bound += std::fabs(term);
            }
            frame->mvp[4 * c + r] = sum;
            frame->bound[4 * c + r] = bound;
        }
    return true;
}

bool draw_points_thinned(const float *places, size_t count)
{
    point_frame frame;
    if (count == 0 || !points_thinnable(&frame))
        return false;
    static std::vector<uint32_t> keep;
    points_to_draw(places, count, frame, &keep);
    static std::vector<float> kept;
    kept.resize(3 * keep.size());
    float *at = kept.data();
    for (uint32_t i : keep) {
        const float *p = places + 3 * (size_t)i;
        *at++ = p[0], *at++ = p[1], *at++ = p[2];
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kept.data());
    glDrawArrays(GL_POINTS, 0, (GLsizei)keep.size());
    glDisableClientState(GL_VERTEX_ARRAY);
    return true;
}
