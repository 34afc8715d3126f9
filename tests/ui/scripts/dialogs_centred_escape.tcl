# Every dialog opens over the middle of the main window, not in the corner
# of the screen, and Escape closes it as its Cancel or Close button does:
# with the focus in one of its fields, and without applying what was typed.
settle
wm geometry . 800x600+200+150
settle
.mbar.create.menu invoke Box
settle

# The field a user would be typing in when pressing Escape: the first text
# field of the dialog, else the dialog itself.
proc typing_in {w} {
    set all [list $w]
    for {set i 0} {$i < [llength $all]} {incr i} {
        set child [lindex $all $i]
        if {[winfo class $child] in {Entry Spinbox Text TEntry} && [winfo ismapped $child]} {
            return $child
        }
        lappend all {*}[winfo children $child]
    }
    return $w
}

proc closed {w} {
    return [expr {![winfo exists $w] || ![winfo ismapped $w]}]
}

# Per dialog: what opens it, and its window.
foreach {open w} {
    {.mbar.file.menu invoke Settings...} .prefs
    {.mbar.help.menu invoke "About ZORV..."} .about
    {.mbar.help.menu invoke "List commands"} .commands
    {.mbar.object.menu invoke Hierarchy...} .hier
    {.mbar.object.menu invoke Properties...} .props
    {.mbar.object.menu invoke Move...} .transform
    {.mbar.object.menu invoke "Reduce polygons..."} .reduce
    {.mbar.object.menu.revolve invoke "Revolve settings..."} .revolve
    {.mbar.object.menu.texture invoke "Texture settings..."} .texture
    {.mbar.object.menu.texture invoke "Show texture..."} .texview
    {.mbar.object.menu.texture invoke "Find texture for current object..."} .texturefind
    {.mbar.view.menu.background invoke "Load by file name..."} .background
    {.mbar.surface.menu invoke "Extrude..."} .surfeditextrude
    {.mbar.tools.menu invoke "Run shell command..."} .shell
    {.mbar.select.menu invoke "Select by name..."} .askname
    {event generate [palette_button 2] <ButtonRelease-3>} .colour
    {show_tip} .tip
} {
    eval $open
    if {![wait_shown $w "$w to open"]} {
        continue
    }
    set middle_x [expr {[winfo rootx .] + [winfo width .] / 2}]
    set middle_y [expr {[winfo rooty .] + [winfo height .] / 2}]
    set x [expr {[winfo rootx $w] + [winfo width $w] / 2}]
    check {abs($x - $middle_x) <= 2} "$w is centred across the main window: its middle at $x, the window's at $middle_x"
    check {[winfo rooty $w] <= $middle_y && [winfo rooty $w] + [winfo height $w] >= $middle_y} \
        "$w covers the middle of the main window: from [winfo rooty $w], [winfo height $w] high"
    set field [typing_in $w]
    focus -force $field
    update
    event generate $field <KeyPress-Escape>
    update
    check {[closed $w]} "Escape in $field closes $w"
}

# Escape drops what was typed in the settings, as Cancel does.
set grid $prefs_grid
.mbar.file.menu invoke Settings...
wait_shown .prefs "the settings again"
set Settings(value,grid) 0.75
event generate .prefs <KeyPress-Escape>
update
check {[closed .prefs]} "Escape closes the settings"
check_equal $prefs_grid $grid "Escape does not apply the fields"
test_done
