# The Object menu with its transform dialog and the properties dialog of
# the current object: moving, rotating, scaling and mirroring the
# selection, object centres, subdivision, polygon reduction, grouping,
# hiding and locking, normals, the materials of the palette and the Texture
# submenu that the core fills with one entry per loaded texture. Unhide and
# Unlock can be used only while something is hidden or locked.

# Rows: label, command, help; "-" is a separator.
set Object(menu) {
    {Group group "put the selected objects into a new group"}
    {Ungroup ungroup "dissolve the selected groups into their children"}
    -
    {"Hide selected" hide_selected "hide the selected objects"}
    {"Hide unselected" hide_unselected "hide every object that is not selected"}
    {"Unhide all" unhide "show every hidden object"}
    -
    {"Lock selected" lock_selected "lock the selected objects: they can no longer be selected"}
    {"Lock unselected" lock_unselected "lock every object that is not selected"}
    {"Unlock all" unlock "unlock every locked object"}
    -
    {"Recalculate all normals" recalc_normals_all "recalculate the normals of every object"}
}
set Object(mirror) {
    {"Across X" {mirror 0} "mirror the selection left to right about its centre"}
    {"Across Y" {mirror 1} "mirror the selection top to bottom about its centre"}
    {"Across Z" {mirror 2} "mirror the selection front to back about its centre"}
}
set Object(subdivision) {
    {Subdivide {object_run object_subdivision} "divide every surface of the selected objects into quads, once"}
    {"Subdivision preview level..." subdivision_ask
        "show the selected objects smoothed by subdivision, without changing them"}
    {"Commit subdivisions" {object_run commit_subdivisions}
        "make the subdivision previews of the selected objects real"}
}
# Combining, splitting and sweeping whole objects.
set Object(edits) {
    {Merge {object_run object_merge} "make one object of the selected objects"}
    {Fragment {object_run object_fragment} "make one object of each surface of the selected objects"}
    {Explode... explode_ask "make one object of each surface, moved out along its normal"}
    {"Optimize vertices" {object_run optimize} "merge the vertices of the selected objects that lie on one point"}
    {"Optimize surfaces" {object_run optimize_surfaces}
        "remove repeated surfaces, surfaces of one corner and polygons of two"}
    {"Reduce polygons..." reduce_open
        "collapse the least visible edges of the selected objects until they keep a share of their vertices"}
}
set Object(mirror_geometry) {
    {"On the +X side" {object_run object_mirror 0} "add a mirrored copy of each selected object beyond its largest X"}
    {"On the -X side" {object_run object_mirror 3} "add a mirrored copy of each selected object beyond its smallest X"}
    {"On the +Y side" {object_run object_mirror 1} "add a mirrored copy of each selected object beyond its largest Y"}
    {"On the -Y side" {object_run object_mirror 4} "add a mirrored copy of each selected object beyond its smallest Y"}
    {"On the +Z side" {object_run object_mirror 2} "add a mirrored copy of each selected object beyond its largest Z"}
    {"On the -Z side" {object_run object_mirror 5} "add a mirrored copy of each selected object beyond its smallest Z"}
    -
    {"Across X = 0" {object_run object_mirror 6} "add a copy of each selected object mirrored across the plane X = 0"}
    {"Across Y = 0" {object_run object_mirror 7} "add a copy of each selected object mirrored across the plane Y = 0"}
    {"Across Z = 0" {object_run object_mirror 8} "add a copy of each selected object mirrored across the plane Z = 0"}
}
set Object(revolve) {
    {"About X" {object_run revolve 0} "sweep each selected object around the X axis"}
    {"About Y" {object_run revolve 1} "sweep each selected object around the Y axis"}
    {"About Z" {object_run revolve 2} "sweep each selected object around the Z axis"}
    -
    {"Revolve settings..." revolve_settings_open "the angle, rings and screw offset of a revolve"}
}

set Object(centres) {
    {Recentre object_recentre "put each selected object's centre in the middle of its vertices"}
    {Min-centre object_mincentre "put each selected object's centre at the lowest corner of its vertices"}
    {"Snap together by vertices" object_snap_together_by_vertices
        "move the object of the first selected vertex so that this vertex lands on the second"}
}

