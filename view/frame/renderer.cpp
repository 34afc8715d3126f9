// The frames of the views: clearing, projection, camera, lights, the helpers
// drawn around the model and the order of the passes; the 3D perspective,
// the start-up capability test and the live redraws of a drag.
#include "view/frame/renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/bounds.h"
#include "core/lights.h"
#include "core/matrix.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/texture.h"
#include "core/world.h"
#include "view/frame/background.h"
#include "view/frame/camera.h"
#include "view/gl/draw2d.h"
#include "view/frame/draw_cache.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_objects.h"
#include "view/frame/frame_hooks.h"
#include "view/gl/gl_capture.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/materials_gl.h"
#include "view/frame/overlays.h"
#include "view/frame/pick.h"
#include "view/frame/textures_gl.h"
#include "view/frame/view_frame.h"
#include "view/gl/view_records.h"
#include "view/frame/window_label.h"

frame_hooks_t frame_hooks;

int manipulation = 0;
int draw_moving = 0, draw_resizing = 0, draw_rotating = 0;
point3_t draw_move_amount = {0, 0, 0};
point3_t draw_resizing_oldcentre = {0, 0, 0}, draw_resizing_newcentre = {0, 0, 0};
point3_t draw_resizing_scale = {1, 1, 1};
point3_t draw_rotating_about = {0, 0, 0}, draw_rotating_axis = {0, 0, 1};
float draw_rotating_degs = 0;

namespace {

int light_count = 0;  // scene lights bound in this frame

int old3dmode, old3dtexturemode, oldorthmode;
bool saved_3d = false, saved_orth = false;

bool picking() { return render_mode == GL_SELECT; }

// The jitter of the four antialiasing passes, in pixels.
const double jitter[4][2] = {
    {-0.208147, 0.353730}, {0.203849, -0.353780}, {-0.292626, -0.149945}, {0.296924, 0.149994}};

// The mirrored copy of the world that realtime_mirror asks for.
void render_mirrored_world(int view)
{
    int axis = prefs.realtime_mirror;
    if (axis < 1 || axis > 3)
        return;
    gl_capture::glPushMatrix();
    gl_capture::glScalef(axis == 1 ? -1.0f : 1.0f, axis == 2 ? -1.0f : 1.0f, axis == 3 ? -1.0f : 1.0f);
    gl_capture::glFrontFace(GL_CW);
    render_object_tree(world, view);
    gl_capture::glPopMatrix();
    gl_capture::glFrontFace(GL_CCW);
}

// Light 0 at infinity, shining from the given direction, in GL's own
// colours for it: white, with no ambient part.
void light0_from(const float direction[3])
{
    const float position[4] = {direction[0], direction[1], direction[2], 0};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    gl_capture::glEnable(GL_LIGHT0);
}

// A flat view's headlight stands far out on the viewer's side of the view
// (in the scaled model frame, where the projection turns the side and plan
// views), in GL's own colours for light 0.
void orth_headlight(int view)
{
    static const float positions[3][4] = {{0, 0, 1e10f, 1}, {-1e10f, 0, 0, 1}, {0, 1e10f, 0, 1}};
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightfv(GL_LIGHT0, GL_POSITION, positions[view]);
    gl_capture::glEnable(GL_LIGHT0);
}

}  // namespace

int frame_light_count() { return light_count; }

int clamped_fov()
{
    if (prefs.fov < 1)
        return 1;
    if (prefs.fov > 179)
        return 179;
    return prefs.fov;
}

double view3d_fovy(double aspect)
{
    double tenths = std::trunc(clamped_fov() / aspect * 10);
    // A very wide window would leave no field at all.
    return tenths < 1 ? 0.1 : tenths * 0.1;
}

static double view3d_aspect(int width, int height)
{
    return (double)(width < 1 ? 1 : width) / (height < 1 ? 1 : height);
}

// ---- capabilities ----

