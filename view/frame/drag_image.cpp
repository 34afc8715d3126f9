// The still picture of a view: colours and depths read back from the view's
// back buffer once the parts that stay are drawn, and drawn back at the next
// frame, which then sends GL only the rest. A live drag keeps what it leaves
// in place; a big model at rest keeps the whole of it, so that a frame that
// changes only what is selected in surface or vertex mode draws only the
// highlights over it. On a model of a million surfaces that is a few
// milliseconds a view in place of a whole frame.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame/drag_image.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/changes.h"
#include "core/lights.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/world.h"
#include "view/frame/background.h"
#include "view/frame/draw_cache.h"
#include "view/frame/draw_objects.h"
#include "view/gl/materials_gl.h"
#include "view/frame/renderer.h"
#include "view/frame/textures_gl.h"
#include "view/gl/view_records.h"
#include "view/gl/word_hash.h"

drag_layer current_drag_layer = LAYER_ALL;
int drag_inside_moved_object = 0;
int drag_images_enabled = 1;
long rest_pictures_from_surfaces = 100000;
unsigned long drag_images_kept = 0, drag_images_restored = 0, rest_pictures_kept = 0, rest_pictures_restored = 0;

namespace {

// What the picture shows: it is put back only while all of it holds. The
// matrices stand for the view's zoom, pan and camera. A drag's picture holds
// for one selection; a picture at rest holds for any selection that leaves
// the model drawn alike, which `look` sums up with everything else the
// frame draws before the highlights.
struct picture_key {
    bool drag = false;
    int width = 0, height = 0;
    unsigned geometry = 0, selection = 0;
    uint64_t look = 0;
    float modelview[16] = {0}, projection[16] = {0};
    bool operator==(const picture_key &o) const
    {
        return drag == o.drag && width == o.width && height == o.height && geometry == o.geometry &&
               selection == o.selection && look == o.look &&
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

// Two pictures a view, the one put back or kept last first: a click that
// selects something where nothing was selected pushes the faces back, and
// the one that clears the selection brings them forward again, so clicks
// on and beside the model go between two pictures.
constexpr int PICTURES = 2;
kept_picture pictures[4][PICTURES];
// The keys of each view's last two frames, and whether the frame being
// drawn has the same as one of them.
picture_key last_frame[4], frame_before[4];
bool like_last_frame[4] = {false, false, false, false};

// Makes the view's picture at `at` its first.
void put_first(int view, int at)
{
    for (; at > 0; at--)
        std::swap(pictures[view][at], pictures[view][at - 1]);
}

// A running hash of whole records.
struct byte_hash : word_hash {
    template <class T> void add(const T &v) { add_bytes(&v, sizeof v); }
};

void add_objects(byte_hash &h, const object_t *obj)
{
    h.add(*obj);
    for (const listitem *k = obj->kids; k; k = k->next)
        add_objects(h, static_cast<const object_t *>(k->data));
}

// Everything a frame at rest draws before the highlights, but the geometry
// (its own counter), the matrices and what is selected within objects: the
// select mode and the faces' offset (which follows whether anything is
// selected), every object and light as it stands (selected or not, hidden,
// locked, its subdivision and texture), the preferences, the palette's
// materials, the textures and the view's background image.
uint64_t look_at_rest(int view)
{
    byte_hash h;
    h.add(selectmode);
    h.add(faces_pushed_back(view));
    h.add(palette_generation());
    for (int i = 0; i < zv_get_num_palette(); i++)
        if (const material_t *m = palette[i])
            h.add(*m);
    h.add(textures_built);
    h.add(prefs);
    if (view >= 0 && view <= 2) {
        h.add(background_image[view]);
        h.add(background_image_xoffset[view]);
        h.add(background_image_yoffset[view]);
        h.add(background_image_scale[view]);
    }
    if (world)
        add_objects(h, world);
    // The lights the frame lights the model with: a light's record goes on
    // past the object's, with its colours, kind and direction.
    for (const listitem *l = lights; l; l = l->next)
        if (object_is_light(static_cast<const object_t *>(l->data)))
            h.add(*static_cast<const light_t *>(l->data));
    return h.h;
}

picture_key key_of(int view)
{
    picture_key k;
    k.drag = manipulation != 0;
    k.width = window_geom[view].width;
    k.height = window_geom[view].height;
    k.geometry = model_geometry_generation;
    if (k.drag)
        k.selection = model_selection_generation;
    else
        k.look = look_at_rest(view);
    glGetFloatv(GL_MODELVIEW_MATRIX, k.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, k.projection);
    return k;
}

long surfaces_in(const object_t *obj)
{
    long n = obj->numsurf;
    for (const listitem *k = obj->kids; k; k = k->next)
        n += surfaces_in(static_cast<const object_t *>(k->data));
    return n;
}

// Whether a drag leaves some of the tree's geometry in place (`moved`: obj
// lies inside an object the drag moves whole). A drag of objects that
// moves every one of them leaves only what a clear and the grids draw,
// which a step draws again sooner than it puts a picture back. A drag of
// surfaces or vertices is taken to leave some in place.
bool drag_leaves_in_place(const object_t *obj, bool moved)
{
    if (selectmode != SELECT_MODE_GROUP && selectmode != SELECT_MODE_OBJECT)
        return true;
    moved = moved || (obj->flags & OBJECT_SELECTED);
    if (!moved && obj != world && obj->type != OBJECT_LIGHT && (obj->numsurf > 0 || obj->numvert > 0))
        return true;
    for (const listitem *k = obj->kids; k; k = k->next)
        if (drag_leaves_in_place(static_cast<const object_t *>(k->data), moved))
            return true;
    return false;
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
    if (!drag_images_enabled || !draw_cache_enabled || !draw_buffers_enabled || render_mode == GL_SELECT ||
        view < 0 || view > 3)
        return false;
    if (view != 3 && !(prefs.filled_orth && prefs.doublebuffer_orth))
        return false;
    if (manipulation)
        return world && drag_leaves_in_place(world, false);
    return world && surfaces_in(world) >= rest_pictures_from_surfaces;
}

bool drag_image_restore(int view)
{
    const picture_key now = key_of(view);
    like_last_frame[view] = now == last_frame[view] || now == frame_before[view];
    frame_before[view] = last_frame[view];
    last_frame[view] = now;
    int at = 0;
    while (at < PICTURES && !(pictures[view][at].kept && pictures[view][at].key == now))
        at++;
    if (at == PICTURES)
        return false;
    put_first(view, at);
    const kept_picture &p = pictures[view][0];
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
    if (p.key.drag)
        drag_images_restored++;
    else
        rest_pictures_restored++;
    return true;
}

bool drag_image_worth_keeping(int view)
{
    return view >= 0 && view <= 3 && (last_frame[view].drag || like_last_frame[view]);
}

void drag_image_keep(int view)
{
    // In the place of the picture put back or kept longest ago.
    put_first(view, PICTURES - 1);
    kept_picture &p = pictures[view][0];
    p.key = last_frame[view];  // taken by drag_image_restore earlier in this frame
    const size_t pixels = (size_t)p.key.width * (size_t)p.key.height;
    p.colours.resize(pixels);
    p.depths.resize(pixels);
    plain_pixels plain;
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.key.width, p.key.height, GL_RGBA, GL_UNSIGNED_BYTE, p.colours.data());
    glReadPixels(0, 0, p.key.width, p.key.height, GL_DEPTH_COMPONENT, GL_FLOAT, p.depths.data());
    p.kept = pixels > 0;
    if (p.key.drag)
        drag_images_kept++;
    else
        rest_pictures_kept++;
}

void drag_image_forget(int view)
{
    if (view >= 0 && view <= 3)
        for (kept_picture &p : pictures[view])
            p.kept = false;
}
