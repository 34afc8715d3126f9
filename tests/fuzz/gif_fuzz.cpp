// Feeds arbitrary bytes to the GIF image reader; what it answers is checked
// and freed.
#include "formats/images/images.h"
#include "image_fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return quiet_image_readers(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int count = 0;
    gif_picture *pictures = gif_decode_first(data, size, "fuzz.gif", &count);
    for (int i = 0; pictures && i < count; i++)
        fuzz_check_pixels(pictures[i].width, pictures[i].height, pictures[i].depth, pictures[i].data);
    gif_pictures_free(pictures, count);
    headless_clear();
    return 0;
}
