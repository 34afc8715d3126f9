// The view records on their widgets, and what every frame needs of them.
#include "view/gl/view_records.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory.h"
#include "tk/tcl_interp.h"
#include "view/gl/draw2d.h"
#include "view/gl/togl_adapter.h"

window_geom_t window_geom[5];
ZVView *winview[6];
char *viewsetting = nullptr;

static const char *const view_keys[4] = {"xy", "zy", "xz", "xyz"};

const char *view_key(int view) { return view_keys[view]; }

ZVView *attached_view(int view)
{
    // Null when the view is outside 0-3, its slot is empty, or detach has cleared its widget, so
    // callers treat a widget never made and one destroyed alike.
    if (!valid_view(view) || !winview[view] || !winview[view]->togl)
        return nullptr;
    return winview[view];
}

// A view that cannot be attached leaves the program without its views: it
// cannot go on.
[[noreturn]] void fail_start(const char *fmt, const char *what)
{
    printf(fmt, what);
    fflush(stdout);
    exit(1);
}

Togl *togl_from_path(const char *path)
{
    // A failed Tk_NameToWindow leaves an error message in the interpreter's result; the reset
    // empties it on success and failure alike, as the header promises.
    Tk_Window tkwin = interp && tkmainwindow && path ? Tk_NameToWindow(interp, path, tkmainwindow) : nullptr;
    if (interp)
        Tcl_ResetResult(interp);
    return tkwin ? Togl_TkWindowToTogl(tkwin) : nullptr;
}

ZVWin::ZVWin(const char *path) : togl(nullptr), tkwin(nullptr), name(nullptr), width(0), height(0)
{
    // The same lookup as togl_from_path, but here a missing window or widget is fatal, since a
    // view record cannot work without its widget.
    tkwin = interp && tkmainwindow ? Tk_NameToWindow(interp, path, tkmainwindow) : nullptr;
    if (interp)
        Tcl_ResetResult(interp);
    if (!tkwin)
        fail_start("failed to get Tk windows ID for window named %s\n", path);
    togl = Togl_TkWindowToTogl(tkwin);
    if (!togl)
        fail_start("can't get togl id for window %s - it looks like the OpenGL window may have failed to "
                   "open/initialize\n",
                   path);
    // The copy includes the terminating zero; the destructor frees it with myfree, even after
    // detach.
    size_t n = strlen(path) + 1;
    name = static_cast<char *>(myalloc((int)n));
    memcpy(name, path, n);
}

ZVWin::ZVWin() : togl(nullptr), tkwin(nullptr), name(nullptr), width(0), height(0) {}

ZVWin::~ZVWin()
{
    if (name)
        myfree(name);
}

void ZVWin::swap_buffers()
{
    if (!togl)
        return;
    Togl_SwapBuffers(togl);
    glFlush();
}

void ZVWin::set_current()
{
    if (togl)
        Togl_MakeCurrent(togl);
}

void ZVWin::draw_to_front() { glDrawBuffer(GL_FRONT); }

void ZVWin::draw_to_back() { glDrawBuffer(GL_BACK); }

void ZVWin::prepare_opengl_mouse()
{
    if (!togl)
        return;
    int w = Togl_Width(togl), h = Togl_Height(togl);
    // The viewport covers the whole widget at its size now, asked of Togl on each call rather than
    // taken from width and height, which only some windows keep.
    glViewport(0, 0, w, h);
    load_pixel_projection(w, h);
}

void ZVWin::detach()
{
    // Only the pointers into Tk are dropped; name stays owned by the record until it is destroyed.
    togl = nullptr;
    tkwin = nullptr;
}

// With scale 100, a model length of 1.0 spans 100 pixels until the view is zoomed.
ZVView::ZVView(const char *path) : ZVWin(path), scale(100), halfsize{0, 0, 0}, pan{0, 0, 0} {}

ZVView::ZVView() : scale(100), halfsize{0, 0, 0}, pan{0, 0, 0} {}

// ---- drawing ----

void platform_make_window_current(int view)
{
    if (ZVView *v = attached_view(view))
        v->set_current();
}

int view_is_shown(int view)
{
    ZVView *v = attached_view(view);
    // tkwin is tested on its own because detach clears it; a widget mapped but still at size 0 by
    // 0 counts as not shown.
    return v && v->tkwin && Tk_IsMapped(v->tkwin) && Togl_Width(v->togl) > 0 && Togl_Height(v->togl) > 0;
}

int view_has_widget(int view) { return attached_view(view) ? 1 : 0; }

void present_frame(int view)
{
    ZVView *v = attached_view(view);
    if (!v)
        return;
    v->set_current();
    Togl_SwapBuffers(v->togl);
}

void request_redisplay(int view)
{
    if (ZVView *v = attached_view(view))
        Togl_PostRedisplay(v->togl);
}

int window_is_visible(int view)
{
    // Null before Tcl links a value: no view is visible. "all" answers 1 for any number; otherwise
    // only the view whose key matches, e.g. "xz" shows view 2 alone.
    if (!viewsetting)
        return 0;
    if (strcmp(viewsetting, "all") == 0)
        return 1;
    return valid_view(view) && strcmp(viewsetting, view_keys[view]) == 0;
}
