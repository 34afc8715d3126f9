// Strings that a linked Tcl variable owns: Tcl frees and replaces them when a
// script assigns the variable, so they come from the Tcl allocator.
#pragma once

#include <tcl.h>

#include <cstring>

#include "core/prefs.h"

inline char *tcl_strdup(const char *text)
{
    size_t n = strlen(text) + 1;
    char *copy = Tcl_Alloc((unsigned)n);
    memcpy(copy, text, n);
    return copy;
}

// Tcl's allocator for the string preferences, which the layer that links
// them to Tcl variables gives them first (prefs_use_string_allocator).
extern const pref_string_allocator tcl_string_allocator;
