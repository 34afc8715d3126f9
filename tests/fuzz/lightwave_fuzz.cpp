// Feeds arbitrary bytes to the LightWave reader (objects and scenes) as a file; whatever it
// answers is freed again.
#include <cstdint>

#include "core/object.h"
#include "formats/lightwave/lightwave.h"
#include "fuzz_input.h"

static fuzz_input input;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return input.init("lightwave-input") ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *path = input.put(data, size);
    if (!path)
        return 0;
    object_t *result = zv_import_lightwave(path);
    if (result)
        object_free(result);
    headless_clear();
    return 0;
}
