// The preferences: one global record with a field per setting, the table of
// named, typed entries that describes it, lookups by name, and the file.
#pragma once

#include <cstddef>
#include <string>

#include "core/list.h"

// Type bits of prefspec.flags (exactly one per entry), plus "not saved".
enum {
    PREF_INT = 0x01,
    PREF_DOUBLE = 0x02,
    PREF_HEX = 0x04,  // a 0xRRGGBB colour kept in an int
    PREF_STRING = 0x08,
    PREF_KEY = 0x10,  // one byte, a key code; only plug-ins add these
    PREF_BOOLEAN = 0x20,
    PREF_NOSAVE = 0x80,
};

// One named preference. Plug-ins build these records themselves, so the
// layout is part of the plug-in interface: name, flags, address.
struct prefspec {
    const char *name;  // compared without regard to case
    int flags;
    // int for int, boolean and hex; double; char * (Tcl allocator) for
    // string; unsigned char for key.
    void *address;
};

// Every static preference in table order, which is also the order of the
// file: P(kind, name, field, default). Fields take the preference's name;
// the four names that start with a digit get a leading underscore. String
// defaults are given out by prefs_set_defaults.
#define ZV_PREFS_STATIC_TABLE(P) \
    P(INT, "num_surface_div", num_surface_div, 16) \
    P(BOOL, "sphere_triangles", sphere_triangles, 0) \
    P(INT, "extrude_num", extrude_num, 1) \
    P(DOUBLE, "grid", grid, 0.1) \
    P(DOUBLE, "drawgrid", drawgrid, 1.0) \
    P(DOUBLE, "grid3d_square", grid3d_square, 1.0) \
    P(DOUBLE, "grid3d_size", grid3d_size, 20.0) \
    P(BOOL, "grid3d_show", grid3d_show, 1) \
    P(BOOL, "show_vertices", show_vertices, 1) \
    P(BOOL, "show_drawgrid", show_drawgrid, 1) \
    P(BOOL, "show_objectcentres", show_objectcentres, 0) \
    P(BOOL, "gridsnap", gridsnap, 0) \
    P(INT, "view3dmode", view3dmode, 0) \
    P(BOOL, "wireframe_move", wireframe_move, 0) \
    P(INT, "meshx", meshx, 8) \
    P(INT, "meshy", meshy, 8) \
    P(BOOL, "mesh_triangles", mesh_triangles, 0) \
    P(BOOL, "realtimecolour", realtimecolour, 1) \
    P(INT, "frontwin_x", frontwin_x, 183) \
    P(INT, "frontwin_y", frontwin_y, 23) \
    P(INT, "frontwin_width", frontwin_width, 430) \
    P(INT, "frontwin_height", frontwin_height, 353) \
    P(INT, "sidewin_x", sidewin_x, 620) \
    P(INT, "sidewin_y", sidewin_y, 23) \
    P(INT, "sidewin_width", sidewin_width, 400) \
    P(INT, "sidewin_height", sidewin_height, 353) \
    P(INT, "planwin_x", planwin_x, 183) \
    P(INT, "planwin_y", planwin_y, 402) \
    P(INT, "planwin_width", planwin_width, 431) \
    P(INT, "planwin_height", planwin_height, 334) \
    P(INT, "3dwin_x", _3dwin_x, 620) \
    P(INT, "3dwin_y", _3dwin_y, 402) \
    P(INT, "3dwin_width", _3dwin_width, 400) \
    P(INT, "3dwin_height", _3dwin_height, 334) \
    P(INT, "cpwin_x", cpwin_x, 0) \
    P(INT, "cpwin_y", cpwin_y, 0) \
    P(INT, "cpwin_width", cpwin_width, 800) \
    P(INT, "cpwin_height", cpwin_height, 600) \
    P(INT, "vert_size", vert_size, 4) \
    P(INT, "handle_size", handle_size, 10) \
    P(BOOL, "independent_scaling", independent_scaling, 1) \
    P(DOUBLE, "axis_size", axis_size, 1.0) \
    P(BOOL, "show_axis", show_axis, 0) \
    P(BOOL, "output_vrml_normals", output_vrml_normals, 0) \
    P(BOOL, "output_vrml_textures", output_vrml_textures, 1) \
    P(BOOL, "handles_hollow", handles_hollow, 0) \
    P(INT, "hole_percent", hole_percent, 50) \
    P(INT, "undo_levels2", undo_levels2, 500) \
    P(BOOL, "show_hidden_3d", show_hidden_3d, 1) \
    P(BOOL, "fit_view_after_load", fit_view_after_load, 1) \
    P(DOUBLE, "fit_view_factor", fit_view_factor, 0.8) \
    P(DOUBLE, "init3d_x", init3d_x, 0.0) \
    P(DOUBLE, "init3d_y", init3d_y, 0.0) \
    P(DOUBLE, "init3d_z", init3d_z, 5.0) \
    P(STRING, "font_main", font_main, "-*-helvetica-medium-r-normal-*-11-*-*-*-*-*-*-*") \
    P(STRING, "font_menu", font_menu, "-*-helvetica-medium-r-normal-*-11-*-*-*-*-*-*-*") \
    P(HEX, "col_background", col_background, 0x555555) \
    P(HEX, "col_foreground", col_foreground, 0xFFFFFF) \
    P(HEX, "col_line", col_line, 0xAAAAAA) \
    P(HEX, "col_selline", col_selline, 0xFFFFFF) \
    P(HEX, "col_vert", col_vert, 0x80FF) \
    P(HEX, "col_selvert", col_selvert, 0xFF00) \
    P(HEX, "col_box", col_box, 0xFF00) \
    P(HEX, "col_grid", col_grid, 0x454545) \
    P(HEX, "col_axis", col_axis, 0x777777) \
    P(HEX, "col_3dgrid", col_3dgrid, 0xAAAAAA) \
    P(HEX, "col_3dbackground", col_3dbackground, 0x555555) \
    P(BOOL, "view3dtextures", view3dtextures, 1) \
    P(DOUBLE, "spike_factor", spike_factor, 0.2) \
    P(BOOL, "draw_moving_vertices", draw_moving_vertices, 0) \
    P(INT, "revolve_degs", revolve_degs, 360) \
    P(STRING, "render_command_new", render_command_new, "povray") \
    P(DOUBLE, "lightx", lightx, -100.0) \
    P(DOUBLE, "lighty", lighty, 10.0) \
    P(DOUBLE, "lightz", lightz, 100.0) \
    P(DOUBLE, "lightw", lightw, 0.0) \
    P(DOUBLE, "font_char_offset", font_char_offset, 0.05) \
    P(STRING, "fontpath", fontpath, "./fontwire.zv") \
    P(INT, "sgi_anim_frames", sgi_anim_frames, 20) \
    P(BOOL, "headlight", headlight, 1) \
    P(BOOL, "balloon_help", balloon_help, 1) \
    P(INT, "fov", fov, 50) \
    P(INT, "orth_xcursor", orth_xcursor, -1) \
    P(STRING, "window_label_xy", window_label_xy, "Front (XY)") \
    P(STRING, "window_label_zy", window_label_zy, "Side (ZY)") \
    P(STRING, "window_label_xz", window_label_xz, "Plan (XZ)") \
    P(STRING, "window_label_xyz", window_label_xyz, "3D (XYZ)") \
    P(BOOL, "gl_concave", gl_concave, 1) \
    P(BOOL, "allow_3d_spin", allow_3d_spin, 1) \
    P(INT, "spline_steps", spline_steps, 4) \
    P(BOOL, "output_rib_header", output_rib_header, 1) \
    P(BOOL, "rib_textures", rib_textures, 0) \
    P(INT, "object_centre_size", object_centre_size, 5) \
    P(BOOL, "pov_object_data", pov_object_data, 1) \
    P(STRING, "pov_file_header", pov_file_header, "") \
    P(BOOL, "pov_use_object_data", pov_use_object_data, 0) \
    P(BOOL, "pov_active_pointer", pov_active_pointer, 1) \
    P(BOOL, "use_textures_for_background_images", use_textures_for_background_images, 1) \
    P(BOOL, "show_vertices_3d", show_vertices_3d, 0) \
    P(BOOL, "tk_strictmotif", tk_strictmotif, 0) \
    P(BOOL, "recalc_normals", recalc_normals, 1) \
    P(BOOL, "rotate_about_object_centre", rotate_about_object_centre, 0) \
    P(BOOL, "show_window_labels", show_window_labels, 1) \
    P(INT, "window_3d_width_percent", window_3d_width_percent, 50) \
    P(INT, "window_3d_height_percent", window_3d_height_percent, 50) \
    P(BOOL, "doublebuffer_orth", doublebuffer_orth, 1) \
    P(INT, "tcl_socket_port", tcl_socket_port, 1655) \
    P(BOOL, "rib_use_object_data", rib_use_object_data, 0) \
    P(DOUBLE, "zoom_factor_3d", zoom_factor_3d, 1.1) \
    P(INT, "pick_pixel_range", pick_pixel_range, 4) \
    P(DOUBLE, "walk_move_speed", walk_move_speed, 0.01) \
    P(DOUBLE, "walk_turn_speed", walk_turn_speed, 0.1) \
    P(INT, "mouse_rotate_degs", mouse_rotate_degs, 5) \
    P(INT, "key_rotate_degs_3d", key_rotate_degs_3d, 10) \
    P(BOOL, "show_selected_vertices_3d", show_selected_vertices_3d, 1) \
    P(DOUBLE, "convexhull_precision", convexhull_precision, 0.00001) \
    P(BOOL, "show_selected_vertices", show_selected_vertices, 1) \
    P(BOOL, "cylinder_has_ends", cylinder_has_ends, 1) \
    P(BOOL, "allow_socket_commands", allow_socket_commands, 0) \
    P(BOOL, "show_3d_normals", show_3d_normals, 0) \
    P(BOOL, "middle_button_drags_view", middle_button_drags_view, 1) \
    P(DOUBLE, "zoom_factor_2d", zoom_factor_2d, 1.05) \
    P(BOOL, "windows_show_console", windows_show_console, 1) \
    P(BOOL, "use_rgb_for_orth", use_rgb_for_orth, 1) \
    P(BOOL, "snap_near", snap_near, 0) \
    P(INT, "snap_near_pixels", snap_near_pixels, 10) \
    P(BOOL, "filled_orth", filled_orth, 1) \
    P(BOOL, "orth_textures", orth_textures, 1) \
    P(BOOL, "orth_headlight", orth_headlight, 1) \
    P(BOOL, "right_button_zooms_view", right_button_zooms_view, 1) \
    P(STRING, "default_dir", default_dir, "") \
    P(DOUBLE, "pov_up_aspect", pov_up_aspect, 1.0) \
    P(DOUBLE, "pov_right_aspect", pov_right_aspect, -1.33) \
    P(DOUBLE, "background_image_zoom_factor", background_image_zoom_factor, 1.01) \
    P(BOOL, "share_opengl_contexts", share_opengl_contexts, 1) \
    P(STRING, "load_file_path", load_file_path, "") \
    P(STRING, "save_file_path", save_file_path, "") \
    P(STRING, "texture_file_path", texture_file_path, "") \
    P(STRING, "import_file_path", import_file_path, "") \
    P(STRING, "export_file_path", export_file_path, "") \
    P(BOOL, "show_surfaces", show_surfaces, 1) \
    P(BOOL, "show_surfaces_3d", show_surfaces_3d, 0) \
    P(BOOL, "move_wireframe_orth", move_wireframe_orth, 0) \
    P(BOOL, "show_locked_3d", show_locked_3d, 1) \
    P(INT, "revolve_segments", revolve_segments, 12) \
    P(BOOL, "extrude_cap_end", extrude_cap_end, 1) \
    P(BOOL, "extrude_delete_original", extrude_delete_original, 0) \
    P(INT, "grid_object_x", grid_object_x, 8) \
    P(INT, "grid_object_y", grid_object_y, 8) \
    P(INT, "ellipse_segments", ellipse_segments, 16) \
    P(INT, "disk_segments", disk_segments, 12) \
    P(INT, "cylinder_segments", cylinder_segments, 12) \
    P(BOOL, "save_settings_on_exit", save_settings_on_exit, 1) \
    P(BOOL, "extrude_flip_cap", extrude_flip_cap, 1) \
    P(DOUBLE, "size_show_normals", size_show_normals, 0.2) \
    P(BOOL, "show_normals_orth", show_normals_orth, 0) \
    P(DOUBLE, "grid_3d_line_width", grid_3d_line_width, 1.0) \
    P(DOUBLE, "bb_line_width", bb_line_width, 1.0) \
    P(DOUBLE, "surface_line_width", surface_line_width, 1.0) \
    P(BOOL, "triangulate_quads", triangulate_quads, 1) \
    P(BOOL, "show_startup_tips", show_startup_tips, 1) \
    P(INT, "current_tip", current_tip, 0) \
    P(BOOL, "shift_duplicated", shift_duplicated, 1) \
    P(BOOL, "reduce_keep_original", reduce_keep_original, 0) \
    P(STRING, "recentfiles0", recentfiles0, "") \
    P(STRING, "recentfiles1", recentfiles1, "") \
    P(STRING, "recentfiles2", recentfiles2, "") \
    P(STRING, "recentfiles3", recentfiles3, "") \
    P(INT, "swap_3ds_yz", swap_3ds_yz, 1) \
    P(DOUBLE, "last_update_id", last_update_id, 0.0) \
    P(BOOL, "polygon_offset", polygon_offset, 1) \
    P(HEX, "uveditor_edgecol", uveditor_edgecol, 0xFFFFFF) \
    P(HEX, "uveditor_selectedcol", uveditor_selectedcol, 0xFF00) \
    P(HEX, "uveditor_bgcol", uveditor_bgcol, 0x555555) \
    P(BOOL, "uveditor_antialias", uveditor_antialias, 0) \
    P(DOUBLE, "snap_together_distance", snap_together_distance, 0.05) \
    P(BOOL, "realtime_manipulation", realtime_manipulation, 1) \
    P(BOOL, "optimize_3ds_import", optimize_3ds_import, 1) \
    P(BOOL, "antialias_3d", antialias_3d, 0) \
    P(DOUBLE, "default_crease_angle", default_crease_angle, 45.0) \
    P(BOOL, "printing_force_white_background", printing_force_white_background, 1) \
    P(BOOL, "printing_scale_to_fit", printing_scale_to_fit, 1) \
    P(BOOL, "printing_centre", printing_centre, 1) \
    P(INT_NOSAVE, "realtime_mirror", realtime_mirror, 0) \
    P(STRING, "render_filename", render_filename, "zorvpovfile.pov") \
    P(STRING, "render_type", render_type, "POV") \
    P(STRING, "render_command_param", render_command_param, "+UV +UL +A0.2 +FT32 &") \
    P(BOOL, "wireframe_select_lines", wireframe_select_lines, 1) \
    P(BOOL, "vrml2_use_object_name_as_desc", vrml2_use_object_name_as_desc, 0) \
    P(BOOL, "preview_subdivisions_orth", preview_subdivisions_orth, 1) \
    P(BOOL, "preview_subdivisions_3d", preview_subdivisions_3d, 1) \
    P(BOOL, "show_proxy_subdivisions_3d", show_proxy_subdivisions_3d, 1) \
    P(DOUBLE, "revolve_offset", revolve_offset, 0.0) \
    P(INT, "subdivision_max_polys", subdivision_max_polys, 10000) \
    P(DOUBLE, "bevel_indent", bevel_indent, 0.05) \
    P(DOUBLE, "bevel_out", bevel_out, 0.05) \
    P(DOUBLE, "indent_distance", indent_distance, 0.1) \
    P(DOUBLE, "move_normal_distance", move_normal_distance, 0.1) \
    P(BOOL, "zoom_accelerated", zoom_accelerated, 1) \
    P(DOUBLE, "zoom_accelerated_factor", zoom_accelerated_factor, 1.01) \
    P(STRING, "object_library_path", object_library_path, "") \
    P(BOOL, "md2_swap_yz", md2_swap_yz, 1) \
    P(DOUBLE, "surface_selected_line_width", surface_selected_line_width, 1.0) \
    P(STRING, "ttfont_path", ttfont_path, "") \
    P(STRING, "web_browser", web_browser, "")

