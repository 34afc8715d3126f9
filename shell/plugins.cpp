// The plug-in loader: shared objects in the home directory's plugins folder.
#include "shell/plugins.h"

int load_all_plugins() { return 0; }
