// Handlers of the built-in commands through which the scripts ask about the
// model (tree, names, types, ids, counts, centres, the selection, lights,
// the version, the registries), change a few object attributes directly, and
// clear, load and save the model. Each leaves its answer in the command
// result.
//
// An object is named by its id (core/object_ids.h). A command given an id
// that names no object of the world tree does nothing and answers empty
// ("false" for the two yes-or-no questions), so an id stays safe to pass
// after its object was deleted. Lists of ids are "%d " per element; surfaces
// and vertices are listed by their addresses as unsigned decimal numbers.
#pragma once

struct object_t;

// The object with this id when it is in the world tree, else null.
object_t *object_in_world(int id);
// The current object (core/selection.h) when it is in the world tree.
object_t *current_object_in_world();

// ---- the model, files and the selection ----

// Replaces the model with an empty world and empties the undo and redo lists.
void cmd_clear_all();
// Imports the file into the world through the importer its suffix chooses.
void cmd_load_zv(char *filename);
// Reads the file through the importer its suffix chooses and, only when it
// holds something, replaces the model with it (as clear_all and load_zv
// would); answers "1" then, else "0" with the model untouched.
void cmd_open_zv(char *filename);
// The animator forgets its bones (which live on for any plug-in holding
// them) and its times start again; the scripts hear of it.
void cmd_animator_clear_bones();
// Writes the whole model as a native file; answers "1" when the file was
// written and put in place, "0" when not (the old file is then untouched).
void cmd_save_zv(char *filename);
// Writes the copies of the selection as a native file of their own; answers
// "1" or "0" as save_zv does. With nothing selected it writes nothing and
// answers "0".
void cmd_save_selection_zv(char *filename);
// The copies of the selection added to the world as one undo step.
void cmd_clone_selection();
// Runs the text with the system shell and waits for it.
void cmd_execute(char *command);
void cmd_selection_get_num_vertices();
void cmd_selection_get_num_surfaces();
void cmd_selection_get_num_objects();
void cmd_get_selected_objects();
void cmd_get_selection_size();    // "%g %g %g", "0 0 0" without a valid box
void cmd_get_selection_centre();  // likewise
void cmd_get_current_object();    // "0" when there is none

// ---- objects ----

void cmd_get_world();
// The model summary: one line per object, indented by depth, then totals.
void cmd_get_info();
void cmd_object_get_children(int id);
void cmd_object_get_type(int id);
void cmd_object_get_name(int id);
void cmd_object_get_surfaces(int id);
void cmd_object_get_vertices(int id);
void cmd_object_get_centre(int id);
void cmd_object_get_url(int id);
void cmd_object_get_data(int id);
void cmd_object_set_data(int id, char *data);
void cmd_object_get_crease_angle(int id);
void cmd_object_set_crease_angle(int id, float angle);
void cmd_object_get_subdivision_level(int id);
void cmd_object_calc_normals(int id);
void cmd_object_move_to_head(int id);
void cmd_object_is_selected(int id);
// "true" when the object is hidden or locked, "false" when it is visible and
// unlocked (the answer is about being out of reach, not about being seen).
void cmd_object_is_visible(int id);
// Which of the two it is: "hidden", "locked", "hidden locked", or empty.
void cmd_object_get_hide_lock(int id);
void cmd_object_hide(int id);
void cmd_object_unhide(int id);
void cmd_object_select(int id);
void cmd_object_deselect(int id);
void cmd_object_set_value(int id, char *resource, char *value);
void cmd_object_get_value(int id, char *resource);
void cmd_set_current_object_name(char *name);
void cmd_set_current_object_url(char *url);
void cmd_set_current_object_data(char *data);
void cmd_get_lights();

// ---- the viewer ----

void cmd_person_get_loc_dir();  // "x y z  dx dy dz"

// ---- materials ----

// Sets a property (name, type word, value text) of the palette material of
// that index; an index without a material is refused with a printed line.
void command_material_set_property(int index, const char *name, const char *type, const char *value);
// Appends the property's value to the command result; nothing without the
// material or the property.
void command_material_get_property(int index, const char *name);

// ---- texture, version and registries ----

void cmd_get_texture_repoff();
// The 3D cursor, "%g %g %g".
void cmd_get_3d_cursor();
void cmd_get_version_string();
void cmd_get_version_number();
void cmd_get_platform();
void cmd_get_importer_info();
void cmd_get_exporter_info();
// "\"ID\" " per exporter; "\" DESCRIPTION\" " per exporter.
void cmd_exporters_get_names();
void cmd_exporters_get_descs();
// Like the names: each exporter's suffix string quoted, in registration order.
void cmd_exporters_get_suffixes();
