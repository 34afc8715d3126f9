// Importing a file through the importer its suffix chooses, into the world as
// one undoable step, and exporting the world through an exporter so that the
// target file is replaced only by a complete, successful write.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/changes.h"
#include "core/command_result.h"
#include "core/filenames.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/non_finite.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/undo_records.h"
#include "core/world.h"
#include "formats/binary_reader.h"
#include "ops/clipboard.h"
#include "shell/menus.h"
#include "shell/registry.h"
#include "view/ui/fit.h"

namespace {

const char *exporting_to = nullptr;

// The suffix of the file-name part only: a point in a folder's name does not
// make a suffix. Empty when the file name has no point.
std::string file_suffix(const char *name)
{
    std::string file = filename_get_file(name);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string importer_list_text()
{
    std::string text = "ZORV can import these files:\n";
    for (listitem *p = zv_file_importer_list; p; p = p->next) {
        file_importer_t *r = static_cast<file_importer_t *>(p->data);
        text = text + r->suffix + " (" + r->description + ")\n";
    }
    return text;
}

// Something worth a step of its own: a vertex or a light anywhere below the
// top (the top itself too, unless it is only the container).
bool yields_geometry(object_t *top)
{
    std::vector<object_t *> stack;
    if (top->type == OBJECT_WORLD) {
        for (listitem *p = top->kids; p; p = p->next)
            stack.push_back(static_cast<object_t *>(p->data));
    } else {
        stack.push_back(top);
    }
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        if (obj->vertices || obj->type == OBJECT_LIGHT)
            return true;
        for (listitem *p = obj->kids; p; p = p->next)
            stack.push_back(static_cast<object_t *>(p->data));
    }
    return false;
}

// ---- the temporary file an exporter writes ----

// An exporter that writes the file by its name (a plug-in's) writes a
// temporary file beside the target, with the target's suffix (it may look at
// it) and the permissions the target has or would get; the temporary
// replaces the target, looked at again first, only once the exporter has
// succeeded. Temporaries of earlier exports ended half way go at the next
// export of the same target, as with the model's own saves.
int export_through_temporary(file_exporter_t *e, char *filename)
{
    std::string target;
    // What the model's own saves refuse (a folder, a FIFO, a device, a link
    // that names nothing, which the rename would replace), an export does.
    if (const char *refused = atomic_file_check_target(filename, &target)) {
        message_dialog("Export %s: '%s' was not written - %s. The file is as it was before.", e->description,
                       filename, refused);
        return 0;
    }
    atomic_file out;
    if (!out.open_for_writer(filename)) {
        message_dialog("can't open file '%s' for writing - %s", filename, out.error());
        return 0;
    }
    std::string temp = out.temporary_name();
    exporting_to = filename;
    errno = 0;
    int result = e->export_fn(&temp[0], world);
    const int exporter_errno = errno;
    exporting_to = nullptr;
    const char *failure = nullptr;
    std::string why;
    if (result <= 0) {
        // The exporter answers no reason; the error its last failed call
        // met (a full disk, a file-size limit) is most likely it.
        failure = "the exporter could not write it";
        if (exporter_errno)
            why = std::string("the last error it met was \"") + strerror(exporter_errno) + "\"";
        out.abort();
    } else if (!out.commit_written()) {
        failure = "it could not be put in place";
        why = out.error();
    }
    if (failure) {
        message_dialog("Export %s: '%s' was not written - %s%s%s. The file is as it was before.",
                       e->description, filename, failure, why.empty() ? "" : ": ", why.c_str());
        return 0;
    }
    return result;
}

// A message box's text as one status line.
std::string one_line(const std::string &text)
{
    std::string line;
    std::istringstream lines(text);
    for (std::string part; std::getline(lines, part);) {
        size_t first = part.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        part = part.substr(first, part.find_last_not_of(" \t\r") + 1 - first);
        if (!line.empty())
            line += std::string(":.-").find(line.back()) != std::string::npos ? " " : " - ";
        line += part;
    }
    return line;
}

// What a reader shows the user while it runs. One that refuses a file in a
// message box alone leaves its "loading" line on the status line: the
// import then puts the box's text there.
class reader_listener {
public:
    reader_listener() : outer_(get_ui_hooks()), enclosing_(active_)
    {
        hooks_ = *outer_;
        hooks_.message_dialog = heard_box;
        hooks_.display_message = heard_status;
        active_ = this;
        set_ui_hooks(&hooks_);
    }
    ~reader_listener()
    {
        set_ui_hooks(outer_);
        active_ = enclosing_;
    }
    reader_listener(const reader_listener &) = delete;
    reader_listener &operator=(const reader_listener &) = delete;

