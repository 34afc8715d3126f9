// The 3D viewer's camera: the record with its matrix steps, turns and moves,
// the spin and walk modes with the copy each leaves behind, centring, and
// the location and direction as text.
#include "view/ui/viewer3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/bounds.h"
#include "core/command_result.h"
#include "core/hooks.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/world.h"
#include "view/frame/coords.h"
#include "view/ui/redraw.h"
#include "view/frame/renderer.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/window.h"
#include "view/ui/zoom.h"

// These hold the record each mode had when it was last left. The set flags say whether a record
// has been stored, and switch_viewer restores from them.
Person_t backuppersonspin, backuppersonwalk;
int backuppersonspinset = 0, backuppersonwalkset = 0;
// This mirrors person.walk for a linked interface variable.
int person_walk_vehicle = 0;

Person_t *get_person() { return &person; }

// ---- 4 x 4 matrices ----

void matrix4_copy(float *dst, const float *src) { memmove(dst, src, 16 * sizeof(float)); }

void matrix4_set_identity(float *m)
{
    // Matrices are column-major, with row r and column c at 4c + r, so the diagonal is at 0, 5, 10
    // and 15, where i % 5 is 0.
    for (int i = 0; i < 16; i++)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void matrix4_transpose(float *dst, const float *src)
{
    // The transpose is built in a temporary, so dst may be the same array as src.
    float t[16];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            t[4 * r + c] = src[4 * c + r];
    matrix4_copy(dst, t);
}

void matrix4_multiply(float *out, const float *a, const float *b)
{
    // This computes the column-major product a times b. The temporary lets out alias a or b, as
    // turn uses it.
    float t[16];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += a[4 * k + r] * b[4 * c + k];
            t[4 * c + r] = sum;
        }
    matrix4_copy(out, t);
}

void matrix4_normalise(float *m)
{
    // The xyz part of each of the first three columns is scaled to unit length. A zero column is
    // left as it is.
    for (int c = 0; c < 3; c++) {
        float *v = m + 4 * c;
        float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len > 0)
            for (int k = 0; k < 3; k++)
                v[k] /= len;
    }
}

void matrix4_level(float *m)
{
    // This sets row 1 and column 1 of the 3 x 3 part to (0,1,0), leaving only a turn about y, then
    // renormalises the columns.
    m[1] = m[4] = m[6] = m[9] = 0;
    m[5] = 1;
    matrix4_normalise(m);
}

void matrix4_set_rotation(float degrees, float x, float y, float z, float *m)
{
    matrix4_set_identity(m);
    // The axis is normalised first. An axis shorter than 0.0001 leaves the identity. The angle is
    // in degrees.
    float len = std::sqrt(x * x + y * y + z * z);
    if (!(len > 0.0001f))
        return;
    x /= len, y /= len, z /= len;
    double a = degrees * M_PI / 180.0;
    float c = (float)std::cos(a), s = (float)std::sin(a), k = 1 - c;
    // Row r, column c at 4c + r.
    m[0] = x * x * k + c, m[4] = x * y * k - z * s, m[8] = x * z * k + y * s;
    m[1] = y * x * k + z * s, m[5] = y * y * k + c, m[9] = y * z * k - x * s;
    m[2] = x * z * k - y * s, m[6] = y * z * k + x * s, m[10] = z * z * k + c;
}

