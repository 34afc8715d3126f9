# The hierarchy window lists the objects the Create menu made, with their
# names and types; its Selected boxes select and deselect them (the
# selection counts of the status area follow), its buttons hide, unhide,
# recalculate normals and move to the head, and it follows the model only
# while it is shown.
settle
record_sent

# The lines of the tree: per item its depth, name and the three columns.
proc lines {{parent {}} {depth 0}} {
    set out {}
    foreach item [.hier.tree children $parent] {
        lappend out [list $depth [.hier.tree item $item -text] {*}[.hier.tree item $item -values]]
        lappend out {*}[lines $item [expr {$depth + 1}]]
    }
    return $out
}

# Clicks the Selected box of an object's line.
proc click_box {id} {
    set t .hier.tree
    .hier.tree see o$id
    update idletasks
    lassign [$t bbox o$id selected] x y w h
    event generate $t <Button-1> -x [expr {$x + $w / 2}] -y [expr {$y + $h / 2}]
    event generate $t <ButtonRelease-1> -x [expr {$x + $w / 2}] -y [expr {$y + $h / 2}]
    settle
}

proc choose {id} {
    .hier.tree focus o$id
    .hier.tree selection set o$id
    settle
}

lassign $Hier(marks) off on
.status.selectmode.object invoke
.mbar.create.menu invoke Box
set box [lindex [zorv_core get_selected_objects] 0]
.mbar.create.menu invoke Sphere
set sphere [lindex [zorv_core get_selected_objects] 0]
settle
check_equal $UI(selcount) "Sel 1 obj, 0 surf, 0 vert" "selection counts with the new sphere selected"

.mbar.object.menu invoke Hierarchy...
wait_shown .hier "Object > Hierarchy... to open the window"
set boxname [zorv_core object_get_name $box]
set spherename [zorv_core object_get_name $sphere]
check {$boxname ne "" && $spherename ne ""} "the new objects have names"
check_equal [lines] [list [list 0 $boxname poly $off ""] [list 0 $spherename poly $on ""]] \
    "one line per object: name, type, selected box"

# Clicking the box's Selected box selects it; clicking again deselects it.
click_box $box
check_equal [zorv_core object_is_selected $box] true "a click on the box's Selected box selects it"
check_equal $UI(selcount) "Sel 2 obj, 0 surf, 0 vert" "the count shows both objects"
check_equal [lindex [lines] 0 3] $on "the box's line is ticked"
click_box $sphere
check_equal [zorv_core object_is_selected $sphere] false "a second click deselects the sphere"
check_equal $UI(selcount) "Sel 1 obj, 0 surf, 0 vert" "the count after deselecting"
check_equal [lindex [lines] 1 3] $off "the sphere's line is no longer ticked"

