# Timing of actions in the running program, shared by the scripts that
# bench/user_actions.sh runs: `timed` runs an action as the interface would
# and prints the milliseconds until its last frame, and message boxes are
# answered at once.
set Times {}
# Each view's frames are timed as well, the milliseconds they took summed
# per view. A frame that announces itself as long lets the other views draw
# inside it (the busy line's update): their time is not counted twice.
rename zorv_togl_display timed_real_display
set FramesInside {}
proc zorv_togl_display {path} {
    lappend ::FramesInside 0
    set start [clock microseconds]
    timed_real_display $path
    set spent [expr {[clock microseconds] - $start}]
    set inside [lindex $::FramesInside end]
    set ::FramesInside [lrange $::FramesInside 0 end-1]
    incr ::FrameTime($path) [expr {$spent - $inside}]
    if {[llength $::FramesInside] > 0} {
        lset ::FramesInside end [expr {[lindex $::FramesInside end] + $spent}]
    }
}
# Runs the script as the interface would, then every redraw it asked for;
# prints the milliseconds it took, and of them each view's frames (front,
# side, plan, 3D).
proc timed {what script} {
    foreach key {xy zy xz xyz} {
        set ::FrameTime($::ToglWinName($key)) 0
    }
    set start [clock microseconds]
    uplevel 1 $script
    settle
    set ms [expr {([clock microseconds] - $start) / 1000.0}]
    lappend ::Times $what $ms
    set views {}
    foreach key {xy zy xz xyz} {
        lappend views [format %6.1f [expr {$::FrameTime($::ToglWinName($key)) / 1000.0}]]
    }
    puts [format "ACTION\t%-44s %9.1f ms   views %s" $what $ms [join $views " "]]
    flush stdout
}

# A message box an action shows is answered at once and its text printed.
proc watch_boxes {} {
    set w [message_box]
    if {$w ne ""} {
        puts "BOX\t[$w.msg cget -text]"
        foreach button {ok yes} {
            if {[winfo exists $w.$button]} {
                $w.$button invoke
                break
            }
        }
    }
    after 200 watch_boxes
}
watch_boxes
