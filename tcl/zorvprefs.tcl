# The settings dialog over the prefs_ variables. Fields edit copies in the
# Settings array; Apply checks them and writes them to the linked variables,
# so a half-typed number, or one out of its range, never reaches the
# program.

# Rows per tab: type, preference name, label. Types: bool, int, double,
# string, colour (a 0xRRGGBB number) and choice (a number shown as a word;
# the row ends with the number-word pairs). The numbers a setting takes are
# in Settings(ranges), which the operation dialogs use too.
array set Settings {
    tabs {General Views Colours Modelling Files Formats Advanced}
    General {
        {bool show_startup_tips "Show tips at start-up"}
        {bool save_settings_on_exit "Save settings on exit"}
        {bool balloon_help "Balloon help"}
        {int undo_levels2 "Undo levels"}
        {bool fit_view_after_load "Fit views after loading"}
    }
    Views {
        {bool show_window_labels "View labels"}
        {bool show_drawgrid "Grid in the flat views"}
        {double grid "Fine grid spacing"}
        {double drawgrid "Grid spacing"}
        {bool gridsnap "Snap to grid"}
        {bool show_vertices "Show vertices"}
        {int vert_size "Vertex size (pixels)"}
        {int handle_size "Handle size (pixels)"}
        {choice view3dmode "3D view drawn" {0 filled 1 wireframe}}
        {bool grid3d_show "Grid in the 3D view"}
        {int fov "3D field of view (degrees)"}
        {bool antialias_3d "Antialiased 3D view"}
        {double zoom_factor_2d "Zoom step, flat views"}
        {double zoom_factor_3d "Zoom step, 3D view"}
    }
    Colours {
        {colour col_background "Background"}
        {colour col_3dbackground "3D background"}
        {colour col_foreground "Foreground"}
        {colour col_line "Lines"}
        {colour col_selline "Selected lines"}
        {colour col_vert "Vertices"}
        {colour col_selvert "Selected vertices"}
        {colour col_box "Selection box"}
        {colour col_grid "Grid"}
        {colour col_axis "Axes"}
        {colour col_3dgrid "3D grid"}
    }
    Modelling {
        {int num_surface_div "Sphere segments"}
        {int cylinder_segments "Cylinder segments"}
        {int disk_segments "Disk segments"}
        {int ellipse_segments "Ellipse, circle and arc segments (also DXF files)"}
        {int revolve_segments "Revolve segments"}
        {int spline_steps "Spline steps"}
        {bool recalc_normals "Recalculate normals after changes"}
        {double default_crease_angle "Crease angle (degrees)"}
        {bool extrude_cap_end "Cap extrusions"}
        {double convexhull_precision "Convex hull: largest distance from a plane counted as flat"}
        {double font_char_offset "Gap between font-model characters"}
    }
    Files {
        {string default_dir "Default folder"}
        {string load_file_path "Load folder"}
        {string save_file_path "Save folder"}
        {string import_file_path "Import folder"}
        {string export_file_path "Export folder"}
        {string texture_file_path "Texture folder"}
        {string ttfont_path "TrueType fonts"}
        {string fontpath "Font model for text"}
        {string object_library_path "Object library"}
    }
    Formats {
        {bool swap_3ds_yz "3DS files: swap the Y and Z axes"}
        {bool optimize_3ds_import "3DS import: share vertices at equal positions"}
        {bool md2_swap_yz "MD2 files: swap the Y and Z axes"}
        {bool output_vrml_normals "VRML export: write normals"}
        {bool output_vrml_textures "VRML export: write textures"}
        {bool vrml2_use_object_name_as_desc "VRML 2 export: object names as anchor descriptions"}
        {string pov_file_header "POV-Ray export: first line"}
        {double pov_up_aspect "POV-Ray export: camera up"}
        {double pov_right_aspect "POV-Ray export: camera right"}
        {bool pov_use_object_data "POV-Ray export: write object data"}
        {bool output_rib_header "RenderMan export: write the header and camera"}
        {bool rib_textures "RenderMan export: textures"}
        {bool rib_use_object_data "RenderMan export: write object data"}
        {bool headlight "POV-Ray and RenderMan export: a light at the viewer"}
    }
    Advanced {
        {string web_browser "Web browser command"}
        {string render_command_new "Renderer command"}
        {string render_command_param "Renderer options"}
        {bool share_opengl_contexts "Share OpenGL contexts"}
        {bool doublebuffer_orth "Double-buffered flat views"}
        {int pick_pixel_range "Pick range (pixels)"}
    }
    ranges {
        undo_levels2 {0 100000}
        grid {0.0001 10000} drawgrid {0.0001 10000}
        vert_size {1 50} handle_size {1 50} pick_pixel_range {1 100}
        fov {1 179}
        zoom_factor_2d {1.001 10} zoom_factor_3d {1.001 10}
        num_surface_div {3 1000} cylinder_segments {3 1000} disk_segments {3 1000}
        ellipse_segments {3 1000} revolve_segments {1 10000} spline_steps {1 100}
        default_crease_angle {0 180} convexhull_precision {0 1000} font_char_offset {-100 100}
        pov_up_aspect {-100 100} pov_right_aspect {-100 100}
        extrude_num {1 1000} hole_percent {1 99} revolve_degs {1 100000}
    }
}

