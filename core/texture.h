// The texture table: images read from files, referred to by their id (their
// place in the table), the loaders registered by file suffix, the search for
// a texture file that a model file names, and textures set on objects.
#pragma once

#include <cstdint>
#include <string>

#include "core/list.h"
#include "core/types.h"

// A texture image: rows bottom row first, no row padding, one byte per
// channel (1 luminance, 2 luminance and alpha, 3 RGB, 4 RGBA).
struct ZVImageStruct {
    uint16_t width;
    uint16_t height;
    uint16_t depth;        // bytes per pixel
    unsigned char *data;   // myalloc, owned
    int index;             // GL texture (or display list) name, 0 until built
    char *name;            // the file it was read from; owned
    int alpha_flags;       // SGI images with alpha: 0x01 some 255, 0x02 some 0, 0x10 some between
    char *origname;        // the name as the model file or caller gave it; owned
};

// Reads one image file; a new image, or null after reporting why.
using texture_load_fn = ZVImageStruct *(*)(char *filename);

struct texture_loader_t {
    char *suffixes;     // ".rgb .rgba": with their dots, space-separated
    char *description;  // shown in the file dialog
    texture_load_fn load;
};

// The table: `numtextures` entries, which is also the next id; grows by 20.
// Ids are never reused and entries never removed; a reload replaces the
// image of an entry.
extern ZVImageStruct **texture;
extern int numtextures;
extern int maxtextures;
// The registered loaders, newest first.
extern listitem *zv_texture_loader_list;

// Frees an image record that never entered the table (or was replaced).
void zvimage_free(ZVImageStruct *image);

// Frees the images from id `keep` on, so that the table holds ids 0 to
// keep - 1 again, and forgets which files were refused and that the missing
// loader was shown. Only for a test program that starts every test from the
// table it had before the first: the program itself never takes an id back.
void texture_table_truncate(int keep);

// Reads filename with the loader of its suffix; the image keeps origname.
// A file the loader refused with a reason (texture_refused) is shown to the
// user in a message box the first time, then on the status line: a model
// names its texture once per object.
ZVImageStruct *texture_read(const char *filename, const char *origname);
// Called by a loader that refuses its file: why, for the message.
void texture_refused(const std::string &why);
// The id of the image loaded under name, else of a newly read one; -1 when
// it cannot be read.
int add_new_texture_opt(const char *name, const char *origname);
// The same, but a loaded name is read again and replaces its image.
int add_new_texture_reload(const char *name, const char *origname);
int texture_find_by_name(const char *name);  // -1 when not loaded
const char *texture_id_to_origname(int id);
// Builds the image's GL texture in the views; nothing without views.
void texture_build_for_all_windows(ZVImageStruct *image);

// ---- objects ----

// Sets the texture on obj, its descendants and their subdivision previews.
// An id outside the table is refused with a message (answer 0).
int object_texture_set(object_t *obj, int id);
void object_texture_clear(object_t *obj);

// ---- texture names in model files ----

// The path of an existing file for a texture name that a model file gives:
// an absolute name, the name relative to the model's folder, the file part
// beside the model, in its textures folder, or in the installation's
// textures folder. Empty when none exists.
std::string search_texture_path(const char *model_path, const char *texture_name);

extern "C" {
ZVImageStruct *new_zvimage(const char *name);
void zv_image_set_dim(ZVImageStruct *image, int width, int height, int depth);
void zv_image_set_data(ZVImageStruct *image, unsigned char *data);

texture_loader_t *zv_register_texture_loader(const char *suffixes, const char *description,
                                             texture_load_fn load);
texture_loader_t *zv_get_texture_loader_by_suffix(const char *suffix);

ZVImageStruct *texture_id_to_image(int id);
// The file name of a texture id; null, with a message, for an id without an
// image.
char *texture_id_to_name(int id);
int zv_get_num_textures();

// Finds the texture file that a model file names and sets it on obj; 1 when
// the object got a texture.
int search_and_set_texture(object_t *obj, const char *model_path, const char *texture_name);
// Loads fullname (or finds it loaded) and sets it on obj, keeping origname
// as the name the file gave; 0 when it cannot be loaded.
int object_set_init_texture(object_t *obj, const char *fullname, const char *origname);
// search_texture_path in a static buffer (null when nothing is found); the
// next call overwrites it.
char *search_texture(const char *model_path, const char *texture_name);
// The name to write into a model file saved as model_path: the file part
// when the search from there finds it, else the name as it is. A static
// buffer that the next call overwrites.
char *search_texture_save(const char *model_path, const char *texture_name);
}
