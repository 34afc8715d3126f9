# The Object menu's subdivision entries: the preview level of the selected
# polygon objects, committing the previews, and one subdivision step, each
# an undo step.
settle
proc check_undo {label what} {
    check_equal [.mbar.edit.menu entrycget 0 -label] "Undo $label" "Edit > Undo $what"
}
proc surfaces {id} {
    return [llength [zorv object_get_surfaces $id]]
}
proc ask_level {level} {
    .mbar.object.menu invoke "Subdivision preview level..."
    update
    set ::Ask(value,.asklevel) $level
    .asklevel.buttons.ok invoke
}
set object .mbar.object.menu
.mbar.create.menu invoke Box
set box [lindex [zorv get_selected_objects] 0]

.mbar.object.menu invoke "Subdivision preview level..."
wait_shown .asklevel "the entry to ask for a level"
check_equal $Ask(value,.asklevel) 0 "the current object's level is offered"
set Ask(value,.asklevel) 2
.asklevel.buttons.ok invoke
check_undo "change subdivision level" "after setting a level"
check_equal [zorv object_get_subdivision_level $box] 2 "the box's preview level"
check_equal [surfaces $box] 6 "a preview leaves the box's own surfaces"

set count $undo_count
foreach bad {-1 256 4294967298 two 1.5 ""} {
    ask_level $bad
    check_equal $UI(message) "not a subdivision level: $bad" "level '$bad' refused"
}
check_equal $undo_count $count "a refused level records nothing"
check_equal [zorv object_get_subdivision_level $box] 2 "a refused level changes nothing"

$object invoke "Commit subdivisions"
check_undo "commit subdivisions" "after Commit subdivisions"
check_equal [surfaces $box] 96 "two levels of a box made real"
check_equal [zorv object_get_subdivision_level $box] 0 "no preview after committing"
.mbar.edit.menu invoke 0
check_equal [surfaces $box] 6 "undo gives the box back"
check_equal [zorv object_get_subdivision_level $box] 2 "undo gives the level back"

$object invoke Subdivide
check_undo subdivide "after Subdivide"
check_equal [surfaces $box] 24 "one step divides each face into four"

# A group is no polygon object: its level stays as it is.
.mbar.create.menu invoke Sphere
.mbar.select.menu invoke "Select all"
$object invoke Group
set count $undo_count
ask_level 1
check_equal $UI(message) "Subdivision preview: no polygon objects selected" "a selected group gets no level"
check_equal $undo_count $count "nothing recorded for a group"
test_done
