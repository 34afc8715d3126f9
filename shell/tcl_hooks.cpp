// The user-interface hooks on the Tcl side, and the small senders built on
// them. Every text from the core reaches a script procedure as one word of a
// list, never pasted into command text, so quotes, brackets, dollar signs and
// backslashes arrive exactly as they were written and nothing in them runs.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/strformat.h"
#include "core/types.h"
#include "shell/menus.h"
#include "shell/tcl_bridge.h"
#include "shell/tcl_interp.h"
#include "view/materials_gl.h"
#include "view/redraw.h"
#include "view/textures_gl.h"


static unsigned long calls_made = 0;
static unsigned long last_failed = 0;

unsigned long tcl_calls_made() { return calls_made; }

unsigned long tcl_last_failed_call() { return last_failed; }

namespace {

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

void t_display_message(const std::string &text) { tcl_eval_words({"display_message", text}); }

void t_message_dialog(const std::string &text)
{
    const char *answer = tcl_eval_words({"tk_messageBox", "-title", "ZORV message", "-message", text,
                                         "-type", "ok", "-icon", "info", "-parent", "."});
    if (interp)
        Tcl_SetVar(interp, "tkms", answer, TCL_GLOBAL_ONLY);
}

// Linked variables the core changed (undo_count, objects_are_hidden, ...)
// reach the widgets and traces bound to them before the scripts refresh.
void t_display_status()
{
    ui_update_linked_vars_quietly();
    tcl_eval_words({"sync_ui"});
}

void t_set_progress_bar(int percent)
{
    tcl_eval_words({"set_progress_bar", std::to_string(percent)});
}

void t_set_undo_string(const std::string &label) { tcl_eval_words({"set_undo_string", label}); }

void t_set_redo_string(const std::string &label) { tcl_eval_words({"set_redo_string", label}); }

const ui_hooks tcl_hooks = {
    t_display_message, t_message_dialog,  t_display_status, t_set_progress_bar, t_set_undo_string,
    t_set_redo_string, view_redraw_all,  view_redraw,      cache_material,     menus_check_escape_pressed,
    view_texture_build_for_all_windows,
    tcl_eval_text,     tcl_eval_words,
};

std::string coordinates(const point3_t *p) { return strprintf("X%3.2f Y%3.2f Z%3.2f", p->x, p->y, p->z); }

std::string size_text(float w, float h, float d) { return strprintf("W %3.2f H %3.2f D %3.2f", w, h, d); }

}  // namespace

const ui_hooks *tcl_ui_hooks() { return &tcl_hooks; }

void display_coor_data(const char *coors, const char *size)
{
    tcl_set_string("coors", coors);
    tcl_set_string("size", size);
}

void show_coors(const point3_t *point) { display_coor_data(coordinates(point).c_str(), " "); }

void show_coors_and_bb(const point3_t *point, const point3_t *max, const point3_t *min)
{
    float w = max->x - min->x, h = max->y - min->y, d = max->z - min->z;
    std::string size = (w != 0 || h != 0 || d != 0) ? size_text(w, h, d) : coordinates(min);
    display_coor_data(coordinates(point).c_str(), size.c_str());
}

void show_coors_and_point(const point3_t *point, const point3_t *v)
{
    std::string size = strprintf("V X %.2f  Y %.2f  Z %.2f", v->x, v->y, v->z);
    display_coor_data(coordinates(point).c_str(), size.c_str());
}

void show_angle(float degrees) { display_coor_data(strprintf("%.1f degrees", degrees).c_str(), ""); }

void show_size(const point3_t *a, const point3_t *b)
{
    std::string size = size_text(std::fabs(b->x - a->x), std::fabs(b->y - a->y), std::fabs(b->z - a->z));
    display_coor_data(" ", size.c_str());
}

void show_coors_and_len(const point3_t *point, const point3_t *p, const point3_t *q)
{
    float dx = q->x - p->x, dy = q->y - p->y, dz = q->z - p->z;
    std::string size = strprintf("Distance: %.3f", std::sqrt(dx * dx + dy * dy + dz * dz));
    display_coor_data(coordinates(point).c_str(), size.c_str());
}

void popup_3d_menu(int x, int y) { tcl_call({"popup_3d_menu", std::to_string(x), std::to_string(y)}); }

void credits_popup()
{
    message_dialog("CREDITS\n\n"
                   "Thanks to everyone who has written code, models, textures, fonts, plug-ins and\n"
                   "bug reports for ZORV, and to the authors of the libraries it is built on:\n"
                   "Tcl/Tk, Togl, OpenGL and Mesa, GLU and FreeType.");
}
