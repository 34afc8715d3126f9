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

// ---- checks of a hull, for debugging: nothing calls them unless
// hull_checks is set ----

// When set, the hull runs Checks after each point it adds, on standard
// error, headed "ConstructHull: After Add of <point> & Cleanup:"; the
// checks then also print what passes, as they do with -debug.
extern int hull_checks;

// Each edge of the faces lies in exactly two of them, in opposite
// directions: prints "Checks: edges consistent." or "Checks: edges are NOT
// consistent." on standard error and answers 1 or 0.
int Consistency(const std::vector<hull_face> &faces);
// No point (of those marked in `processed`, when given) lies outside a face;
// a face naming no point of `points` is not convex either. Prints "Checks:
// NOT convex.", or "Checks: convex." with -debug, on standard error.
int Convexity(const std::vector<hull_point> &points, const std::vector<hull_face> &faces,
              const std::vector<char> *processed = nullptr);
// Euler's formula for a closed triangulated surface of V vertices, E edges
// and F faces: V - E + F = 2, F = 2V - 4 and 2E = 3F. Each failure prints a
// line on standard error; the counts and what passes print with -debug.
int CheckEuler(int V, int E, int F);
// The three checks, Euler's with the vertices, edges and faces the faces
// have. Answers 1 when all pass.
int Checks(const std::vector<hull_point> &points, const std::vector<hull_face> &faces,
           const std::vector<char> *processed = nullptr);
// The vertices (points some face uses) and the edges of a set of faces;
// `vertices` may be null.
void hull_count(const std::vector<hull_face> &faces, int *vertices, int *edges);
// Prints a point's three coordinates on standard output, each after a tab.
void PrintPoint(const hull_point &p);
