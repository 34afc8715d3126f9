# A preview level past the subdivision limit is refused with a message that
# shows the projected count as it is (past what an int holds too) and names
# the field and tab of the settings dialog that hold the limit; that field
# changes the limit.
settle
proc ask_level {level} {
    .mbar.object.menu invoke "Subdivision preview level..."
    update
    set ::Ask(value,.asklevel) $level
    .asklevel.buttons.ok invoke
}
.mbar.create.menu invoke Box
set box [lindex [zorv get_selected_objects] 0]
set name [zorv object_get_name $box]

set text [answering ok {ask_level 16} "level 16 of a box"]
check_equal $text "Subdivide: Object '$name' has 6 surfaces.\nThe projected number of surfaces after the\
subdivision is 25769803776\nThis is higher than the 'Max subdivision surfaces' value (10000) in File->Settings,\
Modelling tab.\nEither reduce the subdivision level, or adjust this setting.\n" "the message for level 16"
check_equal [zorv object_get_subdivision_level $box] 0 "the level is refused"
set text [answering ok {ask_level 40} "level 40 of a box"]
check {[string match "*subdivision is about 7.3e24\n*" $text]} "a count past 64 bits as a power of ten: $text"

# Where the message sends the user: File > Settings..., the tab and the
# field it names.
check {![catch {.mbar.file.menu index "Settings..."}]} "the File menu has Settings..."
regexp {'([^']*)' value \(\d+\) in File->Settings, (\w+) tab} $text -> label tab
.mbar.file.menu invoke "Settings..."
wait_shown .prefs "the settings dialog"
set page [prefs_tab_page $tab]
check {$page in [.prefs.tabs tabs] && [.prefs.tabs tab $page -text] eq $tab} "the dialog has a $tab tab"
set field ""
foreach w [winfo children $page.c.rows] {
    if {[winfo class $w] eq "Label" && [$w cget -text] eq $label} {
        set field [string map {.l .v} $w]
    }
}
check {$field ne "" && [winfo exists $field]} "the $tab tab has a field labelled '$label'"

# Lowered through that field, the limit refuses three levels of a box
# (384 surfaces); raised, it lets them through.
.prefs.tabs select $page
$field delete 0 end
$field insert 0 100
.prefs.buttons.ok invoke
check_equal $prefs_subdivision_max_polys 100 "the field sets the limit"
set text [answering ok {ask_level 3} "level 3 of a box over the limit"]
check {[string match "*subdivision is 384\n*value (100) in*" $text]} "the message with the lowered limit: $text"
.mbar.file.menu invoke "Settings..."
wait_shown .prefs "the settings dialog again"
$field delete 0 end
$field insert 0 384
.prefs.buttons.ok invoke
ask_level 3
check_equal [zorv object_get_subdivision_level $box] 3 "a limit as high as the count lets the level through"
test_done