void init_view3d()
{
    if (!view_has_widget(3))
        return;
    platform_make_window_current(3);
    tex_obj_EXT = QueryExtension("GL_EXT_texture_object");
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    const char *vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    old_opengl = version && strncmp(version, "1.0", 3) == 0;
    printf("OpenGL %s by %s, renderer: %s\n", version ? version : "", vendor ? vendor : "",
           renderer ? renderer : "");
}

void use_old_opengl(int on)
{
    if ((on != 0) == (old_opengl != 0))
        return;
    std::vector<ZVImageStruct *> held;
    for (int id = 0; id < numtextures; id++)
        if (texture[id])
            held.push_back(texture[id]);
    for (ZVImageStruct *image : background_image)
        if (image && std::find(held.begin(), held.end(), image) == held.end())
            held.push_back(image);
    view_textures_remake(held.data(), (int)held.size(), on);
}

// ---- perspective ----

void accFrustum(double left, double right, double bottom, double top, double near_plane, double far_plane,
                double pixdx, double pixdy, double eyedx, double eyedy, double focus)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double dx = -(pixdx * (right - left) / (viewport[2] > 0 ? viewport[2] : 1) + eyedx * near_plane / focus);
    double dy = -(pixdy * (top - bottom) / (viewport[3] > 0 ? viewport[3] : 1) + eyedy * near_plane / focus);
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::glLoadIdentity();
    gl_capture::glFrustum(left + dx, right + dx, bottom + dy, top + dy, near_plane, far_plane);
    gl_capture::glMatrixMode(GL_MODELVIEW);
    gl_capture::glLoadIdentity();
    gl_capture::glTranslated(-eyedx, -eyedy, 0);
}

void accPerspective(double fovy, double aspect, double near_plane, double far_plane, double pixdx, double pixdy,
                    double eyedx, double eyedy, double focus)
{
    double half = fovy * M_PI / 180.0 / 2.0;
    double top = near_plane * std::tan(half);
    double right = top * aspect;
    accFrustum(-right, right, -top, top, near_plane, far_plane, pixdx, pixdy, eyedx, eyedy, focus);
}

static void set_perspective(int width, int height)
{
    glViewport(0, 0, width, height);
    double aspect = view3d_aspect(width, height);
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::glLoadIdentity();
    gl_capture::gluPerspective(view3d_fovy(aspect), aspect, 0.01, 1000);
    gl_capture::glMatrixMode(GL_MODELVIEW);
    gl_capture::glLoadIdentity();
}

void resize_3d(int width, int height)
{
    if (view_has_widget(3)) {
        platform_make_window_current(3);
        set_perspective(width, height);
    }
    request_redisplay(3);
}

void recalc_perspective()
{
    if (!view_has_widget(3))
        return;
    platform_make_window_current(3);
    set_perspective(window_geom[3].width, window_geom[3].height);
}

// ---- lights ----

void render_clear_lights()
{
    for (int i = 0; i < 8; i++)
        gl_capture::glDisable(GL_LIGHT0 + i);
    light_count = 0;
}

// The headlight shines the way the eye looks, from behind it. It is a light
// at infinity: a flat face then lights alike at every corner and shades as
// one, where a light at the eye's place would shade each triangle of it by
// its own last corner. Set in the eye's own frame, before the camera, it
// follows the eye in spin and in walk mode.
void render_headlight()
{
    if (!prefs.headlight) {
        gl_capture::glDisable(GL_LIGHT0);
        return;
    }
    static const float behind_the_eye[3] = {0, 0, 1};
    light0_from(behind_the_eye);
}

