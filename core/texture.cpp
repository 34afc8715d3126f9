// The texture table, the loader registry, reading and adding images, the
// search for texture files named in model files, and textures on objects.
#include "core/texture.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/filenames.h"
#include "core/home.h"
#include "core/hooks.h"
#include "core/memory.h"

// Unlike the image records, which come from myalloc, the table itself is taken with calloc and
// given back with free. calloc zeroes it, so slots from numtextures up to maxtextures - 1 hold
// null.
ZVImageStruct **texture = nullptr;
int numtextures = 0;
int maxtextures = 0;
listitem *zv_texture_loader_list = nullptr;

// Every model load asks for its texture by name once per object; the table
// answers from this index instead of comparing every entry.
static std::unordered_map<std::string, int> texture_ids;

// A null s is copied as an empty string. The copy starts as a null pointer, so string_set_value
// has no earlier value to give up.
static char *copy_string(const char *s)
{
    char *copy = nullptr;
    return string_set_value(&copy, s ? s : "");
}

// ---- image records ----

ZVImageStruct *new_zvimage(const char *name)
{
    // memset leaves data and origname null, alpha_flags 0 and index 0, which means no GL texture
    // has been built yet.
    ZVImageStruct *image = static_cast<ZVImageStruct *>(myalloc(sizeof(ZVImageStruct)));
    if (!image) {
        fprintf(stderr, "can't allocate memory for image\n");
        return nullptr;
    }
    memset(image, 0, sizeof *image);
    image->name = copy_string(name);
    return image;
}

void zv_image_set_dim(ZVImageStruct *image, int width, int height, int depth)
{
    // Each value is narrowed to 16 bits and wraps past 65535, so a width of 70000 is stored as
    // 4464.
    image->width = (uint16_t)width;
    image->height = (uint16_t)height;
    image->depth = (uint16_t)depth;
}

// The image takes the buffer over: zvimage_free gives it back with myfree, so it has to come from
// myalloc.
void zv_image_set_data(ZVImageStruct *image, unsigned char *data) { image->data = data; }

// A null image is ignored. Any of the three strings may be null. The GL name in index is left
// alone.
void zvimage_free(ZVImageStruct *image)
{
    if (!image)
        return;
    if (image->data)
        myfree(image->data);
    if (image->name)
        myfree(image->name);
    if (image->origname)
        myfree(image->origname);
    myfree(image);
}

// ---- the loader registry ----

texture_loader_t *zv_register_texture_loader(const char *suffixes, const char *description, texture_load_fn load)
{
    // On a failed allocation nothing is registered and the caller gets null.
    texture_loader_t *loader = static_cast<texture_loader_t *>(myalloc(sizeof(texture_loader_t)));
    if (!loader)
        return nullptr;
    loader->suffixes = copy_string(suffixes);
    loader->description = copy_string(description);
    loader->load = load;
    // Added at the head, so for the same suffix a loader registered later is found before an
    // earlier one.
    list_add_item_head(&zv_texture_loader_list, loader);
    return loader;
}

texture_loader_t *zv_get_texture_loader_by_suffix(const char *suffix)
{
    if (!suffix)
        return nullptr;
    for (listitem *p = zv_texture_loader_list; p; p = p->next) {
        texture_loader_t *loader = static_cast<texture_loader_t *>(p->data);
        if (strcasecmp(loader->suffixes, suffix) == 0)
            return loader;
    }
    for (listitem *p = zv_texture_loader_list; p; p = p->next) {
        texture_loader_t *loader = static_cast<texture_loader_t *>(p->data);
        if (strstr(loader->suffixes, suffix))
            return loader;
    }
    return nullptr;
}

// ---- reading and adding ----

static bool no_loader_shown = false;

