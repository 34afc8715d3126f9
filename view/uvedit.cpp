// The texture-coordinate editor: what it shows and selects, the map between
// texture space and its window, picking, the edits with their undo record,
// the pointer handlers and the drawing.
#include "view/uvedit.h"

#include <GL/gl.h>
#include <tk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "core/changes.h"
#include "core/command_result.h"
#include "core/hooks.h"
#include "core/matrix.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/undo.h"
#include "tk/tcl_bridge.h"
#include "view/coords.h"
#include "view/draw2d.h"
#include "view/textures_gl.h"
#include "view/togl_adapter.h"

// The one open editor. Every widget handler compares its window or Togl with this pointer before
// using it.
UVEdit *current_uveditor = nullptr;
// These sizes are used when there is no image, or the image has zero width or height.
int uv_default_texture_width = 256;
int uv_default_texture_height = 256;

namespace {

// Set through uv_editor_set_remap_function. While it is null, remap refuses every kind.
uv_remap_fn remap_function = nullptr;
// Makes sure the selection-change callback is added only once, even across several editors opened
// in turn.
bool callback_registered = false;

// A zoom far outside this range shows nothing useful and, at its ends,
// would divide by zero or overflow the window's coordinates.
const float min_zoom = 1.0f / 1024, max_zoom = 4096;

// !(z >= min_zoom) also catches negatives and NaN. For example, 0.0005 becomes 1/1024 and 5000
// becomes 4096.
float clamp_zoom(float z)
{
    if (!(z >= min_zoom))  // NaN too
        return min_zoom;
    return z > max_zoom ? max_zoom : z;
}

void set_colour(int rgb)
{
    // rgb is packed as 0xRRGGBB, the high byte being red.
    glColor3ub((GLubyte)((rgb >> 16) & 0xff), (GLubyte)((rgb >> 8) & 0xff), (GLubyte)(rgb & 0xff));
}

// The list must be non-null; the caller checks this.
surface_t *first_surface_of(listitem *list) { return static_cast<surface_t *>(list->data); }

// Liang-Barsky: does the segment touch the closed rectangle?
bool segment_touches_rect(float x0, float y0, float x1, float y1, float left, float top, float right, float bottom)
{
    // t runs from 0 to 1 along the segment, and each (p, q) pair is one rectangle edge. p = 0
    // means the segment is parallel to that edge, so it misses if q < 0. Entering edges raise t0,
    // leaving edges lower t1, and t0 > t1 means a miss. Example: (0,5)-(10,5) against x 2..4, y
    // 0..10 gives t0 0.2 and t1 0.4, so it is a hit.
    float t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; i++) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        float r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    return true;
}

// ---- the editor's widget: handlers that find the editor through its window,
// so that a handler left behind can never reach a closed editor ----

UVEdit *editor_of_window(Tk_Window tkwin)
{
    // Null when no editor is open or the window belongs to another one.
    return current_uveditor && current_uveditor->tkwin == tkwin ? current_uveditor : nullptr;
}

UVEdit *editor_of_togl(Togl *togl)
{
    return current_uveditor && current_uveditor->togl == togl ? current_uveditor : nullptr;
}

// The model changes settle after every press, whether or not an editor took it.
void on_press(ClientData data, XEvent *e)
{
    if (UVEdit *ed = editor_of_window(static_cast<Tk_Window>(data)))
        ed->mousepress(e->xbutton.x, e->xbutton.y, (int)e->xbutton.button, (int)e->xbutton.state);
    model_changes_settle();
}

void on_release(ClientData data, XEvent *e)
{
    if (UVEdit *ed = editor_of_window(static_cast<Tk_Window>(data)))
        ed->mouserelease(e->xbutton.x, e->xbutton.y, (int)e->xbutton.button);
    model_changes_settle();
}

void on_motion(ClientData data, XEvent *e)
{
    if (UVEdit *ed = editor_of_window(static_cast<Tk_Window>(data)))
        ed->mousemoving(e->xmotion.x, e->xmotion.y);
    model_changes_settle();
}


// The size is taken first so the centre matches the widget, and check_model may rebuild the shown
// surfaces before anything is drawn.
void on_display(Togl *togl)
{
    if (UVEdit *ed = editor_of_togl(togl)) {
        ed->reshaped(Togl_Width(togl), Togl_Height(togl));
        ed->check_model();
        ed->redisplay();
    }
}

void on_reshape(Togl *togl)
{
    if (UVEdit *ed = editor_of_togl(togl))
        ed->reshaped(Togl_Width(togl), Togl_Height(togl));
}

// The widget is going: so is its editor.
void on_destroy(Togl *togl)
{
    // current_uveditor is cleared before delete, so from then on no handler finds the editor being
    // deleted.
    if (UVEdit *ed = editor_of_togl(togl)) {
        ed->detach();
        current_uveditor = nullptr;
        delete ed;
    }
}

// Stays registered after the editor closes; with no editor open it does nothing.
void on_selection_changed(const char *, void *)
{
    if (current_uveditor)
        current_uveditor->zorv_selection_changed();
}

// Builds the list in vector order through the tail pointer. An empty vector gives a null list, and
// the caller frees the list with list_free.
listitem *list_of(const std::vector<surface_t *> &items)
{
    listitem *list = nullptr, *tail = nullptr;
    for (surface_t *s : items)
        tail = list_add_item_fast(&list, tail, s);
    return list;
}

listitem *list_of(const std::vector<svertex_t *> &items)
{
    listitem *list = nullptr, *tail = nullptr;
    for (svertex_t *c : items)
        tail = list_add_item_fast(&list, tail, c);
    return list;
}

// ---- the corner arithmetic of the edits ----

void svlist_translate(const std::vector<svertex_t *> &corners, float du, float dv)
{
    // A corner that appears twice in the vector is shifted twice.
    for (svertex_t *c : corners) {
        c->u += du;
        c->v += dv;
    }
}

void svlist_scale(const std::vector<svertex_t *> &corners, float su, float sv)
{
    for (svertex_t *c : corners) {
        // Scales about the origin of uv space; callers translate before and after to scale about
        // another point.
        c->u *= su;
        c->v *= sv;
    }
}

}  // namespace