# A click on the name only chooses the line; Space toggles the chosen line.
set t .hier.tree
lassign [$t bbox o$sphere #0] x y w h
event generate $t <Button-1> -x [expr {$x + $w - 5}] -y [expr {$y + $h / 2}]
event generate $t <ButtonRelease-1> -x [expr {$x + $w - 5}] -y [expr {$y + $h / 2}]
settle
check_equal [hier_chosen] $sphere "a click on the name chooses the line"
check_equal [zorv_core object_is_selected $sphere] false "and leaves the selection alone"
focus -force $t
event generate $t <KeyPress-space>
settle
check_equal [zorv_core object_is_selected $sphere] true "Space selects the chosen object"

# The buttons act on the chosen line.
choose $box
.hier.buttons.hide invoke
settle
check_equal [zorv_core object_is_visible $box] true "Hide hides the box"
check_equal [zorv_core object_is_selected $box] false "hiding takes the box out of the selection"
check_equal [lindex [lines] 0 4] hidden "the box's line says it is hidden"
check {"hidden" in [$t item o$box -tags]} "the hidden box's line is greyed"
check_equal [list [.hier.buttons.hide cget -state] [.hier.buttons.unhide cget -state]] {disabled normal} \
    "a hidden object can be unhidden, not hidden again"
.hier.buttons.unhide invoke
settle
check_equal [zorv_core object_is_visible $box] false "Unhide shows the box again"
check_equal [lindex [lines] 0 4] "" "the box's line after Unhide"
check_equal [list [.hier.buttons.hide cget -state] [.hier.buttons.unhide cget -state]] {normal disabled} \
    "a shown object can be hidden, not unhidden"

# The column's title says what it shows, and locked is told apart from
# hidden: a locked line is not greyed, since a locked object is drawn.
check_equal [$t heading state -text] "Hidden or locked" "the column's title"
zorv_core clear_selection
zorv_core object_select $box
.mbar.object.menu invoke "Lock selected"
settle
check_equal [lindex [lines] 0 4] locked "the locked box's line"
check {"hidden" ni [$t item o$box -tags]} "a locked line is not greyed"
choose $box
.hier.buttons.hide invoke
settle
check_equal [lindex [lines] 0 4] "hidden and locked" "the line of a box both hidden and locked"
.mbar.object.menu invoke "Unlock all"
.hier.buttons.unhide invoke
settle
check_equal [lindex [lines] 0 4] "" "the box's line after Unlock all and Unhide"
zorv_core object_select $sphere
set sent {}
.hier.buttons.normals invoke
check_equal [sent_named object_calc_normals] [list [list object_calc_normals $box]] \
    "Recalculate normals sends the chosen object"
choose $sphere
.hier.buttons.head invoke
settle
check_equal [zorv_core object_get_children [zorv_core get_world]] "$sphere $box " "Move to head puts the sphere first"
check_equal [lsort -unique [lmap line [lines] {lindex $line 1}]] [lsort [list $boxname $spherename]] \
    "both objects are still listed"
check_equal [lindex [lines] 0 1] $spherename "the sphere's line comes first"
check_equal [hier_chosen] $sphere "the chosen line is kept over a refresh"

# Data... asks for the chosen object's data, offering what it holds, and
# sends the text typed as one word; the other objects keep theirs.
zorv_core object_set_data $sphere "old data"
set touched [file join $env(ZORV_TEST_FOLDER) touched]
set text "new \[exec touch $touched\] \"q\" \$HOME \\"
.hier.buttons.data invoke
wait_shown .askhier "Data... to ask for the data"
check_equal $Ask(value,.askhier) "old data" "Data... offers the chosen object's data"
set Ask(value,.askhier) $text
set sent {}
.askhier.buttons.ok invoke
check_equal [sent_named object_set_data] [list [list object_set_data $sphere $text]] "OK sends the chosen object and the text"
check_equal [zorv_core object_get_data $sphere] $text "the sphere holds the text as typed"
check_equal [zorv_core object_get_data $box] "" "the box keeps its data"
check {![file exists $touched]} "nothing in the data ran"
.hier.buttons.data invoke
set Ask(value,.askhier) changed
.askhier.buttons.cancel invoke
check_equal [zorv_core object_get_data $sphere] $text "Cancel sends nothing"

# Groups show as branches; in group mode a click on a child's box selects
# and deselects the whole group.
.status.selectmode.tree invoke
zorv_core select_all
.mbar.object.menu invoke Group
settle
set group [lindex [zorv_core object_get_children [zorv_core get_world]] 0]
check_equal [lmap line [lines] {lreplace $line 1 1}] [list [list 0 group $on ""] [list 1 poly $off ""] \
    [list 1 poly $off ""]] "the group line with its two children under it"
click_box $box
check_equal [zorv_core object_is_selected $group] false "a click in group mode deselects the box's group"
click_box $box
check_equal [zorv_core object_is_selected $group] true "and a second click selects it again"

# Names arrive as they are, whatever they hold.
set touched [file join $env(ZORV_TEST_FOLDER) touched]
set odd "odd \[exec touch $touched\] \"q\" \$HOME \\"
zorv_core object_set_value $box name $odd
zorv_core select_all
settle
check_equal [$t item o$box -text] $odd "a name is shown unchanged"
check {![file exists $touched]} "nothing in the name ran"

# Closed, the window asks the core nothing when the model changes.
.hier.buttons.close invoke
set sent {}
.mbar.create.menu invoke Box
settle
check_equal [sent_named object_get_children] {} "a closed hierarchy window is not refreshed"
check_equal $UI(selcount) "Sel 1 obj, 0 surf, 0 vert" "the counts follow all the same"
.mbar.object.menu invoke Hierarchy...
settle
check_equal [llength [$t children {}]] 2 "reopened, it shows the new box"
test_done
