// Formatting into strings of any length lives in the core.
#pragma once

#include "core/strformat.h"
