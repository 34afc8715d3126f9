# A box and a sphere made from the Create menu show in all four views once
# the model is fitted; the mouse wheel over the front view zooms it, and the
# box grows there. Waits poll for what they check, with a deadline (the
# harness's wait_for).

# Where a model point lies in a flat view after the fit below: the model
# spans 2.5 units across x and z and 2 in y, centred on (0.75, 0.5, -0.75).
proc fitted_pixel {key point} {
    set w [winfo width $::ToglWinName($key)]
    set h [winfo height $::ToglWinName($key)]
    lassign $point x y z
    switch $key {
        xy {set s [expr {0.8 * min($w / 2.5, $h / 2.0)}]; set across [expr {$x - 0.75}]; set down [expr {0.5 - $y}]}
        zy {set s [expr {0.8 * min($w / 2.5, $h / 2.0)}]; set across [expr {$z + 0.75}]; set down [expr {0.5 - $y}]}
        xz {set s [expr {0.8 * min($w / 2.5, $h / 2.5)}]; set across [expr {$x - 0.75}]; set down [expr {$z + 0.75}]}
    }
    return [list [expr {$w / 2.0 + $across * $s}] [expr {$h / 2.0 + $down * $s}]]
}

# Both objects show in every flat view: a point a little off each centre
# (clear of the 3D cursor's cross at the origin) is drawn.
proc both_shown {image} {
    foreach key {xy zy xz} {
        foreach centre {{0 0 0} {1.5 1 -1.5}} {
            lassign $centre x y z
            lassign [fitted_pixel $key [list [expr {$x + 0.2}] [expr {$y + 0.15}] [expr {$z - 0.2}]]] px py
            if {![model_at $image $key $px $py]} {
                return 0
            }
        }
    }
    return 1
}

# The run of model pixels through a point of a view's row.
proc span_at {image key x y} {
    set left [expr {int($x)}]
    while {$left > 0 && [model_at $image $key [expr {$left - 1}] $y]} {incr left -1}
    set right [expr {int($x)}]
    set w [winfo width $::ToglWinName($key)]
    while {$right < $w - 1 && [model_at $image $key [expr {$right + 1}] $y]} {incr right}
    return [expr {$right - $left + 1}]
}

settle
record_sent
set m .mbar.create.menu
$m invoke Box
zorv move 1.5 1 -1.5
$m invoke Sphere
check_equal [llength [zorv_core object_get_children [zorv_core get_world]]] 2 "a box and a sphere"
.mbar.view.menu invoke "Fit model"
check {[llength [sent_named fit_all]] == 1} "View > Fit model sends fit_all"
wait_for {[both_shown [screenshot]]} "the box and the sphere in the front, side and plan views"

# The 3D view from its start: the sphere in the middle, the box up and to
# the right.
.mbar.view.menu invoke "Reset views"
.mbar.view.menu invoke "Fit model"
set w3 [winfo width $ToglWinName(xyz)]
set h3 [winfo height $ToglWinName(xyz)]
wait_for {[model_at [screenshot] xyz [expr {$w3 / 2 + 6}] [expr {$h3 / 2 + 6}]]} "the sphere in the 3D view"
set shot [screenshot]
set right 0
for {set x [expr {$w3 / 2 + $w3 / 8}]} {$x < $w3} {incr x 2} {
    for {set y 0} {$y < $h3 / 2 - $h3 / 8} {incr y 2} {
        incr right [model_at $shot xyz $x $y]
    }
}
check {$right > 50} "the box up and right in the 3D view: $right pixels"

# The wheel over the front view zooms it through zoomview.
lassign [fitted_pixel xy {1.5 1 -1.5}] bx by
set before [span_at [drawn_screenshot] xy [expr {$bx + 3}] [expr {$by + 3}]]
check {$before > 20} "the box's width in the front view: $before"
set sent {}
event generate $ToglWinName(xy) <ButtonPress-4> -x [expr {int($bx)}] -y [expr {int($by)}]
event generate $ToglWinName(xy) <ButtonRelease-4> -x [expr {int($bx)}] -y [expr {int($by)}]
check_equal [lindex [sent_named zoomview] 0] {zoomview 0 10} "the wheel up zooms the front view in"
# The window centre stays; the box's centre moves away from it by the zoom.
set f [expr {pow($prefs_zoom_accelerated_factor, 10)}]
set cx [expr {[winfo width $ToglWinName(xy)] / 2.0}]
set cy [expr {[winfo height $ToglWinName(xy)] / 2.0}]
set zx [expr {$cx + ($bx - $cx) * $f}]
set zy [expr {$cy + ($by - $cy) * $f}]
wait_for {[span_at [screenshot] xy [expr {$zx + 3}] [expr {$zy + 3}]] > $before * 1.05} \
    "the box wider than $before pixels after the wheel"
set after [span_at [drawn_screenshot] xy [expr {$zx + 3}] [expr {$zy + 3}]]
check {abs($after - $before * $f) <= 3} "the box grew by the zoom: $before to $after pixels"
event generate $ToglWinName(xy) <ButtonPress-5> -x 10 -y 10
check_equal [lindex [sent_named zoomview] end] {zoomview 0 -10} "the wheel down zooms out"
test_done
