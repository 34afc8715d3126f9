# Help > About and File formats, the export dialog with the built-in exporters,
# File > Import by name, the lights in the model information, Tools > Run
# shell command, and the Surface menu's filter entries, which the core feeds.
settle
set folder $env(ZORV_TEST_FOLDER)

set prompts {}
proc kids {} {
    return [llength [zorv object_get_children [zorv get_world]]]
}

.mbar.help.menu invoke "About ZORV..."
wait_shown .about "Help > About to open its window"
check_equal [.about.name cget -text] "ZORV 4.0f" "About shows the version string"
check_equal [.about.name cget -text] [zorv get_version_string] "as the core answers it"
check {[string match "Version number 4\nRunning on Linux with Tcl/Tk 8.*" [.about.text cget -text]]} \
    "About shows the version number and platform: [.about.text cget -text]"
.about.close invoke
check {![winfo ismapped .about]} "Close closes About"

.mbar.help.menu invoke "File formats..."
set formats [.formats.text get 1.0 end]
check {[string match "Importers:\n\n*.zv\t\tZORV\t\t*Exporters:\n\n*" $formats]} "File formats lists the importers: $formats"
check {[string match "*Exporters:\n\n.3ds\t\t3D Studio\t\t*" $formats]} "and the exporters: $formats"
check {![string match "*No exporters are registered yet*" $formats]} "without saying there are none"

.mbar.file.menu invoke Export...
wait_shown .export "File > Export... to open the export dialog"
check_equal [.export.list get 0 end] [list {3D Studio (3DS)} {Dive (DIVE)} {DVS (DVS)} {Inventor (INVENTOR)} \
    {Massive (MASSIVE)} {Povray (POV)} {Quake MD2 (QUAKEMD2)} {Renderman (RENDERMAN)} {Triangle (TRI)} \
    {VRML 1 (VRML1)} {VRML 2 (VRML2)} {VRML 2 Proto (VRML2PROTO)}] \
    "the dialog lists the exporters in their order"
check_equal [list [.export.buttons.choose cget -state] [.export.buttons.write cget -state]] {normal normal} \
    "the first format is chosen and can be written"
check_equal [.mbar.file.menu entrycget "Export as" -state] normal "File > Export as has the exporters"
check_equal [lrange [file_export_formats] 0 2] {{3DS {3D Studio}} {DIVE Dive} {DVS DVS}} "the core lists them"
check_equal [file_quoted_words {"3DS" "My format" }] {3DS {My format}} "the core's quoted lists are read word by word"
# The dialog writes a box as a triangle file under the name typed.
zorv create_box
.export.list selection clear 0 end
.export.list selection set [lsearch -index 0 [file_export_formats] TRI]
set File(export_name) [file join $folder box.tri]
check {[file_export_write]} "Export to this file runs"
check {[file exists [file join $folder box.tri]]} "the triangle file was written"
zorv clear_all
.export.buttons.close invoke

# Import by name adds the objects of a file, under a name with anything in it.
# (The program runs in the test's folder: a touch there would show.)
set touched [file join $folder touched]
set model [file join $folder "a \[exec touch touched\] \$b \"c\".zv"]
zorv create_box
zorv save_zv $model
zorv clear_all
proc import_named {name} {
    .mbar.file.menu invoke "Import by name..."
    set ::Ask(value,.askimport) $name
    .askimport.buttons.ok invoke
    settle
}
import_named $model
check_equal [kids] 1 "Import by name adds the box of the file"
check_equal $UI(undo) "load file" "as one undo step"
check {![file exists $touched]} "nothing in the file name ran"
answering ok {import_named [file join $folder missing.zv]} "Import by name of a missing file"
check_equal [kids] 1 "a missing file adds nothing"
check {[string match "can't read the file*missing.zv'" [lindex $prompts end]]} "and says so: [lindex $prompts end]"
import_named ""
check_equal $UI(message) "Import by name: no file name given" "an empty name is refused"

.mbar.file.menu invoke "Model information..."
check {[string match "*Total objects: 2*\nLights: none\n*" [.info.text get 1.0 end]]} "the information lists no lights"
check {[string match "*\n3D cursor at 0 0 0\n*" [.info.text get 1.0 end]]} "the information names the 3D cursor"

# Run shell command hands its text to the shell as it was typed.
set out [file join $folder out.txt]
.mbar.tools.menu invoke "Run shell command..."
wait_shown .shell "Tools > Run shell command... to open its dialog"
check {[string match "*system shell*waits until it ends*" [.shell.explain cget -text]]} "the dialog says what it does"
set Tools(command) "printf '%s' '\$HOME \[x\] \"q\"' > '$out'"
.shell.buttons.run invoke
set f [open $out]
check_equal [read $f] "\$HOME \[x\] \"q\"" "the shell ran the text as typed"
close $f
check_equal $UI(message) "finished: $Tools(command)" "the status line says it finished"
set Tools(command) "   "
.shell.buttons.run invoke
check_equal $UI(message) "Run shell command: there is nothing to run" "blank text is not run"

# The Surface menu holds the surface edits; each filter entry the core adds
# comes after them and runs the command the core gave it.
set surface .mbar.surface.menu
check_equal [$surface entrycget [$surface index Extrude...] -state] normal "the Surface menu holds the edits"
set before [$surface index end]
add_surface_menu_item "Spikes" "zorv execute_surface_filter surface_filter_7" "spike the surfaces"
check_equal [$surface index end] [expr {$before + 1}] "a filter goes after the edits"
check_equal [$surface entrycget end -label] Spikes "the filter's entry comes last"
answering ok {$surface invoke Spikes} "the Spikes entry without its filter"
check_equal [lindex $prompts end] "No surface filter named 'surface_filter_7' found." "the entry runs the core's command"
test_done
