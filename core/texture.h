// The texture table and the texture loaders registered by file suffix.
#pragma once

#include <cstdint>

#include "core/types.h"

// A texture image as every texture loader delivers it: `height` rows of
// `width` pixels of `depth` bytes (1 luminance, 2 with alpha, 3 RGB, 4 RGBA),
// the bottom row first, no row padding.
struct ZVImageStruct {
    uint16_t width;
    uint16_t height;
    uint16_t depth;
    unsigned char *data;  // owned
    int index;            // the OpenGL texture of the image, 0 until built
    char *name;           // the file it was read from; owned
    int alpha_flags;
    char *origname;  // the name the model file gave; owned
};

extern "C" {
// Registers the loaders of the image formats the program reads itself.
void zv_register_builtin_texture_loaders();
}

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
// The image of a texture id; null for an id outside the table (a negative id
// is reported).
ZVImageStruct *texture_id_to_image(int id);
// The file name of a texture id; null, with a message, for an id without an
// image.
char *texture_id_to_name(int id);
