// Opening the texture-coordinate editor and the commands it adds: the
// editor lives in view/, its remap uses the planar and spherical mapping of
// the modelling operations, and its commands join the user commands the
// first time an editor opens.
#include "shell/uv_commands.h"

#include "ops/uvmap.h"
#include "shell/command_row.h"
#include "shell/commands.h"
#include "view/ui/uvedit.h"
#include "view/ui/window.h"

namespace {

// The editor's commands, added in this order. Those without words are
// described as "user command", as zv_add_command describes them.
const command_t uv_commands[] = {
    ZV_COMMAND("uv_flip", uv_cmd_flip, 1, "d", "<0 or 1 horiz or vert>", "uv editor flip"),
    ZV_COMMAND("uv_selectmode", uv_cmd_selectmode, 1, "d", "<0 or 1 - surface or vertex>", "uv editor select mode"),
    ZV_COMMAND("uv_rotate", uv_cmd_rotate, 1, "d", "<0 or 1 -   cw or ccw>", "uv editor rotate"),
    ZV_COMMAND("uv_remap", uv_cmd_remap, 1, "d", "<0-4>", "uv editor map"),
    ZV_COMMAND("uv_snap_together", uv_cmd_snap_together, 0, nullptr, nullptr, "uv editor snap"),
    ZV_COMMAND("uv_zoom", uv_cmd_zoom, 1, "d", "dist", "uv editor zoom"),
    ZV_COMMAND("closeuv", close_uv_editor, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_select_all", uv_cmd_select_all, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_clear_selection", uv_cmd_clear_selection, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_get_selected_vertices", uv_cmd_get_selected_vertices, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_get_selected_surfaces", uv_cmd_get_selected_surfaces, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_view_reset", uv_cmd_view_reset, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_view_fit", uv_cmd_view_fit, 0, nullptr, nullptr, "user command"),
    ZV_COMMAND("uv_redisplay", uv_cmd_redisplay, 0, nullptr, nullptr, "user command"),
};

void add_uv_commands()
{
    for (const command_t &c : uv_commands)
        zv_add_command_full(c.name, c.fn, c.nargs, c.arg_template, c.usage, c.description);
}

}  // namespace

void cmd_inituv(char *path)
{
    // The commands come first: the editor's first drawing asks the scripts
    // to update its buttons, which ask the commands.
    static bool commands_added = false;
    if (!commands_added && path && togl_from_path(path)) {
        add_uv_commands();
        commands_added = true;
    }
    uv_editor_set_remap_function(surfaces_calc_texture_coors_bound);
    init_uv_editor(path);
}
