// Rotation, frame and matrix maths for the rotation commands, the native
// format's relative placements, path extrusion and bones.
#include "core/matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/geometry.h"

// The rotation that the set_global_* functions write and that rotate_point_3d, rotate_pointlist_3d
// and rotate_matrix apply, so one of the setters must run before any of the appliers.
float global_matrix[9];

// Used as the fallback for a zero axis, as the reference for matrix_is_identity and as the frame
// of an object without a parent.
static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The formulas below are written by rows; storage is by columns.
static void set_rows(float *m, float r00, float r01, float r02, float r10, float r11, float r12,
                     float r20, float r21, float r22)
{
    // Row r, column c goes to m[3c + r], so r01 (row 0, column 1) lands in m[3] and r10 in m[1].
    m[0] = r00, m[3] = r01, m[6] = r02;
    m[1] = r10, m[4] = r11, m[7] = r12;
    m[2] = r20, m[5] = r21, m[8] = r22;
}

void matrix_set_rotate(float *m, float ax, float ay, float az)
{
    float cx = cosf(ax), sx = sinf(ax);
    float cy = cosf(ay), sy = sinf(ay);
    float cz = cosf(az), sz = sinf(az);
    // Example: ax = ay = 0, az = pi/2 gives rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which turns (1,
    // 0, 0) into (0, 1, 0).
    set_rows(m, cy * cz, -cy * sz, sy,                                  //
             sx * sy * cz + cx * sz, cx * cz - sx * sy * sz, -sx * cy,  //
             sx * sz - cx * sy * cz, sx * cz + cx * sy * sz, cx * cy);
}

void matrix_set_rotate_quaternion(float *m, float x, float y, float z, float w)
{
    // The quaternion is not normalised here, so the result is a rotation only when x*x + y*y + z*z
    // + w*w is 1.
    set_rows(m, 1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w),  //
             2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     //
             2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y));
}

void matrix_set_rotate_angle_axis(float *m, float ax, float ay, float az, float angle)
{
    // The test below is written as !(len > 0) so that a NaN length, from a NaN component, also
    // takes the identity path.
    float len = sqrtf(ax * ax + ay * ay + az * az);
    // A zero axis names no rotation; dividing by its length would fill the
    // matrix with NaN and wipe every point it is applied to.
    if (!(len > 0)) {
        matrix_copy(identity3, m);
        return;
    }
    // Dividing by len makes the quaternion a unit one. Example: axis (0, 0, 2) and angle pi/2 give
    // s = sin(pi/4)/2, so z = w = 0.7071, and (1, 0, 0) turns into (0, -1, 0).
    float s = sinf(angle / 2) / len;
    matrix_set_rotate_quaternion(m, ax * s, ay * s, az * s, cosf(angle / 2));
}

void angle_axis(const point3_t *axis, double angle, float *m)
{
    // Rodrigues' formula in doubles, each entry rounded to float. Example: axis (0, 0, 1) and
    // angle pi/2 give c = 0, s = 1, k = 1, turning (1, 0, 0) into (0, 1, 0), the opposite way to
    // matrix_set_rotate_angle_axis.
    double c = cos(angle), s = sin(angle), k = 1 - c;
    double ux = axis->x, uy = axis->y, uz = axis->z;
    set_rows(m, (float)(c + k * ux * ux), (float)(k * ux * uy - s * uz),
             (float)(k * ux * uz + s * uy),  //
             (float)(k * ux * uy + s * uz), (float)(c + k * uy * uy),
             (float)(k * uy * uz - s * ux),  //
             (float)(k * ux * uz - s * uy), (float)(k * uy * uz + s * ux),
             (float)(c + k * uz * uz));
}

void matrix_rotate_point(const float *m, point3_t *p)
{
    // The old coordinates are copied because p->x is overwritten before y and z still need it.
    float x = p->x, y = p->y, z = p->z;
    p->x = m[0] * x + m[3] * y + m[6] * z;
    p->y = m[1] * x + m[4] * y + m[7] * z;
    p->z = m[2] * x + m[5] * y + m[8] * z;
}

void pointlist_rotate_matrix(listitem *list, const float *m)
{
    // Each item's data is taken as a point3_t; a null list does nothing.
    for (listitem *l = list; l; l = l->next)
        matrix_rotate_point(m, (point3_t *)l->data);
}

