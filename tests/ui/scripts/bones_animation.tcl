# The animation bar: hidden without bones; a plug-in's Tools entry builds a
# two-bone arm, which the 3D view draws; the bar appears, and Step, the
# slider and Play move the animator's time and the arm.
settle

# Where the 3D view shows the child bone's end point (magenta), as "x y",
# or "" when it shows none.
proc elbow_in_3d_view {} {
    set shot [drawn_screenshot]
    set w $::ToglWinName(xyz)
    set x0 [winfo rootx $w]
    set y0 [winfo rooty $w]
    set found ""
    for {set y 0} {$y < [winfo height $w] && $found eq ""} {incr y} {
        for {set x 0} {$x < [winfo width $w]} {incr x} {
            if {[$shot get [expr {$x0 + $x}] [expr {$y0 + $y}]] eq {255 0 255}} {
                set found "$x $y"
                break
            }
        }
    }
    image delete $shot
    return $found
}

check_equal [elbow_in_3d_view] "" "no bones drawn at start"
check_equal [winfo manager .anim] "" "no animation bar without bones"
check_equal [zorv animator_get_num_bones] 0 "no bones at start"

.mbar.tools.menu invoke "Demo arm of two bones"
settle
check_equal [zorv animator_get_num_bones] 2 "the plug-in made two bones"
check {[winfo ismapped .anim]} "the animation bar shows once there are bones"
check_equal [zorv animator_get_current_time] 1.000000 "the time starts at 1"
check_equal [.anim.time cget -to] 60.0 "the slider runs to the animation's end"
set elbow_at_1 [elbow_in_3d_view]
check {$elbow_at_1 ne ""} "the 3D view draws the arm"

.anim.step invoke
.anim.step invoke
check_equal [zorv animator_get_current_time] 3.000000 "Step moves the time on by one each"
check_equal $Anim(time) 3.0 "the slider follows"

.anim.time set 30
settle
check_equal [zorv animator_get_current_time] 30.000000 "the slider sets the time"
set elbow_at_30 [elbow_in_3d_view]
check {$elbow_at_30 ne "" && $elbow_at_30 ne $elbow_at_1} "the arm has moved: $elbow_at_1 then $elbow_at_30"

.anim.play invoke
check_equal [.anim.play cget -text] Stop "Play becomes Stop while playing"
wait_for {[zorv animator_get_current_time] > 30} "playing to move the time on"
.anim.play invoke
set stopped [zorv animator_get_current_time]
run_events 200
check_equal [zorv animator_get_current_time] $stopped "Stop stops it"
check_equal [.anim.play cget -text] Play "and shows Play again"

set shot [screenshot]
image delete $shot

.mbar.tools.menu invoke "Demo arm of two bones"
check_equal $UI(message) "the demo arm is there already" "the arm is built once"
check_equal [zorv animator_get_num_bones] 2 "still two bones"
test_done
