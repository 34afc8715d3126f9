// The built-in command table. `list` prints it in this stored order, so new
// rows go where the command's name stands in the full vocabulary. Each row
// is checked against its handler's type as it compiles (shell/command_row.h).
#include "shell/commands.h"

#include "core/groups.h"
#include "core/hidelock.h"
#include "core/hooks.h"
#include "core/mesh.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "ops/bevel.h"
#include "ops/clipboard.h"
#include "ops/convex_hull.h"
#include "ops/create_surface.h"
#include "ops/delaunay.h"
#include "ops/delete.h"
#include "ops/divide.h"
#include "ops/extrude.h"
#include "ops/hole_spike.h"
#include "ops/merge_fragment.h"
#include "ops/object_mirror.h"
#include "ops/optimize.h"
#include "ops/primitives.h"
#include "ops/reduce.h"
#include "ops/revolve.h"
#include "ops/scale.h"
#include "ops/spline.h"
#include "ops/subdivide.h"
#include "ops/surface_attributes.h"
#include "ops/transform.h"
#include "ops/triangulate.h"
#include "ops/vertex_edits.h"
#include "shell/browser.h"
#include "shell/command_row.h"
#include "shell/edit_commands.h"
#include "shell/menus.h"
#include "shell/plugins.h"
#include "shell/prefs.h"
#include "shell/query_commands.h"
#include "shell/registry.h"
#include "shell/tcl_setup.h"
#include "shell/texture_commands.h"
#include "shell/uv_commands.h"
#include "formats/native/font_file.h"
#include "text/ttfont.h"
#include "view/ui/animator.h"
#include "view/frame/background.h"
#include "view/ui/fit.h"
#include "view/ui/keys.h"
#include "view/ui/redraw.h"
#include "view/frame/renderer.h"
#include "view/ui/tools.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_flight.h"
#include "view/ui/zoom.h"

