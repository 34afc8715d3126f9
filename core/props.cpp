// Properties (named string values kept in lists) and the resource table of
// the object record.
#include "core/props.h"

#include <strings.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/command_result.h"
#include "core/memory.h"

// Each row gives a resource's name twice, a type word, a byte size and the field's offset in
// object_t. The type word picks the copy rule in copy_res_value_to_object and the parse rule in
// zv_object_set_value_from_string. The size is what get_res_value_from_object copies out, so for a
// string row only the pointer is copied.
static _ZVResource core_resources[] = {
    {(char *)"name", (char *)"name", (char *)"string", sizeof(char *), offsetof(object_t, name), 0,
     nullptr},
    {(char *)"data", (char *)"data", (char *)"string", sizeof(char *), offsetof(object_t, data), 0,
     nullptr},
    {(char *)"url", (char *)"url", (char *)"string", sizeof(char *), offsetof(object_t, url), 0,
     nullptr},
    {(char *)"loc", (char *)"loc", (char *)"point", sizeof(point3_t), offsetof(object_t, loc), 0,
     nullptr},
    {(char *)"crease", (char *)"crease", (char *)"float", sizeof(float),
     offsetof(object_t, crease), 0, nullptr},
    {(char *)"subdivision_level", (char *)"subdivision_level", (char *)"uchar", sizeof(uint8_t),
     offsetof(object_t, subdivision_level), 0, nullptr},
};

// The resource count is derived from the array's size, so a row added to core_resources is counted
// without another edit.
_ZVObjectClass ZVCoreObjectClass = {nullptr, (char *)"Core", core_resources,
                                    (int)(sizeof(core_resources) / sizeof(core_resources[0]))};

// The copy starts from a null pointer, so string_set_value fills a fresh string and the caller's
// text stays the caller's.
static char *copy_string(const char *s)
{
    char *out = nullptr;
    string_set_value(&out, s);
    return out;
}

// The record is zeroed by calloc and each of the three strings is copied, so the new prop owns its
// strings and the arguments may be freed afterwards.
prop_t *zv_new_prop(const char *name, const char *type, const char *value)
{
    prop_t *p = (prop_t *)calloc(1, sizeof(prop_t));
    p->name = copy_string(name);
    p->type = copy_string(type);
    p->value = copy_string(value);
    return p;
}

// Only the strings are released; the prop_t itself stays for the caller to free. Nulling the
// pointers means a second call on the same prop frees nothing twice.
void zv_prop_free(prop_t *prop)
{
    if (prop == nullptr)
        return;
    if (prop->name)
        myfree(prop->name);
    if (prop->type)
        myfree(prop->type);
    if (prop->value)
        myfree(prop->value);
    prop->name = prop->type = prop->value = nullptr;
}

// Each prop is released in two steps, its strings through zv_prop_free and then the calloc'ed
// record with free. Only then are the list cells themselves released by list_free.
void zv_proplist_free(listitem **list)
{
    for (listitem *l = *list; l; l = l->next) {
        zv_prop_free((prop_t *)l->data);
        free(l->data);
    }
    list_free(list);
}

// The search is linear and case-sensitive and returns the first match. Props with a null name are
// skipped, and a null name matches nothing.
prop_t *zv_proplist_get_prop(listitem *list, const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (listitem *l = list; l; l = l->next) {
        prop_t *p = (prop_t *)l->data;
        if (p->name && strcmp(p->name, name) == 0)
            return p;
    }
    return nullptr;
}

// The answer is the prop's own string, not a copy. It stays owned by the prop and may be replaced
// by the next set on that name.
char *zv_proplist_get_value(listitem *list, const char *name)
{
    prop_t *p = zv_proplist_get_prop(list, name);
    return p ? p->value : nullptr;
}

// Answers 1 when an existing prop was updated and 0 when a new one was appended. Setting "colour"
// twice gives 0, then 1. The type is used only when the prop is created; an update keeps the old
// type.
int zv_proplist_set_value(listitem **list, const char *name, const char *type, const char *value)
{
    prop_t *p = zv_proplist_get_prop(*list, name);
    if (p) {
        string_set_value(&p->value, value);
        return 1;
    }
    list_add_item(list, zv_new_prop(name, type, value));
    return 0;
}

