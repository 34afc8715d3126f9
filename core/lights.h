// Light records and the registry of the world's lights that the renderer and
// the exporters walk.
#pragma once

#include "core/list.h"
#include "core/types.h"

// The world's light objects in tree order; the list does not own them.
extern listitem *lights;

// A light record with the light defaults; new_object(2) fills in the rest.
light_t *new_light();
int object_is_light(const object_t *obj);
// The light's own values (kind, colours, direction, spot) from src to dst;
// nothing unless both are lights.
void light_copy_settings(const object_t *src, object_t *dst);
// 1 when obj or one of its descendants is a light.
int object_tree_contains_light(const object_t *obj);
int objectlist_contains_light(listitem *list);
void register_light(object_t *obj);
void unregister_light(object_t *obj);
// Empties `lights` and rebuilds it from the world tree.
void scan_lights();
// A new list of the world's lights in tree order (null when there are none).
listitem *find_lights();

extern "C" {
listitem *zv_get_lights_list();
}
