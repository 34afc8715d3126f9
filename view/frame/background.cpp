// Background images of the flat views: which image each view shows, loading
// and clearing them, and drawing one behind the grid.
#include "view/frame/background.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "core/hooks.h"
#include "core/prefs.h"
#include "core/texture.h"
#include "view/frame/coords.h"
#include "view/gl/draw2d.h"
#include "view/frame/textures_gl.h"
#include "view/gl/view_records.h"

// There is one slot per flat view (0 to 2), with an offset in image pixels and a scale of its own.
// Loading for view 3 puts the same pointer in all three slots.
ZVImageStruct *background_image[3] = {nullptr, nullptr, nullptr};
int background_image_xoffset[3] = {0, 0, 0};
int background_image_yoffset[3] = {0, 0, 0};
float background_image_scale[3] = {1.0f, 1.0f, 1.0f};

// A view has a widget only when it has both a record and a togl, so textures are built only where
// set_draw_win can select it.
static bool has_widget(int view) { return winview[view] && winview[view]->togl; }

void set_background_image(int view, ZVImageStruct *image)
{
    if (view < 0 || view > 2)
        return;
    // The slot is overwritten without releasing the image it held. The view's offset and scale
    // stay as they were.
    background_image[view] = image;
    if (has_widget(view)) {
        set_draw_win(view);
        // Built after set_draw_win, so the texture is made in that view's GL context.
        texture_build(image);
    }
    // Redrawn whether or not the view has a widget, and also for a null image.
    redraw(view);
}

int load_background_image(const char *path, int view)
{
    // An out-of-range view answers 0 here with no message; cmd_load_background_image reports it
    // instead.
    if (view < 0 || view > 3)
        return 0;
    ZVImageStruct *image = texture_read(path, path);
    if (!image) {
        // A null path is named as "" in the message.
        message_dialog("Failed to load '%s' as a background image", path ? path : "");
        return 0;
    }
    // View 3 puts the one image in each slot and builds its texture once for each view that has a
    // widget.
    if (view == 3) {
        for (int v = 0; v < 3; v++)
            set_background_image(v, image);
    } else {
        set_background_image(view, image);
    }
    return 1;
}

void clear_background_image_win(int view)
{
    if (view < 0 || view > 2)
        return;
    // The offset and scale are reset too. There is no redraw here, so callers redraw.
    background_image[view] = nullptr;
    background_image_xoffset[view] = background_image_yoffset[view] = 0;
    background_image_scale[view] = 1.0f;
}

void clear_background_image(int view)
{
    // The flat views are redrawn once, after all three are cleared.
    if (view == 3) {
        for (int v = 0; v < 3; v++)
            clear_background_image_win(v);
        redraw_orth();
    } else {
        // clear_background_image_win ignores any view outside 0 to 2.
        clear_background_image_win(view);
        redraw(view);
    }
}

// The depth is bytes per pixel: 1 is grey, 2 is grey with alpha, 3 is RGB. Anything else is read
// as RGBA.
static GLenum pixel_format(int depth)
{
    switch (depth) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

static void draw_textured(ZVImageStruct *image, float s, int ox, int oy, int xoffset, int yoffset, int width,
                          int height)
{
    // For example, with ox 300, an image 200 wide, xoffset 10 and s 2, left is 300 - 110 * 2 = 80
    // and the quad spans 400 pixels.
    const int left = pixel_trunc(ox - (image->width * 0.5f + xoffset) * s);
    const int top = pixel_trunc(oy - (image->height * 0.5f + yoffset) * s);
    const float w = s * image->width, h = s * image->height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // This projection puts y down from the top, matching the window coordinates point2xy gives for
    // ox and oy.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_STIPPLE);
    // Image rows are read as tightly packed, with no padding at the end of each row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    texture_select(image);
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
    // Texturing is turned off again so that the grid and the model drawn after are not textured.
    glDisable(GL_TEXTURE_2D);
}

static void draw_pixels(ZVImageStruct *image, float s, int ox, int oy, int xoffset, int yoffset, int width,
                        int height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPixelZoom(s, s);
    // For example, with ox 100, oy 50, height 400, s 0.5, a 300 by 200 image and no offset, x0 is
    // 100 - 75 = 25 and y0 is 350 - 50 = 300.
    float x0 = ox - s * (xoffset + image->width / 2);
    float y0 = (height - oy) - s * (yoffset + image->height / 2);
    int x = pixel_trunc(x0), y = pixel_trunc(y0);
    int columns = image->width, rows = image->height, skip_pixels = 0, skip_rows = 0;
    // Clipped at the window's left and bottom edges, never shifted.
    if (x < 0) {
        // Parts outside the window are skipped in the source rather than moved. For example, x -40
        // at s 2 skips 20 source columns and draws width - 20 of them from x 0.
        skip_pixels = pixel_trunc(-x / s);
        columns = pixel_trunc(x / s) + image->width;
        x = 0;
    }
    if (y < 0) {
        skip_rows = pixel_trunc(-y / s);
        rows = pixel_trunc(y / s) + image->height;
        y = 0;
    }
    // An image lying wholly left of or below the window draws nothing.
    if (columns > 0 && rows > 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, image->width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
        glRasterPos2i(x, y);
        glDrawPixels(columns, rows, pixel_format(image->depth), GL_UNSIGNED_BYTE, image->data);
    }
    // Reset even when nothing was drawn, so later transfers read whole rows from the start.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelZoom(1, 1);
}

void display_background_image(int view, ZVImageStruct *image, int xoffset, int yoffset)
{
    if (!image || !image->data || view < 0 || view > 2 || !winview[view])
        return;
    const int width = window_geom[view].width, height = window_geom[view].height;
    // The view's scale is taken as a percentage and times the image's own scale. For example, 200
    // and 1.5 give 3 screen pixels per image pixel.
    const float s = winview[view]->scale / 100.0f * background_image_scale[view];
    // A zero, negative, NaN or infinite scale draws nothing. NaN is caught because it fails s > 0.
    if (!(s > 0) || !std::isfinite(s))
        return;
    const point3_t origin = {0, 0, 0};
    int ox = 0, oy = 0;
    point2xy(&origin, &ox, &oy, view);
    if (prefs.use_textures_for_background_images)
        draw_textured(image, s, ox, oy, xoffset, yoffset, width, height);
    else
        draw_pixels(image, s, ox, oy, xoffset, yoffset, width, height);
}

// Reports an out-of-range view on the status line, which load_background_image refuses without a
// word.
void cmd_load_background_image(const char *path, int view)
{
    if (view < 0 || view > 3) {
        display_message("load_background_image: there is no view %d (views are 0 to 3)", view);
        return;
    }
    load_background_image(path, view);
}

// Checks the view before clear_background_image, so a bad view is reported and nothing is cleared
// or redrawn.
void cmd_clear_background_image(int view)
{
    if (view < 0 || view > 3) {
        display_message("clear_background_image: there is no view %d (views are 0 to 3)", view);
        return;
    }
    clear_background_image(view);
}
