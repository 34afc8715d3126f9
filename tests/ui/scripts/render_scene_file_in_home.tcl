# File > Render with a scene file under "~": the exporter writes the very
# file the renderer is handed, in the home folder, and no folder named "~"
# comes to be under the program's folder. A "~" that names no user's home
# is said, and nothing is written or run.
settle
set folder $env(ZORV_TEST_FOLDER)
set args_file [file join $folder render-args]
set stand_in [file join $folder stand-in-renderer]
set f [open $stand_in w]
puts $f {#!/bin/sh
printf '%s\n' "$@" > "$ZORV_TEST_FOLDER/render-args.part"
mv "$ZORV_TEST_FOLDER/render-args.part" "$ZORV_TEST_FOLDER/render-args"}
close $f
file attributes $stand_in -permissions 0755

# Runs the script; a message box it shows (the exporter's, for a file it
# cannot write) is pressed and fails the check.
proc without_box {script what} {
    set id [answer_prompt ok]
    unset ::Answer($id,deadline)
    uplevel 1 $script
    if {$id in $::Test(answerers)} {
        answer_stop $id
    } else {
        fail "$what showed a message box: $::Answer($id,text)"
    }
}

zorv create_box
set prefs_render_command_new $stand_in
set prefs_render_command_param ""
set prefs_render_type POV
set in_home [file join $env(HOME) scene.pov]

foreach name {~/scene.pov ~//scene.pov} {
    file delete $args_file $in_home
    set prefs_render_filename $name
    without_box {.mbar.file.menu invoke Render} "Render to $name"
    if {[wait_for {[file exists $args_file] && $Render(channel) eq ""} "the renderer to run for $name"]} {
        set f [open $args_file]
        set handed [string trimright [read $f] \n]
        close $f
        check_equal $handed [file normalize $in_home] "the renderer is handed the scene file in HOME for $name"
    }
    check {[file exists $in_home]} "the scene of $name is written in HOME"
    if {[file exists $in_home]} {
        set f [open $in_home]
        check_equal [string range [read $f] 0 8] "camera \n\{" "the file in HOME holds the POV-Ray export"
        close $f
    }
    check {![file exists "[pwd]/~"]} "no folder named ~ under [pwd] for $name"
}

file delete $args_file
set prefs_render_filename ~zorv-no-such-user/scene.pov
without_box {.mbar.file.menu invoke Render} "Render to a ~ naming no user"
check {[string match "Render: *~zorv-no-such-user/scene.pov*Renderer scene file*" $UI(message)]} \
    "a ~ naming no user is said: $UI(message)"
check {$Render(channel) eq "" && ![file exists $args_file]} "and nothing runs"
check {![file exists "[pwd]/~zorv-no-such-user"]} "nor is anything written under [pwd]"
test_done
