// Feeds arbitrary bytes to the 3D Studio reader as a file; whatever it
// answers is freed again.
#include <cstdint>

#include "core/object.h"
#include "formats/3ds/format_3ds.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("3ds-input", zv_import_3ds)