void render_light(object_t *obj)
{
    light_t *light = static_cast<light_t *>(obj);
    if (light_count >= 7) {
        printf("ZORV renderer: too many lights (%d)\n", light_count);
        return;
    }
    if (manipulation && (obj->flags & OBJECT_SELECTED))
        push_manipulation_matrix(obj);
    else
        gl_capture::glPushMatrix();
    GLenum id = GL_LIGHT1 + light_count;
    glLightfv(id, GL_DIFFUSE, light->diffuse);
    glLightfv(id, GL_SPECULAR, light->specular);
    // The GL light may have been a spot light of another frame: only a spot
    // light has a cone.
    if (light->light_type != LIGHT_SPOT)
        glLightf(id, GL_SPOT_CUTOFF, 180);
    switch (light->light_type) {
    case LIGHT_DIRECTIONAL: {
        const float position[4] = {light->direction[0], light->direction[1], light->direction[2], 0};
        glLightfv(id, GL_POSITION, position);
        break;
    }
    case LIGHT_POINT:
    case LIGHT_SPOT: {
        const float position[4] = {obj->loc.x, obj->loc.y, obj->loc.z, 1};
        glLightfv(id, GL_POSITION, position);
        if (light->light_type == LIGHT_SPOT) {
            glLightfv(id, GL_SPOT_DIRECTION, light->direction);
            glLightf(id, GL_SPOT_EXPONENT, light->spot_exponent);
            glLightf(id, GL_SPOT_CUTOFF, light->spot_cutoff);
        }
        break;
    }
    default:
        printf("WARNING - unknown light type %d for light %d object %x\n", light->light_type, light_count,
               (unsigned)obj->serial);
        break;
    }
    gl_capture::glEnable(id);
    light_count++;
    gl_capture::glPopMatrix();
}

void render_lights()
{
    for (listitem *l = lights; l; l = l->next) {
        object_t *obj = static_cast<object_t *>(l->data);
        if ((obj->flags & OBJECT_VISIBLE) && !(obj->flags & OBJECT_LOCKED))
            render_light(obj);
    }
}

void render_lights_3d()
{
    for (listitem *l = lights; l; l = l->next) {
        object_t *obj = static_cast<object_t *>(l->data);
        if (prefs.show_hidden_3d || (obj->flags & OBJECT_VISIBLE))
            render_light(obj);
    }
}

// ---- box, axis and grid ----

void draw_bb(const point3_t *max, const point3_t *min)
{
    glLineWidth((float)prefs.grid_3d_line_width);
    bool pushed = manipulation && draw_rotating;
    if (pushed)
        push_manipulation_matrix(nullptr);
    gl_capture::glBegin(GL_LINE_STRIP);
    gl_capture::glVertex3f(min->x, min->y, min->z);
    gl_capture::glVertex3f(max->x, min->y, min->z);
    gl_capture::glVertex3f(max->x, max->y, min->z);
    gl_capture::glVertex3f(min->x, max->y, min->z);
    gl_capture::glVertex3f(min->x, min->y, min->z);
    gl_capture::glEnd();
    gl_capture::glBegin(GL_LINE_STRIP);
    gl_capture::glVertex3f(max->x, min->y, max->z);
    gl_capture::glVertex3f(min->x, min->y, max->z);
    gl_capture::glVertex3f(min->x, max->y, max->z);
    gl_capture::glVertex3f(max->x, max->y, max->z);
    gl_capture::glVertex3f(max->x, min->y, max->z);
    gl_capture::glEnd();
    gl_capture::glBegin(GL_LINES);
    const float xs[4] = {min->x, max->x, max->x, min->x}, ys[4] = {min->y, min->y, max->y, max->y};
    for (int i = 0; i < 4; i++) {
        gl_capture::glVertex3f(xs[i], ys[i], min->z);
        gl_capture::glVertex3f(xs[i], ys[i], max->z);
    }
    gl_capture::glEnd();
    if (pushed)
        gl_capture::glPopMatrix();
    glLineWidth(1);
}