// Every prop is copied string by string. The cell returned by each list_add_item_fast call is
// passed back as last, so the copy keeps the source's order.
listitem *zv_proplist_duplicate(listitem *list)
{
    listitem *copy = nullptr;
    listitem *last = nullptr;
    for (listitem *l = list; l; l = l->next) {
        prop_t *p = (prop_t *)l->data;
        last = list_add_item_fast(&copy, last, zv_new_prop(p->name, p->type, p->value));
    }
    return copy;
}

// A null material answers 0 and stores nothing.
int zv_material_set_prop_value(material_t *material, const char *name, const char *type,
                               const char *value)
{
    if (material == nullptr)
        return 0;
    return zv_proplist_set_value(&material->props, name, type, value);
}

char *zv_material_get_prop_value(material_t *material, const char *name)
{
    return material ? zv_proplist_get_value(material->props, name) : nullptr;
}

int zv_material_get_num_prop(material_t *material)
{
    return material ? list_count(material->props) : 0;
}

// A negative index is refused before list_seekto is called. An index past the end gives null when
// list_seekto finds no cell.
prop_t *zv_material_get_prop_at(material_t *material, int i)
{
    if (material == nullptr || i < 0)
        return nullptr;
    listitem *cell = list_seekto(material->props, i);
    return cell ? (prop_t *)cell->data : nullptr;
}

int zv_object_set_prop_value(object_t *obj, const char *name, const char *type, const char *value)
{
    if (obj == nullptr)
        return 0;
    return zv_proplist_set_value(&obj->properties, name, type, value);
}

char *zv_object_get_prop_value(object_t *obj, const char *name)
{
    return obj ? zv_proplist_get_value(obj->properties, name) : nullptr;
}

// Looks only in the object's class table. The first resource whose name matches exactly is
// returned, and a null object, class or name gives null.
_ZVResource *zv_object_get_resource(object_t *obj, const char *name)
{
    if (obj == nullptr || obj->objclass == nullptr || name == nullptr)
        return nullptr;
    _ZVObjectClass *cls = obj->objclass;
    for (int i = 0; i < cls->num_resources; i++) {
        if (strcmp(cls->resources[i].name, name) == 0)
            return &cls->resources[i];
    }
    return nullptr;
}

// The field's address is the object's base address plus the byte offset stored in the resource
// row.
static char *field_of(object_t *obj, _ZVResource *res)
{
    return (char *)obj + res->offset;
}

// Exactly res->size bytes are copied, so dst must hold that many.
void get_res_value_from_object(object_t *obj, _ZVResource *res, void *dst)
{
    memcpy(dst, field_of(obj, res), res->size);
}

// The byte count comes from the type word, not from res->size. Unknown types are reported and
// leave the field untouched.
void copy_res_value_to_object(object_t *obj, _ZVResource *res, const void *src)
{
    char *field = field_of(obj, res);
    const char *type = res->type;
    if (strcmp(type, "int") == 0 || strcmp(type, "boolean") == 0) {
        memcpy(field, src, sizeof(int));
    } else if (strcmp(type, "float") == 0) {
        memcpy(field, src, sizeof(float));
    } else if (strcmp(type, "uchar") == 0) {
        memcpy(field, src, 1);
    } else if (strcmp(type, "point") == 0) {
        memcpy(field, src, 3 * sizeof(float));
    } else if (strcmp(type, "string") == 0) {
        // The new copy is made before the old string is freed, so setting a string field to its
        // own current text still copies live memory.
        char *old;
        memcpy(&old, field, sizeof old);
        char *copy = nullptr;
        string_set_value(&copy, (const char *)src);
        if (old)
            myfree(old);
        memcpy(field, &copy, sizeof copy);
    } else {
        printf("copy_res_value_to_object: unknown resource type %s for resource %s\n", type,
               res->name);
    }
}

// Unlike zv_object_get_resource, this does not stop at the first match: every resource with the
// name is set. arg->value must point to a value laid out for the resource's type.
void set_value(object_t *obj, Arg *arg)
{
    if (obj == nullptr || obj->objclass == nullptr || arg == nullptr || arg->name == nullptr)
        return;
    _ZVObjectClass *cls = obj->objclass;
    for (int i = 0; i < cls->num_resources; i++) {
        if (strcmp(cls->resources[i].name, arg->name) == 0)
            copy_res_value_to_object(obj, &cls->resources[i], arg->value);
    }
}

void ZVSetValues(object_t *obj, Arg *args, int count)
{
    for (int i = 0; i < count; i++)
        set_value(obj, &args[i]);
}

