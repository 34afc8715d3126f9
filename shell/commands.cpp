// The built-in command table. `list` prints it in this stored order, so new
// rows go where the command's name stands in the full vocabulary.
#include "shell/commands.h"

#include "core/groups.h"
#include "core/hidelock.h"
#include "core/hooks.h"
#include "core/palette.h"
#include "core/selection.h"
#include "core/undo.h"
#include "shell/browser.h"
#include "shell/menus.h"
#include "shell/prefs.h"
#include "shell/tcl_bridge.h"
#include "view/redraw.h"

#define ZV_COMMAND(name, fn, nargs, arg_template, usage, description) \
    {name, reinterpret_cast<void *>(fn), nargs, arg_template, usage, description}

command_t commands[] = {
    ZV_COMMAND("edit_palette_entry", edit_palette_entry, 1, "d", "<entrynum>", nullptr),
    ZV_COMMAND("group", group_selected_objects, 0, nullptr, "group", "group selected objects"),
    ZV_COMMAND("hide_selected", hide_selected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("hide_unselected", hide_unselected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("list", list_commands, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("lock_selected", lock_selected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("lock_unselected", lock_unselected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("menu_credits", credits_popup, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("new_palette_entry", new_palette_entry, 1, "d", "<int index>", nullptr),
    ZV_COMMAND("prefs_set_defaults", prefs_set_defaults, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("recalc_normals_all", recalc_normals_all, 0, nullptr, nullptr, "recalculate all normals"),
    ZV_COMMAND("redo", REDO, 0, nullptr, nullptr, "redo last undo"),
    ZV_COMMAND("redraw_all", redraw_all, 0, nullptr, nullptr, "redraw 3D and orthographic windows"),
    ZV_COMMAND("redraw_3d", redraw_3d, 0, nullptr, nullptr, "redraw 3d window"),
    ZV_COMMAND("redraw_orth", redraw_orth, 0, nullptr, nullptr, "redraw orthograpic windows"),
    ZV_COMMAND("save_settings", save_prefs, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("select_all", select_all, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("select_by_name", select_by_name, 1, "s", "<string name>", nullptr),
    ZV_COMMAND("select_part_selected_surfaces", select_part_selected_surfaces, 0, nullptr, nullptr,
               "select all vertices in surfaces that are part selected"),
    ZV_COMMAND("select_surfaces_by_material", select_surfaces_by_material, 1, "d", "<material number>", nullptr),
    ZV_COMMAND("set_palette_entry", set_palette_entry, 15, "dffffffffffffff",
               "<int entrynum> <float red> <float green> <float blue>  <float ambient-red> <float ambient-green> "
               "<float ambient-blue> <float emissive-red> <float emissive-green> <float emissive-blue> "
               "<float specular-red> <float specular-green> <float specular-blue> <float shininess> "
               "<float transp>",
               nullptr),
    ZV_COMMAND("set_select_mode", set_new_select_mode, 1, "d", "<int select-mode-num>", nullptr),
    ZV_COMMAND("start_web_browser", start_web_browser, 1, "s", "<string url>",
               "start up a web browser with this URL"),
    ZV_COMMAND("ungroup", ungroup_selected_objects, 0, nullptr, "ungroup", "ungroup selected objects"),
    ZV_COMMAND("undo", UNDO, 0, nullptr, nullptr, "undo"),
    ZV_COMMAND("unhide", show_all, 0, nullptr, nullptr, "undo"),
    ZV_COMMAND("unlock", unlock_all, 0, nullptr, nullptr, "unlock all"),
    ZV_COMMAND("unselect_by_name", unselect_by_name, 1, "s", "<string object_name>",
               "remove objects with this name from the selection"),
};

const int num_commands = sizeof commands / sizeof commands[0];
