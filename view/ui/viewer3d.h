// The 3D viewer's camera: its record, the 4 x 4 matrix steps of walk mode,
// the camera's steps and turns, spin and walk mode with their saved copies,
// centring on the origin, the 3D cursor or the selection, and the location
// and direction as text.
#pragma once

#include "core/types.h"
#include "view/frame/camera.h"

// The records saved on leaving spin or walk mode, and whether they hold one.
extern Person_t backuppersonspin, backuppersonwalk;
extern int backuppersonspinset, backuppersonwalkset;
extern int person_walk_vehicle;  // walk mode; linked to Tcl

Person_t *get_person();

// ---- 4 x 4 matrices, column-major (row r, column c at 4c + r) ----

void matrix4_copy(float *dst, const float *src);
void matrix4_set_identity(float *m);
void matrix4_transpose(float *dst, const float *src);
// out = a b; out may be a or b.
void matrix4_multiply(float *out, const float *a, const float *b);
// Columns 0, 1 and 2 each made unit length (zero columns stay).
void matrix4_normalise(float *m);
// No pitch, no roll: the up row becomes (0, 1, 0).
void matrix4_level(float *m);
// glRotate's matrix; an axis no longer than 0.0001 gives the identity.
void matrix4_set_rotation(float degrees, float x, float y, float z, float *m);
// m = identity with row 0 the side, row 1 the up and row 2 the viewing
// direction of d. A direction without length, or straight up or down, has
// no side: m is left as it was and the answer is 0.
int matrix4_set_direction(float *m, const point3_t *d);
void matrix4_print(const float *m);

// ---- the record ----

// Scale 1, no turn, no pan, the eye at the init3d preferences looking
// down -z (Reset views). Walk, move and move_angle stay.
void person_reset();
void person_init_matrix(Person_t *p);
// A direction that matrix4_set_direction refuses leaves the camera as it is.
void person_set_direction(Person_t *p, const point3_t *d);
void person_set_direction_from_matrix(Person_t *p);
void person_set_location(const point3_t *p);
void person_set_location(Person_t *p, float x, float y, float z);
void person_copy_matrix(Person_t *dst, const Person_t *src);
void person_level(Person_t *p);
void person_set_spin_rotation(float x, float y);
void person_add_spin_rotation(float x, float y);
void person_get_spin_rotation(float *x, float *y);
void person_set_origin(const point3_t *p);
void person_zero_origin();
void person_set_offset(const point3_t *p);
void person_zero_offset();

// Turns (degrees): yaw multiplies on the right, about the world's vertical,
// pitch on the left, about the camera's own side.
void person_turn_left(Person_t *p, float degrees);
void person_turn_right(Person_t *p, float degrees);
void person_turn_up(Person_t *p, float degrees);
void person_turn_down(Person_t *p, float degrees);
// Steps along dir, sideways in the ground plane, and up and down.
void person_move_forward(Person_t *p, float amount);
void person_move_back(Person_t *p, float amount);
void person_move_left(Person_t *p, float amount);
void person_move_right(Person_t *p, float amount);
void person_move_up(Person_t *p, float amount);
void person_move_down(Person_t *p, float amount);
// The same on `person`.
void viewer_turn_left(float degrees);
void viewer_turn_right(float degrees);
void viewer_turn_up(float degrees);
void viewer_turn_down(float degrees);
void viewer_move_forward(float amount);
void viewer_move_back(float amount);
void viewer_move_left(float amount);
void viewer_move_right(float amount);
void viewer_move_up(float amount);
void viewer_move_down(float amount);
// Command person_level.
void viewer_level();

// Commands set_walk_viewer and set_spin_viewer: each mode comes back as it
// was left.
void person_set_walk();
void person_set_spin();

// Commands set_view_3d_origin and set_view_3d_cursor: the model turns
// about that point, without pan.
void set_3d_view_origin();
void set_3d_view_cursor();
// Command set_view_3d_selection: spinning, the model turns about the
// selection's centre, without pan, at the zoom it had; walking, the eye
// backs away from the centre until the selection's sphere fits the field.
void set_3d_view_selection();

// Commands person_get_view and person_set_view: the whole view of either
// mode as "walk" or "spin" and 15 numbers (location, direction, the spin's
// turns about x and y, turning point, pan, zoom); setting one switches to
// its mode and stops a coasting spin.
const char *person_get_view_string();
void cmd_person_get_view();
void person_set_view_string(const char *s);

// "x y z  dx dy dz": location and direction, in a buffer the next call
// overwrites (command person_get_loc_dir).
const char *person_get_loc_dir_string();
// Command person_set_loc_dir: six numbers as above; anything else changes
// nothing.
void person_set_loc_dir_string(const char *s);

void person_print();
void person_print(const Person_t *p);

// The reshape of the 3D view.
void handle_resize_3d(int width, int height);
void handle_expose_3d();

extern "C" {
int zv_person_is_walk_vehicle();
void zv_person_set_rotation(const point3_t *r);
void zv_person_add_rotation(const point3_t *r);
// The zoom is kept finite and positive whatever the factor.
void zv_person_scale_mult(float f);
void zv_person_scale_div(float f);
}
