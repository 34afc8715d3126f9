# The operation menus: Create, which adds each primitive at the origin with
# the sizes of the settings, and Tools, Surface and Vertex, where plug-ins
# and the core add their entries (the surface filters among them), each
# with a help text for the status line. Tools also runs shell commands.

# The flat shapes, cylinder and cone are built in a plane: its number is the
# view the core builds them in. Rows: label, command, help; "-" is a
# separator.
array set Create {
    plane 0
    planes {
        0 "In the front plane (XY)"
        1 "In the side plane (ZY)"
        2 "In the plan plane (XZ)"
    }
    plane,xy 0 plane,zy 1 plane,xz 2
    in_plane {
        {Rectangle create_rect "add a unit square at the origin"}
        {Grid create_grid "add a unit grid of lines at the origin"}
        {Mesh create_mesh "add a unit mesh of quads at the origin"}
        {Ellipse create_ellipse "add a circle outline of diameter 1 at the origin"}
        {Disk create_disk "add a disk of diameter 1 at the origin"}
        {Cylinder create_cylinder "add a unit cylinder at the origin, standing out of the plane"}
        {Cone create_cone "add a cone at the origin, its point out of the plane"}
    }
    solid {
        {Box create_box "add a unit box at the origin"}
        {Sphere create_sphere "add a sphere of diameter 1 at the origin"}
        {Icosahedron create_icosahedron "add an icosahedron at the origin"}
        -
        {"Cube without undo" new_cube
            "add a unit cube at the origin without an undo step: the undo history is cleared"}
    }
}

# command: the text of the shell-command dialog. empty,NAME: the label a
# menu shows, disabled, until its first entry arrives.
array set Tools {
    command ""
    empty,surface "No surface filters are loaded"
    empty,vertex "No vertex tools are loaded"
    explain "The text is run by the system shell (/bin/sh), as if typed in a terminal.\
        ZORV waits until it ends; its output goes to the terminal ZORV was started from.\
        End the command with & to let it run on its own."
}

proc ops_build_menus {mbar} {
    create_build_menu $mbar
    foreach {name label} {tools Tools surface Surface vertex Vertex} {
        set m [util_menubar_menu $mbar $name $label]
        edits_build_menu $m $name
        if {[info exists ::Tools(empty,$name)]} {
            $m add command -label $::Tools(empty,$name) -state disabled
        }
    }
    util_menu_entries .mbar.tools.menu {} {
        {Plug-ins... plugins_open "the loaded plug-ins, what they do, and loading another"}
        {"Run shell command..." tools_shell_open "run a command of the system shell, as in a terminal"}
        -
    }
    surfedit_build_menus
}

proc create_build_menu {mbar} {
    set m [util_menubar_menu $mbar create Create]
    foreach {number label} $::Create(planes) {
        $m add radiobutton -label $label -variable Create(plane) -value $number
        menu_help $m $label "build the flat shapes, cylinders and cones in this plane"
    }
    $m add separator
    util_menu_entries $m create_in_plane $::Create(in_plane)
    $m add separator
    util_menu_entries $m create_run $::Create(solid)
}

proc create_in_plane {command} {
    create_run $command $::Create(plane)
}

# Every command of the Create menu goes through here. new_cube neither
# redraws nor records a step, and answers the new object's number.
proc create_run {command args} {
    if {$command ne "new_cube"} {
        return [util_run $command {*}$args]
    }
    set id [zorv new_cube]
    zorv redraw_all
    display_message "cube $id added: it cannot be undone"
    return $id
}

# Showing one flat view alone makes its plane the one shapes are built in.
proc create_follow_view {args} {
    if {[info exists ::Create(plane,$::viewsetting)]} {
        set ::Create(plane) $::Create(plane,$::viewsetting)
    }
}

trace add variable ::viewsetting write create_follow_view

proc ops_add_entry {name label command help} {
    set menu .mbar.$name.menu
    if {[info exists ::Tools(empty,$name)] && ![catch {$menu index $::Tools(empty,$name)} index]} {
        $menu delete $index
    }
    $menu add command -label $label -command $command
    if {$help ne ""} {
        menu_help $menu $label $help
    }
}

proc add_tools_menu_item {label command help} {
    ops_add_entry tools $label $command $help
}

proc add_surface_menu_item {label command help} {
    ops_add_entry surface $label $command $help
}

proc add_vertex_menu_item {label command help} {
    ops_add_entry vertex $label $command $help
}

# ---- edits of whole surfaces and of vertices ----

