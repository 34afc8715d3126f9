// Feeds arbitrary bytes to the BMP image reader; what it answers is checked
// and freed.
#include "core/texture.h"
#include "formats/images/images.h"
#include "image_fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return quiet_image_readers(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ZVImageStruct *image = bmp_decode(data, size, "fuzz.bmp");
    fuzz_check_image(image);
    zvimage_free(image);
    headless_clear();
    return 0;
}