void uv_editor_set_remap_function(uv_remap_fn fn) { remap_function = fn; }

// ---- life ----

UVEdit::UVEdit(const char *path) : ZVWin(path)
{
    // The centre is set from the widget before any handler runs. The handlers get the Tk window as
    // their data, not the editor, so they always look the editor up.
    reshaped(Togl_Width(togl), Togl_Height(togl));
    ClientData data = static_cast<ClientData>(tkwin);
    Tk_CreateEventHandler(tkwin, ButtonPressMask, out_of_memory_guard<on_press>::call, data);
    Tk_CreateEventHandler(tkwin, ButtonReleaseMask, out_of_memory_guard<on_release>::call, data);
    Tk_CreateEventHandler(tkwin, PointerMotionMask, out_of_memory_guard<on_motion>::call, data);
    togl_set_destroy_func(togl, on_destroy);
    Togl_SetReshapeFunc(togl, on_reshape);
    Togl_SetDisplayFunc(togl, on_display);
}

UVEdit::~UVEdit()
{
    // Removes exactly the handler, mask and data triples registered in the constructor; skipped
    // when there is no window.
    if (tkwin) {
        ClientData data = static_cast<ClientData>(tkwin);
        Tk_DeleteEventHandler(tkwin, ButtonPressMask, out_of_memory_guard<on_press>::call, data);
        Tk_DeleteEventHandler(tkwin, ButtonReleaseMask, out_of_memory_guard<on_release>::call, data);
        Tk_DeleteEventHandler(tkwin, PointerMotionMask, out_of_memory_guard<on_motion>::call, data);
    }
    if (togl) {
        Togl_SetDisplayFunc(togl, nullptr);
        Togl_SetReshapeFunc(togl, nullptr);
        togl_set_destroy_func(togl, nullptr);
    }
}

void UVEdit::reshaped(int w, int h)
{
    width = w;
    height = h;
    // Integer halving: a width of 801 puts the centre at 400.
    centre[0] = (float)(w / 2);
    centre[1] = (float)(h / 2);
}

int init_uv_editor(const char *path)
{
    // A missing path is reported as an empty string, and 0 is returned with no editor made.
    if (!path || !togl_from_path(path)) {
        printf("inituv: '%s' is not an OpenGL widget\n", path ? path : "");
        display_message("the texture-coordinate editor needs an OpenGL widget - %s is none", path ? path : "");
        return 0;
    }
    // Any editor already open is closed first, so there is never more than one.
    close_uv_editor();
    current_uveditor = new UVEdit(path);
    // The callback is registered once, and the shown surfaces are filled from the present
    // selection at once.
    uv_editor_follow_selection();
    current_uveditor->zorv_selection_changed();
    return 1;
}

void uv_editor_follow_selection()
{
    if (!callback_registered)
        zv_add_selection_changed_callback(on_selection_changed, nullptr);
    callback_registered = true;
}

void close_uv_editor()
{
    // The pointer is cleared before delete, matching on_destroy.
    UVEdit *ed = current_uveditor;
    current_uveditor = nullptr;
    delete ed;
}

// ---- coordinates ----

void UVEdit::mouse_to_texturexy(float mx, float my, float *tx, float *ty) const
{
    *tx = (mx - centre[0]) / zoom_factor + texture_width / 2.0f - pan[0];
    *ty = (my - centre[1]) / zoom_factor + texture_height / 2.0f - pan[1];
}

// v is flipped so that v = 1 is the texture's top row. Example: a 256x256 texture at zoom 1, pan 0
// and centre (200,150) maps mouse (200,150) to u 0.5, v 0.5, and mouse (72,22) to u 0, v 1.
void UVEdit::mouse_to_textureuv(float mx, float my, float *u, float *v) const
{
    float tx, ty;
    mouse_to_texturexy(mx, my, &tx, &ty);
    *u = tx / texture_width;
    *v = 1 - ty / texture_height;
}

// A length, not a position, so there is no centre, pan or flip. For example, 4 pixels at zoom 2 on
// a 256-wide texture are 4/2/256 = 0.0078 in u.
void UVEdit::pixels_to_textureuv(float px, float py, float *du, float *dv) const
{
    *du = px / zoom_factor / texture_width;
    *dv = py / zoom_factor / texture_height;
}

// The exact inverse of mouse_to_texturexy.
void UVEdit::texturexy_to_mouse(float tx, float ty, float *mx, float *my) const
{
    *mx = (tx + pan[0] - texture_width / 2.0f) * zoom_factor + centre[0];
    *my = (ty + pan[1] - texture_height / 2.0f) * zoom_factor + centre[1];
}

void UVEdit::textureuv_to_mouse(float u, float v, float *mx, float *my) const
{
    // Undoes the v flip before the pixel map.
    texturexy_to_mouse(u * texture_width, (1 - v) * texture_height, mx, my);
}

// ---- what is shown ----

object_t *UVEdit::edited_object() const
{
    // An id of 0 means no object. The id is looked up on every call, so a deleted object gives
    // null.
    object_t *obj = edited_id ? object_from_id(edited_id) : nullptr;
    return obj && object_exists(obj) ? obj : nullptr;
}

ZVImageStruct *UVEdit::image() const
{
    // texture_id is range-checked against the texture count each time, so -1 or a removed texture
    // gives null.
    return texture_id >= 0 && texture_id < zv_get_num_textures() ? texture_id_to_image(texture_id) : nullptr;
}

void UVEdit::read_texture_details(object_t *obj)
{
    // Defaults are set first, so an object without a texture leaves nothing from the previous one.
    texture_id = -1;
    texture_name.clear();
    repeat[0] = repeat[1] = 1;
    offset[0] = offset[1] = 0;
    if (!obj || !zv_object_has_texture(obj))
        return;
    texture_id = obj->texture;
    // A name is read only when the id resolves to an image.
    const char *name = image() ? texture_id_to_name(texture_id) : nullptr;
    texture_name = name ? name : "";
    repeat[0] = obj->texture_repeat_x;
    repeat[1] = obj->texture_repeat_y;
    offset[0] = obj->texture_offset_x;
    offset[1] = obj->texture_offset_y;
}