# Per operation of the transform dialog: its title, the command it sends,
# its fields in the command's argument order (name, label, first value) and
# its help. A field named axis is a choice of X, Y or Z, sent as 0, 1 or 2;
# every other field takes a number.
array set Transform {
    op move
    ops {move move_to rotate rotate_about rotate_axis scale size_to}
    move {Move move {{x "X by" 0} {y "Y by" 0} {z "Z by" 0}}
        "move the selection by a distance along each axis"}
    move_to {"Move to" move_to {{x "Centre X" 0} {y "Centre Y" 0} {z "Centre Z" 0}}
        "move the selection so that its centre lands on a point"}
    rotate {Rotate rotate {{rx "Degrees about X" 0} {ry "Degrees about Y" 0} {rz "Degrees about Z" 0}}
        "turn the selection about its centre by angles about X, Y and Z"}
    rotate_about {"Rotate about a point" rotate_about
        {{rx "Degrees about X" 0} {ry "Degrees about Y" 0} {rz "Degrees about Z" 0}
            {x "Point X" 0} {y "Point Y" 0} {z "Point Z" 0}}
        "turn the selection about a point by angles about X, Y and Z"}
    rotate_axis {"Rotate about an axis" rotate_axis_angle {{axis Axis 2} {angle Degrees 0}}
        "turn the selection about the line through its centre along an axis"}
    scale {Scale scale {{x "X factor" 1} {y "Y factor" 1} {z "Z factor" 1}}
        "scale the selection about its centre by a factor per axis"}
    size_to {"Size to" size_to {{x "Width (X)" 1} {y "Height (Y)" 1} {z "Depth (Z)" 1}}
        "scale the selection about its centre to a size per axis (a negative size keeps that axis)"}
}

# Every command of the menu and the dialog goes through here: a command's
# answer goes to the status line, a query's only back.
proc object_run {args} {
    return [util_run {*}$args]
}

proc object_query {args} {
    return [zorv {*}$args]
}

proc object_build_menu {mbar} {
    set m [util_menubar_menu $mbar object Object]
    $m configure -postcommand object_sync
    util_menu_entries $m {} {
        {Hierarchy... hier_open "show the objects as a tree: select, hide and order them"}
        {Properties... props_open "show and change the name, url, data, crease angle and more of the current object"}
        -
    }
    $m add cascade -label Texture -menu $m.texture
    menu $m.texture -tearoff 0
    $m add separator
    set rows {}
    foreach op $::Transform(ops) {
        lassign $::Transform($op) title command fields help
        lappend rows [list $title... $op $help]
    }
    util_menu_entries $m transform_open $rows
    $m add cascade -label Mirror -menu $m.mirror
    menu_help $m Mirror "mirror the selection about its centre"
    util_menu_entries [menu $m.mirror -tearoff 0] object_run $::Object(mirror)
    $m add separator
    util_menu_entries $m object_run $::Object(centres)
    $m add separator
    util_menu_entries $m {} $::Object(subdivision)
    $m add separator
    object_build_edits $m
    $m add separator
    util_menu_entries $m object_run $::Object(menu)
    $m add separator
    util_menu_entries $m {} {
        {"Edit current material..." palette_edit_current "change the colours of the palette's current material"}
        {"New material" palette_new "add a copy of the current material to the palette"}
    }
    object_sync
}

proc object_build_edits {m} {
    util_menu_entries $m {} $::Object(edits)
    foreach {name label help} {
        mirror_geometry "Mirror geometry" "add a mirrored copy of each selected object's own geometry"
        revolve Revolve "sweep the selected objects around an axis"
    } {
        $m add cascade -label $label -menu $m.$name
        menu_help $m $label $help
        util_menu_entries [menu $m.$name -tearoff 0] {} $::Object($name)
    }
    util_menu_entries $m.texture {} {
        {"Load texture..." {object_run file_select_texture} "choose an image file and put it on the selected objects"}
        {"Add texture by file name..." texture_add_ask "load an image file as a texture without putting it on anything"}
        {"Find texture for current object..." texture_find_open
            "give the current object a texture named as a model file names it, searched from the model's folder"}
        {"Show texture..." texview_open "show a loaded texture image in a window of its own"}
        {"No texture" {object_run set_no_texture} "take the texture off the selected objects"}
        {"Texture settings..." texture_settings_open "repeat, offset and texture number of the selected objects"}
    }
}

