// Feeds arbitrary bytes to the vector reader as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/vector/vector.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("vector-input", zv_import_vector)
