# Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo the model, except while
# the keyboard is in a text field of a dialog: there they are the field's,
# and the model keeps its steps.
settle
proc kids {} {
    return [llength [zorv object_get_children [zorv get_world]]]
}
proc press {key w} {
    focus -force $w
    update
    event generate $w $key
    update
}

.mbar.create.menu invoke Box
.mbar.create.menu invoke Sphere
settle
check_equal [kids] 2 "two objects to undo"

# Text fields of several kinds, each in a dialog: an entry, a spin box, a
# text window.
.mbar.select.menu invoke "Select by name..."
wait_shown .askname "a dialog with an entry"
event generate [palette_button 2] <ButtonRelease-3>
wait_shown .colour "a dialog with a spin box"
.mbar.help.menu invoke "List commands"
wait_shown .commands "a window of text"
foreach w {.askname.entry .colour.shininess.value .commands.text} {
    foreach key {<Control-z> <Control-y> <Control-Z>} {
        press $key $w
        check_equal [kids] 2 "$key in [winfo class $w] $w leaves the model alone"
    }
}
check_equal $UI(undo) "add sphere" "the undo label still names the last step"

# Outside a text field they undo and redo.
foreach {key count label} {<Control-z> 1 "add box" <Control-y> 2 "add sphere" <Control-z> 1 "add box"
        <Control-Z> 2 "add sphere"} {
    press $key .
    check_equal [kids] $count "$key over the main window"
    check_equal $UI(undo) $label "the undo label after $key"
}
test_done
