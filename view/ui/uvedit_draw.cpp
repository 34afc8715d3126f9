// How the texture-coordinate editor draws: the texture, the surfaces'
// outlines and corners, the selection's box and a drag's outline, and the
// lines of text it reports to its window.
#include "view/ui/uvedit.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/object.h"
#include "core/prefs.h"
#include "core/hooks.h"
#include "core/surface.h"
#include "tk/tcl_bridge.h"
#include "view/gl/draw2d.h"
#include "view/frame/textures_gl.h"

namespace {

void set_colour(int rgb)
{
    // The colour is packed as 0xRRGGBB; for example, 0xFF8000 gives 255, 128, 0.
    glColor3ub((GLubyte)((rgb >> 16) & 0xff), (GLubyte)((rgb >> 8) & 0xff), (GLubyte)(rgb & 0xff));
}

}  // namespace

// ---- drawing ----

void UVEdit::draw_texture_quad()
{
    float x0, y0, x1, y1;
    // With v = 1 - ty / height, uv (0,1) is the texture's top-left corner in the window and (1,0)
    // its bottom-right.
    textureuv_to_mouse(0, 1, &x0, &y0);
    textureuv_to_mouse(1, 0, &x1, &y1);
    if (ZVImageStruct *shown_image = image()) {
        glColor3f(1, 1, 1);
        bind_texture(shown_image);
        glBegin(GL_QUADS);
        // The quad's texture coordinates carry the object's offset and repeat, so the texture
        // appears as the object uses it. With repeat 2, each axis spans 0..2 of texture space.
        glTexCoord2f(offset[0], offset[1] + repeat[1]);
        glVertex2f(x0, y0);
        glTexCoord2f(offset[0] + repeat[0], offset[1] + repeat[1]);
        glVertex2f(x1, y0);
        glTexCoord2f(offset[0] + repeat[0], offset[1]);
        glVertex2f(x1, y1);
        glTexCoord2f(offset[0], offset[1]);
        glVertex2f(x0, y1);
        glEnd();
        // Texturing and alpha test are turned off so that the frame and outlines drawn afterwards
        // come out in plain colour.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
    }
    // A black frame one pixel outside the texture's area is drawn even when there is no image, so
    // the texture's extent always shows.
    glColor3f(0, 0, 0);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0 - 1, y0 - 1);
    glVertex2f(x1 + 1, y0 - 1);
    glVertex2f(x1 + 1, y1 + 1);
    glVertex2f(x0 - 1, y1 + 1);
    glEnd();
}

void UVEdit::draw_outline(int place)
{
    const surface_t *s = shown[(size_t)place].surface;
    // Surfaces of type 2 are drawn as an open strip, with the last corner not joined back to the
    // first; other types are drawn as closed loops.
    glBegin(surface_get_type(s) == 2 ? GL_LINE_STRIP : GL_LINE_LOOP);
    for (listitem *p = s->corners; p; p = p->next) {
        const svertex_t *c = static_cast<const svertex_t *>(p->data);
        float mx, my;
        textureuv_to_mouse(c->u, c->v, &mx, &my);
        glVertex2f(mx, my);
    }
    glEnd();
}

