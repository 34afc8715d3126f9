# File dialogs name their file types readably: "ZORV files (*.zv)", never
# the any-case globs they match with ("*.[zZ][vV]"), for the native files
# and for the core's list of every importer. The text dialog refuses a size
# of zero or below, or above 1000, with the range, as the other dialogs
# refuse their fields; the ends of the range are taken.
settle

# The labels of the open file dialog's types, read from a timer while the
# dialog waits for its answer, then cancelled.
proc dialog_types {open} {
    set ::Types {}
    set ::TypesShown ""
    after 50 read_types
    uplevel #0 $open
    return $::Types
}
proc read_types {} {
    set w .__tk_filedialog
    if {![winfo exists $w] || ![winfo ismapped $w]} {
        after 50 read_types
        return
    }
    set m $w.contents.f2.menu.m
    for {set i 0} {$i <= [$m index end]} {incr i} {
        lappend ::Types [$m entrycget $i -label]
    }
    set ::TypesShown [$w.contents.f2.menu cget -text]
    $w.contents.f2.cancel invoke
}

set types [dialog_types {.mbar.file.menu invoke Open...}]
check_equal $types {{ZORV files (*.zv)} {All files (*)}} "File > Open's types"
check_equal $TypesShown "ZORV files (*.zv)" "the type shown"
set types [dialog_types {.mbar.file.menu invoke Import...}]
check {[llength $types] > 3} "File > Import lists every importer: $types"
check {[string match "Geometry files (*.3ds, *.zv, *, ...)" [lindex $types 0]]} "the first type, its list cut short: [lindex $types 0]"
foreach type $types {
    check {![string match {*\[*} $type] && [regexp {\(.*\)$} $type]} "a type named readably: $type"
}
check_equal [lindex $types end] "All files (*)" "the last type"

# The text dialog's size.
record_sent
.mbar.create.menu invoke "Text..."
wait_shown .ttfont "the text dialog"
set Ttfont(text) Zv
.ttfont.kind.s invoke
foreach size {0 -1 -0.5 1000.5 1e9 0.001} {
    set Ttfont(size) $size
    set sent {}
    .ttfont.buttons.create invoke
    check_equal $UI(message) "Create text: Size must be a number from 0.01 to 1000, not \"$size\"" \
        "the size $size is refused with the range"
    check_equal [sent_named ttfont_create_text] {} "nothing sent for the size $size"
    check_equal [focus] .ttfont.fields.size "the size field has the keyboard"
}
foreach size {0.01 1000} {
    set Ttfont(size) $size
    set sent {}
    .ttfont.buttons.create invoke
    settle
    check_equal [lindex [sent_named ttfont_create_text] 0 4] $size "the size $size is sent"
}
check_equal $undo_count 2 "two texts made"
test_done
