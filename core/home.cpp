// The installation's folder, set at start-up.
#include "core/home.h"

char *ZORV_HOME = nullptr;
