# File > Quit saves the settings (save_settings_on_exit is on by default)
# and ends the program with status 0.
settle
set prefs_grid 0.25
.mbar.file.menu invoke Quit
