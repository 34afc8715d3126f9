// Feeds arbitrary bytes to the Quake III map reader as a file; whatever it
// answers is freed again.
#include <cstdint>

#include "core/object.h"
#include "formats/bsp/bsp.h"
#include "fuzz_input.h"

static fuzz_input input;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return input.init("bsp-input") ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *path = input.put(data, size);
    if (!path)
        return 0;
    object_t *result = zv_import_quake3bsp(path);
    if (result)
        object_free(result);
    headless_clear();
    return 0;
}
