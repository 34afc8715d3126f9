// The modelling operations the views' mouse and key tools call, handed to
// them at start-up: the views may not reach the operations themselves.
#include "shell/tool_operations.h"

#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/transform.h"
#include "ops/uvmap.h"
#include "view/tool_ops.h"

void install_tool_operations()
{
    tool_operations &t = tool_ops;
    t.add_circle = add_circle;
    t.create_regular_elipse = create_regular_elipse;
    t.add_disk = add_disk;
    t.create_regular_disk = create_regular_disk;
    t.add_rect = add_rect;
    t.add_grid = add_grid;
    t.add_mesh = add_mesh;
    t.add_cube = add_cube;
    t.create_regular_cube = create_regular_cube;
    t.make_regular_shape = make_regular_shape;
    t.new_cylinder = new_cylinder;
    t.add_sphere = add_sphere;
    t.create_regular_sphere = create_regular_sphere;
    t.translate_object = translate_object;
    t.scale_object_point = scale_object_point;
    t.calc_texture_coors = calc_texture_coors;
    t.selected_translate = selected_translate;
    t.selected_scale_to_bound = selected_scale_to_bound;
    t.rotate_selected = rotate_selected;
}
