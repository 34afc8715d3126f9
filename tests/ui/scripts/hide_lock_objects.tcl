# Hiding and locking objects made from the Create menu: Unhide all and
# Unlock all become usable while something is hidden or locked, and follow
# undo and redo.
settle
set object .mbar.object.menu
proc state {label} {
    return [.mbar.object.menu entrycget $label -state]
}

# object_is_visible answers whether an object is hidden or locked.
proc check_hidden_or_locked {id expected what} {
    check_equal [zorv object_is_visible $id] $expected "object $id hidden or locked $what"
}
.mbar.create.menu invoke Box
set box [lindex [zorv get_selected_objects] 0]
.mbar.create.menu invoke Icosahedron
set ico [lindex [zorv get_selected_objects] 0]
$object invoke "Hide selected"
check_equal $UI(message) "objects hidden: 1" "Hide selected hides the new icosahedron"
check_hidden_or_locked $ico true "after Hide selected"
check_hidden_or_locked $box false "after hiding the other"
check_equal [state "Unhide all"] normal "Unhide all with a hidden object"
check_equal [state "Unlock all"] disabled "Unlock all with nothing locked"

$object invoke "Unhide all"
check_equal [state "Unhide all"] disabled "Unhide all after showing everything"
check_hidden_or_locked $ico false "after Unhide all"
.mbar.edit.menu invoke 0
check_equal [state "Unhide all"] normal "Unhide all after undoing Unhide all"
.mbar.edit.menu invoke 1
check_equal [state "Unhide all"] disabled "Unhide all after redoing it"

# Hiding took the icosahedron out of the selection; a new sphere is the
# selection, so locking the others locks the box and the icosahedron.
.mbar.create.menu invoke Sphere
set sphere [lindex [zorv get_selected_objects] 0]
$object invoke "Lock unselected"
check_equal $UI(message) "objects locked: 2" "Lock unselected locks the box and the icosahedron"
foreach {id expected} [list $box true $ico true $sphere false] {
    check_hidden_or_locked $id $expected "after Lock unselected"
}
check_equal [state "Unlock all"] normal "Unlock all with locked objects"
$object invoke "Lock selected"
check_equal $UI(message) "objects locked: 1" "Lock selected locks the sphere"
$object invoke "Unlock all"
check_equal [state "Unlock all"] disabled "Unlock all after unlocking everything"
foreach id [list $box $ico $sphere] {
    check_hidden_or_locked $id false "after Unlock all"
}
.mbar.edit.menu invoke 0
check_equal [state "Unlock all"] normal "Unlock all after undoing Unlock all"
check_equal [.mbar.edit.menu entrycget 1 -label] "Redo unlock all" "Edit > Redo names the unlock"
test_done
