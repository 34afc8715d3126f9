// Tcl's allocator, for strings that linked Tcl variables own.
#include "tk/tcl_string.h"

static char *tcl_allocate(size_t bytes) { return Tcl_Alloc(static_cast<unsigned>(bytes)); }

static void tcl_release(char *block) { Tcl_Free(block); }

const pref_string_allocator tcl_string_allocator = {tcl_allocate, tcl_release};
