# What a user does to a big model, timed in the running program from the
# event that starts each action to the last frame it asks for: run by
# bench/user_actions.sh with the harness's procedures and actions_timing.tcl,
# on the model it names.

proc mode {word} { .status.selectmode.$word invoke }
proc select_all {} { .mbar.select.menu invoke "Select all" }
proc undo {} { .mbar.edit.menu invoke 0 }
proc redo {} { .mbar.edit.menu invoke 1 }

set w $ToglWinName(xy)
set fsBox(answers) [list $env(ZORV_BENCH_MODEL)]
timed "open the model" {.mbar.file.menu invoke Open...}
set cx [expr {[winfo width $w] / 2}]
set cy [expr {[winfo height $w] / 2}]
set drag [list [list $cx $cy]]
for {set i 1} {$i <= 4} {incr i} {
    lappend drag [list [expr {$cx + 5 * $i}] $cy]
}

# The model opens selected: surface mode then selects all its surfaces.
timed "surface mode, the model selected" {mode surface}
timed "click beside: deselect all" {mouse_drag xy 1 {{3 3}}}
timed "click-select a surface (front view)" {mouse_drag xy 1 [list [list $cx $cy]]}
# Clicks go on between the model and beside it, as a user looks around.
foreach again {"" " again"} {
    timed "click beside: deselect all$again" {mouse_drag xy 1 {{3 3}}}
    timed "click-select the surface$again" {mouse_drag xy 1 [list [list $cx $cy]]}
}
timed "drag-move it, four steps (front view)" {mouse_drag xy 1 $drag}
timed "undo that move" {undo}
timed "redo that move" {redo}
timed "extrude that surface" {surfedit_extrude}
timed "undo that extrude" {undo}
timed "redo that extrude" {redo}
timed "undo that extrude again" {undo}
timed "click beside: deselect" {mouse_drag xy 1 {{3 3}}}
mode vertex
settle
timed "click-select a vertex (front view)" {mouse_drag xy 1 [list [list $cx $cy]]}
timed "drag-move the vertex, four steps (front view)" {mouse_drag xy 1 $drag}
timed "undo that vertex move" {undo}
timed "click beside: deselect the vertex" {mouse_drag xy 1 {{3 3}}}
mode surface
settle
foreach m {surface vertex object tree} {
    mode $m
    settle
    timed "select all ($m mode)" {select_all}
    timed "deselect by a click beside ($m mode)" {mouse_drag xy 1 {{3 3}}}
}
mode surface
settle
select_all
settle
foreach m {vertex object tree surface} {
    timed "switch to $m mode, all selected" {mode $m}
    if {$m eq "vertex"} {
        timed "drag-move every vertex (front view)" {mouse_drag xy 1 $drag}
        timed "undo that move of every vertex" {undo}
    }
}
timed "drag-move everything (front view)" {mouse_drag xy 1 $drag}
timed "undo the move" {undo}
timed "redo the move" {redo}
timed "extrude everything" {surfedit_extrude}
timed "undo the extrude" {undo}
timed "redo the extrude" {redo}
timed "undo the extrude again" {undo}
timed "delete everything selected" {.mbar.edit.menu invoke Delete}
timed "undo the delete" {undo}
mode object
settle
select_all
settle
timed "duplicate the object" {.mbar.edit.menu invoke Duplicate}
timed "undo the duplicate" {undo}
mode surface
settle
timed "spin in the 3D view, four steps" {
    mouse_drag xyz 1 $drag
    event generate $ToglWinName(xyz) <Leave>
}
test_done
