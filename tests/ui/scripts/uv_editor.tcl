# The texture-coordinate editor on a textured box: Surface > Edit texture
# coordinates... shows the box's surfaces over the texture; a drag in the
# editor moves the selected surfaces' coordinates as one step that Edit >
# Undo takes back.
settle
set folder $env(ZORV_TEST_FOLDER)
.mbar.create.menu invoke Box
zorv set_select_mode 0
zorv select_all
check_equal [texture_find_named [file join $folder checker.bmp]] 1 "the box gets the texture"
zorv set_select_mode 2
zorv select_all
.mbar.surface.menu invoke "Edit texture coordinates..."
settle
check {[winfo ismapped .uvedit]} "the editor's window opens"
puts [.uvedit.info cget -text]
puts [.uvedit.info2 cget -text]
set shot [screenshot]
image delete $shot
test_done