# The core tells Tcl when the two flags change; the menu follows them.
proc object_sync {args} {
    set m .mbar.object.menu
    if {![winfo exists $m]} {
        return
    }
    $m entryconfigure "Unhide all" -state [expr {$::objects_are_hidden ? "normal" : "disabled"}]
    $m entryconfigure "Unlock all" -state [expr {$::objects_are_locked ? "normal" : "disabled"}]
}

trace add variable ::objects_are_hidden write object_sync
trace add variable ::objects_are_locked write object_sync

# ---- subdivision preview levels ----

# Asks for a level, offering the current object's.
proc subdivision_ask {} {
    set current [object_query get_current_object]
    set level [expr {$current ? [object_query object_get_subdivision_level $current] : 1}]
    util_ask .asklevel "Subdivision preview" "Preview level (0 to 255, 0 for none):" $level subdivision_set
}

# Every selected polygon object gets the level, each as one undo step.
proc subdivision_set {level} {
    set text [string trim $level]
    if {![util_is_integer $text 0 255]} {
        display_message "not a subdivision level: $text"
        return
    }
    scan $text %d level
    set changed 0
    foreach id [object_query get_selected_objects] {
        if {[object_query object_get_type $id] eq "poly"} {
            object_run object_set_subdivision_level $id $level
            incr changed
        }
    }
    if {!$changed} {
        display_message "Subdivision preview: no polygon objects selected"
    }
}

# ---- polygon reduction ----

# The share of vertices to keep that the dialog offers: the last one used.
set Object(reduce_percent) 50

proc reduce_open {} {
    util_open_dialog .reduce reduce_build reduce_load
}

proc reduce_build {w} {
    toplevel $w
    wm title $w "Reduce polygons"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    label $w.lpercent -text "Vertices to keep (percent):" -anchor w
    entry $w.percent -textvariable Object(value,reduce_percent) -width 8
    checkbutton $w.keep -text "Keep the original objects: reduce copies of them" \
        -variable Object(value,reduce_keep) -anchor w
    frame $w.buttons
    button $w.buttons.reduce -text Reduce -width 8 -command reduce_apply
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.reduce $w.buttons.close -side left -padx 4 -pady 4
    grid $w.lpercent $w.percent -sticky w -padx 6 -pady 2
    grid $w.keep - -sticky w -padx 6 -pady 2
    label $w.message -anchor w -justify left -foreground red3 -wraplength 360
    grid $w.message - -sticky w -padx 6
    grid $w.buttons - -pady 2
    bind $w <Return> reduce_apply
}

proc reduce_load {} {
    .reduce.message configure -text ""
    set ::Object(value,reduce_percent) $::Object(reduce_percent)
    set ::Object(value,reduce_keep) $::prefs_reduce_keep_original
    focus .reduce.percent
    .reduce.percent selection range 0 end
}

# The keep choice is the reduce_keep_original setting; the share goes with
# the command.
proc reduce_apply {} {
    set text [string trim $::Object(value,reduce_percent)]
    if {[catch {util_field_value int $text 1 100} percent]} {
        util_dialog_message .reduce "Reduce: the vertices to keep must be $percent percent, not \"$text\""
        focus .reduce.percent
        return
    }
    set ::Object(reduce_percent) $percent
    set ::prefs_reduce_keep_original $::Object(value,reduce_keep)
    wm withdraw .reduce
    object_run reduce $percent
}

# ---- the transform dialog ----

# Opens the dialog on one operation. Move to offers where the selection is
# and Size to how big it is (while it has a size, so that a size of nothing
# never collapses a later selection); other fields keep what was typed.
proc transform_open {op} {
    set ::Transform(op) $op
    util_open_dialog .transform transform_build transform_refresh
}

proc transform_refresh {} {
    foreach {op query} {move_to get_selection_centre size_to get_selection_size} {
        set values [object_query $query]
        if {$op eq "move_to" || $values ne "0 0 0"} {
            lassign $values ::Transform(value,$op,x) ::Transform(value,$op,y) ::Transform(value,$op,z)
        }
    }
    transform_show_fields
}

