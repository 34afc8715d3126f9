# File > Render writes the model through the exporter the settings name
# into the scene file they name, and starts the renderer in the background
# with its command and options as shell text and the scene file's full path
# as an argument of its own. A stand-in renderer records its arguments,
# prints on both outputs (a progress line redrawn with carriage returns
# among them) and ends only when the test lets it, with the status the test
# gives: the program goes on meanwhile. A renderer that is not there, a
# format with no exporter and a scene file that cannot be written are each
# said, and nothing runs.
settle
set folder $env(ZORV_TEST_FOLDER)
set args_file [file join $folder render-args]
set go_file [file join $folder go]
set stand_in [file join $folder stand-in-renderer]
set f [open $stand_in w]
puts $f {#!/bin/sh
out="$ZORV_TEST_FOLDER/render-args"
: > "$out.part"
for word in "$@"; do printf '%s\n' "$word" >> "$out.part"; done
mv "$out.part" "$out"
echo "stand-in: reading the scene"
printf 'Rendered 1 of 4\rRendered 4 of 4\n'
echo "stand-in: a warning" >&2
n=0
while [ ! -e "$ZORV_TEST_FOLDER/go" ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n + 1)); done
status=$(cat "$ZORV_TEST_FOLDER/go")
rm -f "$ZORV_TEST_FOLDER/go"
exit "$status"}
close $f
file attributes $stand_in -permissions 0755

proc logged {} {
    set texts {}
    foreach entry $::Messages(log) {
        lappend texts [lindex $entry 1]
    }
    return $texts
}

proc read_lines {path} {
    set f [open $path]
    set lines [split [string trimright [read $f] \n] \n]
    close $f
    return $lines
}

proc let_renderer_end {status} {
    set f [open $::go_file w]
    puts $f $status
    close $f
    wait_for {$::Render(channel) eq ""} "the renderer to end with status $status"
}

zorv create_box
check {[.mbar.file.menu index Render] ne "none"} "File has a Render entry"

# A scene file name that a shell or Tcl would act on, were it pasted into
# their text; relative, so under the program's folder.
set scene {odd $(touch pwned) `touch pwned` [exec touch pwned] ; "q" 'a'.pov}
set prefs_render_command_new "$stand_in --first"
set prefs_render_command_param {+W80 '+H 60' &}
set prefs_render_filename $scene
set prefs_render_type POV
set Messages(log) {}
.mbar.file.menu invoke Render
check {$Render(channel) ne ""} "the renderer runs in the background: Render has returned while it waits"
wait_for {[file exists $args_file]} "the stand-in renderer to record its arguments"
set path [file join [pwd] $scene]
check_equal [read_lines $args_file] [list --first +W80 "+H 60" $path] \
    "the command and options as shell text (the & dropped), then the scene file's full path as one argument"
check {![file exists pwned] && ![file exists [file join $folder pwned]]} "nothing in the file name ran"
set f [open $path]
check_equal [string range [read $f] 0 8] "camera \n\{" "the scene file holds the POV-Ray export"
close $f

# The program goes on while the renderer runs; a second render waits for
# the first.
zorv create_sphere
check_equal [llength [zorv object_get_children [zorv get_world]]] 2 "the model can be edited meanwhile"
file delete $args_file
.mbar.file.menu invoke Render
check {[string match "Render: the last render is still running*" $UI(message)]} \
    "a second render is refused while the first runs: $UI(message)"
check {![file exists $args_file]} "no second renderer started"
wait_for {"stand-in-renderer: stand-in: a warning" in [logged]} "the renderer's output in the message log"

let_renderer_end 0
set log [logged]
foreach line {"stand-in: reading the scene" "Rendered 4 of 4" "stand-in: a warning"} {
    check {"stand-in-renderer: $line" in $log} "the message log has the renderer's line '$line': $log"
}
check {[lsearch -glob $log "*Rendered 1 of 4*"] < 0} "a progress line is logged in its last state only"
check_equal [lindex $log end] "Render: stand-in-renderer has finished rendering [file tail $scene]" \
    "the end is said"

# An exit status other than 0 is said, with where the renderer's words are.
set prefs_render_command_new $stand_in
set prefs_render_filename [file join $folder plain.pov]
.mbar.file.menu invoke Render
wait_for {[file exists $args_file]} "the renderer to start again"
check_equal [read_lines $args_file] [list +W80 "+H 60" [file normalize [file join $folder plain.pov]]] \
    "an absolute scene file as it is"
let_renderer_end 3
check_equal $UI(message) "Render: stand-in-renderer ended with status 3 - what it said is in Help > Messages" \
    "a failed render is said"

# A renderer that is not there: a message box names it and its setting.
set prefs_render_command_new "zorv-no-such-renderer -v"
set id [answer_prompt ok]
.mbar.file.menu invoke Render
wait_for {$Render(channel) eq "" && $id ni $Test(answerers)} "the missing renderer to be said"
check {[string match "The renderer \"zorv-no-such-renderer\" was not found.*Renderer command*" $Answer($id,text)]} \
    "the box names the missing renderer and its setting: $Answer($id,text)"
check_equal $UI(message) "Render: the renderer \"zorv-no-such-renderer\" was not found" "and the status line"

# No exporter for the format, no command: said, nothing written or run.
file delete $args_file [file join $folder plain.pov]
set prefs_render_command_new $stand_in
foreach {setting value said} {
    render_type NOPE "Render: no export format has the id \"NOPE\" (Renderer scene format)*"
    render_command_new " " "Render: no renderer command is set*"
    render_filename "" "Render: no scene file is set*"
} {
    set saved [set prefs_$setting]
    set prefs_$setting $value
    .mbar.file.menu invoke Render
    check {[string match $said $UI(message)]} "$setting '$value' is said: $UI(message)"
    check {$Render(channel) eq "" && ![file exists [file join $folder plain.pov]]} "$setting '$value' runs nothing"
    set prefs_$setting $saved
}

# A scene file that cannot be written: the exporter's box, then the line.
set prefs_render_filename [file join $folder no-such-folder scene.pov]
set text [answering ok {.mbar.file.menu invoke Render} "the exporter's box"]
check {[string match "*no-such-folder*" $text]} "the exporter names the file: $text"
check {[string match "Render: the scene could not be written*nothing was rendered" $UI(message)]} \
    "the render is called off: $UI(message)"
check {$Render(channel) eq "" && ![file exists $args_file]} "no renderer started"

# Render settings... shows the renderer's command in the settings.
.mbar.file.menu invoke "Render settings..."
wait_shown .prefs "the settings dialog"
check_equal [focus] $Settings(widget,render_command_new) "the renderer command's field has the keyboard"
test_done
