// The program's version string.
#include "core/version.h"

const char *get_version_string() { return "ZORV 4.0f"; }