proc transform_build {w} {
    toplevel $w
    wm title $w "Transform the selection"
    wm protocol $w WM_DELETE_WINDOW transform_close
    frame $w.ops -relief groove -borderwidth 2
    frame $w.fields
    foreach op $::Transform(ops) {
        radiobutton $w.ops.$op -text [lindex $::Transform($op) 0] -variable Transform(op) -value $op \
            -anchor w -command transform_show_fields
        pack $w.ops.$op -fill x -padx 4
        transform_build_fields $w.fields.$op $op
    }
    frame $w.buttons
    foreach {name label command} {apply Apply transform_apply ok OK transform_ok close Close transform_close} {
        button $w.buttons.$name -text $label -width 8 -command $command
        pack $w.buttons.$name -side left -padx 4 -pady 4
    }
    grid $w.ops $w.fields -sticky nsew -padx 4 -pady 4
    grid $w.buttons - -sticky e
    grid columnconfigure $w 1 -weight 1
    bind $w <Return> transform_ok
}

proc transform_build_fields {f op} {
    frame $f
    set row 0
    foreach field [lindex $::Transform($op) 2] {
        lassign $field name label initial
        set ::Transform(value,$op,$name) $initial
        label $f.l$name -text $label -anchor w
        if {$name eq "axis"} {
            frame $f.v$name
            foreach {number letter} {0 X 1 Y 2 Z} {
                radiobutton $f.v$name.[string tolower $letter] -text $letter -value $number \
                    -variable Transform(value,$op,$name)
                pack $f.v$name.[string tolower $letter] -side left
            }
        } else {
            entry $f.v$name -textvariable Transform(value,$op,$name) -width 14
        }
        grid $f.l$name $f.v$name -row $row -sticky w -padx 4 -pady 1
        incr row
    }
}

# Shows the fields of the chosen operation, its help on the status line.
proc transform_show_fields {} {
    set op $::Transform(op)
    grid forget {*}[winfo children .transform.fields]
    grid .transform.fields.$op -sticky nw
    status_hint [lindex $::Transform($op) 3]
}

# Sends the chosen operation with the fields' values, as one command. A
# field that does not hold a valid value is named on the status line and
# nothing is sent.
proc transform_apply {} {
    set op $::Transform(op)
    lassign $::Transform($op) title command fields
    set words {}
    foreach field $fields {
        lassign $field name label
        set text [string trim $::Transform(value,$op,$name)]
        if {$name eq "axis" ? $text ni {0 1 2} : ![util_is_number $text]} {
            set wanted [expr {$name eq "axis" ? "X, Y or Z" : "a number"}]
            display_message "$title: $label must be $wanted, not \"$text\""
            focus .transform.fields.$op.v$name
            return 0
        }
        lappend words $text
    }
    object_run $command {*}$words
    return 1
}

proc transform_ok {} {
    if {[transform_apply]} {
        transform_close
    }
}

proc transform_close {} {
    wm withdraw .transform
}

# ---- the properties of the current object ----

# Per field: its name in Props, its label, and how it is checked (text,
# crease or level). Per named value: how its text is checked. The fields
# hold what is typed, old,* what the object held when they were read.
array set Props {
    id 0
    fields {
        name Name text
        url URL text
        data Data text
        crease "Crease angle (0 to 180 degrees)" crease
        level "Subdivision preview level (0 to 255)" level
    }
    info {type Type centre Centre geometry Geometry texture Texture}
    resources {name text data text url text loc point crease crease subdivision_level level}
    resource name
    value ""
    message ""
}

proc props_open {} {
    util_open_dialog .props props_build props_load
}

proc props_close {} {
    wm withdraw .props
}

proc props_build {w} {
    toplevel $w
    wm protocol $w WM_DELETE_WINDOW props_close
    set f [frame $w.fields]
    set row 0
    foreach {name label check} $::Props(fields) {
        label $f.l$name -text $label -anchor w
        entry $f.v$name -textvariable Props($name) -width 36
        grid $f.l$name $f.v$name -row [incr row] -sticky ew -padx 4 -pady 1
    }
    foreach {name label} $::Props(info) {
        label $f.l$name -text $label -anchor w
        label $f.v$name -textvariable Props(info,$name) -anchor w
        grid $f.l$name $f.v$name -row [incr row] -sticky ew -padx 4
    }
    grid columnconfigure $f 1 -weight 1
    props_build_named $w.named
    label $w.message -textvariable Props(message) -anchor w -foreground red3 -justify left -wraplength 420
    frame $w.buttons
    foreach {name label command} {ok OK props_ok apply Apply props_apply reload Reload props_load close Close props_close} {
        button $w.buttons.$name -text $label -width 7 -command $command
        pack $w.buttons.$name -side left -padx 4 -pady 4
    }
    pack $f -fill x -padx 4 -pady 4
    pack $w.named -fill x -padx 8 -pady 4
    pack $w.message -fill x -padx 8
    pack $w.buttons
    foreach {name label check} $::Props(fields) {
        bind $f.v$name <Return> props_ok
    }
}

