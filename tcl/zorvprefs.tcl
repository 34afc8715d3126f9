# The settings dialog over the prefs_ variables: every preference has a
# field here. Fields edit copies in the Settings array; Apply checks them and
# writes them to the linked variables, so a half-typed number, or one out of
# its range, never reaches the program. The tabs stand down the left side
# and a page scrolls when its rows do not fit, so the dialog fits an 800x600
# screen however many settings there are; the Find field above them keeps
# only the settings whose label or name holds the text typed.

# Rows per tab: type, preference name, label. Types: bool, int, double,
# string, colour (a 0xRRGGBB number) and choice (a number shown as a word;
# the row ends with the number-word pairs). The numbers a setting takes are
# the program's, which holds the settings file, the prefs_ variables and
# plug-ins to them as well: it gives them in zorv_pref_ranges; a plug-in's
# row may give its own, kept in Settings(ranges). prefs_range answers
# either, for the operation dialogs too. Settings(unused) names the
# preferences that the settings file keeps but nothing in the
# program reads: their fields stay, and their labels say so.
array set Settings {
    tabs {General Views Drawing Marks {3D view} {3D camera} Colours Mouse {New objects} Modelling
        {Surface tools} Files Formats Windows Advanced}
    General {
        {bool show_startup_tips "Show tips at start-up"}
        {int current_tip "Next tip shown (counting from 0)"}
        {bool save_settings_on_exit "Save settings on exit"}
        {bool balloon_help "Balloon help"}
        {int undo_levels2 "Undo levels"}
        {bool fit_view_after_load "Fit views after loading"}
        {double fit_view_factor "Share of a view a fitted model fills"}
        {string font_main "Font of the view labels (X font name; from the next start)"}
        {string font_menu "Font of the menus (X font name)"}
    }
    Views {
        {bool show_window_labels "View labels"}
        {string window_label_xy "Label of the front view"}
        {string window_label_zy "Label of the side view"}
        {string window_label_xz "Label of the plan view"}
        {string window_label_xyz "Label of the 3D view"}
        {bool show_drawgrid "Grid in the flat views"}
        {double grid "Fine grid spacing"}
        {double drawgrid "Grid spacing"}
        {bool gridsnap "Snap to grid"}
        {bool independent_scaling "Each flat view zooms on its own"}
        {double zoom_factor_2d "Zoom step, flat views"}
        {bool zoom_accelerated "Zoom faster the longer it goes on"}
        {double zoom_accelerated_factor "Zoom acceleration per step"}
        {int orth_xcursor "Pointer in the flat views (X cursor number, -1 the usual)"}
        {bool doublebuffer_orth "Double-buffered flat views"}
    }
    Drawing {
        {bool filled_orth "Filled surfaces in the flat views"}
        {bool show_surfaces "Edges over filled surfaces, flat views"}
        {bool orth_textures "Textures in the flat views"}
        {bool orth_headlight "Light in the flat views"}
        {bool use_rgb_for_orth "Lines in their material's colour"}
        {bool preview_subdivisions_orth "Subdivision preview in the flat views"}
        {bool move_wireframe_orth "Flat views unfilled while something moves"}
        {bool draw_moving_vertices "Vertices drawn while they move"}
        {bool realtimecolour "Colours shown while they change"}
        {bool polygon_offset "Edges drawn in front of the surfaces they bound"}
        {bool gl_concave "Concave surfaces filled exactly"}
        {bool wireframe_select_lines "In wireframe, surfaces are picked by their edges"}
        {bool use_textures_for_background_images "Background images drawn as textures"}
        {double surface_line_width "Line width of edges"}
        {double surface_selected_line_width "Line width of selected edges"}
        {double bb_line_width "Line width of the selection box"}
    }
    Marks {
        {bool show_vertices "Show vertices"}
        {bool show_selected_vertices "Show selected vertices"}
        {int vert_size "Vertex size (pixels)"}
        {int handle_size "Handle size (pixels)"}
        {bool handles_hollow "Hollow vertex marks"}
        {bool show_objectcentres "Object centres"}
        {int object_centre_size "Object centre size (pixels)"}
        {bool show_normals_orth "Normals in the flat views"}
        {bool show_3d_normals "Normals in the 3D view"}
        {double size_show_normals "Length of the normals shown"}
    }
    {3D view} {
        {choice view3dmode "3D view drawn" {0 filled 1 wireframe}}
        {bool view3dtextures "Textures in the 3D view"}
        {bool show_surfaces_3d "Edges over filled surfaces, 3D view"}
        {bool antialias_3d "Antialiased 3D view"}
        {bool grid3d_show "Grid in the 3D view"}
        {double grid3d_square "3D grid spacing"}
        {double grid3d_size "3D grid size"}
        {double grid_3d_line_width "Line width of the 3D grid, axes and box"}
        {bool show_axis "Axes in the 3D view"}
        {double axis_size "Length of the axes"}
        {bool show_vertices_3d "Vertices in the 3D view"}
        {bool show_selected_vertices_3d "Selected vertices in the 3D view"}
        {bool show_hidden_3d "Hidden objects and lights in the 3D view"}
        {bool show_locked_3d "Locked objects in the 3D view"}
        {bool preview_subdivisions_3d "Subdivision preview in the 3D view"}
        {bool show_proxy_subdivisions_3d "Original surfaces over the 3D preview"}
        {bool wireframe_move "3D view in wireframe while something moves"}
    }
    {3D camera} {
        {int fov "3D field of view (degrees)"}
        {double zoom_factor_3d "Zoom step, 3D view"}
        {bool allow_3d_spin "The 3D view goes on spinning after a throw"}
        {double walk_move_speed "Walk speed"}
        {double walk_turn_speed "Walk turning speed"}
        {int key_rotate_degs_3d "Turn per arrow key, 3D view (degrees)"}
        {double init3d_x "Eye after a reset: X"}
        {double init3d_y "Eye after a reset: Y"}
        {double init3d_z "Eye after a reset: Z"}
        {bool headlight "Headlight (also a light at the eye in POV-Ray and RenderMan exports)"}
        {double lightx "Scene light: X"}
        {double lighty "Scene light: Y"}
        {double lightz "Scene light: Z"}
        {double lightw "Scene light: W (0 far away, 1 at the point)"}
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
        {colour uveditor_bgcol "Texture editor: background"}
        {colour uveditor_edgecol "Texture editor: edges"}
        {colour uveditor_selectedcol "Texture editor: selected corners"}
        {bool uveditor_antialias "Texture editor: antialiased lines"}
    }
    Mouse {
        {bool middle_button_drags_view "The middle button drags a view"}
        {bool right_button_zooms_view "The right button zooms a view"}
        {int pick_pixel_range "Pick range (pixels)"}
        {bool pov_active_pointer "The pointer changes over a handle"}
        {bool realtime_manipulation "Show the model moving during a drag"}
        {int mouse_rotate_degs "Rotate tool step (degrees)"}
        {bool rotate_about_object_centre "Rotate about each object's centre"}
        {bool snap_near "Snap to the nearest vertex"}
        {int snap_near_pixels "Nearest vertex snap range (pixels)"}
        {choice realtime_mirror "Mirrored copy while modelling (not saved)"
            {0 none 1 "across X" 2 "across Y" 3 "across Z"}}
        {double background_image_zoom_factor "Background image zoom step"}
    }
    {New objects} {
        {int num_surface_div "Sphere segments"}
        {bool sphere_triangles "Spheres of triangles"}
        {int cylinder_segments "Cylinder segments"}
        {bool cylinder_has_ends "Cylinders with ends"}
        {int disk_segments "Disk segments"}
        {int ellipse_segments "Ellipse, circle and arc segments (also DXF files)"}
        {int meshx "Mesh: surfaces across"}
        {int meshy "Mesh: surfaces down"}
        {bool mesh_triangles "Mesh of triangles"}
        {int grid_object_x "Grid object: squares across"}
        {int grid_object_y "Grid object: squares down"}
    }
    Modelling {
        {bool recalc_normals "Recalculate normals after changes"}
        {double default_crease_angle "Crease angle (degrees)"}
        {int subdivision_max_polys "Max subdivision surfaces"}
        {int spline_steps "Spline steps"}
        {bool triangulate_quads "Triangulate splits quads too"}
        {bool reduce_keep_original "Polygon reduction keeps the original"}
        {bool shift_duplicated "Duplicates are moved aside"}
        {double snap_together_distance "Snap together: largest distance"}
        {double move_normal_distance "Move along the normal: step"}
        {double convexhull_precision "Convex hull: largest distance from a plane counted as flat"}
        {double font_char_offset "Gap between font-model characters"}
    }
    {Surface tools} {
        {int extrude_num "Extrude: wall segments"}
        {bool extrude_cap_end "Extrude: cap the extruded surfaces"}
        {bool extrude_flip_cap "Extrude: reverse caps and walls"}
        {bool extrude_delete_original "Extrude: delete the extruded surfaces"}
        {double bevel_indent "Bevel: distance in from the corners"}
        {double bevel_out "Bevel: height along the normal"}
        {double indent_distance "Indent: distance in from the corners"}
        {int hole_percent "Hole size (percent of the surface)"}
        {double spike_factor "Spike height along the normal"}
        {int revolve_degs "Revolve: angle (degrees)"}
        {int revolve_segments "Revolve: rings"}
        {double revolve_offset "Revolve: screw offset per full turn"}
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
        {string recentfiles0 "Recent file 1"}
        {string recentfiles1 "Recent file 2"}
        {string recentfiles2 "Recent file 3"}
        {string recentfiles3 "Recent file 4"}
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
        {bool pov_object_data "POV-Ray export: object data as declarations"}
        {bool output_rib_header "RenderMan export: write the header and camera"}
        {bool rib_textures "RenderMan export: textures"}
        {bool rib_use_object_data "RenderMan export: write object data"}
    }
    Windows {
        {int cpwin_x "Main window: left"}
        {int cpwin_y "Main window: top"}
        {int cpwin_width "Main window: width"}
        {int cpwin_height "Main window: height"}
        {int frontwin_x "Front view: left"}
        {int frontwin_y "Front view: top"}
        {int frontwin_width "Front view: width"}
        {int frontwin_height "Front view: height"}
        {int sidewin_x "Side view: left"}
        {int sidewin_y "Side view: top"}
        {int sidewin_width "Side view: width"}
        {int sidewin_height "Side view: height"}
        {int planwin_x "Plan view: left"}
        {int planwin_y "Plan view: top"}
        {int planwin_width "Plan view: width"}
        {int planwin_height "Plan view: height"}
        {int 3dwin_x "3D view: left"}
        {int 3dwin_y "3D view: top"}
        {int 3dwin_width "3D view: width"}
        {int 3dwin_height "3D view: height"}
        {int window_3d_width_percent "3D view: share of the width (percent)"}
        {int window_3d_height_percent "3D view: share of the height (percent)"}
    }
    Advanced {
        {string web_browser "Web browser command"}
        {string render_command_new "Renderer command (File > Render runs it)"}
        {string render_command_param "Renderer options (the scene file's full path follows them)"}
        {string render_filename "Scene file for the renderer (File > Render writes it)"}
        {string render_type "Scene file format (an export format's id, such as POV)"}
        {bool share_opengl_contexts "Share OpenGL contexts (from the next start)"}
        {bool tk_strictmotif "Strict Motif look"}
        {bool windows_show_console "Show a console window"}
        {bool allow_socket_commands "Take commands from a socket"}
        {int tcl_socket_port "Socket port"}
        {bool printing_force_white_background "Printing: white background"}
        {bool printing_scale_to_fit "Printing: scale to fit the page"}
        {bool printing_centre "Printing: centred on the page"}
        {int sgi_anim_frames "Frames of an SGI animation"}
        {double last_update_id "Last update seen"}
    }
    notes {
        Windows "Where the windows were when the settings were last saved; saving stores them\
            again. The main window's place and size and the views' sizes are used at start-up, and\
            a change to the main window moves it at once."
    }
    ranges {}
    unused {
        font_menu orth_xcursor draw_moving_vertices realtimecolour gl_concave show_selected_vertices
        show_selected_vertices_3d lightx lighty lightz lightw middle_button_drags_view
        right_button_zooms_view pov_object_data window_3d_width_percent window_3d_height_percent
        tk_strictmotif windows_show_console allow_socket_commands tcl_socket_port
        printing_force_white_background printing_scale_to_fit printing_centre sgi_anim_frames
        last_update_id window_label_xyz object_library_path
        frontwin_x frontwin_y sidewin_x sidewin_y planwin_x planwin_y 3dwin_x 3dwin_y
    }
    unused_note "kept in the settings file, not used"
    kept_by_defaults {
        recentfiles0 recentfiles1 recentfiles2 recentfiles3 current_tip last_update_id
        cpwin_x cpwin_y cpwin_width cpwin_height frontwin_x frontwin_y frontwin_width frontwin_height
        sidewin_x sidewin_y sidewin_width sidewin_height planwin_x planwin_y planwin_width planwin_height
        3dwin_x 3dwin_y 3dwin_width 3dwin_height
    }
    page_height 440
    label_width 340
    find ""
}