# The smallest and largest value of a numeric setting, or {} when any
# number will do.
proc prefs_range {name} {
    if {[dict exists $::Settings(ranges) $name]} {
        return [dict get $::Settings(ranges) $name]
    }
    return {}
}

proc prefs_open {} {
    util_open_dialog .prefs prefs_build prefs_load_fields
}

proc prefs_build {w} {
    toplevel $w
    wm title $w "ZORV settings"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    ttk::notebook $w.tabs
    foreach tab $::Settings(tabs) {
        set f $w.tabs.[string tolower $tab]
        frame $f
        $w.tabs add $f -text $tab
        set row 0
        foreach field $::Settings($tab) {
            prefs_build_row $f $row {*}$field
            incr row
        }
        grid columnconfigure $f 1 -weight 1
    }
    frame $w.buttons
    foreach {name label command} {
        ok OK prefs_ok apply Apply prefs_apply save Save prefs_save
        defaults Defaults prefs_defaults cancel Cancel {wm withdraw .prefs}
    } {
        button $w.buttons.$name -text $label -command $command
        pack $w.buttons.$name -side left -padx 3 -pady 4
    }
    pack $w.tabs -fill both -expand 1 -padx 4 -pady 4
    pack $w.buttons
}

# For a choice, extra holds its number-word pairs; for a number, a plug-in
# may give its range there.
proc prefs_build_row {f row type name label {extra {}}} {
    label $f.l$name -text $label -anchor w
    switch -- $type {
        choice {
            set ::Settings(choices,$name) $extra
            combobox $f.v$name Settings(value,$name) [dict values $extra]
        }
        bool {
            checkbutton $f.v$name -variable Settings(value,$name)
        }
        colour {
            button $f.v$name -width 6 -command [list prefs_choose_colour $name $label]
        }
        default {
            entry $f.v$name -textvariable Settings(value,$name) -width 30
        }
    }
    grid $f.l$name -row $row -column 0 -sticky w -padx 4 -pady 1
    grid $f.v$name -row $row -column 1 -sticky w -padx 4 -pady 1
    if {$type in {int double} && [llength $extra] == 2} {
        dict set ::Settings(ranges) $name $extra
    }
    if {$type in {int double} && [prefs_range $name] ne ""} {
        balloon_help $f.v$name "[expr {$type eq "int" ? "a whole number" : "a number"}]\
            from [join [prefs_range $name] " to "]"
    }
    set ::Settings(type,$name) $type
    set ::Settings(label,$name) $label
    set ::Settings(tab,$name) $f
    set ::Settings(widget,$name) $f.v$name
}

proc prefs_names {} {
    set names {}
    foreach tab $::Settings(tabs) {
        foreach field $::Settings($tab) {
            lappend names [lindex $field 1]
        }
    }
    return $names
}

# The fields take the program's current values.
proc prefs_load_fields {} {
    set values {}
    foreach name [prefs_names] {
        dict set values $name [set ::prefs_$name]
    }
    prefs_show_values $values
}

