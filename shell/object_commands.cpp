// The commands that change one object directly: its data, name and url, its
// crease angle and normals, its place among its siblings, whether it is
// hidden or selected, and its named resources. None of them is an undo step;
// each first makes sure the id names an object of the world.
#include "core/hierarchy.h"
#include "core/normals.h"
#include "core/object.h"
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