void UVEdit::zorv_selection_changed()
{
    // Shown surfaces are every whole selected surface across all objects, or else all surfaces of
    // the current object. Each entry records the surface's serial and owner id for check_model.
    // The edited object is the owner of the first selected surface.
    clear_selection();
    shown.clear();
    edited_id = 0;
    object_t *obj = nullptr;
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (surfaces) {
        obj = object_of_surface(first_surface_of(surfaces));
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            shown.push_back({s, s->serial, object_id(object_of_surface(s))});
        }
        list_free(&surfaces);
    } else if (object_t *current = get_current_object(); current && object_exists(current)) {
        obj = current;
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            shown.push_back({s, s->serial, object_id(obj)});
        }
    }
    edited_id = obj ? object_id(obj) : 0;
    read_texture_details(obj);
    // One flag per shown surface; the selection indices below all index shown.
    surface_is_selected.assign(shown.size(), 0);
    // Forgetting the built image makes take_image build the GL texture again.
    built = nullptr;
    take_image();
    redisplay();
}

void UVEdit::take_image()
{
    // The size is reset to the defaults first, so a missing or empty image leaves the default
    // texture size.
    ZVImageStruct *now = image();
    texture_width = uv_default_texture_width;
    texture_height = uv_default_texture_height;
    if (!now || !now->width || !now->height)
        return;
    // The GL texture is built only when the image changed and a widget exists, with the widget's
    // context made current first.
    if (now != built && togl) {
        set_current();
        texture_build(now);
        built = now;
    }
    texture_width = now->width;
    texture_height = now->height;
}

void UVEdit::check_model()
{
    // The model is valid when the edited object (if any) exists, every shown surface is still in
    // its owner's list with the same serial, and every selected corner index is below its
    // surface's corner count. Otherwise everything is rebuilt from the selection, which clears the
    // editor's selection.
    bool valid = !edited_id || edited_object();
    std::unordered_map<int, std::unordered_set<const surface_t *>> surfaces_of;
    for (size_t i = 0; valid && i < shown.size(); i++) {
        const shown_surface &s = shown[i];
        auto found = surfaces_of.find(s.owner_id);
        if (found == surfaces_of.end()) {
            object_t *owner = object_from_id(s.owner_id);
            if (!owner || !object_exists(owner)) {
                valid = false;
                break;
            }
            // Each owner's surface set is built once, however many of its surfaces are shown.
            found = surfaces_of.emplace(s.owner_id, std::unordered_set<const surface_t *>()).first;
            for (listitem *p = owner->surfaces; p; p = p->next)
                found->second.insert(static_cast<const surface_t *>(p->data));
        }
        // Read the surface only once it is known to be one of its owner's.
        valid = found->second.count(s.surface) && s.surface->serial == s.serial;
    }
    // Runs only when every shown surface checked out, so the shown entries are safe to read here.
    for (size_t i = 0; valid && i < selected_corners.size(); i++)
        valid = selected_corners[i].corner < shown[(size_t)selected_corners[i].surface].surface->numvert;
    if (!valid)
        zorv_selection_changed();
}

// ---- selection ----

std::vector<svertex_t *> UVEdit::corners_of(int place) const
{
    // place must index shown.
    std::vector<svertex_t *> out;
    for (listitem *p = shown[(size_t)place].surface->corners; p; p = p->next)
        out.push_back(static_cast<svertex_t *>(p->data));
    return out;
}

std::vector<surface_t *> UVEdit::selected_surface_records() const
{
    std::vector<surface_t *> out;
    for (int place : selected_surfaces)
        out.push_back(shown[(size_t)place].surface);
    return out;
}

std::vector<svertex_t *> UVEdit::selected_corner_records() const
{
    // Each surface's ring is walked once, whatever the number of corners
    // selected in it.
    std::unordered_map<int, std::vector<svertex_t *>> rings;
    std::vector<svertex_t *> out;
    for (const uv_corner_ref &c : selected_corners) {
        auto ring = rings.find(c.surface);
        if (ring == rings.end())
            ring = rings.emplace(c.surface, corners_of(c.surface)).first;
        // A corner index beyond its ring is skipped.
        if ((size_t)c.corner < ring->second.size())
            out.push_back(ring->second[(size_t)c.corner]);
    }
    return out;
}

std::vector<svertex_t *> UVEdit::edit_corners() const
{
    // The selected corners come first, then every corner of each selected surface.
    std::vector<svertex_t *> out = selected_corner_records();
    for (int place : selected_surfaces)
        for (listitem *p = shown[(size_t)place].surface->corners; p; p = p->next)
            out.push_back(static_cast<svertex_t *>(p->data));
    return out;
}

void UVEdit::clear_selection()
{
    selected_surfaces.clear();
    // Flags are zeroed but keep their size, one per shown surface.
    std::fill(surface_is_selected.begin(), surface_is_selected.end(), 0);
    selected_corners.clear();
    corner_is_selected.clear();
    box_valid = 0;
}

void UVEdit::select_all()
{
    clear_selection();
    // In surface mode every shown surface is selected; in corner mode every corner of each surface
    // is selected.
    for (int place = 0; place < (int)shown.size(); place++) {
        if (select_mode == UV_SELECT_SURFACES) {
            selected_surfaces.push_back(place);
            surface_is_selected[(size_t)place] = 1;
            continue;
        }
        for (int c = 0; c < shown[(size_t)place].surface->numvert; c++) {
            selected_corners.push_back({place, c});
            corner_is_selected.insert(corner_key({place, c}));
        }
    }
    calc_bb();
    redisplay();
}

