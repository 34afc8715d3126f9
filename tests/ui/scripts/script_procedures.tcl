# The procedures the core calls show what they are given, word for word,
# and nothing inside the words runs.
settle
set touched [file join $env(ZORV_TEST_FOLDER) touched]
set text "say \"hi\" \[exec touch $touched\] \$HOME \\ back"

display_message $text
check_equal $UI(message) $text "status line"
display_message "two\nlines"
check_equal $UI(message) "two lines" "a message is one line"

set_undo_string $text
check_equal [.status.undo cget -text] "Undo: $text" "undo label"
check_equal [.mbar.edit.menu entrycget 0 -label] "Undo $text" "Edit > Undo label"
check_equal [.mbar.edit.menu entrycget 0 -state] normal "Undo can be used"
set_undo_string ""
check_equal [.status.undo cget -text] "" "empty undo label"
check_equal [.mbar.edit.menu entrycget 0 -label] Undo "Edit > Undo without a label"
check_equal [.mbar.edit.menu entrycget 0 -state] disabled "nothing to undo"
set_redo_string $text
check_equal [.status.redo cget -text] "Redo: $text" "redo label"
check_equal [.mbar.edit.menu entrycget 1 -label] "Redo $text" "Edit > Redo label"

set_progress_bar 40
check {[.status.progress cget -value] == 40} "progress bar"

update_savefile_name "/models/a $text.zv"
check_equal $UI(savefile) "/models/a $text.zv" "the save file's name"
check_equal [wm title .] "ZORV - [file tail $text.zv]" "title with the file name"
sync_ui

set_select_mode_ui surface
check_equal $UI(selectmode) surface "select mode"
check_equal [.status.selectmode.surface cget -value] surface "the surface button stands for the word"
set_draw_mode_ui rotate
check_equal [.status.drawmode cget -text] rotate "tool mode field"

foreach {proc menu} {add_tools_menu_item tools add_surface_menu_item surface add_vertex_menu_item vertex} {
    $proc $text "set ::ran $proc" "help $text"
    set m .mbar.$menu.menu
    check_equal [$m entrycget end -label] $text "$proc label"
    $m invoke end
    check_equal $ran $proc "$proc command"
    $m activate end
    menu_show_help $m
    check_equal $UI(message) "help $text" "$proc help text"
}
add_export_menu_item $text {set ::ran export}
.mbar.file.menu.export invoke end
check_equal $ran export "export entry"

add_palette_button #ff8000 0
add_palette_button #00ff00 1
check_equal [[palette_button 1] cget -background] #00ff00 "palette button colour"

edit_colour_ui 3 1 0.5 0 0.1 0.1 0.1 0 0 0 1 1 1 64 0.25
wait_shown .colour "edit_colour_ui to open the colour editor"
check_equal $Colour(diffuse) #ff8000 "diffuse colour"
check_equal $Colour(specular) #ffffff "specular colour"
check_equal [lmap c [colour_components #ff8000] {format %.3f $c}] {1.000 0.502 0.000} "colour back to numbers"
destroy .colour

show_tip
wait_shown .tip "show_tip to open the tip window"
set first [.tip.text cget -text]
tips_next
check {[.tip.text cget -text] ne $first} "Next tip shows another tip"
destroy .tip

uv_do_sensitivity

check_equal [fsbox_filetypes "{ { Geometry files } { .zv } } { { DXF } { *.dxf *.DXF } } "] \
    [list [list {Geometry files} [list {*.[zZ][vV]}]] [list DXF [list {*.[dD][xX][fF]}]] {{All files} *}] \
    "file types of the dialogs: a suffix in any case"
check_equal [fsbox_filetypes ""] {{{All files} *}} "file types of an empty list"

check {![file exists $touched]} "nothing in the texts ran"
test_done
