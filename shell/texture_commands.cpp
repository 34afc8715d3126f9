// The texture commands: remapping the coordinates of the selected surfaces,
// reading a texture by name, and giving the current object the texture a
// model file names.
#include "shell/texture_commands.h"

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/list.h"
#include "core/normals.h"
#include "core/selection.h"
#include "core/texture.h"
#include "core/texture_undo.h"
#include "ops/uvmap.h"
#include "shell/query_commands.h"

void cmd_remap_textures(int window)
{
    // Another number would set every coordinate to 0.
    if (window < UVMAP_FRONT || window > UVMAP_SPHERICAL) {
        display_message("remap textures: there is no view %d (0 front, 1 side, 2 plan, 3 the 3D view)", window);
        return;
    }
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (surfaces) {
        add_undo_texture_coords("remap texture coords", surfaces, nullptr);
        surfaces_calc_texture_coors(surfaces, window);
        selected_refresh_subdivisions();
        list_free(&surfaces);
    }
    redraw_all();
}

void cmd_add_new_texture(char *filename)
{
    if (filename)
        command_result_append_int(add_new_texture_reload(filename, filename));
}

void cmd_search_and_set_new_texture(char *model_filename, char *texture_name)
{
    object_t *obj = current_object_in_world();
    if (!obj) {
        display_message("search and set texture: select one object first");
        command_result_append_int(0);
        return;
    }
    int found = search_and_set_texture(obj, model_filename, texture_name);
    if (!found)
        display_message("search and set texture: no file found for the texture %s", texture_name);
    else
        redraw_all();
    command_result_append_int(found);
}
