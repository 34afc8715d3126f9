# The settings dialog shows the current values, refuses a field that is not
# a number, and Apply changes the settings and redraws the views.
settle
.mbar.file.menu invoke Settings...
update
check {[winfo ismapped .prefs]} "File > Settings opens the dialog"
check_equal $Settings(value,col_background) [hex_colour $prefs_col_background] "the colour field"
check_equal $Settings(value,show_window_labels) $prefs_show_window_labels "the label switch"

set Settings(value,col_background) #446688
set Settings(value,grid) 0.5
set Settings(value,view3dmode) wireframe
check {[prefs_apply]} "Apply takes valid fields"
check_equal [hex_colour $prefs_col_background] #446688 "col_background after Apply"
check_equal $prefs_grid 0.5 "grid after Apply"
check_equal $prefs_view3dmode 1 "view3dmode after Apply"

# A refused field writes nothing: the message box is answered by a timer.
set Settings(value,grid) 0.75
set Settings(value,vert_size) four
after 500 {.prefs.__tk__messagebox.ok invoke}
check {![prefs_apply]} "Apply refuses a word for a number"
check_equal $prefs_grid 0.5 "nothing written after a refusal"

# OK closes the dialog; the views show the new colour.
set Settings(value,vert_size) 4
.prefs.buttons.ok invoke
settle
check {![winfo ismapped .prefs]} "OK closes the dialog"
check_view_colour [drawn_screenshot] xy #446688
test_done