// The hits of one pick, in drawing order, join the selection (add), leave it
// (remove), or each go to its head (neither; the selection was cleared), in
// one pass over the hits and at most one over the selection.
void UVEdit::apply_surface_hits(const std::vector<int> &hits, int add_flag, int remove_flag)
{
    // The hits' flags are dropped first, then the selection is filtered in its own order.
    if (remove_flag) {
        for (int place : hits)
            surface_is_selected[(size_t)place] = 0;
        std::vector<int> kept;
        for (int place : selected_surfaces)
            if (surface_is_selected[(size_t)place])
                kept.push_back(place);
        selected_surfaces.swap(kept);
        return;
    }
    // Hits already selected, and repeats within one pick, are skipped because each flag is set on
    // first sight. Without add, the new hits are reversed and put at the head. Hits [2,5,7] with
    // no flags give [7,5,2]; with add they are appended as 2, 5, 7.
    std::vector<int> fresh;
    for (int place : hits)
        if (!surface_is_selected[(size_t)place]) {
            surface_is_selected[(size_t)place] = 1;
            fresh.push_back(place);
        }
    if (!add_flag)
        std::reverse(fresh.begin(), fresh.end());
    selected_surfaces.insert(add_flag ? selected_surfaces.end() : selected_surfaces.begin(), fresh.begin(),
                             fresh.end());
}

void UVEdit::apply_corner_hits(const std::vector<uv_corner_ref> &hits, int add_flag, int remove_flag)
{
    if (remove_flag) {
        for (const uv_corner_ref &c : hits)
            corner_is_selected.erase(corner_key(c));
        std::vector<uv_corner_ref> kept;
        for (const uv_corner_ref &c : selected_corners)
            if (corner_is_selected.count(corner_key(c)))
                kept.push_back(c);
        selected_corners.swap(kept);
        return;
    }
    std::vector<uv_corner_ref> fresh;
    // insert reports false for a corner already selected, so it is not listed twice.
    for (const uv_corner_ref &c : hits)
        if (corner_is_selected.insert(corner_key(c)).second)
            fresh.push_back(c);
    if (!add_flag)
        std::reverse(fresh.begin(), fresh.end());
    selected_corners.insert(add_flag ? selected_corners.end() : selected_corners.begin(), fresh.begin(),
                            fresh.end());
}

// Picking is done here rather than by GL selection: the same hits, in the
// order the outlines and corners are drawn, in one pass.
void UVEdit::select(int x1, int y1, int x2, int y2, int add_flag, int remove_flag)
{
    // A plain pick replaces the selection.
    if (!add_flag && !remove_flag)
        clear_selection();
    pick_x = (x1 + x2) / 2.0f;
    pick_y = (y1 + y2) / 2.0f;
    pick_w = (float)std::abs(x1 - x2);
    pick_h = (float)std::abs(y1 - y2);
    // A click with no drag picks a square of pick_pixel_range. For example, 5 at (100,100) gives
    // 97.5..102.5 on both axes.
    if (pick_w == 0 && pick_h == 0)
        pick_w = pick_h = (float)prefs.pick_pixel_range;
    // A drag straight along one axis still gets a one-pixel extent: (10,10)-(10,50) gives width 1.
    float w = std::max(pick_w, 1.0f), h = std::max(pick_h, 1.0f);
    float left = pick_x - w / 2, right = pick_x + w / 2, top = pick_y - h / 2, bottom = pick_y + h / 2;

    std::vector<int> surface_hits;
    std::vector<uv_corner_ref> corner_hits;
    for (int place = 0; place < (int)shown.size(); place++) {
        const surface_t *s = shown[(size_t)place].surface;
        std::vector<float> xs, ys;
        for (listitem *p = s->corners; p; p = p->next) {
            const svertex_t *c = static_cast<const svertex_t *>(p->data);
            float mx, my;
            textureuv_to_mouse(c->u, c->v, &mx, &my);
            xs.push_back(mx);
            ys.push_back(my);
        }
        size_t n = xs.size();
        // In corner mode only corners inside the rectangle count, and no surface is tested.
        if (select_mode == UV_SELECT_CORNERS) {
            for (size_t i = 0; i < n; i++) {
                if (xs[i] >= left && xs[i] <= right && ys[i] >= top && ys[i] <= bottom)
                    corner_hits.push_back({place, (int)i});
            }
            continue;
        }
        // Type 2 surfaces are drawn open (see draw_outline), so their last-to-first edge is not
        // tested.
        bool closed = surface_get_type(s) != 2;
        // A one-corner surface is tested as a zero-length segment, which is a point-in-rectangle
        // test.
        bool hit = n == 1 && segment_touches_rect(xs[0], ys[0], xs[0], ys[0], left, top, right, bottom);
        for (size_t i = 0; !hit && n > 1 && i < n; i++) {
            size_t j = i + 1;
            if (j == n) {
                if (!closed)
                    break;
                j = 0;
            }
            hit = segment_touches_rect(xs[i], ys[i], xs[j], ys[j], left, top, right, bottom);
        }
        if (hit)
            surface_hits.push_back(place);
    }
    apply_surface_hits(surface_hits, add_flag, remove_flag);
    apply_corner_hits(corner_hits, add_flag, remove_flag);
    // The box is recomputed only when something was hit; a cleared selection already left the box
    // invalid.
    if (!surface_hits.empty() || !corner_hits.empty())
        calc_bb();
    redisplay();
}

void UVEdit::change_select_mode(int mode)
{
    // A mode that is unknown or unchanged only redraws.
    if ((mode != UV_SELECT_SURFACES && mode != UV_SELECT_CORNERS) || mode == select_mode) {
        redisplay();
        return;
    }
    // Surfaces become all their corners; corners become each surface owning one of them, in order
    // of first appearance.
    if (mode == UV_SELECT_CORNERS) {
        std::vector<int> surfaces = selected_surfaces;
        clear_selection();
        for (int place : surfaces)
            for (int c = 0; c < shown[(size_t)place].surface->numvert; c++) {
                selected_corners.push_back({place, c});
                corner_is_selected.insert(corner_key({place, c}));
            }
    } else {
        std::vector<uv_corner_ref> corners = selected_corners;
        clear_selection();
        for (const uv_corner_ref &c : corners)
            if (!surface_is_selected[(size_t)c.surface]) {
                selected_surfaces.push_back(c.surface);
                surface_is_selected[(size_t)c.surface] = 1;
            }
    }
    select_mode = mode;
    calc_bb();
    redisplay();
}