#define ZV_PREF_CTYPE_INT int
#define ZV_PREF_CTYPE_INT_NOSAVE int
#define ZV_PREF_CTYPE_BOOL int
#define ZV_PREF_CTYPE_HEX int
#define ZV_PREF_CTYPE_DOUBLE double
#define ZV_PREF_CTYPE_STRING char *
#define ZV_PREF_FIELD(kind, name, field, value) ZV_PREF_CTYPE_##kind field;

struct prefs_t {
    char tag[4];  // "ZV3P"
    int version;  // 12
    ZV_PREFS_STATIC_TABLE(ZV_PREF_FIELD)
    int dragselect_size;  // read by the mouse tools; no entry, never saved
};

#define ZV_PREFS_VERSION 12
#define ZV_PREFS_FILENAME ".zorvprefs"

extern prefs_t prefs;
extern const prefs_t default_prefs;  // string fields are null here
extern prefspec pref_key[];          // the static entries, ended by a null name
extern listitem *pref_list;          // prefspec *: pref_key, then plug-in entries
extern int num_prefspecs;

// Builds pref_list from the static table and sets every default. Calling it
// again starts over: plug-in entries are dropped.
void init_prefs();
// Handler of prefs_set_defaults: every string preference (plug-ins' too) is
// freed and nulled, the defaults image is copied over prefs and the static
// strings get fresh copies of their defaults. Answers 1.
int prefs_set_defaults();