# A named value of the object read or set by its resource name.
proc props_build_named {f} {
    set names {}
    foreach {name check} $::Props(resources) {
        lappend names $name
    }
    labelframe $f -text "Named value"
    combobox $f.resource Props(resource) $names
    bind $f.resource <<ComboboxSelected>> props_read_named
    entry $f.value -textvariable Props(value) -width 24
    bind $f.value <Return> {props_set_named; break}
    button $f.read -text Read -command props_read_named
    button $f.set -text Set -command props_set_named
    pack $f.resource -side left -padx 4 -pady 4
    pack $f.value -side left -padx 4 -fill x -expand 1
    pack $f.read $f.set -side left -padx 2
    balloon_help $f.set "set this value of the object from the text (loc moves only the object's centre, not its geometry)"
}

# Reads everything from the current object.
proc props_load {} {
    set id [object_query get_current_object]
    set ::Props(id) $id
    set ::Props(message) ""
    props_show_info
    set state [expr {$id ? "normal" : "disabled"}]
    foreach {name label check} $::Props(fields) {
        # Read as text: a name such as nan or 010 is shown as it stands.
        set ::Props(old,$name) ""
        if {$id} {
            set ::Props(old,$name) [props_read_field $id $name]
        }
        set ::Props($name) $::Props(old,$name)
        .props.fields.v$name configure -state $state
    }
    if {$::Props(info,type) ne "poly"} {
        .props.fields.vlevel configure -state disabled
    }
    foreach widget {named.value named.read named.set buttons.ok buttons.apply} {
        .props.$widget configure -state $state
    }
    props_read_named
}

proc props_read_field {id name} {
    switch -- $name {
        name {return [object_query object_get_name $id]}
        url {return [object_query object_get_url $id]}
        data {return [object_query object_get_data $id]}
        crease {return [format %g [object_query object_get_crease_angle $id]]}
        level {return [object_query object_get_subdivision_level $id]}
    }
}

# The lines that are only shown: they follow the model while the dialog is
# open. Surfaces and vertices are counted from the ids the core lists,
# without making a list of them (an object may have a million).
proc props_show_info {} {
    set id $::Props(id)
    if {!$id} {
        wm title .props "Object properties"
        array set ::Props {info,type "" info,centre "" info,geometry "" info,texture ""}
        set ::Props(message) "There is no current object: select one object."
        return
    }
    set name [object_query object_get_name $id]
    wm title .props "Object properties - [string map {\n " "} $name]"
    set ::Props(info,type) [object_query object_get_type $id]
    set ::Props(info,centre) [object_query object_get_centre $id]
    set ::Props(info,geometry) [format "%d surfaces, %d vertices" \
        [regexp -all {\S+} [object_query object_get_surfaces $id]] \
        [regexp -all {\S+} [object_query object_get_vertices $id]]]
    lassign [object_query get_texture_repoff] rx ry ox oy
    set ::Props(info,texture) [format "repeat %g x %g, offset %g, %g" $rx $ry $ox $oy]
}

# The core has changed the model: a new current object is read afresh;
# otherwise only the shown lines follow, so that typing is kept.
proc props_sync {} {
    if {[winfo exists .props] && [wm state .props] eq "normal"} {
        util_when_idle props_follow
    }
}

proc props_follow {} {
    if {[object_query get_current_object] != $::Props(id)} {
        props_load
    } elseif {$::Props(id) && [object_query object_get_type $::Props(id)] ne ""} {
        props_show_info
    } else {
        props_load
    }
}

