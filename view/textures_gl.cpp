// Texture images as OpenGL texture objects, built with their mipmaps once per
// image and context group, and bound for drawing.
#include "view/textures_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "core/texture.h"
#include "view/window.h"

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
    return extension_in_list(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), name);
}

unsigned int texture_gen_index()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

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
    if (!image || !image->data || !image->width || !image->height)
        return;
    if (image->index == 0)
        image->index = (int)texture_gen_index();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    debugf("binding texture with index %d\n", image->index);
    glBindTexture(GL_TEXTURE_2D, (GLuint)image->index);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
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
    for (int view : {VIEW_FRONT, VIEW_3D}) {
        ZVView *v = winview[view];
        if (!v || !v->togl)
            continue;
        v->set_current();
        texture_build(image);
    }
}

void window_draw_texture(int id, const char *path, float scale)
{
    Togl *togl = togl_from_path(path);
    ZVImageStruct *image = id >= 0 && id < zv_get_num_textures() ? texture_id_to_image(id) : nullptr;
    if (!togl)
        return;
    Togl_MakeCurrent(togl);
    if (!image || !image->width || !image->height)
        return;
    int width = Togl_Width(togl), height = Togl_Height(togl);
    printf("draw text window %d %d\n", width, height);
    if (scale <= 0)
        scale = std::min((float)width / image->width, (float)height / image->height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    texture_build(image);
    bind_texture(image);
    glColor3f(1, 1, 1);
    float w = scale * image->width, h = scale * image->height;
    glBegin(GL_QUAD_STRIP);
    glTexCoord2f(0, 0);
    glVertex2f(0, height - h);
    glTexCoord2f(1, 0);
    glVertex2f(w, height - h);
    glTexCoord2f(0, 1);
    glVertex2f(0, (float)height);
    glTexCoord2f(1, 1);
    glVertex2f(w, (float)height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    // Drawn into the back buffer of a double-buffered widget, the picture
    // would stay unseen.
    GLboolean doubled = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    if (doubled)
        Togl_SwapBuffers(togl);
}
