# What a user does to a big model, step by step, for
# bench/short_address_space.sh: open it, draw it, select every surface,
# bevel twice, undo, save; after each step the four views draw. Prints a
# STEP line after each (with the address space in use, in KiB) and
# SCENARIO-DONE at the end.
proc step {args} {
    set f [open /proc/self/status]
    regexp {VmSize:\s+(\d+)} [read $f] -> size
    close $f
    puts "STEP $args (address space $size)"
    flush stdout
}

proc drawn {what} {
    settle
    mark_frames
    .mbar.view.menu invoke "Redraw all"
    wait_for_frames {xy zy xz xyz} $what 120000
    settle
}

set folder $env(ZORV_TEST_FOLDER)
step start
set fsBox(answers) [list $env(ZORV_BENCH_MODEL)]
.mbar.file.menu invoke Open...
drawn opened
step opened
.status.selectmode.surface invoke
.mbar.select.menu invoke "Select all"
drawn selected
step selected
foreach round {1 2} {
    surfedit_run surface_bevel
    drawn "bevel $round"
    step "bevel $round"
}
.mbar.edit.menu invoke 0
drawn undone
step undone
set fsBox(answers) [list [file join $folder saved.zv]]
.mbar.file.menu invoke "Save as..."
settle
step saved [file exists [file join $folder saved.zv]]
puts SCENARIO-DONE
flush stdout
exit 0