# The value to send for a field's text, or an error saying what is wrong
# with it. Text goes as it was typed; numbers as the numbers they read as.
proc props_value {check label text} {
    if {$check ne "text"} {
        set text [string trim $text]
    }
    switch -- $check {
        crease {
            if {[util_is_number $text] && [scan $text %g value] == 1 && $value >= 0 && $value <= 180} {
                return $value
            }
            error "$label must be a number from 0 to 180, not \"$text\""
        }
        level {
            if {[util_is_integer $text 0 255]} {
                return [scan $text %d]
            }
            error "$label must be a whole number from 0 to 255, not \"$text\""
        }
        point {
            set words [regexp -all -inline {\S+} $text]
            if {[llength $words] != 3 || [lsearch -not -exact [lmap w $words {util_is_number $w}] 1] >= 0} {
                error "$label must be three numbers (x y z), not \"$text\""
            }
            return [lmap w $words {scan $w %g}]
        }
    }
    return $text
}

proc props_refuse {problem} {
    set ::Props(message) $problem
    display_message $problem
    return 0
}

# set_current_object_* work on the current object: the fields must still
# belong to it.
proc props_same_object {} {
    if {$::Props(id) && [object_query get_current_object] == $::Props(id)} {
        return 1
    }
    props_load
    return [props_refuse "The current object has changed: its properties are shown now."]
}

# Checks every field first; then sends each changed one, the text as one
# word. Answers 1 when everything was sent.
proc props_apply {} {
    if {![props_same_object]} {
        return 0
    }
    foreach {name label check} $::Props(fields) {
        if {$name eq "level" && $::Props(info,type) ne "poly"} {
            continue
        }
        if {[catch {props_value $check $label $::Props($name)} value($name)]} {
            focus .props.fields.v$name
            return [props_refuse $value($name)]
        }
    }
    set id $::Props(id)
    set redraw 0
    foreach {name command} {name set_current_object_name url set_current_object_url data set_current_object_data} {
        if {$value($name) ne $::Props(old,$name)} {
            object_run $command $value($name)
        }
    }
    if {$value(crease) != $::Props(old,crease)} {
        object_run object_set_crease_angle $id $value(crease)
        set redraw 1
    }
    if {[info exists value(level)] && $value(level) != $::Props(old,level)} {
        object_run object_set_subdivision_level $id $value(level)
        set redraw 1
    }
    props_done $redraw
    return 1
}

proc props_ok {} {
    if {[props_apply]} {
        props_close
    }
}

# After a change: the fields show what the object now holds, and the views
# and the other windows follow.
proc props_done {redraw} {
    props_load
    if {$redraw} {
        view_redraw all
    }
    sync_ui
}

proc props_read_named {} {
    if {$::Props(id)} {
        set ::Props(value) [object_query object_get_value $::Props(id) $::Props(resource)]
    } else {
        set ::Props(value) ""
    }
}

# Sets one named value from its text. A new crease angle also recalculates
# the normals, which the value alone would leave as they were; a
# subdivision level goes through the command that rebuilds the preview
# within its limit and records an undo step, since the bare value would
# leave the preview stale and could ask a later refresh for an immense one.
proc props_set_named {} {
    set id $::Props(id)
    set resource $::Props(resource)
    if {!$id || [object_query object_get_type $id] eq ""} {
        return [props_refuse "There is no current object: select one object."]
    }
    set check [dict get $::Props(resources) $resource]
    if {[catch {props_value $check $resource $::Props(value)} value]} {
        return [props_refuse $value]
    }
    switch -- $resource {
        subdivision_level {
            object_run object_set_subdivision_level $id $value
        }
        crease {
            object_run object_set_value $id crease $value
            object_run object_calc_normals $id
        }
        loc {
            object_run object_set_value $id loc [join $value " "]
        }
        default {
            object_run object_set_value $id $resource $value
        }
    }
    props_done [expr {$check ne "text"}]
    set ::Props(message) "$resource set"
    return 1
}

# ---- explode, revolve settings and texture settings ----

proc explode_ask {} {
    util_ask .askexplode Explode "Distance each surface moves along its normal:" $::Explode(distance) explode_run
}

set Explode(distance) 0.1

proc explode_run {text} {
    set text [string trim $text]
    if {![util_is_number $text]} {
        display_message "Explode: the distance must be a number, not \"$text\""
        return
    }
    set ::Explode(distance) $text
    object_run object_explode $text
}

# Fields of the revolve settings: setting, label, kind (the numbers each
# takes are the setting's range).
set Revolve(fields) {
    revolve_degs "Angle (degrees)" int
    revolve_segments "Rings" int
    revolve_offset "Screw offset per full turn" double
}

