// What the core and plug-ins ask of the scripts' menus and file dialogs, and
// the small commands that go with them. Every label, command, title and
// file-type list reaches the script procedure as one word, exactly as given.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The file-type array of a dialog that reads files by kind: `all_label` with
// the suffixes of every kind, one row per (description, suffixes) kind, then
// every file; null-ended, as the dialogs below take it.
class file_kind_filters {
public:
    file_kind_filters(const char *all_label, const std::vector<std::pair<std::string, std::string>> &kinds);
    char **data() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char *> pointers_;
};

// The file-type list of a dialog as one Tcl list: for each (description,
// pattern) pair of the null-ended array, "{ { description } { pattern } } ".
// A text holding a brace or a backslash is quoted so that it still comes back
// unchanged from the list.
std::string filter_array_to_string(char **filters);

// Handlers of recalc_normals_all and update_ui.
void recalc_normals_all();
void update_ui();
// What check_escape_pressed (core/hooks.h) asks once the interface runs;
// nothing interrupts long operations yet.
int menus_check_escape_pressed();

extern "C" {
void zv_add_menu_item(const char *menu, const char *label, const char *command);
void zv_add_export_menu_item(const char *label, const char *command);
void zv_add_tools_menu_item(const char *label, const char *command, const char *help);
void zv_add_surface_menu_item(const char *label, const char *command, const char *help);
void zv_add_vertex_menu_item(const char *label, const char *command, const char *help);
// Object entries go to the Surface menu.
void zv_add_object_menu_item(const char *label, const char *command, const char *help);
// Obsolete: tells the plug-in's author to register an importer instead.
void zv_add_import_menu_item();

// The file dialogs. Each answers the chosen name, or the empty string when
// the user cancelled; the text stays valid until the same dialog is used
// again. Names are held whole, whatever their length.
const char *zv_get_open_texturefilename(const char *title, char **filters);
const char *zv_get_load_filename(const char *title, char **filters);
const char *zv_get_import_filename(const char *title, char **filters);
const char *zv_get_save_filename(const char *title, char **filters);
const char *zv_get_export_filename(const char *title, char **filters);
const char *zv_get_export_folder(const char *title);

// filter_array_to_string for plug-ins; valid until the next call.
const char *zv_filter_array_to_string(char **filters);
}
