# Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S and Ctrl+A work over the main window
# and every view (the 3D view's own key table takes any control key), the
# menus show them, and a text field of a dialog keeps them: there they do
# what the field does with them and nothing else.
settle
set folder $env(ZORV_TEST_FOLDER)
record_sent

# Control is bit 4 of a key's state, shift bit 1.
proc ctrl_key {key keysym {shift 0}} {
    view_key $key $keysym [expr {$shift ? 5 : 4}]
    settle
}

proc kids {} {
    return [llength [zorv object_get_children [zorv get_world]]]
}

foreach {menu label accelerator} {
    file New Ctrl+N file Open... Ctrl+O file Save Ctrl+S file "Save as..." Ctrl+Shift+S select "Select all" Ctrl+A
} {
    check_equal [.mbar.$menu.menu entrycget $label -accelerator] $accelerator "the menu shows the key of $label"
}

# Ctrl+A selects all over each view and over the main window itself.
.mbar.create.menu invoke Box
.mbar.create.menu invoke Sphere
foreach key {xy zy xz xyz} {
    .mbar.select.menu invoke "Clear selection"
    set sent {}
    ctrl_key $key a
    check_equal [sent_named select_all] {select_all} "Ctrl+A over view $key selects all"
    check_equal [zorv selection_get_num_objects] 2 "both objects are selected ($key)"
}
.mbar.select.menu invoke "Clear selection"
focus -force .
event generate . <KeyPress> -keysym a -state 4
settle
check_equal [zorv selection_get_num_objects] 2 "Ctrl+A over the main window selects all"

# Ctrl+Shift+S asks for a name, Ctrl+S then saves to it without asking.
set saved [file join $folder keyed.zv]
set fsBox(asked) {}
set fsBox(answers) [list $saved]
ctrl_key zy S 1
check_equal $fsBox(asked) {{Save the model as}} "Ctrl+Shift+S asks for a name"
check_equal $UI(savefile) $saved "and saves the model under it"
.mbar.create.menu invoke Box
check_equal $unsaved_changes 1 "a new box is unsaved"
ctrl_key xyz s
check_equal $unsaved_changes 0 "Ctrl+S over the 3D view saves"
check_equal [llength $fsBox(asked)] 1 "without asking"

# Ctrl+N empties the model; Ctrl+O opens the saved one again.
ctrl_key xy n
check_equal [kids] 0 "Ctrl+N starts a new model"
set fsBox(answers) [list $saved]
ctrl_key xz o
check_equal [lindex $fsBox(asked) end] "Open a model" "Ctrl+O asks which model to open"
check_equal [kids] 3 "and opens it"

# Plain keys still reach the views, and the Edit keys still work there.
ctrl_key xy z
check_equal $UI(undo) "" "Ctrl+Z over a view still undoes (the opening)"
ctrl_key xy y
check_equal [kids] 3 "and Ctrl+Y redoes it"
# Over the 3D view too, though its own key table takes every control key.
.mbar.create.menu invoke Box
check_equal [kids] 4 "a box to undo"
ctrl_key xyz z
check_equal [kids] 3 "Ctrl+Z over the 3D view undoes"
ctrl_key xyz y
check_equal [kids] 4 "and Ctrl+Y over it redoes"
ctrl_key xyz z
view_key xy s
settle
check_equal $UI(selectmode) surface "S over a view still sets the surface select mode"
view_key xy o
settle
check_equal $UI(selectmode) object "and O the object select mode"

# In a dialog's text field the keys are the field's own: Ctrl+A goes to the
# start of the text, and nothing is selected, made new, opened or saved.
.mbar.select.menu invoke "Clear selection"
.mbar.file.menu invoke "Import by name..."
wait_shown .askimport "Import by name to open its dialog"
set Ask(value,.askimport) "some name"
focus -force .askimport.entry
.askimport.entry icursor end
settle
set sent {}
set fsBox(asked) {}
foreach keysym {a n o s} {
    event generate .askimport.entry <KeyPress> -keysym $keysym -state 4
    settle
}
event generate .askimport.entry <KeyPress> -keysym S -state 5
settle
check_equal [.askimport.entry index insert] 0 "Ctrl+A in the field goes to the start of its text"
check_equal $Ask(value,.askimport) "some name" "the field keeps its text"
check_equal $sent {} "the keys sent nothing to the core"
check_equal $fsBox(asked) {} "and asked for no file"
check_equal [kids] 3 "the model is as it was"
.askimport.buttons.cancel invoke
test_done
