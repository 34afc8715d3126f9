// The four model views: the view records on their OpenGL widgets, the
// window geometry table, the event handlers that lead to the tools, redisplay
// scheduling, cursors, keyboard qualifiers and the main loop.
#pragma once

#include <togl.h>

#include <string>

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
    void set_cursor(int code);  // a handle code of the resize tool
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
extern int current_window;  // the view under the pointer, or -1
// Tcl-allocated and linked read-write: "all", or the one view shown.
extern char *viewsetting;

// Start-up, before any window is made: every window and view size of the
// preferences is brought within 1 and the screen's size, with a line for
// each one changed, so that no saved size can stop the program starting.
void clamp_window_size_prefs(int screen_width, int screen_height);

// Start-up: attaches a view to each of the four widgets the scripts named in
// ToglWinName. A missing widget ends the program.
void create_ui(int argc, char **argv);
void make_tcl_window(int view);

// The pointer entered or left a view.
void enter_window(int view);
void leave_window(int view);

void platform_make_window_current(int view);
// Posts a frame of the view for the next idle moment; posts coalesce, so
// any number of requests before then cost one frame. -1 does nothing.
void request_redisplay(int view);
// Draws the view at once (mouse drags).
void redraw_view(int view);
// The same for a caller that has noted its change of the model already
// (draw_cache_note_change), once for several views.
void draw_view_now(int view);
// Shows the view's back buffer, where its finished frame is drawn. The GL
// library here presents by copying the back buffer to the window and keeps
// it, so XOR drawing between frames goes to the back buffer too and is shown
// the same way; drawing it again undoes it. (Its front buffer takes a new
// window size late, and a frame drawn there at start-up can be lost.)
void present_frame(int view);
// The frames each view has drawn (picking passes not counted).
extern unsigned long frames_drawn[4];
// 1 when the view's widget is attached and may be drawn into.
int view_has_widget(int view);
// Whether the view's widget is mapped and has a size: frames of other views
// are not drawn.
int view_is_shown(int view);

void win_get_geom(int view, window_geom_t *geom);
void win3d_get_geom(window_geom_t *geom);
int window_is_visible(int view);
void win_set_mode_cursor(int view, int mode);
void win_set_handle_cursor(int view, int code);

// Modifier bits of an X event state word.
int qualifier_shift(int state);
int qualifier_control(int state);
int qualifier_alt(int state);

// The Tk cursor name of a handle code; null for the default cursor (code 0)
// and for codes that leave the cursor unchanged (*keep set).
const char *cursor_for_code(int code, bool *keep);
// The Tk cursor name of a tool mode, or null to leave the cursor as it is.
const char *cursor_for_mode(int mode);

// The label of an orthographic view, drawn with GL over the finished frame.
void draw_window_label(int view);
// A label's UTF-8 text as the label font's byte codes; '?' where it has none.
std::string label_to_latin1(const char *text);
// An X colour of 8-bit components in the window's colormap: the pixel, or -1.
long alloc_colour(Display *display, Window window, int r, int g, int b);

// Runs the Tk event loop until it returns (when no main window is left).
void win_mainloop();
