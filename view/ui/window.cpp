// The four model views on the widgets the scripts made: attaching to them at
// start-up, the Tk event handlers that lead to the tools, the reshape and
// display callbacks, redisplay requests, window geometry and cursors.
#include "view/ui/window.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/changes.h"
#include "core/memory.h"
#include "tk/tcl_bridge.h"
#include "tk/tcl_interp.h"
#include "core/prefs.h"
#include "view/frame/drag_image.h"
#include "view/gl/draw2d.h"
#include "view/frame/renderer.h"
#include "view/gl/togl_adapter.h"
#include "view/ui/tools.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/zoom.h"

int current_window = -1;

static int view_of(ClientData data) { return (int)(intptr_t)data; }

// Tk counts each lookup of a cursor; one per name is kept for the run.
static void define_cursor(Tk_Window tkwin, const char *cursor_name)
{
    static std::map<std::string, Tk_Cursor> cursors;
    auto it = cursors.find(cursor_name);
    if (it == cursors.end()) {
        Tk_Cursor cursor = Tk_GetCursor(interp, tkwin, Tk_GetUid(cursor_name));
        Tcl_ResetResult(interp);
        if (!cursor)
            return;
        it = cursors.emplace(cursor_name, cursor).first;
    }
    Tk_DefineCursor(tkwin, it->second);
}

void ZVWin::set_cursor(int code)
{
    if (!tkwin || !interp)
        return;
    bool keep = false;
    const char *cursor_name = cursor_for_code(code, &keep);
    if (keep)
        return;
    if (cursor_name)
        define_cursor(tkwin, cursor_name);
    else
        Tk_UndefineCursor(tkwin);
}

// ---- cursors and qualifiers ----

const char *cursor_for_code(int code, bool *keep)
{
    *keep = false;
    switch (code) {
    case 0: return nullptr;
    case 1: return "fleur";
    case 2: return "exchange";
    case 5: return "top_left_corner";
    case 6: return "bottom_left_corner";
    case 9: return "top_right_corner";
    case 10: return "bottom_right_corner";
    case 17: return "top_side";
    case 18: return "bottom_side";
    case 20: return "left_side";
    case 24: return "right_side";
    default: *keep = true; return nullptr;
    }
}

const char *cursor_for_mode(int mode)
{
    switch (mode) {
    case 0: return "fleur";
    case 1: return "exchange";
    case 2: return "diamond_cross";
    default: return nullptr;
    }
}

void win_set_mode_cursor(int view, int mode)
{
    ZVView *v = attached_view(view);
    const char *cursor_name = cursor_for_mode(mode);
    if (v && cursor_name && v->tkwin && interp)
        define_cursor(v->tkwin, cursor_name);
}

void win_set_handle_cursor(int view, int code)
{
    if (ZVView *v = attached_view(view))
        v->set_cursor(code);
}

int qualifier_shift(int state) { return state & 1; }

int qualifier_control(int state) { return (state >> 2) & 1; }

int qualifier_alt(int state) { return (state >> 3) & 1; }

// ---- events ----

void enter_window(int view)
{
    current_window = view;
    if (view == VIEW_3D)
        handle_enter_3d();
}

void leave_window(int view)
{
    if (view == VIEW_3D)
        handle_leave_3d();
    current_window = -1;
}

// A drag whose button is no longer held lost its release to a grab
// elsewhere: it is dropped before the event goes on. state holds the buttons
// held before the event.
static void drop_lost_drags(unsigned int state)
{
    const int held = (int)(state >> 8) & 7;  // Button1Mask is 1 << 8
    const int button = flat_press.press_button;
    if (flat_press.down && button >= 1 && button <= 3 && !(held & (1 << (button - 1))))
        cancel_mouse_drag();
    if (view3d_drag.buttons3d & ~held & 7)
        cancel_mouse_drag_3d();
}