void UVEdit::draw_bb()
{
    // The box, its handles and its centre cross are drawn only while the box is valid.
    if (!box_valid)
        return;
    int left, top, right, bottom;
    box_window_rect(&left, &top, &right, &bottom);
    set_colour(prefs.uveditor_selectedcol);
    glBegin(GL_LINE_LOOP);
    // The box is drawn `space` pixels outside the selection's rectangle, which is the margin the
    // pointer still counts as on the box.
    glVertex2i(left - space, top - space);
    glVertex2i(right + space, top - space);
    glVertex2i(right + space, bottom + space);
    glVertex2i(left - space, bottom + space);
    glEnd();
    // With box_extent 0, a cross marks the box's centre in place of handles. Its arms run from -7
    // to +8 pixels.
    if (!box_extent) {
        int cx = (left + right) / 2, cy = (top + bottom) / 2;
        glBegin(GL_LINES);
        glVertex2i(cx - 7, cy);
        glVertex2i(cx + 8, cy);
        glVertex2i(cx, cy - 7);
        glVertex2i(cx, cy + 8);
        glEnd();
        return;
    }
    int s = prefs.handle_size;
    int L = left - space, T = top - space, R = right + space, B = bottom + space;
    // The eight handles are s-by-s squares inside the grown box: four at its corners and four at
    // its edge midpoints. For example, with L=100, R=200 and s=8, cx = 50+100-4 = 146, so the
    // square spans 146..154, centred on 150.
    int cx = (R - L) / 2 + L - s / 2, cy = (B - T) / 2 + T - s / 2;
    const int corners[8][2] = {{L, T}, {R - s, T}, {L, B - s}, {R - s, B - s},
                               {cx, T}, {cx, B - s}, {L, cy}, {R - s, cy}};
    for (const auto &h : corners)
        glRecti(h[0], h[1], h[0] + s, h[1] + s);
}

