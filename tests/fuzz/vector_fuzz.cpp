// Feeds arbitrary bytes to the vector reader as a file; whatever it
// answers is freed again.
#include <cstdint>

#include "core/object.h"
#include "formats/vector/vector.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("vector-input", zv_import_vector)
