# What a user does to a big model, step by step, for
# bench/short_address_space.sh: open it, save it, select every surface,
# bevel twice, ask a few small questions, undo every bevel that was done,
# save, then File > New, open the same file again and save it once more;
# after each step the four views draw. Prints a STEP line after each (with
# the address space in use, in KiB), a SMALL line for each small question
# answered "out of memory" (with the room the process had left), an UNDRAWN
# line when the views leave objects undrawn after the file was opened again,
# a SAVES line (whether the three saves are the same bytes) and SCENARIO-DONE
# at the end.
proc address_space {} {
    set f [open /proc/self/status]
    regexp {VmSize:\s+(\d+)} [read $f] -> size
    close $f
    return $size
}

# KiB the process may still map, or "unlimited".
proc room_left {} {
    set f [open /proc/self/limits]
    set text [read $f]
    close $f
    if {![regexp {Max address space\s+(\d+)} $text -> bytes]} {
        return unlimited
    }
    return [expr {$bytes / 1024 - [address_space]}]
}

proc step {args} {
    puts "STEP $args (address space [address_space])"
    flush stdout
}

proc drawn {what} {
    settle
    mark_frames
    .mbar.view.menu invoke "Redraw all"
    wait_for_frames {xy zy xz xyz} $what 120000
    settle
}

proc save_as {name} {
    set ::fsBox(answers) [list [file join $::folder $name]]
    .mbar.file.menu invoke "Save as..."
    settle
}

proc open_model {} {
    set ::fsBox(answers) [list $::env(ZORV_BENCH_MODEL)]
    .mbar.file.menu invoke Open...
}

# Questions whose answers take a few small blocks: none should be refused
# while the process has room.
proc ask_small {when} {
    foreach question {get_info selection_get_num_objects selection_get_num_surfaces selection_get_num_vertices
        get_selection_size get_selection_centre} {
        if {[zorv $question] eq "out of memory"} {
            puts "SMALL $question refused $when (room left [room_left] KiB)"
            flush stdout
        }
    }
}

proc file_bytes {name} {
    set f [open [file join $::folder $name] rb]
    set bytes [read $f]
    close $f
    return $bytes
}

set folder $env(ZORV_TEST_FOLDER)
step start
open_model
drawn opened
step opened
save_as opened.zv
.status.selectmode.surface invoke
.mbar.select.menu invoke "Select all"
drawn selected
step selected
set bevels 0
foreach round {1 2} {
    if {[surfedit_run surface_bevel] ne "out of memory"} {
        incr bevels
    }
    drawn "bevel $round"
    step "bevel $round"
    ask_small "after bevel $round"
}
for {set i 0} {$i < $bevels} {incr i} {
    .mbar.edit.menu invoke 0
}
drawn undone
step "undone $bevels"
ask_small "after the undo"
save_as undone.zv
step saved [file exists [file join $folder undone.zv]]
set unsaved_changes 0
.mbar.file.menu invoke New
drawn new
open_model
drawn "opened again"
if {$UI(undrawn) ne ""} {
    puts "UNDRAWN after opening again: $UI(undrawn)"
}
step "opened again"
save_as again.zv
# A save that was not written (out of memory) counts as differing.
proc same_as_opened {name} {
    foreach file [list opened.zv $name] {
        if {![file exists [file join $::folder $file]]} {
            return "not written"
        }
    }
    return [expr {[file_bytes $name] eq [file_bytes opened.zv] ? "same" : "differs"}]
}
puts "SAVES undone [same_as_opened undone.zv] again [same_as_opened again.zv]"
puts SCENARIO-DONE
flush stdout
exit 0
