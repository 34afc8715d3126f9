// The camera of the 3D view and the few operations on it that the frames,
// zoom and fit need; the 3D mouse and keyboard move it through these.
#include "view/viewer3d.h"

#include <cmath>

#include "core/hooks.h"
#include "core/bounds.h"
#include "core/selection.h"
#include "core/prefs.h"
#include "view/redraw.h"
#include "view/renderer.h"
#include "view/zoom.h"

// The start view until the first reset: from (0, 0, 5), tilted by 15
// degrees about x.
Person_t person = {
    {0, 0, 0}, {0, 0, 5}, {0, 0, 0}, {15, 0, 0}, {0, 0, 0}, 1, 0.2f, 5, 0, {0, 0, 0}, {0},
};
int person_walk_vehicle = 0;

Person_t *get_person() { return &person; }

void matrix4_set_identity(float *m)
{
    // Setting each index divisible by 5 (0, 5, 10, 15) to 1 gives the diagonal of the 4x4 matrix.
    for (int i = 0; i < 16; i++)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

static void normalise(point3_t *v)
{
    float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // A zero-length vector is left as it is, so no division by zero happens.
    if (len > 0) {
        v->x /= len;
        v->y /= len;
        v->z /= len;
    }
}

static point3_t cross(const point3_t &a, const point3_t &b)
{
    return point3_t{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void matrix4_set_direction(float *m, const point3_t *d)
{
    point3_t f = *d;
    normalise(&f);
    // Side is the cross product of the direction and world up (0, 1, 0); up is then rebuilt from
    // side and direction, so it is perpendicular to both.
    point3_t s = cross(f, point3_t{0, 1, 0});
    normalise(&s);
    point3_t u = cross(s, f);
    matrix4_set_identity(m);
    // Row r, column c at 4c + r.
    m[0] = s.x, m[4] = s.y, m[8] = s.z;
    m[1] = u.x, m[5] = u.y, m[9] = u.z;
    m[2] = f.x, m[6] = f.y, m[10] = f.z;
}

void person_init_matrix(Person_t *p) { matrix4_set_identity(p->matrix); }

// Row 2 sits at indices 2, 6 and 10 in this column-major layout.
void person_set_direction_from_matrix(Person_t *p) { p->dir = point3_t{p->matrix[2], p->matrix[6], p->matrix[10]}; }

void person_set_direction(Person_t *p, const point3_t *d)
{
    matrix4_set_direction(p->matrix, d);
    person_set_direction_from_matrix(p);
}

void person_set_location(const point3_t *p) { person.location = *p; }

// The eye steps against dir; a negative amount moves it forward.
void person_move_back(Person_t *p, float amount)
{
    p->location.x -= amount * p->dir.x;
    p->location.y -= amount * p->dir.y;
    p->location.z -= amount * p->dir.z;
}

void viewer_move_back(float amount) { person_move_back(&person, amount); }

void person_reset()
{
    person.scale = 1;
    person.rot = point3_t{0, 0, 0};
    person.rotinc = point3_t{0, 0, 0};
    person.offset = point3_t{0, 0, 0};
    person.origin = point3_t{0, 0, 0};
    person_init_matrix(&person);
    person.location = point3_t{(float)prefs.init3d_x, (float)prefs.init3d_y, (float)prefs.init3d_z};
    // Example: ahead (0, 0, -1) gives side (1, 0, 0) and up (0, 1, 0), so dir becomes (0, 0, -1).
    point3_t ahead = {0, 0, -1};
    person_set_direction(&person, &ahead);
}

void set_3d_view_selection()
{
    // With no valid selection the view is left alone and nothing is redrawn.
    if (!currentselection->valid)
        return;
    point3_t centre, size;
    find_box_centre(&currentselection->bbmax, &currentselection->bbmin, &centre);
    find_box_size(&currentselection->bbmax, &currentselection->bbmin, &size);
    point3_t half = {size.x / 2, size.y / 2, size.z / 2};
    if (person.walk) {
        person.offset = point3_t{0, 0, 0};
        person.location = centre;
        // The half angle is whole degrees, so an odd field of view rounds down, e.g. 45 gives 22.
        int half_fov = clamped_fov() / 2;
        double radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
        // The eye backs off from the box centre until the box's bounding sphere fits the half
        // angle; for example, a radius of 1 and a half angle of 30 give 1 / tan 30 ≈ 1.73.
        viewer_move_back((float)(radius / std::tan(half_fov * M_PI / 180.0)));
    } else {
        // Spin mode keeps the eye where it is and turns the model about the box centre instead.
        person.origin = centre;
        person.offset = point3_t{0, 0, 0};
    }
    redraw_3d();
}

void handle_resize_3d(int width, int height) { resize_3d(width, height); }

int zv_person_is_walk_vehicle() { return person.walk; }

// The current scale is passed as well as the new one, for the clamp to use.
void zv_person_scale_mult(float f) { person.scale = clamp_zoom_scale(person.scale * f, person.scale); }

void zv_person_scale_div(float f) { person.scale = clamp_zoom_scale(person.scale / f, person.scale); }
