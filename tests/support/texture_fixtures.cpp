// Made-up texture images (a loader of the ".zvtest" suffix that answers an
// image for any name, without a file), the texture table's block count and
// a loader of one-pixel test image files.
#include "support/texture_fixtures.h"

#include <fstream>
#include <string>

#include "core/memory.h"
#include "core/texture.h"

namespace {

ZVImageStruct *one_pixel(const char *name, unsigned char value)
{
    ZVImageStruct *image = new_zvimage(name);
    unsigned char *data = static_cast<unsigned char *>(myalloc(1));
    data[0] = value;
    zv_image_set_dim(image, 1, 1, 1);
    zv_image_set_data(image, data);
    return image;
}

ZVImageStruct *load_made_up(char *name) { return one_pixel(name, 128); }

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

int texture_table_blocks()
{
    int n = 0;
    for (int i = 0; i < numtextures; i++)
        n += 1 + (texture[i]->name != nullptr) + (texture[i]->origname != nullptr) + (texture[i]->data != nullptr);
    return n;
}

ZVImageStruct *load_one_pixel_image(char *filename)
{
    std::ifstream in(filename, std::ios::binary);
    char c = 0;
    if (!in.get(c))
        return nullptr;
    return one_pixel(filename, (unsigned char)c);
}