// Example: centre (1, 0, 0), p (2, 0, 0) and a quarter turn about z give (1, 1, 0).
static void rotate_about(const float *m, const point3_t *centre, point3_t *p)
{
    p->x -= centre->x;
    p->y -= centre->y;
    p->z -= centre->z;
    matrix_rotate_point(m, p);
    p->x += centre->x;
    p->y += centre->y;
    p->z += centre->z;
}

void object_rotate_matrix(object_t *obj, const float *m, const point3_t *centre)
{
    // An explicit stack: a deep tree from a file must not exhaust the call stack.
    std::vector<object_t *> pending;
    if (obj)
        pending.push_back(obj);
    // Each object is handled before its kids are pushed, and a null obj leaves the stack empty.
    while (!pending.empty()) {
        object_t *o = pending.back();
        pending.pop_back();
        rotate_about(m, centre, &o->loc);
        for (listitem *l = o->vertices; l; l = l->next)
            rotate_about(m, centre, (point3_t *)l->data);
        for (listitem *l = o->kids; l; l = l->next)
            pending.push_back((object_t *)l->data);
    }
}

int matrix_is_identity(const float *m)
{
    for (int i = 0; i < 9; i++) {
        // The comparison is exact, so an entry off by rounding alone, as after cosf and sinf of a
        // full turn, answers 0.
        if (m[i] != identity3[i])
            return 0;
    }
    return 1;
}

void matrix_copy(const float *src, float *dst)
{
    // memmove lets src and dst be the same matrix.
    memmove(dst, src, 9 * sizeof(float));
}

void matrix_multiply(const float *a, const float *b, float *out)
{
    // The result goes to a temporary first so that out may be a or b; rotate_matrix passes m as
    // both a and out.
    float r[9];
    for (int c = 0; c < 3; c++) {
        for (int row = 0; row < 3; row++)
            r[3 * c + row] = a[row] * b[3 * c] + a[3 + row] * b[3 * c + 1] + a[6 + row] * b[3 * c + 2];
    }
    matrix_copy(r, out);
}

void rotmult(float *out, const float *a, const float *b)
{
    matrix_multiply(a, b, out);
}

void rotinvert(float *dst, const float *src)
{
    // The transpose is built in a temporary so that dst may be src, as
    // set_global_matrix_rotate_inv passes it. It is the inverse only for a rotation.
    float t[9];
    for (int c = 0; c < 3; c++) {
        for (int row = 0; row < 3; row++)
            t[3 * c + row] = src[3 * row + c];
    }
    matrix_copy(t, dst);
}

void matrix_print(const float *m)
{
    // The first printed line holds m[0..2], which is column 0, so each printed line is a column of
    // the matrix.
    printf("Matrix:\n%f %f %f\n%f %f %f\n%f %f %f\n", m[0], m[1], m[2], m[3], m[4], m[5], m[6],
           m[7], m[8]);
}

void set_global_matrix_rotate(float ax, float ay, float az)
{
    matrix_set_rotate(global_matrix, ax, ay, az);
}

void set_global_matrix_rotate_inv(float ax, float ay, float az)
{
    matrix_set_rotate(global_matrix, ax, ay, az);
    // The transpose of Rx Ry Rz is Rz(-az) Ry(-ay) Rx(-ax).
    rotinvert(global_matrix, global_matrix);
}

void set_global_matrix_angle_axis(float ax, float ay, float az, float angle)
{
    matrix_set_rotate_angle_axis(global_matrix, ax, ay, az, angle);
}

void rotate_point_3d(point3_t *p)
{
    matrix_rotate_point(global_matrix, p);
}

void rotate_pointlist_3d(listitem *list)
{
    pointlist_rotate_matrix(list, global_matrix);
}

void rotate_matrix(float *m)
{
    // On a point, (m G) p = m (G p): the global rotation acts first, then m.
    matrix_multiply(m, global_matrix, m);
}

void frame_mult(float *Ro, point3_t *to, const float *R1, const point3_t *t1, const float *R2,
                const point3_t *t2)
{
    // Computed into temporaries so the output may be either input.
    point3_t t = *t2;
    // t is finished with R1 before matrix_multiply writes Ro, which may be R1. Example: R1 a
    // quarter turn about z, t1 = (1, 0, 0), t2 = (1, 0, 0) give to = (0, 1, 0) + (1, 0, 0) = (1,
    // 1, 0).
    matrix_rotate_point(R1, &t);
    t.x += t1->x;
    t.y += t1->y;
    t.z += t1->z;
    matrix_multiply(R1, R2, Ro);
    *to = t;
}

