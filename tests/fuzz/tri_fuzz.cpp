// Feeds arbitrary bytes to the triangle reader (Alias binary files and TRI
// text) as a file; what it answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/tri/tri.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("tri-input", zv_import_aliastri)
