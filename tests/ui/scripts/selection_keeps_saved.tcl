# Steps that change only the selection (or what is shown, hidden or
# locked) leave a saved model saved: opening a file and then selecting,
# clearing the selection, changing the select mode, hiding and locking, or
# undoing and redoing any of these, asks nothing on New. A change of the
# model, and undoing one, still marks it unsaved.
settle
set model [file join $env(ZORV_TEST_FOLDER) table.zv]

# A model on disk, opened as a user does.
.mbar.create.menu invoke Box
.mbar.create.menu invoke Sphere
set fsBox(answers) [list $model]
.mbar.file.menu invoke "Save as..."
check [file exists $model] "the model is saved"
set fsBox(answers) [list $model]
.mbar.file.menu invoke Open...
settle
check_equal $unsaved_changes 0 "an opened model is saved"

# An entry of a menu as the user reaches it: opening the menu first brings
# its entries' states up to date.
proc menu_pick {menu label} {
    uplevel #0 [$menu cget -postcommand]
    $menu invoke $label
}

# Each row: a step as the user takes it, from the menus, the buttons, a
# click in a view.
set steps {
    {Select all} {.mbar.select.menu invoke "Select all"}
    {Clear selection} {.mbar.select.menu invoke "Clear selection"}
    {a click on the box} {mouse_drag xy 1 [list [flat_pixel xy {0.3 0.3 0}] [flat_pixel xy {0.3 0.3 0}]]}
    {a click on nothing} {mouse_drag xy 1 [list [flat_pixel xy {3 3 0}] [flat_pixel xy {3 3 0}]]}
    {Surface mode} {.mbar.select.menu invoke "Surface mode"}
    {Select by material} {hier_select_material [palette_current]}
    {Clear selection again} {.mbar.select.menu invoke "Clear selection"}
    {Group mode button} {.status.selectmode.tree invoke}
    {Select all again} {.mbar.select.menu invoke "Select all"}
    {Lock selected} {menu_pick .mbar.object.menu "Lock selected"}
    {Unlock all} {menu_pick .mbar.object.menu "Unlock all"}
    {Select all, to hide} {.mbar.select.menu invoke "Select all"}
    {Hide selected} {menu_pick .mbar.object.menu "Hide selected"}
    {Unhide all} {menu_pick .mbar.object.menu "Unhide all"}
    {Clear selection, last} {.mbar.select.menu invoke "Clear selection"}
}
foreach {what step} $steps {
    set before $undo_count
    eval $step
    settle
    check {$undo_count == $before + 1} "$what is a step of its own ($UI(undo))"
    check_equal $unsaved_changes 0 "$what leaves the model saved"
}
foreach {what step} $steps {
    .mbar.edit.menu invoke 0
    settle
    check_equal $unsaved_changes 0 "undoing a selection step leaves the model saved ($UI(redo))"
}
foreach {what step} $steps {
    .mbar.edit.menu invoke 1
    settle
    check_equal $unsaved_changes 0 "redoing a selection step leaves the model saved ($UI(undo))"
}
check_equal [wm title .] "ZORV - table.zv" "the title has no unsaved mark"

# New asks nothing: a question that comes all the same is counted and
# answered Cancel.
proc without_question {what script} {
    set guard [after 2000 [list refuse_question $what]]
    uplevel 1 $script
    settle
    after cancel $guard
}
proc refuse_question {what} {
    set w [message_box]
    if {$w ne ""} {
        fail "$what asked: [$w.msg cget -text]"
        $w.cancel invoke
    }
}
without_question New {.mbar.file.menu invoke New}
check_equal [llength [zorv object_get_children [zorv get_world]]] 0 "New emptied the model"

# A change of the model marks it; so does undoing one, even behind a
# selection step.
set fsBox(answers) [list $model]
without_question Open {.mbar.file.menu invoke Open...}
.mbar.select.menu invoke "Select all"
menu_pick .mbar.object.menu "Hide selected"
menu_pick .mbar.object.menu "Unhide all"
.mbar.select.menu invoke "Select all"
.mbar.edit.menu invoke Delete
settle
check_equal $unsaved_changes 1 "Delete marks the model unsaved"
.mbar.file.menu invoke Save
check_equal $unsaved_changes 0 "saved again"
.mbar.edit.menu invoke 0
settle
check_equal $unsaved_changes 1 "undoing the deletion marks it unsaved"
test_done