    // The last box as one line, unless the status line has said something
    // since or says that already; else "".
    std::string unanswered_box() const
    {
        std::string box = one_line(last_box_);
        return status_since_box_ || box == last_status_ ? std::string() : box;
    }

private:
    static void heard_box(const std::string &text)
    {
        active_->last_box_ = text;
        active_->status_since_box_ = false;
        active_->outer_->message_dialog(text);
    }
    static void heard_status(const std::string &text)
    {
        active_->last_status_ = text;
        active_->status_since_box_ = true;
        active_->outer_->display_message(text);
    }

    static reader_listener *active_;
    const ui_hooks *outer_;
    reader_listener *enclosing_;
    ui_hooks hooks_;
    std::string last_box_;
    std::string last_status_;
    bool status_since_box_ = false;
};

reader_listener *reader_listener::active_ = nullptr;

}  // namespace

// ---- importing ----

namespace {

// `action` is what the user asked for, which titles a refusal of the budget.
object_t *import_file(char *filename, const char *action)
{
    // What an earlier import left out, and why it gave nothing, are not this file's.
    import_notes_take();
    import_reason_take();
    if (!filename)
        return nullptr;
    std::string suffix = file_suffix(filename);
    if (suffix.empty()) {
        message_dialog("import file: I need a filename with a suffix (e.g. file.zv) - got '%s'", filename);
        return nullptr;
    }
    file_importer_t *r = zv_get_file_importer_by_suffix(suffix.c_str());
    if (!r) {
        message_dialog("Sorry, there is no geometry importer for %s files\n%s\n"
                       "More formats can be read with plug-ins: put them in the plugins folder of the "
                       "ZORV home directory.",
                       suffix.c_str(), importer_list_text().c_str());
        return nullptr;
    }
    if (r->settings && !r->settings())
        return nullptr;
    if (!r->import) {
        printf("import file: the %s importer has no import function\n", r->id);
        return nullptr;
    }
    // One budget for the whole import, whichever reader or plug-in reads the
    // file; a file larger than the budget is refused before it is read.
    import_budget_scope budget(filename, action);
    object_t *result = nullptr;
    std::string refusal;
    {
        reader_listener listener;
        struct stat st;
        bool too_large = stat(filename, &st) == 0 && S_ISREG(st.st_mode) && !import_budget_file_fits(st.st_size);
        if (!too_large)
            result = r->import(filename);
        // A reader may go on past a refusal of the budget and answer what it
        // made (a plug-in that keeps the -1 of a material the palette
        // refused): the user has been told nothing was loaded, so nothing
        // is, and the refusal is the last word whatever the reader said since.
        if (result && import_budget_refused()) {
            if (result != world && !result->parent)
                object_free(result);
            result = nullptr;
            refusal = import_budget_refusal();
        } else if (!result) {
            refusal = listener.unanswered_box();
        }
    }
    if (!refusal.empty())
        display_message("%s", refusal.c_str());
    // Whatever read it, the pools' last chunks hold pages no record uses yet.
    memory_pools_release_tails();
    return result;
}

}  // namespace

