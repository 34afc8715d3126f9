# Procedures for UI test scripts, which run inside the program once start-up
# is over: checks, waiting for the views to draw, screenshots and pixels,
# and counting the frames each view draws.

array set Test {failures 0 shots 0}

# Prints one line per failed check; test_done ends the program.
proc check {condition message} {
    if {![uplevel 1 [list expr $condition]]} {
        puts "UI-CHECK-FAIL: $message"
        incr ::Test(failures)
    }
}

proc check_equal {actual expected message} {
    if {$actual ne $expected} {
        puts "UI-CHECK-FAIL: $message: got '$actual', expected '$expected'"
        incr ::Test(failures)
    }
}

proc test_done {} {
    puts "UI-TEST-DONE failures $::Test(failures)"
    flush stdout
    exit [expr {$::Test(failures) ? 1 : 0}]
}

# Lets every pending event and idle redraw run, twice over, with a pause for
# the X server between.
proc settle {} {
    update
    after 100
    update
}

# The whole screen as a photo image.
proc screenshot {} {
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

proc hex_colour {value} {
    return [format #%06x [expr {$value & 0xffffff}]]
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

# Frames drawn per view from now on: the widgets' display command is wrapped.
proc count_frames {} {
    array unset ::Frames
    foreach key {xy zy xz xyz} {
        set ::Frames($::ToglWinName($key)) 0
    }
    if {[info commands frames_real_display] eq ""} {
        rename zorv_togl_display frames_real_display
        proc zorv_togl_display {path} {
            incr ::Frames($path)
            frames_real_display $path
        }
    }
}

proc frames {key} {
    return $::Frames($::ToglWinName($key))
}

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

# Presses a button of the message box once it shows, keeping its text in
# ::prompts.
proc answer_prompt {button} {
    set w .__tk__messagebox
    if {![winfo exists $w] || ![winfo ismapped $w]} {
        after 100 [list answer_prompt $button]
        return
    }
    lappend ::prompts [$w.msg cget -text]
    $w.$button invoke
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
