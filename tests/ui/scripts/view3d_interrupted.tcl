# The 3D view's drags cut short, and what follows a flight: Escape while
# walking by mouse stops the viewer and the release after it sets nothing
# going; a flight is over when it returns, so switching to spinning right
# after it leaves the spin view as it was.

proc motion3d {x y time} {
    event generate $::ToglWinName(xyz) <Motion> -x $x -y $y -state 256 -time $time
    update idletasks
}

settle
zorv create_box
set w $ToglWinName(xyz)
set cx [expr {[winfo width $w] / 2}]
set cy [expr {[winfo height $w] / 2}]
set spin_place [zorv person_get_loc_dir]

.mbar.view3d.menu invoke "Walk through the model"
set start [zorv person_get_loc_dir]
event generate $w <Enter> -x $cx -y $cy
focus -force $w
event generate $w <ButtonPress-1> -x $cx -y $cy -time 100
motion3d $cx [expr {$cy - 40}] 110
wait_for {[zorv person_get_loc_dir] ne $start} "walking forward while the button is held"
event generate $w <KeyPress> -keysym Escape
update
set stopped [zorv person_get_loc_dir]
run_events 100
check_equal [zorv person_get_loc_dir] $stopped "Escape stops the walk at once"
# The release comes with the last motion's time: after Escape it starts
# nothing.
event generate $w <ButtonRelease-1> -x $cx -y [expr {$cy - 40}] -state 256 -time 110
run_events 100
check_equal [zorv person_get_loc_dir] $stopped "the release after Escape leaves the viewer still"

# A flight is over before the next event comes: spinning chosen from the
# menu right after it finds the spin view as it was left, and walking
# again finds the eye where the flight ended.
proc at_flight_end {} {
    lassign [zorv person_get_loc_dir] x y z dx dy dz
    return [expr {abs($x) < 1e-4 && abs($y) < 1e-4 && abs($z + 20) < 1e-4 && abs($dz + 1) < 1e-6}]
}
set View3d(fly_steps) 40
view3d_fly "0 0 -20  0 0 -1"
check {[at_flight_end]} "the flight is at its end when it returns: [zorv person_get_loc_dir]"
.mbar.view3d.menu invoke "Spin the model"
check_equal [zorv person_get_loc_dir] $spin_place "the spin view comes back as it was left"
run_events 200
check_equal [zorv person_get_loc_dir] $spin_place "and nothing carries it off"
.mbar.view3d.menu invoke "Walk through the model"
check {[at_flight_end]} "walking again, the eye is where the flight ended: [zorv person_get_loc_dir]"
event generate $w <Leave>
test_done
