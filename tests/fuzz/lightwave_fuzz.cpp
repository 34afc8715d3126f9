// Feeds arbitrary bytes to the LightWave reader (objects and scenes) as a file; whatever it
// answers is freed again.
#include <cstdint>

#include "core/object.h"
#include "formats/lightwave/lightwave.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("lightwave-input", zv_import_lightwave)
