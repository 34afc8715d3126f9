// Light records and the `lights` registry, kept in step with the world tree by
// register/unregister and rebuilt by scan_lights after bulk tree changes.
#include "core/lights.h"

#include "core/memory.h"
#include "core/world.h"

listitem *lights = nullptr;

light_t *new_light()
{
    light_t *l = static_cast<light_t *>(myalloc(sizeof(light_t)));
    if (!l)
        return nullptr;
    // The object part is filled in by new_object; start it from a clean slate.
    *l = light_t{};
    l->type = OBJECT_LIGHT;
    l->light_type = LIGHT_POINT;
    for (int i = 0; i < 4; i++) {
        l->diffuse[i] = 1.0f;
        l->specular[i] = 1.0f;
    }
    l->direction[0] = 0.0f;
    l->direction[1] = 0.0f;
    l->direction[2] = -1.0f;
    l->spot_exponent = 0.0f;
    l->spot_cutoff = 45.0f;
    return l;
}

int object_is_light(const object_t *obj) { return obj && obj->type == OBJECT_LIGHT ? 1 : 0; }

void light_copy_settings(const object_t *src, object_t *dst)
{
    if (!object_is_light(src) || !object_is_light(dst))
        return;
    const light_t *from = static_cast<const light_t *>(src);
    light_t *to = static_cast<light_t *>(dst);
    to->light_type = from->light_type;
    for (int i = 0; i < 4; i++) {
        to->diffuse[i] = from->diffuse[i];
        to->specular[i] = from->specular[i];
    }
    for (int i = 0; i < 3; i++)
        to->direction[i] = from->direction[i];
    to->spot_exponent = from->spot_exponent;
    to->spot_cutoff = from->spot_cutoff;
}

int object_tree_contains_light(const object_t *obj)
{
    if (!obj)
        return 0;
    if (object_is_light(obj))
        return 1;
    for (listitem *k = obj->kids; k; k = k->next)
        if (object_tree_contains_light(static_cast<const object_t *>(k->data)))
            return 1;
    return 0;
}

int objectlist_contains_light(listitem *list)
{
    for (listitem *p = list; p; p = p->next)
        if (object_is_light(static_cast<object_t *>(p->data)))
            return 1;
    return 0;
}

void register_light(object_t *obj)
{
    if (obj)
        list_add_item(&lights, obj);
}

void unregister_light(object_t *obj) { list_remove_item(&lights, obj); }

// Depth first, an object before its children; appends through a tail cell so
// the walk stays linear in the size of the tree.
static void collect_lights(object_t *obj, listitem **head, listitem **tail)
{
    if (object_is_light(obj))
        *tail = list_add_item_fast(head, *tail, obj);
    for (listitem *k = obj->kids; k; k = k->next)
        collect_lights(static_cast<object_t *>(k->data), head, tail);
}

listitem *find_lights()
{
    listitem *head = nullptr, *tail = nullptr;
    if (world)
        collect_lights(world, &head, &tail);
    return head;
}

void scan_lights()
{
    list_free(&lights);
    lights = find_lights();
}

listitem *zv_get_lights_list() { return lights; }
