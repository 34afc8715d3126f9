// Background images of the flat views: loading, setting and clearing them per
// view, and drawing one behind a view's grid.
#include "view/background.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/hooks.h"
#include "core/prefs.h"
#include "core/texture.h"
#include "core/types.h"
#include "view/coords.h"
#include "view/draw2d.h"
#include "view/textures_gl.h"
#include "view/window.h"

// There is one slot per flat view: 0 front, 1 side, 2 plan. Several slots may hold the same image
// pointer, and an image is freed once no slot holds it.
ZVImageStruct *background_image[3] = {nullptr, nullptr, nullptr};
int background_image_xoffset[3] = {0, 0, 0};
int background_image_yoffset[3] = {0, 0, 0};
float background_image_scale[3] = {1, 1, 1};

namespace {

// Only views 0 to 2 pass. View 3, which the load and clear calls take to mean all three views,
// does not.
bool flat_view(int view) { return view >= 0 && view <= 2; }

// An image no view shows any longer is released (one image may serve all
// three views).
void release_if_unused(ZVImageStruct *image)
{
    // The caller must already have taken the image out of its slot, or the scan below finds it
    // still shown and keeps it.
    if (!image)
        return;
    for (ZVImageStruct *shown : background_image)
        if (shown == image)
            return;
    // An image loaded into all three views is freed only when the last of those views drops it.
    zvimage_free(image);
}

// The depth is bytes per pixel: 1 is grey, 2 is grey with alpha, 3 is RGB. Any other depth is read
// as RGBA.
GLenum pixel_format(int depth)
{
    switch (depth) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

}  // namespace

int load_background_image(const char *path, int view)
{
    // Views 0 to 3 are accepted here. A null path is refused with the same message as a bad view.
    if (!path || view < 0 || view > 3) {
        display_message("background image: there is no flat view %d (0 front, 1 side, 2 plan, 3 all three)", view);
        return 0;
    }
    // On a failed read nothing changes: the slots, offsets and scales keep their values.
    ZVImageStruct *image = texture_read(path, path);
    if (!image) {
        message_dialog("Failed to load '%s' as a background image", path);
        return 0;
    }
    // Each set releases that view's old image only when no other slot shows it. So an old image
    // shared by all three views is freed only by the third set.
    if (view == 3) {
        for (int v = 0; v <= 2; v++)
            set_background_image(v, image);
    } else {
        set_background_image(view, image);
    }
    return 1;
}

void set_background_image(int view, ZVImageStruct *image)
{
    if (!flat_view(view))
        return;
    // The slot is replaced before the old image is released, because the release scans the slots.
    // Setting the image a view already has releases nothing, which keeps a shown image from being
    // freed.
    ZVImageStruct *old = background_image[view];
    background_image[view] = image;
    if (old != image)
        release_if_unused(old);
    // The texture is built with this view's GL context current. A view without a widget only
    // records the image.
    if (image && view_has_widget(view)) {
        set_draw_win(view);
        texture_build(image);
    }
    // Redrawn even when the image is null, so a cleared view shows its grid alone.
    redraw(view);
}

void clear_background_image_win(int view)
{
    if (!flat_view(view))
        return;
    // Unlike set_background_image, this also resets the offset and scale. It does not redraw, so
    // callers must.
    ZVImageStruct *old = background_image[view];
    background_image[view] = nullptr;
    background_image_xoffset[view] = background_image_yoffset[view] = 0;
    background_image_scale[view] = 1;
    release_if_unused(old);
}

void clear_background_image(int view)
{
    if (view == 3) {
        for (int v = 0; v <= 2; v++)
            clear_background_image_win(v);
        // The three flat views are redrawn once, after all three are cleared.
        redraw_orth();
    } else if (flat_view(view)) {
        clear_background_image_win(view);
        redraw(view);
    } else {
        display_message("background image: there is no flat view %d (0 front, 1 side, 2 plan, 3 all three)", view);
    }
}

void display_background_image(int view, ZVImageStruct *image, int xoffset, int yoffset)
{
    // Nothing is drawn without a flat view, an image with pixel data, and a view record.
    if (!flat_view(view) || !image || !image->data || !winview[view])
        return;
    const int width = window_geom[view].width, height = window_geom[view].height;
    // Screen pixels per image pixel are the view's scale taken as a percentage times the image's
    // own scale. For example, a view scale of 200 and an own scale of 1.5 give 3.
    float s = winview[view]->scale / 100 * background_image_scale[view];
    const point3_t origin = {0, 0, 0};
    int ox, oy;
    // The model origin's window position is where the image's centre goes, moved by the offset in
    // image pixels times s.
    point2xy(&origin, &ox, &oy, view);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_STIPPLE);
    // Rows are read as tightly packed. At the default alignment of 4, a 3-byte image 101 pixels
    // wide would be read with a padded stride.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();

    if (prefs.use_textures_for_background_images) {
        // This projection puts the origin at the top left with y growing down, the same as
        // point2xy's window coordinates. So left and top below come straight from them.
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        // For example, with ox 300, an image 200 wide, xoffset 10 and s 2, left is 300 - (100 +
        // 10) * 2 = 80 and the quad is 400 wide.
        int left = (int)(ox - (image->width * 0.5f + xoffset) * s);
        int top = (int)(oy - (image->height * 0.5f + yoffset) * s);
        float w = s * image->width, h = s * image->height;
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        bind_texture(image);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glColor3f(1, 1, 1);
        glBegin(GL_QUAD_STRIP);
        glTexCoord2f(0, 1);
        glVertex2f((float)left, (float)top);
        glTexCoord2f(0, 0);
        glVertex2f((float)left, top + h);
        glTexCoord2f(1, 1);
        glVertex2f(left + w, (float)top);
        glTexCoord2f(1, 0);
        glVertex2f(left + w, top + h);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        return;
    }

    // Here y grows up from the bottom, hence height - oy for the row origin below.
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glPixelZoom(s, s);
    // Halving is in integers, so an image 101 wide is centred at 50.
    int x0 = (int)(ox - s * (xoffset + image->width / 2));
    int y0 = (int)((height - oy) - s * (yoffset + image->height / 2));
    int skip_pixels = 0, skip_rows = 0, columns = image->width, rows = image->height;
    // Clipped at the window's left and bottom rather than moved.
    if (x0 < 0) {
        // Parts left of or below the window are skipped in the source rather than moved. For
        // example, x0 -30 at s 2 skips 15 source columns and draws the remaining width - 15 from
        // window x 0.
        skip_pixels = (int)(-x0 / s);
        columns = (int)(x0 / s) + image->width;
        x0 = 0;
    }
    if (y0 < 0) {
        skip_rows = (int)(-y0 / s);
        rows = (int)(y0 / s) + image->height;
        y0 = 0;
    }
    // An image lying wholly left of or below the window draws nothing.
    if (columns > 0 && rows > 0) {
        // ROW_LENGTH keeps the full image width as the stride while pixels are skipped. All three
        // settings are reset after, so later transfers read whole rows from the start.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image->width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
        glRasterPos2i(x0, y0);
        glDrawPixels(columns, rows, pixel_format(image->depth), GL_UNSIGNED_BYTE, image->data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    // Zoom goes back to 1 so that later pixel drawing is not scaled.
    glPixelZoom(1, 1);
}

void draw_view_background_image(int view)
{
    // Draws only this view's own slot, using this view's offsets.
    if (flat_view(view) && background_image[view])
        display_background_image(view, background_image[view], background_image_xoffset[view],
                                 background_image_yoffset[view]);
}