void frame_cp(float *Rd, point3_t *td, const float *Rs, const point3_t *ts)
{
    matrix_copy(Rs, Rd);
    *td = *ts;
}

void frame_postmult(float *R, point3_t *t, const float *R2, const point3_t *t2)
{
    float Rt[9];
    point3_t tt;
    frame_mult(Rt, &tt, R, t, R2, t2);
    frame_cp(R, t, Rt, &tt);
}

void frame_invert(float *Ro, point3_t *to, const float *R, const point3_t *t)
{
    // The inverse of p -> R p + t is p -> R^T p - R^T t. Example: R = I, t = (1, 2, 3) gives to =
    // (-1, -2, -3).
    point3_t nt = {-t->x, -t->y, -t->z};
    rotinvert(Ro, R);
    matrix_rotate_point(Ro, &nt);
    *to = nt;
}

void frame_multinv(float *Ro, point3_t *to, const float *R1, const point3_t *t1, const float *R2,
                   const point3_t *t2)
{
    float R2c[9];
    point3_t t2c = *t2;
    matrix_copy(R2, R2c);  // the output may be frame 2
    // The result is (R1^T R2, R1^T (t2 - t1)).
    frame_invert(Ro, to, R1, t1);
    frame_postmult(Ro, to, R2c, &t2c);
}

void point_transform_global_to_local(point3_t *dst, const float *R, const point3_t *t,
                                     const point3_t *src)
{
    float Rt[9];
    // src - t is taken first and then turned by R^T, undoing point_transform_local_to_global; R
    // must be a rotation for the transpose to invert it.
    point3_t p = {src->x - t->x, src->y - t->y, src->z - t->z};
    rotinvert(Rt, R);
    matrix_rotate_point(Rt, &p);
    *dst = p;
}

void point_transform_local_to_global(point3_t *dst, const float *R, const point3_t *t,
                                     const point3_t *src)
{
    // The rotation works on a copy, so dst may be src.
    point3_t p = *src;
    matrix_rotate_point(R, &p);
    dst->x = p.x + t->x;
    dst->y = p.y + t->y;
    dst->z = p.z + t->z;
}

void object_global_to_local(object_t *obj, float *R, point3_t *t)
{
    object_t *parent = obj->parent;
    // A root object answers identity and zero whatever its own rot and loc; otherwise only the
    // immediate parent's frame is used.
    if (parent == nullptr) {
        matrix_copy(identity3, R);
        *t = {0, 0, 0};
        return;
    }
    frame_multinv(R, t, parent->rot, &parent->loc, obj->rot, &obj->loc);
}

void object_point_global_to_local(object_t *obj, const point3_t *src, point3_t *dst)
{
    // The object's own rot and loc are used, not its parent's: dst = rot^T (src - loc).
    point_transform_global_to_local(dst, obj->rot, &obj->loc, src);
}

void object_translation_local_to_global(object_t *obj, const point3_t *src, point3_t *dst)
{
    *dst = *src;
    // The parent's rotation plays no part. Example: a parent at (1, 2, 3) sends (0, 0, 0) to (1,
    // 2, 3), and the global_to_local function below sends it back.
    if (obj->parent) {
        dst->x += obj->parent->loc.x;
        dst->y += obj->parent->loc.y;
        dst->z += obj->parent->loc.z;
    }
}

void object_translation_global_to_local(object_t *obj, const point3_t *src, point3_t *dst)
{
    *dst = *src;
    if (obj->parent) {
        dst->x -= obj->parent->loc.x;
        dst->y -= obj->parent->loc.y;
        dst->z -= obj->parent->loc.z;
    }
}

Matrix::Matrix()
{
    memset(m, 0, sizeof m);
    // These are the diagonal entries m[4c + c].
    m[0] = m[5] = m[10] = m[15] = 1;
}

