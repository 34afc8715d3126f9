// Feeds arbitrary bytes to the native model reader as a file: the current
// reader and, through the header's version, the reader of the older
// versions. Whatever it answers is freed again.
#include "core/native.h"
#include "core/object.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return fuzz_file::init(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzz_file::load(data, size))
        return 0;
    object_t *root = readfile_zv2(fuzz_file::path().c_str());
    if (root)
        object_free(root);
    headless_clear();
    return 0;
}
