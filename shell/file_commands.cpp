// The commands that replace, load and save the whole model, forget the
// bones of the old one, and run a shell command.
#include <cstdio>
#include <cstdlib>

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "formats/native/native.h"
#include "ops/clipboard.h"
#include "ops/clone_selected.h"
#include "shell/query_commands.h"
#include "shell/registry.h"
#include "view/ui/animator.h"

// Not undoable: the old world and every record made on it are gone
// together, so no record can later reach into a model it was not made on.
void cmd_clear_all()
{
    debugf("deleting world object\n");
    object_delete_nocleanup(world);
    debugf("making new world\n");
    world = new_world();
    debugf("resetinng hide/lock\n");
    reset_hide_lock();
    debugf("clearing selection\n");
    clear_selection();
    debugf("clearing all undos\n");
    clear_all_undos();
    debugf("clearing all redos\n");
    clear_all_redos();
    debugf("clear_all done\n");
}

void cmd_load_zv(char *filename)
{
    if (!filename)
        return;
    clear_selection();
    display_message("Loading ZORV file...");
    zv_world_import_file(filename);
}

// The file is read before anything of the model is dropped: a file that no
// reader reads, that holds nothing, or that memory cannot hold, costs the
// user nothing.
void cmd_open_zv(char *filename)
{
    if (!filename)
        return;
    display_message("Loading ZORV file...");
    object_t *read = import_file_checked(filename, "Open");
    if (!read) {
        command_result_set("0");
        return;
    }
    world_replace_with_imported(read);
    command_result_set("1");
}

// The bones are not freed: they live for the run, and a plug-in may still
// hold them.
void cmd_animator_clear_bones()
{
    animator = Animator();
    tcl_call({"anim_bones_changed"});
}

// The answer lets the scripts keep the unsaved-changes mark when the save
// failed.
void cmd_save_zv(char *filename)
{
    if (!filename)
        return;
    display_message("Saving ZORV file...");
    int written = write_zv(filename);
    display_message(" ");
    command_result_set(written ? "1" : "0");
}

// The copies of the selection under a root of their own, written as a model
// file of their own.
void cmd_save_selection_zv(char *filename)
{
    if (!filename)
        return;
    listitem *copies = clone_selected(0);
    if (!copies) {
        display_message("save selection: nothing is selected");
        command_result_set("0");
        return;
    }
    display_message("Saving ZORV file...");
    object_t *root = new_world();
    object_add_children(root, copies);
    int written = write_zv_object(filename, root);
    object_free(root);
    list_free(&copies);
    display_message(" ");
    command_result_set(written ? "1" : "0");
}

void cmd_clone_selection()
{
    listitem *copies = clone_selected(0);
    if (copies)
        add_copies_undoably("duplicate selection", &copies);
    redraw_all();
}

void cmd_execute(char *command)
{
    if (!command)
        return;
    printf("ZORV executing '%s'\n\n", command);
    fflush(stdout);
    if (system(command) == -1)
        printf("execute: the shell could not be started\n");
}