// Each ZV_COMMAND row holds the name, the handler cast to void *, the word count, the argument
// template, the usage text and the description. The count is accepted only after command_row_check
// has compared it with the template and the handler's parameter types. For example, "rotate_about"
// with "ffffff" must give 6 and a handler of six floats, and "keypress" with "dsd" needs int, char
// * or const char *, then int. A row with a null template must give 0 and a handler without
// parameters. The "argv" row skips the length test, so ttfont_create_text's 8 counts only as
// words; its handler must take (int, char **).
command_t commands[] = {
    ZV_COMMAND("add_text", add_text, 1, "s", "<string text>", nullptr),
    ZV_COMMAND("animator_advance_animation", animator_advance_animation, 1, "f", "<delta time>",
               "move anim this far ahead in time"),
    ZV_COMMAND("animator_get_current_time", cmd_animator_get_current_time, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("animator_get_max_time", cmd_animator_get_max_time, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("animator_set_current_time", animator_set_current_time, 1, "f", "<time>",
               "zap straight to this point in time"),
    ZV_COMMAND("align_vertices_to_axis", selected_vertices_align_to_axis, 1, "d", "<int axis>", "align vertices to axis"),
    ZV_COMMAND("calc_surface_area", selected_calc_area, 0, nullptr, nullptr, "popup a surface area dialog"),
    ZV_COMMAND("clear_all", cmd_clear_all, 0, nullptr, nullptr, "delete everything"),
    ZV_COMMAND("clear_background_image", cmd_clear_background_image, 1, "d", "<win>",
               "remove a background image from an orth window"),
    ZV_COMMAND("clear_selection", clear_selection_refresh, 0, nullptr, nullptr, "clear selection and redraw windows"),
    ZV_COMMAND("clipboard_copy", clipboard_copy, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("clipboard_cut", clipboard_cut, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("clipboard_paste", clipboard_paste, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("clone_selection", cmd_clone_selection, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("commit_subdivisions", selected_commit_subdivisions, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("combine_surfaces", selected_combine_surfaces, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("convexhull", selected_make_convex_hull, 0, nullptr, "", ""),
    ZV_COMMAND("copy_3d_win_to_clipboard", copy_3d_win_to_clipboard, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("createsurface", selected_create_surface, 0, nullptr, nullptr,
               "create a surface using selected vertices (order is important)"),
    ZV_COMMAND("create_text", add_text, 1, "s", "<string text>", nullptr),
    ZV_COMMAND("delaunay", selected_delaunay, 1, "d", "<int axis>", "delaunay"),
    ZV_COMMAND("edit_palette_entry", edit_palette_entry, 1, "d", "<entrynum>", nullptr),
    ZV_COMMAND("execute", cmd_execute, 1, "s", "<string system-command>", nullptr),
    ZV_COMMAND("exporter_write_file", cmd_exporter_write_file, 2, "ss", "<string exporter-name> <filename>", nullptr),
    ZV_COMMAND("exporter_select_file", zv_exporter_select_file, 1, "s", "<string exporter-name>", nullptr),
    ZV_COMMAND("exporters_get_names", cmd_exporters_get_names, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("exporters_get_descs", cmd_exporters_get_descs, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("extrude_along_path", zv_extrude_along_path, 0, nullptr, nullptr, "extrude along the defined path"),
    ZV_COMMAND("extrude_dist", selected_extrude_dist, 3, "fff", "<float x> <float y> <float z>",
               "extrude selection by this distance/direction"),
    ZV_COMMAND("define_extrude_path", zv_define_path_object, 0, nullptr, nullptr,
               "define the line object used in 'extrude along path'"),
    ZV_COMMAND("delete", delete_all_selected, 0, nullptr, nullptr, "remove selection and redraw all"),
    ZV_COMMAND("divide_edge", selected_divide_edges, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("do_perspective", recalc_perspective, 0, nullptr, nullptr, "reconfigure the perspective of the 3D window"),
    ZV_COMMAND("duplicate", selected_duplicate, 0, nullptr, nullptr, "clone selected and translate by one grid cell"),
    ZV_COMMAND("file_select_texture", file_select_texture, 0, nullptr, nullptr,
               "open a texture file dialog and load a texture"),
    ZV_COMMAND("file_select_background_image", file_select_background_image, 1, "d", "<windownum>",
               "open a texture file dialog and load as a background image"),
    ZV_COMMAND("fit_selected_all", fit_selected_all, 0, nullptr, nullptr, "Fit selection to orth views"),
    ZV_COMMAND("fit_all", fit_all, 0, nullptr, nullptr, "Fit model to orth views"),
    ZV_COMMAND("flip_edge", selected_flip_edge, 0, nullptr, nullptr, "flip the edge of two adjacent triangles"),
    ZV_COMMAND("get_3d_cursor", cmd_get_3d_cursor, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_current_object", cmd_get_current_object, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_world", cmd_get_world, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_info", cmd_get_info, 0, nullptr, nullptr, "get details about current model"),
    ZV_COMMAND("get_importer_info", cmd_get_importer_info, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_exporter_info", cmd_get_exporter_info, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_plugin_info_all", cmd_get_plugin_info_all, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_plugin_info", cmd_get_plugin_info, 1, "s", nullptr, nullptr),
    ZV_COMMAND("get_plugin_about", cmd_get_plugin_about, 1, "s", nullptr, nullptr),
    ZV_COMMAND("get_plugin_list", cmd_get_plugin_list, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_lights", cmd_get_lights, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_platform", cmd_get_platform, 0, nullptr, nullptr, "returns a string indicating the OS/machine type"),
    ZV_COMMAND("get_selected_objects", cmd_get_selected_objects, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_selection_size", cmd_get_selection_size, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_selection_centre", cmd_get_selection_centre, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_texture_repoff", cmd_get_texture_repoff, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_version_string", cmd_get_version_string, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("get_version_number", cmd_get_version_number, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("goto_selected_all", goto_selected_all, 0, nullptr, nullptr, "Centre orth views about selection"),
    ZV_COMMAND("group", group_selected_objects, 0, nullptr, "group", "group selected objects"),
    ZV_COMMAND("hide_selected", hide_selected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("hide_unselected", hide_unselected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("insert_vertex", selected_insert_vertex, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("inituv", cmd_inituv, 1, "s", nullptr, nullptr),
    ZV_COMMAND("keypress", cmd_keypress, 3, "dsd", "<win> <key> <qual>", "handle keypress"),
    ZV_COMMAND("list", list_commands, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("load_zv", cmd_load_zv, 1, "s", "<filename>", "load an ZORV format file"),
    ZV_COMMAND("load_file", zv_world_import_file, 1, "s", "<filename>",
               "load a geometry file (uses file suffix to determine importer)"),
    ZV_COMMAND("load_file_select", zv_file_select_import, 1, "s", "<title>",
               "select and load a geometry file (uses file suffix to determine importer)"),
    ZV_COMMAND("add_new_texture", cmd_add_new_texture, 1, "s", "<filename>", nullptr),
    ZV_COMMAND("search_and_set_new_texture", cmd_search_and_set_new_texture, 2, "ss",
               "<geometryfilename> <texturename>", nullptr),
    ZV_COMMAND("load_background_image", cmd_load_background_image, 2, "sd", "<filename> <windownum>",
               "Load named picture file into the bcakground of window"),
    ZV_COMMAND("lock_selected", lock_selected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("lock_unselected", lock_unselected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("menu_credits", credits_popup, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("mirror", selected_mirror, 1, "d", "<int axis>", "mirror selected about specified axis"),
    ZV_COMMAND("move", cmd_move, 3, "fff", "<float x> <float y> <float z>", "translate selection (relative)"),
    ZV_COMMAND("move_to", selection_move_to_f, 3, "fff", "<float x> <float y> <float z>",
               "translate selection (absolute - based on centre point)"),
    ZV_COMMAND("new_cube", cmd_new_cube, 0, nullptr, nullptr, "add a regular cube centred at the origin"),
    ZV_COMMAND("new_palette_entry", new_palette_entry, 1, "d", "<int index>", nullptr),
    ZV_COMMAND("prefs_set_defaults", prefs_set_defaults, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("object_explode", selected_object_explode, 1, "f", "<float explode_dist>", "fragment and explode surfaces"),
    ZV_COMMAND("object_get_children", cmd_object_get_children, 1, "d", "<int object_id>", "returns a list of object ids"),
    ZV_COMMAND("object_get_type", cmd_object_get_type, 1, "d", "<int object_id>", "returns the object's type"),
    ZV_COMMAND("object_get_name", cmd_object_get_name, 1, "d", "<int object_id>", "returns the object's name"),
    ZV_COMMAND("object_get_surfaces", cmd_object_get_surfaces, 1, "d", "<int object_id>", "returns list of surfaces ids"),
    ZV_COMMAND("object_get_vertices", cmd_object_get_vertices, 1, "d", "<int object_id>", nullptr),
    ZV_COMMAND("object_get_centre", cmd_object_get_centre, 1, "d", "<int object_id>", "returns object centre x y z"),
    ZV_COMMAND("object_get_url", cmd_object_get_url, 1, "d", "<int object_id>", "returns object url"),
    ZV_COMMAND("object_get_data", cmd_object_get_data, 1, "d", "<int object_id>", "returns object data"),
    ZV_COMMAND("object_get_crease_angle", cmd_object_get_crease_angle, 1, "d", "<int object_id>",
               "returns object's crease angle"),
    ZV_COMMAND("object_set_crease_angle", cmd_object_set_crease_angle, 2, "df", "<int object_id> <float angle>",
               "sets object's crease angle"),
    ZV_COMMAND("object_get_subdivision_level", cmd_object_get_subdivision_level, 1, "d", "<int object_id>",
               "returns object's subdivision preview level"),
    ZV_COMMAND("object_set_subdivision_level", cmd_object_set_subdivision_level, 2, "dd", "<int object_id> <int level>",
               "sets object's subdivision preview level"),
    ZV_COMMAND("object_set_data", cmd_object_set_data, 2, "ds", "<int object_id> <string data>", "set object data"),
    ZV_COMMAND("object_calc_normals", cmd_object_calc_normals, 1, "d", "<int objectid>", nullptr),
    ZV_COMMAND("object_fragment", selected_object_fragment, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("object_merge", selected_object_merge, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("object_mirror", selected_object_mirror, 1, "d", "<int 0-5>", "mirrors +x, -x, +y, -y, +z or -z"),
    ZV_COMMAND("object_move_to_head", cmd_object_move_to_head, 1, "d", "<int objectid>",
               "move object to the head in it's parents list of children"),
    ZV_COMMAND("object_recentre", selected_recentre, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("object_is_selected", cmd_object_is_selected, 1, "d", "<int object_id>", nullptr),
    ZV_COMMAND("object_is_visible", cmd_object_is_visible, 1, "d", "<int object_id>", nullptr),
    ZV_COMMAND("object_hide", cmd_object_hide, 1, "d", "<int object_id>", nullptr),
    ZV_COMMAND("object_unhide", cmd_object_unhide, 1, "d", "<int object_id>", nullptr),
    ZV_COMMAND("object_set_value", cmd_object_set_value, 3, "dss", "object, resource_name, value", nullptr),
    ZV_COMMAND("object_get_value", cmd_object_get_value, 2, "ds", "object, resource_name", nullptr),
    ZV_COMMAND("object_select", cmd_object_select, 1, "d", "<int object_id>", "select the object"),
    ZV_COMMAND("object_deselect", cmd_object_deselect, 1, "d", "<int object_id>", "deselect the object"),
    ZV_COMMAND("object_mincentre", selected_mincentre, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("object_snap_together_by_vertices", allign_objects_using_2_vert, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("optimize", optimize_selected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("optimize_surfaces", selected_optimize_surfaces, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("quad_from_triangle_pair", selected_quad_from_triangle_pair, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("person_get_loc_dir", cmd_person_get_loc_dir, 0, nullptr, nullptr, "get the person location and direction"),
    ZV_COMMAND("person_set_loc_dir", person_set_loc_dir_string, 1, "s", "<string - 6 floats>",
               "set the person location and direction"),
    ZV_COMMAND("person_level", viewer_level, 0, nullptr, nullptr, "set the viewpoint to be level"),
    ZV_COMMAND("plugin_load", cmd_plugin_load, 1, "s", "<filename>", "load and initialise a plugin"),
    ZV_COMMAND("recalc_normals_all", recalc_normals_all, 0, nullptr, nullptr, "recalculate all normals"),
    ZV_COMMAND("redo", REDO, 0, nullptr, nullptr, "redo last undo"),
    ZV_COMMAND("redraw_all", redraw_all, 0, nullptr, nullptr, "redraw 3D and orthographic windows"),
    ZV_COMMAND("redraw_3d", redraw_3d, 0, nullptr, nullptr, "redraw 3d window"),
    ZV_COMMAND("redraw_orth", redraw_orth, 0, nullptr, nullptr, "redraw orthograpic windows"),
    ZV_COMMAND("reduce", selected_objects_reduce, 1, "d", "<int target percentage vertex loss>", "reduce polys"),
    ZV_COMMAND("reset_views", reset_views, 0, nullptr, nullptr, "reset window views to initial setup"),
    ZV_COMMAND("remap_textures", cmd_remap_textures, 1, "d", "<int window>", nullptr),
    ZV_COMMAND("removesurface", selected_remove_surfaces, 0, nullptr, nullptr, "remove selected surfaces, vertices remain"),
    ZV_COMMAND("revolve", rotate_form_selected_objects, 1, "d", "<int axis>", "Revolve selected around an axis"),
    ZV_COMMAND("rotate", rotate_selection_f, 3, "fff", "<float rx-degs> <float ry-degs> <float rz-degs>",
               "rotate selection about origin"),
    ZV_COMMAND("rotate_axis_angle", selection_rotate_axis_angle, 2, "ff", "<float axis> <float angle>",
               "Rotate selected around an axis, with angle"),
    ZV_COMMAND("rotate_about", rotate_selection_about_f, 6, "ffffff",
               "<float rx-degs> <float ry-degs> <float rz-degs> <float x_ <float y> <float z>",
               "rotate selection about a point"),
    ZV_COMMAND("save_zv", cmd_save_zv, 1, "s", "<filename>", "save an ZORV format file"),
    ZV_COMMAND("save_selection_zv", cmd_save_selection_zv, 1, "s", "<filename>",
               "save the selection in an ZORV format file"),
    ZV_COMMAND("save_settings", save_prefs, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("set_no_texture", selected_texture_off, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("scale", selected_scale, 3, "fff", "<float scale-x> <float scale-y> <float scale-z>", nullptr),
    ZV_COMMAND("select_all", select_all, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("select_by_name", select_by_name, 1, "s", "<string name>", nullptr),
    ZV_COMMAND("select_part_selected_surfaces", select_part_selected_surfaces, 0, nullptr, nullptr,
               "select all vertices in surfaces that are part selected"),
    ZV_COMMAND("selection_get_num_vertices", cmd_selection_get_num_vertices, 0, nullptr, nullptr, "get number selected"),
    ZV_COMMAND("selection_get_num_surfaces", cmd_selection_get_num_surfaces, 0, nullptr, nullptr, "get number selected"),
    ZV_COMMAND("selection_get_num_objects", cmd_selection_get_num_objects, 0, nullptr, nullptr, "get number selected"),
    ZV_COMMAND("select_surfaces_by_material", select_surfaces_by_material, 1, "d", "<material number>", nullptr),
    ZV_COMMAND("selected_texture_off", selected_texture_off, 0, nullptr, nullptr, "set no textures on all selected"),
    ZV_COMMAND("set_col", selected_set_surface_col_index, 1, "d", "<int colindex>", "set selected surfaces to this col"),
    ZV_COMMAND("set_current_object_data", cmd_set_current_object_data, 1, "s", "<string new-data>", nullptr),
    ZV_COMMAND("set_current_object_name", cmd_set_current_object_name, 1, "s", "<string new-name>", nullptr),
    ZV_COMMAND("set_current_object_url", cmd_set_current_object_url, 1, "s", "<string new-url>", nullptr),
    ZV_COMMAND("set_draw_mode", set_new_draw_mode_string, 1, "s", "<string draw-mode-num>", nullptr),
    ZV_COMMAND("set_palette_entry", set_palette_entry, 15, "dffffffffffffff",
               "<int entrynum> <float red> <float green> <float blue>  <float ambient-red> <float ambient-green> "
               "<float ambient-blue> <float emissive-red> <float emissive-green> <float emissive-blue> "
               "<float specular-red> <float specular-green> <float specular-blue> <float shininess> "
               "<float transp>",
               nullptr),
    ZV_COMMAND("set_select_mode", set_new_select_mode, 1, "d", "<int select-mode-num>", nullptr),
    ZV_COMMAND("set_spin_viewer", person_set_spin, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("set_texture", selected_texture_set, 1, "d", "<int texture-num>", nullptr),
    ZV_COMMAND("set_texture_repeats", selected_set_texture_repeats, 2, "ff", "<float rx> <float ry>", nullptr),
    ZV_COMMAND("set_texture_offsets", selected_set_texture_offsets, 2, "ff", "<float rx> <float ry>", nullptr),
    ZV_COMMAND("set_surface_type", selected_set_surface_type, 1, "d", "<int surfacetype>", nullptr),
    ZV_COMMAND("set_view_3d_selection", set_3d_view_selection, 0, nullptr, nullptr, "centre view about selection"),
    ZV_COMMAND("set_view_3d_cursor", set_3d_view_cursor, 0, nullptr, nullptr, "centre view about cursor"),
    ZV_COMMAND("set_view_3d_origin", set_3d_view_origin, 0, nullptr, nullptr, "centre view about origin"),
    ZV_COMMAND("set_walk_viewer", person_set_walk, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("size_to", selection_size_to_f, 3, "fff", "<float x> <float y> <float z>", nullptr),
    ZV_COMMAND("smooth_vertices", selected_smooth_vertices, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("snaptogether", selected_snap_together, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("snaptogetherdistance", selected_snap_together_distance, 1, "f", "<dist>",
               "snap vertices together by distance"),
    ZV_COMMAND("snaptogrid", selected_snap_to_grid, 0, nullptr, nullptr, "move all selected vertices to closest grid point"),
    ZV_COMMAND("surface_bevel", selected_surfaces_bevel, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_indent", selected_surfaces_indent, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("start_web_browser", start_web_browser, 1, "s", "<string url>",
               "start up a web browser with this URL"),
    ZV_COMMAND("surface_change_vertex_order", selected_surface_change_vertex_order, 0, nullptr, nullptr,
               "change the order of a surfaces vertex references (moves first to last)"),
    ZV_COMMAND("surface_create_object", selected_surfaces_create_object, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_flip_normals", selected_flip_surface_normals, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_make_hole", selected_surfaces_make_hole, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_set_shaded", selected_set_surface_shading, 1, "d", "<int flag>", nullptr),
    ZV_COMMAND("surface_set_twosided", selected_set_surface_twosided, 1, "d", "<int flag>", nullptr),
    ZV_COMMAND("surface_spike", selected_spike_surfaces, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_spline", spline_selected, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("test", test, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_subdivide", selected_subdivide_surfaces, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("surface_triangulate", selected_surface_triangulate, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("object_subdivision", selected_subdivide_objects, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("texture_set", selected_texture_set, 1, "d", "<int texture-index>",
               "set this texture on all selected objects"),
    ZV_COMMAND("ttfont_create_text", ttfont_create_text, 8, "argv",
               "<font path> <text> <object type> <point size> <extrude depth> <bevel depth> <bevel angle> "
               "<font detail>",
               "Render 3D text shaped by truetype (.ttf) font"),
    ZV_COMMAND("ungroup", ungroup_selected_objects, 0, nullptr, "ungroup", "ungroup selected objects"),
    ZV_COMMAND("undo", UNDO, 0, nullptr, nullptr, "undo"),
    ZV_COMMAND("unhide", show_all, 0, nullptr, nullptr, "undo"),
    ZV_COMMAND("unlock", unlock_all, 0, nullptr, nullptr, "unlock all"),
    ZV_COMMAND("unselect_by_name", unselect_by_name, 1, "s", "<string object_name>",
               "remove objects with this name from the selection"),
    ZV_COMMAND("unshare_vertices", selected_unshare_vertices, 0, nullptr, nullptr,
               "ensure each selected vertex is owned by one surface only"),
    ZV_COMMAND("viewer_flyto", person_flyto, 7, "dffffff", "<steps> (pos x y x> <dir x y z>", "fly viewer to this pos/dir"),
    ZV_COMMAND("window_draw_texture", cmd_window_draw_texture, 2, "ds", "<texture id> <window>",
               "draw a texture in a window"),
    ZV_COMMAND("zoom_in", zoom_in, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("zoom_out", zoom_out, 0, nullptr, nullptr, nullptr),
    ZV_COMMAND("zoomview", zoom_view, 2, "dd", "<view id (0-3)> <direction>", "zoom a view"),
    ZV_COMMAND("execute_surface_filter", execute_surface_filter, 1, "s", nullptr, nullptr),
    // Ours: the Create menu's primitives at the origin, each one undo step.
    ZV_COMMAND("create_rect", cmd_create_rect, 1, "d", "<int view>", "add a rectangle at the origin"),
    ZV_COMMAND("create_grid", cmd_create_grid, 1, "d", "<int view>", "add a grid at the origin"),
    ZV_COMMAND("create_mesh", cmd_create_mesh, 1, "d", "<int view>", "add a mesh at the origin"),
    ZV_COMMAND("create_ellipse", cmd_create_ellipse, 1, "d", "<int view>", "add an ellipse at the origin"),
    ZV_COMMAND("create_disk", cmd_create_disk, 1, "d", "<int view>", "add a disk at the origin"),
    ZV_COMMAND("create_cylinder", cmd_create_cylinder, 1, "d", "<int view>", "add a cylinder at the origin"),
    ZV_COMMAND("create_cone", cmd_create_cone, 1, "d", "<int view>", "add a cone at the origin"),
    ZV_COMMAND("create_box", cmd_create_box, 0, nullptr, nullptr, "add a box at the origin"),
    ZV_COMMAND("create_sphere", cmd_create_sphere, 0, nullptr, nullptr, "add a sphere at the origin"),
    ZV_COMMAND("create_icosahedron", cmd_create_icosahedron, 0, nullptr, nullptr, "add an icosahedron at the origin"),
    // Ours: the animation bar shows only while there are bones.
    ZV_COMMAND("animator_get_num_bones", cmd_animator_get_num_bones, 0, nullptr, nullptr, "returns the number of bones"),
    // Ours: File > Open replaces the model only with what a reader made of
    // the file, and File > New starts without the bones of the old model.
    ZV_COMMAND("open_zv", cmd_open_zv, 1, "s", "<filename>",
               "replace the model with the one in a file (any format a reader reads); a file that cannot be read "
               "leaves the model as it was"),
    ZV_COMMAND("animator_clear_bones", cmd_animator_clear_bones, 0, nullptr, nullptr,
               "forget every bone and set the animation's times back to their start"),
    // Ours: the export dialog adds a format's suffix to a name typed without one.
    ZV_COMMAND("exporters_get_suffixes", cmd_exporters_get_suffixes, 0, nullptr, nullptr, nullptr),
    // Ours: the hierarchy window tells hidden objects from locked ones.
    ZV_COMMAND("object_get_hide_lock", cmd_object_get_hide_lock, 1, "d", "<int object_id>",
               "returns hidden, locked, both or neither"),
    // The 3D menu's remembered views: the whole view of either mode.
    ZV_COMMAND("person_get_view", cmd_person_get_view, 0, nullptr, nullptr,
               "get the whole 3D view: spin or walk and its numbers"),
    ZV_COMMAND("person_set_view", person_set_view_string, 1, "s", "<walk|spin and 15 floats>",
               "set the whole 3D view"),
};

// The row count comes from the array's own size at compile time, so adding or removing a row needs
// no edit here. This holds only while commands is the full array defined above, not a pointer.
const int num_commands = sizeof commands / sizeof commands[0];
