// Drawing the object tree within a frame: objects by visibility, lock and
// selection, surfaces by type and flags, vertices, selection highlights,
// object centres and normals, with names on the name stack while picking.
#pragma once

#include "core/list.h"
#include "core/types.h"

// 1 (the default): the outlines of a run of unculled surfaces go to GL as
// one batch of segments; 0 draws each as the primitive it names (the two
// light the same pixels).
extern int draw_outlines_batched;

// The mode preferences of the frame being drawn.
int filled_mode();
int textures_shown(int view);
int preview_subdivisions(int view);
// Surface edges drawn over filled surfaces in this view.
int edges_shown(int view);
// The objects' faces are pushed back in depth in this view, behind their
// edges and the highlights: where the preference asks for it, while anything
// is selected or the view shows the faces' edges.
bool faces_pushed_back(int view);
// The objects' vertex marks in this view, in every select mode: in group
// and object mode they are how a selected object shows.
int vertex_marks_shown(int view);

// The GLU tessellator, made on first use.
void prepare_tessellator();

void render_object_tree(object_t *obj, int view);
void render_object_named(object_t *obj, int view, int filled);
void render_hidden_object(object_t *obj, int view, int filled, int selected);
void render_object(object_t *obj, int selected, int view, int filled, int vertex_names);
// render_object in two parts, drawn one after the other: the vertices and
// surfaces, then the edges over them and the normals (not while picking).
void render_object_body(object_t *obj, int selected, int view, int filled);
void render_object_over(object_t *obj, int selected, int view);
void render_object_surfaces(object_t *obj, int selected, int view, int filled, int selectable);
// What render_object_surfaces sets before the surfaces (lighting, depth
// test, the object's texture: answers whether it is textured) and puts back
// after them.
bool begin_object_surfaces(object_t *obj, int view, int filled);
void end_object_surfaces(bool textured);
void render_surface(surface_t *s, int view, int filled, int textured, int selected);
// 1 when the tessellator drew the polygon, 0 when it refused it or a corner
// is not finite.
int render_triangulated(surface_t *s, int normals, int textured, point3_t *centre);
void render_outline_surfacelist(int view, int cull, int material_colours, listitem *surfaces, int locked,
                                int polygons_as_loops, int selectable);
void render_surface_for_selection(surface_t *s, int view, int filled, int fill);
void render_selectable_surfaces(int view, object_t *obj, int selected, int selectable);
void render_object_vertices(object_t *obj, int selected);
void render_selected_vertices(int view);
void render_selected_surfaces(int view, int cull);
void render_inactive_outline(int view, object_t *obj);
void render_normals(object_t *obj);
void draw_centre(const point3_t *position, float view_scale);

// The selection counts the frames ask before drawing highlights.
int any_selected_vertices();
int any_selected_surfaces();
