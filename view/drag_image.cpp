// The still picture of a live drag: colours and depths read back from the
// view's back buffer after the parts the drag leaves in place are drawn, and
// drawn back at each later step of the drag, which then sends GL only what
// moves. On a model of a million surfaces that is a few milliseconds a view
// in place of a whole frame.
#define GL_GLEXT_PROTOTYPES 1
#include "view/drag_image.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/changes.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "view/draw_cache.h"
#include "view/renderer.h"
#include "view/window.h"

drag_layer current_drag_layer = LAYER_ALL;
int drag_inside_moved_object = 0;
int drag_images_enabled = 1;
unsigned long drag_images_kept = 0, drag_images_restored = 0;

namespace {

// What the picture shows: it is put back only while all of it holds. The
// matrices stand for the view's zoom, pan and camera.
struct picture_key {
    int width = 0, height = 0;
    unsigned geometry = 0, selection = 0;
    float modelview[16] = {0}, projection[16] = {0};
    bool operator==(const picture_key &o) const
    {
        return width == o.width && height == o.height && geometry == o.geometry && selection == o.selection &&
               std::memcmp(modelview, o.modelview, sizeof modelview) == 0 &&
               std::memcmp(projection, o.projection, sizeof projection) == 0;
    }
};

struct kept_picture {
    bool kept = false;
    picture_key key;
    std::vector<uint32_t> colours;
    // As floats: GL gives a depth back as the same float and puts that
    // float back as the same depth, where an unsigned int of 32 bits loses
    // the last bit of a 24-bit depth on the way (marks and edges that tie
    // in depth would then come out otherwise).
    std::vector<float> depths;
};

kept_picture pictures[4];

picture_key key_of(int view)
{
    picture_key k;
    k.width = window_geom[view].width;
    k.height = window_geom[view].height;
    k.geometry = model_geometry_generation;
    k.selection = model_selection_generation;
    glGetFloatv(GL_MODELVIEW_MATRIX, k.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, k.projection);
    return k;
}

// Pixel transfers of whole rows, with nothing of the frame's state applied
// to the fragments they make; the frame's state comes back after.
struct plain_pixels {
    GLint pack = 4, unpack = 4;
    plain_pixels()
    {
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_PIXEL_MODE_BIT);
        for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_FOG, GL_SCISSOR_TEST,
                           GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_DITHER})
            glDisable(cap);
        glPixelZoom(1, 1);
    }
    ~plain_pixels()
    {
        glPopAttrib();
        glPixelStorei(GL_PACK_ALIGNMENT, pack);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    }
};

}  // namespace

bool drag_image_usable(int view)
{
    if (!drag_images_enabled || !draw_cache_enabled || !draw_buffers_enabled || !manipulation ||
        render_mode == GL_SELECT || view < 0 || view > 3)
        return false;
    return view == 3 || (prefs.filled_orth && prefs.doublebuffer_orth);
}

bool drag_image_restore(int view)
{
    kept_picture &p = pictures[view];
    if (!p.kept || !(p.key == key_of(view)))
        return false;
    plain_pixels plain;
    glDrawBuffer(GL_BACK);
    glWindowPos2i(0, 0);
    glDisable(GL_DEPTH_TEST);
    glDrawPixels(p.key.width, p.key.height, GL_RGBA, GL_UNSIGNED_BYTE, p.colours.data());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDrawPixels(p.key.width, p.key.height, GL_DEPTH_COMPONENT, GL_FLOAT, p.depths.data());
    drag_images_restored++;
    return true;
}

void drag_image_keep(int view)
{
    kept_picture &p = pictures[view];
    p.key = key_of(view);
    const size_t pixels = (size_t)p.key.width * (size_t)p.key.height;
    p.colours.resize(pixels);
    p.depths.resize(pixels);
    plain_pixels plain;
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.key.width, p.key.height, GL_RGBA, GL_UNSIGNED_BYTE, p.colours.data());
    glReadPixels(0, 0, p.key.width, p.key.height, GL_DEPTH_COMPONENT, GL_FLOAT, p.depths.data());
    p.kept = pixels > 0;
    drag_images_kept++;
}

void drag_image_forget(int view)
{
    if (view >= 0 && view <= 3)
        pictures[view].kept = false;
}