void draw_axis()
{
    static const float segments[11][6] = {
        {0, 0, 0, 1, 0, 0},          {1, 0.2f, 0, 1.2f, -0.2f, 0},   {1, -0.2f, 0, 1.2f, 0.2f, 0},
        {0, 0, 0, 0, 1, 0},          {0, 1.01f, 0, 0, 1.2f, 0},      {0.2f, 1.4f, 0, 0, 1.2f, 0},
        {-0.2f, 1.4f, 0, 0, 1.2f, 0}, {0, 0, 0, 0, 0, 1},            {0, 0.2f, 1.4f, 0, 0.2f, 1},
        {0, -0.2f, 1, 0, 0.2f, 1.4f}, {0, -0.2f, 1.4f, 0, -0.2f, 1},
    };
    gl_capture::glDisable(GL_LIGHTING);
    gl_capture::glPushMatrix();
    float size = (float)prefs.axis_size;
    gl_capture::glScalef(size, size, size);
    glColor3f(1.0f, 0.3f, 0.3f);
    glLineWidth((float)prefs.grid_3d_line_width);
    gl_capture::glBegin(GL_LINES);
    for (const auto &s : segments) {
        gl_capture::glVertex3f(s[0], s[1], s[2]);
        gl_capture::glVertex3f(s[3], s[4], s[5]);
    }
    gl_capture::glEnd();
    glLineWidth(1);
    gl_capture::glEnable(GL_LIGHTING);
    gl_capture::glPopMatrix();
}

void draw_3d_grid()
{
    double half = prefs.grid3d_size / 2, step = prefs.grid3d_square;
    gl_capture::glDisable(GL_LIGHTING);
    set_col(COL_3DGRID);
    glLineWidth((float)prefs.grid_3d_line_width);
    // A step that is not positive, or one so small the grid would have
    // millions of lines, draws nothing.
    if (step > 0 && half >= 0 && half / step <= 100000) {
        gl_capture::glBegin(GL_LINES);
        for (int i = 0;; i++) {
            double t = -half + i * step;
            if (t > half)
                break;
            gl_capture::glVertex3d(-half, 0, t);
            gl_capture::glVertex3d(half, 0, t);
            gl_capture::glVertex3d(t, 0, -half);
            gl_capture::glVertex3d(t, 0, half);
        }
        gl_capture::glEnd();
    }
    glLineWidth(1);
}

// ---- live manipulation ----

void push_manipulation_matrix(object_t *obj)
{
    gl_capture::glPushMatrix();
    if (!manipulation)
        return;
    if (draw_moving) {
        gl_capture::glTranslatef(draw_move_amount.x, draw_move_amount.y, draw_move_amount.z);
    } else if (draw_resizing) {
        const point3_t &n = draw_resizing_newcentre, &o = draw_resizing_oldcentre, &s = draw_resizing_scale;
        gl_capture::glTranslatef(n.x, n.y, n.z);
        gl_capture::glScalef(s.x, s.y, s.z);
        gl_capture::glTranslatef(-o.x, -o.y, -o.z);
    } else if (draw_rotating) {
        const point3_t &a = draw_rotating_about, &axis = draw_rotating_axis;
        gl_capture::glTranslatef(a.x, a.y, a.z);
        gl_capture::glRotatef(draw_rotating_degs, axis.x, axis.y, axis.z);
        gl_capture::glTranslatef(-a.x, -a.y, -a.z);
    }
}

void push_interactive()
{
    saved_3d = prefs.wireframe_move;
    if (saved_3d) {
        old3dmode = prefs.view3dmode;
        old3dtexturemode = prefs.view3dtextures;
        prefs.view3dmode = 1;
        prefs.view3dtextures = 0;
    }
    saved_orth = prefs.move_wireframe_orth;
    if (saved_orth) {
        oldorthmode = prefs.filled_orth;
        prefs.filled_orth = 0;
    }
}

void pop_interactive()
{
    if (saved_3d) {
        prefs.view3dmode = old3dmode;
        prefs.view3dtextures = old3dtexturemode;
    }
    if (saved_orth)
        prefs.filled_orth = oldorthmode;
    saved_3d = saved_orth = false;
}

// Every view drawn at once under the manipulation set by the caller.
static void redraw_manipulated(bool flush)
{
    manipulation = 1;
    push_interactive();
    draw_cache_drag_step();
    for (int view : {3, 0, 1, 2})
        draw_view_now(view);
    pop_interactive();
    if (flush)
        glFlush();
    manipulation = draw_moving = draw_resizing = draw_rotating = 0;
}

