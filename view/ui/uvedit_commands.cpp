// The commands of the texture-coordinate editor: each asks the open editor
// to check its model first, and does nothing without an editor.
#include "view/ui/uvedit.h"

#include "core/command_result.h"
#include "core/hooks.h"

// ---- the editor's commands ----

static UVEdit *editor_for_command()
{
    // Each command calls check_model before acting, so it works on live surfaces; if the shown
    // lists name a gone surface, the editor takes the model's selection again first.
    if (current_uveditor)
        current_uveditor->check_model();
    return current_uveditor;
}

void uv_cmd_flip(int f)
{
    if (UVEdit *ed = editor_for_command())
        ed->flip_selection(f);
}

void uv_cmd_selectmode(int mode)
{
    if (UVEdit *ed = editor_for_command())
        ed->change_select_mode(mode);
}

void uv_cmd_rotate(int n)
{
    if (UVEdit *ed = editor_for_command()) {
        // An n of 0 turns the selection 90 degrees and any other n turns it -90.
        // rotate_selection_about_centre stops at calc_bb, so this command redisplays the window
        // and calls redraw_all itself.
        ed->rotate_selection_about_centre(n == 0 ? 90.0f : -90.0f);
        ed->redisplay();
        redraw_all();
    }
}

void uv_cmd_remap(int kind)
{
    if (UVEdit *ed = editor_for_command())
        ed->remap_selected_surfaces(kind);
}

void uv_cmd_snap_together()
{
    if (UVEdit *ed = editor_for_command())
        ed->selected_snap_together();
}

void uv_cmd_zoom(int n)
{
    if (UVEdit *ed = editor_for_command())
        ed->zoom(n);
}

void uv_cmd_select_all()
{
    if (UVEdit *ed = editor_for_command())
        ed->select_all();
}

void uv_cmd_clear_selection()
{
    if (UVEdit *ed = editor_for_command()) {
        // Redisplay so that the window and its report show the emptied selection.
        ed->clear_selection();
        ed->redisplay();
    }
}

void uv_cmd_get_selected_vertices()
{
    // The count is appended to the command result. With no editor, nothing is appended.
    if (UVEdit *ed = editor_for_command())
        command_result_append_int(ed->get_num_selected_vertices());
}

void uv_cmd_get_selected_surfaces()
{
    if (UVEdit *ed = editor_for_command())
        command_result_append_int(ed->get_num_selected_surfaces());
}

void uv_cmd_view_reset()
{
    if (UVEdit *ed = editor_for_command())
        ed->view_reset();
}

void uv_cmd_view_fit()
{
    if (UVEdit *ed = editor_for_command())
        ed->view_fit();
}

void uv_cmd_redisplay()
{
    if (UVEdit *ed = editor_for_command())
        ed->redisplay();
}
