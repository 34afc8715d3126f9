# The plug-ins' part of the interface: the Plug-ins window (Tools >
# Plug-ins...), which lists the loaded plug-ins with what each says about
# itself and loads one more from a file. Plug-ins add their own entries to
# the Tools, Surface, Vertex and File > Export menus through the procedures
# of zorvops.tcl and zorv.tcl, and their settings to the settings dialog
# through prefs_add_setting.

# paths: the loaded plug-ins' files, in the order of the list.
array set Plugins {paths {}}

# Every command of the Plug-ins window goes through here.
proc plugins_call {args} {
    return [zorv {*}$args]
}

proc plugins_open {} {
    util_open_dialog .plugins plugins_build plugins_refresh
}

proc plugins_build {w} {
    toplevel $w
    wm title $w "Plug-ins"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    label $w.folder -anchor w -justify left
    listbox $w.list -height 6 -width 60 -exportselection 0
    bind $w.list <<ListboxSelect>> plugins_show_selected
    label $w.about -anchor w -justify left -wraplength 440 -font TkHeadingFont
    text $w.info -height 6 -width 60 -wrap word -relief sunken -borderwidth 1
    frame $w.buttons
    button $w.buttons.load -text "Load plug-in..." -command plugins_load_chosen
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.load $w.buttons.close -side left -padx 4 -pady 4
    pack $w.folder -fill x -padx 8 -pady {8 2}
    pack $w.list -fill both -expand 1 -padx 8
    pack $w.about -fill x -padx 8 -pady {6 2}
    pack $w.info -fill both -expand 1 -padx 8
    pack $w.buttons
    bind $w <Escape> [list wm withdraw $w]
    balloon_help $w.buttons.load "load a plug-in file (NAME.p) now; plug-ins in the folder above load at start-up"
    util_place_over_main $w
}

# The core lists the paths as quoted words.
proc plugins_paths {} {
    return [lmap {whole path} [regexp -all -inline {"([^"]*)" } [plugins_call get_plugin_list]] {set path}]
}

proc plugins_refresh {{select end}} {
    set w .plugins
    $w.folder configure -text "Loaded at start-up from: [file join $::ZORV_HOME plugins]"
    set ::Plugins(paths) [plugins_paths]
    $w.list delete 0 end
    foreach path $::Plugins(paths) {
        set about [plugins_call get_plugin_about $path]
        $w.list insert end [expr {$about eq "" ? [file tail $path] : "[file tail $path] - $about"}]
    }
    if {[llength $::Plugins(paths)]} {
        $w.list selection clear 0 end
        $w.list selection set $select
        $w.list see $select
    }
    plugins_show_selected
}

proc plugins_show_selected {} {
    set w .plugins
    set index [lindex [$w.list curselection] 0]
    set path [expr {$index eq "" ? "" : [lindex $::Plugins(paths) $index]}]
    if {$path eq ""} {
        set about "No plug-ins are loaded."
        set info "Plug-ins are files named NAME.p. Put them in the plugins folder of the ZORV home\
            directory to load them at every start, or load one now with Load plug-in..."
    } else {
        set about [plugins_call get_plugin_about $path]
        set info "[plugins_call get_plugin_info $path]\n\nFile: $path"
    }
    $w.about configure -text $about
    $w.info configure -state normal
    $w.info delete 1.0 end
    $w.info insert end $info
    $w.info configure -state disabled
}

proc plugins_load_chosen {} {
    if {![info exists ::fsBox(dir,plugin)]} {
        set ::fsBox(dir,plugin) [file join $::ZORV_HOME plugins]
    }
    set name [fsbox_ask plugin open "Load a plug-in" {{{ZORV plug-ins} {.p}}}]
    if {$name ne ""} {
        plugins_load $name
    }
}

# Loads one plug-in file; answers 1 when it was loaded. The terminal shows
# the loader's reason for a refusal.
proc plugins_load {name} {
    if {[plugins_call plugin_load $name] ne "1"} {
        tk_messageBox -parent . -title "Load a plug-in" -icon error -message \
            "The plug-in '$name' could not be loaded.\n\nThe terminal ZORV was started from says why."
        return 0
    }
    display_message "loaded plug-in [file tail $name]"
    if {[winfo exists .plugins]} {
        plugins_refresh
    }
    return 1
}
