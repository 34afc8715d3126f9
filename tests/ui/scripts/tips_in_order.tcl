# The tip window shows the tips in order, each once before any comes again:
# opened at start-up or later, and with Next tip; the setting current_tip
# names the next one, so the next start-up goes on from there.
settle
set count [llength $Tips(texts)]
check {$count >= 10} "there are tips enough to go round: $count"
set prefs_current_tip [expr {$count - 2}]

proc shown {} {
    return [.tip.text cget -text]
}
set seen {}
show_tip
wait_shown .tip "show_tip to open the tip window"
lappend seen [shown]
for {set i 1} {$i < $count} {incr i} {
    if {$i % 3 == 0} {
        # Closed and opened again, as at the next start-up.
        .tip.buttons.close invoke
        show_tip
        wait_shown .tip "the tip window again"
    } else {
        .tip.buttons.next invoke
    }
    lappend seen [shown]
}
check_equal [llength [lsort -unique $seen]] $count "every tip once in $count showings"
check_equal [lindex $seen 0] [lindex $Tips(texts) end-1] "the first tip is the one the setting names"
check_equal [lindex $seen 2] [lindex $Tips(texts) 0] "after the last tip comes the first"
check_equal $prefs_current_tip [expr {$count - 2}] "the setting names the tip after the last one shown"
.tip.buttons.next invoke
check_equal [shown] [lindex $seen 0] "then the round starts again"
test_done
