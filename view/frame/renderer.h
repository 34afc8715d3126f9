// The OpenGL frames of the views: the flat views and the 3D view with their
// projections, lights and helpers (selection box, axis glyph, ground grid),
// the capability test at start-up, and the live redraws of a drag.
#pragma once

#include "core/types.h"
#include "view/gl/gl_state.h"

// A test hook: the OpenGL 1.0 ways on or off (textures as display lists,
// XOR drawing by blending) whatever version start-up found. The textures the
// views hold, the texture table's and the background images, are freed and
// built again the new way.
void use_old_opengl(int on);

// A drag being shown live: one of moving, resizing or rotating is set for
// the duration of one set of redraws.
extern int manipulation;
extern int draw_moving, draw_resizing, draw_rotating;
extern point3_t draw_move_amount;
extern point3_t draw_resizing_oldcentre, draw_resizing_newcentre, draw_resizing_scale;
extern point3_t draw_rotating_about, draw_rotating_axis;
extern float draw_rotating_degs;

// Prepares the GL capabilities at start-up (the views exist by then).
void init_view3d();
// One frame of a flat view (0-2) or of the 3D view, drawn and shown at once.
void redisplay_orth(int view);
void redraw_3d_real();
// The scene of the 3D view under the projection the frame has set.
void render_scene_3d();
// Perspective for a new size of the 3D view, and a redraw request;
// recalc_perspective does the same for its present size without a request.
void resize_3d(int width, int height);
void recalc_perspective();

// The field of view preference within 1..179 degrees, and the vertical
// field of a window of that aspect (width / height) in whole tenths.
int clamped_fov();
double view3d_fovy(double aspect);

// Light 0 is the views' headlight, at infinity behind the eye, in GL's own
// colours for light 0; the scene's lights take GL lights 1 to 7.
void render_headlight();
void render_lights();     // flat views: visible, unlocked lights
void render_lights_3d();  // the 3D view: visible ones, or every one
void render_light(object_t *light);
void render_clear_lights();

void draw_bb(const point3_t *max, const point3_t *min);
void draw_axis();
void draw_3d_grid();

// The live redraws of the flat views' drag tools: every view drawn at once
// with the selection shown moved, resized or rotated.
void redraw_with_move(int view, const point3_t *amount);
void redraw_with_scale(int view, const point3_t *a, const point3_t *b, const point3_t *new_a,
                       const point3_t *new_b);
void redraw_with_rotate(int view, const point3_t *about, float degrees);
void push_interactive();
void pop_interactive();
// Pushes the modelview and applies the live manipulation; the caller pops.
void push_manipulation_matrix(object_t *obj);

// Where a vertex is drawn: bound to its bone, and moved by a live
// manipulation of the selected vertices or surfaces.
point3_t vertex_draw_position(const vertex_t *v);
// Whether a live manipulation now moves the vertex (vertex_draw_position
// shows it elsewhere than where it is).
bool vertex_moves_in_drag(const vertex_t *v);

void accFrustum(double left, double right, double bottom, double top, double near_plane, double far_plane,
                double pixdx, double pixdy, double eyedx, double eyedy, double focus);
void accPerspective(double fovy, double aspect, double near_plane, double far_plane, double pixdx, double pixdy,
                    double eyedx, double eyedy, double focus);

// The light count of the frame being drawn (scene lights bound so far).
int frame_light_count();