// Tells whoever mirrors the preferences (the linked Tcl variables) that C
// has changed one (spec), or all of them (null). The Tcl bridge installs the
// notifier; without one nothing is told.
extern void (*prefs_changed_notify)(const prefspec *spec);
void prefs_changed(const prefspec *spec);

// Replaces a string preference's text (null allowed) with a copy from the
// preferences' string allocator, freeing the old one, as a Tcl variable link
// does.
void prefspec_set_string(prefspec *spec, const char *value);

// Where the string preferences' blocks come from. A linked Tcl variable frees
// and replaces the string it holds, so the layer that links the preferences
// to Tcl gives them Tcl's allocator before it links the first one; until then
// they come from malloc.
struct pref_string_allocator {
    char *(*allocate)(size_t bytes);
    void (*release)(char *block);
};
// Uses `allocator` (null: malloc's) from now on, and moves the strings the
// preferences hold into its blocks, so each is always freed by the allocator
// that gave it. Setting the allocator in use again changes nothing.
void prefs_use_string_allocator(const pref_string_allocator *allocator);

// The numbers a numeric preference takes, wherever it is set: the settings
// file, the settings window, the linked Tcl variables and the plug-in
// setters. A range refuses only what is unsafe for the code that uses the
// setting (an overflow, a negative size, a zero that divides or ends a loop),
// written as the window shows it.
struct pref_range {
    const char *name;
    const char *min, *max;
    // The file's value is left to the place that applies it, which fits it
    // itself (a window's size to the screen).
    bool fitted_where_used;
};
extern const pref_range pref_ranges[];
extern const size_t num_pref_ranges;
// The range of the named preference (any case), or null when any number
// will do.
const pref_range *prefs_range(const char *name);
// Whether a number may be stored in the preference: within its range, and
// finite (no double setting, ranged or not, may be infinite or NaN: the
// file could not read it back, and every point computed from it would be
// spoilt).
bool prefs_value_in_range(const prefspec *spec, double value);
// What a numeric preference takes, as the messages say it: "a whole number
// from 1 to 50", "a finite number".
std::string prefs_wanted(const prefspec *spec);
// "'value' is not a valid value for name (wanted)", with a long value cut.
std::string prefs_refusal(const prefspec *spec, const std::string &value);
// A numeric preference's value as messages show it.
std::string prefs_number_text(const prefspec *spec);
// Text from outside quoted in a message: a hostile value can be a megabyte
// long, so it is cut to a line's worth.
std::string prefs_shown(const std::string &text);

