// Long draws in pieces. The software rasterizer bins a draw into scenes of
// at most 36 MiB each and keeps each scene's binned triangles (about two
// hundred bytes each, for those that cover a pixel centre) until it takes
// that scene up again for new drawing. A context makes a new scene (up to
// 64) whenever every scene it has is busy, and for new drawing it takes the
// first finished scene in the order they were made; once all are finished
// that is always the first, so the others keep what they last held for as
// long as the program runs, and their count only grows. A draw of a million
// triangles that runs ahead of the rasterizer leaves each view holding most
// of its frame's binned triangles (measured: 150-200 bytes a triangle in
// the 3D view).
// Waiting for the piece before the one just sent keeps two pieces in
// flight, so the rasterizer is as busy as before and only a few scenes of a
// piece each are ever made. A piece whose binned triangles fill a scene
// spills into more scenes, each kept as above.
#define GL_GLEXT_PROTOTYPES 1
#include "view/gl/gl_paced.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

// Each wait flushes the driver and stops the drawing thread until the
// rasterizer has caught up, and that costs: pieces of 16384 triangles with
// one piece left in flight made a four-view frame of a million triangles
// 1.5x as long. Pieces of 65536 triangles (a piece of small triangles fits
// in one scene) with two left in flight give the
// rasterizer more to go on between waits; models below that draw in one
// call.
long gl_paced_piece = 6 * 65536;
int gl_paced_pending = 2;
static const int max_pending = 8;
static const uint32_t last_parts = 4;
unsigned long gl_paced_pieces = 0;

static const void *index_offset(uint32_t first)
{
    return reinterpret_cast<const void *>((uintptr_t)first * sizeof(uint32_t));
}

// A fence inside a display list is not recorded, and picking draws nothing
// to wait for.
static bool may_pace(unsigned mode, uint32_t count)
{
    if (gl_paced_piece <= 0 || count <= (uint32_t)gl_paced_piece)
        return false;
    if (mode != GL_POINTS && mode != GL_LINES && mode != GL_TRIANGLES)
        return false;
    GLint list = 0, render_mode = GL_RENDER;
    glGetIntegerv(GL_LIST_INDEX, &list);
    glGetIntegerv(GL_RENDER_MODE, &render_mode);
    return list == 0 && render_mode == GL_RENDER;
}

// draw(from, n) sends n indices or vertices from `from` on.
template <typename Draw> void in_pieces(uint32_t count, Draw draw)
{
    const uint32_t piece = (uint32_t)(gl_paced_piece / 6 * 6);
    const int pending = std::max(1, std::min(gl_paced_pending, max_pending));
    // A view keeps the scenes its last pieces went to: the last pieces'
    // worth goes in parts of a piece.
    const uint32_t last_part = std::max<uint32_t>(6, piece / last_parts / 6 * 6);
    const uint32_t last_stretch = (uint32_t)std::min<uint64_t>((uint64_t)(pending + 1) * piece, UINT32_MAX);
    // The fences of the pieces not waited for yet, oldest first from
    // `oldest` on.
    GLsync sent[max_pending + 1] = {};
    int oldest = 0, waiting = 0;
    for (uint32_t done = 0; done < count;) {
        const uint32_t left = count - done;
        const uint32_t n = std::min(left <= last_stretch ? last_part : piece, left);
        draw(done, n);
        done += n;
        gl_paced_pieces++;
        sent[(oldest + waiting) % (max_pending + 1)] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (++waiting > pending) {
            glClientWaitSync(sent[oldest], GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(sent[oldest]);
            oldest = (oldest + 1) % (max_pending + 1);
            waiting--;
        }
    }
    for (int k = 0; k < waiting; k++)
        glDeleteSync(sent[(oldest + k) % (max_pending + 1)]);
}

void gl_draw_elements_paced(unsigned mode, uint32_t count, uint32_t first)
{
    if (!may_pace(mode, count)) {
        glDrawElements(mode, (GLsizei)count, GL_UNSIGNED_INT, index_offset(first));
        return;
    }
    in_pieces(count, [&](uint32_t from, uint32_t n) {
        glDrawElements(mode, (GLsizei)n, GL_UNSIGNED_INT, index_offset(first + from));
    });
}

void gl_draw_arrays_paced(unsigned mode, uint32_t first, uint32_t count)
{
    if (!may_pace(mode, count)) {
        glDrawArrays(mode, (GLint)first, (GLsizei)count);
        return;
    }
    in_pieces(count, [&](uint32_t from, uint32_t n) { glDrawArrays(mode, (GLint)(first + from), (GLsizei)n); });
}