void UVEdit::calc_bb()
{
    // The box is taken in uv over the edit corners. box_extent is false when they all share one
    // point, and draw_bb then draws a cross.
    std::vector<svertex_t *> corners = edit_corners();
    box_valid = corners.empty() ? 0 : 1;
    if (!box_valid)
        return;
    box_min[0] = box_max[0] = corners[0]->u;
    box_min[1] = box_max[1] = corners[0]->v;
    for (const svertex_t *c : corners) {
        box_min[0] = std::min(box_min[0], c->u);
        box_max[0] = std::max(box_max[0], c->u);
        box_min[1] = std::min(box_min[1], c->v);
        box_max[1] = std::max(box_max[1], c->v);
    }
    box_extent = box_min[0] != box_max[0] || box_min[1] != box_max[1];
}

// The box is widened on each side by space pixels, converted to uv, so the handle margin counts as
// inside.
bool UVEdit::mouse_in_bb(int mx, int my) const
{
    if (!box_valid)
        return false;
    float u, v, du, dv;
    mouse_to_textureuv((float)mx, (float)my, &u, &v);
    pixels_to_textureuv((float)space, (float)space, &du, &dv);
    return u >= box_min[0] - du && u <= box_max[0] + du && v >= box_min[1] - dv && v <= box_max[1] + dv;
}

// Because v is flipped, (min u, max v) is the top-left on screen. Casting truncates toward zero.
void UVEdit::box_window_rect(int *left, int *top, int *right, int *bottom) const
{
    float x0, y0, x1, y1;
    textureuv_to_mouse(box_min[0], box_max[1], &x0, &y0);
    textureuv_to_mouse(box_max[0], box_min[1], &x1, &y1);
    *left = (int)x0;
    *top = (int)y0;
    *right = (int)x1;
    *bottom = (int)y1;
}

// Handles are handle_size squares inside the box widened by space. In corner codes, bit 1 is top,
// 2 bottom, 4 left and 8 right, as resize_selection reads them; 16 marks an edge middle. For
// example, 5 is top-left and 24 is the right middle. Otherwise the code is 0 inside the box and 2
// in the margin, and 1 is returned only for a handle or the margin.
int UVEdit::is_in_handle(int mx, int my, int *code) const
{
    int left, top, right, bottom;
    box_window_rect(&left, &top, &right, &bottom);
    int s = prefs.handle_size;
    int L = left - space, T = top - space, R = right + space, B = bottom + space;
    // Example: L 96 and R 204 with size 6 give cx = 54 + 96 - 3 = 147.
    int cx = (R - L) / 2 + L - s / 2, cy = (B - T) / 2 + T - s / 2;
    const struct {
        int x, y, code;
    } handles[] = {{L, T, 5},          {R - s, T, 9},      {L, B - s, 6},  {R - s, B - s, 10},
                   {cx, T, 17},        {cx, B - s, 18},    {L, cy, 20},    {R - s, cy, 24}};
    for (const auto &h : handles)
        if (mx >= h.x && mx < h.x + s && my >= h.y && my < h.y + s) {
            *code = h.code;
            return 1;
        }
    bool inside = mx >= left && mx <= right && my >= top && my <= bottom;
    *code = inside ? 0 : 2;
    return *code != 0;
}

// ---- view ----

void UVEdit::zoom(int n)
{
    // Accelerated zoom multiplies by factor^n: with 1.1 and a wheel's n of 10, about 2.59 times.
    // Otherwise one zoom_factor_2d step is taken whatever the size of n.
    if (n == 0)
        return;
    if (prefs.zoom_accelerated)
        zoom_factor = clamp_zoom(zoom_factor * (float)std::pow(prefs.zoom_accelerated_factor, (double)n));
    else
        zoom_factor = clamp_zoom(n > 0 ? zoom_factor * (float)prefs.zoom_factor_2d
                                       : zoom_factor / (float)prefs.zoom_factor_2d);
    redisplay();
}

void UVEdit::view_reset()
{
    pan[0] = pan[1] = 0;
    zoom_factor = 1;
    redisplay();
}

// The whole texture as large as the window holds it, with room around it
// for the selection's box and handles.
void UVEdit::view_fit()
{
    // Example: a 600x400 window, space 4 and handle 6 give a margin of 20. A 256x256 texture then
    // gets min(580/256, 380/256), about 1.48. A window smaller than the margin resets the pan but
    // keeps the zoom.
    float margin = 2.0f * (float)(space + std::max(prefs.handle_size, 0));
    float across = ((float)width - margin) / (float)std::max(texture_width, 1);
    float down = ((float)height - margin) / (float)std::max(texture_height, 1);
    pan[0] = pan[1] = 0;
    if (across > 0 && down > 0)
        zoom_factor = clamp_zoom(std::min(across, down));
    redisplay();
}

// ---- edits ----

void UVEdit::record(const char *name) const
{
    // The undo record gets the selected surfaces and corners as lists, which are freed here once
    // it has been added.
    listitem *surfaces = list_of(selected_surface_records());
    listitem *corners = list_of(selected_corner_records());
    add_undo_uveditor_texture_coords(name, surfaces, corners);
    list_free(&surfaces);
    list_free(&corners);
}

void UVEdit::translate_selection(float du, float dv)
{
    // Does nothing with no selection or no movement, so no empty undo record is made.
    if (!box_valid || (du == 0 && dv == 0))
        return;
    record("move texture coords");
    svlist_translate(edit_corners(), du, dv);
    calc_bb();
    redraw_all();
    redisplay();
}

void UVEdit::flip_selection(int f)
{
    if (!box_valid)
        return;
    record("flip texture coords");
    std::vector<svertex_t *> corners = edit_corners();
    // Mirrors about the box centre: a nonzero f mirrors u, zero mirrors v. For example, with u
    // from 0.2 to 0.6, 0.2 goes to -0.2, then 0.2, then 0.6.
    float mid_u = (box_min[0] + box_max[0]) / 2, mid_v = (box_min[1] + box_max[1]) / 2;
    svlist_translate(corners, -mid_u, -mid_v);
    svlist_scale(corners, f ? -1 : 1, f ? 1 : -1);
    svlist_translate(corners, mid_u, mid_v);
    calc_bb();
    redraw_all();
    redisplay();
}