# The smallest and largest value of a numeric setting, or {} when any
# number will do.
proc prefs_range {name} {
    if {[dict exists $::Settings(ranges) $name]} {
        return [dict get $::Settings(ranges) $name]
    }
    if {[info exists ::zorv_pref_ranges] && [dict exists $::zorv_pref_ranges $name]} {
        return [dict get $::zorv_pref_ranges $name]
    }
    return {}
}

proc prefs_open {} {
    util_open_dialog .prefs prefs_build prefs_load_fields
}

# A tab's window name: its title in lower case, blanks as underscores.
proc prefs_tab_page {tab} {
    return .prefs.tabs.[string map {" " _} [string tolower $tab]]
}

proc prefs_build {w} {
    toplevel $w
    wm title $w "ZORV settings"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    frame $w.find
    label $w.find.l -text "Find:" -underline 0
    entry $w.find.e -textvariable Settings(find) -width 24
    label $w.find.count -anchor w
    pack $w.find.l $w.find.e -side left -padx 2
    pack $w.find.count -side left -padx 8 -fill x -expand 1
    balloon_help $w.find.e "Keeps the settings whose label or name holds this text; Return goes to the first"
    bind $w.find.e <Return> prefs_find_first
    bind $w <Alt-f> [list focus $w.find.e]
    ttk::style configure Prefs.TNotebook -tabposition wn
    ttk::style configure Prefs.TNotebook.Tab -padding {6 2}
    ttk::notebook $w.tabs -style Prefs.TNotebook
    foreach tab $::Settings(tabs) {
        prefs_build_page $w.tabs $tab
    }
    frame $w.buttons
    foreach {name label command} {
        ok OK prefs_ok apply Apply prefs_apply save Save prefs_save
        defaults Defaults prefs_defaults cancel Cancel {wm withdraw .prefs}
    } {
        button $w.buttons.$name -text $label -command $command
        pack $w.buttons.$name -side left -padx 3 -pady 4
    }
    pack $w.find -fill x -padx 4 -pady {4 0}
    pack $w.buttons -side bottom
    pack $w.tabs -fill both -expand 1 -padx 4 -pady 4
    bind $w <Button-4> {prefs_scroll %W -1}
    bind $w <Button-5> {prefs_scroll %W 1}
    bind $w <MouseWheel> {prefs_scroll %W [expr {%D > 0 ? -1 : 1}]}
    bind PrefsField <FocusIn> {prefs_see %W}
    # Over a field the wheel scrolls the page and nothing else: a drop-down
    # list's own binding would pick its next value unseen.
    bind PrefsField <Button-4> {prefs_scroll %W -1; break}
    bind PrefsField <Button-5> {prefs_scroll %W 1; break}
    bind PrefsField <MouseWheel> {prefs_scroll %W [expr {%D > 0 ? -1 : 1}]; break}
    trace remove variable ::Settings(find) write prefs_find_changed
    trace add variable ::Settings(find) write prefs_find_changed
    prefs_filter
}