# Rows: label, command, help; "-" is a separator; a row whose command is
# "cascade" names a submenu of its own rows in Edits(cascade,LABEL).
array set Edits {
    surface {
        {Spline surface_spline "make each selected surface a smooth curve through its corners"}
        {"Flip normals" surface_flip_normals "turn the selected surfaces to face the other way"}
        {"Change corner order" surface_change_vertex_order "make each selected surface start at its next corner"}
        {"Remove, keep vertices" removesurface "remove the selected surfaces; their vertices stay"}
        {"Cut away into a new object" surface_create_object
            "move the selected surfaces out of their objects into a new object"}
        -
        {Shading cascade "smooth or flat shading of the selected surfaces"}
        {Sides cascade "whether the selected surfaces show from both sides"}
        {Type cascade "polygon, closed line or open line"}
        {"Current material" edits_set_material "give the selected surfaces the palette's current material"}
        {"Total area..." calc_surface_area "the total area of the selected surfaces"}
    }
    cascade,Shading {
        {Smooth {surface_set_shaded 1} "shade the selected surfaces smoothly across their edges"}
        {Flat {surface_set_shaded 0} "shade each selected surface flat"}
    }
    cascade,Sides {
        {"Two-sided" {surface_set_twosided 1} "show the selected surfaces from both sides"}
        {"One-sided" {surface_set_twosided 0} "show the selected surfaces from their front only"}
    }
    cascade,Type {
        {Polygon {set_surface_type 0} "make the selected surfaces filled polygons"}
        {"Closed line" {set_surface_type 1} "make the selected surfaces closed outlines"}
        {Line {set_surface_type 2} "make the selected surfaces open lines"}
    }
    vertex {
        {Smooth smooth_vertices "move the selected vertices towards the middle of the surfaces around them"}
        {Unshare unshare_vertices "give each surface its own copy of the selected vertices it shares"}
        {"Create surface" createsurface "make a surface over the selected vertices, in the order they were picked"}
        {"Convex hull" convexhull
            "make a new object wrapping the selected vertices: a polygon when they lie in a plane, else a closed mesh"}
        {"Delaunay triangulation" cascade "cover the selected vertices with triangles, as seen in one view"}
        -
        {"Align to plane" cascade "put the selected vertices on a plane through the origin"}
        {"Snap to grid" snaptogrid "move the selected vertices to the nearest point of the grid"}
        {"Snap together" snaptogether "move the selected vertices to their middle"}
        {"Snap together by distance..." edits_snap_ask
            "move each group of selected vertices that lie close together to the group's middle"}
    }
    "cascade,Delaunay triangulation" {
        {"In the front view (X, Y)" {delaunay 0} "triangulate the selected vertices as the front view shows them"}
        {"In the side view (Z, Y)" {delaunay 1} "triangulate the selected vertices as the side view shows them"}
        {"In the plan view (X, Z)" {delaunay 2} "triangulate the selected vertices as the plan view shows them"}
    }
    "cascade,Align to plane" {
        {"X = 0" {align_vertices_to_axis 0} "set X of the selected vertices to 0"}
        {"Y = 0" {align_vertices_to_axis 1} "set Y of the selected vertices to 0"}
        {"Z = 0" {align_vertices_to_axis 2} "set Z of the selected vertices to 0"}
    }
}

# The menu's own edits come first; the entries plug-ins add follow them.
proc edits_build_menu {m name} {
    if {![info exists ::Edits($name)]} {
        return
    }
    foreach row $::Edits($name) {
        lassign $row label command help
        if {$command ne "cascade"} {
            util_menu_entries $m edits_run [list $row]
            continue
        }
        set sub $m.[string map {" " _} [string tolower $label]]
        $m add cascade -label $label -menu $sub
        menu_help $m $label $help
        util_menu_entries [menu $sub -tearoff 0] edits_run $::Edits(cascade,$label)
    }
    $m add separator
}

# Every command of the edits goes through here; a row's command may be a
# procedure of ours.
proc edits_run {args} {
    if {[info procs [lindex $args 0]] ne ""} {
        return [{*}$args]
    }
    return [util_run {*}$args]
}

proc edits_set_material {} {
    edits_run set_col [palette_current]
}

proc edits_snap_ask {} {
    util_ask .asksnap "Snap together by distance" "Vertices closer than this distance snap together:" \
        $::prefs_snap_together_distance edits_snap_run
}

# The distance is kept as the setting, so it must be one the setting takes.
proc edits_snap_run {text} {
    set text [string trim $text]
    if {[catch {util_field_value double $text {*}[prefs_range snap_together_distance]} distance]} {
        display_message "Snap together by distance: the distance must be $distance, not \"$text\""
        return
    }
    set ::prefs_snap_together_distance $distance
    edits_run snaptogetherdistance $text
}

# ---- running a shell command ----

# Every command of the Tools menu goes through here.
proc tools_run {args} {
    return [util_run {*}$args]
}

proc tools_shell_open {} {
    util_open_dialog .shell tools_shell_build {focus .shell.command}
}

