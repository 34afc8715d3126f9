// Feeds arbitrary bytes to the Quake III map reader as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/bsp/bsp.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("bsp-input", zv_import_quake3bsp)
