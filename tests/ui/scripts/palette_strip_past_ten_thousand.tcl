# The palette strip holds a button for every material past the 10,000th:
# the scrollbar and the mouse wheel reach the last one, its button shows its
# colour, and a click on it gives the selection that material. The run's
# output must hold no Tcl error (ui_test.cpp looks).
settle
wm geometry . 800x600+0+0
.mbar.create.menu invoke Box
record_sent
settle

# The core appends each copy and asks the strip for its button.
set last 10100
for {set i $Palette(count)} {$i <= $last} {incr i} {
    zorv new_palette_entry 2
}
zorv set_palette_entry $last 0.2 0.4 0.8 0.2 0.2 0.2 0 0 0 0.5 0.5 0.5 10 0
add_palette_button #3366cc $last
settle
check_equal $Palette(count) [expr {$last + 1}] "the strip's buttons"
set b [palette_button $last]
check {[winfo exists $b]} "button $last exists"

check {[palette_shows 0] && ![palette_shows $last]} "the strip starts at the first material"

# The scrollbar's slider dragged to the bottom.
set sb .main.palette.ys
check {[winfo ismapped $sb]} "the strip has its scrollbar"
set x [expr {[winfo width $sb] / 2}]
set y 0
while {$y < [winfo height $sb] && [$sb identify $x $y] ne "slider"} {
    incr y
}
set bottom [winfo height $sb]
event generate $sb <Enter> -x $x -y $y
event generate $sb <ButtonPress-1> -x $x -y $y
event generate $sb <B1-Motion> -x $x -y $bottom
event generate $sb <ButtonRelease-1> -x $x -y $bottom
settle
check {[palette_shows $last]} "dragged to the bottom, the last material shows"
check {[palette_shows [expr {$last - 1}]]} "and so does the one above it"
set shot [screenshot]
check_equal [widget_colour $shot $b 0.5 0.5] #3366cc "the last button shows its colour"
check_equal [widget_colour $shot [palette_button [expr {$last - 1}]] 0.5 0.5] #a04040 \
    "the one above shows the colour it copied"
image delete $shot

# The wheel over a button scrolls the strip too, both ways.
event generate $b <Button-4>
event generate $b <Button-4>
settle
check {![palette_shows $last]} "the wheel scrolls up from the last material"
for {set i 0} {$i < 4} {incr i} {
    event generate [palette_button [expr {$last - 1}]] <Button-5>
}
settle
check {[palette_shows $last]} "and down to it again"

# A click on the last button chooses its material for the selection.
set x [expr {[winfo width $b] / 2}]
set y [expr {[winfo height $b] / 2}]
event generate $b <Enter> -x $x -y $y
event generate $b <ButtonPress-1> -x $x -y $y
event generate $b <ButtonRelease-1> -x $x -y $y
settle
check_equal [palette_current] $last "the clicked material is current"
check_equal [$b cget -relief] sunken "and shows as current"
check_equal [lindex [sent_named set_col] end] [list set_col $last] "the selection is given material $last"
test_done
