# The texture-coordinate editor on a textured box: Surface > Edit texture
# coordinates... shows the box's surfaces over the texture; a drag in the
# editor moves the selected surfaces' coordinates as one step that Edit >
# Undo takes back. Opening it again, and a click in its view after it was
# closed, are safe.
settle
set folder $env(ZORV_TEST_FOLDER)
set texture [file join $folder checker.bmp]

# The model as the native file writes it, texture coordinates and all.
proc model_text {} {
    set name [file join $::env(ZORV_TEST_FOLDER) state.zv]
    zorv save_zv $name
    set f [open $name]
    set text [read $f]
    close $f
    return $text
}

# A drag of button 1 in the editor's view, from and to fractions of its size.
proc editor_drag {fx0 fy0 fx1 fy1} {
    set w .uvedit.togl
    set x0 [expr {int($fx0 * [winfo width $w])}]
    set y0 [expr {int($fy0 * [winfo height $w])}]
    set x1 [expr {int($fx1 * [winfo width $w])}]
    set y1 [expr {int($fy1 * [winfo height $w])}]
    event generate $w <ButtonPress-1> -x $x0 -y $y0
    event generate $w <Motion> -x $x1 -y $y1
    event generate $w <ButtonRelease-1> -x $x1 -y $y1
    update
}

.mbar.create.menu invoke Box
zorv set_select_mode 0
zorv select_all
.mbar.object.menu.texture invoke "Find texture for current object..."
set TextureFind(model) [file join $folder box.zv]
set TextureFind(name) checker.bmp
.texturefind.buttons.find invoke
wm withdraw .texturefind
check_equal $UI(message) "texture set on the current object" "the box gets the texture"
zorv set_select_mode 2
zorv select_all
.mbar.surface.menu.uvmap invoke "As the front view sees them"
check_equal $UI(undo) "remap texture coords" "the box's surfaces are mapped from the front"

.mbar.surface.menu invoke "Edit texture coordinates..."
settle
check {[winfo ismapped .uvedit]} "the editor's window opens"
check_equal [.uvedit.info cget -text] "Editing 6 surfaces of object: 'box', Surfaces selected in TCE: 0" \
    "the editor shows the selected surfaces"
check_equal [.uvedit.info2 cget -text] "Texture: $texture" "and names the texture"
check_equal [.uvedit.bar.fliph cget -state] disabled "nothing to flip yet"

.uvedit.bar.all invoke
check_equal [zorv uv_get_selected_surfaces] 6 "Select all selects the shown surfaces"
check_equal [.uvedit.bar.fliph cget -state] normal "the edits can be used now"
set before [model_text]
# From the middle of the selection's box a fifth of the view to the right.
editor_drag 0.5 0.5 0.7 0.5
check_equal $UI(undo) "move texture coords" "a drag in the box moves the coordinates as one step"
set moved [model_text]
check {$moved ne $before} "the coordinates changed"
set shot [screenshot]
image delete $shot

.mbar.edit.menu invoke 0
check_equal [model_text] $before "Edit > Undo puts the coordinates back"
.mbar.edit.menu invoke 1
check_equal [model_text] $moved "Edit > Redo moves them again"

# Opening the editor again on its window starts afresh.
.mbar.surface.menu invoke "Edit texture coordinates..."
settle
check_equal [zorv uv_get_selected_surfaces] 0 "a second opening starts with nothing selected"
.uvedit.bar.all invoke
check_equal [zorv uv_get_selected_surfaces] 6 "and works"

# Closed, the editor answers nothing; its view ignores the mouse.
.uvedit.view.close invoke
check {![winfo ismapped .uvedit]} "Close hides the window"
check_equal [zorv uv_get_selected_surfaces] "" "no editor answers after closeuv"
set undo_before $UI(undo)
wm deiconify .uvedit
update
editor_drag 0.5 0.5 0.7 0.5
check_equal $UI(undo) $undo_before "a drag in the closed editor's view changes nothing"
wm withdraw .uvedit

# Destroying the editor's window ends the editor; the menu makes a new one.
.mbar.surface.menu invoke "Edit texture coordinates..."
settle
destroy .uvedit
update
check_equal [zorv uv_get_selected_surfaces] "" "no editor once its window is gone"
zorv select_all
.mbar.surface.menu invoke "Edit texture coordinates..."
settle
check_equal [.uvedit.info cget -text] "Editing 6 surfaces of object: 'box', Surfaces selected in TCE: 0" \
    "the editor opens again in a new window"

# A path that is no OpenGL widget is refused; the program goes on.
zorv inituv .mbar
check {[string match "*needs an OpenGL widget*" $UI(message)]} "inituv on a plain widget says why: $UI(message)"
check_equal [zorv get_platform] Linux "the program still answers"
test_done
