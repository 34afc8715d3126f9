# Procedures for UI test scripts, which run inside the program once start-up
# is over: checks, waiting for what a check needs (a dialog, a message box,
# a new frame of a view), screenshots and pixels, counting the frames each
# view draws, and recording the commands the scripts send.
#
# Nothing here sleeps a fixed time: every wait polls its condition and gives
# up at a deadline with a failed check naming what it waited for, so a slow
# machine makes a run slower, never wrong, and a fault never hangs it.

array set Test {failures 0 shots 0 wait_ms 10000 poll_ms 10 answerers {}}

# Prints one line per failed check; test_done ends the program.
proc check {condition message} {
    if {![uplevel 1 [list expr $condition]]} {
        fail $message
    }
}

proc check_equal {actual expected message} {
    if {$actual ne $expected} {
        fail "$message: got '$actual', expected '$expected'"
    }
}

proc fail {message} {
    puts "UI-CHECK-FAIL: $message"
    flush stdout
    incr ::Test(failures)
}

# A message box still awaited at the end is a failure too.
proc test_done {} {
    foreach id $::Test(answerers) {
        fail "a message box to press '$::Answer($id,button)' never showed"
    }
    puts "UI-TEST-DONE failures $::Test(failures)"
    flush stdout
    exit [expr {$::Test(failures) ? 1 : 0}]
}

# ---- waiting ----

# Lets every pending event, redraw and idle task run. Tk's update also waits
# for the X server to carry out every request sent so far and handles the
# events that come back (exposures, mapping, resizing), until nothing is
# left to do.
proc settle {} {
    update
}

# Polls the condition (an expression, evaluated in the caller) while events
# run, until it holds or the deadline passes; then fails naming what was
# awaited. Answers whether it holds.
proc wait_for {condition what {timeout_ms ""}} {
    if {$timeout_ms eq ""} {
        set timeout_ms $::Test(wait_ms)
    }
    set deadline [expr {[clock milliseconds] + $timeout_ms}]
    while {![uplevel 1 [list expr $condition]]} {
        if {[clock milliseconds] > $deadline} {
            fail "waited $timeout_ms ms for $what"
            return 0
        }
        update
        after $::Test(poll_ms)
    }
    return 1
}

# Lets the event loop run for a while: only for a check that something does
# not happen (a stopped animation stays still), never to wait for something
# to come.
proc run_events {ms} {
    set ::Test(ran) 0
    after $ms {set ::Test(ran) 1}
    vwait ::Test(ran)
}

# Waits until the window is shown on the screen, then until its contents
# are laid out and shown too.
proc wait_shown {window what {timeout_ms ""}} {
    set shown [wait_for {[winfo exists $window] && [winfo ismapped $window]} $what $timeout_ms]
    update
    return $shown
}

# ---- frames of the views ----

# Every frame a view draws is counted in ::Drawn, by widget path, from the
# moment the harness is loaded.
proc frames_install {} {
    if {[info commands frames_real_display] ne ""} {
        return
    }
    rename zorv_togl_display frames_real_display
    proc zorv_togl_display {path} {
        incr ::Drawn($path)
        frames_real_display $path
    }
}
frames_install

# The program's own count of the frames each view has drawn (those of a
# drag's steps too), as a list: front, side, plan, 3D.
proc program_frames {} {
    set counts {}
    foreach key {xy zy xz xyz} {
        lappend counts $::zorv_frames_drawn($key)
    }
    return $counts
}

proc frames_drawn {key} {
    set path $::ToglWinName($key)
    return [expr {[info exists ::Drawn($path)] ? $::Drawn($path) : 0}]
}

# Marks now: `frames` counts from here, and `wait_for_frames` waits for
# frames drawn after it.
proc mark_frames {} {
    foreach key {xy zy xz xyz} {
        set ::FrameMark($key) [frames_drawn $key]
    }
}

# The frames a view has drawn since the mark.
proc frames {key} {
    return [expr {[frames_drawn $key] - $::FrameMark($key)}]
}

# Waits until each view named (xy zy xz xyz) has drawn a frame since the
# mark, then until the X server shows it.
proc wait_for_frames {keys what {timeout_ms ""}} {
    set condition {1}
    foreach key $keys {
        append condition " && \[frames $key\] > 0"
    }
    set drawn [wait_for $condition "a new frame of [join $keys {, }] ($what)" $timeout_ms]
    update
    return $drawn
}

# The older name of mark_frames.
proc count_frames {} {
    mark_frames
}
mark_frames

# ---- what the screen shows ----

# The whole screen as a photo image, once the X server has carried out
# everything sent so far.
proc screenshot {} {
    update
    set file [file join $::env(ZORV_TEST_FOLDER) shot[incr ::Test(shots)].ppm]
    exec import -window root -display $::env(DISPLAY) $file
    return [image create photo -file $file]
}