// Booleans are the words true and false (any case) or 1 and 0; anything else
// is refused rather than guessed.
static int parse_boolean(const char *text, int *out)
{
    // "True" and "0" are accepted, while "yes", "2" or "1.0" answer 0 and leave *out untouched.
    if (strcasecmp(text, "true") == 0 || strcmp(text, "1") == 0) {
        *out = 1;
        return 1;
    }
    if (strcasecmp(text, "false") == 0 || strcmp(text, "0") == 0) {
        *out = 0;
        return 1;
    }
    return 0;
}

// The text is turned into a value of the resource's type and handed to copy_res_value_to_object.
// Int, uchar and float text is not checked, so "abc" stores 0. A uchar keeps only the low byte:
// "300" stores 44.
void zv_object_set_value_from_string(object_t *obj, const char *name, const char *text)
{
    if (obj == nullptr) {
        printf("zv_object_set_value_from_string - NULL object passed to set resource %s to %s\n",
               name ? name : "(null)", text ? text : "(null)");
        return;
    }
    _ZVResource *res = zv_object_get_resource(obj, name);
    if (res == nullptr) {
        printf("resource %s not found in object\n", name ? name : "(null)");
        return;
    }
    // A null text counts as empty, so a string field becomes "", numbers become 0 and a boolean is
    // refused.
    if (text == nullptr)
        text = "";
    const char *type = res->type;
    if (strcmp(type, "int") == 0) {
        int v = (int)strtol(text, nullptr, 10);
        copy_res_value_to_object(obj, res, &v);
    } else if (strcmp(type, "uchar") == 0) {
        uint8_t v = (uint8_t)strtol(text, nullptr, 10);
        copy_res_value_to_object(obj, res, &v);
    } else if (strcmp(type, "float") == 0) {
        float v = (float)strtod(text, nullptr);
        copy_res_value_to_object(obj, res, &v);
    } else if (strcmp(type, "boolean") == 0) {
        int v;
        if (!parse_boolean(text, &v)) {
            printf("zv_object_set_value_from_string: invalid boolean %s for resource %s\n", text,
                   res->name);
            return;
        }
        copy_res_value_to_object(obj, res, &v);
    } else if (strcmp(type, "string") == 0) {
        copy_res_value_to_object(obj, res, text);
    } else if (strcmp(type, "point") == 0) {
        float v[3];
        // All three numbers are required; "1 2" is reported and leaves the point as it was.
        if (sscanf(text, "%f %f %f", &v[0], &v[1], &v[2]) != 3) {
            printf("zv_object_set_value_from_string: invalid point %s for resource %s\n", text,
                   res->name);
            return;
        }
        copy_res_value_to_object(obj, res, v);
    } else {
        printf("zv_object_set_value_from_string: unknown resource type %s for resource %s\n", type,
               res->name);
    }
}

// The value goes into the command result instead of being returned. A null object reaches the
// not-found message, because zv_object_get_resource answers null for it.
void command_object_get_value_as_string(object_t *obj, const char *name)
{
    _ZVResource *res = zv_object_get_resource(obj, name);
    if (res == nullptr) {
        printf("resource %s not found in object\n", name ? name : "(null)");
        return;
    }
    const char *type = res->type;
    if (strcmp(type, "int") == 0 || strcmp(type, "boolean") == 0) {
        int v;
        get_res_value_from_object(obj, res, &v);
        command_result_append_int(v);
    } else if (strcmp(type, "uchar") == 0) {
        uint8_t v;
        get_res_value_from_object(obj, res, &v);
        command_result_append_int(v);
    } else if (strcmp(type, "float") == 0) {
        float v;
        get_res_value_from_object(obj, res, &v);
        command_result_append_float(v);
    } else if (strcmp(type, "string") == 0) {
        char *v;
        get_res_value_from_object(obj, res, &v);
        command_result_append_string(v);
    } else if (strcmp(type, "point") == 0) {
        float v[3];
        get_res_value_from_object(obj, res, v);
        char buf[128];
        // Each coordinate is written with %g, so 1.5, 0 and -2 give "1.5 0 -2".
        snprintf(buf, sizeof buf, "%g %g %g", (double)v[0], (double)v[1], (double)v[2]);
        command_result_append_string(buf);
    } else {
        printf("unknown resource type in command_object_get_value_as_string\n");
    }
}
