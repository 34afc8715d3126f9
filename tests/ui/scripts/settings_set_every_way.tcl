# Numbers set every way a user sets them meet the one range check: a linked
# variable (a script, the console), the Snap together dialog, the surface
# tools' and the revolve settings, the settings window, and a plug-in's own
# setting. Safe values are taken and saved; unsafe ones are refused with a
# message and the old value stays. The test starts the program again with
# the file saved here (settings_read_back.tcl).
settle
proc refused {script what} {
    check {[catch {uplevel #0 $script} said]} "$what is refused"
    return $said
}

# A linked variable: values the settings file used to refuse at the next
# start are taken.
foreach {name value} {meshx 2000 undo_levels2 200000 subdivision_max_polys 20000000 grid 0.00005} {
    set prefs_$name $value
    check {[set prefs_$name] == $value} "$name $value is taken: [set prefs_$name]"
}
# An unsafe one never reaches the drawing: the variable takes the old value
# back and the status line and the messages say why.
zorv create_box
zorv select_all
mark_frames
set said [refused {set prefs_vert_size -2147483648} "a vertex size of -2147483648"]
check_equal $prefs_vert_size 4 "the vertex size stays"
set why "'-2147483648' is not a valid value for vert_size (a whole number from 1 to 50) - it stays 4"
check_equal $said "can't set \"prefs_vert_size\": $why" "the assignment fails with the reason"
check_equal $UI(message) $why "the status line says why"
check_equal [lindex $Messages(log) end 1] $why "and so do the messages"
refused {set prefs_grid -inf} "an infinite grid"
check {$prefs_grid == 0.00005} "the grid stays: $prefs_grid"
view_redraw all
wait_for_frames {xy zy xz xyz} "the views drawn after the refusals"

# The Snap together dialog: the distance it takes is kept as the setting.
.mbar.vertex.menu invoke "Snap together by distance..."
set Ask(value,.asksnap) 2000000
.asksnap.buttons.ok invoke
settle
check {$prefs_snap_together_distance == 2000000} "the snap distance 2000000: $prefs_snap_together_distance"
.mbar.vertex.menu invoke "Snap together by distance..."
set Ask(value,.asksnap) -1
.asksnap.buttons.ok invoke
settle
check_equal $UI(message) "Snap together by distance: the distance must be a number from 0 to 3.4e38, not \"-1\"" \
    "a negative distance is refused"
check {$prefs_snap_together_distance == 2000000} "the snap distance stays"

# The surface tools' settings and the revolve settings.
.mbar.surface.menu invoke "Bevel and indent settings..."
wait_shown .surfeditbevel "the bevel settings"
set SurfEdit(value,bevel_indent) 0.25
.surfeditbevel.buttons.ok invoke
check {$prefs_bevel_indent == 0.25} "the bevel indent: $prefs_bevel_indent"
.mbar.object.menu.revolve invoke "Revolve settings..."
wait_shown .revolve "the revolve settings"
set Revolve(value,revolve_segments) 0
revolve_settings_ok
check_equal [.revolve.message cget -text] \
    {Revolve settings: Rings must be a whole number from 1 to 10000, not "0"} "no rings is refused"
set Revolve(value,revolve_segments) 24
revolve_settings_ok
check_equal $prefs_revolve_segments 24 "24 rings"

# The settings window.
.mbar.file.menu invoke Settings...
wait_shown .prefs "the settings window"
set Settings(value,fov) 0
set box [answering ok {prefs_apply} "Apply with no field of view"]
check_equal $box {3D field of view (degrees): "0" is not a whole number from 1 to 179.} "the box says why"
set Settings(value,fov) 70
check {[prefs_apply]} "Apply takes a field of view of 70"
.prefs.buttons.ok invoke
check_equal $prefs_fov 70 "the field of view"

# A plug-in's setting, which has no range: any finite number.
set prefs_nudge_distance 2.5
refused {set prefs_nudge_distance inf} "an infinite nudge"
check {$prefs_nudge_distance == 2.5} "the nudge stays: $prefs_nudge_distance"

zorv save_settings
test_done