# The colour "#rrggbb" of the screen pixel at a place inside a widget,
# given as fractions of its width and height.
proc widget_colour {image widget fx fy} {
    set x [expr {[winfo rootx $widget] + int($fx * ([winfo width $widget] - 1))}]
    set y [expr {[winfo rooty $widget] + int($fy * ([winfo height $widget] - 1))}]
    return [format #%02x%02x%02x {*}[$image get $x $y]]
}

# A palette button shows when it is mapped (the strip maps only those in
# view) and its top and bottom lie within the strip's view.
proc palette_shows {index} {
    set b [palette_button $index]
    set view .main.palette.view
    if {![winfo ismapped $b]} {
        return 0
    }
    set top [expr {[winfo rooty $b] - [winfo rooty $view]}]
    return [expr {$top >= 0 && $top + [winfo height $b] <= [winfo height $view]}]
}

proc hex_colour {value} {
    return [format #%06x [expr {$value & 0xffffff}]]
}

# The brightness (0-255) of a colour "#rrggbb", as the eye weighs its parts.
proc brightness {colour} {
    scan $colour #%2x%2x%2x r g b
    return [expr {0.299 * $r + 0.587 * $g + 0.114 * $b}]
}

# Every pixel of the view's widget sampled on a grid (its label's corner
# left out) has the colour.
proc check_view_colour {image key colour} {
    set widget $::ToglWinName($key)
    foreach fy {0.2 0.5 0.98} {
        foreach fx {0.02 0.5 0.98} {
            check_equal [widget_colour $image $widget $fx $fy] $colour "view $key at $fx $fy"
        }
    }
}

# ---- commands the scripts send ----

# Every command the scripts send from now on is recorded in ::sent on its way
# to the core.
proc record_sent {} {
    set ::sent {}
    if {[info commands zorv_core] eq ""} {
        rename zorv zorv_core
        proc zorv {args} {
            lappend ::sent $args
            return [zorv_core {*}$args]
        }
    }
}

# The recorded commands of one name.
proc sent_named {command} {
    return [lsearch -all -inline -index 0 $::sent $command]
}

# ---- message boxes ----

# The message box (Tk's, over any window) now open, or "". The walk keeps
# its place in one list: it runs every few milliseconds, over thousands of
# windows when the palette is long.
proc message_box {} {
    set pending [list .]
    for {set i 0} {$i < [llength $pending]} {incr i} {
        set w [lindex $pending $i]
        if {[string match *__tk__messagebox $w]} {
            return $w
        }
        lappend pending {*}[winfo children $w]
    }
    return ""
}

# Presses a button of the next message box as soon as it exists, keeping
# its text in ::prompts. A message box waits for its answer in an event loop
# of its own, which is where this runs: the box is pressed whenever it comes.
# Gives up with a failed check when no box came within the timeout.
proc answer_prompt {button {timeout_ms ""}} {
    if {$timeout_ms eq ""} {
        set timeout_ms $::Test(wait_ms)
    }
    set id [incr ::Test(answerer)]
    set ::Answer($id,button) $button
    set ::Answer($id,deadline) [expr {[clock milliseconds] + $timeout_ms}]
    set ::Answer($id,timeout) $timeout_ms
    lappend ::Test(answerers) $id
    answer_poll $id
    return $id
}

proc answer_poll {id} {
    if {$id ni $::Test(answerers)} {
        return
    }
    set w [message_box]
    if {$w ne ""} {
        answer_stop $id
        lappend ::prompts [$w.msg cget -text]
        set ::Answer($id,text) [$w.msg cget -text]
        if {[winfo exists $w.$::Answer($id,button)]} {
            $w.$::Answer($id,button) invoke
        } else {
            fail "the message box \"[$w.msg cget -text]\" has no button '$::Answer($id,button)'"
            destroy $w
        }
        return
    }
    if {[info exists ::Answer($id,deadline)] && [clock milliseconds] > $::Answer($id,deadline)} {
        answer_stop $id
        fail "waited $::Answer($id,timeout) ms for a message box to press '$::Answer($id,button)'"
        return
    }
    set ::Answer($id,after) [after $::Test(poll_ms) [list answer_poll $id]]
}

proc answer_stop {id} {
    set i [lsearch -exact $::Test(answerers) $id]
    set ::Test(answerers) [lreplace $::Test(answerers) $i $i]
    if {[info exists ::Answer($id,after)]} {
        after cancel $::Answer($id,after)
    }
}

# Runs the script in the caller, pressing the button of the message box it
# shows; answers the box's text. A script that ends without showing a box
# fails the check named by `what`. No time limit is needed: the box can only
# be answered while the script waits for it.
proc answering {button script {what ""}} {
    set id [answer_prompt $button]
    unset ::Answer($id,deadline)
    uplevel 1 $script
    if {$id in $::Test(answerers)} {
        answer_stop $id
        fail "no message box to press '$button' showed[expr {$what eq "" ? "" : " ($what)"}]"
        return ""
    }
    return $::Answer($id,text)
}

# A screenshot taken once every view shown has drawn a frame (a view not
# drawn yet is black at its corner); polls for at most ten seconds, then
# fails saying so and answers the last screenshot.
proc drawn_screenshot {} {
    set deadline [expr {[clock milliseconds] + 10000}]
    while 1 {
        update
        set shot [screenshot]
        set drawn 1
        foreach key {xy zy xz xyz} {
            set w $::ToglWinName($key)
            if {[winfo ismapped $w] && [widget_colour $shot $w 0.01 0.99] eq "#000000"} {
                set drawn 0
            }
        }
        if {$drawn} {
            return $shot
        }
        if {[clock milliseconds] > $deadline} {
            check 0 "waited for every view to draw a frame"
            return $shot
        }
        image delete $shot
        after 50
    }
}

# Pixels of a view that show the model: neither background, grid nor axis,
# sampled every third pixel below the view's label.
proc model_pixels {image key} {
    set w $::ToglWinName($key)
    set bg [expr {$key eq "xyz" ? $::prefs_col_3dbackground : $::prefs_col_background}]
    set plain [list [hex_colour $bg] [hex_colour $::prefs_col_grid] [hex_colour $::prefs_col_axis]]
    set n 0
    for {set y 20} {$y < [winfo height $w] - 2} {incr y 3} {
        for {set x 2} {$x < [winfo width $w] - 2} {incr x 3} {
            set c [format #%02x%02x%02x {*}[$image get [expr {[winfo rootx $w] + $x}] [expr {[winfo rooty $w] + $y}]]]
            if {$c ni $plain} {
                incr n
            }
        }
    }
    return $n
}

# The screen pixel at a place of a view given in its window pixels.
proc view_pixel {image key x y} {
    set w $::ToglWinName($key)
    return [format #%02x%02x%02x {*}[$image get [expr {[winfo rootx $w] + int($x)}] [expr {[winfo rooty $w] + int($y)}]]]
}

# Neither background nor grid: something of the model is drawn there.
proc model_at {image key x y} {
    set c [view_pixel $image $key $x $y]
    set bg [hex_colour [expr {$key eq "xyz" ? $::prefs_col_3dbackground : $::prefs_col_background}]]
    return [expr {$c ni [list $bg [hex_colour $::prefs_col_grid] [hex_colour $::prefs_col_axis]]}]
}

# A drag with a mouse button over a view, as X delivers it: the pointer
# enters, the button goes down at the first point, the pointer moves through
# the others with the button held, and the button comes up at the last.
# modifiers: X state bits (1 shift, 4 control, 8 alt).
proc mouse_drag {key button points {modifiers 0}} {
    set w $::ToglWinName($key)
    set held [expr {$modifiers | (128 << $button)}]
    lassign [lindex $points 0] x y
    event generate $w <Enter> -x $x -y $y
    event generate $w <ButtonPress-$button> -x $x -y $y -state $modifiers
    foreach point [lrange $points 1 end] {
        lassign $point x y
        event generate $w <Motion> -x $x -y $y -state $held
        update idletasks
    }
    event generate $w <ButtonRelease-$button> -x $x -y $y -state $held
    update idletasks
}

# A key pressed over a view that has the keyboard.
proc view_key {key keysym {modifiers 0}} {
    set w $::ToglWinName($key)
    event generate $w <Enter> -x 10 -y 10
    focus -force $w
    update
    event generate $w <KeyPress> -keysym $keysym -state $modifiers
    update idletasks
}

# The window pixel of a model point in a flat view at its start zoom (100
# pixels a unit, the origin in the middle).
proc flat_pixel {key point} {
    set w [winfo width $::ToglWinName($key)]
    set h [winfo height $::ToglWinName($key)]
    lassign $point x y z
    switch $key {
        xy {set across $x; set down [expr {-$y}]}
        zy {set across $z; set down [expr {-$y}]}
        xz {set across $x; set down $z}
    }
    return [list [expr {int(round($w / 2.0 + 100 * $across))}] [expr {int(round($h / 2.0 + 100 * $down))}]]
}

# How many of a view's sampled pixels differ between two screenshots.
proc view_changes {before after key {step 4}} {
    set w $::ToglWinName($key)
    set changed 0
    for {set y 2} {$y < [winfo height $w] - 2} {incr y $step} {
        for {set x 2} {$x < [winfo width $w] - 2} {incr x $step} {
            if {[view_pixel $before $key $x $y] ne [view_pixel $after $key $x $y]} {
                incr changed
            }
        }
    }
    return $changed
}
