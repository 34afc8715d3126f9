# Object > Texture > Show texture... says when the number asked for is no
# loaded texture (none loaded, one, several; not a number at all) and then
# shows an empty window; a texture that is loaded is shown and named. The
# background image entries read as sentences.
settle
proc texview_pixel {x y} {
    set shot [screenshot]
    set w .texview.gl
    return [format #%02x%02x%02x {*}[$shot get [expr {[winfo rootx $w] + $x}] [expr {[winfo rooty $w] + $y}]]]
}
set background [hex_colour $prefs_col_background]
set checker {#282828 #dcdcdc}

.mbar.object.menu.texture invoke "Show texture..."
wait_shown .texview "Show texture... to open the texture window"
foreach {loads number said} {
    {} 0 {There is no texture "0": no texture is loaded yet.}
    checker.bmp 1 {There is no texture "1": texture 0 is the only one loaded.}
    other.bmp 7 {There is no texture "7": textures 0 to 1 are loaded.}
    {} -1 {There is no texture "-1": textures 0 to 1 are loaded.}
    {} two {There is no texture "two": textures 0 to 1 are loaded.}
} {
    if {$loads ne ""} {
        check {[zorv add_new_texture [file join $env(ZORV_TEST_FOLDER) $loads]] >= 0} "$loads loads"
    }
    set Texview(number) $number
    .texview.top.show invoke
    settle
    check_equal [.texview.message cget -text] $said "the window's message for $number"
    check_equal $UI(message) $said "the status line for $number"
    wait_for {[texview_pixel 30 30] eq $background} "an empty texture window for $number"
}

set Texview(number) 0
.texview.top.show invoke
settle
check_equal [.texview.message cget -text] "Texture 0: [file join $env(ZORV_TEST_FOLDER) checker.bmp]" \
    "a loaded texture is named"
wait_for {[texview_pixel 30 30] in $checker} "the checker texture in the window"
check_equal [texview_pixel 200 200] $background "the window beyond the texture"

set labels {}
set m .mbar.view.menu.background
for {set i 0} {$i <= [$m index end]} {incr i} {
    if {[$m type $i] eq "command"} {
        lappend labels [$m entrycget $i -label]
    }
}
check_equal $labels [list "Load into the front view..." "Load into the side view..." "Load into the plan view..." \
    "Load into all flat views..." "Load by file name..." "Clear the front view" "Clear the side view" \
    "Clear the plan view" "Clear all flat views"] "the background image entries"
test_done
