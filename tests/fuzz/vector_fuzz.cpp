// Feeds arbitrary bytes to the vector reader as a file; whatever it
// answers is freed again.
#include "formats/vector/vector.h"
#include "core/object.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return fuzz_file::init(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzz_file::load(data, size))
        return 0;
    std::string path = fuzz_file::path();
    object_t *root = zv_import_vector(&path[0]);
    if (root)
        object_free(root);
    headless_clear();
    return 0;
}
