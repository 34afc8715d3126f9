// Feeds arbitrary bytes to the BMP image reader; whatever it answers is freed.
#include "core/texture.h"
#include "formats/images/images.h"
#include "image_fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return quiet_image_readers(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zvimage_free(bmp_decode(data, size, "fuzz.bmp"));
    headless_clear();
    return 0;
}
