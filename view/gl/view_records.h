// The view records: the four model views on their OpenGL widgets, the window
// geometry table and which views are laid out, with what every frame needs
// of them (the current context, a posted redisplay, the finished frame shown).
#pragma once

#include <togl.h>

// Views 0 front (XY), 1 side (ZY), 2 plan (XZ), 3 the 3D view; 4 is the main
// window, whose geometry is asked of Tk each time.
enum { VIEW_FRONT = 0, VIEW_SIDE = 1, VIEW_PLAN = 2, VIEW_3D = 3, VIEW_MAIN = 4 };

struct window_geom_t {
    int x, y, width, height;
};

// Entries 0-3: position inside the widget's Tk parent and size in pixels.
extern window_geom_t window_geom[5];

// One OpenGL widget. The widget and its Tk window belong to Tk; togl and
// tkwin become null when the widget is destroyed.
class ZVWin {
  public:
    explicit ZVWin(const char *path);
    // A window without a widget: the view maths work, nothing is drawn.
    ZVWin();
    ~ZVWin();
    ZVWin(const ZVWin &) = delete;
    ZVWin &operator=(const ZVWin &) = delete;

    void swap_buffers();
    void set_current();
    void draw_to_front();
    void draw_to_back();
    // Viewport and projection in window pixels: origin top-left, y down.
    void prepare_opengl_mouse();
    void set_cursor(int code);  // a handle code of the resize tool (with the cursors, in window.cpp)
    void detach();              // the widget is gone

    Togl *togl;
    Tk_Window tkwin;
    char *name;  // the widget's path (myalloc)
    int width, height;  // kept only by windows that need them
};

// The OpenGL widget at a Tk path, or null (the interpreter's result is left
// empty); nothing is printed.
Togl *togl_from_path(const char *path);

// One model view: the map from model units to pixels.
class ZVView : public ZVWin {
  public:
    explicit ZVView(const char *path);
    ZVView();

    float scale;        // pixels per model unit
    float halfsize[3];  // half the window size, under the model axis it shows
    float pan[3];       // pixels, per model axis
};

extern ZVView *winview[6];  // entries 0-3
// Tcl-allocated and linked read-write: "all", or the one view shown.
extern char *viewsetting;

void platform_make_window_current(int view);
// Posts a frame of the view for the next idle moment; posts coalesce, so
// any number of requests before then cost one frame. -1 does nothing.
void request_redisplay(int view);
// Shows the view's back buffer, where its finished frame is drawn. The GL
// library here presents by copying the back buffer to the window and keeps
// it, so XOR drawing between frames goes to the back buffer too and is shown
// the same way; drawing it again undoes it. (Its front buffer takes a new
// window size late, and a frame drawn there at start-up can be lost.)
void present_frame(int view);
// 1 when the view's widget is attached and may be drawn into.
int view_has_widget(int view);
// Whether the view's widget is mapped and has a size: frames of other views
// are not drawn.
int view_is_shown(int view);
// Whether the layout (viewsetting) shows the view.
int window_is_visible(int view);

// Views 0-3 are the model views.
inline bool valid_view(int view) { return view >= 0 && view <= 3; }
// The record of a model view whose widget is attached, else null.
ZVView *attached_view(int view);
// The layout word of a model view, as viewsetting and ToglWinName name it:
// "xy", "zy", "xz" or "xyz".
const char *view_key(int view);
// A view that cannot be attached leaves the program without its views: it
// cannot go on.
[[noreturn]] void fail_start(const char *fmt, const char *what);
