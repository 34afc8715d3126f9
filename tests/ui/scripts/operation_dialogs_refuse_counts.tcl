# The operation dialogs refuse a count or a percentage out of its range
# (zero, negative, too large) before anything reaches the program: the
# message names the field and its range, in the dialog and on the status
# line; the dialog stays open and neither the settings nor the model change.
# The ends of each range are taken.
settle
record_sent
.mbar.create.menu invoke Box
settle

# Per case: what opens the dialog, its window, the variable of the field,
# the text typed, the button pressed, and what the message says.
set cases {
    {.mbar.surface.menu invoke "Extrude..."} .surfeditextrude SurfEdit(value,extrude_num) 0 buttons.apply
        {Extrude: Wall segments must be a whole number from 1 to 1000, not "0"}
    {.mbar.surface.menu invoke "Extrude..."} .surfeditextrude SurfEdit(value,extrude_num) -2 buttons.ok
        {Extrude: Wall segments must be a whole number from 1 to 1000, not "-2"}
    {.mbar.surface.menu invoke "Hole and spike settings..."} .surfedithole SurfEdit(value,hole_percent) 0 buttons.ok
        {Hole and spike: Hole size (percent of the surface) must be a whole number from 1 to 99, not "0"}
    {.mbar.surface.menu invoke "Hole and spike settings..."} .surfedithole SurfEdit(value,hole_percent) 100 buttons.ok
        {Hole and spike: Hole size (percent of the surface) must be a whole number from 1 to 99, not "100"}
    {.mbar.object.menu.revolve invoke "Revolve settings..."} .revolve Revolve(value,revolve_segments) 0 buttons.ok
        {Revolve settings: Rings must be a whole number from 1 to 10000, not "0"}
    {.mbar.object.menu.revolve invoke "Revolve settings..."} .revolve Revolve(value,revolve_degs) -90 buttons.ok
        {Revolve settings: Angle (degrees) must be a whole number from 1 to 100000, not "-90"}
    {.mbar.object.menu invoke "Reduce polygons..."} .reduce Object(value,reduce_percent) 0 buttons.reduce
        {Reduce: the vertices to keep must be a whole number from 1 to 100 percent, not "0"}
    {.mbar.object.menu invoke "Reduce polygons..."} .reduce Object(value,reduce_percent) 101 buttons.reduce
        {Reduce: the vertices to keep must be a whole number from 1 to 100 percent, not "101"}
    {.mbar.object.menu.texture invoke "Texture settings..."} .texture Texture(rx) 0 buttons.apply
        {Texture settings: Repeat X must be a number other than 0, not "0"}
    {.mbar.object.menu.texture invoke "Texture settings..."} .texture Texture(ry) 1,5 buttons.apply
        {Texture settings: Repeat Y must be a number other than 0, not "1,5"}
}
set settings {extrude_num hole_percent revolve_segments revolve_degs}
foreach {open w variable text button said} $cases {
    eval $open
    wait_shown $w "$w to open"
    foreach name $settings {
        set before($name) [set prefs_$name]
    }
    set undo $undo_count
    set sent {}
    set $variable $text
    $w.$button invoke
    settle
    check_equal [$w.message cget -text] $said "the message in $w for $text"
    check_equal $UI(message) $said "the status line for $text"
    check {[winfo ismapped $w]} "$w stays open"
    foreach name $settings {
        check_equal [set prefs_$name] $before($name) "$name after $text in $w"
    }
    check_equal [lmap words $sent {lindex $words 0}] {} "nothing sent for $text in $w"
    check_equal $undo_count $undo "the model is unchanged"
    wm withdraw $w
}

# The ends of the ranges are taken.
foreach {open w variable text button setting} {
    {.mbar.surface.menu invoke "Extrude..."} .surfeditextrude SurfEdit(value,extrude_num) 1000 buttons.keep extrude_num
    {.mbar.surface.menu invoke "Hole and spike settings..."} .surfedithole SurfEdit(value,hole_percent) 1 buttons.ok
        hole_percent
    {.mbar.object.menu.revolve invoke "Revolve settings..."} .revolve Revolve(value,revolve_segments) 10000 buttons.ok
        revolve_segments
} {
    eval $open
    wait_shown $w "$w to open"
    set $variable $text
    $w.$button invoke
    settle
    check {![winfo ismapped $w]} "$w takes $text and closes"
    check_equal [set prefs_$setting] $text "$setting set"
}
eval [lindex $cases 0]
wait_shown .surfeditextrude "the extrude dialog again"
check_equal [.surfeditextrude.message cget -text] "" "a dialog opened again shows no old message"
test_done
