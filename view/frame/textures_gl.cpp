// Texture images as OpenGL textures, built with their mipmaps once per image
// and context group, and bound for drawing: texture objects, or display
// lists that send the image again on an OpenGL 1.0 implementation.
#include "view/frame/textures_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "core/prefs.h"
#include "core/texture.h"
#include "tk/tcl_interp.h"
#include "view/gl/togl_adapter.h"
#include "view/frame/gl_mesh.h"
#include "view/frame/renderer.h"
#include "view/gl/view_records.h"

// Matches a whole word in a list of names separated by spaces, so a name that starts a longer one
// is not taken: looking for GL_EXT_foo in "GL_EXT_foobar GL_EXT_foo", the first hit ends before
// 'b' and is skipped, and the second is preceded by a space and ends at the terminator, so 1 is
// returned. An empty name, or one with a space, is refused because it could match across words.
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

// Reads the extension string of whatever context is current; a null string from glGetString gives
// 0.
int QueryExtension(const char *name)
{
    return extension_in_list(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), name);
}

// A display list name when old_opengl is set, otherwise a texture object name; texture_build and
// texture_is_built take 0 as not made yet.
unsigned int texture_gen_index()
{
    if (old_opengl)
        return glGenLists(1);
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

// The image depth is its component count per pixel; any depth other than 1, 2 or 3 is read as
// RGBA.
static GLenum format_of(int depth)
{
    switch (depth) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

unsigned long textures_built = 0;

static void build_mipmaps(const ZVImageStruct *image)
{
    // The depth also serves as the internal format's component count, and the whole chain of
    // mipmap levels is built from the one image.
    gluBuild2DMipmaps(GL_TEXTURE_2D, image->depth, image->width, image->height, format_of(image->depth),
                      GL_UNSIGNED_BYTE, image->data);
}

// Images without pixels or size are skipped. The index is made once and then reused, so a second
// build replaces the image under the same name. A view of the group must be current.
void texture_build(ZVImageStruct *image)
{
    if (!image || !image->data || !image->width || !image->height)
        return;
    if (image->index == 0)
        image->index = (int)texture_gen_index();
    textures_built++;
    // Rows are read without padding: a row of 3 RGB pixels is 9 bytes, which the default alignment
    // of 4 would read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!old_opengl) {
        debugf("binding texture with index %d\n", image->index);
        glBindTexture(GL_TEXTURE_2D, (GLuint)image->index);
    }
    // On OpenGL 1.0 these are the one texture state, shared by every image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A mipmapped minifying filter, which the levels built below make complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (old_opengl) {
        // Compiled, not run: binding the texture calls the list, which
        // sends the image to GL again.
        glNewList((GLuint)image->index, GL_COMPILE);
        build_mipmaps(image);
        glEndList();
    } else {
        build_mipmaps(image);
    }
}

// Expects a non-null image whose index was built in the current group.
void texture_select(const ZVImageStruct *image)
{
    if (old_opengl)
        glCallList((GLuint)image->index);
    else
        glBindTexture(GL_TEXTURE_2D, (GLuint)image->index);
}

void bind_texture(ZVImageStruct *image)
{
    if (!image)
        return;
    glEnable(GL_TEXTURE_2D);
    texture_select(image);
    // Only four-component images get the alpha test, which drops fragments whose alpha is 0.01 or
    // less.
    if (image->depth == 4) {
        glAlphaFunc(GL_GREATER, 0.01f);
        glEnable(GL_ALPHA_TEST);
    }
}

void bind_texture_id(int id) { bind_texture(texture_id_to_image(id)); }

