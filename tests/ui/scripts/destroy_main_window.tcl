# Destroying the main window ends the program; the runner checks its status.
settle
puts "destroying the main window"
flush stdout
destroy .
