// The texture commands: remapping the coordinates of the selected surfaces,
// reading a texture by name, and giving the current object the texture a
// model file names.
#include "shell/texture_commands.h"

#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/list.h"
#include "core/normals.h"
#include "core/selection.h"
#include "core/texture.h"
#include "core/texture_undo.h"
#include "ops/surface_attributes.h"
#include "ops/uvmap.h"
#include "shell/menus.h"
#include "shell/query_commands.h"
#include "view/background.h"
#include "view/textures_gl.h"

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

const char *file_select_texture_name(const char *title)
{
    // "Texture files" with every loader's suffixes, then one type per
    // loader, then everything.
    std::vector<std::string> texts = {"Texture files", ""};
    for (listitem *p = zv_texture_loader_list; p; p = p->next) {
        const texture_loader_t *loader = static_cast<const texture_loader_t *>(p->data);
        texts[1] = texts[1] + loader->suffixes + " ";
    }
    for (listitem *p = zv_texture_loader_list; p; p = p->next) {
        const texture_loader_t *loader = static_cast<const texture_loader_t *>(p->data);
        texts.push_back(loader->description);
        texts.push_back(loader->suffixes);
    }
    texts.push_back("All files");
    texts.push_back("*");
    std::vector<char *> filters;
    for (std::string &t : texts)
        filters.push_back(&t[0]);
    filters.push_back(nullptr);
    return zv_get_open_texturefilename(title, filters.data());
}

void file_select_texture()
{
    const char *chosen = file_select_texture_name("Load a texture");
    if (!chosen || !*chosen)
        return;
    std::string name = chosen;  // the dialog's text lives until its next use
    int id = add_new_texture_reload(name.c_str(), name.c_str());
    if (id == -1)
        return;
    selected_texture_set(id);
    selection_changed("set texture");
}

void file_select_background_image(int window)
{
    const char *chosen = file_select_texture_name("Load a background image");
    if (!chosen || !*chosen)
        return;
    std::string name = chosen;
    load_background_image(name.c_str(), window);
}

void cmd_window_draw_texture(int id, char *path) { window_draw_texture(id, path, 0); }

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