void UVEdit::rotate_selection_about_centre(float degrees)
{
    if (!box_valid)
        return;
    record("rotate texture coords");
    float cx, cy;
    // The rotation is done in window pixels about the box's on-screen centre, so corners land on
    // whole pixels. The rotation is set once before the loop and applied to each corner by
    // rotate_point_3d.
    textureuv_to_mouse((box_min[0] + box_max[0]) / 2, (box_min[1] + box_max[1]) / 2, &cx, &cy);
    set_global_matrix_rotate(0, 0, degrees * (float)M_PI / 180);
    for (svertex_t *c : edit_corners()) {
        float mx, my;
        textureuv_to_mouse(c->u, c->v, &mx, &my);
        point3_t p = {mx - cx, my - cy, 0};
        rotate_point_3d(&p);
        // Adding 0.5 before truncation rounds to the nearest pixel for positive coordinates.
        float x = (float)pixel_trunc(p.x + cx + 0.5f), y = (float)pixel_trunc(p.y + cy + 0.5f);
        mouse_to_textureuv(x, y, &c->u, &c->v);
    }
    // No redraw here; the callers redisplay and redraw the model.
    calc_bb();
}

void UVEdit::resize_selection(int dx, int dy, int handle_code)
{
    // Works in window pixels. Example: top-left code 5 with dx 10 and dy -20 on a box 100..200 x
    // 50..150 gives top 30, height 120, left 110 and width 90, so su is 0.9 and sv is 1.2.
    int left, top, right, bottom;
    box_window_rect(&left, &top, &right, &bottom);
    int w = right - left, h = bottom - top;
    int new_left = left, new_top = top, new_w = w, new_h = h;
    if (handle_code & 1) {
        new_top += dy;
        new_h = h - dy;
    }
    if (handle_code & 4) {
        new_left += dx;
        new_w = w - dx;
    }
    if (handle_code & 2)
        new_h += dy;
    if (handle_code & 8)
        new_w += dx;
    // An edge dragged past its opposite collapses the box to zero size instead of flipping it.
    new_w = std::max(new_w, 0);
    new_h = std::max(new_h, 0);
    new_left = std::min(new_left, left + w);
    new_top = std::min(new_top, top + h);
    // A box with no width or height keeps a scale of 1 along that side.
    float su = w ? (float)new_w / w : 1, sv = h ? (float)new_h / h : 1;
    float ua, va, ub, vb;
    mouse_to_textureuv((float)left, (float)top, &ua, &va);
    mouse_to_textureuv((float)new_left, (float)new_top, &ub, &vb);
    std::vector<svertex_t *> corners = edit_corners();
    // Corners are scaled about the old top-left and then placed at the new top-left. No undo
    // record or redraw is made here; mouserelease records first.
    svlist_translate(corners, -ua, -va);
    svlist_scale(corners, su, sv);
    svlist_translate(corners, ub, vb);
}

void UVEdit::selected_snap_together()
{
    // Only selected corners are used, not those of selected surfaces.
    std::vector<svertex_t *> corners = selected_corner_records();
    if (corners.empty()) {
        printf("select some svs first\n");
        return;
    }
    listitem *list = list_of(corners);
    add_undo_uveditor_texture_coords("snap texture coords", nullptr, list);
    list_free(&list);
    // Sums are kept in double. Example: (0.2,0.4) and (0.4,0.8) both become (0.3,0.6).
    double su = 0, sv = 0;
    for (const svertex_t *c : corners) {
        su += c->u;
        sv += c->v;
    }
    float mean_u = (float)(su / corners.size()), mean_v = (float)(sv / corners.size());
    for (svertex_t *c : corners) {
        c->u = mean_u;
        c->v = mean_v;
    }
    calc_bb();
    redisplay();
    redraw_all();
}

void UVEdit::remap_selected_surfaces(int kind)
{
    std::vector<surface_t *> surfaces = selected_surface_records();
    if (surfaces.empty()) {
        printf("no surfaces selected\n");
        return;
    }
    // Checked after the surfaces, and before the undo record, so a refused remap leaves no record.
    if (kind < 0 || kind > 4 || !remap_function) {
        printf("uv_remap: there is no mapping %d (0-4)\n", kind);
        return;
    }
    listitem *list = list_of(surfaces);
    add_undo_uveditor_texture_coords("remap texture coords", list, nullptr);
    // min and max bound the model positions of every corner. They start at the first vertex, so
    // the box is not anchored at the origin.
    point3_t min = {0, 0, 0}, max = {0, 0, 0};
    bool first = true;
    for (const surface_t *s : surfaces)
        for (listitem *p = s->corners; p; p = p->next) {
            const vertex_t *v = static_cast<const svertex_t *>(p->data)->vertex;
            if (first) {
                min = max = {v->x, v->y, v->z};
                first = false;
            }
            min = {std::min(min.x, v->x), std::min(min.y, v->y), std::min(min.z, v->z)};
            max = {std::max(max.x, v->x), std::max(max.y, v->y), std::max(max.z, v->z)};
        }
    remap_function(list, kind, &min, &max);
    list_free(&list);
    calc_bb();
    redisplay();
    redraw_all();
}

// ---- the pointer ----

float UVEdit::drag_angle() const
{
    // The step is at least 1. The angle in degrees follows the horizontal pointer travel since the
    // press, about one degree per pixel.
    float step = (float)std::max(prefs.mouse_rotate_degs, 1);
    return step * ((float)(last_x - press_x) / step);
}

