# Copy, paste, cut, delete and duplicate from the Edit menu and with their
# keys; in a text field the same keys edit the text and leave the model
# alone.
settle
set edit .mbar.edit.menu
proc kids {} {
    return [llength [zorv object_get_children [zorv get_world]]]
}
proc press {key {w .}} {
    focus -force $w
    event generate $w $key
    update
}

.mbar.create.menu invoke Box
check_equal [kids] 1 "the box is there"
check_equal [zorv selection_get_num_objects] 1 "and selected"

$edit invoke Copy
check_equal $UI(message) "Selection copied to clipboard" "Edit > Copy copies"
$edit invoke Paste
check_equal [kids] 2 "Edit > Paste adds a copy"
check_equal $UI(undo) paste "the paste is an undo step"
check_equal [zorv selection_get_num_objects] 1 "the pasted copy is selected"
press <Control-v>
check_equal [kids] 3 "Ctrl+V pastes another copy"

# The keys belong to a text field that has the focus.
entry .field
pack .field
press <Control-v> .field
press <Delete> .field
check_equal [kids] 3 "Ctrl+V and Delete in a text field leave the model alone"
destroy .field

$edit invoke Delete
check_equal [kids] 2 "Edit > Delete deletes the selected copy"
check_equal $UI(undo) delete "the deletion is an undo step"
zorv select_all
press <Delete>
check_equal [kids] 0 "the Delete key deletes the selection"
$edit invoke 0
check_equal [kids] 2 "undo brings both back"

press <Control-x>
check_equal [kids] 0 "Ctrl+X cuts"
check_equal $UI(message) "Selection cut to clipboard" "the cut is reported"
$edit invoke Paste
check_equal [kids] 2 "the cut objects are pasted back"
press <Control-d>
check_equal [kids] 4 "Ctrl+D duplicates the selection"
check_equal $UI(undo) duplicate "the duplicate is an undo step"
$edit invoke "Copy in place"
check_equal [kids] 6 "Edit > Copy in place adds copies"
check_equal $UI(undo) "duplicate selection" "named as its own step"
test_done
