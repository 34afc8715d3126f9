// Named, typed string properties on materials and objects, and the named
// resources that let scripts read and set a fixed set of object fields by name.
#pragma once

#include "core/list.h"
#include "core/types.h"

struct _ZVResource {
    char *name;
    char *class_name;
    char *type;  // "int", "uchar", "float", "boolean", "string" or "point"
    int size;    // bytes of the value
    int offset;  // where the field lies in the object record
    int default_type;     // unused, always 0
    void *default_value;  // unused, always NULL
};

struct _ZVObjectClass {
    _ZVObjectClass *superclass;
    char *class_name;
    _ZVResource *resources;
    int num_resources;
};

// For a string resource the value is the string itself; for the other types
// a pointer to the new value.
struct Arg {
    char *name;
    void *value;
};

extern _ZVObjectClass ZVCoreObjectClass;

extern "C" {
prop_t *zv_new_prop(const char *name, const char *type, const char *value);
void zv_prop_free(prop_t *prop);
prop_t *zv_proplist_get_prop(listitem *list, const char *name);
char *zv_proplist_get_value(listitem *list, const char *name);
int zv_proplist_set_value(listitem **list, const char *name, const char *type, const char *value);
listitem *zv_proplist_duplicate(listitem *list);

int zv_material_set_prop_value(material_t *material, const char *name, const char *type,
                               const char *value);
char *zv_material_get_prop_value(material_t *material, const char *name);
int zv_material_get_num_prop(material_t *material);
prop_t *zv_material_get_prop_at(material_t *material, int i);

int zv_object_set_prop_value(object_t *obj, const char *name, const char *type, const char *value);
char *zv_object_get_prop_value(object_t *obj, const char *name);

_ZVResource *zv_object_get_resource(object_t *obj, const char *name);
void zv_object_set_value_from_string(object_t *obj, const char *name, const char *text);

// Frees every property of the list, the records too, and empties the list.
void zv_proplist_free(listitem **list);
}

void get_res_value_from_object(object_t *obj, _ZVResource *res, void *dst);
void copy_res_value_to_object(object_t *obj, _ZVResource *res, const void *src);
void set_value(object_t *obj, Arg *arg);
void ZVSetValues(object_t *obj, Arg *args, int count);
void command_object_get_value_as_string(object_t *obj, const char *name);
