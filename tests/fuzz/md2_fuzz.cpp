// Feeds arbitrary bytes to the MD2 reader as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/md2/md2.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("md2-input", zv_import_md2)
