// The commands of textures: new planar coordinates for the selected
// surfaces as one view sees them, a texture read by file name, and the
// texture a model file names given to the current object.
#pragma once

// remap_textures: whole surfaces of the selection, mapped as view 0 (front),
// 1 (side) or 2 (plan) shows them, or spherically for 3, as the undo step
// "remap texture coords". Another number is refused with a message.
void cmd_remap_textures(int window);
// The texture file dialog, with a file type per texture loader; the chosen
// name, or "" when cancelled.
const char *file_select_texture_name(const char *title);
// file_select_texture: a texture chosen in the dialog is read (again, when
// it is loaded) and set on the selected objects.
void file_select_texture();
// add_new_texture: reads the file (again, when it is loaded) with the file
// name as the name it is known by; answers its texture id, -1 when it
// cannot be read.
void cmd_add_new_texture(char *filename);
// search_and_set_new_texture: the texture file that a model file names
// (beside the model, in its textures folder, ...) is loaded and set on the
// current object; answers 1, or 0 (with a message) when there is no current
// object or no such file.
void cmd_search_and_set_new_texture(char *model_filename, char *texture_name);
// file_select_background_image: an image chosen in the texture dialog goes
// behind flat view `window` (0-2), or all three (3).
void file_select_background_image(int window);
// window_draw_texture: the texture drawn as large as fits the widget.
void cmd_window_draw_texture(int id, char *path);
