// The modelling operations the views' mouse and key tools call, handed to
// them at start-up: the views may not reach the operations themselves.
#include "shell/tool_operations.h"

#include "ops/bevel.h"
#include "ops/delete.h"
#include "ops/divide.h"
#include "ops/extrude.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/surface_attributes.h"
#include "ops/transform.h"
#include "ops/uvmap.h"
#include "view/tool_ops.h"
#include "view/tools.h"

// Stores in each field of the views' operation table the function of the same name from the ops
// headers, then calls watch_selection_under_drags.
void install_tool_operations()
{
    // A reference, so every assignment below lands in the shared tool_ops that the views read, not
    // in a local copy.
    tool_operations &t = tool_ops;
    // A field of tool_operations that is not assigned here is left as it was by this function.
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
    t.extrude_selected = extrude_selected;
    t.delete_all_selected = delete_all_selected;
    t.selected_surfaces_bevel = selected_surfaces_bevel;
    t.selected_surfaces_indent = selected_surfaces_indent;
    t.selected_combine_surfaces = selected_combine_surfaces;
    t.selected_move_surfaces_forward = selected_move_surfaces_forward;
    // Called only after every field above has been set, so it runs with the whole table already
    // filled.
    watch_selection_under_drags();
}
