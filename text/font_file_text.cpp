// Text from a native-format font file. Until the font loading is in place
// no font is ever loaded, so every text reports that and makes nothing.
#include "text/font_file_text.h"

#include <cstdio>

object_t *create_text(const char *text)
{
    (void)text;
    printf("create_text: no font loaded\n");
    return nullptr;
}
