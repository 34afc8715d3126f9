// Feeds arbitrary bytes to the LightWave reader (objects and scenes) as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/lightwave/lightwave.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("lightwave-input", zv_import_lightwave)
