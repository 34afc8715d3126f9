# A model opened or imported is fitted into the flat views, whether it is
# small after a big one or big and away from the origin (tall.wrl, 20 x 52
# x 27 units, from the test); the 3D view's camera stays where it was, in
# spin and in walk mode. The grids are off, so that what is not background
# is the model or its selection box. When the program was started with a
# file, that file is checked first.
settle
set folder $env(ZORV_TEST_FOLDER)

# Where the model lies in a view, as fractions of its width and height: left
# top right bottom. Lines a pixel wide (the cross of the 3D cursor) and the
# flat views' labels are left out.
proc model_box {shot key} {
    set w $::ToglWinName($key)
    set width [winfo width $w]
    set height [winfo height $w]
    set left 1.0; set top 1.0; set right 0.0; set bottom 0.0
    for {set y [expr {$key eq "xyz" ? 0 : 20}]} {$y < $height - 2} {incr y 3} {
        for {set x 0} {$x < $width - 2} {incr x 3} {
            if {[model_at $shot $key $x $y] && [model_at $shot $key [expr {$x + 2}] $y]
                && [model_at $shot $key $x [expr {$y + 2}]] && [model_at $shot $key [expr {$x + 2}] [expr {$y + 2}]]} {
                set fx [expr {double($x) / ($width - 1)}]
                set fy [expr {double($y) / ($height - 1)}]
                set left [expr {min($left, $fx)}]
                set right [expr {max($right, $fx)}]
                set top [expr {min($top, $fy)}]
                set bottom [expr {max($bottom, $fy)}]
            }
        }
    }
    return [list $left $top $right $bottom]
}

# Every flat view shows the model whole and big enough to see.
proc check_framed {what} {
    set shot [screenshot]
    foreach key {xy zy xz} {
        set w $::ToglWinName($key)
        check {[model_at $shot $key [expr {[winfo width $w] / 2}] [expr {[winfo height $w] / 2}]]} \
            "$what: the model in the middle of $key"
        foreach {fx fy} {0.02 0.1 0.98 0.1 0.02 0.98 0.98 0.98} {
            check {![model_at $shot $key [expr {$fx * [winfo width $w]}] [expr {$fy * [winfo height $w]}]]} \
                "$what: $key fits the model, its corner $fx $fy is background"
        }
        check {[model_pixels $shot $key] > 0.2 * [winfo width $w] * [winfo height $w] / 9} \
            "$what: the model fills a good part of $key"
    }
    image delete $shot
}

# The 3D view's camera is the one given: a file read in leaves it alone.
proc check_camera {before what} {
    check_equal [zorv person_get_view] $before "$what: the 3D camera stays where it was"
}

# A file named on the command line was read before the views were on
# screen; it is fitted all the same, and the camera is the start one.
if {[zorv selection_get_num_objects] > 0} {
    check_framed "the file named on the command line"
    check_camera [lindex $View3d(bookmarks) 0 1] "the file named on the command line"
}

# A box of the size given, centred where given, saved as a model file.
proc save_box {name size centre} {
    zorv clear_all
    set id [zorv new_cube]
    zorv object_select $id
    zorv size_to {*}$size
    zorv move_to {*}$centre
    zorv save_zv [file join $::env(ZORV_TEST_FOLDER) $name]
    zorv clear_all
}
save_box small.zv {0.2 0.2 0.2} {3 1 -2}
save_box big.zv {20 52 27} {20 26 8.5}
set unsaved_changes 0
.mbar.file.menu invoke New
settle

proc open_model {name} {
    set ::fsBox(answers) [list [file join $::env(ZORV_TEST_FOLDER) $name]]
    set camera [zorv person_get_view]
    mark_frames
    .mbar.file.menu invoke Open...
    wait_for_frames {xy zy xz} "opening $name"
    check_camera $camera "$name opened"
}

# The 3D camera somewhere of the user's own: spun, zoomed and panned.
zorv person_set_view "spin 0 0 5  0 0 -1  30 40  1 2 3  0.5 0 0  2"
open_model big.zv
check_framed "big.zv opened"

# A flat view shown alone goes on showing the whole model, as big as its
# new room allows (not at the zoom it had as a quarter of it); back among
# the four, every view is framed as before.
foreach key {xy zy xz} {
    mark_frames
    .mbar.view.menu invoke $View(label,$key)
    wait_for {[winfo width $ToglWinName($key)] > [winfo width .main.views] / 2} "$key to fill the space"
    wait_for_frames $key "$key shown alone"
    set shot [screenshot]
    lassign [model_box $shot $key] left top right bottom
    set extent [expr {max($right - $left, $bottom - $top)}]
    check {$extent >= 0.6} "$key alone: the model spans [format %.2f $extent] of it, not a quarter's share"
    check {$left > 0 && $top > 0 && $right < 1 && $bottom < 1} \
        "$key alone: the whole model lies inside it ($left $top $right $bottom)"
    image delete $shot
}
mark_frames
.mbar.view.menu invoke $View(label,all)
wait_for_frames {xy zy xz xyz} "all four views shown again"
check_framed "back to all four views"
open_model small.zv
check_framed "small.zv opened after big.zv"

.mbar.file.menu invoke New
settle
set fsBox(answers) [list [file join $folder tall.wrl]]
set camera [zorv person_get_view]
mark_frames
.mbar.file.menu invoke Import...
wait_for_frames {xy zy xz} "importing tall.wrl"
check_equal [zorv selection_get_num_objects] 1 "the imported object is selected"
check_framed "tall.wrl imported"
check_camera $camera "tall.wrl imported"

# Walking, the eye stays where the user walked to.
.mbar.view3d.menu invoke "Walk through the model"
view_key xyz Up
view_key xyz Left
set unsaved_changes 0
open_model small.zv
check_framed "small.zv opened while walking"
test_done
