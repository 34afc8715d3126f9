# The select-mode buttons change the core's select mode, and they follow the
# mode the core reports however it changes: by command, by undo and redo, or
# from the Select menu.
settle
proc mode_button_on {word} {
    set b .status.selectmode.$word
    return [expr {[set ::[$b cget -variable]] eq [$b cget -value]}]
}
proc check_mode {word what} {
    check_equal $::UI(selectmode) $word "select mode $what"
    foreach other {tree object surface vertex} {
        check_equal [mode_button_on $other] [expr {$other eq $word}] "$other button $what"
    }
}

check_mode tree "at start-up"
check_equal $undo_count 0 "start-up records no select mode change"

# Each button reaches the core: its message names the mode, and the change
# is an undoable step.
set count 0
foreach {word message} {object object surface surface vertex vertex tree group} {
    .status.selectmode.$word invoke
    check_equal $UI(message) "select mode set to '$message'" "message after the $word button"
    check_mode $word "after the $word button"
    check_equal $undo_count [incr count] "undo records after the $word button"
    check_equal [.status.undo cget -text] "Undo: change select mode" "undo label after the $word button"
}

# Choosing the mode that is on records nothing.
.status.selectmode.tree invoke
check_equal $undo_count $count "the same mode again records nothing"

# The buttons follow the core: a command, undo, redo and the Select menu.
zorv set_select_mode 2
check_mode surface "after set_select_mode 2"
zorv undo
check_mode tree "after undo"
zorv redo
check_mode surface "after redo"
.mbar.select.menu invoke "Vertex mode"
check_mode vertex "after Select > Vertex mode"
check_equal $UI(message) "select mode set to 'vertex'" "message after Select > Vertex mode"

# In the light mode no button is on; a mode that does not exist changes
# nothing.
zorv set_select_mode 4
check_mode light "in the light mode"
zorv set_select_mode 1
zorv set_select_mode 7
check_mode object "after a mode that does not exist"
check_equal $UI(message) "no such select mode: 7" "message of a mode that does not exist"

# On screen, the button that is on is drawn sunken.
settle
set shot [screenshot]
check {[widget_colour $shot .status.selectmode.object 0.05 0.05] ne [widget_colour $shot .status.selectmode.surface 0.05 0.05]} \
    "the object button looks different from the others"
test_done
