// The texture commands: file dialogs for textures and background images,
// adding textures by name, drawing a texture into a widget, and remapping the
// texture coordinates of the selected surfaces.
#include "shell/texture_commands.h"

#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/selection.h"
#include "core/normals.h"
#include "core/texture.h"
#include "core/texture_undo.h"
#include "ops/surface_attributes.h"
#include "ops/uvmap.h"
#include "shell/menus.h"
#include "view/frame/background.h"
#include "view/frame/textures_gl.h"

const char *file_select_texture_name(const char *title)
{
    std::vector<std::pair<std::string, std::string>> kinds;
    for (listitem *p = zv_texture_loader_list; p; p = p->next) {
        texture_loader_t *loader = static_cast<texture_loader_t *>(p->data);
        kinds.emplace_back(loader->description, loader->suffixes);
    }
    file_kind_filters filters("Texture files", kinds);
    return zv_get_open_texturefilename(title, filters.data());
}

void file_select_texture()
{
    const char *chosen = file_select_texture_name("Load a texture");
    if (!chosen || !*chosen)
        return;
    std::string name = chosen;
    int id = add_new_texture_reload(name.c_str(), name.c_str());
    if (id != -1)
        selected_texture_set(id);
}

void file_select_background_image(int window)
{
    if (window < 0 || window > 3) {
        display_message("file_select_background_image: there is no view %d (views are 0 to 3)", window);
        return;
    }
    const char *chosen = file_select_texture_name("Load a background image");
    if (!chosen || !*chosen)
        return;
    std::string name = chosen;
    load_background_image(name.c_str(), window);
}

void cmd_add_new_texture(const char *name)
{
    command_result_append_int(add_new_texture_reload(name, name));
}

// The command names no object: the texture goes to the current object, the
// one the scripts' object commands act on.
void cmd_search_and_set_new_texture(const char *model_path, const char *texture_name)
{
    object_t *obj = get_current_object();
    if (!obj) {
        display_message("search_and_set_new_texture: there is no current object");
        command_result_append_int(0);
        return;
    }
    // A texture that is not found changes nothing, and records nothing.
    listitem one = {obj, nullptr};
    int done = add_undoable_object_textures("set texture", &one, [=](object_t *o) {
        return search_and_set_texture(o, model_path, texture_name);
    });
    command_result_append_int(done ? 1 : 0);
    if (done)
        redraw_all();
}

void cmd_window_draw_texture(int id, const char *path)
{
    // The command carries no scale: the image is drawn at its pixel size,
    // on a cleared widget so that a smaller image leaves nothing behind.
    window_clear_and_draw_texture(id, path, 1.0f);
}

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
