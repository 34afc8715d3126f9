// The texture table and the texture loaders registered by file suffix.
#pragma once

#include "core/types.h"

extern "C" {
// Registers the loaders of the image formats the program reads itself.
void zv_register_builtin_texture_loaders();
}

// The texture id and the has-texture flag on obj, every descendant and the
// subdivision preview of each; clearing keeps the ids.
void object_texture_set(object_t *obj, int id);
void object_texture_clear(object_t *obj);

// ---- texture names in model files ----

// Finds the texture file that a model file names (beside the model, in its
// textures folder, ...) and sets it on obj; 1 when the object got a texture.
int search_and_set_texture(object_t *obj, const char *model_path, const char *texture_name);
// Loads fullname (or finds it loaded) and sets it on obj, keeping origname
// as the name the file gave; 0 when it cannot be loaded.
int object_set_init_texture(object_t *obj, const char *fullname, const char *origname);
// The name to write into a model file saved as model_path; a static buffer
// that the next call overwrites.
char *search_texture_save(const char *model_path, const char *texture_name);
// The file name of a texture id; null, with a message, for an id without an
// image.
char *texture_id_to_name(int id);