# A page: its rows in a frame on a canvas, which scrolls when they are
# taller than the room a page has.
proc prefs_build_page {nb tab} {
    set f [prefs_tab_page $tab]
    frame $f
    $nb add $f -text $tab -sticky nsew
    canvas $f.c -highlightthickness 0 -borderwidth 0 -width 0 -height $::Settings(page_height) \
        -yscrollcommand [list $f.sb set]
    scrollbar $f.sb -orient vertical -command [list $f.c yview]
    set r [frame $f.c.rows]
    $f.c create window 0 0 -anchor nw -window $r
    grid $f.c -row 0 -column 0 -sticky nsew
    grid rowconfigure $f 0 -weight 1
    grid columnconfigure $f 0 -weight 1
    set row 0
    if {[dict exists $::Settings(notes) $tab]} {
        label $r.note -text [dict get $::Settings(notes) $tab] -anchor w -justify left -wraplength 520
        grid $r.note -row 0 -column 0 -columnspan 2 -sticky w -padx 4 -pady {2 6}
        incr row
    }
    foreach field $::Settings($tab) {
        prefs_build_row $f $r $row {*}$field
        incr row
    }
    grid columnconfigure $r 1 -weight 1
    bind $r <Configure> [list prefs_page_fit $f]
}

# The canvas takes the widest its rows have been and the height a page has,
# so the dialog keeps its size while Find hides rows; the scroll bar shows
# only when the rows are taller.
proc prefs_page_fit {f} {
    set r $f.c.rows
    set width [expr {max([winfo reqwidth $r], [$f.c cget -width])}]
    set height [winfo reqheight $r]
    set shown $::Settings(page_height)
    $f.c configure -width $width -height $shown -scrollregion [list 0 0 $width $height]
    if {$height > $shown} {
        grid $f.sb -row 0 -column 1 -sticky ns
    } else {
        grid remove $f.sb
        $f.c yview moveto 0
    }
}

