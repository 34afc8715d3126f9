# The settings dialog shows the current values, refuses a field that is not
# a number, and Apply changes the settings and redraws the views.
settle
.mbar.file.menu invoke Settings...
wait_shown .prefs "File > Settings to open the dialog"
check_equal $Settings(value,col_background) [hex_colour $prefs_col_background] "the colour field"
check_equal $Settings(value,show_window_labels) $prefs_show_window_labels "the label switch"

set Settings(value,col_background) #446688
set Settings(value,grid) 0.5
set Settings(value,view3dmode) wireframe
check {[prefs_apply]} "Apply takes valid fields"
check_equal [hex_colour $prefs_col_background] #446688 "col_background after Apply"
check_equal $prefs_grid 0.5 "grid after Apply"
check_equal $prefs_view3dmode 1 "view3dmode after Apply"

# A refused field writes nothing and says why in a message box.
set Settings(value,grid) 0.75
set Settings(value,vert_size) four
set box [answering ok {set applied [prefs_apply]} "Apply with a word for a number"]
check {!$applied} "Apply refuses a word for a number"
check {[string match "*four*" $box]} "the message box names the field's text: $box"
check_equal $prefs_grid 0.5 "nothing written after a refusal"

# OK closes the dialog; the views show the new colour.
set Settings(value,vert_size) 4
mark_frames
.prefs.buttons.ok invoke
wait_for {![winfo ismapped .prefs]} "OK to close the dialog"
wait_for_frames xy "after OK"
check_view_colour [drawn_screenshot] xy #446688
test_done