void redraw_with_move(int view, const point3_t *amount)
{
    draw_moving = 1;
    draw_move_amount = *amount;
    redraw_manipulated(true);
}

void redraw_with_scale(int view, const point3_t *a, const point3_t *b, const point3_t *new_a, const point3_t *new_b)
{
    point3_t old_size, new_size;
    find_box_centre(a, b, &draw_resizing_oldcentre);
    find_box_centre(new_a, new_b, &draw_resizing_newcentre);
    find_box_size(a, b, &old_size);
    find_box_size(new_a, new_b, &new_size);
    draw_resizing_scale.x = old_size.x != 0 ? new_size.x / old_size.x : new_size.x;
    draw_resizing_scale.y = old_size.y != 0 ? new_size.y / old_size.y : new_size.y;
    draw_resizing_scale.z = old_size.z != 0 ? new_size.z / old_size.z : new_size.z;
    draw_resizing = 1;
    redraw_manipulated(false);
}

void redraw_with_rotate(int view, const point3_t *about, float degrees)
{
    static const point3_t axes[3] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
    draw_rotating_axis = axes[view >= 0 && view <= 2 ? view : 0];
    float radians = (float)(degrees * M_PI / 180.0);
    switch (view) {
    case 1: set_global_matrix_rotate(-radians, 0, 0); break;
    case 2: set_global_matrix_rotate(0, radians, 0); break;
    default: set_global_matrix_rotate(0, 0, radians); break;
    }
    draw_rotating_about = *about;
    draw_rotating_degs = degrees;
    draw_rotating = 1;
    redraw_manipulated(false);
}

bool vertex_moves_in_drag(const vertex_t *v)
{
    return manipulation && ((selectmode == SELECT_MODE_SURFACE && (v->flags & VERTEX_MARK)) ||
                            (selectmode == SELECT_MODE_VERTEX && (v->flags & VERTEX_SELECTED)));
}

point3_t vertex_draw_position(const vertex_t *v)
{
    point3_t p = {v->x, v->y, v->z};
    if (!vertex_moves_in_drag(v))
        return p;
    if (draw_moving) {
        p.x += draw_move_amount.x;
        p.y += draw_move_amount.y;
        p.z += draw_move_amount.z;
    } else if (draw_resizing) {
        const point3_t &n = draw_resizing_newcentre, &o = draw_resizing_oldcentre, &s = draw_resizing_scale;
        p = point3_t{(p.x - o.x) * s.x + n.x, (p.y - o.y) * s.y + n.y, (p.z - o.z) * s.z + n.z};
    } else if (draw_rotating) {
        const point3_t &a = draw_rotating_about;
        point3_t q = {p.x - a.x, p.y - a.y, p.z - a.z};
        rotate_point_3d(&q);
        p = point3_t{a.x + q.x, a.y + q.y, a.z + q.z};
    }
    return p;
}

// ---- the flat views ----

// The first step of a drag (or a frame at rest): the model as far as the
// drag leaves it in place (all of it at rest), over what the frame has drawn
// so far, kept as the view's still picture.
static void keep_still_picture(int view)
{
    gl_capture::glEnable(GL_DEPTH_TEST);
    if (world) {
        current_drag_layer = LAYER_STILL;
        render_object_tree(world, view);
        render_mirrored_world(view);
        current_drag_layer = LAYER_ALL;
    }
    drag_image_keep(view);
}

