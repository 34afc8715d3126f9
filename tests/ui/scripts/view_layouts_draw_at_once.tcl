# Every layout of the View menu shows its views drawn whole at once: right
# after the switch each view shown holds the model, and its picture is the
# very one a redraw of every view (F5) gives, pixel for pixel. The order
# takes each view alone from all four and back, and from one view alone to
# another.
settle
zorv new_cube
mark_frames
zorv redraw_all
wait_for_frames {xy zy xz xyz} "the cube drawn"

# The pixels of a view's widget in a screenshot, as a photo of their own.
proc view_image {shot key} {
    set w $::ToglWinName($key)
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    set image [image create photo]
    $image copy $shot -from $x $y [expr {$x + [winfo width $w]}] [expr {$y + [winfo height $w]}]
    return $image
}

# How many pixels differ between two pictures of one size.
proc pixels_differing {a b} {
    if {[$a data -format ppm] eq [$b data -format ppm]} {
        return 0
    }
    set rows_a [$a data]
    set rows_b [$b data]
    set n 0
    foreach row_a $rows_a row_b $rows_b {
        foreach pa $row_a pb $row_b {
            incr n [expr {$pa ne $pb}]
        }
    }
    return $n
}

proc shown_keys {setting} {
    return [expr {$setting eq "all" ? {xy zy xz xyz} : [list $setting]}]
}

set frame [winfo parent $ToglWinName(xy)]
foreach setting {xy all zy all xz all xyz all xy zy xz xyz xy all} {
    mark_frames
    .mbar.view.menu invoke $View(label,$setting)
    set keys [shown_keys $setting]
    wait_for_frames $keys "View > $View(label,$setting)"
    set after_switch [screenshot]
    foreach key $keys {
        set w $ToglWinName($key)
        if {$setting ne "all"} {
            check {[winfo width $w] > 0.9 * [winfo width $frame]} "$key alone fills the width"
            check {[winfo height $w] > 0.9 * [winfo height $frame]} "$key alone fills the height"
        }
        check {[model_pixels $after_switch $key] > 20} "the cube shows in $key right after View > $setting"
    }
    mark_frames
    .mbar.view.menu invoke "Redraw all"
    wait_for_frames $keys "Redraw all after View > $setting"
    set redrawn [screenshot]
    foreach key $keys {
        set a [view_image $after_switch $key]
        set b [view_image $redrawn $key]
        check_equal [pixels_differing $a $b] 0 "pixels of $key that a redraw changes right after View > $setting"
        image delete $a $b
    }
    image delete $after_switch $redrawn
}
test_done