# For a choice, extra holds its number-word pairs; for a number, a plug-in
# may give its range there.
proc prefs_build_row {f r row type name label {extra {}}} {
    set unused [expr {$name in $::Settings(unused)}]
    if {$unused} {
        append label " ($::Settings(unused_note))"
    }
    label $r.l$name -text $label -anchor w -justify left -wraplength $::Settings(label_width)
    if {$unused} {
        $r.l$name configure -foreground grey40
    }
    set field $r.v$name
    switch -- $type {
        choice {
            set ::Settings(choices,$name) $extra
            combobox $field Settings(value,$name) [dict values $extra]
        }
        bool {
            checkbutton $field -variable Settings(value,$name)
        }
        colour {
            frame $field
            entry $field.e -textvariable Settings(value,$name) -width 8
            button $field.b -width 3 -pady 0 -highlightthickness 0 \
                -command [list prefs_choose_colour $name $label]
            pack $field.e $field.b -side left -padx {0 4}
            set ::Settings(swatch,$name) $field.b
            set field $field.e
        }
        int - double {
            entry $field -textvariable Settings(value,$name) -width 14
        }
        default {
            entry $field -textvariable Settings(value,$name) -width 28
        }
    }
    grid $r.l$name -row $row -column 0 -sticky w -padx 4 -pady 1
    grid $r.v$name -row $row -column 1 -sticky w -padx 4 -pady 1
    bindtags $field [linsert [bindtags $field] 0 PrefsField]
    if {$type in {int double} && [llength $extra] == 2} {
        dict set ::Settings(ranges) $name $extra
    }
    set help $name
    if {$type in {int double} && [prefs_range $name] ne ""} {
        append help ": [expr {$type eq "int" ? "a whole number" : "a number"}]\
            from [join [prefs_range $name] " to "]"
    }
    if {$unused} {
        append help ": $::Settings(unused_note) - changing it changes nothing"
    }
    balloon_help $field $help
    set ::Settings(type,$name) $type
    set ::Settings(label,$name) $label
    set ::Settings(tab,$name) $f
    set ::Settings(row,$name) [list $r.l$name $r.v$name]
    set ::Settings(widget,$name) $field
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

# ---- finding a setting ----

proc prefs_find_changed {args} {
    if {[winfo exists .prefs.tabs]} {
        prefs_filter
    }
}

proc prefs_matches {name} {
    set text [string tolower [string trim $::Settings(find)]]
    return [expr {$text eq "" || [string first $text [string tolower $::Settings(label,$name)]] >= 0
        || [string first $text [string tolower $name]] >= 0}]
}

# Shows the rows that match the Find text; a tab with none is disabled and
# another one is shown.
proc prefs_filter {} {
    set nb .prefs.tabs
    set current [$nb select]
    set total 0
    set found 0
    set first ""
    foreach tab $::Settings(tabs) {
        set page [prefs_tab_page $tab]
        set shown 0
        foreach field $::Settings($tab) {
            set name [lindex $field 1]
            incr total
            if {[prefs_matches $name]} {
                grid {*}$::Settings(row,$name)
                incr shown
            } else {
                grid remove {*}$::Settings(row,$name)
            }
        }
        incr found $shown
        if {$shown} {
            $nb tab $page -state normal
            if {$first eq ""} {
                set first $page
            }
        } else {
            if {$page eq $current} {
                set current ""
            }
            $nb tab $page -state disabled
        }
    }
    if {[string trim $::Settings(find)] eq ""} {
        .prefs.find.count configure -text "$total settings"
    } else {
        .prefs.find.count configure -text "$found of $total settings"
    }
    if {$current eq "" && $first ne ""} {
        $nb select $first
    }
}

proc prefs_find_first {} {
    foreach name [prefs_names] {
        if {[prefs_matches $name]} {
            prefs_show $name
            return
        }
    }
}

# Brings a setting's field into view, on its tab, and gives it the keyboard.
proc prefs_show {name} {
    if {![prefs_matches $name]} {
        set ::Settings(find) ""
    }
    .prefs.tabs select $::Settings(tab,$name)
    update idletasks
    prefs_see $::Settings(widget,$name)
    focus $::Settings(widget,$name)
}

# Scrolls a page so that the field is within the part shown.
proc prefs_see {field} {
    set r [winfo parent $field]
    while {[winfo name $r] ne "rows" && $r ne "."} {
        set field $r
        set r [winfo parent $r]
    }
    set c [winfo parent $r]
    set height [winfo reqheight $r]
    set shown [winfo height $c]
    if {$height <= $shown || $shown <= 1} {
        return
    }
    set top [winfo y $field]
    set bottom [expr {$top + [winfo reqheight $field]}]
    lassign [$c yview] first last
    set from [expr {$first * $height}]
    if {$top < $from} {
        $c yview moveto [expr {double($top) / $height}]
    } elseif {$bottom > $from + $shown} {
        $c yview moveto [expr {double($bottom - $shown) / $height}]
    }
}

# The wheel scrolls the page shown, wherever the pointer is in the dialog
# (the scroll bar scrolls it by itself).
proc prefs_scroll {w steps} {
    if {![winfo exists .prefs.tabs] || [winfo class $w] eq "Scrollbar"} {
        return
    }
    set page [.prefs.tabs select]
    if {$page ne "" && [winfo ismapped $page.sb]} {
        $page.c yview scroll $steps units
    }
}

# ---- the fields and the preferences ----

# The fields take the program's current values.
# Apply sets only what was edited since: a setting the program changes
# while the dialog is open (a key that turns the grid off) is not set back.
proc prefs_load_fields {} {
    set values {}
    foreach name [prefs_names] {
        dict set values $name [set ::prefs_$name]
    }
    prefs_show_values $values
    prefs_note_loaded
}

proc prefs_note_loaded {} {
    foreach name [prefs_names] {
        set ::Settings(loaded,$name) $::Settings(value,$name)
    }
}

proc prefs_edited {name} {
    return [expr {![info exists ::Settings(loaded,$name)] || $::Settings(value,$name) ne $::Settings(loaded,$name)}]
}

# The fields show values as the preferences hold them, by name.
proc prefs_show_values {values} {
    foreach name [prefs_names] {
        if {![dict exists $values $name]} {
            continue
        }
        set value [dict get $values $name]
        if {$::Settings(type,$name) eq "colour"} {
            set value [format #%06x [expr {$value & 0xffffff}]]
        } elseif {$::Settings(type,$name) eq "choice" && [dict exists $::Settings(choices,$name) $value]} {
            set value [dict get $::Settings(choices,$name) $value]
        }
        set ::Settings(value,$name) $value
    }
}

# The button beside a colour field shows the colour its field holds, once
# it is one, however the field came by it (typed, pasted, chosen, read).
proc prefs_value_written {array element op} {
    if {![string match value,* $element]} {
        return
    }
    set name [string range $element 6 end]
    if {![info exists ::Settings(swatch,$name)] || ![winfo exists $::Settings(swatch,$name)]} {
        return
    }
    set value [string trim $::Settings(value,$name)]
    if {[colour_is_hex $value]} {
        $::Settings(swatch,$name) configure -background $value -activebackground $value
    }
}
trace add variable ::Settings write prefs_value_written

proc prefs_choose_colour {name label} {
    set initial [string trim $::Settings(value,$name)]
    if {![colour_is_hex $initial]} {
        set initial #000000
    }
    set chosen [tk_chooseColor -initialcolor $initial -parent .prefs -title $label]
    if {$chosen ne ""} {
        set ::Settings(value,$name) $chosen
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
            if {![colour_is_hex $value]} {
                error "a colour written #rrggbb"
            }
            scan $value #%2x%2x%2x r g b
            set value [expr {($r << 16) | ($g << 8) | $b}]
        }
        choice {
            set found [lsearch -exact [dict values $::Settings(choices,$name)] $value]
            if {$found < 0} {
                error "one of the choices"
            }
            set value [lindex [dict keys $::Settings(choices,$name)] $found]
        }
        bool {
            set value [expr {$value ? 1 : 0}]
        }
        string {
            set value $::Settings(value,$name)
        }
    }
    return $value
}

# Writes every field edited since the fields were loaded; a field that is
# not a valid value is named with what it must hold, shown on its tab, and
# nothing is written.
proc prefs_apply {} {
    set values {}
    foreach name [prefs_names] {
        if {![prefs_edited $name]} {
            continue
        }
        if {[catch {prefs_field_value $name} wanted]} {
            prefs_show $name
            tk_messageBox -parent .prefs -icon error -title "ZORV settings" \
                -message "$::Settings(label,$name): \"$::Settings(value,$name)\" is not $wanted."
            focus $::Settings(widget,$name)
            return 0
        }
        lappend values $name $wanted
    }
    set changed {}
    foreach {name value} $values {
        if {[set ::prefs_$name] ne $value} {
            set ::prefs_$name $value
            lappend changed $name
        }
    }
    prefs_note_loaded
    prefs_follow_changes $changed
    view_redraw all
    return 1
}

# What the interface shows of some settings follows them at once: the
# main window's place and size (the parts not changed stay as they are
# now), and the recent files in the File menu.
proc prefs_follow_changes {changed} {
    if {[lsearch -glob $changed cpwin_*] >= 0} {
        regexp {^(\d+)x(\d+)\+?(-?\d+)\+?(-?\d+)$} [wm geometry .] -> now(width) now(height) now(x) now(y)
        foreach part {width height x y} {
            set $part [expr {"cpwin_$part" in $changed ? [set ::prefs_cpwin_$part] : $now($part)}]
        }
        wm geometry . [format %dx%d+%d+%d $width $height $x $y]
    }
    if {[lsearch -glob $changed recentfiles*] >= 0 && [info commands file_build_recent] ne ""} {
        file_build_recent
    }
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
# leaves every setting as it was. The recent files, the window places and
# the tip reached keep their fields: they record use, not a choice.
proc prefs_defaults {} {
    set defaults [prefs_default_values]
    foreach name $::Settings(kept_by_defaults) {
        dict unset defaults $name
    }
    prefs_show_values $defaults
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
    set ::Settings(plugin,$name) $tab
    if {$extra ne ""} {
        lappend row $extra
    }
    lappend ::Settings($tab) $row
    if {[winfo exists .prefs]} {
        trace remove variable ::Settings(find) write prefs_find_changed
        destroy .prefs
    }
}