# The fields show values as the preferences hold them, by name.
proc prefs_show_values {values} {
    foreach name [prefs_names] {
        set value [dict get $values $name]
        if {$::Settings(type,$name) eq "colour"} {
            set value [format #%06x [expr {$value & 0xffffff}]]
            $::Settings(widget,$name) configure -background $value -activebackground $value
        } elseif {$::Settings(type,$name) eq "choice" && [dict exists $::Settings(choices,$name) $value]} {
            set value [dict get $::Settings(choices,$name) $value]
        }
        set ::Settings(value,$name) $value
    }
}

proc prefs_choose_colour {name label} {
    set chosen [tk_chooseColor -initialcolor $::Settings(value,$name) -parent .prefs -title $label]
    if {$chosen ne ""} {
        set ::Settings(value,$name) $chosen
        $::Settings(widget,$name) configure -background $chosen -activebackground $chosen
    }
}

# A field's text as the value its preference takes, or an error saying
# what the field must hold.
proc prefs_field_value {name} {
    set value [string trim $::Settings(value,$name)]
    switch -- $::Settings(type,$name) {
        int - double {
            set value [util_field_value $::Settings(type,$name) $value {*}[prefs_range $name]]
        }
        colour {
            if {[scan $value #%2x%2x%2x r g b] != 3} {
                error "a colour"
            }
            set value [expr {($r << 16) | ($g << 8) | $b}]
        }
        choice {
            set found [lsearch -exact [dict values $::Settings(choices,$name)] $value]
            if {$found < 0} {
                error "one of the choices"
            }
            set value [lindex [dict keys $::Settings(choices,$name)] $found]
        }
        string {
            set value $::Settings(value,$name)
        }
    }
    return $value
}

# Writes every field; a field that is not a valid value is named with what
# it must hold, shown on its tab, and nothing is written.
proc prefs_apply {} {
    set values {}
    foreach name [prefs_names] {
        if {[catch {prefs_field_value $name} wanted]} {
            .prefs.tabs select $::Settings(tab,$name)
            tk_messageBox -parent .prefs -icon error -title "ZORV settings" \
                -message "$::Settings(label,$name): \"$::Settings(value,$name)\" is not $wanted."
            focus $::Settings(widget,$name)
            return 0
        }
        lappend values $name $wanted
    }
    foreach {name value} $values {
        if {[set ::prefs_$name] ne $value} {
            set ::prefs_$name $value
        }
    }
    view_redraw all
    return 1
}

proc prefs_ok {} {
    if {[prefs_apply]} {
        wm withdraw .prefs
    }
}

proc prefs_save {} {
    if {[prefs_apply]} {
        prefs_save_settings
    }
}

proc prefs_save_settings {} {
    util_run save_settings
}

# The fields take the settings' defaults; OK or Apply sets them, Cancel
# leaves every setting as it was. Nothing else changes: the recent files
# and the window places are not fields.
proc prefs_defaults {} {
    prefs_show_values [prefs_default_values]
    display_message "Settings: the defaults are in the fields - OK or Apply sets them, Cancel keeps the settings"
}

# The defaults by name. The core knows them: it sets them, they are read,
# and every preference is given back the value it had, before anything
# else can run.
proc prefs_default_values {} {
    set saved {}
    foreach var [info vars ::prefs_*] {
        if {![catch {set $var} value]} {
            dict set saved $var $value
        }
    }
    zorv prefs_set_defaults
    set defaults {}
    foreach name [prefs_names] {
        dict set defaults $name [set ::prefs_$name]
    }
    dict for {var value} $saved {
        if {[set $var] ne $value} {
            catch {set $var $value}
        }
    }
    return $defaults
}

# Plug-ins add fields for the preferences they add: a row of the tab named
# (a new tab after the others when there is none), with the row types of
# the table above; a choice ends with its number-word pairs, a number may
# end with its smallest and largest value. The preference must be linked
# already (prefs_NAME). A dialog already built is made again when it is
# next opened.
proc prefs_add_setting {tab type name label {extra {}}} {
    if {![info exists ::prefs_$name]} {
        puts "prefs_add_setting: the preference $name is not linked to prefs_$name - no field added"
        return
    }
    if {$tab ni $::Settings(tabs)} {
        lappend ::Settings(tabs) $tab
        set ::Settings($tab) {}
    }
    set row [list $type $name $label]
    if {$extra ne ""} {
        lappend row $extra
    }
    lappend ::Settings($tab) $row
    if {[winfo exists .prefs]} {
        destroy .prefs
    }
}
