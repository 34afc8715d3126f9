// Long draws in pieces. The software rasterizer bins a draw into scenes and
// keeps each scene's binned triangles (a few hundred bytes each) until it
// takes that scene up again, which it does only while the scenes before it
// are busy: a draw of a million triangles that runs ahead of the rasterizer
// leaves each view holding most of its frame's binned triangles for as long
// as the program runs (measured: 150-200 bytes a triangle in the 3D view).
// Waiting for the piece before the one just sent keeps two pieces in
// flight, so the rasterizer is as busy as before and only a few scenes of a
// piece each are ever made.
#define GL_GLEXT_PROTOTYPES 1
#include "view/gl_paced.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

// Each wait flushes the driver and stops the drawing thread until the
// rasterizer has caught up, and that costs: pieces of 16384 triangles kept
// the 3D view's held bytes near nothing but made a four-view frame of a
// million triangles 1.5x as long. Pieces of half a million triangles leave
// the frames as they were and still bound what a view of a bigger model
// holds.
long gl_paced_piece = 6 * 262144;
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
    GLsync before = nullptr;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(piece, count - done);
        draw(done, n);
        done += n;
        gl_paced_pieces++;
        GLsync sent = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (before) {
            glClientWaitSync(before, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
            glDeleteSync(before);
        }
        before = sent;
    }
    glDeleteSync(before);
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
