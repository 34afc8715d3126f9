// The user-interface hooks on the Tcl side, and the small senders built on
// them. Every text from the core reaches a script procedure as one word of a
// list, never pasted into command text, so quotes, brackets, dollar signs and
// backslashes arrive exactly as they were written and nothing in them runs.
#include <string>
#include <vector>

#include "core/hooks.h"
#include "shell/menus.h"
#include "shell/tcl_setup.h"
#include "tk/tcl_bridge.h"
#include "tk/tcl_interp.h"
#include "view/gl/materials_gl.h"
#include "view/ui/redraw.h"
#include "view/frame/textures_gl.h"

namespace {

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

}  // namespace

const ui_hooks *tcl_ui_hooks() { return &tcl_hooks; }

void popup_3d_menu(int x, int y) { tcl_call({"popup_3d_menu", std::to_string(x), std::to_string(y)}); }

void credits_popup()
{
    message_dialog("CREDITS\n\n"
                   "Thanks to everyone who has written code, models, textures, fonts, plug-ins and\n"
                   "bug reports for ZORV, and to the authors of the libraries it is built on:\n"
                   "Tcl/Tk, Togl, OpenGL and Mesa, GLU and FreeType.");
}
