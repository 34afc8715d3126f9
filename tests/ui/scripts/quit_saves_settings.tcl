# File > Quit saves the settings (save_settings_on_exit is on by default)
# and ends the program with status 0. What the scripts wrote to channels
# they left open, standard output included, is written out on the way.
settle
set prefs_grid 0.25
set left_open [open [file join $env(HOME) left-open.txt] w]
fconfigure $left_open -buffering full
puts -nonewline $left_open "kept on quitting"
fconfigure stdout -buffering full
puts -nonewline "STANDARD-OUTPUT-KEPT"
.mbar.file.menu invoke Quit
