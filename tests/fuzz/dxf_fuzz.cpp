// Feeds arbitrary bytes to the DXF reader as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/dxf/dxf.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("dxf-input", zv_import_dxf)