// This shows at most once until texture_table_truncate resets the flag. It prints every registered
// loader to stdout before showing the dialog.
static void show_no_loader(const char *suffix)
{
    if (no_loader_shown)
        return;
    no_loader_shown = true;
    printf("I can load these files as textures:\n");
    for (listitem *p = zv_texture_loader_list; p; p = p->next) {
        texture_loader_t *loader = static_cast<texture_loader_t *>(p->data);
        printf("%s (%s)\n", loader->suffixes, loader->description);
    }
    message_dialog("Sorry, there is no texture loader for %s files installed.\nA plugin may be available.\n"
                   "Check the ZORV home page for plugins or updates.",
                   suffix);
}

// Cleared before each load, so a reason left over from an earlier file is never reported for this
// one.
static std::string refusal;  // why the loader under way refused its file
// File name -> the reason last shown in a message box for it.
static std::unordered_map<std::string, std::string> refusals_told;

void texture_refused(const std::string &why) { refusal = why; }

// The first refusal of a file opens a dialog. The same file refused again for the same reason only
// goes to the status line. A different reason replaces the stored one and opens a dialog again.
static void tell_refusal(const std::string &name)
{
    if (refusal.empty())
        return;  // the loader said nothing (or said it itself)
    auto told = refusals_told.find(name);
    if (told != refusals_told.end() && told->second == refusal) {
        display_message("can't use %s as a texture - %s", name.c_str(), refusal.c_str());
        return;
    }
    refusals_told[name] = refusal;
    message_dialog("Load texture:\nThe image '%s' can't be used as a texture - %s.", name.c_str(), refusal.c_str());
}

ZVImageStruct *texture_read(const char *filename, const char *origname)
{
    // The name is copied into a writable string because string_get_suffix and the loader take char
    // *. suffix points into name, so name must outlive it.
    std::string name = filename ? filename : "";
    char *suffix = string_get_suffix(&name[0]);
    if (!suffix || !*suffix) {
        message_dialog("texture_read:I need a filename with a suffix (e.g. file.rgb) - got '%s'", name.c_str());
        return nullptr;
    }
    texture_loader_t *loader = zv_get_texture_loader_by_suffix(suffix);
    if (!loader) {
        show_no_loader(suffix);
        return nullptr;
    }
    display_message("loading texture %s", name.c_str());
    // This clears the reason before the loader can set a new one through texture_refused.
    refusal.clear();
    ZVImageStruct *image = loader->load(&name[0]);
    if (!image) {
        tell_refusal(name);
        return nullptr;
    }
    // A successful read forgets the file's last refusal, so a later refusal of it opens a dialog
    // again.
    refusals_told.erase(name);
    // The loader sets name and this sets origname; both have their backslashes handled by
    // zv_unbackslash_string.
    string_set_value(&image->origname, origname ? origname : "");
    zv_unbackslash_string(image->origname);
    if (image->name)
        zv_unbackslash_string(image->name);
    return image;
}

// The index is keyed by image->name as it was at the time of adding, not by the name a caller
// first asked for.
int texture_find_by_name(const char *name)
{
    if (!name)
        return -1;
    auto it = texture_ids.find(name);
    return it == texture_ids.end() ? -1 : it->second;
}

void texture_build_for_all_windows(ZVImageStruct *image) { get_ui_hooks()->texture_build_for_all_windows(image); }

// The table grows only when full: with 20 entries it reallocates 40 zeroed slots and copies the 20
// pointers. If calloc fails, the table stays as it is and texture_add sees there is no room.
static void grow_table()
{
    if (maxtextures >= numtextures + 1)
        return;
    ZVImageStruct **bigger = static_cast<ZVImageStruct **>(calloc((size_t)numtextures + 20, sizeof *bigger));
    if (!bigger)
        return;
    for (int i = 0; i < numtextures; i++)
        bigger[i] = texture[i];
    free(texture);
    texture = bigger;
    maxtextures += 20;
    debugf("texture space expanded , is now %d\n", maxtextures);
}

// The image keeps the GL name of the one it replaces, so the views rebuild
// the same texture in place.
static int texture_replace(int id, ZVImageStruct *image)
{
    // The old name leaves the index before the new one enters, so when both names are the same the
    // entry ends up mapping to id again. The old record is freed only after its slot points at the
    // new image.
    ZVImageStruct *old = texture[id];
    image->index = old->index;
    texture[id] = image;
    texture_ids.erase(old->name ? old->name : "");
    texture_ids[image->name ? image->name : ""] = id;
    zvimage_free(old);
    texture_build_for_all_windows(image);
    return id;
}