proc tools_shell_build {w} {
    toplevel $w
    wm title $w "Run a shell command"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    label $w.explain -text $::Tools(explain) -justify left -anchor w -wraplength 420
    entry $w.command -textvariable Tools(command) -width 50
    frame $w.buttons
    button $w.buttons.run -text Run -width 8 -command tools_shell_run
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.run $w.buttons.close -side left -padx 4 -pady 4
    pack $w.explain -fill x -padx 8 -pady {8 4}
    pack $w.command -fill x -padx 8
    pack $w.buttons
    bind $w.command <Return> tools_shell_run
}

# The text goes to the shell as it was typed: running it is the point.
proc tools_shell_run {} {
    set text $::Tools(command)
    if {[string trim $text] eq ""} {
        display_message "Run shell command: there is nothing to run"
        return
    }
    display_message "running: $text"
    update idletasks
    tools_run execute $text
    display_message "finished: $text"
}

# ---- surface and vertex edits ----

# Menu rows per menu: label, action, help. A dialog row of SurfEdit(dialog,*)
# is: kind (vector: three numbers of SurfEdit, int, double, bool: settings),
# name, label. Each dialog runs its command with the checked values.
array set SurfEdit {
    x 0 y 0 z 1
    surface {
        {"Extrude..." {surfedit_open extrude}
            "pull copies of the whole selected surfaces out along a vector, joined by walls"}
        {"Define extrude path" {surfedit_run define_extrude_path}
            "remember the selected object, a single line, as the path to extrude along"}
        {"Extrude along path" {surfedit_run extrude_along_path}
            "sweep the current object along the remembered path"}
        -
        {Bevel {surfedit_run surface_bevel} "replace each whole selected surface by a smaller raised copy joined by walls"}
        {Indent {surfedit_run surface_indent} "replace each whole selected surface by a smaller copy in its plane joined by walls"}
        {"Bevel and indent settings..." {surfedit_open bevel} "distances of bevel and indent"}
        -
        {"Divide surfaces" {surfedit_run surface_subdivide}
            "split each whole selected surface into quads about its centre, with midpoints on its edges"}
        {"Combine surfaces" {surfedit_run combine_surfaces}
            "join adjacent selected surfaces of one object into one polygon over their outline"}
        -
        {"Make hole" {surfedit_run surface_make_hole} "replace each whole selected surface by a ring around a hole"}
        {Spike {surfedit_run surface_spike} "replace each whole selected surface by triangles meeting above its centre"}
        {"Hole and spike settings..." {surfedit_open hole} "size of holes and height of spikes"}
        -
        {Triangulate {surfedit_run surface_triangulate} "split the whole selected polygons into triangles"}
        {"Flip edge" {surfedit_run flip_edge} "split two selected triangles that share an edge along their other diagonal"}
        {"Quad from triangle pair" {surfedit_run quad_from_triangle_pair}
            "join two selected triangles that share an edge into one quad"}
    }
    vertex {
        {"Divide edge" {surfedit_run divide_edge}
            "split the triangles on the edge between the two selected vertices at its midpoint"}
        {"Insert vertex" {surfedit_run insert_vertex}
            "put a vertex at the middle of every selected edge, keeping the surfaces' outlines"}
    }
    title,extrude Extrude
    command,extrude surfedit_extrude
    note,extrude "Apply and OK extrude the selected surfaces by the vector. The other\
        settings also serve the Extrude tool (E) of the flat views: Keep only\
        keeps them without extruding."
    buttons,extrude {
        apply Apply "extrude the selected surfaces now; the dialog stays open"
        ok OK "extrude the selected surfaces and close the dialog"
        keep "Keep only" "keep the settings for the Extrude tool without extruding"
    }
    dialog,extrude {
        {vector vector "Extrude by (x y z)"}
        {int extrude_num "Wall segments"}
        {bool extrude_cap_end "Cap the extruded surfaces"}
        {bool extrude_flip_cap "Reverse caps and walls"}
        {bool extrude_delete_original "Delete the extruded surfaces"}
    }
    title,bevel "Bevel and indent"
    command,bevel {}
    dialog,bevel {
        {double bevel_indent "Bevel: distance in from the corners"}
        {double bevel_out "Bevel: height along the normal"}
        {double indent_distance "Indent: distance in from the corners"}
    }
    title,hole "Hole and spike"
    command,hole {}
    dialog,hole {
        {int hole_percent "Hole size (percent of the surface)"}
        {double spike_factor "Spike height along the normal"}
    }
}

proc surfedit_build_menus {} {
    foreach name {surface vertex} {
        set m .mbar.$name.menu
        if {[info exists ::Tools(empty,$name)] && ![catch {$m index $::Tools(empty,$name)} index]} {
            $m delete $index
        }
        util_menu_entries $m {} $::SurfEdit($name)
    }
    util_menu_entries .mbar.tools.menu {} {
        {"Test command" {surfedit_run test} "print a test line on the terminal ZORV was started from"}
    }
}