// Buttons 4 and 5 are the wheel, which the scripts bind; the tools take 1-3.
// A tool may change the model in any event; what it announced is settled
// when the event is over.
static void button_press(ClientData data, XEvent *event)
{
    const XButtonEvent &e = event->xbutton;
    if (e.button < 1 || e.button > 3)
        return;
    drop_lost_drags(e.state);
    int view = view_of(data);
    if (view == VIEW_3D)
        handle_mouse_down_3d(e.x, e.y, (int)e.button, (int)e.state, (int)e.time);
    else
        handle_mouse_down(view, e.x, e.y, (int)e.button, (int)e.state);
    model_changes_settle();
}

static void button_release(ClientData data, XEvent *event)
{
    const XButtonEvent &e = event->xbutton;
    if (e.button < 1 || e.button > 3)
        return;
    int view = view_of(data);
    if (view == VIEW_3D)
        handle_mouse_up_3d(e.x, e.y, (int)e.button, (int)e.time);
    else
        handle_mouse_up(view, e.x, e.y, (int)e.button);
    model_changes_settle();
}

static void pointer_motion(ClientData data, XEvent *event)
{
    const XMotionEvent &e = event->xmotion;
    drop_lost_drags(e.state);
    int view = view_of(data);
    if (view == VIEW_3D)
        handle_mouse_move_3d(e.x, e.y, (int)e.time);
    else
        handle_mouse_move(view, e.x, e.y);
    model_changes_settle();
}

static void on_enter(ClientData data, XEvent *) { enter_window(view_of(data)); }

// A frame drawn before the window could be seen is lost; the widget does
// not always draw again when the window is exposed, so the view asks for it.
// A part of the window that was covered may have been left out of the back
// buffer its kept picture was read from: the next frame is drawn whole.
static void on_expose(ClientData data, XEvent *event)
{
    if (event->type != Expose)
        return;
    drag_image_forget(view_of(data));
    if (event->xexpose.count == 0)
        handle_expose(view_of(data));
}

static void on_leave(ClientData data, XEvent *) { leave_window(view_of(data)); }

// ---- drawing callbacks ----

// The widget's own frames (after requests, exposes and resizes) follow no
// change of their own.
static void redisplay(Togl *togl) { draw_view_now(view_of(Togl_GetClientData(togl))); }

static void reshape(Togl *togl)
{
    if (!togl) {
        printf("togl is null!\n");
        return;
    }
    int view = view_of(Togl_GetClientData(togl));
    if (!valid_view(view))
        return;
    Tk_Window tkwin = Togl_TkWin(togl);
    window_geom_t &geom = window_geom[view];
    const bool resized = geom.width != Togl_Width(togl) || geom.height != Togl_Height(togl);
    const int old_width = geom.width, old_height = geom.height;
    geom.x = Tk_X(tkwin);
    geom.y = Tk_Y(tkwin);
    geom.width = Togl_Width(togl);
    geom.height = Togl_Height(togl);
    if (view <= 2)
        set_draw_win(view);
    Togl_MakeCurrent(togl);
    glViewport(0, 0, geom.width, geom.height);
    // The software GL under X looks at the window's size again only after a
    // swap: the frames after a resize would go on filling buffers of the old
    // size (a quarter-size picture in a view grown to the whole space, a
    // blank one in a view shrunk back). A swap now, before the frame that the
    // resize asks for, makes that frame the window's size.
    if (resized)
        Togl_SwapBuffers(togl);
    // A flat view that grows or shrinks because another layout of the views
    // was chosen keeps showing what it showed: a view shown alone shows the
    // model as big as its new room allows, not in its middle at the zoom of
    // a quarter. A resize of the main window keeps the zoom.
    static std::string laid_out_as[4];
    const std::string layout = viewsetting ? viewsetting : "";
    if (view <= 2 && resized && old_width > 0 && old_height > 0 && geom.width > 0 && geom.height > 0 &&
        laid_out_as[view] != layout)
        scale_win_nr(view, (float)std::sqrt((double)geom.width / old_width * ((double)geom.height / old_height)));
    if (resized)
        laid_out_as[view] = layout;
    handle_resize(view, geom.width, geom.height);
}

