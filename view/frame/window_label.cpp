// The labels of the orthographic views. They are drawn with GL from an X font
// (glXUseXFont), since X drawing over a GL window is lost at the next frame.
#include <GL/glx.h>

#include <cstdio>
#include <string>

#include "core/prefs.h"
#include "core/utf8.h"
#include "tk/tcl_interp.h"
#include "view/gl/view_records.h"
#include "view/frame/window_label.h"

namespace {

const int first_glyph = 0, glyph_count = 256;  // the font's Latin-1 range

XFontStruct *label_font = nullptr;
bool label_font_tried = false;
GLuint label_lists[3];  // per view: lists need not be shared between contexts

XFontStruct *load_label_font()
{
    if (label_font_tried || !display)
        return label_font;
    label_font_tried = true;
    const char *wanted = prefs.font_main ? prefs.font_main : "";
    label_font = XLoadQueryFont(display, wanted);
    if (!label_font) {
        printf("failed to load font %s for window labels - using 8x13\n", wanted);
        label_font = XLoadQueryFont(display, "8x13");
        // Every X server has "fixed"; without it there would be no labels.
        if (!label_font)
            label_font = XLoadQueryFont(display, "fixed");
    }
    return label_font;
}

const char *label_text(int view)
{
    switch (view) {
    case VIEW_FRONT: return prefs.window_label_xy;
    case VIEW_SIDE: return prefs.window_label_zy;
    case VIEW_PLAN: return prefs.window_label_xz;
    default: return nullptr;
    }
}

}  // namespace

// Decodes UTF-8 into the font's byte codes; what the font lacks becomes '?'.
std::string label_to_latin1(const char *text)
{
    std::string out;
    for (uint32_t code : utf8_decode(text))
        out += code < 256 && code >= 32 ? (char)code : '?';
    return out;
}

void draw_window_label(int view)
{
    const char *text = label_text(view);
    ZVView *v = text ? winview[view] : nullptr;
    if (!v || !v->togl || !load_label_font())
        return;
    v->set_current();
    if (!label_lists[view]) {
        label_lists[view] = glGenLists(glyph_count);
        glXUseXFont(label_font->fid, first_glyph, glyph_count, label_lists[view]);
        // Mesa flags an error for glyphs the font lacks, though the lists are
        // built; it would otherwise be taken for a fault of the next frame.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    std::string bytes = label_to_latin1(text);
    v->prepare_opengl_mouse();
    glColor3ub(255, 255, 255);
    // Each glyph is placed by the font's own advance: some GL libraries give
    // empty glyphs such as the blank no advance of their own.
    int x = 6;
    for (char c : bytes) {
        glRasterPos2i(x, 16);
        glCallList(label_lists[view] + (unsigned char)c - first_glyph);
        x += XTextWidth(label_font, &c, 1);
    }
}

long alloc_colour(Display *dpy, Window window, int r, int g, int b)
{
    XWindowAttributes attributes;
    XColor colour;
    colour.red = (unsigned short)(r << 8);
    colour.green = (unsigned short)(g << 8);
    colour.blue = (unsigned short)(b << 8);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (!XGetWindowAttributes(dpy, window, &attributes) || !XAllocColor(dpy, attributes.colormap, &colour)) {
        printf("can't allocate X colour\n");
        return -1;
    }
    return (long)colour.pixel;
}