proc revolve_settings_open {} {
    util_open_dialog .revolve revolve_settings_build revolve_settings_load
}

proc revolve_settings_build {w} {
    toplevel $w
    wm title $w "Revolve settings"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    set row [util_entry_rows $w $::Revolve(fields) Revolve(value,%s) 0]
    label $w.message -anchor w -justify left -foreground red3 -wraplength 320
    grid $w.message - -row [incr row] -sticky w -padx 4
    frame $w.buttons
    button $w.buttons.ok -text OK -width 8 -command revolve_settings_ok
    button $w.buttons.cancel -text Cancel -width 8 -command [list wm withdraw $w]
    pack $w.buttons.ok $w.buttons.cancel -side left -padx 4 -pady 4
    grid $w.buttons - -row [incr row]
    bind $w <Return> revolve_settings_ok
}

proc revolve_settings_load {} {
    .revolve.message configure -text ""
    foreach {name label kind} $::Revolve(fields) {
        set ::Revolve(value,$name) [set ::prefs_$name]
    }
}

# Every field is checked before any setting changes.
proc revolve_settings_ok {} {
    foreach {name label kind} $::Revolve(fields) {
        set text [string trim $::Revolve(value,$name)]
        if {[catch {util_field_value $kind $text {*}[prefs_range $name]} value($name)]} {
            util_dialog_message .revolve "Revolve settings: $label must be $value($name), not \"$text\""
            focus .revolve.v$name
            return
        }
    }
    foreach {name label kind} $::Revolve(fields) {
        set ::prefs_$name $value($name)
    }
    wm withdraw .revolve
}

# Repeat and offset of the selected objects' textures, and the texture they
# use by its number. Each change is an undo step (repeat and offset one
# each).
proc texture_settings_open {} {
    util_open_dialog .texture texture_settings_build texture_settings_load
}

# Per field: its name, label and the numbers it takes (a repeat is a count
# of copies across the surface, negative for a mirrored texture, never 0;
# {} for any number).
set Texture(fields) {
    rx "Repeat X" nonzero ry "Repeat Y" nonzero ox "Offset X" {} oy "Offset Y" {}
}
set Texture(number) 0

proc texture_settings_build {w} {
    toplevel $w
    wm title $w "Texture settings"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    set row [util_entry_rows $w [concat $::Texture(fields) {number "Texture number" {}}] Texture(%s) 0]
    label $w.message -anchor w -justify left -foreground red3 -wraplength 420
    grid $w.message - -row [incr row] -sticky w -padx 4
    frame $w.buttons
    foreach {name label command} {
        apply "Set repeat and offset" texture_settings_apply
        use "Use texture" texture_settings_use
        off "No texture" {object_run selected_texture_off}
        close Close {wm withdraw .texture}
    } {
        button $w.buttons.$name -text $label -command $command
        pack $w.buttons.$name -side left -padx 4 -pady 4
    }
    grid $w.buttons - -row [incr row]
}

proc texture_settings_load {} {
    .texture.message configure -text ""
    lassign [object_query get_texture_repoff] ::Texture(rx) ::Texture(ry) ::Texture(ox) ::Texture(oy)
}

proc texture_settings_apply {} {
    foreach {name label range} $::Texture(fields) {
        set text [string trim $::Texture($name)]
        if {$range eq "nonzero"} {
            set failed [catch {util_field_value double $text} wanted]
            if {!$failed && $wanted == 0} {
                set failed 1
                set wanted "a number other than 0"
            } elseif {$failed} {
                set wanted "a number other than 0"
            }
        } else {
            set failed [catch {util_field_value double $text {*}$range} wanted]
        }
        if {$failed} {
            util_dialog_message .texture "Texture settings: $label must be $wanted, not \"$text\""
            focus .texture.v$name
            return
        }
        set value($name) $text
    }
    object_run set_texture_repeats $value(rx) $value(ry)
    object_run set_texture_offsets $value(ox) $value(oy)
    view_redraw all
}

proc texture_settings_use {} {
    set text [string trim $::Texture(number)]
    if {![util_is_integer $text 0 255]} {
        util_dialog_message .texture "Texture settings: the texture number must be from 0 to 255, not \"$text\""
        focus .texture.vnumber
        return
    }
    object_run texture_set [scan $text %d]
}

