# With more materials than the window's height can show, the palette strip
# gets a scrollbar and the button that adds a material stays in the window;
# the strip scrolls to any material, and a new one is scrolled into view.
settle
wm geometry . 800x600
settle
check {![winfo ismapped .main.palette.ys]} "no scrollbar while the materials fit"
for {set i 0} {$i < 60} {incr i} {
    zorv new_palette_entry 1
}
settle
set last [expr {$Palette(count) - 1}]
check {$last >= 60} "the palette has $Palette(count) materials"
check {[winfo ismapped .main.palette.ys]} "a scrollbar once they do not fit"

# Within the window: the strip, its scrollbar and the add button.
proc inside {w what} {
    set bottom [expr {[winfo rooty $w] + [winfo height $w]}]
    check {[winfo ismapped $w] && $bottom <= [winfo rooty .main] + [winfo height .main]} \
        "$what is within the window: its bottom at $bottom"
}
inside .main.palette.add "the add button"
inside .main.palette.view "the strip"

check {[palette_shows 0] && ![palette_shows $last]} "the strip starts at the first material"
.main.palette.view yview moveto 1
settle
check {[palette_shows $last]} "scrolled down, the last material shows"
event generate .main.palette.view <Button-4>
event generate .main.palette.view <Button-4>
settle
check {![palette_shows $last]} "the wheel scrolls the strip back up"

# A new material scrolls into view, chosen, with its editor open.
.main.palette.view yview moveto 0
settle
.main.palette.add invoke
settle
incr last
check {[winfo exists [palette_button $last]] && [palette_shows $last]} "the new material $last shows"
check_equal [palette_current] $last "and is the current one"
wait_shown .colour "its editor"
test_done