// Projection and modelview of a flat view: window pixels per model unit,
// the pan, and the turn that shows the view's plane.
static void orth_transforms(int view, int width, int height)
{
    ZVView *v = winview[view];
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::glLoadIdentity();
    if (picking())
        apply_pick_matrix();
    // Halves as the view maths keep them, so odd sizes map model units to
    // the very pixels the overlays use.
    gl_capture::glOrtho(-width / 2.0, width / 2.0, -height / 2.0, height / 2.0, -100000, 100000);
    if (view == 2)
        gl_capture::glRotatef(90, 1, 0, 0);
    else if (view == 1)
        gl_capture::glRotatef(90, 0, 1, 0);
    gl_capture::glMatrixMode(GL_MODELVIEW);
    gl_capture::glLoadIdentity();
    float s = v->scale;
    gl_capture::glScalef(s, s, s);
    if (view == 2)
        gl_capture::glTranslatef(v->pan[0] / s, v->pan[1] / s, v->pan[2] / s);
    else
        gl_capture::glTranslatef(v->pan[0] / s, -v->pan[1] / s, v->pan[2] / s);
}

// The frame's start: the tessellator and material memory fresh, the view's
// context current, the buffer to draw to.
static void orth_frame_start(int view)
{
    prepare_tessellator();
    clear_material_memory();
    set_draw_win(view);
    // Lines of a frame start one pixel wide whatever the last frame left.
    glLineWidth(1);
    if (!picking())
        gl_mesh_frame_start(view);
    frame_drawing(1);
    glDrawBuffer(prefs.doublebuffer_orth ? GL_BACK : GL_FRONT);
    gl_capture::glDisable(GL_LIGHTING);
    set_col(COL_BACKGROUND);
}

// Whether the frame puts a kept picture back, and whether it draws in
// layers (what stays in place kept apart from what moves).
struct orth_layers {
    bool restored = false, layered = false;
};

// What lies under the model: the kept still picture put back, or the window
// cleared with its background image and grid.
static orth_layers orth_underlay(int view, int width, int height)
{
    // A step of a drag draws what it leaves in place once, and puts that
    // picture back at the steps after; so does a frame of a big model at
    // rest that changes only what is selected, for the frames after it.
    orth_layers layers;
    if (drag_image_usable(view)) {
        orth_transforms(view, width, height);
        layers.restored = drag_image_restore(view);
        layers.layered = layers.restored || drag_image_worth_keeping(view);
    }
    if (!layers.layered && !picking())
        drag_image_forget(view);
    if (!picking() && !layers.restored) {
        clr_window(view);
        if (background_image[view])
            display_background_image(view, background_image[view], background_image_xoffset[view],
                                     background_image_yoffset[view]);
        glViewport(0, 0, width, height);
        load_pixel_projection(width, height);
        draw_orth_grid(view);
    }
    if (layers.restored)
        glViewport(0, 0, width, height);
    return layers;
}

// Filled views light the model (with the headlight when asked); wireframe
// ones draw it unlit.
static void orth_model_lighting(int view)
{
    if (prefs.filled_orth) {
        render_clear_lights();
        gl_capture::glEnable(GL_LIGHTING);
        gl_capture::glEnable(GL_DEPTH_TEST);
        gl_capture::glEnable(GL_NORMALIZE);
        gl_capture::glDisable(GL_COLOR_MATERIAL);
        if (prefs.orth_headlight)
            orth_headlight(view);
        render_lights();
    } else {
        gl_capture::glDisable(GL_LIGHT0);
    }
}

// The model in the view's transforms: the selected surfaces, the object
// tree and its mirror, the selected vertices and the manipulation's box.
static void orth_model_pass(int view, const orth_layers &layers)
{
    if (picking())
        start_select_pass();
    bool surfaces = any_selected_surfaces();
    if (layers.layered && !layers.restored)
        keep_still_picture(view);
    if (prefs.filled_orth && surfaces) {
        // Drawn before the model, it wins ties in depth with it: so too
        // over the still picture.
        if (layers.layered)
            glDepthFunc(GL_LEQUAL);
        render_selected_surfaces(view, 0);
        glDepthFunc(GL_LESS);
    }
    gl_capture::glEnable(GL_DEPTH_TEST);
    if (layers.layered)
        current_drag_layer = LAYER_MOVING;
    if (world)
        render_object_tree(world, view);
    if (world)
        render_mirrored_world(view);
    current_drag_layer = LAYER_ALL;
    gl_capture::glDisable(GL_DEPTH_TEST);
    gl_capture::glDisable(GL_LIGHTING);
    if (!prefs.filled_orth && surfaces)
        render_selected_surfaces(view, 0);
    if (any_selected_vertices())
        render_selected_vertices(view);
    if (manipulation) {
        glColor3ub(0, 255, 0);
        draw_bb(&currentselection->bbmax, &currentselection->bbmin);
    }
}

