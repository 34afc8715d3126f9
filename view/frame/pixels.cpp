// Reading the pixels of a view for plug-ins.
#include "view/frame/pixels.h"

#include <GL/gl.h>

#include <cstdio>

#include "core/memory.h"
#include "view/frame/view_frame.h"
#include "view/gl/view_records.h"

unsigned char *zv_win_get_pixels_section(int view, int x, int y, int width, int height)
{
    if (view < 0 || view > 3 || width <= 0 || height <= 0 || !view_has_widget(view))
        return nullptr;
    platform_make_window_current(view);
    // Each row is read padded to 4 bytes, at most 3 past 3*width, so 24 spare bytes a row is
    // enough; width 5 packs to 16 bytes and 39 are kept.
    long bytes = (long)height * (3L * width + 24);
    // A size beyond int would not survive the cast to myalloc's argument.
    if (bytes > 0x7fffffffL)
        return nullptr;
    unsigned char *buffer = static_cast<unsigned char *>(myalloc((int)bytes));
    if (!buffer)
        return nullptr;
    printf("allocated %d\n", width * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, buffer);
    return buffer;
}

unsigned char *zv_win_get_pixels(int view, int *out_width, int *out_height)
{
    *out_width = *out_height = 0;
    if (view < 0 || view > 3 || !view_has_widget(view))
        return nullptr;
    // The back buffer is read below, so the view is drawn afresh first.
    redraw_view(view);
    platform_make_window_current(view);
    // Width rounded down to a multiple of 8: 645 gives 640.
    int width = window_geom[view].width / 8 * 8, height = window_geom[view].height;
    if (width <= 0 || height <= 0)
        return nullptr;
    unsigned char *buffer = static_cast<unsigned char *>(myalloc(width * height * 3));
    if (!buffer)
        return nullptr;
    glReadBuffer(GL_BACK);
    // Alignment 1 packs rows tightly to width*3 bytes, matching the buffer; 4 is put back after.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    *out_width = width;
    *out_height = height;
    return buffer;
}