object_t *zv_import_file(char *filename) { return import_file(filename, "Import"); }

namespace {

std::string importing;  // the file of the import under way, for its notes
std::string importing_numbers;  // what its coordinates that are not finite mean, or ""

// A file read in part says so, whether or not something came of it: once
// the import has failed, or once its objects are in the model. Coordinates
// that are not finite go in the same message.
void tell_what_was_left_out()
{
    std::string notes = import_notes_take();
    std::string numbers;
    numbers.swap(importing_numbers);
    if (!notes.empty())
        message_dialog("Not all of '%s' could be loaded:\n%s%s%s", importing.c_str(), notes.c_str(),
                       numbers.empty() ? "" : "\n", numbers.c_str());
    else if (!numbers.empty())
        message_dialog("%s", numbers.c_str());
}

}  // namespace

object_t *import_file_checked(char *filename, const char *action)
{
    importing = filename ? filename : "";
    importing_numbers.clear();
    object_t *result = import_file(filename, action);
    if (!result) {
        tell_what_was_left_out();
        return nullptr;
    }
    if (result == world || result->parent) {
        printf("import file: the importer of %s answered an object that is already in use\n", filename);
        return nullptr;
    }
    if (!yields_geometry(result)) {
        printf("import file: %s holds no objects - nothing was loaded\n", filename);
        display_message("%s holds no objects - nothing was loaded", filename);
        object_free(result);
        // One box says so, with the reader's reason and what it left out.
        std::string why = import_reason_take();
        std::string notes = import_notes_take();
        message_dialog("%s holds no objects - nothing was loaded%s%s%s%s", filename, why.empty() ? "" : "\n",
                       why.c_str(), notes.empty() ? "" : "\n", notes.c_str());
        return nullptr;
    }
    importing_numbers = non_finite_vertices_note(filename, result);
    return result;
}

namespace {

// What follows the file's objects joining the world.
void show_imported()
{
    if (prefs.fit_view_after_load)
        fit_selected_all();
    redraw_all();
    display_status();
    tell_what_was_left_out();
}

// The step of an opened model, whose objects are in the world before it
// first runs: that run only selects them. Undo takes them out, redo puts
// them back.
class UndoableOpenedModel : public UndoableAddObjectlistWorld {
public:
    using UndoableAddObjectlistWorld::UndoableAddObjectlistWorld;
    void execute() override
    {
        if (ran) {
            UndoableAddObjectlistWorld::execute();
            return;
        }
        clear_selection();
        zv_selection_select_objectlist(objects);
        scan_lights();
        ran = true;
    }
    // The first run cannot take the model back: the old one is gone.
    bool rolls_back() const override { return ran; }

private:
    bool ran = false;
};

}  // namespace

void world_add_imported(object_t *result)
{
    // Cleared for the step, so that its undo leaves nothing selected; put
    // back when the step cannot be made.
    ZVSelection *selection = nullptr;
    try {
        selection = zv_selection_get_snapshot();
    } catch (...) {
        object_free(result);
        throw;
    }
    clear_selection();
    try {
        if (result->type == OBJECT_WORLD) {
            // The file's objects leave the world it was read into; out of
            // memory, those that are in no tree are freed with it.
            listitem *kids = nullptr;
            try {
                kids = list_clone(result->kids);
                objectlist_remove_from_parent(kids);
            } catch (...) {
                list_free(&kids);
                object_free(result);
                throw;
            }
            object_free(result);
            add_copies_undoably("load file", &kids);
        } else {
            add_undoable_world_add_object("load file", result);
        }
    } catch (...) {
        try {
            zv_selection_restore_from_snapshot(selection);
        } catch (const std::bad_alloc &) {
        }
        zv_selection_free(selection);
        throw;
    }
    zv_selection_free(selection);
    show_imported();
}

