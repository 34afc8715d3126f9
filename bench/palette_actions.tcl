# Importing 3DS files of many materials into the running program, each
# material a new button of the palette strip: 2,500 materials, then 10,100
# on top, each through File > Import and timed to the last frame and the
# strip laid out. The last line gives the ratio of the two times: 4x the
# materials should take about 4x the time. Run by
# ACTIONS=palette_actions.tcl bench/user_actions.sh /dev/null (the model is
# not used); the files are written into the run's folder.

# A 3DS file of n materials of different colours and one triangle.
proc palette_3ds_chunk {id body} {
    return [binary format su $id][binary format iu [expr {6 + [string length $body]}]]$body
}

proc palette_3ds_file {path n} {
    set materials {}
    for {set i 0} {$i < $n} {incr i} {
        set colour [palette_3ds_chunk 0x0011 [binary format ccc \
            [expr {$i % 251}] [expr {$i / 251 % 251}] [expr {$i % 7 * 30}]]]
        append materials [palette_3ds_chunk 0xAFFF \
            "[palette_3ds_chunk 0xA000 m$i\0][palette_3ds_chunk 0xA020 $colour]"]
    }
    set points [palette_3ds_chunk 0x4110 [binary format sf9 3 {0 0 0 1 0 0 0 1 0}]]
    set faces [palette_3ds_chunk 0x4120 [binary format s5 {1 0 1 2 0}]]
    set mesh [palette_3ds_chunk 0x4000 "tri\0[palette_3ds_chunk 0x4100 $points$faces]"]
    set f [open $path wb]
    puts -nonewline $f [palette_3ds_chunk 0x4D4D [palette_3ds_chunk 0x3D3D $materials$mesh]]
    close $f
}

set times {}
foreach n {2500 10100} {
    set path [file join $env(ZORV_TEST_FOLDER) materials-$n.3ds]
    palette_3ds_file $path $n
    set fsBox(answers) [list $path]
    set before $Palette(count)
    timed "import $n materials" {.mbar.file.menu invoke Import...; update idletasks}
    lappend times [lindex $Times end]
    if {$Palette(count) - $before != $n} {
        puts "FAIL: the strip has [expr {$Palette(count) - $before}] new buttons, not $n"
    }
}
puts [format "ACTION\t%-44s %9.2f" "ratio 10,100 / 2,500" [expr {[lindex $times 1] / [lindex $times 0]}]]
exit 0
