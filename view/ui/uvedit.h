// The texture-coordinate editor: a window of its own (an OpenGL widget the
// scripts make) showing the edited object's texture and its surfaces'
// outlines in texture space, where surfaces or single corners are selected
// and their texture coordinates moved, resized, rotated, flipped, snapped
// together or mapped anew, each change an undo step. It follows the model's
// selection.
//
// Coordinates: texture pixels (tx, ty) with ty down, u = tx / texture_width,
// v = 1 - ty / texture_height. At zoom 1 and no pan the texture's pixels map
// one to one onto the window, centred in it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/list.h"
#include "core/texture_undo.h"
#include "core/types.h"
#include "view/ui/window.h"

struct ZVImageStruct;

// A corner of a shown surface: the surface's place in the shown list and the
// corner's place in its ring. The editor keeps places, not records, so a
// change of the model can never leave it holding a freed corner.
struct uv_corner_ref {
    int surface;
    int corner;
    bool operator==(const uv_corner_ref &o) const { return surface == o.surface && corner == o.corner; }
};

// Drags, from a press to its release.
enum {
    UV_DRAG_NONE = 0,
    UV_DRAG_ZOOM = 1,
    UV_DRAG_PAN = 2,
    UV_DRAG_RUBBER_BAND = 3,
    UV_DRAG_MOVE = 4,
    UV_DRAG_RESIZE = 5,
    UV_DRAG_ROTATE = 6,
};

enum { UV_SELECT_SURFACES = 0, UV_SELECT_CORNERS = 1 };

// The mapping the editor's remap uses: new coordinates for the surfaces over
// the box min..max, planar as a view sees them (0-2) or spherical (3). The
// shell hands the modelling operation over before the first editor opens.
using uv_remap_fn = void (*)(listitem *surfaces, int kind, const point3_t *min, const point3_t *max);
void uv_editor_set_remap_function(uv_remap_fn fn);

class UVEdit : public ZVWin {
public:
    // Attaches to the widget, which the caller has checked (togl_from_path).
    explicit UVEdit(const char *path);
    // An editor on no widget: it computes and reports but draws nothing.
    UVEdit() = default;
    ~UVEdit();  // takes the editor's handlers and callbacks off its widget

    float pan[2] = {0, 0};        // texture pixels
    float centre[2] = {0, 0};     // half the window's width and height
    float repeat[2] = {1, 1};     // the edited object's texture repeat
    float offset[2] = {0, 0};     // and offset
    int space = 16;               // pixels around the box that still count as on it
    float zoom_factor = 1;        // window pixels per texture pixel
    int texture_id = -1;  // the texture shown, by id; -1 for none
    // Its image now (a reload replaces the record), or null.
    ZVImageStruct *image() const;
    std::string texture_name;
    int texture_width = 256, texture_height = 256;
    int drag = UV_DRAG_NONE;
    int press_x = 0, press_y = 0, last_x = 0, last_y = 0, delta_x = 0, delta_y = 0;
    int select_mode = UV_SELECT_SURFACES;
    float pick_x = 0, pick_y = 0, pick_w = 0, pick_h = 0;
    int handle = 0;
    float box_min[2] = {0, 0}, box_max[2] = {0, 0};
    int box_valid = 0;
    int box_extent = 0;
    int edited_id = 0;  // the edited object's id; 0 for none
    int add = 0, remove = 0;

    // ---- coordinates ----
    void mouse_to_texturexy(float mx, float my, float *tx, float *ty) const;
    void mouse_to_textureuv(float mx, float my, float *u, float *v) const;
    void pixels_to_textureuv(float px, float py, float *du, float *dv) const;
    void texturexy_to_mouse(float tx, float ty, float *mx, float *my) const;
    void textureuv_to_mouse(float u, float v, float *mx, float *my) const;

    // ---- what is shown and selected ----
    // Takes over the model's selection: its whole surfaces, else every
    // surface of the current object; the texture of the first one's object.
    void zorv_selection_changed();
    void read_texture_details(object_t *obj);
    object_t *edited_object() const;  // null when none or gone
    int get_num_shown_surfaces() const { return (int)shown.size(); }
    surface_t *get_shown_surface(int i) const { return shown[(size_t)i].surface; }
    int get_num_selected_surfaces() const { return (int)selected_surfaces.size(); }
    int get_num_selected_vertices() const { return (int)selected_corners.size(); }
    // The selected surfaces and corners as records, in selection order.
    std::vector<surface_t *> selected_surface_records() const;
    std::vector<svertex_t *> selected_corner_records() const;

