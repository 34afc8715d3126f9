# At 800x600 the status row shows both the Undo and the Redo label whole
# within the window; a label too long for its half is cut with an ellipsis
# and never pushes the other out; a wider window shows it whole again.
settle
wm geometry . 800x600
settle
.mbar.create.menu invoke Box
.mbar.create.menu invoke Sphere
.mbar.edit.menu invoke 0
settle
check_equal [list $UI(undo) $UI(redo)] [list "add box" "add sphere"] "something to undo and to redo"

# Each label within the window, at least this wide; answers its width.
proc shown_within {w what} {
    check {[winfo ismapped $w]} "$what is shown"
    set right [expr {[winfo rootx $w] + [winfo width $w]}]
    check {$right <= [winfo rootx .] + [winfo width .]} "$what ends within the window: at $right"
    check {[winfo width $w] >= 80} "$what has room: [winfo width $w] pixels"
    return [winfo width $w]
}
proc ellipsis {w} {
    return [winfo ismapped $w.more]
}

set undo [shown_within .status.undo "the Undo label"]
set redo [shown_within .status.redo "the Redo label"]
check {abs($undo - $redo) <= 1} "the two share the room: $undo and $redo"
check_equal [list [ellipsis .status.undo] [ellipsis .status.redo]] {0 0} "short labels are shown whole"

set long "move selection by a distance far longer than any label of the status row can show"
set_undo_string $long
settle
check_equal [.status.undo cget -text] "Undo: $long" "the label keeps the whole text"
check_equal [shown_within .status.undo "the long Undo label"] $undo "the long label keeps its width"
check_equal [shown_within .status.redo "the Redo label beside it"] $redo "and so does the other"
check_equal [list [ellipsis .status.undo] [ellipsis .status.redo]] {1 0} "the long label ends in an ellipsis"
set shot [screenshot]
check {[widget_colour $shot .status.redo 0.3 0.5] ne [widget_colour $shot .status.redo 0.3 0.1] ||
    [widget_colour $shot .status.redo 0.2 0.5] ne [widget_colour $shot .status.redo 0.2 0.1]} \
    "the Redo label's text is on the screen"

set_undo_string "change select mode"
wm geometry . 1200x600
settle
check_equal [ellipsis .status.undo] 0 "a wider window shows the label whole"
test_done
