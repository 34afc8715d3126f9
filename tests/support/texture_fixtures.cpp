// Made-up texture images: a loader of the ".zvtest" suffix that answers an
// image for any name, without a file.
#include "support/texture_fixtures.h"

#include <string>

#include "core/memory.h"
#include "core/texture.h"

namespace {

ZVImageStruct *load_made_up(char *name)
{
    ZVImageStruct *image = new_zvimage(name);
    unsigned char *data = static_cast<unsigned char *>(myalloc(1));
    data[0] = 128;
    zv_image_set_dim(image, 1, 1, 1);
    zv_image_set_data(image, data);
    return image;
}

}  // namespace

void ensure_test_textures(int n)
{
    static bool registered = false;
    if (!registered) {
        zv_register_texture_loader(".zvtest", "made-up test images", load_made_up);
        registered = true;
    }
    for (int i = numtextures; i < n; i++)
        add_new_texture_opt(("made-up-" + std::to_string(i) + ".zvtest").c_str(), "");
}
