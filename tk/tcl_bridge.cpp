// The plain calls into the interpreter: script procedures called word by
// word, variables, timers, events and the main window's place on the screen.
#include "tk/tcl_bridge.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "tk/tcl_interp.h"

Tcl_Interp *interp = nullptr;
Tk_Window tkmainwindow = nullptr;
Display *display = nullptr;

void tcl_trace_error(const char *where)
{
    if (!interp)
        return;
    printf("TCL ERROR IN ZORV in %s:\n%s\n", where, Tcl_GetStringResult(interp));
    const char *info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    if (info)
        printf("Stack Trace:\n%s\n\n", info);
    else
        printf("NO Stack Trace\n");
}

const char *tcl_eval_file(const char *path)
{
    if (!interp)
        return "";
    if (Tcl_EvalFile(interp, path) != TCL_OK)
        tcl_trace_error(path);
    return Tcl_GetStringResult(interp);
}

static unsigned long calls_made = 0;
static unsigned long last_failed = 0;

unsigned long tcl_calls_made() { return calls_made; }

unsigned long tcl_last_failed_call() { return last_failed; }

const char *tcl_eval_words(const std::vector<std::string> &words)
{
    if (!interp || words.empty())
        return "";
    // Numbered before it runs, so that calls made while it runs (a dialog
    // keeps the event loop going) get later numbers.
    unsigned long call = ++calls_made;
    std::vector<Tcl_Obj *> objv;
    objv.reserve(words.size());
    for (const std::string &w : words) {
        Tcl_Obj *obj = Tcl_NewStringObj(w.data(), (int)w.size());
        Tcl_IncrRefCount(obj);
        objv.push_back(obj);
    }
    Tcl_Obj *command = Tcl_NewListObj((int)objv.size(), objv.data());
    Tcl_IncrRefCount(command);
    if (debug)
        debugf("sending command to TCL: %s\n", Tcl_GetString(command));
    if (Tcl_EvalObjv(interp, (int)objv.size(), objv.data(), TCL_EVAL_GLOBAL) != TCL_OK) {
        last_failed = call;
        tcl_trace_error(Tcl_GetString(command));
    }
    Tcl_DecrRefCount(command);
    for (Tcl_Obj *obj : objv)
        Tcl_DecrRefCount(obj);
    return Tcl_GetStringResult(interp);
}

// At the global level, as every call of ours: a handler may run inside a
// script procedure, whose locals would otherwise take the variables that the
// text sets (fsBox(currentfilter)).
const char *tcl_eval_text(const std::string &text)
{
    if (!interp)
        return "";
    if (Tcl_EvalEx(interp, text.c_str(), -1, TCL_EVAL_GLOBAL) != TCL_OK)
        tcl_trace_error(text.c_str());
    return Tcl_GetStringResult(interp);
}

void tcl_update()
{
    if (interp && Tcl_EvalEx(interp, "update", -1, TCL_EVAL_GLOBAL) != TCL_OK)
        tcl_trace_error("update");
}

void handle_tcl_events()
{
    while (Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_DONT_WAIT))
        ;
}

void *tcl_create_timer(int milliseconds, void (*fn)(void *), void *data)
{
    if (!interp)
        return nullptr;
    return Tcl_CreateTimerHandler(milliseconds, fn, data);
}

void tcl_delete_timer(void *token)
{
    if (token)
        Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(token));
}

void tcl_set_string(const char *name, const char *value)
{
    if (interp)
        Tcl_SetVar(interp, name, value ? value : "", TCL_GLOBAL_ONLY);
}

const char *tcl_get_string(const char *name)
{
    return interp ? Tcl_GetVar(interp, name, TCL_GLOBAL_ONLY) : nullptr;
}

void tcl_set_int(const char *name, int value) { tcl_set_string(name, std::to_string(value).c_str()); }

void tcl_get_window_coors(int *x, int *y)
{
    if (!tkmainwindow)
        return;
    *x = Tk_X(tkmainwindow);
    *y = Tk_Y(tkmainwindow);
}

void tcl_get_window_size(int *width, int *height)
{
    if (!tkmainwindow)
        return;
    *width = Tk_Width(tkmainwindow);
    *height = Tk_Height(tkmainwindow);
}
