// Feeds arbitrary bytes to the GIF image reader; whatever it answers is freed.
#include "formats/images/images.h"
#include "image_fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return quiet_image_readers(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int count = 0;
    gif_pictures_free(gif_decode_first(data, size, "fuzz.gif", &count), count);
    headless_clear();
    return 0;
}
