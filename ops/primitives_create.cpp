// The Create menu's commands: each primitive at the origin with its
// preference sizes, as the mouse tools make it on a click, added to the
// world as one undo step; and the new_cube command.
#include "core/command_result.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/transform.h"

namespace {

const point3_t origin = {0.0f, 0.0f, 0.0f};

// A maker's null answer adds nothing and records nothing.
void add_to_world(const char *undo_name, object_t *obj)
{
    if (!obj)
        return;
    add_undoable_world_add_object(undo_name, obj);
    redraw_all();  // the views show it at once, as undo and redo do
}

// The flat makers sized by a drag, given a drag without extent: a unit
// square around the origin in the view's plane.
object_t *click_at_origin(object_t *(*maker)(int, point3_t *, point3_t *), int view)
{
    point3_t p1 = origin, p2 = origin;
    return maker(view, &p1, &p2);
}

}  // namespace

void cmd_create_rect(int view) { add_to_world("add rect", click_at_origin(add_rect, view)); }

void cmd_create_grid(int view) { add_to_world("add grid", click_at_origin(add_grid, view)); }

void cmd_create_mesh(int view) { add_to_world("add mesh", click_at_origin(add_mesh, view)); }

void cmd_create_ellipse(int view) { add_to_world("add ellipse", create_regular_elipse(view)); }

void cmd_create_disk(int view) { add_to_world("add disk", create_regular_disk(view)); }

void cmd_create_cylinder(int view)
{
    // As the tool's click: a unit drag box around the origin sizes and places it.
    point3_t lo = origin, hi = origin;
    make_regular_shape(view, &lo, &hi, &origin, 1);
    object_t *obj = new_cylinder(view);
    if (!obj)
        return;
    const point3_t size = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    const point3_t centre = {(lo.x + hi.x) / 2.0f, (lo.y + hi.y) / 2.0f, (lo.z + hi.z) / 2.0f};
    scale_object_point(obj, &size);
    translate_object(obj, &centre);
    add_to_world("add cylinder", obj);
}

void cmd_create_cone(int view)
{
    point3_t lo = origin, hi = origin;
    make_regular_shape(view, &lo, &hi, &origin, 1);
    add_to_world("add cone", create_cone(view, &lo, &hi));
}

void cmd_create_box() { add_to_world("add box", create_regular_cube(&origin)); }

void cmd_create_sphere() { add_to_world("add sphere", create_regular_sphere(&origin)); }

void cmd_create_icosahedron() { add_to_world("add icosahedron", create_ico()); }

void cmd_new_cube()
{
    object_t *obj = create_regular_cube(&origin);
    object_add_child(world, obj);
    // Added without a record, so the older records no longer describe the
    // model's history.
    forget_history();
    command_result_append_int(object_id(obj));
}
