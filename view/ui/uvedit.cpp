// The texture-coordinate editor's life: the one editor open, the handlers
// of its widget, and opening, closing and following the model's selection.
#include "view/ui/uvedit.h"

#include <tk.h>
#include <cstdio>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/selection.h"
#include "view/gl/togl_adapter.h"

// The single open editor, or null. Every handler checks against this pointer before it does
// anything.
UVEdit *current_uveditor = nullptr;
int uv_default_texture_width = 256;
int uv_default_texture_height = 256;

namespace {

// The callback is registered once and is never removed. That is why on_selection_changed tests
// current_uveditor.
bool callback_registered = false;

// ---- the editor's widget: handlers that find the editor through its window,
// so that a handler left behind can never reach a closed editor ----

UVEdit *editor_of_window(Tk_Window tkwin)
{
    return current_uveditor && current_uveditor->tkwin == tkwin ? current_uveditor : nullptr;
}

UVEdit *editor_of_togl(Togl *togl)
{
    return current_uveditor && current_uveditor->togl == togl ? current_uveditor : nullptr;
}

void on_press(ClientData data, XEvent *e)
{
    if (UVEdit *ed = editor_of_window(static_cast<Tk_Window>(data)))
        ed->mousepress(e->xbutton.x, e->xbutton.y, (int)e->xbutton.button, (int)e->xbutton.state);
    // Settling runs after every event, even when no editor matched the window.
    model_changes_settle();
}

void on_release(ClientData data, XEvent *e)
{
    if (UVEdit *ed = editor_of_window(static_cast<Tk_Window>(data)))
        ed->mouserelease(e->xbutton.x, e->xbutton.y, (int)e->xbutton.button);
    model_changes_settle();
}

void on_motion(ClientData data, XEvent *e)
{
    if (UVEdit *ed = editor_of_window(static_cast<Tk_Window>(data)))
        ed->mousemoving(e->xmotion.x, e->xmotion.y);
    model_changes_settle();
}


void on_display(Togl *togl)
{
    if (UVEdit *ed = editor_of_togl(togl)) {
        // The size is refreshed before check_model and redisplay, so the drawing uses the widget's
        // current width and height.
        ed->reshaped(Togl_Width(togl), Togl_Height(togl));
        ed->check_model();
        ed->redisplay();
    }
}

void on_reshape(Togl *togl)
{
    if (UVEdit *ed = editor_of_togl(togl))
        ed->reshaped(Togl_Width(togl), Togl_Height(togl));
}

// The widget is going: so is its editor.
void on_destroy(Togl *togl)
{
    if (UVEdit *ed = editor_of_togl(togl)) {
        ed->detach();
        // The pointer is cleared before the delete, so after this editor_of_togl and
        // on_selection_changed find no editor.
        current_uveditor = nullptr;
        delete ed;
    }
}

void on_selection_changed(const char *, void *)
{
    if (current_uveditor)
        current_uveditor->zorv_selection_changed();
}

}  // namespace

// ---- life ----

UVEdit::UVEdit(const char *path) : ZVWin(path)
{
    // The size is taken at construction, before Togl has sent any reshape.
    reshaped(Togl_Width(togl), Togl_Height(togl));
    ClientData data = static_cast<ClientData>(tkwin);
    Tk_CreateEventHandler(tkwin, ButtonPressMask, out_of_memory_guard<on_press>::call, data);
    Tk_CreateEventHandler(tkwin, ButtonReleaseMask, out_of_memory_guard<on_release>::call, data);
    Tk_CreateEventHandler(tkwin, PointerMotionMask, out_of_memory_guard<on_motion>::call, data);
    togl_set_destroy_func(togl, on_destroy);
    Togl_SetReshapeFunc(togl, on_reshape);
    Togl_SetDisplayFunc(togl, on_display);
}

UVEdit::~UVEdit()
{
    // Tk removes a handler only when mask, procedure and client data all match, so these repeat
    // the values that were registered.
    if (tkwin) {
        ClientData data = static_cast<ClientData>(tkwin);
        Tk_DeleteEventHandler(tkwin, ButtonPressMask, out_of_memory_guard<on_press>::call, data);
        Tk_DeleteEventHandler(tkwin, ButtonReleaseMask, out_of_memory_guard<on_release>::call, data);
        Tk_DeleteEventHandler(tkwin, PointerMotionMask, out_of_memory_guard<on_motion>::call, data);
    }
    if (togl) {
        Togl_SetDisplayFunc(togl, nullptr);
        Togl_SetReshapeFunc(togl, nullptr);
        togl_set_destroy_func(togl, nullptr);
    }
}

void UVEdit::reshaped(int w, int h)
{
    width = w;
    height = h;
    // Integer halving: a width of 301 gives a centre of 150.
    centre[0] = (float)(w / 2);
    centre[1] = (float)(h / 2);
}

int init_uv_editor(const char *path)
{
    // The path has to name an existing Togl widget. A null path prints as empty.
    if (!path || !togl_from_path(path)) {
        printf("inituv: '%s' is not an OpenGL widget\n", path ? path : "");
        display_message("the texture-coordinate editor needs an OpenGL widget - %s is none", path ? path : "");
        return 0;
    }
    // Any open editor is closed first, which keeps at most one open.
    close_uv_editor();
    current_uveditor = new UVEdit(path);
    uv_editor_follow_selection();
    // The new editor syncs with the current selection at once, without waiting for the next
    // change.
    current_uveditor->zorv_selection_changed();
    return 1;
}

void uv_editor_follow_selection()
{
    if (!callback_registered)
        zv_add_selection_changed_callback(on_selection_changed, nullptr);
    callback_registered = true;
}

void close_uv_editor()
{
    UVEdit *ed = current_uveditor;
    // The pointer is cleared before the delete, as in on_destroy. With no editor open, ed is null
    // and the delete does nothing.
    current_uveditor = nullptr;
    delete ed;
}