void Matrix::transform_point3(point3_t *p) const
{
    float x = p->x, y = p->y, z = p->z;
    // The point is taken as (x, y, z, 1); the bottom row is ignored, so there is no division by w.
    p->x = m[0] * x + m[4] * y + m[8] * z + m[12];
    p->y = m[1] * x + m[5] * y + m[9] * z + m[13];
    p->z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

static point3_t cross(const point3_t &a, const point3_t &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Matrix::set_direction(const point3_t *d, float f)
{
    point3_t n = *d;
    normalize_point(&n);
    // For d along the y axis, n.x and n.z are 0 and this axis starts as the zero vector.
    point3_t xaxis = {-n.z, 0, n.x};  // n x (0, 1, 0)
    normalize_point(&xaxis);
    point3_t yaxis = cross(xaxis, n);
    memset(m, 0, sizeof m);
    m[15] = 1;
    m[0] = xaxis.x, m[4] = xaxis.y, m[8] = xaxis.z;
    m[1] = yaxis.x, m[5] = yaxis.y, m[9] = yaxis.z;
    // The rows are xaxis, yaxis and n, so n maps to (0, 0, 1). Example: d = (1, 0, 0) gives rows
    // (0, 0, 1), (0, 1, 0), (1, 0, 0), sending (1, 0, 0) to (0, 0, 1).
    m[2] = n.x, m[6] = n.y, m[10] = n.z;
}

void Matrix::postMultiply(const Matrix &b)
{
    float r[16];
    for (int c = 0; c < 3; c++) {
        for (int row = 0; row < 3; row++)
            r[4 * c + row] = m[row] * b.m[4 * c] + m[4 + row] * b.m[4 * c + 1] +
                             m[8 + row] * b.m[4 * c + 2];
    }
    for (int row = 0; row < 3; row++)
        r[12 + row] = m[12 + row] + m[row] * b.m[12] + m[4 + row] * b.m[13] + m[8 + row] * b.m[14];
    // Both bottom rows are ignored and replaced by (0, 0, 0, 1).
    r[3] = r[7] = r[11] = 0;
    r[15] = 1;
    memcpy(m, r, sizeof m);
}

void Matrix::setTranslation(const point3_t *p)
{
    m[12] = p->x;
    m[13] = p->y;
    m[14] = p->z;
}

void Matrix::setInverseTranslation(const point3_t *p)
{
    // Negation alone: the 3 x 3 part is not consulted.
    m[12] = -p->x;
    m[13] = -p->y;
    m[14] = -p->z;
}

// The 3 x 3 part from the rows of Rz(r.z) Ry(r.y) Rx(r.x), or their transpose.
static void store_rotation(float *m, const point3_t *r, bool transpose)
{
    float cx = cosf(r->x), sx = sinf(r->x);
    float cy = cosf(r->y), sy = sinf(r->y);
    float cz = cosf(r->z), sz = sinf(r->z);
    // The order is the reverse of matrix_set_rotate's Rx Ry Rz, so the same three angles turn
    // points differently there. Only the 3 x 3 entries are written.
    const float rows[3][3] = {{cy * cz, sx * sy * cz - cx * sz, cx * sy * cz + sx * sz},
                              {cy * sz, sx * sy * sz + cx * cz, cx * sy * sz - sx * cz},
                              {-sy, sx * cy, cx * cy}};
    for (int row = 0; row < 3; row++) {
        for (int c = 0; c < 3; c++)
            m[4 * c + row] = transpose ? rows[c][row] : rows[row][c];
    }
}

void Matrix::setRotationRadians(const point3_t *r)
{
    store_rotation(m, r, false);
}

void Matrix::setInverseRotationRadians(const point3_t *r)
{
    store_rotation(m, r, true);
}

void Vector::transform(const Matrix &M)
{
    const float *m = M.m;
    point3_t p = {x, y, z};
    M.transform_point3(&p);
    // w is computed from the old x, y and z, which is why they are overwritten only afterwards;
    // the incoming w is treated as 1.
    w = m[3] * x + m[7] * y + m[11] * z + m[15];
    x = p.x, y = p.y, z = p.z;
}

void Vector::transform3(const Matrix &M)
{
    const float *m = M.m;
    float ox = x, oy = y, oz = z;
    // A direction transform: the translation in m[12..14] is not added.
    x = m[0] * ox + m[4] * oy + m[8] * oz;
    y = m[1] * ox + m[5] * oy + m[9] * oz;
    z = m[2] * ox + m[6] * oy + m[10] * oz;
    w = 1;
}
