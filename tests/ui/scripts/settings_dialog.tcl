# The settings dialog shows the current values, refuses a field that is not
# a number or is out of its range (naming the setting and the range, on its
# tab, the dialog open), and Apply changes the settings and redraws the
# views. Defaults only fill the fields: Cancel drops them, OK sets them, and
# the recent files are never touched.
settle
.mbar.file.menu invoke Settings...
wait_shown .prefs "File > Settings to open the dialog"
check {[winfo reqwidth .prefs] <= 800 && [winfo reqheight .prefs] <= 600} \
    "the dialog fits an 800x600 screen: [winfo reqwidth .prefs]x[winfo reqheight .prefs]"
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
set Settings(value,vert_size) 4

# Numbers out of their range: per field the text, then what the message
# names. Each is refused on its own, with the others valid.
foreach {name text said} {
    undo_levels2 -5 {Undo levels: "-5" is not a whole number from 0 to 999999999.}
    fov 500 {3D field of view (degrees): "500" is not a whole number from 1 to 179.}
    grid 0 {Fine grid spacing: "0" is not a number from 0.000001 to 10000.}
    drawgrid -1 {Grid spacing: "-1" is not a number from 0.0001 to 10000.}
    cylinder_segments 2 {Cylinder segments: "2" is not a whole number from 3 to 999999999.}
    zoom_factor_2d 1 {Zoom step, flat views: "1" is not a number from 1.001 to 10.}
    fov 1e2 {3D field of view (degrees): "1e2" is not a whole number from 1 to 179.}
    subdivision_max_polys 0 {Max subdivision surfaces: "0" is not a whole number from 1 to 999999999.}
    snap_near_pixels 0 {Nearest vertex snap range (pixels): "0" is not a whole number from 1 to 1000.}
    mouse_rotate_degs 181 {Rotate tool step (degrees): "181" is not a whole number from 1 to 180.}
    meshx 0 {Mesh: surfaces across: "0" is not a whole number from 1 to 999999999.}
    grid_object_y 0 {Grid object: squares down: "0" is not a whole number from 1 to 999999999.}
    walk_move_speed -1 {Walk speed: "-1" is not a number from 0.000001 to 1000.}
    grid3d_square 0 {3D grid spacing: "0" is not a number from 0.0001 to 10000.}
    surface_line_width 21 {Line width of edges: "21" is not a number from 0.1 to 20.}
    3dwin_height -5 {3D view: height: "-5" is not a whole number from 1 to 32767.}
    col_grid blue {Grid: "blue" is not a colour written #rrggbb.}
    uveditor_edgecol #12345 {Texture editor: edges: "#12345" is not a colour written #rrggbb.}
} {
    set old [set prefs_$name]
    set old_text $Settings(value,$name)
    set Settings(value,$name) $text
    set box [answering ok {set applied [.prefs.buttons.ok invoke]} "OK with $name $text"]
    check_equal $box $said "the message for $name $text"
    check {[winfo ismapped .prefs]} "the dialog stays open after $name $text"
    check_equal [.prefs.tabs select] $Settings(tab,$name) "the tab of $name is shown"
    set page [winfo parent [winfo parent [lindex $Settings(row,$name) 0]]]
    check {[winfo rooty $Settings(widget,$name)] >= [winfo rooty $page] && [winfo rooty $Settings(widget,$name)]
        + [winfo height $Settings(widget,$name)] <= [winfo rooty $page] + [winfo height $page]} \
        "the field of $name is scrolled into view"
    check_equal [set prefs_$name] $old "$name keeps its value"
    set Settings(value,$name) $old_text
}
# The ends of a range are in it; a whole number with a leading zero is read
# as decimal, as the core reads its numbers.
foreach {name text value} {
    undo_levels2 0 0 fov 179 179 fov 090 90 grid 0.000001 0.000001 subdivision_max_polys 999999999 999999999
    mouse_rotate_degs 180 180 walk_move_speed 0.000001 0.000001 col_grid #A0b0C0 0xa0b0c0
} {
    set Settings(value,$name) $text
    check {[prefs_apply]} "Apply takes $name $text"
    check {[set prefs_$name] == $value} "$name after $text: [set prefs_$name]"
}
set Settings(value,undo_levels2) 500
set Settings(value,grid) 0.5
set Settings(value,col_grid) #454545
check {[prefs_apply]} "undo levels and grid back"

# OK closes the dialog; the views show the new colour.
mark_frames
.prefs.buttons.ok invoke
wait_for {![winfo ismapped .prefs]} "OK to close the dialog"
wait_for_frames xy "after OK"
check_view_colour [drawn_screenshot] xy #446688

# Defaults fill the fields and change nothing; Cancel drops them.
set prefs_recentfiles0 [file join $env(ZORV_TEST_FOLDER) kept.zv]
.mbar.file.menu invoke Settings...
wait_shown .prefs "the dialog open again"
.prefs.buttons.defaults invoke
check_equal $Settings(value,grid) 0.1 "Defaults put the default grid in its field"
check_equal $Settings(value,col_background) #555555 "and the default background colour"
check_equal $prefs_grid 0.5 "the grid is still set"
check_equal [hex_colour $prefs_col_background] #446688 "the background is still set"
check_equal $prefs_recentfiles0 [file join $env(ZORV_TEST_FOLDER) kept.zv] "the recent files are kept"
.prefs.buttons.cancel invoke
check {![winfo ismapped .prefs]} "Cancel closes the dialog"
check_equal $prefs_grid 0.5 "Cancel after Defaults keeps the grid"
.mbar.file.menu invoke Settings...
wait_shown .prefs "the dialog open again"
check_equal $Settings(value,grid) 0.5 "the dialog shows the settings again, not the defaults"

# OK after Defaults sets them; still the recent files stay.
.prefs.buttons.defaults invoke
.prefs.buttons.ok invoke
check_equal $prefs_grid 0.1 "OK after Defaults sets the default grid"
check_equal [hex_colour $prefs_col_background] #555555 "and the default background"
check_equal $prefs_recentfiles0 [file join $env(ZORV_TEST_FOLDER) kept.zv] "the recent files are still kept"
# Apply sets what was edited: a setting a key changes while the dialog is
# open stays as the key left it, and a value the dialog would refuse that
# the user did not touch does not stop the others. (The program holds its
# own settings to the dialog's ranges; a plug-in's row may give a narrower
# one.)
dict set Settings(ranges) fov {1 100}
set prefs_fov 150
.mbar.file.menu invoke Settings...
wait_shown .prefs "the dialog for edits only"
check_equal $Settings(value,grid3d_show) 1 "the 3D grid is on in its field"
view_key xyz g
settle
.mbar.file.menu invoke Settings...
check_equal $prefs_grid3d_show 0 "G over the 3D view turned the grid off"
set Settings(value,grid) 0.25
check {[prefs_apply]} "Apply takes the edited grid, the untouched field of view beside it"
check_equal $prefs_grid 0.25 "the grid edited"
check_equal $prefs_grid3d_show 0 "the 3D grid stays as the key left it"
check_equal $prefs_fov 150 "the untouched field of view stays"
set prefs_fov 50
dict unset Settings(ranges) fov

# The main window takes a new size at once, keeping its place.
lassign [list [winfo rootx .] [winfo rooty .]] x y
.mbar.file.menu invoke Settings...
prefs_show cpwin_width
$Settings(widget,cpwin_width) delete 0 end
$Settings(widget,cpwin_width) insert 0 700
.prefs.buttons.apply invoke
settle
check_equal [winfo width .] 700 "the main window's new width"
check_equal [list [winfo rootx .] [winfo rooty .]] [list $x $y] "the main window stays where it was"
$Settings(widget,cpwin_width) delete 0 end
$Settings(widget,cpwin_width) insert 0 800
.prefs.buttons.apply invoke
settle
check_equal [winfo width .] 800 "the main window's width back"

# A field that gets the keyboard, or the wheel over a page, scrolls the
# page: the last window field comes into view, and the wheel goes back up.
.prefs.tabs select [prefs_tab_page Windows]
set page [prefs_tab_page Windows]
$page.c yview moveto 0
settle
set last $Settings(widget,3dwin_height)
check {[winfo rooty $last] > [winfo rooty $page] + [winfo height $page]} "the last window field starts out of view"
focus -force $last
settle
check {[winfo rooty $last] + [winfo height $last] <= [winfo rooty $page] + [winfo height $page]} \
    "the field with the keyboard is in view"
set before [lindex [$page.c yview] 0]
event generate $Settings(widget,cpwin_x) <Button-4>
settle
check {[lindex [$page.c yview] 0] < $before} "the wheel scrolls the page up"

# The wheel over a drop-down list leaves its choice alone.
.prefs.tabs select [prefs_tab_page "3D view"]
settle
set choice $Settings(value,view3dmode)
foreach turn {<Button-4> <Button-5> <Button-5>} {
    event generate $Settings(widget,view3dmode) $turn
}
settle
check_equal $Settings(value,view3dmode) $choice "the 3D drawing choice after turning the wheel over it"

# A preference that nothing uses says so in its label, in grey, and in its
# help; Find "not used" keeps exactly those rows.
foreach {name unused} {lightx 1 middle_button_drags_view 1 frontwin_x 1 grid 0 frontwin_width 0 render_type 0} {
    set label [lindex $Settings(row,$name) 0]
    set says [string match "* (kept in the settings file, not used)" [$label cget -text]]
    check_equal $says $unused "$name's label says it is not used: [$label cget -text]"
    check_equal [expr {[$label cget -foreground] eq "grey40"}] $unused "$name's label is grey"
}
set Settings(find) "not used"
settle
set kept {}
foreach name [prefs_names] {
    if {[winfo manager [lindex $Settings(row,$name) 0]] ne ""} {
        lappend kept $name
    }
}
check_equal [lsort $kept] [lsort $Settings(unused)] "Find \"not used\" keeps the rows of the unused settings"
set Settings(find) ""
test_done
