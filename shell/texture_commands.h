// The texture commands of the interface: choosing texture and background
// image files, adding a texture by name, giving an object a texture the way a
// model file names it, drawing a texture into any view widget, and new
// texture coordinates for the selected surfaces.
#pragma once

// The open-texture dialog with every loader's suffixes; the chosen name, or
// the empty string when the user cancelled.
const char *file_select_texture_name(const char *title);
void file_select_texture();
void file_select_background_image(int window);
void cmd_add_new_texture(const char *name);
void cmd_search_and_set_new_texture(const char *model_path, const char *texture_name);
void cmd_window_draw_texture(int id, const char *path);
// remap_textures: whole surfaces of the selection, mapped as view 0 (front),
// 1 (side) or 2 (plan) shows them, or spherically for 3, as the undo step
// "remap texture coords". Another number is refused with a message.
void cmd_remap_textures(int window);
