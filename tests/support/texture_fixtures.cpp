// Texture-table counting and a loader of one-pixel test images.
#include "support/texture_fixtures.h"

#include <fstream>

#include "core/memory.h"
#include "core/texture.h"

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
    ZVImageStruct *image = new_zvimage(filename);
    unsigned char *data = static_cast<unsigned char *>(myalloc(1));
    data[0] = (unsigned char)c;
    zv_image_set_dim(image, 1, 1, 1);
    zv_image_set_data(image, data);
    return image;
}