static float length(const point3_t &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

static point3_t cross(const point3_t &a, const point3_t &b)
{
    return point3_t{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

int matrix4_set_direction(float *m, const point3_t *d)
{
    // The negated test also rejects NaN.
    float len = length(*d);
    if (!(len > 0) || !std::isfinite(len))
        return 0;
    point3_t f = {d->x / len, d->y / len, d->z / len};
    // Row 0 becomes the side, row 1 up and row 2 forward. For d = (0,0,-1) this gives a side of
    // (1,0,0) and an up of (0,1,0). When it returns 0, m is left untouched.
    point3_t s = cross(f, point3_t{0, 1, 0});
    float side = length(s);
    // Straight up or down there is no side to the view.
    if (!(side > 1e-6f))
        return 0;
    s = point3_t{s.x / side, s.y / side, s.z / side};
    point3_t u = cross(s, f);
    matrix4_set_identity(m);
    m[0] = s.x, m[4] = s.y, m[8] = s.z;
    m[1] = u.x, m[5] = u.y, m[9] = u.z;
    m[2] = f.x, m[6] = f.y, m[10] = f.z;
    return 1;
}

void matrix4_print(const float *m)
{
    // Each printed line is one row, read across the columns.
    printf("\n");
    for (int r = 0; r < 4; r++)
        printf("\t%f %f %f %f\n", m[r], m[4 + r], m[8 + r], m[12 + r]);
}

// ---- the record ----

void person_init_matrix(Person_t *p) { matrix4_set_identity(p->matrix); }

// dir is row 2, the forward row that matrix4_set_direction writes.
void person_set_direction_from_matrix(Person_t *p) { p->dir = point3_t{p->matrix[2], p->matrix[6], p->matrix[10]}; }

void person_set_direction(Person_t *p, const point3_t *d)
{
    // A direction that is rejected leaves both the matrix and dir unchanged.
    if (matrix4_set_direction(p->matrix, d))
        person_set_direction_from_matrix(p);
}

void person_set_location(const point3_t *p) { person.location = *p; }

void person_set_location(Person_t *p, float x, float y, float z) { p->location = point3_t{x, y, z}; }

void person_copy_matrix(Person_t *dst, const Person_t *src) { matrix4_copy(dst->matrix, src->matrix); }

void person_level(Person_t *p)
{
    float before[16];
    // The matrix is saved so it can be restored when the levelled heading has no side.
    matrix4_copy(before, p->matrix);
    matrix4_level(p->matrix);
    person_set_direction_from_matrix(p);
    // Levelling a pitched view shortens its rows; the heading is kept as a
    // unit frame so that steps keep their length. Looking straight up or
    // down has no heading: the view stays as it was.
    point3_t heading = p->dir;
    if (!matrix4_set_direction(p->matrix, &heading)) {
        matrix4_copy(p->matrix, before);
    }
    person_set_direction_from_matrix(p);
}

void viewer_level()
{
    person_level(&person);
    redraw_3d();
}

void person_set_spin_rotation(float x, float y)
{
    // These three setters act only on the global person.
    person.rot.x = x;
    person.rot.y = y;
}

void person_add_spin_rotation(float x, float y)
{
    person.rot.x += x;
    person.rot.y += y;
}

void person_get_spin_rotation(float *x, float *y)
{
    *x = person.rot.x;
    *y = person.rot.y;
}

void person_set_origin(const point3_t *p) { person.origin = *p; }

void person_zero_origin() { person.origin = point3_t{0, 0, 0}; }

void person_set_offset(const point3_t *p) { person.offset = *p; }

void person_zero_offset() { person.offset = point3_t{0, 0, 0}; }

// ---- turns and steps ----

static void turn(Person_t *p, float degrees, float ax, float ay, float az, bool on_the_right)
{
    float r[16];
    matrix4_set_rotation(degrees, ax, ay, az, r);
    // Left and right turns multiply the rotation on the right; up and down turns multiply it on
    // the left. dir is then read again from the new matrix.
    if (on_the_right)
        matrix4_multiply(p->matrix, p->matrix, r);
    else
        matrix4_multiply(p->matrix, r, p->matrix);
    person_set_direction_from_matrix(p);
}

void person_turn_left(Person_t *p, float degrees) { turn(p, -degrees, 0, 1, 0, true); }

void person_turn_right(Person_t *p, float degrees) { turn(p, degrees, 0, 1, 0, true); }

void person_turn_up(Person_t *p, float degrees) { turn(p, degrees, 1, 0, 0, false); }

void person_turn_down(Person_t *p, float degrees) { turn(p, -degrees, 1, 0, 0, false); }

static void step(Person_t *p, float amount, const point3_t &along)
{
    // along is not normalised here; a step's length is amount times the length of along.
    p->location.x += amount * along.x;
    p->location.y += amount * along.y;
    p->location.z += amount * along.z;
}

void person_move_forward(Person_t *p, float amount) { step(p, amount, p->dir); }

void person_move_back(Person_t *p, float amount) { step(p, -amount, p->dir); }

// (dir.z, 0, -dir.x) is horizontal and perpendicular to dir, with the length of dir's horizontal
// part. Facing (0,0,-1), a move left by 1 lowers x by 1.
void person_move_left(Person_t *p, float amount) { step(p, amount, point3_t{p->dir.z, 0, -p->dir.x}); }

void person_move_right(Person_t *p, float amount) { step(p, -amount, point3_t{p->dir.z, 0, -p->dir.x}); }

// Vertical moves follow world y, whatever the heading.
void person_move_up(Person_t *p, float amount) { p->location.y += amount; }

void person_move_down(Person_t *p, float amount) { p->location.y -= amount; }

// These act on the global person and do not redraw.
void viewer_turn_left(float degrees) { person_turn_left(&person, degrees); }
void viewer_turn_right(float degrees) { person_turn_right(&person, degrees); }
void viewer_turn_up(float degrees) { person_turn_up(&person, degrees); }
void viewer_turn_down(float degrees) { person_turn_down(&person, degrees); }
void viewer_move_forward(float amount) { person_move_forward(&person, amount); }
void viewer_move_back(float amount) { person_move_back(&person, amount); }
void viewer_move_left(float amount) { person_move_left(&person, amount); }
void viewer_move_right(float amount) { person_move_right(&person, amount); }
void viewer_move_up(float amount) { person_move_up(&person, amount); }
void viewer_move_down(float amount) { person_move_down(&person, amount); }

// ---- spin and walk ----

void person_reset()
{
    // person.walk is not touched, so the caller's mode is kept. The location comes from prefs and
    // the view faces -z.
    person.scale = 1;
    person.rot = point3_t{0, 0, 0};
    person.rotinc = point3_t{0, 0, 0};
    person.offset = point3_t{0, 0, 0};
    person.origin = point3_t{0, 0, 0};
    person_init_matrix(&person);
    person.location = point3_t{(float)prefs.init3d_x, (float)prefs.init3d_y, (float)prefs.init3d_z};
    point3_t ahead = {0, 0, -1};
    person_set_direction(&person, &ahead);
}

static void switch_viewer(int walk)
{
    Person_t &leaving = walk ? backuppersonspin : backuppersonwalk;
    int &leaving_set = walk ? backuppersonspinset : backuppersonwalkset;
    const Person_t &coming = walk ? backuppersonwalk : backuppersonspin;
    const int coming_set = walk ? backuppersonwalkset : backuppersonspinset;
    // Nothing is stored or restored unless the mode actually changes, but the message is shown
    // either way.
    if (person.walk != walk) {
        // The current state becomes the backup of the mode being left.
        leaving = person;
        leaving_set = 1;
        if (coming_set) {
            person = coming;
        } else {
            // walk is set before the reset, which does not change it.
            person.walk = walk;
            person_reset();
        }
        person_walk_vehicle = walk;
        ui_update_linked_var(&person_walk_vehicle);
    }
    display_message(walk ? "walk mode" : "spin mode");
}

void person_set_walk() { switch_viewer(1); }

void person_set_spin() { switch_viewer(0); }

// ---- centring ----

void set_3d_view_origin()
{
    person.origin = point3_t{0, 0, 0};
    person.offset = point3_t{0, 0, 0};
    redraw_3d();
}

void set_3d_view_cursor()
{
    person.origin = cursor;
    person.offset = point3_t{0, 0, 0};
    redraw_3d();
}

void set_3d_view_selection()
{
    // Without a valid selection nothing moves and there is no redraw.
    if (!currentselection->valid)
        return;
    point3_t centre, size;
    find_box_centre(&currentselection->bbmax, &currentselection->bbmin, &centre);
    find_box_size(&currentselection->bbmax, &currentselection->bbmin, &size);
    if (person.walk) {
        // The eye backs away from the centre until the box's sphere fits
        // the field, taken in whole degrees as it is set. A field of 1
        // degree has no whole half: its half is taken as it is, since a
        // half of 0 would put the eye at infinity.
        point3_t half = {size.x / 2, size.y / 2, size.z / 2};
        double half_fov = clamped_fov() / 2;
        if (half_fov < 1)
            half_fov = clamped_fov() / 2.0;
        // This is the radius of the box's bounding sphere. A 2 x 2 x 2 box gives √3, about 1.73.
        // With a 60 degree field the half is 30, tan is 0.577, and the eye backs off 3.0.
        double radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
        person.offset = point3_t{0, 0, 0};
        person.location = centre;
        // The eye moves back along its current dir, so its heading is kept.
        viewer_move_back((float)(radius / std::tan(half_fov * M_PI / 180.0)));
    } else {
        // In spin mode only the turning point moves, to the box centre.
        person.origin = centre;
        person.offset = point3_t{0, 0, 0};
    }
    redraw_3d();
}

// ---- location and direction as text ----

const char *person_get_loc_dir_string()
{
    // The static buffer is overwritten by the next call.
    static char text[256];
    const point3_t &l = person.location, &d = person.dir;
    snprintf(text, sizeof text, "%f %f %f  %f %f %f", l.x, l.y, l.z, d.x, d.y, d.z);
    return text;
}

void person_set_loc_dir_string(const char *s)
{
    float v[6];
    // A space in the sscanf format matches any run of whitespace, so the double space is optional.
    // A null string counts as nothing read.
    int n = s ? sscanf(s, "%f %f %f  %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) : 0;
    // A partial parse, infinity or NaN is rejected, and then nothing changes.
    bool finite = n == 6;
    for (int i = 0; finite && i < 6; i++)
        finite = std::isfinite(v[i]);
    if (!finite) {
        printf("invalid loc_dir string in person_set_loc_dir_string (got '%s', want 6 floats)\n", s ? s : "");
        return;
    }
    person.location = point3_t{v[0], v[1], v[2]};
    point3_t d = {v[3], v[4], v[5]};
    // A zero or vertical direction keeps the old direction even though the location has already
    // changed.
    person_set_direction(&person, &d);
    redraw_3d();
}

// ---- the whole view as text ----

// What the 3D view shows, in either mode: "walk" or "spin", the location,
// the direction, the spin's turns about x and y, its turning point, its
// pan and its zoom. Location and direction alone do not say what a spin
// shows.
const char *person_get_view_string()
{
    // This is a static buffer, reused by each call.
    static char text[512];
    const Person_t &p = person;
    snprintf(text, sizeof text, "%s %f %f %f  %f %f %f  %f %f  %f %f %f  %f %f %f  %f", p.walk ? "walk" : "spin",
             p.location.x, p.location.y, p.location.z, p.dir.x, p.dir.y, p.dir.z, p.rot.x, p.rot.y, p.origin.x,
             p.origin.y, p.origin.z, p.offset.x, p.offset.y, p.offset.z, p.scale);
    return text;
}

void cmd_person_get_view() { command_result_set(person_get_view_string()); }

void person_set_view_string(const char *s)
{
    // %7s reads at most 7 characters, which leaves room for the terminator in the 8-byte buffer.
    char mode[8] = "";
    float v[15];
    int n = s ? sscanf(s, "%7s %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f", mode, &v[0], &v[1], &v[2], &v[3],
                       &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14])
                : 0;
    // 16 fields means the mode word plus 15 numbers.
    bool valid = n == 16 && (strcmp(mode, "walk") == 0 || strcmp(mode, "spin") == 0);
    for (int i = 0; valid && i < 15; i++)
        valid = std::isfinite(v[i]);
    // v[14] is the zoom.
    valid = valid && v[14] > 0;
    if (!valid) {
        display_message("person_set_view: a view is \"walk\" or \"spin\" and 15 numbers, the zoom above 0");
        return;
    }
    // The view comes back in the mode it was seen in; the mode left keeps
    // its own record, as a switch from the menu does.
    if (strcmp(mode, "walk") == 0)
        person_set_walk();
    else
        person_set_spin();
    // These values are written after the switch, so they replace whatever the switch restored or
    // reset. rot.z and rotinc are zeroed.
    person.location = point3_t{v[0], v[1], v[2]};
    point3_t d = {v[3], v[4], v[5]};
    person_set_direction(&person, &d);
    person.rot = point3_t{v[6], v[7], 0};
    person.rotinc = point3_t{0, 0, 0};
    person.origin = point3_t{v[8], v[9], v[10]};
    person.offset = point3_t{v[11], v[12], v[13]};
    person.scale = clamp_zoom_scale(v[14], person.scale);
    redraw_3d();
}

// ---- printers ----

void person_print()
{
    // This prints the global person. The overload below prints a given record's location,
    // direction and matrix.
    const Person_t &p = person;
    printf("PERSON INFO:\norigin %f %f %f\n", p.origin.x, p.origin.y, p.origin.z);
    printf("location %f %f %f\n", p.location.x, p.location.y, p.location.z);
    printf("dir %f %f %f\n", p.dir.x, p.dir.y, p.dir.z);
    printf("rot %f %f %f\n", p.rot.x, p.rot.y, p.rot.z);
    printf("rotinc %f %f %f\n", p.rotinc.x, p.rotinc.y, p.rotinc.z);
    printf("offset %f %f %f\n", p.offset.x, p.offset.y, p.offset.z);
    printf("scale %f\nmove %f\nmove angle %f\nwalk %d%f\n", p.scale, p.move, p.move_angle, p.walk, 0.0);
}

void person_print(const Person_t *p)
{
    printf("person location %f %f %f\n", p->location.x, p->location.y, p->location.z);
    printf("person direction %f %f %f\n", p->dir.x, p->dir.y, p->dir.z);
    matrix4_print(p->matrix);
}

// ---- the view ----

void handle_resize_3d(int width, int height) { resize_3d(width, height); }

void handle_expose_3d() { redraw_3d(); }

int zv_person_is_walk_vehicle() { return person.walk; }

void zv_person_set_rotation(const point3_t *r) { person.rot = *r; }

// Unlike person_add_spin_rotation, this adds to z as well.
void zv_person_add_rotation(const point3_t *r)
{
    person.rot.x += r->x;
    person.rot.y += r->y;
    person.rot.z += r->z;
}

// The scaled value passes through clamp_zoom_scale along with the previous scale.
void zv_person_scale_mult(float f) { person.scale = clamp_zoom_scale(person.scale * f, person.scale); }

void zv_person_scale_div(float f) { person.scale = clamp_zoom_scale(person.scale / f, person.scale); }
