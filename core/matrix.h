// Rotation, frame and matrix maths: 3 x 3 rotations stored by columns (row r,
// column c at m[3c + r]), the one global rotation that geometry rotations
// load and apply, rigid frames (R, t) mapping p to R p + t, and a 4 x 4 matrix
// and a 4-vector for bones and path extrusion.
#pragma once

#include "core/list.h"
#include "core/types.h"

// All zeros until first set: rotating with it then collapses points to the origin.
extern float global_matrix[9];

// m = Rx(ax) Ry(ay) Rz(az): a point turns about z first, then y, then x.
void matrix_set_rotate(float *m, float ax, float ay, float az);
// The transpose of the usual matrix of the quaternion w + xi + yj + zk.
void matrix_set_rotate_quaternion(float *m, float x, float y, float z, float w);
// Through the transposed quaternion matrix this turns points by minus the
// angle about the axis; a zero axis gives the identity.
void matrix_set_rotate_angle_axis(float *m, float ax, float ay, float az, float angle);
// Right-hand rotation by the angle about a unit axis (not normalised here).
void angle_axis(const point3_t *axis, double angle, float *m);
void matrix_rotate_point(const float *m, point3_t *p);
// Rotates every point of a list (vertices begin with their position).
void pointlist_rotate_matrix(listitem *list, const float *m);
// The location and every vertex of the object and all its descendants become
// centre + m (value - centre).
void object_rotate_matrix(object_t *obj, const float *m, const point3_t *centre);
int matrix_is_identity(const float *m);
void matrix_copy(const float *src, float *dst);
void matrix_multiply(const float *a, const float *b, float *out);  // out = a b
void rotmult(float *out, const float *a, const float *b);          // out = a b
void rotinvert(float *dst, const float *src);                      // transpose
void matrix_print(const float *m);

void set_global_matrix_rotate(float ax, float ay, float az);
void set_global_matrix_rotate_inv(float ax, float ay, float az);
void set_global_matrix_angle_axis(float ax, float ay, float az, float angle);
void rotate_point_3d(point3_t *p);
void rotate_pointlist_3d(listitem *list);
void rotate_matrix(float *m);  // m = m global_matrix

// Frame 1 after frame 2: Ro = R1 R2, to = R1 t2 + t1.
void frame_mult(float *Ro, point3_t *to, const float *R1, const point3_t *t1, const float *R2,
                const point3_t *t2);
void frame_cp(float *Rd, point3_t *td, const float *Rs, const point3_t *ts);
// (R, t) becomes (R, t) after (R2, t2).
void frame_postmult(float *R, point3_t *t, const float *R2, const point3_t *t2);
void frame_invert(float *Ro, point3_t *to, const float *R, const point3_t *t);
// The inverse of frame 1 after frame 2: frame 2 seen from frame 1.
void frame_multinv(float *Ro, point3_t *to, const float *R1, const point3_t *t1, const float *R2,
                   const point3_t *t2);
void point_transform_global_to_local(point3_t *dst, const float *R, const point3_t *t,
                                     const point3_t *src);
void point_transform_local_to_global(point3_t *dst, const float *R, const point3_t *t,
                                     const point3_t *src);

// The object's frame relative to its parent; identity at the origin without one.
void object_global_to_local(object_t *obj, float *R, point3_t *t);
// A world point in the object's own frame.
void object_point_global_to_local(object_t *obj, const point3_t *src, point3_t *dst);
// Only the immediate parent's location is added or taken away.
void object_translation_local_to_global(object_t *obj, const point3_t *src, point3_t *dst);
void object_translation_global_to_local(object_t *obj, const point3_t *src, point3_t *dst);

// A 4 x 4 matrix stored by columns (row r, column c at m[4c + r]), the
// translation in m[12..14].
class Matrix {
public:
    float m[16];

    Matrix();
    ~Matrix() {}

    void transform_point3(point3_t *p) const;
    // A rotation turning the direction d into the z axis; f is unused.
    void set_direction(const point3_t *d, float f);
    // this = this b as affine transforms.
    void postMultiply(const Matrix &b);
    void setTranslation(const point3_t *p);
    void setInverseTranslation(const point3_t *p);
    // Rz(r.z) Ry(r.y) Rx(r.x) into the 3 x 3 part; x turns first.
    void setRotationRadians(const point3_t *r);
    void setInverseRotationRadians(const point3_t *r);
};

class Vector {
public:
    float x, y, z, w;

    Vector() : x(0), y(0), z(0), w(1) {}
    explicit Vector(const float *p) : x(p[0]), y(p[1]), z(p[2]), w(1) {}

    // (x, y, z, w) = M (x, y, z, 1).
    void transform(const Matrix &M);
    // (x, y, z) = the 3 x 3 part of M times (x, y, z); w = 1.
    void transform3(const Matrix &M);
};
