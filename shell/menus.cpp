// Menu entries and file dialogs of the scripts, asked for by the core and by
// plug-ins, and the small commands that go with them. Texts always travel as
// words of their own (tcl_call), so nothing in a label, title or file-type
// list can change the command that carries it.
#include "shell/menus.h"

#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/normals.h"
#include "core/selection_bounds.h"
#include "core/world.h"
#include "shell/tcl_setup.h"
#include "tk/tcl_bridge.h"

// A null pointer becomes an empty word, because building a std::string from a null pointer is
// undefined behaviour; every text handed to tcl_call passes through here.
static std::string text_or_empty(const char *s) { return s ? s : ""; }

// ---- file-type lists ----

static bool needs_quoting(const std::string &text) { return text.find_first_of("{}\\") != std::string::npos; }

// One element of a Tcl list in backslash form: whatever the text holds, the
// list gives it back unchanged.
static std::string list_element(const std::string &text)
{
    // An empty backslash form would add no element at all, so the empty text is written as the
    // empty braced word.
    if (text.empty())
        return "{}";
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case ' ': case '{': case '}': case '[': case ']': case '$': case '"': case ';': case '\\':
            out += '\\';
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// Every suffix is joined by spaces for the first row, so kinds ("Wavefront", ".obj") and ("PF",
// ".pf") give "Geometry files" with ".obj .pf ", then one row per kind, then "All files" with "*".
file_kind_filters::file_kind_filters(const char *all_label,
                                     const std::vector<std::pair<std::string, std::string>> &kinds)
{
    std::string every;
    for (const auto &kind : kinds)
        every += kind.second + " ";
    texts_ = {all_label, every};
    for (const auto &kind : kinds) {
        texts_.push_back(kind.first);
        texts_.push_back(kind.second);
    }
    texts_.push_back("All files");
    texts_.push_back("*");
    // The pointers are taken only once texts_ is complete, since a later push_back could
    // reallocate the vector and move the strings they point into.
    for (std::string &t : texts_)
        pointers_.push_back(&t[0]);
    pointers_.push_back(nullptr);
}

std::string filter_array_to_string(char **filters)
{
    std::string out;
    // The walk stops at a null array, at a null description or at a null pattern, so an odd
    // trailing description is dropped.
    for (char **pair = filters; pair && pair[0] && pair[1]; pair += 2) {
        std::string description = pair[0], pattern = pair[1];
        // A brace would unbalance the plain braced form and a backslash would be read inside it.
        // Such a pair becomes a two-element list in backslash form, and that list becomes one
        // element of the outer list. Otherwise a pair like ("PF files", ".pf") gives "{ { PF files
        // } { .pf } } ".
        if (needs_quoting(description) || needs_quoting(pattern))
            out += list_element(list_element(description) + " " + list_element(pattern)) + " ";
        else
            out += "{ { " + description + " } { " + pattern + " } } ";
    }
    return out;
}

const char *zv_filter_array_to_string(char **filters)
{
    // One buffer serves every caller, so each call overwrites the text the previous call returned.
    static std::string text;
    text = filter_array_to_string(filters);
    return text.c_str();
}

// ---- menu entries ----

void zv_add_menu_item(const char *menu, const char *label, const char *command)
{
    // The menu's own name is the command word, as a Tk menu path is, and the label and command
    // follow it as separate words.
    tcl_call({text_or_empty(menu), "add", "command", "-label", text_or_empty(label), "-command",
              text_or_empty(command)});
}

void zv_add_export_menu_item(const char *label, const char *command)
{
    tcl_call({"add_export_menu_item", text_or_empty(label), text_or_empty(command)});
}

static void add_menu_item_with_help(const char *proc, const char *label, const char *command, const char *help)
{
    tcl_call({proc, text_or_empty(label), text_or_empty(command), text_or_empty(help)});
}

void zv_add_tools_menu_item(const char *label, const char *command, const char *help)
{
    add_menu_item_with_help("add_tools_menu_item", label, command, help);
}

void zv_add_surface_menu_item(const char *label, const char *command, const char *help)
{
    add_menu_item_with_help("add_surface_menu_item", label, command, help);
}

void zv_add_vertex_menu_item(const char *label, const char *command, const char *help)
{
    add_menu_item_with_help("add_vertex_menu_item", label, command, help);
}

void zv_add_object_menu_item(const char *label, const char *command, const char *help)
{
    add_menu_item_with_help("add_surface_menu_item", label, command, help);
}

void zv_add_import_menu_item()
{
    message_dialog("%s", "zv_add_import_menu_item has been called from a plugin\n\n"
                         "this function is no longer used and you should get a newer version of the plugin.\n"
                         "\n"
                         "Plug-in authors: register an importer instead, so that its files appear in the\n"
                         "import dialog and load from the command line, for example\n"
                         "    zv_register_file_importer(\"PF\", \".pf\", \"Point field files\", load_pointfield,\n"
                         "                              \"my plug-in 1.0\");\n");
}

// ---- file dialogs ----

namespace {

// Each dialog keeps its own answer, so opening one dialog does not invalidate a name another has
// returned.
enum dialog_slot { TEXTURE_DIALOG, LOAD_DIALOG, IMPORT_DIALOG, SAVE_DIALOG, EXPORT_DIALOG, FOLDER_DIALOG, NUM_DIALOGS };

std::string answers[NUM_DIALOGS];

// A dialog procedure that fails answers its error text, which is no file
// name: the user chose nothing.
const char *ask(dialog_slot slot, const std::vector<std::string> &words)
{
    // If tcl_calls_made counts each tcl_call, the coming call gets this number; a matching
    // tcl_last_failed_call means its result is error text.
    unsigned long call = tcl_calls_made() + 1;
    std::string answer = text_or_empty(tcl_call(words));
    // The answer is kept in the slot's string so that the returned c_str outlives this call.
    answers[slot] = tcl_last_failed_call() == call ? std::string() : answer;
    return answers[slot].c_str();
}

const char *ask_with_filters(dialog_slot slot, const char *proc, const char *title, char **filters)
{
    // The whole filter list travels as one word, so its braces and backslashes reach the procedure
    // unchanged.
    std::string list = filter_array_to_string(filters);
    debugf("filter string '%s'\n", list.c_str());
    return ask(slot, {proc, text_or_empty(title), list});
}

// The save and export dialogs open on the first file type, not on the one
// chosen last time.
void reset_filter_choice() { tcl_command("set fsBox(currentfilter) 0"); }

}  // namespace

const char *zv_get_open_texturefilename(const char *title, char **filters)
{
    return ask_with_filters(TEXTURE_DIALOG, "get_opentexturename", title, filters);
}

const char *zv_get_load_filename(const char *title, char **filters)
{
    return ask_with_filters(LOAD_DIALOG, "get_loadfilename", title, filters);
}

const char *zv_get_import_filename(const char *title, char **filters)
{
    return ask_with_filters(IMPORT_DIALOG, "get_importfilename", title, filters);
}

const char *zv_get_save_filename(const char *title, char **filters)
{
    // The filter index is reset before the dialog opens, so it opens on the first file type.
    reset_filter_choice();
    return ask_with_filters(SAVE_DIALOG, "get_savefilename", title, filters);
}

const char *zv_get_export_filename(const char *title, char **filters)
{
    reset_filter_choice();
    return ask_with_filters(EXPORT_DIALOG, "get_exportfilename", title, filters);
}

const char *zv_get_export_folder(const char *title)
{
    return ask(FOLDER_DIALOG, {"get_exportfolder", text_or_empty(title)});
}

// ---- small commands ----

void recalc_normals_all()
{
    // Before a model exists, world is null and there are no normals to recalculate.
    if (world)
        object_calc_normals_force(world);
}

void update_ui()
{
    find_bounding_box();
    display_status();
}

int menus_check_escape_pressed() { return 0; }
