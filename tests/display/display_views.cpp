// The four views on real widgets in this process, on a private Xvfb.
#include "display_views.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/hooks.h"
#include "core/prefs.h"
#include "shell/startup.h"
#include "shell/tcl_setup.h"
#include "tk/tcl_interp.h"
#include "ui/xvfb.h"
#include "view/frame/renderer.h"
#include "view/ui/window.h"

namespace {

// Holds the private X server from the first open_test_views on; a later open that starts over
// replaces it.
std::unique_ptr<xvfb> server;
char all_views[] = "all";

bool eval(const std::string &script, std::string *why)
{
    // On failure the interpreter's result holds the error message, which goes to *why.
    if (Tcl_Eval(interp, script.c_str()) == TCL_OK)
        return true;
    *why = Tcl_GetStringResult(interp);
    return false;
}

}  // namespace

rgb rgb_of(int colour)
{
    // The colour is split into its three low bytes, e.g. 0x336699 gives r 0x33, g 0x66, b 0x99;
    // higher bits are dropped.
    return rgb{(unsigned char)((colour >> 16) & 0xff), (unsigned char)((colour >> 8) & 0xff),
               (unsigned char)(colour & 0xff)};
}

std::string describe(const rgb &c)
{
    // "#rrggbb" takes seven characters plus the terminator.
    char text[16];
    snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

int view_pixels::differences(const view_pixels &o) const
{
    // -1 marks pictures of different sizes, so 0 means the same size and the same pixels.
    if (width != o.width || height != o.height)
        return -1;
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i++)
        n += pixels[i] != o.pixels[i];
    return n;
}

// A pixel of one picture that the other shows at most a pixel away: what
// differs when a line is drawn from its other end (GL lights the first pixel
// of a segment, not its last) or ties in depth with what lies under it.
static bool shown_nearby(const view_pixels &pic, int x, int y, const rgb &colour)
{
    // Looks through the 3x3 block around (x, y), skipping neighbours outside the picture.
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < pic.width && ny < pic.height && pic.at(nx, ny) == colour)
                return true;
        }
    return false;
}

int far_differences(const view_pixels &a, const view_pixels &b)
{
    int n = 0;
    // Walks a's size only, so b must be at least as large. A differing pixel counts only when
    // either picture lacks the other's colour within a pixel; a line shifted by one pixel counts
    // nothing.
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != b.at(x, y) && (!shown_nearby(b, x, y, a.at(x, y)) || !shown_nearby(a, x, y, b.at(x, y))))
                n++;
    return n;
}

bool open_test_views(int width, int height, std::string *why)
{
    // Already open: the size asked for now is not checked again.
    if (interp && view_has_widget(0))
        return true;
    server.reset(new xvfb());
    if (server->display() < 0) {
        *why = "no free display for Xvfb";
        return false;
    }
    // Set before Tcl and Tk start so Tk connects to the private server, e.g. display 5 gives ":5".
    setenv("DISPLAY", (":" + std::to_string(server->display())).c_str(), 1);
    init_prefs();
    prefs_set_defaults();
    use_dynamic_tcl = 1;
    if (!init_tcl_stuff(0, nullptr)) {
        *why = "Tcl or Tk did not start";
        return false;
    }
    set_ui_hooks(nullptr);
    std::string size = " -width " + std::to_string(width) + " -height " + std::to_string(height);
    std::string common = size + " -rgba true -double true -depth true";
    // The other three widgets share .xy's display lists through its ident; .xyz asks for an
    // accumulation buffer and is made without one if that fails.
    if (!eval("package require Togl 2.0", why) ||
        !eval("togl .xy" + common + " -ident front; winfo id .xy; togl .zy" + common +
                  " -sharelist front; togl .xz" + common + " -sharelist front; if {[catch {togl .xyz" + common +
                  " -accum true -sharelist front}]} {togl .xyz" + common + " -sharelist front}",
              why) ||
        !eval("grid .xy .zy; grid .xz .xyz; array set ToglWinName {xy .xy zy .zy xz .xz xyz .xyz}; update", why))
        return false;
    // The UI is created with every view set, then update lets the widgets take their sizes.
    viewsetting = all_views;
    create_ui(0, nullptr);
    init_view3d();
    update_test_views();
    // A view whose size differs from the one asked for fails the open.
    for (int view = 0; view < 4; view++)
        if (window_geom[view].width != width || window_geom[view].height != height) {
            *why = "view " + std::to_string(view) + " was not sized";
            return false;
        }
    return true;
}

void update_test_views() { Tcl_Eval(interp, "update"); }

view_pixels read_view(int view, bool shown)
{
    view_pixels out;
    platform_make_window_current(view);
    out.width = window_geom[view].width;
    out.height = window_geom[view].height;
    out.pixels.resize((size_t)out.width * out.height);
    // Drawing still queued in GL must finish before its pixels are read.
    glFinish();
    if (shown) {
        // What the X server shows in the window.
        Window window = Tk_WindowId(winview[view]->tkwin);
        // Lets the X server handle every request sent so far before the window's image is taken.
        XSync(display, False);
        XImage *image = XGetImage(display, window, 0, 0, out.width, out.height, AllPlanes, ZPixmap);
        // Without an image the picture keeps its size and every pixel stays black.
        if (!image)
            return out;
        for (int y = 0; y < out.height; y++)
            for (int x = 0; x < out.width; x++) {
                unsigned long p = XGetPixel(image, x, y);
                // The low 24 bits of the X pixel are read as 0xRRGGBB.
                out.pixels[(size_t)y * out.width + x] = rgb_of((int)(p & 0xffffff));
            }
        XDestroyImage(image);
        return out;
    }
    std::vector<unsigned char> raw((size_t)out.width * out.height * 3);
    glReadBuffer(GL_BACK);
    // Packs rows of width * 3 bytes with no padding, then restores the default alignment of 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++) {
            // GL rows start at the bottom, so row y from the top is GL row height - 1 - y.
            const unsigned char *p = &raw[((size_t)(out.height - 1 - y) * out.width + x) * 3];
            out.pixels[(size_t)y * out.width + x] = rgb{p[0], p[1], p[2]};
        }
    return out;
}

void save_view_ppm(const view_pixels &pic, const std::string &path)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    // Binary PPM: a header, then three bytes per pixel, rows from the top.
    fprintf(f, "P6\n%d %d\n255\n", pic.width, pic.height);
    for (const rgb &p : pic.pixels)
        fwrite(&p, 1, 3, f);
    fclose(f);
}
