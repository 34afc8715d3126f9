# The harness's waits: each one that is met goes on at once, each one that
# is not fails with what it awaited, and the run still ends by itself.
settle

# Met: a message box that shows late, from a timer, is pressed whenever it
# comes; a box shown by the script is answered and its text kept.
after 200 {set ::late [tk_messageBox -parent . -type okcancel -message "late box"]}
answer_prompt cancel
wait_for {[info exists ::late]} "the late box to be answered"
check_equal $late cancel "the late box got the button asked for"
check_equal [answering yes {set ::asked [tk_messageBox -parent . -type yesno -message "asked"]}] asked \
    "answering gives the box's text"
check_equal $asked yes "the box got the button asked for"
check_equal $prompts {{late box} asked} "the texts of both boxes are kept"
mark_frames
zorv redraw_3d
check {[wait_for_frames xyz "redraw_3d"]} "a view asked to draw has drawn"

# Not met: each fails once, naming what it waited for.
check {![wait_for {0} "a condition that never holds" 100]} "wait_for answers 0 at its deadline"
check {![wait_shown .nowhere "a window that is never made" 100]} "wait_shown answers 0 at its deadline"
answering ok {set nothing 1} "a script that shows no box"
mark_frames
check {![wait_for_frames xy "nothing asked for" 100]} "wait_for_frames answers 0 at its deadline"
set id [answer_prompt ok 100]
wait_for {$id ni $Test(answerers)} "the answerer to give up" 5000
answer_prompt no 60000
test_done
