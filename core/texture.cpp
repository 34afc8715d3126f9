// The texture table and the texture loaders registered by file suffix.
#include "core/texture.h"

#include <cstdio>
#include <cstring>

#include "core/list.h"

void zv_register_builtin_texture_loaders() {}

// The object, its preview copy and, recursively, its children.
template <class Fn>
static void each_textured_object(object_t *obj, Fn fn)
{
    if (!obj)
        return;
    fn(obj);
    each_textured_object(obj->subdivision, fn);
    for (listitem *k = obj->kids; k; k = k->next)
        each_textured_object(static_cast<object_t *>(k->data), fn);
}

void object_texture_set(object_t *obj, int id)
{
    each_textured_object(obj, [id](object_t *o) {
        o->has_texture = 1;
        o->texture = (uint8_t)id;
    });
}

void object_texture_clear(object_t *obj)
{
    each_textured_object(obj, [](object_t *o) { o->has_texture = 0; });
}

// The table is not built yet: no texture file is ever found or loaded, so
// the model readers take their "texture not found" path.

int search_and_set_texture(object_t *obj, const char *model_path, const char *texture_name)
{
    (void)obj;
    (void)model_path;
    printf("can't load texture file: %s\n", texture_name ? texture_name : "");
    return 0;
}

int object_set_init_texture(object_t *obj, const char *fullname, const char *origname)
{
    (void)obj;
    (void)origname;
    fprintf(stderr, "can't assign texture %s\n", fullname ? fullname : "");
    return 0;
}

char *search_texture_save(const char *model_path, const char *texture_name)
{
    (void)model_path;
    static char saved[256];
    snprintf(saved, sizeof saved, "%s", texture_name ? texture_name : "");
    return saved;
}

char *texture_id_to_name(int id)
{
    printf("invalid texture id passed to texture_id_to_name (%d)\n", id);
    return nullptr;
}
