// The frames of the views. The renderer is not built yet: a frame shows the
// view's background colour (and an orthographic view's label).
#include "view/renderer.h"

#include "core/prefs.h"
#include "view/window.h"

void init_view3d() {}

static void clear_to_colour(int colour)
{
    glClearColor(((colour >> 16) & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, (colour & 0xff) / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws nothing for a view that is hidden or has no widget.
static ZVView *begin_frame(int view)
{
    ZVView *v = winview[view];
    if (!window_is_visible(view) || !v || !v->togl)
        return nullptr;
    v->set_current();
    glViewport(0, 0, window_geom[view].width, window_geom[view].height);
    v->draw_to_back();
    return v;
}

void redisplay_orth(int view)
{
    ZVView *v = begin_frame(view);
    if (!v)
        return;
    clear_to_colour(prefs.col_background);
    if (prefs.show_window_labels)
        draw_window_label(view);
    v->swap_buffers();
}

void redraw_3d_real()
{
    ZVView *v = begin_frame(VIEW_3D);
    if (!v)
        return;
    clear_to_colour(prefs.col_3dbackground);
    v->swap_buffers();
}
