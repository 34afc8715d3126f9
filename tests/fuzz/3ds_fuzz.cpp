// Feeds arbitrary bytes to the 3D Studio reader as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/3ds/format_3ds.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("3ds-input", zv_import_3ds)
