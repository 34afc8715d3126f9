// Primitives: the makers of boxes, spheres, cylinders, disks and the other
// ready-made shapes, and the adders that put a shape into an existing object.
//
// Makers answer a new poly object outside the world tree; the mouse tools and
// the file readers add it. A view index picks the plane of flat shapes: 0
// front (x, y), 1 side (z, y), 2 plan (x, z); the third axis is the depth.
#pragma once

#include "core/types.h"

// ---- geometry adders (native and VRML readers) ----

// Each adds the shape, centred on the origin, to obj and answers obj.
object_t *object_add_cube_view(object_t *obj, float sx, float sy, float sz);
object_t *object_add_sphere_view(object_t *obj, float r);
object_t *object_add_cylinder_view(object_t *obj, int view, float r, float height, int cap_a, int cap_b);
object_t *object_add_disk_view(object_t *obj, int view, float rx, float ry, int segments);

// ---- drag helpers ----

// lo and hi become a unit box around centre (read before lo and hi are
// written, so it may be either of them): a cube when full is set, else a unit
// square in the view's plane.
void make_regular_shape(int view, point3_t *lo, point3_t *hi, const point3_t *centre, int full);
void calc_min_point(const point3_t *a, const point3_t *b, point3_t *out);
void calc_max_point(const point3_t *a, const point3_t *b, point3_t *out);

// ---- makers sized by two drag corners ----

// A zero-size drag (p1 equal to p2) rewrites both corners to a unit square.
object_t *add_rect(int view, point3_t *p1, point3_t *p2);
object_t *add_grid(int view, point3_t *p1, point3_t *p2);
object_t *add_mesh(int view, point3_t *p1, point3_t *p2);
// Centred on the origin, radii half the drag extents.
object_t *add_circle(int view, const point3_t *p1, const point3_t *p2);
object_t *add_disk(int view, const point3_t *p1, const point3_t *p2);
// The box between the corners, whatever the view.
object_t *add_cube(int view, const point3_t *p1, const point3_t *p2);
// Null, after a dialog, when the sphere segments are below 3.
object_t *add_sphere(int view, const point3_t *p1, const point3_t *p2);
object_t *create_cone(int view, const point3_t *p1, const point3_t *p2);

// ---- makers of set sizes ----

// An open line along an arc of the circle about the origin, for any angles.
object_t *new_arc(int view, float radius, float start_degrees, float end_degrees, int segments);
// A closed line around the origin, starting at angle 0.
object_t *new_circle(int view, float rx, float ry, int segments);
object_t *create_regular_elipse(int view);
object_t *new_disk(int view, float rx, float ry, int segments);
object_t *create_regular_disk(int view);
object_t *create_regular_cube(const point3_t *centre);
object_t *add_sphere_size_centre(const point3_t *radii, const point3_t *centre);
object_t *create_regular_sphere(const point3_t *centre);
object_t *new_cylinder(int view);
object_t *new_cone(int view, float rx, float ry, float height, int segments);
object_t *create_ico();
// An object of the old sphere type, with no geometry.
object_t *new_sphere();

// ---- Create menu: each primitive at the origin with its preference sizes,
// added to the world and selected as one undo step (commands create_*) ----

void cmd_create_rect(int view);
void cmd_create_grid(int view);
void cmd_create_mesh(int view);
void cmd_create_ellipse(int view);
void cmd_create_disk(int view);
void cmd_create_cylinder(int view);
void cmd_create_cone(int view);
void cmd_create_box();
void cmd_create_sphere();
void cmd_create_icosahedron();

// Command new_cube: a unit cube at the origin straight into the world, with
// no undo record; the result is its id.
void cmd_new_cube();
