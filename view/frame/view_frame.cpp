// A view's frame drawn at once: counted, timed, and announced when it will
// be long.
#include "view/frame/view_frame.h"

#include <GL/gl.h>

#include <chrono>

#include "core/busy.h"
#include "core/changes.h"
#include "core/memory.h"
#include "tk/tcl_bridge.h"
#include "view/frame/gl_mesh.h"
#include "view/frame/renderer.h"
#include "view/gl/view_records.h"

unsigned long frames_drawn[4] = {0, 0, 0, 0};

// How long each view's last frame took, in seconds.
static double last_frame_seconds[4] = {0, 0, 0, 0};

// A frame that will be long (its last one was, or big objects' geometry is
// to be looked at and perhaps sent to GL again) says so before it starts.
static void announce_long_frame(int view)
{
    const long big = 200000;
    if (last_frame_seconds[view] >= busy_threshold_seconds || gl_mesh_surfaces_to_check(view) >= big)
        busy_announce("drawing the model...");
}

namespace {

// The GL driver draws with the room of the memory reserve: where the
// program finds no memory it says so and goes on, but the driver ends it.
// The objects the frame leaves undrawn for want of memory are counted
// meanwhile.
struct reserve_lent {
    int undrawn_before;
    bool counted = false;
    reserve_lent() : undrawn_before(gl_mesh_undrawn_begin()) { memory_reserve_lend(); }
    ~reserve_lent()
    {
        if (!counted)
            gl_mesh_undrawn_end(undrawn_before);
        memory_reserve_lend_end();
    }
    int undrawn()
    {
        counted = true;
        return gl_mesh_undrawn_end(undrawn_before);
    }
};

// Objects each view's last frame left undrawn for want of memory. The
// status line says so for as long as any view leaves one, beside the
// messages, which a frame does not overwrite: the edit before it may well
// have succeeded.
int undrawn_in_view[4] = {0, 0, 0, 0};

void tell_undrawn(int view, int undrawn)
{
    if (undrawn_in_view[view] == undrawn)
        return;
    undrawn_in_view[view] = undrawn;
    int most = 0;
    for (int n : undrawn_in_view)
        most = n > most ? n : most;
    memory_reserve_note_undrawn(most > 0);
    char text[96] = "";
    if (most > 0)
        snprintf(text, sizeof text, "%d object%s not drawn: low memory", most, most == 1 ? "" : "s");
    tcl_set_string("UI(undrawn)", text);
}

}  // namespace

int views_undrawn_objects()
{
    int most = 0;
    for (int n : undrawn_in_view)
        most = n > most ? n : most;
    return most;
}

void draw_view_now(int view)
{
    // A view no one can see is not drawn: it draws again when it is exposed.
    // A picking pass draws nothing to see and still runs.
    bool picking = render_mode == GL_SELECT;
    if ((!picking && !view_is_shown(view)) || !valid_view(view))
        return;
    busy_work_begin();
    if (!picking) {
        announce_long_frame(view);
        frames_drawn[view]++;
    }
    auto start = std::chrono::steady_clock::now();
    try {
        reserve_lent lent;
        if (view == VIEW_3D)
            redraw_3d_real();
        else
            redisplay_orth(view);
        const int undrawn = lent.undrawn();
        if (!picking)
            tell_undrawn(view, undrawn);
    } catch (...) {
        busy_work_end();  // a frame that ran out of memory is over all the same
        throw;
    }
    if (!picking)
        last_frame_seconds[view] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    busy_work_end();
}

// Drawn at once, for a picking pass or a caller that needs the frame now.
void redraw_view(int view)
{
    model_changes_settle();
    draw_view_now(view);
}
