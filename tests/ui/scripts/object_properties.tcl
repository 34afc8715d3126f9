# The properties dialog of the current object shows its name, url, data,
# crease angle, subdivision level, centre, counts and texture placement;
# it checks every field before sending anything, sends text as one word
# whatever it holds, and sets named values by their resource names.
settle
record_sent
# What was sent apart from the questions the dialog asks.
proc sent_changes {} {
    return [lsearch -all -inline -regexp -index 0 -not $::sent {^(get_|object_get_|selection_get_)}]
}
proc apply_fields {args} {
    props_load
    array set ::Props $args
    set ::sent {}
    .props.buttons.apply invoke
    settle
}

.mbar.create.menu invoke Box
set box [zorv_core get_current_object]
check {$box > 0} "the new box is the current object"
set name [zorv_core object_get_name $box]
set crease [zorv_core object_get_crease_angle $box]
.mbar.object.menu invoke Properties...
wait_shown .props "Object > Properties... to open the dialog"
check_equal [list $Props(name) $Props(url) $Props(data) $Props(level)] [list $name "" "" 0] \
    "name, url, data and level of the box"
check {$Props(crease) == $crease} "crease angle $Props(crease) shown for $crease"
check_equal [list $Props(info,type) $Props(info,centre) $Props(info,geometry) $Props(info,texture)] \
    {poly {0 0 0} {6 surfaces, 8 vertices} {repeat 1 x 1, offset 0, 0}} "the lines that are only shown"
check_equal [wm title .props] "Object properties - $name" "the title names the object"

# A field that is not a valid value is named, and nothing at all is sent.
foreach {field text} {
    crease abc crease 1e999 crease nan crease inf crease 0x10 crease 200 crease -1 crease "" crease "1,5"
    level 256 level -1 level 1.5 level 0x1 level abc level ""
} {
    apply_fields $field $text name "not sent"
    check_equal [sent_changes] {} "nothing sent with $field \"$text\""
    check {[string match "* must be *\"$text\"" $Props(message)]} "$field \"$text\" refused: $Props(message)"
    check_equal $UI(message) $Props(message) "the refusal is on the status line too"
}
check_equal [zorv_core object_get_name $box] $name "the name is unchanged after the refusals"
check_equal [zorv_core object_get_crease_angle $box] $crease "the crease angle is unchanged"

# Text arrives as typed, one word each, and nothing in it runs.
set touched [file join $env(ZORV_TEST_FOLDER) touched]
set odd "box \[exec touch $touched\] \"quoted\" \$HOME \\ end"
apply_fields name $odd url "$odd url" data "{$odd data" crease " 30 "
check_equal [sent_named set_current_object_name] [list [list set_current_object_name $odd]] \
    "the name is sent as one word"
check_equal [zorv_core object_get_name $box] $odd "the name arrives unchanged"
check_equal [zorv_core object_get_value $box name] $odd "the name resource reads it back"
check_equal [zorv_core object_get_url $box] "$odd url" "the url arrives unchanged"
check_equal [zorv_core object_get_data $box] "{$odd data" "the data arrives unchanged"
check_equal [zorv_core object_get_crease_angle $box] 30.000000 "the crease angle is set"
check {[zorv_core object_get_value $box crease] == 30} "the crease resource reads it back"
check_equal [sent_named object_set_subdivision_level] {} "an unchanged level is not sent"
check_equal $Props(message) "" "no complaint after a good Apply"
check_equal [wm title .props] "Object properties - $odd" "the title follows the new name"
check {![file exists $touched]} "nothing in the texts ran"

# Only what changed is sent; a level is one undo step.
apply_fields level 2
check_equal [sent_changes] [list [list object_set_subdivision_level $box 2] redraw_all] \
    "only the level is sent, then the views are redrawn"
check_equal [zorv_core object_get_subdivision_level $box] 2 "the level is set"
check_equal $UI(undo) "change subdivision level" "the level is an undo step"
check_equal $Props(level) 2 "the field shows the new level"

# Named values: read and set by resource name, each checked by its type.
proc set_named {resource text} {
    set ::Props(resource) $resource
    set ::Props(value) $text
    set ::sent {}
    .props.named.set invoke
    settle
}
set_named loc "1 2  3"
check_equal [zorv_core object_get_centre $box] "1 2 3" "loc moves the centre"
check_equal $Props(info,centre) "1 2 3" "the dialog shows the new centre"
set_named loc "4 5"
check_equal [zorv_core object_get_centre $box] "1 2 3" "two numbers are not a point"
check {[string match "loc must be three numbers*" $Props(message)]} "loc refused: $Props(message)"
set_named url "$odd named"
check_equal [zorv_core object_get_url $box] "$odd named" "the url set as a named value arrives unchanged"
check_equal [sent_named object_set_value] [list [list object_set_value $box url "$odd named"]] \
    "a named value is sent as one word"
set_named crease 60
check_equal [zorv_core object_get_crease_angle $box] 60.000000 "crease set as a named value"
check_equal [lrange [sent_changes] 0 1] [list [list object_set_value $box crease 60.0] [list object_calc_normals $box]] \
    "and the normals follow it"
set_named crease 1e40
check_equal [zorv_core object_get_crease_angle $box] 60.000000 "a crease of 1e40 is refused"
set_named subdivision_level 300
check_equal [zorv_core object_get_subdivision_level $box] 2 "a level of 300 is refused"
set_named subdivision_level 1
check_equal [zorv_core object_get_subdivision_level $box] 1 "the level set as a named value"
set Props(resource) name
.props.named.read invoke
check_equal $Props(value) $odd "Read shows the named value"
check {![file exists $touched]} "nothing in the named values ran"

# The dialog follows the current object, and has none after a new model.
.mbar.create.menu invoke Sphere
settle
set sphere [zorv_core get_current_object]
check_equal $Props(id) $sphere "the dialog shows the new current object"
check_equal $Props(name) [zorv_core object_get_name $sphere] "with its name"

# Fields typed for one object never go to another that became current
# before the dialog caught up.
set Props(name) "meant for the sphere"
zorv_core object_deselect $sphere
zorv_core object_select $box
.props.buttons.apply invoke
check_equal [zorv_core object_get_name $box] $odd "the box keeps its name"
check_equal $Props(message) "The current object has changed: its properties are shown now." \
    "Apply says the current object changed"
check_equal [list $Props(id) $Props(name)] [list $box $odd] "and shows the box"
settle

# Names are text, whatever numbers they look like: read when the dialog
# follows a new current object and when it is reloaded.
set errors {}
interp bgerror {} [list apply {{message options} {lappend ::errors $message}}]
foreach text {nan 010 0x1f inf} {
    zorv_core set_current_object_name $text
    zorv_core object_deselect $box
    zorv_core object_select $sphere
    settle
    zorv_core object_deselect $sphere
    zorv_core object_select $box
    zorv_core set_current_object_name $text
    settle
    check_equal [list $Props(id) $Props(name)] [list $box $text] "the dialog follows to a box named $text"
    check_equal [wm title .props] "Object properties - $text" "the title shows $text as it stands"
    .props.buttons.reload invoke
    check_equal $Props(name) $text "Reload shows the name $text as it stands"
}
check_equal $errors {} "no background errors"
zorv_core set_current_object_name $odd

zorv_core clear_all
settle
check_equal $Props(id) 0 "no current object after clearing the model"
check_equal [.props.buttons.apply cget -state] disabled "Apply cannot be used without an object"
check_equal $Props(message) "There is no current object: select one object." "the dialog says why"
.props.buttons.close invoke
check {![winfo ismapped .props]} "Close closes the dialog"
test_done
