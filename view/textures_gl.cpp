// Texture images as OpenGL texture objects, built with their mipmaps once per
// image and context group, and bound for drawing.
#include "view/textures_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#include "core/hooks.h"
#include "core/texture.h"
#include "view/window.h"

// strstr can find the name inside a longer one, so a hit counts only when a space or the string's
// start is before it and a space or the end is after it. Example: in "GL_EXT_foo_bar GL_EXT_foo",
// the hit at the start is followed by '_' and skipped; the second hit matches. Empty names and
// names with a space answer 0.
int extension_in_list(const char *extensions, const char *name)
{
    if (!extensions || !name || !*name || strchr(name, ' '))
        return 0;
    size_t n = strlen(name);
    for (const char *p = extensions; (p = strstr(p, name)) != nullptr; p += n) {
        bool starts = p == extensions || p[-1] == ' ';
        bool ends = p[n] == ' ' || p[n] == '\0';
        if (starts && ends)
            return 1;
    }
    return 0;
}

int QueryExtension(const char *name)
{
    // Reads the extension string of the current context; a null string answers 0.
    return extension_in_list(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), name);
}

unsigned int texture_gen_index()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

// depth is the image's channel count; any value other than 1 to 3 is read as four channels.
static GLenum format_of(int depth)
{
    switch (depth) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

void texture_build(ZVImageStruct *image)
{
    // An image without pixels or with a zero side builds nothing and keeps its index.
    if (!image || !image->data || !image->width || !image->height)
        return;
    // Index 0 is GL's reserved texture name, so it marks an image that has no name yet; a name is
    // made once and reused on later builds.
    if (image->index == 0)
        image->index = (int)texture_gen_index();
    // Rows are read tightly packed: a 5-pixel RGB row is 15 bytes, which the default 4-byte
    // alignment would pad to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    debugf("binding texture with index %d\n", image->index);
    glBindTexture(GL_TEXTURE_2D, (GLuint)image->index);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The minification filter samples mipmaps, which is why the image goes through
    // gluBuild2DMipmaps and not a single glTexImage2D.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The channel count doubles as the internal format, which the legacy 1-4 component form
    // accepts.
    gluBuild2DMipmaps(GL_TEXTURE_2D, image->depth, image->width, image->height, format_of(image->depth),
                      GL_UNSIGNED_BYTE, image->data);
}

void bind_texture(ZVImageStruct *image)
{
    if (!image)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, (GLuint)image->index);
    if (image->depth == 4) {
        glAlphaFunc(GL_GREATER, 0.01f);
        glEnable(GL_ALPHA_TEST);
    }
}

void bind_texture_id(int id) { bind_texture(texture_id_to_image(id)); }

void view_texture_build_for_all_windows(ZVImageStruct *image)
{
    // Only the front view's and the 3D view's contexts are built here. Views without a widget are
    // skipped. set_current comes first because texture_build works on the current context.
    for (int view : {VIEW_FRONT, VIEW_3D}) {
        ZVView *v = winview[view];
        if (!v || !v->togl)
            continue;
        v->set_current();
        texture_build(image);
    }
}