    void clear_selection();
    void select_all();
    // Picks in the window rectangle: surfaces by their outlines (surface
    // mode) or corners (corner mode). Without add or remove the selection
    // is cleared first.
    void select(int x1, int y1, int x2, int y2, int add_flag, int remove_flag);
    void change_select_mode(int mode);
    void calc_bb();
    bool mouse_in_bb(int mx, int my) const;
    // The handle code at the pointer: a handle's, 2 on the ring around the
    // box, 0 inside the box (answers 0) or outside the grown box.
    int is_in_handle(int mx, int my, int *code) const;

    // ---- view ----
    void zoom(int n);
    void view_reset();
    void view_fit();  // no pan, the texture as large as the window holds it

    // ---- edits, each an undo step ----
    void flip_selection(int f);
    void rotate_selection_about_centre(float degrees);
    void resize_selection(int dx, int dy, int handle_code);
    void translate_selection(float du, float dv);  // "move texture coords"
    void selected_snap_together();
    void remap_selected_surfaces(int kind);

    // ---- the pointer ----
    void mousepress(int x, int y, int button, int state);
    void mousemoving(int x, int y);
    void mouserelease(int x, int y, int button);

    void redisplay();
    void report();
    void reshaped(int w, int h);

    // The lists still name live surfaces of live objects; when not, the
    // editor takes the model's selection again. Every entry point asks.
    void check_model();

private:
    struct shown_surface {
        surface_t *surface;
        uint64_t serial;
        int owner_id;
    };
    std::vector<shown_surface> shown;
    const ZVImageStruct *built = nullptr;  // the image last built here; compared, never read
    std::vector<int> selected_surfaces;           // places in `shown`, newest first
    std::vector<char> surface_is_selected;        // per place in `shown`
    std::vector<uv_corner_ref> selected_corners;  // newest first
    std::unordered_set<uint64_t> corner_is_selected;

    static uint64_t corner_key(uv_corner_ref c) { return ((uint64_t)(uint32_t)c.surface << 32) | (uint32_t)c.corner; }
    std::vector<svertex_t *> corners_of(int place) const;
    // The corners an edit changes: the selected corners, or every corner of
    // the selected surfaces.
    std::vector<svertex_t *> edit_corners() const;
    // Records the coordinates of what an edit changes under `name`.
    void record(const char *name) const;
    void apply_surface_hits(const std::vector<int> &hits, int add_flag, int remove_flag);
    void apply_corner_hits(const std::vector<uv_corner_ref> &hits, int add_flag, int remove_flag);
    void box_window_rect(int *left, int *top, int *right, int *bottom) const;
    float drag_angle() const;
    void draw_texture_quad();
    void draw_outline(int place);
    void draw_bb();
    void draw_drag_feedback();
    // Sizes from the image, whose texture is built in this window's context
    // when it is new here.
    void take_image();
};

// The one editor open, or null.
extern UVEdit *current_uveditor;
extern int uv_default_texture_width, uv_default_texture_height;

// Handler of inituv: opens an editor on the OpenGL widget `path`, closing one
// that is open. A path that names no OpenGL widget is refused with a message.
// Answers 1 when the editor is open.
int init_uv_editor(const char *path);
// Handler of closeuv.
void close_uv_editor();
// The open editor follows the model's selection from now on (registered
// once; init_uv_editor does it).
void uv_editor_follow_selection();

// The undo record of the editor's changes: the texture-coordinate record,
// whose undo and redo also bring the open editor's box and drawing up to date.
class UndoableUVEditCoors : public UndoableChangeTextureCoords {
public:
    using UndoableChangeTextureCoords::UndoableChangeTextureCoords;
    void undo() override;
    void redo() override;
};
void add_undo_uveditor_texture_coords(const char *name, listitem *surfaces, listitem *corners);

// The commands the first editor adds; each does nothing without an editor.
void uv_cmd_flip(int f);
void uv_cmd_selectmode(int mode);
void uv_cmd_rotate(int n);
void uv_cmd_remap(int kind);
void uv_cmd_snap_together();
void uv_cmd_zoom(int n);
void uv_cmd_select_all();
void uv_cmd_clear_selection();
void uv_cmd_get_selected_vertices();
void uv_cmd_get_selected_surfaces();
void uv_cmd_view_reset();
void uv_cmd_view_fit();
void uv_cmd_redisplay();