// Runs fn once in each group of views that share their GL objects, with
// one of the group's views current.
template <typename Fn> static void in_each_view_group(Fn fn)
{
    bool done[4] = {false, false, false, false};
    // Within each group, the first of these views that has a widget is the one made current.
    for (int view : {VIEW_FRONT, VIEW_SIDE, VIEW_PLAN, VIEW_3D}) {
        ZVView *v = winview[view];
        if (!v || !v->togl)
            continue;
        int group = gl_context_group(view);
        // A group outside 0..3 is skipped, which keeps it within done.
        if (group < 0 || group > 3 || done[group])
            continue;
        done[group] = true;
        v->set_current();
        fn();
    }
}

void view_texture_build_for_all_windows(ZVImageStruct *image)
{
    in_each_view_group([image] { texture_build(image); });
}

static bool texture_is_built(const ZVImageStruct *image)
{
    if (image->index == 0)
        return false;
    return old_opengl ? glIsList((GLuint)image->index) : glIsTexture((GLuint)image->index);
}

void texture_ensure_built(ZVImageStruct *image)
{
    if (image && !texture_is_built(image))
        texture_build(image);
}

// The name is deleted in every group, and then the index goes back to 0, so the next texture_build
// makes a new name.
void view_texture_free_for_all_windows(ZVImageStruct *image)
{
    if (!image || image->index == 0)
        return;
    const GLuint name = (GLuint)image->index;
    in_each_view_group([name] {
        if (old_opengl)
            glDeleteLists(name, 1);
        else
            glDeleteTextures(1, &name);
    });
    image->index = 0;
}

// Frees under the present mode before old_opengl changes, because the names are lists or textures
// by that mode and must be deleted with the matching call.
void view_textures_remake(ZVImageStruct *const *images, int count, int as_lists)
{
    for (int i = 0; i < count; i++)
        view_texture_free_for_all_windows(images[i]);
    old_opengl = as_lists ? 1 : 0;
    in_each_view_group([images, count] {
        // OpenGL 1.0 has one texture: the one no texture object replaces.
        glBindTexture(GL_TEXTURE_2D, 0);
        for (int i = 0; i < count; i++)
            texture_build(images[i]);
    });
}

// The widget of a Tk path below the main window, or null.
static Togl *togl_of_path(const char *path)
{
    // Tk_NameToWindow leaves an error in the interpreter's result for an unknown path, and the
    // reset clears it.
    if (!interp || !tkmainwindow || !path || !*path)
        return nullptr;
    Tk_Window tkwin = Tk_NameToWindow(interp, path, tkmainwindow);
    Tcl_ResetResult(interp);
    return tkwin ? Togl_TkWindowToTogl(tkwin) : nullptr;
}

// Draws texture id in the window's top-left corner, in pixel coordinates. An id outside the table
// returns after the window is made current, with nothing drawn.
void window_draw_texture(int id, const char *path, float scale)
{
    Togl *togl = togl_of_path(path);
    if (!togl) {
        display_message("window_draw_texture: %s is not a view widget", path ? path : "");
        return;
    }
    Togl_MakeCurrent(togl);
    ZVImageStruct *image = id >= 0 && id < numtextures ? texture[id] : nullptr;
    if (!image)
        return;
    const int width = Togl_Width(togl), height = Togl_Height(togl);
    printf("draw text window %d %d\n", width, height);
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
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texture_ensure_built(image);
    glEnable(GL_TEXTURE_2D);
    texture_select(image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glColor3f(1, 1, 1);
    // Scale 0.5 of a 256x128 image in a 400x300 window gives a quad from (0,236) to (128,300);
    // t=0, the first row of the image data, lies on its lower edge.
    const float w = scale * image->width, h = scale * image->height;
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
}

void window_clear_and_draw_texture(int id, const char *path, float scale)
{
    Togl *togl = togl_of_path(path);
    if (togl) {
        Togl_MakeCurrent(togl);
        const int colour = prefs.col_background;
        // The background is packed as 0xRRGGBB: 0x336699 gives 0.2, 0.4 and 0.6.
        glClearColor(((colour >> 16) & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, (colour & 0xff) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Runs even when the path names no widget, and window_draw_texture then reports it.
    window_draw_texture(id, path, scale);
}
