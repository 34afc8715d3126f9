// The commands that change one object directly: its data, name and url, its
// crease angle and normals, its place among its siblings, whether it is
// hidden or selected, and its named resources; and the properties of palette
// materials. None of them is an undo step; each first makes sure the id (or
// the material's index) names something that exists.
#include <cstdio>

#include "core/command_result.h"
#include "core/hierarchy.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/props.h"
#include "core/selection.h"
#include "shell/query_commands.h"

void cmd_object_set_data(int id, char *data)
{
    if (object_t *obj = object_in_world(id))
        object_set_userdata(obj, data);
}

void cmd_object_set_crease_angle(int id, float angle)
{
    if (object_t *obj = object_in_world(id)) {
        zv_object_set_crease_angle(obj, angle);
        object_calc_normals(obj);
    }
}

void cmd_object_calc_normals(int id)
{
    if (object_t *obj = object_in_world(id))
        object_calc_normals(obj);
}

void cmd_object_move_to_head(int id)
{
    if (object_t *obj = object_in_world(id))
        object_move_to_head(obj);
}

void cmd_object_hide(int id)
{
    if (object_t *obj = object_in_world(id)) {
        zv_unselect_object(obj);
        object_set_visible(obj, 0);
    }
}

void cmd_object_unhide(int id)
{
    if (object_t *obj = object_in_world(id))
        object_set_visible(obj, 1);
}

void cmd_object_select(int id)
{
    if (object_t *obj = object_in_world(id))
        zv_select_object(obj);
}

void cmd_object_deselect(int id)
{
    if (object_t *obj = object_in_world(id))
        zv_unselect_object(obj);
}

void cmd_object_set_value(int id, char *resource, char *value)
{
    if (object_t *obj = object_in_world(id))
        zv_object_set_value_from_string(obj, resource, value);
}

void cmd_object_get_value(int id, char *resource)
{
    if (object_t *obj = object_in_world(id))
        command_object_get_value_as_string(obj, resource);
}

void cmd_set_current_object_name(char *name)
{
    if (object_t *obj = current_object_in_world())
        object_set_name(obj, name);
}

void cmd_set_current_object_url(char *url)
{
    if (object_t *obj = current_object_in_world())
        object_set_url(obj, url);
}

void cmd_set_current_object_data(char *data)
{
    if (object_t *obj = current_object_in_world())
        object_set_userdata(obj, data);
}

// ---- properties of palette materials ----

static material_t *material_at(int index) { return index >= 0 && index < num_palette ? palette[index] : nullptr; }

void command_material_set_property(int index, const char *name, const char *type, const char *value)
{
    material_t *material = material_at(index);
    if (!material) {
        printf("warning - bad material index passed to material_set_property (%d)\n", index);
        return;
    }
    zv_material_set_prop_value(material, name, type, value);
}

void command_material_get_property(int index, const char *name)
{
    material_t *material = material_at(index);
    command_result_append_string(material ? zv_material_get_prop_value(material, name) : nullptr);
}