void UVEdit::mousepress(int x, int y, int button, int state)
{
    // The model is checked first, so the hit tests never use stale indices.
    check_model();
    bool shift = state & ShiftMask, control = state & ControlMask;
    // Shift with button 1 adds, and shift with 2 or 3 removes, both through a rubber band. Plain 1
    // is a rubber band outside the box, rotate on the margin (code 2), resize on a handle, or move
    // inside. Button 2 pans; button 3 zooms, or pans with control; the wheel zooms 10 steps at
    // once.
    add = shift && button == 1;
    remove = shift && (button == 2 || button == 3);
    press_x = last_x = x;
    press_y = last_y = y;
    delta_x = delta_y = 0;
    drag = UV_DRAG_NONE;
    if (add || remove) {
        drag = UV_DRAG_RUBBER_BAND;
    } else if (button == 1) {
        int code = 0;
        if (!mouse_in_bb(x, y)) {
            drag = UV_DRAG_RUBBER_BAND;
        } else if (is_in_handle(x, y, &code)) {
            handle = code;
            drag = code == 2 ? UV_DRAG_ROTATE : UV_DRAG_RESIZE;
        } else {
            drag = UV_DRAG_MOVE;
        }
    } else if (button == 2) {
        drag = UV_DRAG_PAN;
    } else if (button == 3) {
        drag = control ? UV_DRAG_PAN : UV_DRAG_ZOOM;
    } else if (button == 4 || button == 5) {  // the wheel
        zoom(button == 4 ? 10 : -10);
    }
    if (drag != UV_DRAG_NONE)
        redisplay();
}

void UVEdit::mousemoving(int x, int y)
{
    float u, v;
    mouse_to_textureuv((float)x, (float)y, &u, &v);
    // catch keeps the script quiet when the coordinate label is missing.
    tcl_command("catch {$UI(uv_coor) configure -text \"%.3f %.3f\"}", u, v);
    switch (drag) {
    // Cursor 0 outside the box, the handle code on a handle or the margin, and 1 inside.
    case UV_DRAG_NONE: {
        int code = 0;
        if (!box_valid || !mouse_in_bb(x, y))
            set_cursor(0);
        else if (is_in_handle(x, y, &code))
            set_cursor(code);
        else
            set_cursor(1);
        break;
    }
    case UV_DRAG_ZOOM:
        // Moving up zooms in. zoom redisplays itself, so this case is left out of the redisplay
        // below.
        zoom(last_y - y);
        break;
    case UV_DRAG_PAN:
        // The pan is in texture pixels, so the texture follows the pointer at any zoom.
        pan[0] += (x - last_x) / zoom_factor;
        pan[1] += (y - last_y) / zoom_factor;
        break;
    default:
        break;
    }
    last_x = x;
    last_y = y;
    delta_x = x - press_x;
    delta_y = y - press_y;
    if (drag != UV_DRAG_NONE && drag != UV_DRAG_ZOOM)
        redisplay();  // panned, or with the drag's outline
}

void UVEdit::mouserelease(int x, int y, int button)
{
    check_model();
    int was = drag;
    last_x = x;
    last_y = y;
    // drag is cleared before the action, so its redisplay draws no drag outline.
    drag = UV_DRAG_NONE;
    switch (was) {
    case UV_DRAG_RUBBER_BAND:
        select(press_x, press_y, x, y, add, remove);
        break;
    case UV_DRAG_MOVE:
        // y is negated because v grows upward. For example, 64 pixels right at zoom 2 on a
        // 256-wide texture gives du 0.125.
        translate_selection((x - press_x) / zoom_factor / texture_width,
                            -(y - press_y) / zoom_factor / texture_height);
        break;
    case UV_DRAG_RESIZE:
        // A resize with no movement makes no undo record.
        if (x != press_x || y != press_y) {
            record("resize texture coords");
            resize_selection(x - press_x, y - press_y, handle);
            calc_bb();
            redraw_all();
        }
        break;
    case UV_DRAG_ROTATE: {
        float angle = drag_angle();
        if (angle != 0) {
            rotate_selection_about_centre(angle);
            redraw_all();
        }
        break;
    }
    default:
        break;
    }
    // Zoom and pan already redrew during motion.
    if (was != UV_DRAG_NONE && was != UV_DRAG_ZOOM && was != UV_DRAG_PAN)
        redisplay();
    set_cursor(0);
}

// ---- drawing ----