// An id already loaded is returned unless reload is set. A reload that fails to read returns -1
// and leaves the old image in place. A new image gets id numtextures, and the count is raised
// last, after the index, the views and the menu button have it.
static int texture_add(const char *name, const char *origname, int reload)
{
    int id = texture_find_by_name(name);
    if (id >= 0 && !reload)
        return id;
    if (id >= 0) {
        debugf("reloading texture");
        printf("reloading texture\n");
        ZVImageStruct *image = texture_read(name, origname);
        return image ? texture_replace(id, image) : -1;
    }
    ZVImageStruct *image = texture_read(name, origname);
    if (!image)
        return -1;
    grow_table();
    if (maxtextures < numtextures + 1) {
        display_message("no memory for another texture");
        zvimage_free(image);
        return -1;
    }
    id = numtextures;
    texture[id] = image;
    // emplace leaves an existing index entry for the same name untouched.
    texture_ids.emplace(image->name ? image->name : "", id);
    texture_build_for_all_windows(image);
    create_texture_menubutton(image->name ? image->name : "", id);
    debugf("added texture %d - %s\n", id, image->name ? image->name : "");
    numtextures++;
    return id;
}

// A negative keep counts as 0, and a keep at or beyond numtextures frees nothing. An index entry
// is erased only when it points at the id being freed. At zero entries the table array itself is
// freed.
void texture_table_truncate(int keep)
{
    if (keep < 0)
        keep = 0;
    for (int id = keep; id < numtextures; id++) {
        ZVImageStruct *image = texture[id];
        auto named = texture_ids.find(image && image->name ? image->name : "");
        if (named != texture_ids.end() && named->second == id)
            texture_ids.erase(named);
        zvimage_free(image);
        texture[id] = nullptr;
    }
    if (keep < numtextures)
        numtextures = keep;
    if (numtextures == 0) {
        free(texture);
        texture = nullptr;
        maxtextures = 0;
    }
    refusal.clear();
    refusals_told.clear();
    no_loader_shown = false;
}

int add_new_texture_opt(const char *name, const char *origname) { return texture_add(name, origname, 0); }

int add_new_texture_reload(const char *name, const char *origname) { return texture_add(name, origname, 1); }

// A negative id prints a message, while an id past the end quietly answers null.
ZVImageStruct *texture_id_to_image(int id)
{
    if (id < 0) {
        printf("texture id %d invalid - in texture_id_to_image\n", id);
        return nullptr;
    }
    return id < numtextures ? texture[id] : nullptr;
}

char *texture_id_to_name(int id)
{
    // The id is checked at both ends and the slot checked for null before name is read.
    if (id < 0 || id >= numtextures || !texture[id]) {
        printf("invalid texture id passed to texture_id_to_name (%d)\n", id);
        return nullptr;
    }
    return texture[id]->name;
}

const char *texture_id_to_origname(int id)
{
    if (id < 0 || id >= numtextures || !texture[id]) {
        printf("invalid texture id passed to texture_id_to_origname (%d)\n", id);
        return nullptr;
    }
    return texture[id]->origname;
}

int zv_get_num_textures() { return numtextures; }

// ---- objects ----

static void set_texture_tree(object_t *obj, int id, int on)
{
    // Clearing turns has_texture off everywhere but leaves each object's texture id as it was.
    obj->has_texture = on;
    if (on)
        obj->texture = id;
    // The subdivision preview and every child get the same setting, recursively.
    if (obj->subdivision)
        set_texture_tree(obj->subdivision, id, on);
    for (listitem *k = obj->kids; k; k = k->next)
        set_texture_tree(static_cast<object_t *>(k->data), id, on);
}

int object_texture_set(object_t *obj, int id)
{
    if (!obj)
        return 0;
    // The id is checked only against the table's range. A slot's image is not looked at.
    if (id < 0 || id >= numtextures) {
        display_message("no texture with id %d", id);
        return 0;
    }
    set_texture_tree(obj, id, 1);
    return 1;
}