# Every surface and vertex edit goes through here.
proc surfedit_run {args} {
    return [util_run {*}$args]
}

proc surfedit_open {which} {
    util_open_dialog .surfedit$which [list surfedit_build $which] [list surfedit_load $which]
}

proc surfedit_build {which w} {
    toplevel $w
    wm title $w $::SurfEdit(title,$which)
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    set row 0
    foreach field $::SurfEdit(dialog,$which) {
        lassign $field kind name label
        label $w.l$name -text $label -anchor w
        switch -- $kind {
            vector {
                frame $w.v$name
                foreach axis {x y z} {
                    entry $w.v$name.$axis -textvariable SurfEdit(value,$axis) -width 8
                    pack $w.v$name.$axis -side left -padx 1
                }
            }
            bool {checkbutton $w.v$name -variable SurfEdit(value,$name)}
            default {entry $w.v$name -textvariable SurfEdit(value,$name) -width 10}
        }
        grid $w.l$name -row $row -column 0 -sticky w -padx 6 -pady 2
        grid $w.v$name -row $row -column 1 -sticky w -padx 6 -pady 2
        incr row
    }
    label $w.message -anchor w -justify left -foreground red3 -wraplength 360
    grid $w.message - -row $row -sticky w -padx 6
    incr row
    frame $w.buttons
    if {$::SurfEdit(command,$which) eq ""} {
        set buttons {ok OK "keep these settings"}
    } else {
        label $w.note -anchor w -justify left -wraplength 360 -text $::SurfEdit(note,$which)
        grid $w.note - -row $row -sticky w -padx 6
        incr row
        set buttons $::SurfEdit(buttons,$which)
    }
    foreach {name label help} $buttons {
        button $w.buttons.$name -text $label -width 8 -command [list surfedit_button $which $name]
        pack $w.buttons.$name -side left -padx 4 -pady 4
        balloon_help $w.buttons.$name $help
    }
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.close -side left -padx 4 -pady 4
    grid $w.buttons - -row $row
    bind $w <Return> [list surfedit_button $which ok]
}

# Apply runs the dialog's command and keeps it open, OK runs it and closes
# it, Keep only keeps the settings (and closes); a dialog without a command
# only keeps its settings.
proc surfedit_button {which button} {
    set run [expr {$::SurfEdit(command,$which) ne "" && $button in {apply ok}}]
    if {![surfedit_take $which]} {
        return
    }
    if {$button ne "apply"} {
        wm withdraw .surfedit$which
    }
    if {$run} {
        {*}$::SurfEdit(command,$which)
    }
}

proc surfedit_load {which} {
    .surfedit$which.message configure -text ""
    foreach field $::SurfEdit(dialog,$which) {
        lassign $field kind name
        if {$kind eq "vector"} {
            foreach axis {x y z} {
                set ::SurfEdit(value,$axis) $::SurfEdit($axis)
            }
        } else {
            set ::SurfEdit(value,$name) [set ::prefs_$name]
        }
    }
}

# Checks every field first: a field that is not a value of its kind, or is
# out of its setting's range, is named with what it must hold (in the dialog
# and on the status line) and nothing is set. Then the settings take the
# fields. Answers 1 when they did.
proc surfedit_take {which} {
    set w .surfedit$which
    set title $::SurfEdit(title,$which)
    $w.message configure -text ""
    foreach field $::SurfEdit(dialog,$which) {
        lassign $field kind name label
        switch -- $kind {
            vector {
                foreach axis {x y z} {
                    if {![util_is_number [string trim $::SurfEdit(value,$axis)]]} {
                        util_dialog_message $w "$title: $label needs three numbers"
                        focus $w.v$name.$axis
                        return 0
                    }
                }
            }
            int - double {
                set text [string trim $::SurfEdit(value,$name)]
                if {[catch {util_field_value $kind $text {*}[prefs_range $name]} value($name)]} {
                    util_dialog_message $w "$title: $label must be $value($name), not \"$text\""
                    focus $w.v$name
                    return 0
                }
            }
            default {
                set value($name) $::SurfEdit(value,$name)
            }
        }
    }
    foreach field $::SurfEdit(dialog,$which) {
        lassign $field kind name
        if {$kind eq "vector"} {
            foreach axis {x y z} {
                set ::SurfEdit($axis) [string trim $::SurfEdit(value,$axis)]
            }
        } else {
            set ::prefs_$name $value($name)
        }
    }
    return 1
}

proc surfedit_extrude {} {
    surfedit_run extrude_dist $::SurfEdit(x) $::SurfEdit(y) $::SurfEdit(z)
}

