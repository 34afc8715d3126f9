// Feeds arbitrary bytes to the RWX reader as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/rwx/rwx.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("rwx-input", zv_import_rwx)
