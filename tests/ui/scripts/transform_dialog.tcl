# The transform dialog sends one command per Apply, with the numbers typed;
# a field that is not a number is named on the status line and nothing is
# sent. The Object menu reaches mirroring, the centres and snapping.
settle
record_sent
proc check_sent {command what} {
    check_equal [lindex $::sent end] $command "command sent $what"
    set ::sent {}
}
proc centre {} {
    return [zorv_core get_selection_centre]
}
proc check_undo {label what} {
    check_equal [.mbar.edit.menu entrycget 0 -label] "Undo $label" "Edit > Undo $what"
}
.mbar.create.menu invoke Box

.mbar.object.menu invoke Move...
wait_shown .transform "Object > Move to open the dialog"
check_equal $Transform(op) move "the dialog opens on the entry's operation"
check {[winfo ismapped .transform.fields.move]} "the move fields are shown"
check {![winfo ismapped .transform.fields.scale]} "the scale fields are hidden"
lassign {1 2 3} Transform(value,move,x) Transform(value,move,y) Transform(value,move,z)
set sent {}
check {[transform_apply]} "Apply takes three numbers"
check_equal $sent {{move 1 2 3}} "one command per Apply"
set sent {}
check_undo "move selection" "after a move"
check_equal $UI(message) "move done" "the move ran"
check_equal [centre] "1 2 3" "the box moved by the fields' values"
check_equal $undo_count 2 "one step per Apply"

# Refused: words, empty fields, hexadecimal (which the core reads
# otherwise), Inf, NaN, values past the float range and Tcl's special
# characters.
set touched [file join $env(ZORV_TEST_FOLDER) touched]
foreach bad [list abc "" 1,5 0x10 nan inf -Inf 1e39 "1 2" 2e "\[exec touch $touched\]"] {
    set Transform(value,move,y) $bad
    check {![transform_apply]} "Apply refuses '$bad'"
    check_equal $UI(message) "Move: Y by must be a number, not \"[string trim $bad]\"" "message for '$bad'"
    check_equal $undo_count 2 "nothing done for '$bad'"
}
check_equal $sent {} "nothing sent for a bad field"
check {![file exists $touched]} "nothing in a field ran"
foreach good {-1.5 +2 .5 5. 1e3 010 " 7 "} {
    set Transform(value,move,y) $good
    check {[transform_apply]} "Apply takes '$good'"
    check_sent [list move 1 [string trim $good] 3] "for '$good'"
}
check_equal $undo_count 9 "each good number sent"
check_equal [centre] "8 1025 24" "the moves added up, 010 read as ten"

# OK with a bad field keeps the dialog open; with good fields it closes.
set Transform(value,move,z) zero
.transform.buttons.ok invoke
check {[winfo ismapped .transform]} "OK with a bad field keeps the dialog"
set Transform(value,move,z) 0
.transform.buttons.ok invoke
check {![winfo ismapped .transform]} "OK closes the dialog"

# Move to and Size to offer where the selection is and its size.
transform_open move_to
check_equal [list $Transform(value,move_to,x) $Transform(value,move_to,y) $Transform(value,move_to,z)] \
    {9 1032 24} "Move to offers the selection's centre"
transform_open size_to
check_equal [list $Transform(value,size_to,x) $Transform(value,size_to,y) $Transform(value,size_to,z)] \
    {1 1 1} "Size to offers the selection's size"

# Every operation sends its own command: the core's undo label names it.
foreach {op values label} {
    move_to {0 0 0} "move selection"
    rotate {30 40 50} "rotate selection"
    rotate_about {0 0 90 1 0 0} "rotate about"
    rotate_axis {1 45} "rotate selected"
    scale {2 1 1} "scale selection"
    size_to {1 2 3} "size to"
} {
    transform_open $op
    foreach field [lindex $Transform($op) 2] value $values {
        set Transform(value,$op,[lindex $field 0]) $value
    }
    .transform.buttons.apply invoke
    check_sent [list [lindex $Transform($op) 1] {*}$values] "by the $op page"
    check_undo $label "after the $op page's Apply"
    if {$op eq "move_to"} {
        check_equal [centre] "0 0 0" "Move to put the centre on the point"
    }
}
check_equal [zorv_core get_selection_size] "1 2 3" "Size to gave the sizes typed"
transform_open rotate_axis
set Transform(value,rotate_axis,axis) 3
check {![transform_apply]} "an axis other than X, Y or Z is refused"
check_equal $UI(message) "Rotate about an axis: Axis must be X, Y or Z, not \"3\"" "message for a bad axis"
.transform.fields.rotate_axis.vaxis.y invoke
check {[transform_apply]} "the Y button gives an axis"
check_sent {rotate_axis_angle 1 45} "with the Y button"
event generate .transform <Escape>
update
check {![winfo ismapped .transform]} "Escape closes the dialog"

# Mirroring and the centres, straight from the menu.
foreach {entry label} {"Across X" "flip X" "Across Y" "flip Y" "Across Z" "flip Z"} {
    .mbar.object.menu.mirror invoke $entry
    check_sent [list mirror [lsearch {X Y Z} [string index $entry end]]] "by Mirror > $entry"
    check_undo $label "after Object > Mirror > $entry"
}
.mbar.object.menu invoke Recentre
check_undo "object recenter" "after Object > Recentre"
.mbar.object.menu invoke Min-centre
check_undo "object min-center" "after Object > Min-centre"

# Snapping needs two selected vertices: the core says so in a message box.
set box [answering ok {.mbar.object.menu invoke "Snap together by vertices"} "Object > Snap together"]
check_equal $box "select two vertices - both of diff objects\n" "Object > Snap together runs its command"
check_undo "object min-center" "a refused snap records nothing"
test_done
