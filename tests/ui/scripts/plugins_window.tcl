# The Plug-ins window: the plug-in of the home folder's plugins folder was
# loaded at start-up with its saved setting; Tools > Plug-ins... lists it;
# its Load button loads another from a file, whose command and Tools entry
# then run; the first plug-in's setting has its field in the settings dialog.
settle
set folder $env(ZORV_TEST_FOLDER)
set nudge [file join $env(ZORV_HOME) plugins nudge.p]

check_equal [zorv get_plugin_list] "\"$nudge\" \n" "the plug-in of the plugins folder is loaded at start-up"
check_equal $prefs_nudge_distance 0.5 "its setting has the value of the preferences file"

.mbar.tools.menu invoke "Plug-ins..."
settle
check {[winfo ismapped .plugins]} "Tools > Plug-ins... opens the window"
check_equal [.plugins.list get 0 end] [list "nudge.p - Nudge 1.0 - moves the selection by a set distance"] \
    "the window lists the loaded plug-in with its about text"
check {[string match "*Settings > Plug-ins*" [.plugins.info get 1.0 end]]} "the window shows its information text"

set fsBox(answers) [list [file join $folder mesh_stats.p]]
.plugins.buttons.load invoke
settle
check_equal [llength [.plugins.list get 0 end]] 2 "the loaded plug-in joins the list"
check {[string match "mesh_stats.p - Mesh statistics 1.0*" [.plugins.list get 1]]} "and is shown selected"
check_equal [.plugins.list curselection] 1 "the new plug-in is the one selected"
check {[string match "*mesh_stats*" [.plugins.info get 1.0 end]]} "its information text is shown"
check {[string match "*Mesh statistics 1.0*" [zorv get_plugin_info_all]]} "the core lists it too"
set shot [screenshot]
image delete $shot

# Its command and its Tools entry.
.mbar.create.menu invoke Box
settle
check_equal [zorv mesh_stats] "objects 1 vertices 8 triangles 0 quads 6 polygons 0 lines 0" \
    "the plug-in's command answers"
.mbar.tools.menu invoke "Mesh statistics"
settle
check_equal $UI(message) "objects 1 vertices 8 triangles 0 quads 6 polygons 0 lines 0" \
    "the plug-in's Tools entry shows its answer"

# A file that is not a plug-in is refused with a message, and the list stays.
set bad [file join $folder bad.p]
set f [open $bad w]
puts $f "not a plug-in"
close $f
set fsBox(answers) [list $bad]
set prompts {}
answering ok {.plugins.buttons.load invoke} "loading a file that is not a plug-in"
check {[string match "The plug-in '$bad' could not be loaded.*" [lindex $prompts end]]} \
    "a file that is not a plug-in is refused: $prompts"
check_equal [llength [.plugins.list get 0 end]] 2 "the list is unchanged"
.plugins.buttons.close invoke

# The nudge setting in the settings dialog, and the nudge entries.
.mbar.file.menu invoke Settings...
settle
check {[lsearch -exact [.prefs.tabs tabs] .prefs.tabs.plug-ins] >= 0} "the settings dialog has a Plug-ins tab"
check_equal $Settings(value,nudge_distance) 0.5 "with the plug-in's setting"
wm withdraw .prefs
zorv set_select_mode 0
zorv select_all
lassign [zorv get_selection_centre] x y z
.mbar.tools.menu invoke "Nudge +X"
check_equal [zorv get_selection_centre] [list [expr {$x + 0.5}] $y $z] "Nudge +X moves the selection by the setting"

.mbar.help.menu invoke "About ZORV..."
settle
check_equal [.about.plugins cget -text] \
    "Plug-ins:\nnudge.p - Nudge 1.0 - moves the selection by a set distance\nmesh_stats.p - Mesh statistics 1.0 - counts the surfaces of the model by kind" \
    "the About window names the plug-ins"
.about.close invoke

# A plug-in whose About and Info texts throw is listed without them, in the
# Plug-ins window and in the About window, and the program goes on.
.mbar.tools.menu invoke "Plug-ins..."
settle
set fsBox(answers) [list [file join $folder speechless.p]]
.plugins.buttons.load invoke
settle
check_equal [.plugins.list get 2] "speechless.p" "the window lists it without an about text"
.plugins.buttons.close invoke
.mbar.help.menu invoke "About ZORV..."
settle
check {[string match "*\nspeechless.p - " [.about.plugins cget -text]]} \
    "the About window names it too: [.about.plugins cget -text]"
check_equal [zorv mesh_stats] "objects 1 vertices 8 triangles 0 quads 6 polygons 0 lines 0" "the program goes on"
test_done