# ---- adding, finding and showing textures ----

proc texture_add_ask {} {
    util_ask .textureadd "Add a texture" "Image file name (GIF, SGI RGB or BMP):" "" texture_add
}

proc texture_add {name} {
    set id [object_query add_new_texture $name]
    if {$id >= 0} {
        display_message "texture $id is $name"
    } else {
        display_message "can't load $name as a texture"
    }
}

# A texture named as a model file names it: searched beside that model, in
# its textures folder and in the installation's textures folder.
array set TextureFind {model "" name ""}

proc texture_find_open {} {
    util_open_dialog .texturefind texture_find_build {}
}

proc texture_find_build {w} {
    toplevel $w
    wm title $w "Find a texture for the current object"
    foreach {key label} {model "Model file it belongs to" name "Texture name as the model gives it"} {
        label $w.l$key -text $label -anchor w
        entry $w.e$key -textvariable TextureFind($key) -width 40
        grid $w.l$key $w.e$key -sticky ew -padx 4 -pady 2
    }
    frame $w.buttons
    button $w.buttons.find -text Find -width 8 -command texture_find_run
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.find $w.buttons.close -side left -padx 4 -pady 4
    grid $w.buttons -columnspan 2
}

proc texture_find_run {} {
    if {[object_query search_and_set_new_texture $::TextureFind(model) $::TextureFind(name)] == 1} {
        display_message "texture set on the current object"
    } else {
        display_message "no texture found for \"$::TextureFind(name)\""
    }
}

# A window that shows one loaded texture at its own size.
set Texview(number) 0

proc texview_open {} {
    util_open_dialog .texview texview_build texview_show
}

proc texview_build {w} {
    toplevel $w
    wm title $w "Texture"
    frame $w.top
    label $w.top.l -text "Texture number"
    entry $w.top.e -textvariable Texview(number) -width 6
    button $w.top.show -text Show -command texview_show
    button $w.top.close -text Close -command [list wm withdraw $w]
    pack $w.top.l $w.top.e $w.top.show $w.top.close -side left -padx 4 -pady 4
    bind $w.top.e <Return> texview_show
    label $w.message -anchor w -justify left -wraplength 360
    togl $w.gl -width 256 -height 256 -rgba true -double true -displaycommand texview_draw
    pack $w.top -fill x
    pack $w.message -fill x -padx 4
    pack $w.gl -fill both -expand 1
}

# The loaded textures by number, with their names: the Texture menu has an
# entry for each, which the core adds as it loads them.
proc texture_loaded {} {
    set loaded {}
    set m .mbar.object.menu.texture
    set last [$m index end]
    for {set i 0} {$last ne "none" && $i <= $last} {incr i} {
        if {[$m type $i] eq "command" && [regexp {^zorv set_texture ([0-9]+)$} [$m entrycget $i -command] -> id]} {
            dict set loaded $id [$m entrycget $i -label]
        }
    }
    return $loaded
}

# Says which texture the window shows, or why it shows none, and draws it.
proc texview_show {} {
    set w .texview
    if {![winfo exists $w]} {
        return
    }
    set number [string trim $::Texview(number)]
    set loaded [texture_loaded]
    if {![util_is_integer $number 0 999999999] || ![dict exists $loaded [scan $number %d]]} {
        switch -- [dict size $loaded] {
            0 {set have "no texture is loaded yet"}
            1 {set have "texture [dict keys $loaded] is the only one loaded"}
            default {set have "textures [tcl::mathfunc::min {*}[dict keys $loaded]] to\
                [tcl::mathfunc::max {*}[dict keys $loaded]] are loaded"}
        }
        set text "There is no texture \"$number\": $have."
        $w.message configure -text $text -foreground red3
        wm title $w "Texture"
        display_message $text
    } else {
        set number [scan $number %d]
        $w.message configure -text "Texture $number: [dict get $loaded $number]" -foreground black
        wm title $w "Texture $number"
    }
    $w.gl postredisplay
}

# The widget's redraw: the core clears it and draws the texture (only the
# clearing when there is no such texture).
proc texview_draw {w} {
    set number [string trim $::Texview(number)]
    if {![util_is_integer $number 0 999999999]} {
        set number -1
    }
    zorv window_draw_texture [scan $number %d] $w
    $w swapbuffers
}
