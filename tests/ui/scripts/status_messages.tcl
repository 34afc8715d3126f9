# Messages a user can read with the main window at 800x600 on the bottom
# of the screen: a message too long for the status field ends in an
# ellipsis, shows whole in a balloon under the pointer and in the message
# log (Help > Messages..., or a click on the message); menu help is not
# logged; a message left standing is cleared once it is old, and stays in
# the log. Balloon help over the bottom row stays whole on the screen.
settle
# Balloons come after a short rest of the pointer: a shorter one here.
set Balloon(delay) 50
set bottom [expr {[winfo screenheight .] - 600}]
wm geometry . 800x600+0+$bottom
settle
check_equal [winfo rooty .] $bottom "the window reaches the bottom of the screen"

# A text error of the text dialog, with a long font path.
set font /no/such/folder/of/fonts/with/a/long/name/for/the/status/field/DejaVuSansCondensedBoldOblique.ttf
.mbar.create.menu invoke "Text..."
wait_shown .ttfont "the text dialog"
set Ttfont(text) Zorv
set Ttfont(font) $font
.ttfont.buttons.create invoke
wm withdraw .ttfont
settle
set said "Create text: can't read the font file '$font'"
check_equal $UI(message) $said "the whole message on the status line"
check {[font measure [.status.message cget -font] $said] > [winfo width .status.message]} \
    "the message is longer than its field: [winfo width .status.message] pixels"
check {[winfo ismapped .status.message.more]} "the cut message ends in an ellipsis"

# The balloon of a widget under the pointer; answers its text.
proc balloon_over {w} {
    balloon_hide
    set x [expr {[winfo rootx $w] + [winfo width $w] / 2}]
    set y [expr {[winfo rooty $w] + [winfo height $w] / 2}]
    event generate . <Motion> -warp 1 -x [expr {$x - [winfo rootx .]}] -y [expr {$y - [winfo rooty .]}]
    event generate $w <Enter> -x [expr {[winfo width $w] / 2}] -y [expr {[winfo height $w] / 2}]
    if {![wait_for {[winfo exists .balloon] && [winfo ismapped .balloon]} "the balloon of $w"]} {
        return ""
    }
    update
    set left [winfo rootx .balloon]
    set top [winfo rooty .balloon]
    set right [expr {$left + [winfo width .balloon]}]
    set low [expr {$top + [winfo height .balloon]}]
    check {$left >= 0 && $top >= 0 && $right <= [winfo screenwidth .] && $low <= [winfo screenheight .]} \
        "the balloon of $w is whole on the screen: $left,$top to $right,$low"
    check {$low <= $y || $top >= $y} "the balloon of $w leaves the pointer's place free"
    set shot [screenshot]
    check_equal [widget_colour $shot .balloon.text 0.01 0.05] #ffffe0 "the balloon of $w is on the screen"
    image delete $shot
    set text [.balloon.text cget -text]
    event generate $w <Leave>
    return $text
}

set text [balloon_over .status.message]
check {[string first $said $text] == 0} "the balloon shows the whole message: $text"
foreach w [list .status.undo .status.redo .status.coors .status.size .status.selectmode.tree \
        .status.selectmode.vertex [palette_button 0] .main.palette.add] {
    check {[info exists Balloon(text,$w)]} "$w has balloon help"
    balloon_over $w
}
balloon_hide

# The log: a click on the message, or Help > Messages...
event generate .status.message <Button-1>
wait_shown .messages "the message log after a click on the message"
check {[string first $said [.messages.text get 1.0 end]] >= 0} "the log holds the whole message"
check {[winfo reqwidth .messages] <= 800 && [winfo reqheight .messages] <= 600} \
    "the log fits an 800x600 screen: [winfo reqwidth .messages]x[winfo reqheight .messages]"
wm withdraw .messages
.mbar.help.menu invoke "Messages..."
wait_shown .messages "Help > Messages..."

# Menu help shows on the status line and stays out of the log.
.mbar.file.menu activate 0
event generate .mbar.file.menu <<MenuSelect>>
check_equal $UI(message) "start an empty model" "the menu entry's help on the status line"
check {[string first "start an empty model" [.messages.text get 1.0 end]] < 0} "menu help is not logged"

# A new message comes into the open log; an old one is cleared from the
# status line once the program is idle, and stays in the log.
# Long enough that a loaded machine still reads it before it ages.
set Messages(age_ms) 2000
.mbar.create.menu invoke Box
.mbar.select.menu invoke "Select all"
settle
check_equal $UI(message) "select all done" "the last message"
check {[string match "*select all done\n" [.messages.text get 1.0 end-1c]]} "the open log shows it at once"
wait_for {$UI(message) eq ""} "the old message to be cleared"
check {[string first "select all done" [.messages.text get 1.0 end]] >= 0} "the log keeps it"
.messages.buttons.clear invoke
check_equal [string trim [.messages.text get 1.0 end]] "" "Clear empties the log"
test_done