void object_texture_clear(object_t *obj)
{
    if (obj)
        set_texture_tree(obj, obj->texture, 0);
}

int object_set_init_texture(object_t *obj, const char *fullname, const char *origname)
{
    // The texture is added, or found by name if already loaded, before anything is set. A failed
    // read leaves obj untouched and returns 0.
    int id = add_new_texture_opt(fullname, origname);
    if (id == -1) {
        fprintf(stderr, "can't assign texture %s\n", fullname ? fullname : "");
        return 0;
    }
    return object_texture_set(obj, id);
}

// ---- texture names in model files ----

// Only regular files count: a FIFO or a device named by a model file would
// block the load.
static bool is_regular_file(const std::string &path)
{
    // stat follows symbolic links, so a link to a regular file counts.
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first existing regular file wins, in the order of the header's list. The model folder, its
// textures folder and ZORV_HOME are tried with the file part only, so the folders named in the
// texture name are dropped there.
std::string search_texture_path(const char *model_path, const char *texture_name)
{
    std::string name = texture_name ? texture_name : "";
    std::string dir = filename_get_path(model_path ? model_path : "");
    std::string base = filename_get_file(name);
    if (filename_has_abs_path(name) && is_regular_file(name))
        return name;
    if (filename_has_relative_path(name)) {
        std::string path = filename_concat_path_file(dir, name);
        debugf("search_texture - found relative path - trying %s\n", path.c_str());
        if (is_regular_file(path))
            return path;
    }
    std::string path = filename_concat_path_file(dir, base);
    debugf("search_texture - checking in geom file dir - trying %s\n", path.c_str());
    if (is_regular_file(path))
        return path;
    path = filename_concat_path_file(filename_concat_path_file(dir, "textures"), base);
    debugf("search_texture - checking in geom file dir textures/ - trying %s\n", path.c_str());
    if (is_regular_file(path))
        return path;
    if (ZORV_HOME && *ZORV_HOME) {
        path = filename_concat_path_file(filename_concat_path_file(ZORV_HOME, "textures"), base);
        debugf("search_texture - checking in $ZORV_HOME/textures/ - trying %s\n", path.c_str());
        if (is_regular_file(path))
            return path;
    }
    return std::string();
}

char *search_texture(const char *model_path, const char *texture_name)
{
    // The result is kept in a static string so the char * stays valid after return, until the next
    // call.
    static std::string found;
    found = search_texture_path(model_path, texture_name);
    return found.empty() ? nullptr : &found[0];
}

char *search_texture_save(const char *model_path, const char *texture_name)
{
    static std::string saved;
    std::string name = texture_name ? texture_name : "";
    std::string base = filename_get_file(name);
    // Only the file part is searched for. The full name is kept unless a file of that name is
    // found from model_path.
    saved = search_texture_path(model_path, base.c_str()).empty() ? name : base;
    return &saved[0];
}

// Backslashes become forward slashes, so names given with backslash separators are searched the
// same way.
static std::string with_slashes(const char *s)
{
    std::string text = s ? s : "";
    for (char &c : text)
        if (c == '\\')
            c = '/';
    return text;
}

int search_and_set_texture(object_t *obj, const char *model_path, const char *texture_name)
{
    std::string model = with_slashes(model_path);
    std::string name = with_slashes(texture_name);
    debugf("search_and_set_texture: geometry file %s, texturename %s\n", model.c_str(), name.c_str());
    std::string path = search_texture_path(model.c_str(), name.c_str());
    if (path.empty()) {
        printf("can't load texture file: %s\n", name.c_str());
        return 0;
    }
    // The lookup uses the found path. When that path is already loaded, it is set without reading
    // it again, and the loaded image's origname is kept.
    int id = texture_find_by_name(path.c_str());
    if (id >= 0) {
        debugf("already loaded\n");
        return object_texture_set(obj, id);
    }
    return object_set_init_texture(obj, path.c_str(), name.c_str());
}
