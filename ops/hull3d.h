// The exact incremental convex hull of integer points in 3D, shared by the
// convex hull and the Delaunay triangulation: points are added in a fixed
// random order, each outside point waits on one face it sees, and every
// visibility test is an exact determinant in 128-bit integers.
#pragma once

#include <cstdint>
#include <vector>

struct hull_point {
    int64_t x, y, z;
};

// A face of the hull over three input indices, counterclockwise seen from
// outside.
struct hull_face {
    int v[3];
};

enum hull_status {
    HULL_OK = 0,
    HULL_COLLINEAR,      // no three consecutive points that are not collinear
    HULL_COPLANAR,       // every point lies in the plane of the first triangle
    HULL_OUT_OF_MEMORY,
};

// The hull of `points` (at least three). The volume determinant must fit in
// 128 bits: either every coordinate lies below 2^31 in magnitude, or x and y
// lie below 2^29 in magnitude and 0 <= z < 2^59 (points lifted onto a
// paraboloid).
//
// The first tetrahedron is found as the incremental method has always found
// it: the first point V0 in input order (wrapping) whose two successors are
// not collinear with it, then the first point after V0's second successor
// (wrapping round to V0) off their plane. The other points follow in a
// pseudo-random order fixed by the input size, so the result is the same on
// every run. Points inside the hull or on its surface are left out.
//
// On success `faces` holds the hull's faces, oldest first.
//
// The working arrays are kept from one call to the next (one caller at a
// time).
hull_status hull3d_build(const std::vector<hull_point> &points, std::vector<hull_face> *faces);

// The sign (-1, 0, 1) of the volume of the tetrahedron (a, b, c, p): negative
// when p sees the face a, b, c (counterclockwise from outside) from outside.
int hull_volume_sign(const hull_point &a, const hull_point &b, const hull_point &c, const hull_point &p);
// 1 when the three points lie on one line (or two of them coincide).
int hull_collinear(const hull_point &a, const hull_point &b, const hull_point &c);
