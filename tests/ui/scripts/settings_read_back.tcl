# Started with the settings file that settings_set_every_way.tcl saved, and
# two unsafe lines after it: every value set there is back, and the two
# lines are refused, keeping what the lines before them gave, with the
# reasons in Help > Messages.
settle
foreach {name value} {
    meshx 2000 undo_levels2 200000 subdivision_max_polys 20000000 grid 0.00005
    snap_together_distance 2000000 bevel_indent 0.25 revolve_segments 24 fov 70 nudge_distance 2.5
    vert_size 4
} {
    check {[set prefs_$name] == $value} "$name is read back as $value: [set prefs_$name]"
}
set refused {}
foreach entry $Messages(log) {
    if {[string match "*is not a valid value*" [lindex $entry 1]]} {
        lappend refused [lindex $entry 1]
    }
}
check_equal [llength $refused] 2 "two refusals in the messages: $refused"
check {[string match "*'-2147483648' is not a valid value for vert_size (a whole number from 1 to 50) - ignored" \
    [lindex $refused 0]]} "the vertex size's: [lindex $refused 0]"
check {[string match "*'0' is not a valid value for grid (a number from 0.000001 to 10000) - ignored" \
    [lindex $refused 1]]} "the grid's: [lindex $refused 1]"
.mbar.help.menu invoke Messages...
wait_shown .messages "Help > Messages"
check {[string match "*vert_size (a whole number from 1 to 50)*" [.messages.text get 1.0 end]]} \
    "Help > Messages shows the refusal"
test_done
