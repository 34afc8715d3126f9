// The plug-in loader: shared objects in the home directory's plugins folder.
#pragma once

// Loads every plug-in; answers 1 when the folder could be read.
int load_all_plugins();