// Window pixels for the lights and the overlays; each light is named for
// picking when whole objects are picked.
static void orth_lights_pass(int view, int width, int height)
{
    glViewport(0, 0, width, height);
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::glLoadIdentity();
    if (picking())
        apply_pick_matrix();
    multiply_pixel_projection(width, height);
    gl_capture::glDisable(GL_LIGHTING);
    bool name_lights = picking() && (selectmode == SELECT_MODE_GROUP || selectmode == SELECT_MODE_OBJECT);
    for (listitem *l = lights; l; l = l->next) {
        object_t *light = static_cast<object_t *>(l->data);
        set_col((light->flags & OBJECT_SELECTED) ? COL_SELVERT : COL_VERT);
        if (name_lights)
            gl_capture::glPushName(pick_key(light));
        draw_light(view, light);
        if (name_lights)
            gl_capture::glPopName();
    }
}

// Over everything, in window pixels: the selection's box, the 3D cursor,
// the tools' feedback and the view's label.
static void orth_overlays(int view)
{
    set_col(COL_BOX);
    if (currentselection->valid) {
        glLineWidth((float)prefs.bb_line_width);
        if (!manipulation)
            draw_bounding_box(view);
        glLineWidth(1);
    }
    xor_cursor(view);
    if (frame_hooks.tool_feedback)
        frame_hooks.tool_feedback(view);
    if (frame_hooks.overlays)
        frame_hooks.overlays(view);
    if (prefs.show_window_labels)
        draw_window_label(view);
}

static void orth_present(int view)
{
    frame_drawing(0);
    if (prefs.doublebuffer_orth)
        present_frame(view);
    else
        glFlush();
}

void redisplay_orth(int view)
{
    if (view < 0 || view > 2 || !window_is_visible(view) || !view_has_widget(view))
        return;
    const int width = window_geom[view].width, height = window_geom[view].height;
    orth_frame_start(view);
    const orth_layers layers = orth_underlay(view, width, height);
    orth_transforms(view, width, height);
    proj = 1;
    orth_model_lighting(view);
    orth_model_pass(view, layers);
    orth_lights_pass(view, width, height);
    // A picking pass wants names, not a picture: nothing over the lights.
    if (picking()) {
        frame_drawing(0);
        return;
    }
    orth_overlays(view);
    orth_present(view);
}

// ---- the 3D view ----

