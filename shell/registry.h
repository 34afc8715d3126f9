// The registries through which every model file format is reached: file
// importers found by the file name's suffix, file exporters found by their
// id, and the surface filters that plug-ins put into the Surface menu; with
// the commands that load, import and export files through them.
#pragma once

#include "core/list.h"
#include "core/types.h"

extern "C" {

typedef object_t *(*zv_import_fn)(char *filename);
typedef int (*zv_export_fn)(char *filename, object_t *world);
typedef int (*zv_settings_fn)(void);
typedef void (*zv_surface_filter_fn)(object_t *object, surface_t *surface);

// One file format the program reads. The strings are the record's own
// copies; description and info are "-" when none was given.
struct file_importer_t {
    char *id;           // "3DS"
    char *suffix;       // one suffix with its dot, or several separated by blanks
    char *description;
    char *info;         // a version and author line for the information texts
    // The new object, or a container of type 999 whose children are the
    // imported objects; null on failure (the reader says why).
    zv_import_fn import;
    zv_settings_fn settings;  // or null; asked before each import, 0 cancels
};

// One file format the program writes. `export_fn` answers 1 when the file
// was written, 0 on failure.
struct file_exporter_t {
    char *id;
    char *suffix;
    char *description;
    char *info;
    zv_export_fn export_fn;
    zv_settings_fn settings;  // or null; asked before each export, 0 cancels
    // Set for the program's own writers that save through the atomic writer
    // themselves (some write several files beside the chosen name): they are
    // handed the chosen name. Others write a temporary file that replaces
    // the chosen one only once they succeed. Replacing the export function
    // clears it.
    int saves_atomically;
};

struct surface_filter_t {
    char *label;  // the menu label, and the undo and status text
    char *help;   // the menu help text
    zv_surface_filter_fn fn;
    int flags;    // SURFACE_FILTER_NO_UNDO, SURFACE_FILTER_NO_MENU
    char *command;  // "surface_filter_<position from 1>"
};

enum {
    SURFACE_FILTER_NO_UNDO = 1,
    SURFACE_FILTER_NO_MENU = 2,
};

// The records in registration order; records are never removed.
extern listitem *zv_file_importer_list;
extern listitem *zv_surface_filter_list;
extern listitem *zv_file_exporter_list;

// ---- registration (plug-ins call these too) ----

// id and suffix are required; null when one is missing.
file_importer_t *zv_register_file_importer(const char *id, const char *suffix, const char *description,
                                           zv_import_fn import, const char *info);
// Also adds the format's entry to the Export menu.
file_exporter_t *zv_register_file_exporter(const char *id, const char *suffix, const char *description,
                                           zv_export_fn export_fn, const char *info);
// Adds a Surface menu entry unless flags has SURFACE_FILTER_NO_MENU.
surface_filter_t *zv_register_surface_filter(const char *label, const char *help, zv_surface_filter_fn fn,
                                             int flags);

// The formats the program reads and writes itself, in their fixed order.
void zv_register_internal_file_importers();
void zv_register_internal_file_exporters();

// ---- lookups and hooks ----

// The first importer whose suffix string equals `suffix` ignoring case;
// else the first whose suffix string has `suffix` as one of its
// blank-separated words, compared exactly (".r2v" finds ".vec .r2v").
file_importer_t *zv_get_file_importer_by_suffix(const char *suffix);
// Each answers 1 when the suffix finds an importer, whose function is then
// replaced; 0 with a line on standard output otherwise.
int zv_importer_set_settings_function(const char *suffix, zv_settings_fn fn);
int zv_replace_importer_function(const char *suffix, zv_import_fn fn);

// The first exporter with exactly this id, or null.
file_exporter_t *zv_exporter_get_by_name(const char *id);
// The first exporter whose suffix string equals `suffix` ignoring case gets
// the function; 1 when there was one, 0 (silently) otherwise.
int zv_replace_exporter_function(const char *suffix, zv_export_fn fn);
int zv_exporter_set_settings_function(const char *suffix, zv_settings_fn fn);

// "Importers:\n\n" ("Exporters:\n\n") and one line per record: suffix,
// description and info separated by two tabs. A myalloc block the caller frees.
char *zv_get_all_importer_info();
char *zv_get_all_exporter_info();

// ---- importing and exporting ----

// The reader's result for the file, chosen by its suffix; nothing is added
// to the model. Null (with a message box for a missing suffix or importer)
// on failure, and whenever the import budget refused the file, whatever the
// reader answered.
object_t *zv_import_file(char *filename);
// Handler of load_file: imports the file into the world as one undoable
// "load file" step. Answers 1 when something was added; an import that
// yields no geometry says so and records nothing.
int zv_world_import_file(char *filename);
// The import dialog with a file type per importer; the chosen name, or null.
const char *zv_file_select_import_name(const char *title);
// Handler of load_file_select: asks for a name and imports it.
void zv_file_select_import(const char *title);
// The export function's result (0 when the id finds no exporter or the
// settings function cancelled). The file is replaced only when the exporter
// succeeded; otherwise it is left as it was. A success is shown on the
// status line.
int zv_exporter_write_file(const char *id, char *filename);
// Handler of exporter_select_file: asks for a name and exports to it.
void zv_exporter_select_file(const char *id);
}

// The reader's result for the file when it holds something to add (a vertex
// or a light); null otherwise, with the reason said. Nothing is added to the
// model: the caller hands the result to world_add_imported. Palette entries
// the reader appended stay either way. `action` titles a refusal of the
// import budget: "Open" when the file is to replace the model.
object_t *import_file_checked(char *filename, const char *action = "Import");
// Adds such a result to the world as one undoable "load file" step, fitting
// the views to it when the settings ask for that. Out of memory, the model,
// its history and the selection are as they were, and the result is freed.
void world_add_imported(object_t *result);
// Such a result takes the place of the whole model, as one "load file" step
// on an empty history. Out of memory before the new model is wholly in the
// world, the old one stays with its history and selection (the result is
// freed); after, the new one stays, with its step or with no history.
void world_replace_with_imported(object_t *result);

// Handler of exporter_write_file: zv_exporter_write_file, answering "1" when
// the file was written and "0" when not.
void cmd_exporter_write_file(const char *id, char *filename);

// Handler of execute_surface_filter: runs the filter whose command name is
// exactly `command`.
void execute_surface_filter(const char *command);
// Runs the filter over the whole selected surfaces, as one undo step unless
// the filter has SURFACE_FILTER_NO_UNDO.
void selected_surfaces_do_filter(surface_filter_t *filter);

// The name the user asked an exporter to write. Exporters are handed a
// temporary file beside it, which replaces it only once they succeed; a
// writer that puts its own file name into the text takes it from here.
// Null outside an export.
const char *exporter_target_name();

// Empties the three registries and frees their records: a test starts from a
// known state with it. The program itself never removes a record.
extern "C" void zv_registries_clear();