static void widget_destroyed(Togl *togl)
{
    for (int view = 0; view <= 3; view++)
        if (winview[view] && winview[view]->togl == togl)
            winview[view]->detach();
}

// ---- set-up ----

void make_tcl_window(int view)
{
    std::string variable = std::string("ToglWinName(") + view_key(view) + ")";
    const char *value = tcl_get_string(variable.c_str());
    if (!value)
        fail_start("can't get value for TCL variable %s\n", variable.c_str());
    std::string path = value;  // Tcl may change its copy while we work
    ZVView *v = new ZVView(path.c_str());
    winview[view] = v;
    ClientData data = (ClientData)(intptr_t)view;
    Togl_SetClientData(v->togl, data);
    Tk_CreateEventHandler(v->tkwin, ButtonPressMask, out_of_memory_guard<button_press>::call, data);
    Tk_CreateEventHandler(v->tkwin, ButtonReleaseMask, out_of_memory_guard<button_release>::call, data);
    Tk_CreateEventHandler(v->tkwin, PointerMotionMask, out_of_memory_guard<pointer_motion>::call, data);
    Tk_CreateEventHandler(v->tkwin, EnterWindowMask, out_of_memory_guard<on_enter>::call, data);
    Tk_CreateEventHandler(v->tkwin, LeaveWindowMask, out_of_memory_guard<on_leave>::call, data);
    Tk_CreateEventHandler(v->tkwin, ExposureMask, out_of_memory_guard<on_expose>::call, data);
    togl_set_destroy_func(v->togl, widget_destroyed);
    Togl_SetReshapeFunc(v->togl, reshape);
    Togl_SetDisplayFunc(v->togl, redisplay);
}

void create_ui(int argc, char **argv)
{
    for (int view = 0; view <= 3; view++)
        make_tcl_window(view);
}

// ---- geometry ----

void clamp_window_size_prefs(int screen_width, int screen_height)
{
    const struct {
        const char *name;
        int *value;
        bool across;
    } sizes[] = {
        {"frontwin_width", &prefs.frontwin_width, true}, {"frontwin_height", &prefs.frontwin_height, false},
        {"sidewin_width", &prefs.sidewin_width, true},   {"sidewin_height", &prefs.sidewin_height, false},
        {"planwin_width", &prefs.planwin_width, true},   {"planwin_height", &prefs.planwin_height, false},
        {"3dwin_width", &prefs._3dwin_width, true},      {"3dwin_height", &prefs._3dwin_height, false},
        {"cpwin_width", &prefs.cpwin_width, true},       {"cpwin_height", &prefs.cpwin_height, false},
    };
    for (const auto &size : sizes) {
        int limit = size.across ? screen_width : screen_height;
        if (limit < 1)
            limit = 1;
        int wanted = *size.value, clamped = wanted < 1 ? 1 : wanted > limit ? limit : wanted;
        if (clamped != wanted) {
            printf("preference %s %d is not a size between 1 and %d: using %d\n", size.name, wanted, limit,
                   clamped);
            *size.value = clamped;
        }
    }
}

void win_get_geom(int view, window_geom_t *geom)
{
    if (view == VIEW_MAIN) {
        *geom = window_geom_t{0, 0, 0, 0};
        tcl_get_window_coors(&geom->x, &geom->y);
        tcl_get_window_size(&geom->width, &geom->height);
    } else if (valid_view(view)) {
        *geom = window_geom[view];
    }
}

void win3d_get_geom(window_geom_t *geom)
{
    ZVView *v = attached_view(VIEW_3D);
    *geom = window_geom_t{0, 0, v ? Togl_Width(v->togl) : 0, v ? Togl_Height(v->togl) : 0};
}

void win_mainloop() { Tk_MainLoop(); }