void UVEdit::draw_texture_quad()
{
    // uv (0,1) is the top-left on screen. The object's offset and repeat become the quad's texture
    // coordinates, so a repeat of 2 shows two copies.
    float x0, y0, x1, y1;
    textureuv_to_mouse(0, 1, &x0, &y0);
    textureuv_to_mouse(1, 0, &x1, &y1);
    if (ZVImageStruct *shown_image = image()) {
        glColor3f(1, 1, 1);
        bind_texture(shown_image);
        glBegin(GL_QUADS);
        glTexCoord2f(offset[0], offset[1] + repeat[1]);
        glVertex2f(x0, y0);
        glTexCoord2f(offset[0] + repeat[0], offset[1] + repeat[1]);
        glVertex2f(x1, y0);
        glTexCoord2f(offset[0] + repeat[0], offset[1]);
        glVertex2f(x1, y1);
        glTexCoord2f(offset[0], offset[1]);
        glVertex2f(x0, y1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
    }
    // The frame is drawn one pixel outside the quad even when there is no image.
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
    // Type 2 surfaces are open strips; all others are closed loops.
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
    if (!box_valid)
        return;
    int left, top, right, bottom;
    box_window_rect(&left, &top, &right, &bottom);
    set_colour(prefs.uveditor_selectedcol);
    glBegin(GL_LINE_LOOP);
    glVertex2i(left - space, top - space);
    glVertex2i(right + space, top - space);
    glVertex2i(right + space, bottom + space);
    glVertex2i(left - space, bottom + space);
    glEnd();
    // A box with no extent gets a cross at its centre instead of handles.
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
    int cx = (R - L) / 2 + L - s / 2, cy = (B - T) / 2 + T - s / 2;
    // The same squares that is_in_handle tests.
    const int corners[8][2] = {{L, T}, {R - s, T}, {L, B - s}, {R - s, B - s},
                               {cx, T}, {cx, B - s}, {L, cy}, {R - s, cy}};
    for (const auto &h : corners)
        glRecti(h[0], h[1], h[0] + s, h[1] + s);
}

// The outline a drag would leave, drawn into the frame (no XOR drawing on
// the shown frame).
void UVEdit::draw_drag_feedback()
{
    bool box_drag = drag == UV_DRAG_MOVE || drag == UV_DRAG_RESIZE || drag == UV_DRAG_ROTATE;
    // Only a rubber band, or a box drag with a valid box, has an outline.
    if (drag != UV_DRAG_RUBBER_BAND && !(box_drag && box_valid))
        return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    glColor3f(1, 1, 1);
    int left, top, right, bottom;
    if (drag == UV_DRAG_RUBBER_BAND) {
        left = press_x, top = press_y, right = last_x, bottom = last_y;
    } else {
        box_window_rect(&left, &top, &right, &bottom);
    }
    if (drag == UV_DRAG_MOVE) {
        left += delta_x, right += delta_x, top += delta_y, bottom += delta_y;
    } else if (drag == UV_DRAG_RESIZE) {
        // Edges are clamped as in resize_selection, so the preview never turns inside out.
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
        float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
        // The box's four corners are turned by the drag angle about its centre, in window pixels.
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
    take_image();  // a texture read again since is built here again
    if (togl) {
        set_current();
        prepare_opengl_mouse();
        // GL state is set explicitly for every frame, so no earlier blend, stipple or depth test
        // carries into it.
        glDisable(GL_BLEND);
        glDisable(GL_COLOR_LOGIC_OP);
        glDisable(GL_LIGHTING);
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_DEPTH_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Drawn to the back buffer and shown by the swap at the end.
        draw_to_back();
        int bg = prefs.uveditor_bgcol;
        glClearColor(((bg >> 16) & 0xff) / 255.0f, ((bg >> 8) & 0xff) / 255.0f, (bg & 0xff) / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_texture_quad();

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
        glPointSize((float)std::max(prefs.vert_size, 1));
        // In corner mode all corners are drawn first, then the selected ones on top in the
        // selected colour.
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
            for (int place : selected_surfaces)
                draw_outline(place);
        }
        draw_bb();
        draw_drag_feedback();
        swap_buffers();
    }
    // The report is made even when there is no widget to draw into.
    report();
}

void UVEdit::report()
{
    // With nothing shown, the info line asks for a selection and the second line is blanked.
    if (shown.empty()) {
        tcl_call({".uvedit.info", "configure", "-text", "Select a single textured object or surfaces of a textured object"});
        tcl_call({".uvedit.info2", "configure", "-text", " "});
    } else {
        object_t *obj = edited_object();
        bool corners = select_mode == UV_SELECT_CORNERS;
        std::string info = "Editing " + std::to_string(shown.size()) + " surfaces of object: '" +
                           (obj && obj->name ? obj->name : "") + "', " + (corners ? "UVs" : "Surfaces") +
                           " selected in TCE: " +
                           std::to_string(corners ? get_num_selected_vertices() : get_num_selected_surfaces());
        tcl_call({".uvedit.info", "configure", "-text", info});
        if (image())
            tcl_call({".uvedit.info2", "configure", "-text", "Texture: " + texture_name});
    }
    // The counts go along as variables: a script that asked for them with
    // zorv commands would start a new command result inside the command
    // still running.
    tcl_set_int("UVEdit(selected_surfaces)", get_num_selected_surfaces());
    tcl_set_int("UVEdit(selected_corners)", get_num_selected_vertices());
    tcl_call({"uv_do_sensitivity"});
}

// ---- the undo record ----

static void refresh_open_editor()
{
    // Checked first, because the restored coordinates may belong to surfaces that have changed;
    // the box is then recomputed from the restored values.
    if (UVEdit *ed = current_uveditor) {
        ed->check_model();
        ed->calc_bb();
        ed->redisplay();
    }
}

void UndoableUVEditCoors::undo()
{
    // The base class restores the coordinates before the open editor is refreshed.
    UndoableChangeTextureCoords::undo();
    refresh_open_editor();
}

void UndoableUVEditCoors::redo()
{
    UndoableChangeTextureCoords::redo();
    refresh_open_editor();
}

void add_undo_uveditor_texture_coords(const char *name, listitem *surfaces, listitem *corners)
{
    // The undo list receives the new record under the given name.
    add_undoable(name, new UndoableUVEditCoors(surfaces, corners));
}

// ---- the editor's commands ----

static UVEdit *editor_for_command()
{
    // Every command checks the model before acting, so no command works on stale surfaces.
    if (current_uveditor)
        current_uveditor->check_model();
    return current_uveditor;
}

void uv_cmd_flip(int f)
{
    if (UVEdit *ed = editor_for_command())
        ed->flip_selection(f);
}

void uv_cmd_selectmode(int mode)
{
    if (UVEdit *ed = editor_for_command())
        ed->change_select_mode(mode);
}

void uv_cmd_rotate(int n)
{
    if (UVEdit *ed = editor_for_command()) {
        // n = 0 turns by +90 degrees; any other value turns by -90.
        ed->rotate_selection_about_centre(n == 0 ? 90.0f : -90.0f);
        ed->redisplay();
        redraw_all();
    }
}

void uv_cmd_remap(int kind)
{
    if (UVEdit *ed = editor_for_command())
        ed->remap_selected_surfaces(kind);
}

void uv_cmd_snap_together()
{
    if (UVEdit *ed = editor_for_command())
        ed->selected_snap_together();
}

void uv_cmd_zoom(int n)
{
    if (UVEdit *ed = editor_for_command())
        ed->zoom(n);
}

void uv_cmd_select_all()
{
    if (UVEdit *ed = editor_for_command())
        ed->select_all();
}

void uv_cmd_clear_selection()
{
    if (UVEdit *ed = editor_for_command()) {
        ed->clear_selection();
        ed->redisplay();
    }
}

void uv_cmd_get_selected_vertices()
{
    // With no editor open, nothing is appended to the command result.
    if (UVEdit *ed = editor_for_command())
        command_result_append_int(ed->get_num_selected_vertices());
}

void uv_cmd_get_selected_surfaces()
{
    if (UVEdit *ed = editor_for_command())
        command_result_append_int(ed->get_num_selected_surfaces());
}

void uv_cmd_view_reset()
{
    if (UVEdit *ed = editor_for_command())
        ed->view_reset();
}

void uv_cmd_view_fit()
{
    if (UVEdit *ed = editor_for_command())
        ed->view_fit();
}

void uv_cmd_redisplay()
{
    if (UVEdit *ed = editor_for_command())
        ed->redisplay();
}