// The outline a drag would leave, drawn into the frame (no XOR drawing on
// the shown frame).
void UVEdit::draw_drag_feedback()
{
    // A rubber band always gets an outline. Move, resize and rotate drags get one only while the
    // box is valid.
    bool box_drag = drag == UV_DRAG_MOVE || drag == UV_DRAG_RESIZE || drag == UV_DRAG_ROTATE;
    if (drag != UV_DRAG_RUBBER_BAND && !(box_drag && box_valid))
        return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    glColor3f(1, 1, 1);
    int left, top, right, bottom;
    if (drag == UV_DRAG_RUBBER_BAND) {
        // The rubber band runs from the press to the pointer's latest position.
        left = press_x, top = press_y, right = last_x, bottom = last_y;
    } else {
        box_window_rect(&left, &top, &right, &bottom);
    }
    if (drag == UV_DRAG_MOVE) {
        // A move shifts the whole rectangle by the pointer's offset from the press.
        left += delta_x, right += delta_x, top += delta_y, bottom += delta_y;
    } else if (drag == UV_DRAG_RESIZE) {
        // Handle bits: 1 moves the top edge, 2 the bottom, 4 the left and 8 the right. The min and
        // max clamps stop an edge from crossing its opposite; for example, top 50, bottom 100 and
        // delta_y 80 give top = min(130, 100) = 100.
        if (handle & 1)
            top = std::min(top + delta_y, bottom);
        if (handle & 2)
            bottom = std::max(bottom + delta_y, top);
        if (handle & 4)
            left = std::min(left + delta_x, right);
        if (handle & 8)
            right = std::max(right + delta_x, left);
    }
    glBegin(GL_LINE_LOOP);
    if (drag == UV_DRAG_ROTATE) {
        // The rectangle's corners are turned about its centre by drag_angle degrees, in window
        // coordinates with y down.
        float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
        float a = drag_angle() * (float)M_PI / 180, ca = cosf(a), sa = sinf(a);
        const float xs[4] = {(float)left, (float)right, (float)right, (float)left};
        const float ys[4] = {(float)top, (float)top, (float)bottom, (float)bottom};
        for (int i = 0; i < 4; i++)
            glVertex2f(cx + (xs[i] - cx) * ca - (ys[i] - cy) * sa, cy + (xs[i] - cx) * sa + (ys[i] - cy) * ca);
    } else {
        glVertex2i(left, top);
        glVertex2i(right, top);
        glVertex2i(right, bottom);
        glVertex2i(left, bottom);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void UVEdit::redisplay()
{
    // take_image runs before the widget check, so the sizes stay up to date even for an editor
    // with no widget.
    take_image();  // a texture read again since is built here again
    // Without a widget, nothing is drawn and only report runs.
    if (togl) {
        set_current();
        prepare_opengl_mouse();
        glDisable(GL_BLEND);
        glDisable(GL_COLOR_LOGIC_OP);
        glDisable(GL_LIGHTING);
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // The frame is drawn into the back buffer and shown by swap_buffers at the end, so a
        // half-drawn frame never appears.
        draw_to_back();
        int bg = prefs.uveditor_bgcol;
        glClearColor(((bg >> 16) & 0xff) / 255.0f, ((bg >> 8) & 0xff) / 255.0f, (bg & 0xff) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_texture_quad();

        // Antialiasing applies only to the outlines. Blending and line smoothing are turned off
        // again before the points are drawn.
        if (prefs.uveditor_antialias) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_LINE_SMOOTH);
        }
        set_colour(prefs.uveditor_edgecol);
        for (int place = 0; place < (int)shown.size(); place++)
            draw_outline(place);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
        // The point size is kept at least 1 even if the preference is 0 or negative.
        glPointSize((float)std::max(prefs.vert_size, 1));
        // Every corner is drawn as a point only in corner mode. The selected corners are then
        // drawn again on top in the selected colour.
        if (select_mode == UV_SELECT_CORNERS) {
            set_col(COL_VERT);
            glBegin(GL_POINTS);
            for (int place = 0; place < (int)shown.size(); place++)
                for (const svertex_t *c : corners_of(place)) {
                    float mx, my;
                    textureuv_to_mouse(c->u, c->v, &mx, &my);
                    glVertex2f(mx, my);
                }
            glEnd();
        }
        set_colour(prefs.uveditor_selectedcol);
        if (select_mode == UV_SELECT_CORNERS) {
            glBegin(GL_POINTS);
            for (const svertex_t *c : selected_corner_records()) {
                float mx, my;
                textureuv_to_mouse(c->u, c->v, &mx, &my);
                glVertex2f(mx, my);
            }
            glEnd();
        } else {
            // In surface mode, the selected surfaces' outlines are drawn again over the plain ones
            // in the selected colour.
            for (int place : selected_surfaces)
                draw_outline(place);
        }
        draw_bb();
        draw_drag_feedback();
        swap_buffers();
    }
    // report runs with or without a widget, so the labels and variables still follow the
    // selection.
    report();
}

void UVEdit::report()
{
    if (shown.empty()) {
        // With nothing shown, the first label prompts for a selection and the second is blanked.
        tcl_call({".uvedit.info", "configure", "-text", "Select a single textured object or surfaces of a textured object"});
        tcl_call({".uvedit.info2", "configure", "-text", " "});
    } else {
        object_t *obj = edited_object();
        bool corners = select_mode == UV_SELECT_CORNERS;
        // For example: "Editing 3 surfaces of object: 'cube', Surfaces selected in TCE: 1". An
        // object with no name shows as ''.
        std::string info = "Editing " + std::to_string(shown.size()) + " surfaces of object: '" +
                           (obj && obj->name ? obj->name : "") + "', " + (corners ? "UVs" : "Surfaces") +
                           " selected in TCE: " +
                           std::to_string(corners ? get_num_selected_vertices() : get_num_selected_surfaces());
        tcl_call({".uvedit.info", "configure", "-text", info});
        // The texture label is set only when there is an image; otherwise it keeps its earlier
        // text.
        if (image())
            tcl_call({".uvedit.info2", "configure", "-text", "Texture: " + texture_name});
    }
    // The counts go along as variables: a script that asked for them with
    // zorv commands would start a new command result inside the command
    // still running.
    tcl_set_int("UVEdit(selected_surfaces)", get_num_selected_surfaces());
    tcl_set_int("UVEdit(selected_corners)", get_num_selected_vertices());
    // uv_do_sensitivity is called after the count variables are set, so the script it runs can
    // read the new counts.
    tcl_call({"uv_do_sensitivity"});
}
