// Togl 2.0 calls back through Tcl commands named in its -displaycommand,
// -reshapecommand and -destroycommand options. The adapter registers one
// command of each kind and sends every call on to the C function set for the
// widget, so the views can keep plain C callbacks per widget.
#include "view/gl/togl_adapter.h"

#include <cstdio>
#include <map>
#include <string>

#include "core/memory.h"
#include "tk/tcl_interp.h"

const char *const togl_display_command = "zorv_togl_display";
const char *const togl_reshape_command = "zorv_togl_reshape";
const char *const togl_destroy_command = "zorv_togl_destroy";

namespace {

struct attached_widget {
    Togl *togl = nullptr;
    Togl_Callback display = nullptr;
    Togl_Callback reshape = nullptr;
    Togl_Callback destroyed = nullptr;
};

// By widget path: the destroy command names a widget that may no longer
// answer to its name.
std::map<std::string, attached_widget> widgets;
Tcl_Interp *commands_made_in = nullptr;

attached_widget *find_widget(Tcl_Obj *path)
{
    auto it = widgets.find(Tcl_GetString(path));
    return it == widgets.end() ? nullptr : &it->second;
}

int display_command(ClientData, Tcl_Interp *ip, int objc, Tcl_Obj *const objv[])
{
    attached_widget *w = objc == 2 ? find_widget(objv[1]) : nullptr;
    if (w && w->display)
        w->display(w->togl);
    return TCL_OK;
}

int reshape_command(ClientData, Tcl_Interp *ip, int objc, Tcl_Obj *const objv[])
{
    attached_widget *w = objc == 2 ? find_widget(objv[1]) : nullptr;
    if (w && w->reshape)
        w->reshape(w->togl);
    return TCL_OK;
}

int destroy_command(ClientData, Tcl_Interp *ip, int objc, Tcl_Obj *const objv[])
{
    attached_widget *w = objc == 2 ? find_widget(objv[1]) : nullptr;
    if (!w)
        return TCL_OK;
    attached_widget gone = *w;
    widgets.erase(Tcl_GetString(objv[1]));
    if (gone.destroyed)
        gone.destroyed(gone.togl);
    return TCL_OK;
}

Tcl_Interp *widget_interp(Togl *togl) { return togl ? Togl_Interp(togl) : nullptr; }

void make_commands(Tcl_Interp *ip)
{
    if (commands_made_in == ip)
        return;
    Tcl_CreateObjCommand(ip, togl_display_command, out_of_memory_guard<display_command>::call, nullptr, nullptr);
    Tcl_CreateObjCommand(ip, togl_reshape_command, out_of_memory_guard<reshape_command>::call, nullptr, nullptr);
    Tcl_CreateObjCommand(ip, togl_destroy_command, out_of_memory_guard<destroy_command>::call, nullptr, nullptr);
    commands_made_in = ip;
}

// "$path configure option value", evaluated as words.
void configure_widget(Togl *togl, const char *option, const char *value)
{
    Tcl_Interp *ip = widget_interp(togl);
    Tcl_Obj *words[4] = {Tcl_NewStringObj(Tk_PathName(Togl_TkWin(togl)), -1), Tcl_NewStringObj("configure", -1),
                         Tcl_NewStringObj(option, -1), Tcl_NewStringObj(value, -1)};
    for (Tcl_Obj *w : words)
        Tcl_IncrRefCount(w);
    if (Tcl_EvalObjv(ip, 4, words, TCL_EVAL_GLOBAL) != TCL_OK)
        fprintf(stderr, "can't set %s of %s: %s\n", option, Tcl_GetString(words[0]), Tcl_GetStringResult(ip));
    for (Tcl_Obj *w : words)
        Tcl_DecrRefCount(w);
    Tcl_ResetResult(ip);
}

// The widget's record, made on first use; a widget seen for the first time is
// also told to report its destruction.
attached_widget &attach(Togl *togl)
{
    make_commands(widget_interp(togl));
    std::string path = Tk_PathName(Togl_TkWin(togl));
    auto it = widgets.find(path);
    if (it != widgets.end() && it->second.togl == togl)
        return it->second;
    attached_widget &w = widgets[path];
    w = attached_widget();
    w.togl = togl;
    configure_widget(togl, "-destroycommand", togl_destroy_command);
    return w;
}

}  // namespace

void Togl_SetDisplayFunc(Togl *togl, Togl_Callback fn)
{
    if (!togl)
        return;
    attach(togl).display = fn;
    configure_widget(togl, "-displaycommand", togl_display_command);
}

void Togl_SetReshapeFunc(Togl *togl, Togl_Callback fn)
{
    if (!togl)
        return;
    attach(togl).reshape = fn;
    configure_widget(togl, "-reshapecommand", togl_reshape_command);
    if (fn && Tk_IsMapped(Togl_TkWin(togl))) {
        Togl_MakeCurrent(togl);
        fn(togl);
    }
}

void togl_set_destroy_func(Togl *togl, Togl_Callback fn)
{
    if (togl)
        attach(togl).destroyed = fn;
}

Togl *Togl_TkWindowToTogl(Tk_Window tkwin)
{
    if (!tkwin || !interp)
        return nullptr;
    Togl *togl = nullptr;
    if (Togl_GetToglFromName(interp, Tk_PathName(tkwin), &togl) != TCL_OK)
        togl = nullptr;
    Tcl_ResetResult(interp);
    return togl;
}