void world_replace_with_imported(object_t *result)
{
    // The new world is made whole aside: the file's objects change parents
    // without a cell made, so that nothing can fail once the old model goes.
    object_t *fresh = nullptr;
    listitem *objects = nullptr;
    try {
        fresh = new_world();
        if (result->type == OBJECT_WORLD) {
            fresh->kids = result->kids;
            fresh->numkids = result->numkids;
            result->kids = nullptr;
            result->numkids = 0;
            for (listitem *k = fresh->kids; k; k = k->next)
                static_cast<object_t *>(k->data)->parent = fresh;
            object_free(result);
        } else {
            object_add_child(fresh, result);
        }
        result = nullptr;
        objects = list_clone(fresh->kids);
        clear_selection();
    } catch (...) {
        list_free(&objects);
        if (result)
            object_free(result);
        if (fresh)
            object_free(fresh);
        throw;
    }
    // The swap. The old records reach into the old model: they go with it.
    clear_all_undos();
    clear_all_redos();
    object_delete_nocleanup(world);
    world = fresh;
    reset_hide_lock();
    model_geometry_changing();
    // From here the new model is in, whatever comes of its step.
    try {
        scan_lights();
        add_undoable("load file", new UndoableOpenedModel(objects));
    } catch (...) {
        list_free(&objects);
        throw;
    }
    list_free(&objects);
    show_imported();
}

int zv_world_import_file(char *filename)
{
    debugf("zv_world_import_file\n");
    object_t *result = import_file_checked(filename);
    if (!result)
        return 0;
    world_add_imported(result);
    return 1;
}

const char *zv_file_select_import_name(const char *title)
{
    std::vector<std::pair<std::string, std::string>> kinds;
    for (listitem *p = zv_file_importer_list; p; p = p->next) {
        file_importer_t *r = static_cast<file_importer_t *>(p->data);
        kinds.emplace_back(r->description, r->suffix);
    }
    file_kind_filters filters("Geometry files", kinds);
    const char *name = zv_get_import_filename(title, filters.data());
    return name && *name ? name : nullptr;
}

void zv_file_select_import(const char *title)
{
    const char *name = zv_file_select_import_name(title);
    if (!name)
        return;
    std::string copy = name;
    zv_world_import_file(&copy[0]);
}

// ---- exporting ----

int zv_exporter_write_file(const char *id, char *filename)
{
    debugf("exporter_write_file %s %s\n", id ? id : "", filename ? filename : "");
    file_exporter_t *e = zv_exporter_get_by_name(id);
    if (!e) {
        printf("no exporter was found with the id \"%s\".\n", id ? id : "");
        return 0;
    }
    if (!filename || !*filename)
        return 0;
    if (e->settings && !e->settings())
        return 0;
    if (!e->export_fn) {
        printf("exporter_write_file: the %s exporter has no export function\n", e->id);
        return 0;
    }
    int result = e->saves_atomically ? e->export_fn(filename, world) : export_through_temporary(e, filename);
    // A failure has said why; a success says where the model went.
    if (result > 0)
        display_message("model exported as %s to %s", e->description, filename_get_file(filename).c_str());
    return result;
}

void cmd_exporter_write_file(const char *id, char *filename)
{
    command_result_set(zv_exporter_write_file(id, filename) > 0 ? "1" : "0");
}

void zv_exporter_select_file(const char *id)
{
    file_exporter_t *e = zv_exporter_get_by_name(id);
    if (!e) {
        printf("no exporter was found with the id \"%s\".\n", id ? id : "");
        return;
    }
    std::string title = std::string("Export ") + e->description;
    char *filters[] = {e->description, e->suffix, nullptr};
    const char *name = zv_get_export_filename(title.c_str(), filters);
    if (!name || !*name)
        return;
    std::string chosen = name, exporter = e->id;
    zv_exporter_write_file(exporter.c_str(), &chosen[0]);
}

const char *exporter_target_name() { return exporting_to; }
