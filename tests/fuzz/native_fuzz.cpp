// Feeds arbitrary bytes to the native model reader as a file: the current
// reader and, through the header's version, the reader of the older
// versions. Whatever it answers is freed again.
#include <cstdint>

#include "core/native.h"
#include "core/object.h"
#include "fuzz_input.h"

static fuzz_input input;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return input.init("zv-input") ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *path = input.put(data, size);
    if (!path)
        return 0;
    object_t *root = readfile_zv2(path);
    if (root)
        object_free(root);
    headless_clear();
    return 0;
}