void render_scene_3d()
{
    proj = 0;
    clear_material_memory();
    // A step of a drag draws what it leaves in place once, and puts that
    // picture back at the steps after; so does a frame of a big model at
    // rest that changes only what is selected, for the frames after it.
    const bool wanted = drag_image_usable(3);
    render_clear_lights();
    gl_capture::glMatrixMode(GL_MODELVIEW);
    // The headlight goes in the viewer's own frame, before the camera.
    if (!picking())
        render_headlight();
    if (person.walk) {
        gl_capture::glDisable(GL_NORMALIZE);
        const point3_t &l = person.location, &d = person.dir;
        gl_capture::gluLookAt(l.x, l.y, l.z, l.x + d.x, l.y + d.y, l.z + d.z, person.matrix[1], person.matrix[5],
                  person.matrix[9]);
    } else {
        gl_capture::glEnable(GL_NORMALIZE);
        gl_capture::glTranslatef(-person.location.x, -person.location.y, -person.location.z);
        gl_capture::glScalef(person.scale, person.scale, person.scale);
        gl_capture::glTranslatef(-person.offset.x, -person.offset.y, -person.offset.z);
        gl_capture::glRotatef(person.rot.x, 1, 0, 0);
        gl_capture::glRotatef(person.rot.y, 0, 1, 0);
        gl_capture::glTranslatef(-person.origin.x, -person.origin.y, -person.origin.z);
    }
    const bool restored = wanted && drag_image_restore(3);
    const bool layered = restored || (wanted && drag_image_worth_keeping(3));
    if (!layered && !picking())
        drag_image_forget(3);
    if (!picking() && !restored) {
        set_gl_clear_col(prefs.col_3dbackground);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!picking())
        render_lights_3d();
    if (layered && !restored) {
        if (prefs.show_axis)
            draw_axis();
        if (prefs.grid3d_show)
            draw_3d_grid();
        keep_still_picture(3);
    }
    // Over the still picture, what is drawn before the model wins ties in
    // depth with it as it does when drawn first.
    if (layered)
        glDepthFunc(GL_LEQUAL);
    if (!picking()) {
        if (currentselection->valid) {
            gl_capture::glEnable(GL_DEPTH_TEST);
            gl_capture::glDisable(GL_LIGHTING);
            glColor3ub(0, 255, 0);
            draw_bb(&currentselection->bbmax, &currentselection->bbmin);
            gl_capture::glEnable(GL_LIGHTING);
        }
        if (!layered && prefs.show_axis)
            draw_axis();
        if (!layered && prefs.grid3d_show)
            draw_3d_grid();
    }
    if (picking())
        start_select_pass();
    gl_capture::glEnable(GL_DEPTH_TEST);
    if (any_selected_surfaces())
        render_selected_surfaces(3, 0);
    glDepthFunc(GL_LESS);
    if (!picking() && any_selected_vertices())
        render_selected_vertices(3);
    if (layered)
        current_drag_layer = LAYER_MOVING;
    if (world) {
        render_object_tree(world, 3);
        render_mirrored_world(3);
    }
    current_drag_layer = LAYER_ALL;
    if (frame_hooks.bones)
        frame_hooks.bones();
    if (!picking()) {
        gl_capture::glEnable(GL_DEPTH_TEST);
        if (any_selected_vertices())
            render_selected_vertices(3);
    }
}

void redraw_3d_real()
{
    if (!window_is_visible(3) || !view_has_widget(3))
        return;
    set_draw_win(3);
    glLineWidth(1);
    if (!picking())
        gl_mesh_frame_start(3);
    prepare_tessellator();
    gl_capture::glEnable(GL_DEPTH_TEST);
    glDrawBuffer(GL_BACK);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    double aspect = view3d_aspect(window_geom[3].width, window_geom[3].height);
    double fovy = view3d_fovy(aspect);
    gl_capture::glMatrixMode(GL_PROJECTION);
    gl_capture::glLoadIdentity();
    if (picking())
        apply_pick_matrix();
    GLint accum_bits = 0;
    glGetIntegerv(GL_ACCUM_RED_BITS, &accum_bits);
    if (picking() || manipulation || !prefs.antialias_3d || accum_bits == 0) {
        gl_capture::gluPerspective(fovy, aspect, 0.05, 1000000);
        gl_capture::glMatrixMode(GL_MODELVIEW);
        gl_capture::glLoadIdentity();
        render_scene_3d();
    } else {
        glClear(GL_ACCUM_BUFFER_BIT);
        for (const auto &j : jitter) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            accPerspective(fovy, aspect, 0.1, 1000000, j[0], j[1], 0, 0, 1);
            gl_capture::glMatrixMode(GL_MODELVIEW);
            gl_capture::glLoadIdentity();
            render_scene_3d();
            glAccum(GL_ACCUM, 0.25f);
        }
        glAccum(GL_RETURN, 1);
    }
    if (!picking()) {
        frame_drawing(1);
        if (frame_hooks.overlays)
            frame_hooks.overlays(3);
        frame_drawing(0);
        present_frame(3);
    }
}