const char *key_to_sym(unsigned char code);  // static buffer for plain keys
unsigned char sym_to_key(const char *symbol);
bool is_key_symbol(const char *symbol);  // one character, or a named key
void print_prefs();

// The preferences file.
const char *prefs_getenv(const char *name);  // the one place the environment is read
const char *prefs_get_prefs_filename();       // $HOME/.zorvprefs, static; null without HOME
int load_prefs_file(int unused);
// Reads the file as load_prefs_file does, and also puts each line it
// printed about a value refused or a line not read on the status line, and
// so in the messages. At start-up the file is first read before the
// interface exists; the second reading, which reads every line again, tells.
int load_prefs_file_telling();
int save_prefs_file(const char *path);  // 1 only once the file is in place

extern "C" {
// Appends a plug-in's entry (the record stays the plug-in's); the second
// reading of the file at start-up gives it its saved value.
void prefs_append_prefspec(prefspec *spec);
prefspec *zv_prefs_get_spec(const char *name);
int zv_prefs_list();

// Getters answer -1 (-1.0, null) and print to standard error when the name
// is missing or the entry has another type.
int zv_prefs_get_int(const char *name);
int zv_prefs_get_boolean(const char *name);
double zv_prefs_get_double(const char *name);
int zv_prefs_get_hex(const char *name);
char *zv_prefs_get_string(const char *name);
const char *zv_prefs_get_key(const char *name);

// Setters answer 1, or -1 with the getters' messages (named after the
// setter). A boolean stores 1 or 0; a string is copied; a key takes a symbol.
int zv_prefs_set_int(const char *name, int value);
int zv_prefs_set_boolean(const char *name, int value);
int zv_prefs_set_double(const char *name, double value);
int zv_prefs_set_hex(const char *name, int value);
int zv_prefs_set_string(const char *name, const char *value);
int zv_prefs_set_key(const char *name, const char *symbol);
}
