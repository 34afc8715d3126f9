# The import dialog (Tk's own, as a user meets it) lists the model files of
# a folder whatever the case of their suffixes, and no other files.
settle
set folder [file join $env(ZORV_TEST_FOLDER) models]
file mkdir $folder
foreach name {MODEL.3DS SCENE.DXF Mixed.Zv plain.zv Walls.Lwo notes.txt model.3ds.bak} {
    close [open [file join $folder $name] w]
}
set fsBox(dir,import) $folder

# While the dialog waits for its answer: the names it lists, then Cancel.
proc read_dialog {deadline} {
    set w .__tk_filedialog
    if {![winfo exists $w] || ![winfo ismapped $w]} {
        if {[clock milliseconds] > $deadline} {
            fail "the import dialog never showed"
            return
        }
        after $::Test(poll_ms) [list read_dialog $deadline]
        return
    }
    update
    upvar #0 ::tk::dialog::file::__tk_filedialog data
    set ::listed {}
    for {set i 0} {$i < [$data(icons) index end]} {incr i} {
        lappend ::listed [$data(icons) get $i]
    }
    set ::filter [$data(typeMenuBtn) cget -text]
    $w.contents.f2.cancel invoke
}

set listed {}
after idle [list read_dialog [expr {[clock milliseconds] + $Test(wait_ms)}]]
.mbar.file.menu invoke Import...
settle
check {[string match "Geometry files (*" $filter]} "the dialog shows the model files first: $filter"
check_equal [lsort $listed] [lsort {MODEL.3DS SCENE.DXF Mixed.Zv plain.zv Walls.Lwo}] \
    "the model files are listed whatever their case"
check_equal [zorv object_get_children [zorv get_world]] "" "Cancel imports nothing"

# Suffixes become patterns of any case; characters that glob reads stand
# for themselves, and what is a pattern already stays one.
foreach {pattern glob matches misses} {
    .3ds {*.3[dD][sS]} {a.3ds B.3DS c.3Ds} {a.3ds.bak a.3d}
    *.md2 {*.[mM][dD]2} {x.MD2} {x.md}
    .a[1] {*.[aA]\[1\]} {x.A[1]} {x.a1}
    .r{2} {*.[rR]\{2\}} {x.R{2}} {x.r2}
    * * {x.y} {}
    *.t?t *.t?t {a.txt} {a.TXT}
} {
    check_equal [fsbox_any_case $pattern] $glob "the pattern of $pattern"
    foreach name $matches {
        check {[string match $glob $name]} "$glob matches $name"
    }
    foreach name $misses {
        check {![string match $glob $name]} "$glob does not match $name"
    }
}
test_done
