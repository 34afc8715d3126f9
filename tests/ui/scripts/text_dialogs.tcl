# Create > Text makes extruded text "Zorv" from its dialog as one undo step,
# and the views draw it; fields that are not numbers send nothing. Create >
# Text from font file sets text from the font model of the home folder,
# whatever the current folder.
settle
record_sent
.mbar.create.menu invoke "Text..."
update
check {[winfo ismapped .ttfont]} "Create > Text opens the dialog"
check {[string match *DejaVuSans.ttf $Ttfont(font)] && [file readable $Ttfont(font)]} \
    "the dialog starts with DejaVu Sans: $Ttfont(font)"

# Refused before anything is sent.
set Ttfont(text) ""
check {![ttfont_create]} "no text, nothing sent"
set Ttfont(text) Zorv
set Ttfont(depth) 0,2
check {![ttfont_create]} "a depth that is not a number"
check_equal $UI(message) {Create text: Depth must be a number, not "0,2"} "the field is named"
check_equal [sent_named ttfont_create_text] {} "nothing sent for refused fields"

set Ttfont(depth) 0.2
.ttfont.kind.e invoke
count_frames
.ttfont.buttons.create invoke
settle
check_equal [sent_named ttfont_create_text] [list [list ttfont_create_text $Ttfont(font) Zorv E 1 0.2 10 45 5]] \
    "Create sends the dialog's fields"
check_equal $UI(undo) "create 3D/2D text" "one undo step"
check_equal $undo_count 1 "one step"
set ids [zorv_core object_get_children [zorv_core get_world]]
check_equal [llength $ids] 1 "one text object"
set text [lindex $ids 0]
check_equal [zorv_core object_get_name $text] Zorv "named by its text"
set glyphs [zorv_core object_get_children $text]
check_equal [lmap id $glyphs {zorv_core object_get_name $id}] {Z o r v} "one glyph per character"
lassign [zorv_core get_selection_size] w h d
check {$w > 2.0 && $w < 3.5 && $h > 0.6 && $h < 1.0 && abs($d - 0.2) < 1e-4} \
    "the text is selected: about 2.5 by 0.7, 0.2 deep: $w $h $d"
foreach view {xy zy xz xyz} {
    check {[frames $view] > 0} "view $view draws again"
}

# Fitted, the text shows in every view (model_pixels of the harness).
proc text_in_every_view {} {
    set shot [screenshot]
    set ok 1
    foreach key {xy zy xz xyz} {
        if {[model_pixels $shot $key] < 40} {
            set ok 0
        }
    }
    image delete $shot
    return $ok
}
# Without a selection, so that the selection box's handles count for nothing.
zorv_core clear_selection
.mbar.view.menu invoke "Fit model"
wait_for {[text_in_every_view]} "the text drawn in the front, side, plan and 3D views"
set shot [screenshot]
$shot write [file join $env(ZORV_TEST_FOLDER) text.png] -format png

# Another font from the chooser.
set serif [file join [file dirname $Ttfont(font)] DejaVuSerif.ttf]
set fsBox(answers) [list $serif]
.ttfont.font.choose invoke
check_equal $Ttfont(font) $serif "the chosen font fills the field"
check_equal $fsBox(asked) {{Choose a TrueType font}} "the chooser was asked"
wm withdraw .ttfont

# Text from the font model, with the program in another folder.
cd /
.mbar.create.menu invoke "Text from font file..."
update
check {[winfo ismapped .textfont]} "Create > Text from font file opens its dialog"
.textfont.text insert end "AB\nC"
set sent {}
.textfont.buttons.create invoke
check_equal $sent [list [list add_text "AB\nC"]] "the text goes as typed, line break included"
check_equal $UI(undo) "add text" "one undo step"
set fonttext [lindex [zorv_core object_get_children [zorv_core get_world]] end]
check_equal [lmap id [zorv_core object_get_children $fonttext] {zorv_core object_get_name $id}] {A B C} \
    "one glyph per character"
check_equal $UI(message) "text added" "the status line says so"
test_done
