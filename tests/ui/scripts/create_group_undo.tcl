# Two objects made from the Create menu are selected, grouped through the
# Object menu, and the steps are undone and redone through the Edit menu,
# whose labels name each step.
settle
proc check_labels {undo redo what} {
    foreach {index word label} [list 0 Undo $undo 1 Redo $redo] {
        set expected [expr {$label eq "" ? $word : "$word $label"}]
        check_equal [.mbar.edit.menu entrycget $index -label] $expected "Edit > $word $what"
    }
}
set create .mbar.create.menu
set edit .mbar.edit.menu

$create invoke Box
check_labels "add box" "" "after Create > Box"
$create invoke Sphere
check_labels "add sphere" "" "after Create > Sphere"
check_equal $undo_count 2 "one undo step per created object"

# The program starts in group mode: choosing it again records nothing.
.mbar.select.menu invoke "Group mode"
check_equal $UI(selectmode) tree "Select > Group mode"
.mbar.select.menu invoke "Select all"
check_labels "select all" "" "after Select > Select all"
.mbar.object.menu invoke Group
check_labels group "" "after Object > Group"
set world [zorv get_world]
proc check_tree {kinds what} {
    set found {}
    foreach id [zorv object_get_children $::world] {
        lappend found [zorv object_get_type $id] [llength [zorv object_get_children $id]]
    }
    check_equal $found $kinds "objects below the world $what"
}
check_tree {group 2} "after Object > Group"

$edit invoke Undo*
check_labels "select all" group "after Edit > Undo"
check_tree {poly 0 poly 0} "after undoing the group"
$edit invoke Redo*
check_labels group "" "after Edit > Redo"
check_tree {group 2} "after redoing the group"

# Back to the start: every step undone, the last one first.
foreach {undo redo} {"select all" group "add sphere" "select all" "add box" "add sphere" "" "add box"} {
    $edit invoke 0
    check_labels $undo $redo "undoing down to $undo"
}
check_equal $undo_count 0 "nothing left to undo"
check_tree {} "after undoing everything"
foreach {undo redo} {"add box" "add sphere" "add sphere" "select all"} {
    $edit invoke 1
    check_labels $undo $redo "redoing up to $undo"
}
check_tree {poly 0 poly 0} "after redoing both objects"
test_done
