// The installation's folder: the scripts, the shared settings file and the
// program's own data files are found below it.
#pragma once

// Null until start-up sets it. Held with the Tcl allocator: the linked Tcl
// variable ZORV_HOME frees and replaces it when a script assigns it.
extern char *ZORV_HOME;
