# The texture-coordinate editor fits an 800x600 screen, every button and
# the Map menu within it, and opens with the whole texture fitted to its
# view; 1:1 shows the texture pixel for pixel, Fit fits it again.
settle
wm geometry . 800x600+0+0
settle
set folder $env(ZORV_TEST_FOLDER)
set gif [file join $folder wide.gif]
set picture [image create photo -width 128 -height 64]
$picture put #c03030 -to 0 0 128 64
$picture write $gif -format gif

.mbar.create.menu invoke Rectangle
.mbar.select.menu invoke "Select all"
set fsBox(answers) [list $gif]
.mbar.object.menu.texture invoke "Load texture..."
settle
.mbar.select.menu invoke "Surface mode"
.mbar.select.menu invoke "Select all"
.mbar.surface.menu.uvmap invoke "As the front view sees them"

.mbar.surface.menu invoke "Edit texture coordinates..."
wait_shown .uvedit "the editor's window"
settle
check {[winfo reqwidth .uvedit] <= 800 && [winfo reqheight .uvedit] <= 600} \
    "the editor asks for no more than 800x600: [winfo reqwidth .uvedit]x[winfo reqheight .uvedit]"
foreach w [list .uvedit.bar.snap .uvedit.bar.map .uvedit.bar.ccw .uvedit.view.close .uvedit.info] {
    check {[winfo ismapped $w] && [winfo rootx $w] >= 0 && [winfo rootx $w] + [winfo width $w] <= 800 &&
        [winfo rooty $w] + [winfo height $w] <= 600} \
        "$w is within the screen: [winfo rootx $w],[winfo rooty $w] [winfo width $w]x[winfo height $w]"
}
check {[string match "Texture: *wide.gif" [.uvedit.info2 cget -text]]} "the editor shows the texture"

# Where the texture shows in the view: the share of a middle row and of a
# middle column of the view that is the texture's red.
proc red_share {shot} {
    set w .uvedit.togl
    set across 0
    for {set x 0} {$x < [winfo width $w]} {incr x} {
        lassign [$shot get [expr {[winfo rootx $w] + $x}] [expr {[winfo rooty $w] + [winfo height $w] / 2}]] r g b
        incr across [expr {$r > 150 && $g < 100}]
    }
    set down 0
    for {set y 0} {$y < [winfo height $w]} {incr y} {
        lassign [$shot get [expr {[winfo rootx $w] + [winfo width $w] / 2}] [expr {[winfo rooty $w] + $y}]] r g b
        incr down [expr {$r > 150 && $g < 100}]
    }
    return [list [expr {double($across) / [winfo width $w]}] [expr {double($down) / [winfo height $w]}]]
}

lassign [red_share [screenshot]] across down
check {$across > 0.8 || $down > 0.8} "the texture fills the view one way: $across across, $down down"
check {$across < 1 && $down < 1} "with room around it for the handles: $across across, $down down"
.uvedit.view.reset invoke
settle
lassign [red_share [screenshot]] across down
set across [expr {round($across * [winfo width .uvedit.togl])}]
set down [expr {round($down * [winfo height .uvedit.togl])}]
check {abs($across - 128) <= 1 && abs($down - 64) <= 1} "1:1 shows the texture pixel for pixel: $across by $down"
.uvedit.view.fit invoke
settle
lassign [red_share [screenshot]] across down
check {$across > 0.8 || $down > 0.8} "Fit fits it again: $across across, $down down"
.uvedit.view.close invoke
test_done
