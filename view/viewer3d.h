// The 3D viewer: its camera record, the camera operations the frames, zoom
// and fit use, and the walk-mode switch shared with the scripts.
#pragma once

#include "core/types.h"

// The camera of the 3D view. Spin mode turns the model about origin in front
// of a fixed eye; walk mode moves the eye along dir.
struct Person_t {
    point3_t origin;    // spin mode: the point the model turns about
    point3_t location;  // the eye
    point3_t dir;       // walk mode: viewing direction (row 2 of matrix)
    point3_t rot;       // spin mode: degrees about x (rot.x) and y (rot.y)
    point3_t rotinc;    // spin mode: the turn per timer tick, negated
    float scale;        // spin mode: zoom
    float move;         // step of a keyboard move
    float move_angle;   // step of a keyboard turn, degrees
    int walk;           // 1 in walk mode
    point3_t offset;    // spin mode: pan, model units before scaling
    float matrix[16];   // walk mode: orientation, column-major; row 1 is up
};

extern Person_t person;
extern int person_walk_vehicle;  // walk mode; linked to Tcl

Person_t *get_person();
// Back to the start view: scale 1, no turn, no pan, eye at the init3d
// preferences looking down -z. Walk, move and move_angle stay.
void person_reset();
void person_init_matrix(Person_t *p);
void person_set_direction(Person_t *p, const point3_t *d);
void person_set_direction_from_matrix(Person_t *p);
void person_set_location(const point3_t *p);
void person_move_back(Person_t *p, float amount);
void viewer_move_back(float amount);

// m = identity with row 0 the side, row 1 the up and row 2 the viewing
// direction of d.
void matrix4_set_direction(float *m, const point3_t *d);
void matrix4_set_identity(float *m);

// Centres the 3D view on the selection box (command set_view_3d_selection).
void set_3d_view_selection();
// The reshape of the 3D view.
void handle_resize_3d(int width, int height);

extern "C" {
int zv_person_is_walk_vehicle();
// The zoom is kept finite and positive whatever the factor.
void zv_person_scale_mult(float f);
void zv_person_scale_div(float f);
}
