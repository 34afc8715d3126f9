# Undo and Redo in the Edit menu and on the keys: their labels follow the
# core's records, in the menu and in the status area; the linked undo_count
# reaches the scripts' traces. The Select and Object menus reach their
# commands.
settle
set writes 0
trace add variable undo_count write {apply {args {incr ::writes}}}
set edit .mbar.edit.menu
proc check_labels {undo redo what} {
    foreach {index word label} [list 0 Undo $undo 1 Redo $redo] {
        set m .mbar.edit.menu
        set s .status.[string tolower $word]
        if {$label eq ""} {
            check_equal [$m entrycget $index -label] $word "Edit > $word $what"
            check_equal [$m entrycget $index -state] disabled "$word disabled $what"
            check_equal [$s cget -text] "" "$word field $what"
        } else {
            check_equal [$m entrycget $index -label] "$word $label" "Edit > $word $what"
            check_equal [$m entrycget $index -state] normal "$word enabled $what"
            check_equal [$s cget -text] "$word: $label" "$word field $what"
        }
    }
}

check_labels "" "" "at start-up"

.mbar.select.menu invoke "Select all"
check_equal $UI(message) "select all done" "Select > Select all runs select_all"
check_labels "select all" "" "after Select all"
check_equal $undo_count 1 "undo_count after Select all"
check {$writes > 0} "the change of undo_count reached the trace"

.status.selectmode.surface invoke
check_labels "change select mode" "" "after the surface button"

$edit invoke 0
check_labels "select all" "change select mode" "after Edit > Undo"
check_equal $UI(selectmode) tree "undo brought the old select mode back"
check_equal $undo_count 1 "undo_count after Undo"

focus -force .
event generate . <Control-y>
update
check_labels "change select mode" "" "after Ctrl+Y"
check_equal $UI(selectmode) surface "redo brought the new select mode back"

event generate . <Control-z>
$edit invoke 0
update
check_labels "" "select all" "after undoing both"
check_equal $undo_count 0 "undo_count after undoing both"
$edit invoke 0
check_labels "" "select all" "a disabled Undo does nothing"

$edit invoke 1
check_labels "select all" "change select mode" "after Edit > Redo"

# Hide and lock: with nothing hidden or locked, Unhide all and Unlock all
# cannot be used.
.mbar.object.menu invoke "Hide selected"
check_labels "hide selected" "" "after Object > Hide selected"
check_equal $UI(message) "objects hidden: 0" "hiding an empty selection"
foreach label {"Unhide all" "Unlock all"} {
    check_equal [.mbar.object.menu entrycget $label -state] disabled "$label with nothing to show"
}
.mbar.object.menu invoke "Unhide all"
check_labels "hide selected" "" "a disabled Unhide all does nothing"
.mbar.object.menu invoke "Lock unselected"
check_labels "lock unselected" "" "after Object > Lock unselected"

# Group with nothing selected is refused in a message box.
set box [answering ok {.mbar.object.menu invoke Group} "Object > Group with nothing selected"]
check_equal $box "Group - select two or more objects" "Object > Group runs group"
check_labels "lock unselected" "" "a refused Group records nothing"

# A name with Tcl's special characters reaches the core as it was typed.
set touched [file join $env(ZORV_TEST_FOLDER) touched]
.mbar.select.menu invoke "Select by name..."
wait_shown .askname "Select by name to ask for the name"
set Ask(value,.askname) "\[exec touch $touched\] \$x \"q\" \\"
.askname.buttons.ok invoke
check {![winfo ismapped .askname]} "OK closes the dialog"
check {![file exists $touched]} "nothing in the name ran"

# Select surfaces by material asks for the number, offering the current
# material; with no such surfaces the core records nothing.
palette_choose 6
.mbar.select.menu invoke "Select surfaces by material..."
update
check_equal $Ask(value,.askmaterial) 6 "the current material is offered"
.askmaterial.buttons.ok invoke
check_equal $UI(message) "No surfaces with material #6" "Select surfaces by material runs its command"
check_labels "lock unselected" "" "an empty material selection records nothing"
.mbar.select.menu invoke "Select surfaces by material..."
set Ask(value,.askmaterial) six
.askmaterial.buttons.ok invoke
check_equal $UI(message) "not a material number: six" "a material that is not a number"
test_done
